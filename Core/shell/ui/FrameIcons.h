#pragma once
// The main window's icons and its window colour.
//
// Icons: the program's icon resources by number (type "ICON" in the
// program's resource table, PNG bytes), drawn when the main window is made:
// 128 the program's own icon and 203, 204, 205 its yellow, blue and green
// variants, which the operator's icon colour choice selects so that several
// controllers on one desktop can be told apart.
//
// Window colour: the dimming of the main window that follows the project's
// colour scheme (dusk and night schemes darken the window's palette). A
// client is made for a window whenever it is needed; the colour it sets is
// kept by the window itself, so a later client reads it back.
#include <QIcon>
#include <QImage>

class QWidget;

namespace Rux::Shell
{
inline constexpr int kIconResourceDefault = 128;
inline constexpr int kIconResourceYellow = 203;
inline constexpr int kIconResourceBlue = 204;
inline constexpr int kIconResourceGreen = 205;
// The resource type the icons are registered under.
inline constexpr const char* kIconResourceType = "ICON";

// Registers the four icon resources (again when called again).
void RegisterFrameIconResources();
// The icon resource of an icon colour choice (0 default, 1 yellow, 2 blue,
// 3 green; any other the default).
int FrameIconResource(int iconColourChoice);
// The image of an icon resource; null when there is none or it is no image.
QImage LoadIconResource(int id);

// Window colour values: 0 the window's own colours, 2 dusk, 3 night,
// 4 dark night (the project's colour scheme gives the value,
// GetDimmingColour).
inline constexpr int kWindowColourNormal = 0;

class CWindowColour
{
public:
    // The window and all its children take the colour.
    explicit CWindowColour(QWidget* window);
    int GetWinColor() const;
    // Sets the colour; an unknown value gives the window its own colours.
    void SetWinColor(int colour);

private:
    QWidget* m_window;
};
} // namespace Rux::Shell
