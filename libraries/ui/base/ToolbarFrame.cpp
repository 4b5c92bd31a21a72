#include "libraries/ui/base/ToolbarFrame.h"

#include <algorithm>

namespace Rux::UI::Customizable
{

std::uint32_t ToolbarFrameFill(std::uint32_t face)
{
    auto up = [](std::uint32_t c) { return std::min<std::uint32_t>(255, static_cast<std::uint32_t>(c * 1.1)); };
    return up(face & 0xFF) | (up((face >> 8) & 0xFF) << 8) | (up((face >> 16) & 0xFF) << 16);
}

sToolbarFrame PlanToolbarFrame(int width, int height, const sFrameRect& client, std::uint32_t buttonFace)
{
    sToolbarFrame frame;
    frame.fill = ToolbarFrameFill(buttonFace);
    frame.strips = {
        {0, 0, client.left, height},
        {client.right, 0, width, height},
        {0, 0, width, client.top},
        {0, client.bottom, width, height},
    };
    if (client.left > client.top)
    {
        for (int y = 6; y < height - 6; y += 2)
            frame.lines.push_back({3, y, 7, y});
    }
    else
    {
        for (int x = 6; x < width - 6; x += 2)
            frame.lines.push_back({x, 3, x, 7});
    }
    frame.lines.push_back({0, 0, width, 0});
    frame.lines.push_back({0, height - 2, width, height - 2});
    return frame;
}

unsigned GetDockBarId(std::uint32_t style)
{
    if (style & kBarAlignTop)
        return kDockBarTop;
    if (style & kBarAlignBottom)
        return kDockBarBottom;
    if (style & kBarAlignLeft)
        return kDockBarLeft;
    if (style & kBarAlignRight)
        return kDockBarRight;
    return 0;
}

} // namespace Rux::UI::Customizable
