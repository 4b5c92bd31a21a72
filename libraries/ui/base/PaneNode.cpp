/*
 * Arranges a tree of panes: it computes minimum sizes from the leaves up and rectangles from the
 * root down, and handles splitter drags and the hiding of sides. The leading window's own size is
 * the stored splitter position, so the setters for side 1 write to that window and Layout reads it
 * back. Hiding side 2 saves that size and showing it puts the size back. The show methods change
 * flags and windows but do not run Layout, so a Relayout has to follow before the remaining panes
 * take up or give back the space.
 */
#include "libraries/ui/base/PaneNode.h"

#include <algorithm>

// Deletes the child nodes, and through them the whole subtree. For a window or an empty side the
// accessor returns null, so windows are left to their owner.
CPaneNode::~CPaneNode()
{
    delete FirstNode();
    delete SecondNode();
}

void CPaneNode::SetSideNode(int side, CPaneNode* node)
{
    if (side == 1)
    {
        m_pFirst = node;
        m_nFirstKind = Node;
    }
    else if (side == 2)
    {
        m_pSecond = node;
        m_nSecondKind = Node;
    }
}

void CPaneNode::SetSideWindow(int side, IPaneWindow* window, int minWidth, int minHeight)
{
    if (side == 1)
    {
        // Goes into the void pointer as an IPaneWindow*, the type FirstWindow casts back to.
        // Pointer and kind must change together, because the kind decides which cast is used.
        m_pFirst = window;
        m_nFirstKind = Window;
        m_nFirstMinWidth = minWidth;
        m_nFirstMinHeight = minHeight;
        m_bFirstVisible = TRUE;
    }
    else if (side == 2)
    {
        m_pSecond = window;
        m_nSecondKind = Window;
        m_nSecondMinWidth = minWidth;
        m_nSecondMinHeight = minHeight;
        m_bSecondVisible = TRUE;
    }
}

BOOL CPaneNode::IsFirstVisible() const
{
    if (m_nFirstKind == Window)
        return m_bFirstVisible;
    // For a child node the child's own m_bVisible counts, not this node's m_bFirstVisible, so
    // whoever hides a child must set the flag there.
    if (m_nFirstKind == Node)
        return FirstNode()->m_bVisible;
    return FALSE;
}

BOOL CPaneNode::IsSecondVisible() const
{
    if (m_nSecondKind == Window)
        return m_bSecondVisible;
    if (m_nSecondKind == Node)
        return SecondNode()->m_bVisible;
    return FALSE;
}

int CPaneNode::GetFirstMinWidth() const
{
    if (m_nFirstKind == Node)
        return FirstNode()->GetMinWidth();
    return m_nFirstKind == Window ? m_nFirstMinWidth : 0;
}

int CPaneNode::GetFirstMinHeight() const
{
    if (m_nFirstKind == Node)
        return FirstNode()->GetMinHeight();
    return m_nFirstKind == Window ? m_nFirstMinHeight : 0;
}

int CPaneNode::GetSecondMinWidth() const
{
    if (m_nSecondKind == Node)
        return SecondNode()->GetMinWidth();
    return m_nSecondKind == Window ? m_nSecondMinWidth : 0;
}

int CPaneNode::GetSecondMinHeight() const
{
    if (m_nSecondKind == Node)
        return SecondNode()->GetMinHeight();
    return m_nSecondKind == Window ? m_nSecondMinHeight : 0;
}

// Hidden sides count as well, so that showing a pane never needs a larger
// dialog than the one the user could shrink to.
int CPaneNode::GetMinWidth() const
{
    // Widths add up along the split and the larger one counts across it: minimums of 100 and 80
    // need 185 side by side but 105 stacked, as the bar's 5 pixels are added in both cases.
    if (m_nOrientation == SideBySide)
        return GetFirstMinWidth() + GetSecondMinWidth() + SplitterSize;
    return std::max(GetFirstMinWidth(), GetSecondMinWidth()) + SplitterSize;
}

int CPaneNode::GetMinHeight() const
{
    if (m_nOrientation == Stacked)
        return GetFirstMinHeight() + GetSecondMinHeight() + SplitterSize;
    return std::max(GetFirstMinHeight(), GetSecondMinHeight()) + SplitterSize;
}

// Ends at the first side 1 that is not a node and returns null if that side is empty, which the
// callers have to check.
IPaneWindow* CPaneNode::LeadingWindow() const
{
    const CPaneNode* node = this;
    while (node->m_nFirstKind == Node)
        node = node->FirstNode();
    return node->FirstWindow();
}

int CPaneNode::GetFirstWidth() const
{
    const IPaneWindow* w = LeadingWindow();
    if (!w)
        return 0;
    const RECT r = w->GetWindowRect();
    return r.right - r.left;
}

