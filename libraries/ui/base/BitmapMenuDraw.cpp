#include "libraries/ui/base/BitmapMenuDraw.h"

#include "platform/win32/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace Rux::UI::MenuDraw
{

namespace
{

int MenuDrawByte(Colour c, int shift)
{
    return static_cast<int>((c >> shift) & 0xFF);
}

Colour MenuDrawRgb(int r, int g, int b)
{
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// trunc(v * 0.5 + 0.5), never below 0.
int MenuDrawCentre(int span)
{
    return std::max(0, static_cast<int>(span * 0.5 + 0.5));
}

sMenuStep MenuStep(eMenuStep kind, sRect rect, Colour colour)
{
    sMenuStep s;
    s.kind = kind;
    s.rect = rect;
    s.colour = colour;
    return s;
}

sMenuStep MenuAt(eMenuStep kind, int x, int y, Colour colour = 0, int image = 0)
{
    sMenuStep s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.colour = colour;
    s.image = image;
    return s;
}

struct sMenuClass
{
    bool checkedWithCheckImages = false;
    bool hasImage = false;
    bool selectedImage = false;
    bool disabledImage = false;
    bool checkMark = false;
};

sMenuClass ClassifyMenuItem(const sMenuItemState& item)
{
    sMenuClass c;
    c.checkedWithCheckImages = item.checked && item.bitmapId < 0 &&
                               ((item.selected && item.selectedCheckImageId > 0) || item.checkImageId > 0);
    if (!c.checkedWithCheckImages && item.bitmapId != -1)
    {
        c.hasImage = true;
        c.selectedImage = item.selected && !item.grayed;
        c.disabledImage = item.grayed;
    }
    c.checkMark = item.bitmapId < 0 && item.checked && !c.checkedWithCheckImages;
    return c;
}

void AddMenuTexts(std::vector<sMenuStep>& steps, const std::string& text, sRect rect, int imageWidth, Colour colour,
                  int dx = 0, int dy = 0)
{
    if (text.empty())
        return;
    const sMenuText parts = SplitMenuText(text);
    if (parts.hasTab)
        rect.right -= imageWidth;
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    sMenuStep label = MenuStep(eMenuStep::Text, rect, colour);
    label.text = parts.label;
    steps.push_back(label);
    if (parts.hasTab)
    {
        sMenuStep accelerator = MenuStep(eMenuStep::Text, rect, colour);
        accelerator.text = parts.accelerator;
        accelerator.rightAligned = true;
        steps.push_back(accelerator);
    }
}

bool g_classicTheme = false;

} // namespace

int PlatformClassOf(const sPlatformVersion& v)
{
    if (v.win32sOr9x && v.versionWordMajor < 4)
        return 0;
    if (!v.recordRead)
        return v.win32sOr9x ? 2 : 1;
    if (v.win32sOr9x)
    {
        if (v.major == 4 && v.minor == 10)
            return 3;
        if (v.major == 4 && v.minor == 90)
            return 4;
        return 2;
    }
    if (v.major < 4)
        return 1;
    if (v.major == 4)
        return 5;
    if (v.major == 5)
        return v.minor == 0 ? 6 : v.minor == 1 ? 7 : 1;
    return 8;
}

int GetPlatformClass()
{
    static const int platformClass = PlatformClassOf({false, 10, true, 10, 0});
    return platformClass;
}

bool IsClassicThemeName(const std::string& themeFile)
{
    static const std::string classic = "windows classic.theme";
    if (themeFile.size() < classic.size())
        return false;
    const std::string tail = themeFile.substr(themeFile.size() - classic.size());
    return std::equal(tail.begin(), tail.end(), classic.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
    });
}

bool IsClassicThemeSelected()
{
    static std::once_flag once;
    std::call_once(once, [] {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Plus!\\Themes\\Current", 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return;
        char buffer[260] = {};
        DWORD size = sizeof buffer - 1;
        DWORD type = 0;
        if (RegQueryValueEx(key, "", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS &&
            type == REG_SZ)
            g_classicTheme = IsClassicThemeName(std::string(buffer, strnlen(buffer, sizeof buffer)));
        RegCloseKey(key);
    });
    return g_classicTheme;
}

bool IsThemedMenuStyle()
{
    return GetPlatformClass() >= 7 && !IsClassicThemeSelected();
}

int GetActiveDrawStyle(bool themed)
{
    return themed ? kDrawStyleWithTheme : kDrawStyleWithoutTheme;
}

int GetActiveSelectDisabled(bool themed)
{
    return GetActiveDrawStyle(themed) == 1 ? kSelectDisabledFlat : kSelectDisabledClassic;
}

bool IsFlatDrawStyle(bool themed)
{
    return GetActiveDrawStyle(themed) == 1;
}

bool IsModernPlatform(int platformClass)
{
    return platformClass >= 2;
}

Colour BlendTowardsWhite(Colour colour, double factor)
{
    if (!(factor > 0 && factor <= 1))
        return colour;
    auto up = [factor](int c) { return static_cast<int>(c + (255 - c) * factor); };
    return MenuDrawRgb(up(MenuDrawByte(colour, 0)), up(MenuDrawByte(colour, 8)), up(MenuDrawByte(colour, 16)));
}

Colour BlendTowardsBlack(Colour colour, double factor)
{
    if (!(factor > 0 && factor <= 1))
        return colour;
    auto down = [factor](int c) { return static_cast<int>(c - c * factor); };
    return MenuDrawRgb(down(MenuDrawByte(colour, 0)), down(MenuDrawByte(colour, 8)), down(MenuDrawByte(colour, 16)));
}

int MenuImageGap(bool flat, bool effects)
{
    return flat && effects ? 7 : 4;
}

sMenuItemSize MeasureMenuItem(bool separator, int imageWidth, int imageHeight, bool flat, bool effects,
                              int systemMenuHeight, int textWidth)
{
    const int gap = MenuImageGap(flat, effects);
    if (separator)
        return {0, std::max(systemMenuHeight / 2, (imageHeight + gap) / 2)};
    const int width = flat ? imageWidth + textWidth + gap + 8 : 2 * imageWidth + textWidth + 1;
    return {width, std::max(systemMenuHeight, imageHeight + gap)};
}

int AdjustedDrawTextWidth(int width, int characters)
{
    // An empty text has no characters to share the widening out over.
    if (characters <= 0)
        return width + 3;
    return (width + 3) + 3 * ((width + 3) / characters);
}

sMenuText SplitMenuText(const std::string& text)
{
    sMenuText parts;
    const auto first = text.find('\t');
    if (first == std::string::npos)
    {
        parts.label = text;
        return parts;
    }
    parts.hasTab = true;
    parts.label = text.substr(0, first);
    parts.accelerator = text.substr(text.rfind('\t') + 1);
    return parts;
}

bool DrawsSelected(const sMenuItemState& item, bool flat)
{
    if (!item.selected)
        return false;
    if (!item.grayed)
        return true;
    return (flat ? kSelectDisabledFlat : kSelectDisabledClassic) != 0;
}

bool UsesFlatStyle(bool paletteDevice, bool themed)
{
    return !paletteDevice && GetActiveDrawStyle(themed) == 1;
}

std::vector<sMenuStep> PlanFlatMenuItem(sMenuItemState item, sRect R, int W, int H, const sMenuColours& colours,
                                        bool themed, bool effects)
{
    std::vector<sMenuStep> steps;
    const int P = MenuImageGap(true, effects);
    const int C = W + P;
    const Colour column = themed ? colours.buttonFace : BlendTowardsWhite(colours.buttonFace, 0.25);
    const Colour selection = BlendTowardsWhite(colours.highlight, themed ? 0.25 : 0.4);
    item.selected = DrawsSelected(item, true);
    const sRect columnRect{R.left, R.top, R.left + C, R.bottom};

    if (item.separator)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, R, colours.window));
        steps.push_back(
            MenuStep(eMenuStep::Etched, {R.left + C + P, R.top + (R.bottom - R.top) / 2, R.right, R.bottom}, 0));
        steps.push_back(MenuStep(eMenuStep::Fill, columnRect, column));
        steps.push_back(MenuStep(eMenuStep::Frame, columnRect, column));
        return steps;
    }
    const sMenuClass c = ClassifyMenuItem(item);
    if (item.selected)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, R, selection));
        steps.push_back(MenuStep(eMenuStep::Frame, R, colours.highlight));
    }
    else
    {
        steps.push_back(MenuStep(eMenuStep::Fill, R, colours.window));
        steps.push_back(MenuStep(eMenuStep::Fill, columnRect, column));
        steps.push_back(MenuStep(eMenuStep::Frame, R, colours.window));
        steps.push_back(MenuStep(eMenuStep::Frame, columnRect, column));
    }
    const int x0 = R.left + MenuDrawCentre(C - W);
    const int y0 = R.top + MenuDrawCentre(R.bottom - R.top - H);
    const sRect cell{R.left + 1, R.top + 1, R.left + C - 1, R.bottom - 1};

    if (c.checkedWithCheckImages && item.menuHasCheckImages)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, column));
        steps.push_back(MenuAt(eMenuStep::CheckImage, x0, y0, 0, item.selected ? 1 : 0));
    }
    else if (c.disabledImage)
    {
        sMenuStep disabled =
            MenuAt(eMenuStep::DisabledImage, x0, y0, item.selected ? selection : column, item.imageIndex);
        disabled.dibMethod = item.disabledImageStyle == 1;
        steps.push_back(disabled);
        if (item.selected)
            steps.push_back(MenuStep(eMenuStep::Frame, R, colours.highlight));
    }
    else if (c.selectedImage)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, selection));
        int x = x0, y = y0;
        if (item.checked)
        {
            steps.push_back(MenuStep(eMenuStep::Frame, cell, colours.highlight));
            --x;
            --y;
        }
        if (effects && item.imageIndex == 0 && item.imageCount > 2 && !item.checked)
        {
            steps.push_back(MenuAt(eMenuStep::Image, x + 1, y + 1, 0, 2));
            steps.push_back(MenuAt(eMenuStep::Image, x - 1, y - 1, 0, 0));
        }
        else
        {
            steps.push_back(MenuAt(eMenuStep::Image, x, y, 0, item.imageIndex));
        }
    }
    else if (c.hasImage && item.checked)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, BlendTowardsWhite(colours.highlight, 0.4)));
        steps.push_back(MenuStep(eMenuStep::Frame, cell, colours.highlight));
        steps.push_back(MenuAt(eMenuStep::Image, x0 - 1, y0 - 1, 0, item.imageIndex));
    }
    else if (c.hasImage)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, column));
        steps.push_back(MenuStep(eMenuStep::Frame, cell, column));
        const bool faded = effects && item.imageIndex == 0 && item.imageCount > 1;
        steps.push_back(MenuAt(eMenuStep::Image, x0, y0, 0, faded ? 1 : item.imageIndex));
    }
    if (c.checkMark)
    {
        const int x = R.left + MenuDrawCentre(C - 16);
        const int y = R.top + MenuDrawCentre(R.bottom - R.top - 16);
        const sRect square{x, y, x + 16, y + 16};
        steps.push_back(MenuStep(eMenuStep::Fill, square, BlendTowardsWhite(colours.highlight, 0.3)));
        steps.push_back(MenuStep(eMenuStep::Frame, square, colours.highlight));
        steps.push_back(
            MenuAt(item.radio ? eMenuStep::RadioDot : eMenuStep::CheckMark, x + 5, y + 4, colours.menuText));
    }
    Colour text = colours.menuText;
    if (item.grayed)
        text = themed || item.selected ? colours.grayText : BlendTowardsWhite(colours.grayText, 0.4);
    AddMenuTexts(steps, item.text, {R.left + C + 8, R.top - 1, R.right, R.bottom - 1}, W, text);
    return steps;
}

