/*
 * Answers layout sizes from fixed constants or the application's style, with a rounding scale
 * helper and the application font.
 */
#include "libraries/ui/SystemMetrics.h"

#include <QApplication>
#include <QStyle>

#include <cstdint>
#include <cmath>

namespace
{
constexpr int kCaptionHeight = 22;
constexpr int kMenuHeight = 19;
} // namespace

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CYCAPTION: return kCaptionHeight;
    case SM_CYMENU: return kMenuHeight;
    case SM_CXHTHUMB:
    case SM_CXVSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default: return 0;
    }
}

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The 64-bit product cannot overflow: 100000 * 100000 / 100000 gives 100000, although the
    // product exceeds an int.
    return static_cast<int>(std::llround(static_cast<double>(std::int64_t(a) * b) / c));
}

QFont AnsiVarFont()
{
    return QApplication::font();
}
