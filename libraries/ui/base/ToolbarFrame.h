#pragma once
// The customisable toolbar's own flat frame and dashed gripper, and the dock
// a bar style names, as plain geometry: what is filled and which lines are
// drawn for a toolbar window of a size around its client rectangle. Colours
// are 0x00BBGGRR words.

#include <cstdint>
#include <vector>

namespace Rux::UI::Customizable
{

struct sFrameRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const sFrameRect&) const = default;
};
struct sFrameLine
{
    int x1, y1, x2, y2;
    bool operator==(const sFrameLine&) const = default;
};

// Button face brightened by 1.1 per channel, capped at 255.
std::uint32_t ToolbarFrameFill(std::uint32_t buttonFace);

struct sToolbarFrame
{
    std::uint32_t fill = 0;
    std::vector<sFrameRect> strips; // left, right, top, bottom
    std::vector<sFrameLine> lines;  // gripper lines, then the two long lines; in the shadow colour
};
// The frame of a window of width x height (origin at its top left) around
// the client rectangle in the same coordinates.
sToolbarFrame PlanToolbarFrame(int width, int height, const sFrameRect& client, std::uint32_t buttonFace);

// Alignment bits of a bar style and the dock bars they name.
inline constexpr std::uint32_t kBarAlignLeft = 0x1000;
inline constexpr std::uint32_t kBarAlignTop = 0x2000;
inline constexpr std::uint32_t kBarAlignRight = 0x4000;
inline constexpr std::uint32_t kBarAlignBottom = 0x8000;
inline constexpr unsigned kDockBarTop = 59419;
inline constexpr unsigned kDockBarLeft = 59420;
inline constexpr unsigned kDockBarRight = 59421;
inline constexpr unsigned kDockBarBottom = 59422;
// Top, bottom, left, right tested in that order; 0 for none.
unsigned GetDockBarId(std::uint32_t barStyle);

} // namespace Rux::UI::Customizable