int CPaneNode::GetFirstHeight() const
{
    const IPaneWindow* w = LeadingWindow();
    if (!w)
        return 0;
    const RECT r = w->GetWindowRect();
    return r.bottom - r.top;
}

void CPaneNode::SetFirstWidth(int width)
{
    // Nodes on the way down to the leading window get the new width as well; the loop ends where
    // side 1 is no longer a node.
    for (CPaneNode* node = FirstNode(); node; node = node->FirstNode())
        node->m_nWidth = width;
    if (IPaneWindow* w = LeadingWindow())
    {
        const RECT r = w->GetWindowRect();
        w->MoveWindow(r.left, r.top, width, r.bottom - r.top);
    }
}

void CPaneNode::SetFirstHeight(int height)
{
    for (CPaneNode* node = FirstNode(); node; node = node->FirstNode())
        node->m_nHeight = height;
    if (IPaneWindow* w = LeadingWindow())
    {
        const RECT r = w->GetWindowRect();
        w->MoveWindow(r.left, r.top, r.right - r.left, height);
    }
}

BOOL CPaneNode::GetSideSize(SIZE& size, int side) const
{
    // Only a side that holds a window has a size here; for a node, an empty side or another side
    // number the result is FALSE and `size` stays untouched.
    const IPaneWindow* w = side == 1 ? FirstWindow() : side == 2 ? SecondWindow() : nullptr;
    if (!w)
        return FALSE;
    const RECT r = w->GetWindowRect();
    size.cx = r.right - r.left;
    size.cy = r.bottom - r.top;
    // A hidden side 2 let side 1 take the whole node; what the user set is
    // the size saved when it was hidden.
    if (side == 1 && !m_bSecondVisible)
    {
        if (m_nOrientation == Stacked)
            size.cy = m_nSavedSize;
        else
            size.cx = m_nSavedSize;
    }
    return TRUE;
}

void CPaneNode::ShowSide(int side, BOOL show)
{
    const int kind = side == 1 ? m_nFirstKind : m_nSecondKind;
    if (kind == Window)
        (side == 1 ? FirstWindow() : SecondWindow())->ShowWindow(show != FALSE);
    else if (kind == Node)
        (side == 1 ? FirstNode() : SecondNode())->Show(show);
}

void CPaneNode::Show(BOOL show)
{
    m_bVisible = show;
    m_bFirstVisible = show;
    ShowSide(1, show);
    // Side 2 is already in the wanted state, so the saved size must be neither taken again nor put
    // back.
    if (m_bSecondVisible == show)
        return;
    m_bSecondVisible = show;
    ShowSide(2, show);
    // Taken from the leading window, which keeps its extent until the next Layout lets side 1 grow
    // over the whole node.
    if (!show)
        m_nSavedSize = m_nOrientation == Stacked ? GetFirstHeight() : GetFirstWidth();
    else if (m_nOrientation == Stacked)
        SetFirstHeight(m_nSavedSize);
    else
        SetFirstWidth(m_nSavedSize);
}

void CPaneNode::ShowFirst(BOOL show)
{
    // No size is saved for side 1: Layout does not place a hidden side, so its window still has
    // the old extent when it is shown again.
    m_bFirstVisible = show;
    if (m_nFirstKind == Window)
        FirstWindow()->ShowWindow(show != FALSE);
    else if (CPaneNode* child = FirstNode())
    {
        child->m_bVisible = show;
        child->ShowFirst(show);
        child->ShowSecond(show);
    }
}

void CPaneNode::ShowSecond(BOOL show)
{
    // Needed for the saved size. A second hide after a layout would save side 1's grown size, say
    // 500 in place of 200, and a second show would undo a splitter drag made since.
    if (m_bSecondVisible == show)
        return;
    m_bSecondVisible = show;
    if (m_nSecondKind == Window)
        SecondWindow()->ShowWindow(show != FALSE);
    else if (CPaneNode* child = SecondNode())
    {
        // ShowFirst and ShowSecond do not touch the child's m_bVisible, which IsSecondVisible
        // reads, so it is set here.
        child->m_bVisible = show;
        child->ShowFirst(show);
        child->ShowSecond(show);
    }
    if (!show)
        m_nSavedSize = m_nOrientation == Stacked ? GetFirstHeight() : GetFirstWidth();
    else if (m_nOrientation == Stacked)
        SetFirstHeight(m_nSavedSize);
    else
        SetFirstWidth(m_nSavedSize);
}

