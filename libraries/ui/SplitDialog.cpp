/*
 * Lays out a dialog's child widgets through a tree of panes with draggable splitters, and keeps
 * the dialog's rectangle and pane sizes in the registry between runs. Layout requests and resizes
 * end in the root node, after which the dialog's minimum size is taken from the tree again. A
 * splitter drag moves a marker widget until the button is released, and then the tree is changed
 * once. Stored pane sizes are read when the settings object is constructed, so they are ready when
 * controls are attached. Saving goes the other way: sizes are fetched from the nodes, then written
 * along with the rectangle and, if given, the shortcut bar's state.
 */
#include "libraries/ui/SplitDialog.h"

#include "libraries/ui/DialogLayout.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/ResourceStrings.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>
#include <cstring>

// --- panes as widgets -------------------------------------------------------

RECT CPaneWidget::GetWindowRect() const
{
    if (!m_widget)
        return RECT{0, 0, 0, 0};
    const QRect g = m_widget->geometry();
    // Right and bottom are exclusive, so they are built from x plus width. For x = 10 and width 50
    // this gives 60, where QRect::right() would give 59. The coordinates are relative to the
    // parent widget.
    return RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
}

void CPaneWidget::MoveWindow(int x, int y, int width, int height)
{
    if (!m_widget)
        return;
    // A layout squeezed below zero yields an empty widget instead of a negative size.
    m_widget->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    m_widget->update();
}

void CPaneWidget::ShowWindow(bool show)
{
    if (m_widget)
        m_widget->setVisible(show);
}

// --- split dialog -----------------------------------------------------------

CSplitDialog::CSplitDialog(UINT templateId, QWidget* parent) : ::QDialog(parent), m_nTemplateId(templateId)
{
    // Without tracking, Qt sends move events only while a button is held, and the resize cursor
    // would not appear on hovering over a splitter.
    setMouseTracking(true);
    m_pDragBarWidget = new QWidget(this);
    m_pDragBarWidget->setObjectName("splitDragBar");
    // The bar lies on top of the dialog during a drag, so it must let mouse events through to the
    // widgets below.
    m_pDragBarWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragBarWidget->setAutoFillBackground(true);
    QPalette p = m_pDragBarWidget->palette();
    p.setBrush(QPalette::Window, QBrush(Qt::black, Qt::Dense4Pattern));
    m_pDragBarWidget->setPalette(p);
    // An explicit hide is needed: a child that was never hidden would appear together with the
    // dialog.
    m_pDragBarWidget->hide();
}

CSplitDialog::~CSplitDialog()
{
    // Runs before the members are destroyed, so the tree goes while the wrappers in m_windows that
    // its nodes were given still exist.
    delete m_pRoot;
}

void CSplitDialog::LayoutRoot(int x, int y, int width, int height)
{
    m_pRoot->Layout(x, y, width, height);
    UpdateMinimumSize();
}

// The tree never becomes smaller than its minimum; the dialog's own minimum
// size stops the user's resizing there, as the sizing rectangle did.
void CSplitDialog::UpdateMinimumSize()
{
    if (!m_pRoot)
        return;
    setMinimumSize(m_pRoot->GetMinWidth() + m_nLeftMargin + m_nRightMargin,
                   m_pRoot->GetMinHeight() + m_nTopMargin + m_nBottomMargin);
}

// With a parent, the new node goes into side 1 or 2 of it, and any other side yields null. Without
// one, the node becomes the root: the old root is deleted, margins drop to zero and the new root
// fills the client area. Node pointers obtained from the old tree must not be used after that.
CPaneNode* CSplitDialog::CreatePane(int orientation, CPaneNode* parent, int side, BOOL splitterEnabled)
{
    auto* node = new CPaneNode;
    node->m_nOrientation = orientation;
    node->m_bSplitterEnabled = splitterEnabled;
    if (parent)
    {
        if (side != 1 && side != 2)
        {
            delete node;
            return nullptr;
        }
        parent->SetSideNode(side, node);
        return node;
    }
    delete m_pRoot;
    m_pRoot = node;
    m_nLeftMargin = m_nTopMargin = m_nRightMargin = m_nBottomMargin = 0;
    LayoutRoot(0, 0, width(), height());
    return node;
}

