#include "libraries/util/S52Colours.h"

namespace
{

using Rux::ColourRGB;

struct S52Entry
{
    const char* name;
    std::uint32_t rgb[4];
};

// Duplicates within a scheme (Cyan and Light Cyan, Blue and Steel Blue in
// schemes 0, 2 and 3; Beige and Gray in scheme 0) belong to the table.
constexpr S52Entry kS52Table[kS52ColourCount] = {
    {"Black", {ColourRGB(0, 0, 0), ColourRGB(0, 0, 0), ColourRGB(185, 160, 170), ColourRGB(65, 65, 65)}},
    {"White", {ColourRGB(135, 115, 120), ColourRGB(255, 255, 255), ColourRGB(10, 10, 10), ColourRGB(0, 0, 0)}},
    {"Red", {ColourRGB(114, 0, 0), ColourRGB(219, 0, 8), ColourRGB(203, 0, 0), ColourRGB(94, 0, 0)}},
    {"Orange Red", {ColourRGB(114, 70, 0), ColourRGB(255, 102, 0), ColourRGB(251, 130, 0), ColourRGB(114, 66, 0)}},
    {"Green", {ColourRGB(58, 102, 62), ColourRGB(0, 135, 8), ColourRGB(0, 130, 0), ColourRGB(0, 66, 0)}},
    {"Light Green", {ColourRGB(90, 106, 86), ColourRGB(150, 210, 179), ColourRGB(0, 90, 90), ColourRGB(0, 50, 46)}},
    {"Blue", {ColourRGB(0, 70, 110), ColourRGB(0, 70, 187), ColourRGB(0, 130, 215), ColourRGB(0, 66, 94)}},
    {"Light Blue", {ColourRGB(106, 106, 110), ColourRGB(183, 243, 255), ColourRGB(0, 0, 90), ColourRGB(0, 0, 46)}},
    {"Cyan", {ColourRGB(94, 106, 110), ColourRGB(208, 240, 255), ColourRGB(0, 0, 60), ColourRGB(0, 0, 30)}},
    {"Light Cyan", {ColourRGB(94, 106, 110), ColourRGB(239, 245, 255), ColourRGB(0, 0, 60), ColourRGB(0, 0, 30)}},
    {"Dark Yellow", {ColourRGB(105, 90, 0), ColourRGB(255, 195, 0), ColourRGB(255, 211, 0), ColourRGB(115, 100, 0)}},
    {"Yellow", {ColourRGB(115, 100, 0), ColourRGB(255, 211, 0), ColourRGB(230, 195, 0), ColourRGB(105, 90, 0)}},
    {"Khaki", {ColourRGB(110, 102, 74), ColourRGB(221, 219, 180), ColourRGB(86, 82, 66), ColourRGB(50, 46, 38)}},
    {"Brown", {ColourRGB(110, 94, 66), ColourRGB(163, 106, 66), ColourRGB(78, 70, 66), ColourRGB(46, 42, 38)}},
    {"Magenta", {ColourRGB(106, 0, 102), ColourRGB(255, 0, 183), ColourRGB(215, 0, 223), ColourRGB(102, 0, 102)}},
    {"Pink", {ColourRGB(114, 82, 110), ColourRGB(255, 171, 203), ColourRGB(139, 0, 151), ColourRGB(70, 0, 70)}},
    {"Beige", {ColourRGB(111, 111, 111), ColourRGB(195, 195, 147), ColourRGB(41, 40, 50), ColourRGB(13, 12, 15)}},
    {"Gray", {ColourRGB(111, 111, 111), ColourRGB(128, 128, 128), ColourRGB(111, 111, 111), ColourRGB(20, 20, 20)}},
    {"Light Gray",
     {ColourRGB(130, 130, 130), ColourRGB(192, 192, 192), ColourRGB(130, 130, 130), ColourRGB(40, 40, 40)}},
    {"Steel Blue", {ColourRGB(0, 70, 110), ColourRGB(70, 130, 180), ColourRGB(0, 130, 215), ColourRGB(0, 66, 94)}},
    {"Bright Green", {ColourRGB(77, 121, 28), ColourRGB(0, 255, 0), ColourRGB(0, 119, 0), ColourRGB(0, 75, 0)}},
    {"Dark Brown", {ColourRGB(100, 28, 0), ColourRGB(128, 64, 0), ColourRGB(70, 35, 0), ColourRGB(36, 18, 0)}},
    {"Orange", {ColourRGB(179, 36, 0), ColourRGB(255, 128, 0), ColourRGB(128, 64, 0), ColourRGB(94, 47, 0)}},
    {"Purple", {ColourRGB(191, 124, 199), ColourRGB(170, 80, 180), ColourRGB(128, 56, 128), ColourRGB(85, 0, 85)}},
};

} // namespace

std::uint32_t GetS52ColorRGBScheme1(std::uint32_t index)
{
    return index < kS52ColourCount ? kS52Table[index].rgb[1] : ColourRGB(0, 255, 0);
}

std::uint32_t GetS52ColorRGB(std::uint32_t index, std::uint32_t scheme)
{
    if (scheme > 3)
        return 0;
    if (scheme == 1)
        return GetS52ColorRGBScheme1(index);
    if (index >= kS52ColourCount)
        return scheme == 0 ? 0 : kS52Table[0].rgb[scheme];
    return kS52Table[index].rgb[scheme];
}

const char* GetS52ColorName(std::uint32_t index)
{
    return index < kS52ColourCount ? kS52Table[index].name : "";
}
