#include "libraries/ui/base/VgaColours.h"

#include "libraries/util/S52Colours.h"

namespace
{

using Rux::ColourRGB;

struct VgaEntry
{
    std::uint32_t rgb;
    const char* name;
    const char* cellName;
};

constexpr VgaEntry kVgaTable[16] = {
    {ColourRGB(0, 0, 0), "Black", "Black"},        {ColourRGB(0, 0, 128), "Navy", "Dark blue"},
    {ColourRGB(0, 128, 0), "Green", "Green"},      {ColourRGB(0, 128, 128), "Aqua", "Light blue"},
    {ColourRGB(128, 0, 0), "Maroon", "Dark red"},  {ColourRGB(128, 0, 128), "Purple", "Magenta"},
    {ColourRGB(128, 128, 0), "Olive", "Brown"},    {ColourRGB(192, 192, 192), "Silver", "Light gray"},
    {ColourRGB(128, 128, 128), "Gray", "Gray"},    {ColourRGB(0, 0, 255), "Blue", "Blue"},
    {ColourRGB(0, 255, 0), "Lime", "Light green"}, {ColourRGB(0, 255, 255), "Cyan", "Light cyan"},
    {ColourRGB(255, 0, 0), "Red", "Red"},          {ColourRGB(255, 0, 255), "Fuchsia", "Light Magenta"},
    {ColourRGB(255, 255, 0), "Yellow", "Yellow"},  {ColourRGB(255, 255, 255), "White", "White"},
};

} // namespace

std::uint32_t GetVGAColorRGB(std::int32_t index)
{
    return index < 0 ? 0 : kVgaTable[index % 16].rgb;
}

const char* GetVGAColorName(std::uint32_t index)
{
    return index < 16 ? kVgaTable[index].name : "";
}

const char* GetVGACellColorName(std::uint32_t index)
{
    return index < 16 ? kVgaTable[index].cellName : "";
}