BOOL CSplitDialog::AttachWindow(CPaneNode* node, QWidget* window, int side, int minWidth, int minHeight, int width,
                                int height)
{
    if (!node || !window || (side != 1 && side != 2))
        return TRUE;
    // A zero in either dimension means no size is known, and the widget keeps the geometry it has.
    // A stored size of 0 x 0 therefore has no effect here.
    if (width != 0 && height != 0)
        window->setGeometry(0, 0, width, height);
    // The node receives a raw pointer to the wrapper while m_windows owns it. Holding wrappers
    // through unique_ptr keeps their addresses fixed when the vector grows.
    m_windows.push_back(std::make_unique<CPaneWidget>(window));
    node->SetSideWindow(side, m_windows.back().get(), minWidth, minHeight);
    return TRUE;
}

BOOL CSplitDialog::ShowPane(CPaneNode* node, BOOL show, int side)
{
    if (!node)
        return TRUE;
    if (side == 1)
        node->ShowFirst(show);
    else if (side == 2)
        node->ShowSecond(show);
    // Showing or hiding a side changes the space its neighbours get and what the tree needs at
    // least, so both are worked out again.
    if (m_pRoot)
    {
        m_pRoot->Relayout();
        UpdateMinimumSize();
    }
    return TRUE;
}

void CSplitDialog::RecalcLayout()
{
    if (!m_pRoot)
        return;
    // Lays the tree out again in the rectangle it already occupies, for use after node properties
    // have changed; the margins stay as they are.
    LayoutRoot(m_pRoot->m_nX, m_pRoot->m_nY, m_pRoot->m_nWidth, m_pRoot->m_nHeight);
}

// Takes the edges of the root's rectangle in client coordinates, not four distances. Right and
// bottom are turned into distances for storage: in a dialog 400 wide, right = 380 stores a right
// margin of 20. resizeEvent relies on those distances.
void CSplitDialog::SetMargins(int left, int top, int right, int bottom)
{
    if (!m_pRoot)
        return;
    m_nLeftMargin = left;
    m_nTopMargin = top;
    m_nRightMargin = width() - right;
    m_nBottomMargin = height() - bottom;
    LayoutRoot(left, top, right - left, bottom - top);
}

void CSplitDialog::MovePanes(int x, int y, int width, int height)
{
    SetMargins(x, y, x + width, y + height);
}

void CSplitDialog::SetTopMargin(int top)
{
    if (m_pRoot)
        SetMargins(m_pRoot->m_nX, top, m_pRoot->m_nX + m_pRoot->m_nWidth, m_pRoot->m_nY + m_pRoot->m_nHeight);
}

void CSplitDialog::SetLeftMargin(int left)
{
    if (m_pRoot)
        SetMargins(left, m_pRoot->m_nY, m_pRoot->m_nX + m_pRoot->m_nWidth, m_pRoot->m_nY + m_pRoot->m_nHeight);
}

// Here the argument is a distance from the right edge. It becomes a coordinate for SetMargins,
// which turns it back into the same distance: with a width of 400, a margin of 20 is passed as 380
// and stored as 20.
void CSplitDialog::SetRightMargin(int margin)
{
    if (m_pRoot)
        SetMargins(m_pRoot->m_nX, m_pRoot->m_nY, width() - margin, m_pRoot->m_nY + m_pRoot->m_nHeight);
}

void CSplitDialog::SetBottomMargin(int margin)
{
    if (m_pRoot)
        SetMargins(m_pRoot->m_nX, m_pRoot->m_nY, m_pRoot->m_nX + m_pRoot->m_nWidth, height() - margin);
}

void CSplitDialog::resizeEvent(QResizeEvent* event)
{
    if (m_pRoot)
    {
        // Margins stay constant while the tree takes up the change. A width of 400 with margins of
        // 10 and 20 leaves 370 for the root.
        m_pRoot->Relayout(width() - m_nLeftMargin - m_nRightMargin, height() - m_nTopMargin - m_nBottomMargin);
        UpdateMinimumSize();
    }
    ::QDialog::resizeEvent(event);
}

// Modes: 0 draws the first bar, 1 and 2 replace the previous one.
void CSplitDialog::DrawDragBar(int x, int y, int mode)
{
    (void)mode;
    if (!m_pDragNode)
        return;
    // Works on a copy, so the node's own splitter rectangle stays put during the drag. The bar
    // keeps its thickness and its leading edge follows the mouse: a stacked splitter from 100 to
    // 104 with y = 150 is drawn from 150 to 154.
    RECT r = m_pDragNode->m_rcSplitter;
    if (m_pDragNode->m_nOrientation == CPaneNode::Stacked)
    {
        const LONG h = r.bottom - r.top;
        r.top = y;
        r.bottom = y + h;
    }
    else
    {
        const LONG w = r.right - r.left;
        r.left = x;
        r.right = x + w;
    }
    m_rcDragBar = r;
    m_pDragBarWidget->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_pDragBarWidget->raise();
    m_pDragBarWidget->show();
    m_rcLastDragBar = r;
}

void CSplitDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (m_bDragging)
        DrawDragBar(p.x(), p.y(), 2);
    else if (m_pRoot)
    {
        CPaneNode* node = nullptr;
        // HitTest returns a cursor id and reports the splitter's node through its last argument.
        // Only the cursor is of interest here; the press handler keeps the node.
        const int cursor = m_pRoot->HitTest(p.x(), p.y(), node);
        if (cursor == IDC_SIZENS)
            setCursor(Qt::SizeVerCursor);
        else if (cursor == IDC_SIZEWE)
            setCursor(Qt::SizeHorCursor);
        else
            unsetCursor();
    }
    ::QDialog::mouseMoveEvent(event);
}

void CSplitDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pRoot)
    {
        const QPoint p = event->position().toPoint();
        CPaneNode* node = nullptr;
        const int cursor = m_pRoot->HitTest(p.x(), p.y(), node);
        // Zero means that the point is on no splitter, and no drag starts.
        if (cursor)
        {
            // Must be set before DrawDragBar, which takes orientation and thickness from this node
            // and returns at once without it.
            m_pDragNode = node;
            // Qt keeps the mouse with the pressed widget until release.
            setCursor(cursor == IDC_SIZENS ? Qt::SizeVerCursor : Qt::SizeHorCursor);
            m_bDragging = TRUE;
            DrawDragBar(p.x(), p.y(), 0);
        }
    }
    ::QDialog::mousePressEvent(event);
}

void CSplitDialog::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_bDragging)
    {
        const QPoint p = event->position().toPoint();
        DrawDragBar(p.x(), p.y(), 1);
        m_bDragging = FALSE;
        // The one point of a drag at which the tree is changed. The new split can alter the
        // minimum sizes, hence the update below.
        m_pDragNode->MoveSplitter(p.x(), p.y());
        m_pDragBarWidget->hide();
        m_rcDragBar = RECT{0, 0, 0, 0};
        UpdateMinimumSize();
        update();
    }
    ::QDialog::mouseReleaseEvent(event);
}

// --- dialog settings --------------------------------------------------------

const char* DialogSettingsAppName()
{
    return "Controller";
}

// Reads a value whose length must match exactly. The target is written only on success, so callers
// can keep their current value on failure. Sizes above the 64 byte buffer are refused before the
// query; the stored type is not compared.
bool ReadExactBinary(CRUXRegistry& registry, LPCTSTR name, void* target, DWORD size)
{
    BYTE buffer[64];
    DWORD type = 0;
    DWORD got = sizeof buffer;
    if (size > sizeof buffer || !registry.QueryValue(name, type, buffer, got) || got != size)
        return false;
    std::memcpy(target, buffer, size);
    return true;
}

bool ReadVersionDword(CRUXRegistry& registry, DWORD& version)
{
    BYTE buffer[16];
    DWORD type = 0;
    DWORD got = sizeof buffer;
    if (!registry.QueryValue("Version", type, buffer, got) || got != sizeof(DWORD))
        return false;
    std::memcpy(&version, buffer, sizeof version);
    return true;
}

// Limits each edge to a million either way, which also keeps widths and heights computed from the
// edges far from overflow. The order of the edges is not tested: an inverted rectangle passes
// here.
bool IsPlausibleStoredRect(const RECT& r)
{
    constexpr LONG limit = 1000000;
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        if (v < -limit || v > limit)
            return false;
    return true;
}

// Zero is accepted, since AttachWindow takes it as no stored size.
bool IsPlausibleStoredSize(const SIZE& s)
{
    return s.cx >= 0 && s.cy >= 0 && s.cx <= 65535 && s.cy <= 65535;
}

CDialogSettings::CDialogSettings(UINT dialogId, int product, int component, LPCTSTR keyName)
    : m_nProduct(product), m_nComponent(component), m_nDialogId(dialogId)
{
    // The key name is part of the path: keyName "Main" and dialog 120 give "Main\Dia120", without
    // a key name "Dia120". A prefix passed to Load or Save goes in front of that.
    if (keyName)
        m_strKeyName.Format("%s\\Dia%d", keyName, static_cast<int>(dialogId));
    else
        m_strKeyName.Format("Dia%d", static_cast<int>(dialogId));
    // Read this early because AttachControl takes its initial size from the pane settings. The bar
    // is left out, as there is none yet.
    Load(LoadRect, nullptr, CString());
}