// Returns the cursor for the bar under the point, or 0 for none, and sets `node` only on a hit.
// The node's own bar is tried first, then side 1's subtree, then side 2's.
int CPaneNode::HitTest(int x, int y, CPaneNode*& node)
{
    if (PtInRect(m_rcSplitter, x, y))
    {
        node = this;
        return m_nOrientation == Stacked ? IDC_SIZENS : IDC_SIZEWE;
    }
    if (CPaneNode* child = FirstNode())
        if (const int hit = child->HitTest(x, y, node))
            return hit;
    if (CPaneNode* child = SecondNode())
        if (const int hit = child->HitTest(x, y, node))
            return hit;
    return 0;
}

void CPaneNode::MoveSplitter(int x, int y)
{
    if (m_nOrientation == Stacked)
    {
        // The position is that of the bar's leading edge, in the same coordinates as m_nY: with
        // the node at 10 and a side 1 minimum of 100, dragging to 50 stops at 110, a height of
        // 100.
        int pos = std::max(y, m_nY + GetFirstMinHeight());
        // Side 2's minimum wins when both cannot be met.
        pos = std::min(pos, m_nY + m_nHeight - GetSecondMinHeight());
        SetFirstHeight(pos - m_nY);
    }
    else
    {
        int pos = std::max(x, m_nX + GetFirstMinWidth());
        pos = std::min(pos, m_nX + m_nWidth - GetSecondMinWidth());
        SetFirstWidth(pos - m_nX);
    }
    // Picks up the new extent from the leading window, so it must come after the setter.
    Layout(m_nX, m_nY, m_nWidth, m_nHeight);
}

void CPaneNode::Relayout(int width, int height)
{
    // Both at -1 keep the present size. A single -1 is passed on, and Layout raises it to the
    // minimum.
    if (width == -1 && height == -1)
    {
        width = m_nWidth;
        height = m_nHeight;
    }
    Layout(m_nX, m_nY, width, height);
}

// Layout and MoveWindow take a size, so the edges are converted. A child node then divides its
// rectangle further by the same Layout.
void CPaneNode::PlaceSide(int side, const RECT& r)
{
    const int kind = side == 1 ? m_nFirstKind : m_nSecondKind;
    if (kind == Node)
        (side == 1 ? FirstNode() : SecondNode())->Layout(r.left, r.top, r.right - r.left, r.bottom - r.top);
    else if (kind == Window)
        (side == 1 ? FirstWindow() : SecondWindow())->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void CPaneNode::Layout(int x, int y, int width, int height)
{
    // With both sides hidden nothing is placed and the stored position and size stay as they were.
    if (!m_bFirstVisible && !m_bSecondVisible)
        return;
    // The node may become larger than asked for; the raised size is what gets stored and what
    // later drags are measured against.
    width = std::max(width, GetMinWidth());
    height = std::max(height, GetMinHeight());
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;

    const bool first = IsFirstVisible() != FALSE;
    const bool second = IsSecondVisible() != FALSE;
    RECT r1{};
    RECT r2{};
    if (m_nOrientation == Stacked)
    {
        int h1 = GetFirstHeight();
        if (height - h1 < GetSecondMinHeight())
            h1 = height - GetSecondMinHeight();
        // For a node at y 0 with height 300 and h1 100, side 1 gets 0 to 100, the bar 100 to 105
        // and side 2 105 to 300.
        r1 = RECT{x, y, x + width, y + h1};
        r2 = RECT{x, y + h1 + SplitterSize, x + width, y + height};
        // A side that is visible alone takes the whole node, the bar's strip included.
        if (first && !second)
            r1.bottom = y + height;
        else if (!first)
            r2 = RECT{x, y, x + width, y + height};
        m_rcSplitter = RECT{x, r2.top - SplitterSize, x + width, r2.top};
    }
    else
    {
        int w1 = GetFirstWidth();
        if (width - w1 < GetSecondMinWidth())
            w1 = width - GetSecondMinWidth();
        r1 = RECT{x, y, x + w1, y + height};
        r2 = RECT{x + w1 + SplitterSize, y, x + width, y + height};
        if (first && !second)
            r1.right = x + width;
        else if (!first)
            r2 = RECT{x, y, x + width, y + height};
        m_rcSplitter = RECT{r2.left - SplitterSize, y, r2.left, y + height};
    }
    // The bar exists only between two visible sides. The empty rectangle contains no point, so
    // HitTest passes over this node's own bar.
    if (!(first && second && m_bSplitterEnabled))
        m_rcSplitter = RECT{0, 0, 0, 0};
    // Placing side 1 resizes the leading window, whose extent both rectangles were derived from,
    // so all the geometry has to be computed before this point.
    if (first)
        PlaceSide(1, r1);
    if (second)
        PlaceSide(2, r2);
}
