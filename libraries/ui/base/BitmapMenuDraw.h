#pragma once
// How the items of a menu with images are measured and drawn, as plain
// arithmetic: the platform class and the theme test, the draw-style settings,
// the colour blends, the item sizes, and for the flat and the classic style
// the list of drawing steps (fills, frames, images, marks, texts) of one item
// in its rectangle. The Qt menu style (libraries/ui/BitmapMenuStyle.h) only
// carries the steps out, so every measure and colour here is tested alone.
// Colours are 0x00BBGGRR words.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Rux::UI::MenuDraw
{

using Colour = std::uint32_t;

// Platform classes 0..8 from the version numbers the system reports.
struct sPlatformVersion
{
    bool win32sOr9x = false;  // the high bit of the version word
    int versionWordMajor = 0; // the major byte of the version word
    bool recordRead = true;   // the extended version record could be read
    int major = 0;
    int minor = 0;
};
int PlatformClassOf(const sPlatformVersion& version);
// The process-wide class, fixed at first use: this system reports itself as
// the newest family (class 8).
int GetPlatformClass();

// The theme file named in the user's settings is the classic theme.
bool IsClassicThemeName(const std::string& themeFile);
// A visual theme counts as active from platform class 7 unless the classic
// theme is selected; the user's theme setting is read once per run.
bool IsThemedMenuStyle();
bool IsClassicThemeSelected();

// Draw-style settings, fixed for the run.
inline constexpr int kDrawStyleWithoutTheme = 1; // 1 flat, 0 classic
inline constexpr int kDrawStyleWithTheme = 1;
inline constexpr int kSelectDisabledClassic = 1;
inline constexpr int kSelectDisabledFlat = 0;
inline constexpr bool kImageEffects = true;
int GetActiveDrawStyle(bool themed);
int GetActiveSelectDisabled(bool themed);
bool IsFlatDrawStyle(bool themed);
bool IsModernPlatform(int platformClass);

// Each colour byte moved towards white (black) by the factor, truncated; a
// factor outside (0, 1] leaves the colour as it is.
Colour BlendTowardsWhite(Colour colour, double factor);
Colour BlendTowardsBlack(Colour colour, double factor);

// Gap beside the images: 7 in the flat style with image effects, else 4.
int MenuImageGap(bool flat, bool effects);

struct sMenuItemSize
{
    int width = 0;
    int height = 0;
};
// textWidth is the extent of the whole text, accelerator included.
sMenuItemSize MeasureMenuItem(bool separator, int imageWidth, int imageHeight, bool flat, bool effects,
                              int systemMenuHeight, int textWidth);
// The widened text width the oldest platform class measures with.
int AdjustedDrawTextWidth(int width, int characters);

// Label (before the first tab) and accelerator (after the last tab).
struct sMenuText
{
    std::string label;
    std::string accelerator;
    bool hasTab = false;
};
sMenuText SplitMenuText(const std::string& text);

// The system colours the drawing uses.
struct sMenuColours
{
    Colour buttonFace = 0;
    Colour window = 0;
    Colour highlight = 0;
    Colour highlightText = 0;
    Colour menuText = 0;
    Colour grayText = 0;
    Colour menu = 0;
    Colour buttonHighlight = 0;
    Colour buttonShadow = 0;
};

struct sRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const sRect&) const = default;
};

// One item as the drawing sees it.
struct sMenuItemState
{
    bool separator = false;
    bool selected = false;
    bool grayed = false;
    bool checked = false;
    bool radio = false; // the item has a checked-state bitmap
    int bitmapId = -1;  // -1: no image
    int imageIndex = -1;
    int imageCount = 0; // images in the item's list
    bool menuHasCheckImages = false;
    int checkImageId = -1;
    int selectedCheckImageId = -1;
    int disabledImageStyle = 0; // 0 mask method, 1 bitmap-section method
    std::string text;
};

enum class eMenuStep
{
    Fill,          // rect, colour
    Frame,         // one-pixel frame inside rect, colour
    Raised,        // rect: top-left colour, bottom-right colour2
    Etched,        // etched line along rect's top
    SunkenOuter,   // a sunken outer edge around rect
    Image,         // image of the item's list at (x, y)
    CheckImage,    // image of the menu's check images at (x, y)
    DisabledImage, // the item's image drawn disabled at (x, y) on colour
    CheckMark,     // at (x, y) in colour
    RadioDot,      // at (x, y) in colour
    Text,          // text in rect, colour; accelerator right-aligned
};
struct sMenuStep
{
    eMenuStep kind = eMenuStep::Fill;
    sRect rect;
    Colour colour = 0;
    Colour colour2 = 0;
    int x = 0, y = 0;
    int image = 0;
    bool rightAligned = false;
    bool dibMethod = false;
    std::string text;
    bool operator==(const sMenuStep&) const = default;
};

// Whether a disabled item may show as selected in the chosen style.
bool DrawsSelected(const sMenuItemState& item, bool flat);

// The steps of the flat style for an item in rect R with images W x H.
std::vector<sMenuStep> PlanFlatMenuItem(sMenuItemState item, sRect R, int imageWidth, int imageHeight,
                                        const sMenuColours& colours, bool themed, bool effects);
// The steps of the classic style.
std::vector<sMenuStep> PlanClassicMenuItem(sMenuItemState item, sRect R, int imageWidth, int imageHeight,
                                           const sMenuColours& colours, bool themed, int platformClass);
// A palette display always gets the classic style.
bool UsesFlatStyle(bool paletteDevice, bool themed);

// The check mark: seven vertical strokes of three pixels; (x, top, bottom
// inclusive) of each stroke.
struct sStroke
{
    int x, top, bottom;
    bool operator==(const sStroke&) const = default;
};
std::vector<sStroke> CheckMarkStrokes(int x, int y);
sRect RadioDotRect(int x, int y);

// A disabled image from an image drawn on button face (w x h, 0x00BBGGRR):
// the (w + 1) x (h + 1) block that lands at the image's place, kKeepPixel
// where the target stays as it was.
inline constexpr Colour kKeepPixel = 0xFFFFFFFFu;
// Mask method: button-face and highlight pixels are background, all others
// become shadow with a highlight edge to the lower right.
std::vector<Colour> DisabledImageMask(const std::vector<Colour>& image, int width, int height,
                                      const sMenuColours& colours, Colour background);
// Bitmap-section method: pixels equal to the context's background colour are
// background; the target rectangle is filled with the background colour.
std::vector<Colour> DisabledImageDib(const std::vector<Colour>& image, int width, int height,
                                     const sMenuColours& colours, Colour contextBackground, Colour background);

// Image variants added beside each image in the flat style with effects.
std::vector<Colour> FadedImage(const std::vector<Colour>& image, Colour background);
std::vector<Colour> ShadowImage(const std::vector<Colour>& image, Colour background, Colour shadow, bool themed);

} // namespace Rux::UI::MenuDraw