CString CDialogSettings::SectionPath(const CString& prefix) const
{
    if (prefix.IsEmpty())
        return m_strKeyName;
    return prefix + "\\" + m_strKeyName;
}

BOOL CDialogSettings::Load(UINT flags, IShortcutBarState* bar, const CString& prefix)
{
    const CString path = SectionPath(prefix);
    CRUXRegistry registry(DialogSettingsAppName(), path, m_nProduct, m_nComponent);
    DWORD version = 0;
    // A missing or wrongly sized version counts as a mismatch, so a first run also ends here.
    // Rectangle and pane sizes keep the values they had.
    if (!ReadVersionDword(registry, version) || version != 1)
    {
        // Settings of another layout are no settings: remove them so that
        // the next save starts clean.
        DeleteRegistrySettings(DialogSettingsAppName(), path, m_nProduct, m_nComponent);
        return FALSE;
    }
    if (flags & LoadRect)
    {
        RECT rect{};
        // Each value is judged separately: a missing or implausible one leaves its member
        // unchanged and does not stop the others from loading.
        if (ReadExactBinary(registry, "Rect", &rect, sizeof rect) && IsPlausibleStoredRect(rect))
            m_rect = rect;
        for (int i = 0; i < PaneCount; ++i)
        {
            CString name;
            name.Format("Pane%02d", i);
            SIZE size{};
            if (ReadExactBinary(registry, name, &size, sizeof size) && IsPlausibleStoredSize(size))
                m_panes[i].size = size;
        }
    }
    if ((flags & LoadBar) && bar)
        bar->LoadState(&registry);
    return TRUE;
}

