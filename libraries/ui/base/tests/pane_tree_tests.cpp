// The pane tree's geometry against rectangles worked out by hand from the
// layout rules: split directions, minima, clamps, hiding and dragging.
#include "libraries/ui/base/PaneNode.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
// A window that only keeps its rectangle and visibility.
struct PaneTestWindow : IPaneWindow
{
    RECT rect{0, 0, 0, 0};
    bool shown = true;
    PaneTestWindow(int w, int h) : rect{0, 0, w, h} {}
    RECT GetWindowRect() const override { return rect; }
    void MoveWindow(int x, int y, int w, int h) override { rect = RECT{x, y, x + w, y + h}; }
    void ShowWindow(bool show) override { shown = show; }
};

std::tuple<LONG, LONG, LONG, LONG> PaneRectTuple(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
using PaneBox = std::tuple<LONG, LONG, LONG, LONG>;

struct PaneLayoutCase
{
    const char* name;
    int orientation;
    int firstExtent; // the leading window's width (side by side) or height (stacked)
    int x, y, w, h;
    PaneBox first, second, bar;
};
} // namespace

TEST(PaneTree, LayoutTable)
{
    // Side 1 minimum 100 x 50, side 2 minimum 150 x 60.
    const PaneLayoutCase cases[] = {
        {"side by side", 1, 120, 10, 10, 400, 300, {10, 10, 130, 310}, {135, 10, 410, 310}, {130, 10, 135, 310}},
        {"stacked", 0, 80, 0, 0, 200, 300, {0, 0, 200, 80}, {0, 85, 200, 300}, {0, 80, 200, 85}},
        // Side 2 keeps its minimum: side 1 becomes 300 - 150.
        {"side 1 clamped", 1, 250, 0, 0, 300, 100, {0, 0, 150, 100}, {155, 0, 300, 100}, {150, 0, 155, 100}},
        {"stacked clamp", 0, 290, 0, 0, 200, 300, {0, 0, 200, 240}, {0, 245, 200, 300}, {0, 240, 200, 245}},
        // Below the tree's minimum (255 x 65 side by side) the node grows.
        {"minimum size", 1, 100, 0, 0, 50, 20, {0, 0, 100, 65}, {105, 0, 255, 65}, {100, 0, 105, 65}},
        // Side 1 is not clamped against its own minimum by the layout.
        {"small side 1", 1, 20, 0, 0, 400, 100, {0, 0, 20, 100}, {25, 0, 400, 100}, {20, 0, 25, 100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        PaneTestWindow a(c.firstExtent, c.firstExtent), b(10, 10);
        CPaneNode node;
        node.m_nOrientation = c.orientation;
        node.SetSideWindow(1, &a, 100, 50);
        node.SetSideWindow(2, &b, 150, 60);
        node.Layout(c.x, c.y, c.w, c.h);
        EXPECT_EQ(PaneRectTuple(a.rect), c.first);
        EXPECT_EQ(PaneRectTuple(b.rect), c.second);
        EXPECT_EQ(PaneRectTuple(node.m_rcSplitter), c.bar);
        CPaneNode* hit = nullptr;
        EXPECT_EQ(node.HitTest(std::get<0>(c.bar), std::get<1>(c.bar), hit), c.orientation ? IDC_SIZEWE : IDC_SIZENS);
        EXPECT_EQ(hit, &node);
        EXPECT_EQ(node.HitTest(std::get<0>(c.first), std::get<1>(c.first), hit), 0);
    }
}

TEST(PaneTree, MinimaCountNestedAndHiddenSides)
{
    PaneTestWindow bar(100, 100), tree(100, 100), page(100, 100);
    CPaneNode root; // side by side
    auto* left = new CPaneNode;
    left->m_nOrientation = CPaneNode::Stacked;
    auto* right = new CPaneNode;
    root.SetSideNode(1, left);
    root.SetSideNode(2, right);
    left->SetSideWindow(1, &bar, 80, 200);
    right->SetSideWindow(1, &tree, 120, 90);
    right->SetSideWindow(2, &page, 200, 300);
    // left: stacked, one window -> 80 + 5 wide, 200 + 0 + 5 high.
    EXPECT_EQ(left->GetMinWidth(), 85);
    EXPECT_EQ(left->GetMinHeight(), 205);
    EXPECT_EQ(right->GetMinWidth(), 325);
    EXPECT_EQ(right->GetMinHeight(), 305);
    EXPECT_EQ(root.GetMinWidth(), 85 + 325 + 5);
    EXPECT_EQ(root.GetMinHeight(), 310);
    right->ShowSecond(FALSE);
    EXPECT_EQ(root.GetMinWidth(), 415); // hidden sides still count
    // The leading window of the root is reached through side 1 of its child.
    EXPECT_EQ(root.GetFirstWidth(), 100);
    root.SetFirstWidth(140);
    EXPECT_EQ(left->m_nWidth, 140);
    EXPECT_EQ(bar.rect.right - bar.rect.left, 140);
}

TEST(PaneTree, OnlyFirstSideFilledTakesTheNodeWithoutBar)
{
    PaneTestWindow a(50, 50);
    CPaneNode node;
    node.SetSideWindow(1, &a, 10, 10);
    node.Layout(5, 6, 300, 200);
    EXPECT_EQ(PaneRectTuple(a.rect), PaneBox(5, 6, 305, 206));
    EXPECT_TRUE(IsRectEmpty(node.m_rcSplitter));
    CPaneNode* hit = nullptr;
    EXPECT_EQ(node.HitTest(57, 10, hit), 0);
}

TEST(PaneTree, HideAndShowSecondSideRestoresFirstExtent)
{
    for (int orientation : {0, 1})
    {
        SCOPED_TRACE(orientation);
        PaneTestWindow a(120, 120), b(10, 10);
        CPaneNode node;
        node.m_nOrientation = orientation;
        node.SetSideWindow(1, &a, 50, 50);
        node.SetSideWindow(2, &b, 50, 50);
        node.Layout(0, 0, 400, 400);
        node.ShowSecond(FALSE);
        EXPECT_FALSE(b.shown);
        node.Relayout();
        EXPECT_EQ(PaneRectTuple(a.rect), PaneBox(0, 0, 400, 400));
        EXPECT_TRUE(IsRectEmpty(node.m_rcSplitter));
        SIZE saved{};
        ASSERT_TRUE(node.GetSideSize(saved, 1));
        EXPECT_EQ(orientation ? saved.cx : saved.cy, 120); // the size the user had, not the whole node
        node.ShowSecond(TRUE);
        node.Relayout();
        EXPECT_TRUE(b.shown);
        EXPECT_EQ(PaneRectTuple(a.rect), orientation ? PaneBox(0, 0, 120, 400) : PaneBox(0, 0, 400, 120));
        EXPECT_EQ(PaneRectTuple(b.rect), orientation ? PaneBox(125, 0, 400, 400) : PaneBox(0, 125, 400, 400));
        // Hiding side 1 gives side 2 the whole node.
        node.ShowFirst(FALSE);
        node.Relayout();
        EXPECT_EQ(PaneRectTuple(b.rect), PaneBox(0, 0, 400, 400));
        EXPECT_FALSE(node.GetSideSize(saved, 3));
    }
}

TEST(PaneTree, DragStopsAtBothMinimaAndSecondWins)
{
    struct DragCase
    {
        int to;
        int wantFirst;
    } const cases[] = {{200, 195}, {20, 100}, {390, 255}};
    for (const auto& c : cases)
    {
        PaneTestWindow a(120, 100), b(10, 10);
        CPaneNode node;
        node.SetSideWindow(1, &a, 100, 10);
        node.SetSideWindow(2, &b, 145, 10);
        node.Layout(5, 0, 400, 100);
        node.MoveSplitter(c.to, 50); // the node starts at x = 5
        EXPECT_EQ(a.rect.right - a.rect.left, c.wantFirst) << c.to;
        EXPECT_EQ(b.rect.left, 5 + c.wantFirst + 5);
    }
    // Both minima cannot be met: side 2 keeps its minimum.
    PaneTestWindow a(120, 100), b(10, 10);
    CPaneNode node;
    node.m_nOrientation = CPaneNode::Stacked;
    node.SetSideWindow(1, &a, 10, 100);
    node.SetSideWindow(2, &b, 10, 100);
    node.Layout(0, 0, 100, 205);
    node.m_nHeight = 150; // the node became smaller than its minima
    node.MoveSplitter(0, 120);
    EXPECT_EQ(a.rect.bottom - a.rect.top, 50);
}

TEST(PaneTree, DisabledSplitterKeepsGapButHasNoBar)
{
    PaneTestWindow a(100, 100), b(10, 10);
    CPaneNode node;
    node.m_bSplitterEnabled = FALSE;
    node.SetSideWindow(1, &a, 10, 10);
    node.SetSideWindow(2, &b, 10, 10);
    node.Layout(0, 0, 300, 100);
    EXPECT_EQ(b.rect.left, 105);
    CPaneNode* hit = nullptr;
    EXPECT_EQ(node.HitTest(102, 50, hit), 0);
}

TEST(PaneTree, ShowNodeHidesItsWindowsAndSavesFirstSize)
{
    PaneTestWindow tree(90, 100), page(10, 10);
    CPaneNode root;
    root.m_nOrientation = CPaneNode::Stacked;
    auto* child = new CPaneNode;
    root.SetSideNode(1, child);
    child->SetSideWindow(1, &tree, 10, 10);
    child->SetSideWindow(2, &page, 10, 10);
    child->Show(FALSE);
    EXPECT_FALSE(tree.shown);
    EXPECT_FALSE(page.shown);
    EXPECT_FALSE(root.IsFirstVisible());
    EXPECT_EQ(child->m_nSavedSize, 90);
    child->Show(TRUE);
    EXPECT_TRUE(tree.shown && page.shown);
    EXPECT_EQ(tree.rect.right, 90);
}
