// The customisable toolbar's frame, gripper and dock-bar ids.
#include "libraries/ui/base/ToolbarFrame.h"

#include <gtest/gtest.h>

namespace cz = Rux::UI::Customizable;

TEST(ToolbarFrame, FillBrightensButtonFaceCapped)
{
    EXPECT_EQ(cz::ToolbarFrameFill(0x00F0E0C8u), 0x00FFF6DCu); // 200 -> 220, 224 -> 246, 240 -> 264 capped
    EXPECT_EQ(cz::ToolbarFrameFill(0x000A0B0Cu), 0x000B0C0Du); // truncated
}

TEST(ToolbarFrame, HorizontalToolbarHasItsGripperOnTheLeft)
{
    // The inner rectangle leaves 10 pixels on the left, 1 on the right and 2 above and below. The
    // top and bottom strips run the full width, so they overlap the side strips in the corners.
    const auto frame = cz::PlanToolbarFrame(200, 26, {10, 2, 199, 24}, 0x00C0C0C0u);
    ASSERT_EQ(frame.strips.size(), 4u);
    EXPECT_EQ(frame.strips[0], (cz::sFrameRect{0, 0, 10, 26}));
    EXPECT_EQ(frame.strips[1], (cz::sFrameRect{199, 0, 200, 26}));
    EXPECT_EQ(frame.strips[2], (cz::sFrameRect{0, 0, 200, 2}));
    EXPECT_EQ(frame.strips[3], (cz::sFrameRect{0, 24, 200, 26}));
    // y = 6, 8, ..., 18 (while below 26 - 6), then the two long lines.
    ASSERT_EQ(frame.lines.size(), 9u);
    // Seven gripper marks come first, each from x = 3 to 7 inside the 10-pixel left strip; the
    // order of the lines is part of what is checked.
    EXPECT_EQ(frame.lines[0], (cz::sFrameLine{3, 6, 7, 6}));
    EXPECT_EQ(frame.lines[6], (cz::sFrameLine{3, 18, 7, 18}));
    EXPECT_EQ(frame.lines[7], (cz::sFrameLine{0, 0, 200, 0}));
    EXPECT_EQ(frame.lines[8], (cz::sFrameLine{0, 24, 200, 24}));
}

TEST(ToolbarFrame, VerticalToolbarHasItsGripperOnTop)
{
    const auto frame = cz::PlanToolbarFrame(16, 120, {2, 10, 14, 118}, 0x00C0C0C0u);
    // x = 6, 8 (while below 16 - 6).
    ASSERT_EQ(frame.lines.size(), 4u);
    // The same marks with x and y exchanged: they run from y = 3 to 7 in the 10-pixel top strip,
    // and the two long lines make up the count of 4.
    EXPECT_EQ(frame.lines[0], (cz::sFrameLine{6, 3, 6, 7}));
    EXPECT_EQ(frame.lines[1], (cz::sFrameLine{8, 3, 8, 7}));
}

TEST(ToolbarFrame, DockBarIdByAlignment)
{
    struct Case
    {
        std::uint32_t style;
        unsigned id;
    };
    // A style without an alignment bit gives 0. Where two bits are set, top and bottom each win
    // over left.
    const Case cases[] = {
        {cz::kBarAlignTop, 59419},
        {cz::kBarAlignBottom, 59422},
        {cz::kBarAlignLeft, 59420},
        {cz::kBarAlignRight, 59421},
        {0, 0},
        {cz::kBarAlignTop | cz::kBarAlignLeft, 59419},
        {cz::kBarAlignBottom | cz::kBarAlignLeft, 59422},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cz::GetDockBarId(c.style), c.id) << c.style;
}
