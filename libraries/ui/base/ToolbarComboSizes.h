#pragma once
// Sizes of a combo box that takes the place of a toolbar button: its font
// height and width follow the toolbar's size class, its open list is as wide
// as its widest entry.

namespace Rux::UI::Customizable
{
// Size class 1: 24 pixels and factor 1.6, 2: 32 and 2.0, 3: 48 and 3.2;
// 0, 4 and any other value: 16 and 1.0.
void GetComboSizeClass(int buttonSize, int& fontHeight, double& factor);
// trunc((baseWidth - 16) x factor + 20), then scaled by percent / 100 when
// percent is above 100 (100 or less leaves it).
int ComboWidthForClass(int buttonSize, int baseWidth, int percent);
// The combo's height with its list open.
inline int ComboCreationHeight(int fontHeight)
{
    return fontHeight * 250 / 16;
}
// The width of the open list after a fill whose widest measured entry (text
// width plus two average characters) is `widest`: the larger of the scaled
// measure and the combo's width; the combo's width when nothing was measured;
// -1 to leave the list's width as it was (nothing measured and no width).
int ComboDroppedWidth(double widest, int fontHeight, int comboWidth);
} // namespace Rux::UI::Customizable