std::vector<sMenuStep> PlanClassicMenuItem(sMenuItemState item, sRect R, int W, int H, const sMenuColours& colours,
                                           bool themed, int platformClass)
{
    std::vector<sMenuStep> steps;
    const Colour back = themed ? colours.buttonFace : colours.menu;
    item.selected = DrawsSelected(item, false);
    if (item.separator)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, R, back));
        steps.push_back(MenuStep(eMenuStep::Etched, {R.left, R.top + (R.bottom - R.top) / 2, R.right, R.bottom}, 0));
        return steps;
    }
    const sMenuClass c = ClassifyMenuItem(item);
    const bool modern = IsModernPlatform(platformClass);
    Colour text = colours.menuText;
    if (item.selected)
    {
        const bool narrow = c.hasImage || c.checkedWithCheckImages || item.checked;
        steps.push_back(
            MenuStep(eMenuStep::Fill, narrow ? sRect{R.left + W + 5, R.top, R.right, R.bottom} : R, colours.highlight));
        text = colours.highlightText;
    }
    else
    {
        steps.push_back(MenuStep(eMenuStep::Fill, R, back));
        steps.push_back(MenuStep(eMenuStep::Frame, R, back));
    }
    const int y = std::max(0, (R.bottom - R.top - H - 4) / 2);
    const sRect cell{R.left + 1, R.top + y + 1, R.left + W + 3, R.top + y + H + 3};
    const sRect frame{R.left, R.top + y, R.left + W + 4, R.top + y + H + 4};
    if (c.hasImage || c.checkedWithCheckImages)
        steps.push_back(MenuStep(eMenuStep::Frame, cell, back));
    const int ix = R.left + 2, iy = R.top + y + 2;

    if (c.checkedWithCheckImages && item.menuHasCheckImages)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, back));
        steps.push_back(MenuStep(eMenuStep::Frame, frame, back));
        steps.push_back(MenuAt(eMenuStep::CheckImage, ix, iy, 0, item.selected ? 1 : 0));
    }
    else if (c.disabledImage)
    {
        steps.push_back(MenuStep(eMenuStep::Frame, frame, back));
        sMenuStep disabled = MenuAt(eMenuStep::DisabledImage, ix, iy, back, item.imageIndex);
        disabled.dibMethod = item.disabledImageStyle == 1;
        steps.push_back(disabled);
    }
    else if (c.hasImage)
    {
        auto edge = [&](bool sunken) {
            sMenuStep s = MenuStep(eMenuStep::Raised, frame, sunken ? colours.buttonShadow : colours.buttonHighlight);
            s.colour2 = sunken ? colours.buttonHighlight : colours.buttonShadow;
            steps.push_back(s);
        };
        if (c.selectedImage)
        {
            steps.push_back(MenuStep(eMenuStep::Fill, cell, back));
            if (modern)
                edge(item.checked);
        }
        else if (item.checked)
        {
            steps.push_back(MenuStep(eMenuStep::Fill, cell, BlendTowardsWhite(back, 0.15)));
            if (modern)
                edge(true);
        }
        else
        {
            steps.push_back(MenuStep(eMenuStep::Fill, cell, back));
            steps.push_back(MenuStep(eMenuStep::Frame, frame, back));
        }
        steps.push_back(MenuAt(eMenuStep::Image, ix, iy, 0, item.imageIndex));
    }
    if (c.checkMark)
    {
        steps.push_back(MenuStep(eMenuStep::Fill, cell, item.selected ? back : BlendTowardsWhite(back, 0.15)));
        if (modern)
            steps.push_back(MenuStep(eMenuStep::SunkenOuter, cell, 0));
        if (item.radio)
            steps.push_back(MenuAt(eMenuStep::RadioDot, cell.left + 6, cell.top + 5, colours.menuText));
        else
            steps.push_back(MenuAt(eMenuStep::CheckMark, cell.left + 6, cell.top + 6, colours.menuText));
    }
    const sRect textRect{R.left + W + 9, R.top - 1, R.right, R.bottom - 1};
    if (!item.grayed)
    {
        AddMenuTexts(steps, item.text, textRect, W, text);
    }
    else if (item.selected)
    {
        AddMenuTexts(steps, item.text, textRect, W, back);
    }
    else
    {
        // Engraved: a highlight copy one pixel right and down, then grey text.
        AddMenuTexts(steps, item.text, textRect, W, colours.buttonHighlight, 1, 1);
        AddMenuTexts(steps, item.text, textRect, W, colours.grayText);
    }
    return steps;
}

