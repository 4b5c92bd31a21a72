#pragma once
// The pane tree of a split dialog: a binary tree whose nodes divide their
// rectangle side by side or stacked, with a 5-pixel splitter bar between the
// two sides. A side holds nothing, a further node, or one window.
//
// The tree keeps no proportions: at every layout the first side's extent is
// read back from the current size of its leading window (the window reached by
// following side 1 down), and side 2 takes what is left. Persisting a layout
// therefore only means restoring the windows' sizes before the first layout.
//
// Windows are reached through IPaneWindow so that the geometry is the same
// code for the Qt dialog and for the tests.
#include "platform/win32/WindowPlacement.h"

// Cursors a bar asks for (the system cursor ids).
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEWE = 32644;

// What a pane needs of a window. Rectangles are in the parent's client
// coordinates.
class IPaneWindow
{
public:
    virtual ~IPaneWindow() = default;
    virtual RECT GetWindowRect() const = 0;
    virtual void MoveWindow(int x, int y, int width, int height) = 0;
    virtual void ShowWindow(bool show) = 0;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};
static_assert(sizeof(SIZE) == 8);

class CPaneNode
{
public:
    enum eOrientation : int
    {
        Stacked = 0,
        SideBySide = 1
    };
    enum eKind : int
    {
        Empty = 0,
        Node = 1,
        Window = 2
    };
    static constexpr int SplitterSize = 5;

    CPaneNode() = default;
    ~CPaneNode();
    CPaneNode(const CPaneNode&) = delete;
    CPaneNode& operator=(const CPaneNode&) = delete;

    // Side 1 or 2 becomes the node (owned) or the window (not owned).
    void SetSideNode(int side, CPaneNode* node);
    void SetSideWindow(int side, IPaneWindow* window, int minWidth, int minHeight);

    BOOL IsFirstVisible() const;
    BOOL IsSecondVisible() const;
    int GetMinWidth() const;
    int GetMinHeight() const;
    int GetFirstMinWidth() const;
    int GetFirstMinHeight() const;
    int GetSecondMinWidth() const;
    int GetSecondMinHeight() const;
    int GetFirstWidth() const;
    int GetFirstHeight() const;
    void SetFirstWidth(int width);
    void SetFirstHeight(int height);
    BOOL GetSideSize(SIZE& size, int side) const;
    void Show(BOOL show);
    void ShowFirst(BOOL show);
    void ShowSecond(BOOL show);
    int HitTest(int x, int y, CPaneNode*& node);
    void MoveSplitter(int x, int y);
    void Relayout(int width = -1, int height = -1);
    void Layout(int x, int y, int width, int height);

    // Fields in their record order.
    void* m_pFirst = nullptr;
    void* m_pSecond = nullptr;
    int m_nFirstKind = Empty;
    int m_nSecondKind = Empty;
    int m_nOrientation = SideBySide;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFirstMinWidth = 0;
    int m_nFirstMinHeight = 0;
    int m_nSecondMinWidth = 0;
    int m_nSecondMinHeight = 0;
    int m_nX = 0;
    int m_nY = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFirstVisible = TRUE;
    BOOL m_bSecondVisible = TRUE;
    int m_nSavedSize = 0;
    RECT m_rcSplitter{0, 0, 0, 0};
    BOOL m_bSplitterEnabled = TRUE;

    CPaneNode* FirstNode() const { return m_nFirstKind == Node ? static_cast<CPaneNode*>(m_pFirst) : nullptr; }
    CPaneNode* SecondNode() const { return m_nSecondKind == Node ? static_cast<CPaneNode*>(m_pSecond) : nullptr; }
    IPaneWindow* FirstWindow() const { return m_nFirstKind == Window ? static_cast<IPaneWindow*>(m_pFirst) : nullptr; }
    IPaneWindow* SecondWindow() const
    {
        return m_nSecondKind == Window ? static_cast<IPaneWindow*>(m_pSecond) : nullptr;
    }

private:
    IPaneWindow* LeadingWindow() const;
    void ShowSide(int side, BOOL show);
    void PlaceSide(int side, const RECT& rect);
};

inline bool PtInRect(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool IsRectEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}