void CDialogSettings::Save(IShortcutBarState* bar, const CString& prefix)
{
    CRUXRegistry registry(DialogSettingsAppName(), SectionPath(prefix), m_nProduct, m_nComponent);
    // Must equal the number Load compares with, otherwise the next Load deletes the whole section.
    const DWORD version = 1;
    registry.SetValue("Version", REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    registry.SetValue("Rect", REG_BINARY, reinterpret_cast<const BYTE*>(&m_rect), sizeof m_rect);
    for (int i = 0; i < PaneCount; ++i)
    {
        CString name;
        name.Format("Pane%02d", i);
        registry.SetValue(name, REG_BINARY, reinterpret_cast<const BYTE*>(&m_panes[i].size), sizeof(SIZE));
    }
    if (bar)
        bar->SaveState(&registry);
}

void CDialogSettings::SaveDialog(QWidget* dialog, IShortcutBarState* bar, const CString& prefix)
{
    if (!dialog)
        return;
    // A minimised or maximised dialog keeps the last normal rectangle.
    if (!dialog->isMinimized() && !dialog->isMaximized())
    {
        // geometry() leaves out the window frame, matching the setGeometry call in RestoreDialog.
        // Mixing in frame coordinates would shift the dialog with every save and restore.
        const QRect g = dialog->geometry();
        m_rect = RECT{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    }
    // Has to precede Save, which writes the sizes held in m_panes and does not ask the nodes.
    UpdatePaneSizes();
    Save(bar, prefix);
}

void CDialogSettings::RestoreDialog(QWidget* dialog, IShortcutBarState* bar, const CString& prefix)
{
    if (!dialog)
        return;
    // Taken before loading, as the fallback for a dialog of fixed size.
    const QRect g = dialog->geometry();
    const RECT current{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    // Pane sizes read here go into m_panes; controls already attached are not resized by this
    // method. If loading fails, m_rect still holds its earlier value and is used below.
    Load(LoadAll, bar, prefix);
    // A dialog without a sizing border never shrinks below its template.
    const bool fixed = dialog->minimumSize() == dialog->maximumSize();
    // One dimension that is too small rejects the whole stored rectangle, position included: for a
    // fixed dialog of 400 x 300, a stored 380 x 320 is replaced by the current geometry.
    if (fixed && (m_rect.bottom - m_rect.top < current.bottom - current.top ||
                  m_rect.right - m_rect.left < current.right - current.left))
        m_rect = current;
    if (IsRectEmpty(m_rect))
        return;
    // The rectangle goes back onto the screen that will show it (a monitor
    // it was left on may be gone); one the screen cannot hold whole, left
    // on a larger screen, is not taken: the dialog keeps its own size.
    QRect client(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
    if (!MoveClientRectInto(client, WindowFrameMargins(*dialog), AvailableScreenArea(*dialog, client)))
        return;
    dialog->setGeometry(client);
}

// Replaces the pane entries whole, so the links to their nodes are dropped along with the sizes.
// What is stored in the registry stays until the next Save.
void CDialogSettings::Reset()
{
    m_rect = RECT{0, 0, 0, 0};
    for (auto& pane : m_panes)
        pane = sPaneSettings{};
}

CDialogSettings::sPaneSettings* CDialogSettings::GetPaneSettings(int index)
{
    return index >= 0 && index < PaneCount ? &m_panes[index] : nullptr;
}

CPaneNode* CDialogSettings::GetPaneNode(int index) const
{
    return index >= 0 && index < PaneCount ? m_panes[index].node : nullptr;
}

SIZE CDialogSettings::GetPaneSize(int index) const
{
    return index >= 0 && index < PaneCount ? m_panes[index].size : SIZE{0, 0};
}

// Asks for side 1, the side on which AttachControl places its controls. If the node gives no size,
// the earlier one stays and is what Save writes.
void CDialogSettings::UpdatePaneSize(int index)
{
    if (index < 0 || index >= PaneCount || !m_panes[index].node)
        return;
    SIZE size{};
    if (m_panes[index].node->GetSideSize(size, 1))
        m_panes[index].size = size;
}

void CDialogSettings::UpdatePaneSizes()
{
    for (int i = 0; i < PaneCount; ++i)
        UpdatePaneSize(i);
}

// --- persisted split dialog -------------------------------------------------

CQSplitDialog::CQSplitDialog(UINT templateId, int product, int component, LPCTSTR keyName, QWidget* parent)
    : CSplitDialog(templateId, parent),
      m_pSettings(std::make_unique<CDialogSettings>(templateId, product, component, keyName))
{
    m_pSystemMenu = new QMenu(this);
    // One connection serves all entries: each action carries its command id as data, and
    // systemCommand passes it on.
    connect(m_pSystemMenu, &QMenu::triggered, this,
            [this](QAction* action) { emit systemCommand(action->data().toUInt()); });
}

CQSplitDialog::~CQSplitDialog() = default;

BOOL CQSplitDialog::AddSystemMenuItem(UINT stringId, UINT commandId)
{
    if (stringId == 0 || commandId == 0)
        return FALSE;
    CString text;
    if (!CRuxResourceStrings::LoadString(stringId, text) || text.IsEmpty())
        return FALSE;
    m_pSystemMenu->addSeparator();
    m_pSystemMenu->addAction(QString::fromStdString(text.str()))->setData(commandId);
    return TRUE;
}

BOOL CQSplitDialog::InitDialog(UINT stringId, UINT commandId)
{
    // The result is ignored on purpose of the contract: a dialog without an extra entry, with both
    // ids zero, still initialises successfully.
    AddSystemMenuItem(stringId, commandId);
    return TRUE;
}

void CQSplitDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once; the choice arrives later through the triggered signal connected in
    // the constructor.
    if (!m_pSystemMenu->isEmpty())
        m_pSystemMenu->popup(event->globalPos());
}

BOOL CQSplitDialog::AttachControl(CDialogSettings::sPaneSettings* pane, QWidget* control)
{
    return AttachControl(pane, SIZE{100, 100}, control);
}

BOOL CQSplitDialog::AttachControl(CDialogSettings::sPaneSettings* pane, SIZE minimum, QWidget* control)
{
    if (!pane)
        return FALSE;
    // The pane's node has to be created and stored in the settings beforehand. The size passed on
    // is the one loaded from the registry, or the one held since.
    return AttachControl(pane->node, control, pane->size, minimum);
}

BOOL CQSplitDialog::AttachControl(CPaneNode* node, QWidget* control, SIZE size)
{
    return AttachControl(node, control, size, SIZE{100, 100});
}

BOOL CQSplitDialog::AttachControl(CPaneNode* node, QWidget* control, SIZE size, SIZE minimum)
{
    // The other overloads end here. Controls go to side 1, which UpdatePaneSize and ShowPaneNode
    // also use; changing it here alone would make them address the wrong side.
    return AttachWindow(node, control, 1, minimum.cx, minimum.cy, size.cx, size.cy);
}

void CQSplitDialog::ShowPaneNode(CPaneNode* node, BOOL show)
{
    if (!node)
        return;
    // The node is switched first, then ShowPane switches its side 1 and lays out the tree, so
    // OnPanesChanged runs when the new geometry is in place.
    node->Show(show);
    ShowPane(node, show, 1);
    OnPanesChanged();
}
