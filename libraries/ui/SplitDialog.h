#pragma once
// Split dialogs: a dialog whose client area is divided by a pane tree (see
// base/PaneNode.h) with splitter bars the user drags, and the persisted form
// that reopens with the rectangle, pane sizes and shortcut-bar state the
// operator left.
//
// Window-system messages map to Qt as follows: WM_SIZE is resizeEvent, the
// WM_SIZING minimum is the dialog's minimum size (kept equal to the tree's
// minimum plus the margins after every layout), the drag loop is the mouse
// events of the dialog, and the system menu is the dialog's context menu.
#include "libraries/ui/base/PaneNode.h"
#include "platform/mfc/CString.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class CRUXRegistry;
class QMenu;

// A pane side that is a Qt widget; rectangles in its parent's coordinates.
class CPaneWidget : public IPaneWindow
{
public:
    explicit CPaneWidget(QWidget* widget) : m_widget(widget) {}
    RECT GetWindowRect() const override;
    void MoveWindow(int x, int y, int width, int height) override;
    void ShowWindow(bool show) override;
    QWidget* Widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};

class CSplitDialog : public ::QDialog
{
    Q_OBJECT
public:
    explicit CSplitDialog(UINT templateId = 0, QWidget* parent = nullptr);
    ~CSplitDialog() override;

    CPaneNode* CreatePane(int orientation, CPaneNode* parent, int side, BOOL splitterEnabled = TRUE);
    BOOL AttachWindow(CPaneNode* node, QWidget* window, int side, int minWidth, int minHeight, int width = 0,
                      int height = 0);
    BOOL ShowPane(CPaneNode* node, BOOL show, int side);
    void RecalcLayout();
    void SetMargins(int left, int top, int right, int bottom);
    void MovePanes(int x, int y, int width, int height);
    void SetTopMargin(int top);
    void SetLeftMargin(int left);
    void SetRightMargin(int margin);
    void SetBottomMargin(int margin);

    CPaneNode* GetRootNode() const { return m_pRoot; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    bool IsDragging() const { return m_bDragging != FALSE; }
    RECT GetDragBarRect() const { return m_rcDragBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateMinimumSize();
    void DrawDragBar(int x, int y, int mode);
    void LayoutRoot(int x, int y, int width, int height);

    UINT m_nTemplateId = 0;
    CPaneNode* m_pRoot = nullptr;
    BOOL m_bDragging = FALSE;
    CPaneNode* m_pDragNode = nullptr;
    int m_nLeftMargin = 0;
    int m_nTopMargin = 0;
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    RECT m_rcLastDragBar{0, 0, 0, 0};
    RECT m_rcDragBar{0, 0, 0, 0};
    std::vector<std::unique_ptr<CPaneWidget>> m_windows;
    QWidget* m_pDragBarWidget = nullptr; // the half-tone bar, above the panes
};

// What the dialog settings need of a shortcut bar: its state read from and
// written to the dialog's own key.
class IShortcutBarState
{
public:
    virtual ~IShortcutBarState() = default;
    virtual BOOL LoadState(CRUXRegistry* registry) = 0;
    virtual void SaveState(CRUXRegistry* registry) = 0;
};

// The name under which the program's settings keys are made.
const char* DialogSettingsAppName();

class CDialogSettings
{
public:
    struct sPaneSettings
    {
        CPaneNode* node = nullptr;
        SIZE size{0, 0};
    };
    static constexpr int PaneCount = 9;
    enum : UINT
    {
        LoadRect = 1,
        LoadBar = 2,
        LoadAll = 15
    };

    CDialogSettings(UINT dialogId, int product, int component, LPCTSTR keyName);
    virtual ~CDialogSettings() = default;

    BOOL Load(UINT flags, IShortcutBarState* bar, const CString& prefix);
    void Save(IShortcutBarState* bar, const CString& prefix);
    void SaveDialog(QWidget* dialog, IShortcutBarState* bar, const CString& prefix);
    void RestoreDialog(QWidget* dialog, IShortcutBarState* bar, const CString& prefix);
    void LoadSizes(const CString& prefix) { Load(LoadAll, nullptr, prefix); }
    void Reset();
    sPaneSettings* GetPaneSettings(int index);
    CPaneNode* GetPaneNode(int index) const;
    SIZE GetPaneSize(int index) const;
    void UpdatePaneSize(int index);
    void UpdatePaneSizes();

    const RECT& GetRect() const { return m_rect; }
    const CString& GetKeyName() const { return m_strKeyName; }
    CString SectionPath(const CString& prefix) const;

private:
    int m_nProduct = 0;
    int m_nComponent = 0;
    CString m_strKeyName;
    UINT m_nDialogId = 0;
    RECT m_rect{0, 0, 0, 0};
    sPaneSettings m_panes[PaneCount];
};

// Reads a binary value only when it has exactly the given size: a value of
// another size is treated as missing, so a stale or foreign value never fills
// a record partly.
bool ReadExactBinary(CRUXRegistry& registry, LPCTSTR name, void* target, DWORD size);
bool ReadVersionDword(CRUXRegistry& registry, DWORD& version);
// Stored geometry is used only within what a desktop can hold: coordinates
// within +-1,000,000 pixels, sizes from 0 to 65,535. Anything else is taken
// as missing, so screen arithmetic never overflows.
bool IsPlausibleStoredRect(const RECT& rect);
bool IsPlausibleStoredSize(const SIZE& size);

class CQSplitDialog : public CSplitDialog
{
    Q_OBJECT
public:
    CQSplitDialog(UINT templateId, int product, int component, LPCTSTR keyName, QWidget* parent = nullptr);
    ~CQSplitDialog() override;

    virtual void OnPanesChanged() {}
    virtual BOOL InitDialog(UINT stringId, UINT commandId);
    BOOL AddSystemMenuItem(UINT stringId, UINT commandId);

    BOOL AttachControl(CDialogSettings::sPaneSettings* pane, QWidget* control);
    BOOL AttachControl(CDialogSettings::sPaneSettings* pane, SIZE minimum, QWidget* control);
    BOOL AttachControl(CPaneNode* node, QWidget* control, SIZE size);
    BOOL AttachControl(CPaneNode* node, QWidget* control, SIZE size, SIZE minimum);
    void ShowPaneNode(CPaneNode* node, BOOL show);

    CDialogSettings* GetSettings() const { return m_pSettings.get(); }
    // The commands appended to the dialog's context menu (the system menu's
    // place here), in order; a null entry is a separator.
    QMenu* SystemMenu() const { return m_pSystemMenu; }

signals:
    void systemCommand(UINT commandId);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::unique_ptr<CDialogSettings> m_pSettings;
    QMenu* m_pSystemMenu = nullptr;
};
