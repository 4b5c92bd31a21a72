#include "libraries/ui/base/ToolbarComboSizes.h"

#include <algorithm>

namespace Rux::UI::Customizable
{
void GetComboSizeClass(int buttonSize, int& fontHeight, double& factor)
{
    switch (buttonSize)
    {
    case 1:
        fontHeight = 24;
        factor = 1.6;
        break;
    case 2:
        fontHeight = 32;
        factor = 2.0;
        break;
    case 3:
        fontHeight = 48;
        factor = 3.2;
        break;
    default:
        fontHeight = 16;
        factor = 1.0;
        break;
    }
}

int ComboWidthForClass(int buttonSize, int baseWidth, int percent)
{
    int fontHeight = 0;
    double factor = 1.0;
    GetComboSizeClass(buttonSize, fontHeight, factor);
    int width = static_cast<int>((baseWidth - 16) * factor + 20);
    if (percent > 100)
        width = static_cast<int>(percent / 100.0 * width);
    return width;
}

int ComboDroppedWidth(double widest, int fontHeight, int comboWidth)
{
    if (widest > 0)
    {
        const int w = fontHeight > 0 ? static_cast<int>(fontHeight * 0.0625 * widest) : static_cast<int>(widest * 1.2);
        return std::max(w, comboWidth);
    }
    return comboWidth > 0 ? comboWidth : -1;
}
} // namespace Rux::UI::Customizable