std::vector<sStroke> CheckMarkStrokes(int x, int y)
{
    static constexpr int kOffsets[] = {2, 3, 4, 3, 2, 1, 0};
    std::vector<sStroke> strokes;
    for (int i = 0; i < 7; ++i)
        strokes.push_back({x + i, y + kOffsets[i], y + kOffsets[i] + 2});
    return strokes;
}

sRect RadioDotRect(int x, int y)
{
    return {x, y, x + 6, y + 6};
}

std::vector<Colour> DisabledImageMask(const std::vector<Colour>& image, int width, int height,
                                      const sMenuColours& colours, Colour background)
{
    const int w1 = width + 1, h1 = height + 1;
    std::vector<Colour> out(static_cast<std::size_t>(w1 * h1), kKeepPixel);
    if (width <= 0 || height <= 0 || image.size() < static_cast<std::size_t>(width * height))
        return out;
    // Black in the mask: pixels that are neither button face nor highlight.
    auto shape = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        const Colour p = image[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF;
        return p != colours.buttonFace && p != colours.buttonHighlight;
    };
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x)
        {
            Colour& o = out[static_cast<std::size_t>(y * w1 + x)];
            if (shape(x, y))
                o = colours.buttonShadow;
            else if (shape(x - 1, y - 1))
                o = colours.buttonHighlight;
            else
                o = background; // both copies put the whole block down
            // The first copy lands one pixel right and down: its block covers
            // (1..w, 1..h); the corners outside both copies stay untouched.
            if ((x == width && y == 0) || (x == 0 && y == height))
                o = kKeepPixel;
        }
    return out;
}

