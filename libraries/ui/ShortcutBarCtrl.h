#pragma once
// The shortcut bar: a vertical stack of group header bars of which one group
// is open and shows its items (an icon with a caption each) between the
// headers above it and those below. Selecting an item tells the owning setup
// dialog which settings page to show; the open group, each group's selected
// item and its style bits survive the dialog through the dialog's settings
// key ("SC:*" values).
//
// The owner's notifications are signals with the same payload: itemSelected
// (group, item), itemMoved (group, old, new), groupOpened (group) and
// rightButtonUp (hit code). The press loops of the mouse are a state machine
// over the widget's mouse events; the repeat of the scroll buttons is a timer.
#include "libraries/ui/SplitDialog.h"
#include "libraries/ui/base/ImageList.h"
#include "platform/mfc/CString.h"

#include <QTimer>
#include <QWidget>

#include <vector>

class CShortcutBarCtrl;

class CBarItem
{
public:
    CBarItem() = default;
    CBarItem(int image, const CString& caption, int id, int data)
        : m_nImage(image), m_strCaption(caption), m_nId(id), m_nData(data)
    {}
    void Reset() { *this = CBarItem(); }

    int m_nImage = 0;
    CString m_strCaption;
    int m_nId = 0;
    int m_nData = 0;
    BYTE m_bDimmed = 0;
};

class CBarGroup
{
public:
    enum : DWORD
    {
        StyleSmallIcons = 0x001,
        StyleDragItems = 0x040,
        StyleSelectFrame = 0x100,
        StyleNoHeaders = 0x200,
        StyleBitmap = 0x400,
        StyleSelectNoFrame = 0x800,
    };

    CBarGroup() = default;
    CBarGroup(CShortcutBarCtrl* owner, const CString& caption, CImageList* smallImages, CImageList* largeImages,
              DWORD style, int id);
    CBarGroup(const CBarGroup& other) { *this = other; }
    // Copies all but the bitmap file and the context item.
    CBarGroup& operator=(const CBarGroup& other);
    void Reset();

    int InsertItem(int index, const CString& caption, int image, int id, int data);
    CImageList* GetImageList() const { return (m_dwStyle & StyleSmallIcons) ? m_pSmallImages : m_pLargeImages; }
    void SetBitmap(const CString& file, BOOL show);
    bool IsSmallIcons() const { return (m_dwStyle & StyleSmallIcons) != 0; }

    CShortcutBarCtrl* m_pOwner = nullptr;
    CString m_strCaption;
    CImageList* m_pLargeImages = nullptr;
    CImageList* m_pSmallImages = nullptr;
    CString m_strBitmapFile;
    QWidget* m_pGroupWnd = nullptr;
    DWORD m_dwStyle = 0;
    int m_nId = 0;
    std::vector<CBarItem> m_items;
    int m_nSelectedItem = -1;
    int m_nContextItem = 0;
};

class CShortcutBarCtrl : public QWidget, public IShortcutBarState
{
    Q_OBJECT
public:
    // Hit codes.
    enum : int
    {
        HitNothing = -1,
        HitHeader = 0,
        HitItem = 1,
        HitScrollUp = 2,
        HitScrollDown = 3
    };
    // Parts of an item's size.
    enum : int
    {
        PartIcon = 0,
        PartCaption = 1,
        PartWhole = 2
    };
    static constexpr int SmallIconGap = 4;
    static constexpr int LargeIconGap = 3;
    static constexpr int SmallSpacing = 10;
    static constexpr int LargeSpacing = 8;
    static constexpr int ItemLeftMargin = 5;
    static constexpr int ItemTopMargin = 5;
    static constexpr int HoverPeriodMs = 100;
    static constexpr int RepeatPeriodMs = 300;

    explicit CShortcutBarCtrl(QWidget* parent = nullptr);
    ~CShortcutBarCtrl() override;