std::vector<Colour> DisabledImageDib(const std::vector<Colour>& image, int width, int height,
                                     const sMenuColours& colours, Colour contextBackground, Colour background)
{
    const int w1 = width + 1, h1 = height + 1;
    std::vector<Colour> out(static_cast<std::size_t>(w1 * h1), kKeepPixel);
    if (width <= 0 || height <= 0 || image.size() < static_cast<std::size_t>(width * height))
        return out;
    auto painted = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return false;
        return (image[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF) != contextBackground;
    };
    for (int y = 0; y < h1; ++y)
        for (int x = 0; x < w1; ++x)
        {
            Colour& o = out[static_cast<std::size_t>(y * w1 + x)];
            if (x < width && y < height)
                o = background;
            if (painted(x - 1, y - 1))
                o = colours.buttonHighlight;
            if (painted(x, y))
                o = colours.buttonShadow;
        }
    return out;
}

std::vector<Colour> FadedImage(const std::vector<Colour>& image, Colour background)
{
    std::vector<Colour> out = image;
    for (Colour& p : out)
        if ((p & 0xFFFFFF) != (background & 0xFFFFFF))
            p = BlendTowardsWhite(p & 0xFFFFFF, 0.3);
    return out;
}

std::vector<Colour> ShadowImage(const std::vector<Colour>& image, Colour background, Colour shadow, bool themed)
{
    const Colour colour = themed ? shadow : BlendTowardsWhite(shadow, 0.5);
    std::vector<Colour> out = image;
    for (Colour& p : out)
        if ((p & 0xFFFFFF) != (background & 0xFFFFFF))
            p = colour;
    return out;
}

} // namespace Rux::UI::MenuDraw