    int AddGroup(const CString& caption, CImageList* smallImages, CImageList* largeImages, DWORD style);
    void RemoveAllGroups();
    CBarGroup* GetGroup(int group);
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    int FindGroup(const CString& caption) const;
    void SetGroupId(int group, int id);
    int GetGroupId(int group) const;
    int FindGroupById(int id) const;
    int FindItemById(int group, int id) const;
    int FindItemByData(int group, int data) const;
    void SetItemId(int group, int item, int id);
    int GetItemId(int group, int item) const;
    void SetItemData(int group, int item, int data);
    int GetItemData(int group, int item) const;
    int GetItemCount(int group = -1) const;
    QWidget* GetGroupWindow(int group = -1) const;
    void SetSmallIcons(BOOL small, int group = -1);
    BOOL IsSmallIcons(int group = -1) const;
    void ShowGroupBitmap(BOOL show, int group = -1);
    BOOL IsGroupBitmapShown(int group = -1) const;
    void OpenGroup(int group);
    void SelectItem(int group, int item = -1);
    int GetSelectedItem() const;
    int GetContextItem() const;
    int GetOpenGroup() const { return m_nOpenGroup; }
    int GetFirstVisibleItem() const { return m_nFirstVisible; }

    BOOL LoadState(CRUXRegistry* registry) override;
    void SaveState(CRUXRegistry* registry) override;

    // Geometry, in client coordinates with exclusive right and bottom edges.
    int GetHeaderHeight() const { return m_nHeaderHeight; }
    RECT GetItemArea() const;
    bool GetHeaderRect(int group, RECT& rect) const;
    SIZE GetItemSize(int group, int item, int part) const;
    RECT GetItemRect(int group, int item) const;
    RECT GetItemFrameRect(int group, int item) const;
    RECT GetItemLabelRect(int group, int item) const;
    RECT GetScrollUpRect() const;
    RECT GetScrollDownRect() const;
    int GetInsertMarkRect(int position, RECT& rect) const;
    int HitTest(const QPoint& point, int& index) const;
    void GetVisibleItems(int group, int& first, int& last) const;
    bool IsScrollUpShown() const { return m_bScrollUpShown; }
    bool IsScrollDownShown() const { return m_bScrollDownShown; }
    int GetHotItem() const { return m_nHotItem; }
    int GetHotHeader() const { return m_nHotHeader; }
    int GetInsertMarkPosition() const { return m_nInsertPos; }

signals:
    void itemSelected(int group, int item);
    void itemMoved(int group, int oldIndex, int newIndex);
    void groupOpened(int group);
    void rightButtonUp(int hitCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class ePress
    {
        None,
        Item,
        Header,
        Scroll
    };
    bool ValidGroup(int group) const { return group >= 0 && group < GetGroupCount(); }
    const CBarGroup* Open() const { return ValidGroup(m_nOpenGroup) ? &m_groups[m_nOpenGroup] : nullptr; }
    bool UsesHeaders() const { return !m_groups.empty() && !(m_groups[0].m_dwStyle & CBarGroup::StyleNoHeaders); }
    void UpdateScrollButtons();
    bool ScrollStep(bool down);
    bool CanScrollDown() const;
    void SetHotHeader(int group);
    void SetHotItem(int item, bool pressed);
    void DrawInsertMark(int position);
    void DrawGroupHeader(QPainter& painter, int group, const RECT& rect, bool pressed) const;
    void DrawItem(QPainter& painter, const CBarGroup& group, int item, const RECT& rect) const;
    void DrawGroupBitmap(QPainter& painter) const;
    void OnHoverTimer();
    void OnRepeatTimer();
    void ReadColours();
    bool ChildHasFocus() const;

    // Colours: background, text, face, 3D light, highlight, shadow, dark shadow.
    QColor m_crBackground, m_crText, m_crFace, m_cr3DLight, m_crHighlight, m_crShadow, m_crDarkShadow;
    int m_nOpenGroup = 0;
    int m_nHotHeader = -1;
    int m_nHotItem = -1;
    int m_nInsertKind = -1;
    int m_nInsertPos = -1;
    int m_nFirstVisible = 0;
    std::vector<CBarGroup> m_groups;
    int m_nHeaderHeight = 0;
    bool m_bScrollUpShown = false;
    bool m_bScrollDownShown = false;
    bool m_bScrollUpPushed = false;
    bool m_bScrollDownPushed = false;
    bool m_bHotItemPressed = false;

    ePress m_press = ePress::None;
    int m_nPressIndex = -1;
    bool m_bDragging = false;
    bool m_bHeaderPressed = false;
    bool m_bScrollDown = false;
    QPoint m_lastPoint;
    QTimer m_hoverTimer;
    QTimer m_repeatTimer;
};
