/*
 * Shows a column of groups, each a caption with clickable items, and scrolls it when it is taller
 * than the window. The panel owns its groups through raw pointers, and each group holds pointers
 * to the panel's image list and style, so those two members must outlive the groups. Layout
 * happens while painting: paintEvent measures and stacks the groups, records their rectangles and
 * decides whether the scroll bar is needed. Mouse moves choose the hot caption or item, and
 * presses and releases act on that choice. Mouse positions are converted to content coordinates by
 * adding the scroll position to y.
 */
#include "libraries/ui/WndDirectUI.h"

#include "libraries/ui/SysColor.h"
#include "libraries/ui/SystemMetrics.h"
#include "libraries/ui/base/BitmapResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace
{
// Space around and between the groups.
constexpr int kDirectUIMargin = 10;

// A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor DirectUIPanelColour(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
} // namespace

CWndDirectUI::CWndDirectUI(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_imageList.Create(1, 1);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves would arrive only while a button is held, and captions and items
    // could not become hot under a free mouse.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before a paint; the background is left to paintEvent.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(1);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, &CWndDirectUI::OnScrollAction);
}

CWndDirectUI::~CWndDirectUI()
{
    RemoveAllGroups();
}

bool CWndDirectUI::Create(const RECT& rect, QWidget* parent, UINT id)
{
    // setParent hides a widget, so show() has to follow. The rectangle's right and bottom are
    // exclusive: {10, 20, 110, 70} gives a width of 100 and a height of 50.
    setParent(parent);
    setProperty("controlId", id);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
    return true;
}

bool CWndDirectUI::SetPanelStyle(int style)
{
    m_nStyle = style;
    for (CDirectUIGroup* group : m_groups)
    {
        // Plain captions have no button, so no group may stay collapsed.
        if (style == PanelStylePlain)
            group->SetExpanded(true);
        group->SetDirty();
    }
    Redraw();
    return true;
}

int CWndDirectUI::AddGroup(const CString& caption)
{
    m_groups.push_back(new CDirectUIGroup(caption, &m_imageList, &m_nStyle));
    Redraw();
    // The index holds only until an earlier group is removed: after RemoveGroup(0), the group at
    // index 2 is found at 1.
    return GetGroupCount() - 1;
}

bool CWndDirectUI::RemoveGroup(int index)
{
    CDirectUIGroup* group = GetGroup(index);
    if (!group)
        return false;
    // The mouse handlers call through both hot pointers, so neither may still point to the group
    // or one of its items once the group is deleted.
    if (m_pHotGroup == group)
        m_pHotGroup = nullptr;
    const auto& items = group->Items();
    if (std::find(items.begin(), items.end(), m_pHotItem) != items.end())
        m_pHotItem = nullptr;
    m_groups.erase(m_groups.begin() + index);
    delete group;
    Redraw();
    return true;
}

void CWndDirectUI::RemoveAllGroups()
{
    m_pHotItem = nullptr;
    m_pHotGroup = nullptr;
    std::vector<CDirectUIGroup*> groups;
    // The member list is emptied before the first delete, so at no time does it hold a deleted
    // group.
    groups.swap(m_groups);
    for (CDirectUIGroup* group : groups)
        delete group;
}

CDirectUIGroup* CWndDirectUI::GetGroup(int index) const
{
    return index >= 0 && index < GetGroupCount() ? m_groups[static_cast<size_t>(index)] : nullptr;
}

CString CWndDirectUI::GetGroupCaption(int index) const
{
    const CDirectUIGroup* group = GetGroup(index);
    return group ? group->GetCaption() : CString();
}

bool CWndDirectUI::SetGroupCaption(int index, const CString& caption)
{
    CDirectUIGroup* group = GetGroup(index);
    if (!group)
        return false;
    group->SetCaption(caption);
    Redraw();
    return true;
}

bool CWndDirectUI::IsGroupExpanded(int index) const
{
    const CDirectUIGroup* group = GetGroup(index);
    // An index out of range gives false, the same answer as a collapsed group.
    return group && !group->IsCollapsed();
}

bool CWndDirectUI::SetGroupExpanded(int index, bool expand)
{
    CDirectUIGroup* group = GetGroup(index);
    if (!group)
        return false;
    // Repaints only on a real change; the result is true for any valid index, changed or not.
    if (group->SetExpanded(expand))
        Redraw();
    return true;
}

// On false the item stays with the caller, which is why the overload below deletes the one it
// made.
bool CWndDirectUI::AddItem(int groupIndex, CDirectUIItem* item)
{
    CDirectUIGroup* group = GetGroup(groupIndex);
    if (!group)
        return false;
    group->AddItem(item);
    Redraw();
    return true;
}

bool CWndDirectUI::AddItem(int groupIndex, const CString& text, int commandId)
{
    auto* item = new CDirectUIItem(text, commandId, -1, nullptr);
    if (AddItem(groupIndex, item))
        return true;
    delete item;
    return false;
}

void CWndDirectUI::EnableItems(int commandId, bool enable)
{
    // Collected with |= so that each group is asked, even after one has reported a change; one
    // repaint then serves them all.
    int changed = 0;
    for (CDirectUIGroup* group : m_groups)
        changed |= group->EnableItems(commandId, enable);
    if (changed)
        Redraw();
}

void CWndDirectUI::SetImageList(const CImageList& images)
{
    // Assigned into the same member, so the pointers the groups hold to it stay valid.
    m_imageList = images;
    Redraw();
}

namespace
{
// Cuts a bitmap into images of width x bitmap height side by side; pixels of
// the transparent colour (0x00RRGGBB) become fully transparent.
bool CutTaskPanelStrip(const sBitmapResource& strip, int width, int height, std::uint32_t transparent, CImageList& list)
{
    // Makes sure that at least one whole image fits and that the pixel array covers the full
    // strip, so the index arithmetic below stays inside it.
    if (width <= 0 || height <= 0 || strip.width < width || strip.height < height ||
        strip.rgb.size() < std::size_t(strip.width) * std::size_t(strip.height))
        return false;
    if (!list.Create(width, height))
        return false;
    // Only whole images are cut: a strip 50 pixels wide with images of 16 gives 3, and the last 2
    // columns are dropped.
    for (int i = 0; (i + 1) * width <= strip.width; ++i)
    {
        std::vector<std::uint32_t> argb(std::size_t(width) * std::size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const std::uint32_t rgb =
                    strip.rgb[std::size_t(y) * strip.width + std::size_t(i) * width + x] & 0xFFFFFFu;
                // The unused top byte was masked off above, so the comparison sees the colour
                // alone. Every other pixel becomes fully opaque.
                argb[std::size_t(y) * width + x] = rgb == transparent ? 0u : (0xFF000000u | rgb);
            }
        if (list.Add(argb) < 0)
            return false;
    }
    return true;
}
} // namespace

bool CWndDirectUI::LoadToolbarImages(unsigned toolbarId, int bitmapId, UINT colourFlags, COLORREF maskColour,
                                     int imageWidth)
{
    (void)colourFlags; // the list always holds 32-bit images
    sToolbarResource toolbar;
    if (!LoadToolbarResource(toolbarId, toolbar))
        return false;
    // From here a failure leaves the panel with an empty list, whereas an unknown toolbar id above
    // keeps the old images. The new images are cut into a local list, so a half-filled one never
    // reaches the groups.
    m_imageList = CImageList();
    CImageList images;
    sBitmapResource strip;
    bool loaded = false;
    if (bitmapId == -1)
    {
        // The toolbar's own strip, white being its transparent colour.
        loaded = LoadBitmapResource(toolbarId, strip) &&
                 CutTaskPanelStrip(strip, toolbar.imageWidth, toolbar.imageHeight, 0xFFFFFFu, images);
    }
    else if (bitmapId >= 0)
    {
        // Swaps red and blue, as the strip's pixels are 0x00RRGGBB: a mask colour of 0x00C08040
        // becomes 0x004080C0.
        const std::uint32_t mask = ((maskColour & 0xFFu) << 16) | (maskColour & 0xFF00u) | ((maskColour >> 16) & 0xFFu);
        loaded = LoadBitmapResource(unsigned(bitmapId), strip) &&
                 CutTaskPanelStrip(strip, imageWidth, strip.height, mask, images);
    }
    if (!loaded)
    {
        Redraw();
        return false;
    }
    m_imageList = std::move(images);
    for (CDirectUIGroup* group : m_groups)
        group->UpdateImagesFromToolbar(toolbar);
    Redraw();
    return true;
}

bool CWndDirectUI::BuildFromMenu(unsigned menuId)
{
    std::vector<sMenuResourceItem> menu;
    const bool loaded = LoadMenuResource(menuId, menu);
    // The old groups go whether or not the menu was loaded, so a failure leaves an empty panel.
    RemoveAllGroups();
    if (!loaded)
    {
        Redraw();
        return false;
    }
    for (const sMenuResourceItem& entry : menu)
    {
        // The first top-level entry that isn't a popup ends the whole build: popup, popup,
        // command, popup gives two groups.
        if (!(entry.flags & kMenuPopup))
            break;
        const std::string caption = entry.text.substr(0, kMenuResourceMaxText);
        auto* group = new CDirectUIGroup(CString(caption), &m_imageList, &m_nStyle);
        for (const sMenuResourceItem& sub : entry.items)
        {
            if (sub.text.empty())
                break; // a separator (or an empty entry) ends the group's links
            group->AddItem(new CDirectUIItem(CString(sub.text), int(sub.command), -1, nullptr));
        }
        m_groups.push_back(group);
    }
    Redraw();
    return true;
}

void CWndDirectUI::Redraw()
{
    viewport()->update();
}

int CWndDirectUI::GetScrollPosition() const
{
    // The scroll bar policy doubles as the shown or hidden state, and a hidden bar counts as
    // position 0. Painting and mouse handling both use this value, so what is drawn and what is
    // hit stay in step.
    return verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn ? verticalScrollBar()->value() : 0;
}

// The rectangles are those of the last paint, in content coordinates, so scrolling is not
// subtracted. A group added since then gives the empty rectangle.
RECT CWndDirectUI::GetGroupRect(int index) const
{
    return index >= 0 && index < int(m_groupRects.size()) ? m_groupRects[size_t(index)] : RECT{0, 0, 0, 0};
}

void CWndDirectUI::paintEvent(QPaintEvent*)
{
    QPainter dc(viewport());
    const int scroll = GetScrollPosition();
    // The painter is moved up by the scroll position, so the area is made taller by the same
    // amount. With a viewport 300 high scrolled by 100 it runs from 0 to 400, of which 100 to 400
    // is visible.
    const RECT p{0, 0, viewport()->width(), viewport()->height() + scroll};
    dc.translate(0, -scroll);

    CThemeLibrary& themes = GetThemeLibrary();
    HTHEME theme = nullptr;
    const QPalette& pal = palette();
    if (m_nStyle == PanelStylePlain)
        dc.fillRect(0, 0, p.right, p.bottom, DirectUIPanelColour(SysColor(COLOR_WINDOW, pal)));
    else if (m_nStyle == PanelStyleCaption)
        dc.fillRect(0, 0, p.right, p.bottom, DirectUIPanelColour(SysColor(COLOR_BTNFACE, pal)));
    else if (m_nStyle == PanelStyleExplorer && themes.IsAppThemed())
    {
        // A themed panel whose theme cannot be opened paints no background.
        theme = themes.OpenThemeData(this, u"EXPLORERBAR");
        if (theme)
            themes.DrawThemeBackground(theme, &dc, 1, 0, &p, nullptr);
    }
    else
        dc.fillRect(0, 0, p.right, p.bottom, DirectUIPanelColour(LightenColor(SysColor(COLOR_HIGHLIGHT, pal), 0.4)));

    m_groupRects.clear();
    int bottom = 0;
    for (CDirectUIGroup* group : m_groups)
    {
        // The height must be computed before GetHeight is used, as it is measured for the current
        // theme and width. Groups of heights 50 and 30 lie at 10 to 60 and 70 to 100, and the
        // content height comes to 110.
        group->ComputeHeight(dc, theme, p.right - 2 * kDirectUIMargin);
        const int top = bottom + kDirectUIMargin;
        bottom = top + group->GetHeight();
        const RECT g{kDirectUIMargin, top, p.right - kDirectUIMargin, bottom};
        m_groupRects.push_back(g);
        group->Draw(dc, g, theme, scroll, this);
    }
    if (theme)
        themes.CloseThemeData(theme);

    m_nContentHeight = bottom + kDirectUIMargin;
    const int visible = viewport()->height();
    const bool needed = visible < m_nContentHeight;
    const bool shown = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // Changing the policy resizes the viewport, so it is not done in the middle of a paint. The
    // queued call is bound to this panel and is dropped if the panel is destroyed first.
    if (needed != shown)
    {
        // Shown or hidden once this paint is over; the panel then paints
        // again at its new width.
        QMetaObject::invokeMethod(
            this, [this, needed] { ShowScrollBar(needed); }, Qt::QueuedConnection);
    }
    // The range is set only once the bar is showing, that is, in the paint that follows the queued
    // call.
    if (needed && shown)
    {
        QScrollBar* bar = verticalScrollBar();
        // Without the blocker, a new range or a value cut to it would send signals that lay out or
        // scroll the area during the paint.
        const QSignalBlocker block(bar);
        bar->setPageStep(visible);
        // The maximum is one more than the hidden part: content of 400 in a viewport of 300 gives
        // 101.
        bar->setRange(0, std::max(0, m_nContentHeight - visible + 1));
    }
}

void CWndDirectUI::ShowScrollBar(bool show)
{
    setVerticalScrollBarPolicy(show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // Back to the top, so that a bar shown again later doesn't start at an old position.
    if (!show)
        verticalScrollBar()->setValue(0);
    Redraw();
}

void CWndDirectUI::scrollContentsBy(int, int)
{
    viewport()->update();
}

void CWndDirectUI::OnVScroll(int code, int thumbPosition)
{
    QScrollBar* bar = verticalScrollBar();
    const int current = bar->value();
    // A page step is nine eighths of the system's menu height, rounded: a height of 20 gives 23.
    const int row = MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
    int position = current;
    switch (code)
    {
    case SB_LINEUP: position = current - 1; break;
    case SB_LINEDOWN: position = current + 1; break;
    case SB_PAGEUP: position = current - row; break;
    case SB_PAGEDOWN: position = current + row; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = bar->maximum(); break;
    case SB_ENDSCROLL: return;
    default: position = thumbPosition; break;
    }
    Redraw();
    // Positions below 0 or past the end need no check above, since setValue limits them to the
    // bar's range.
    bar->setValue(position);
}

void CWndDirectUI::OnScrollAction(int action)
{
    // The bar's line steps are one pixel already; a page is one item row,
    // not a window height.
    QScrollBar* bar = verticalScrollBar();
    const int row = MulDiv(GetSystemMetrics(SM_CYMENU), 9, 8);
    // Qt sends this signal after moving the slider position but before changing the value. So
    // value() is still the old position, and setting the slider position here replaces Qt's own
    // page step.
    if (action == QAbstractSlider::SliderPageStepAdd)
        bar->setSliderPosition(std::min(bar->maximum(), bar->value() + row));
    else if (action == QAbstractSlider::SliderPageStepSub)
        bar->setSliderPosition(std::max(bar->minimum(), bar->value() - row));
}

void CWndDirectUI::mouseMoveEvent(QMouseEvent* e)
{
    const int scroll = GetScrollPosition();
    const int x = int(e->position().x());
    const int y = int(e->position().y()) + scroll;
    CDirectUIGroup* hotGroup = nullptr;
    CDirectUIItem* hotItem = nullptr;
    // The first hit ends the search, and a group's caption is tried before its items, so one move
    // finds a caption or an item, not both.
    for (CDirectUIGroup* group : m_groups)
    {
        if (group->HitCaption(x, y))
        {
            hotGroup = group;
            break;
        }
        if (CDirectUIItem* item = group->ItemAt(x, y))
        {
            hotItem = item;
            break;
        }
    }
    if (hotGroup != m_pHotGroup)
    {
        // The caption changes first; the item under the mouse follows at the
        // next move.
        if (m_pHotGroup)
            m_pHotGroup->SetHot(false);
        if (hotGroup)
            hotGroup->SetHot(true);
        m_pHotGroup = hotGroup;
        Redraw();
    }
    else if (hotItem != m_pHotItem)
    {
        // The old item is left before the new one is entered, and the pointer changes in between.
        // A repaint follows only if one of the two asks for it.
        int redraw = 0;
        if (m_pHotItem)
            redraw |= m_pHotItem->OnMouseLeave(x, y, 0, scroll);
        m_pHotItem = hotItem;
        if (m_pHotItem)
            redraw |= m_pHotItem->OnMouseEnter(x, y, 0, scroll);
        if (redraw)
            Redraw();
    }
    UpdateCursor();
}

void CWndDirectUI::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int scroll = GetScrollPosition();
    // A caption reacts to the press, while an item's click waits for the release. Both use what
    // the last mouse move found; the press does no search of its own.
    if (m_pHotGroup)
    {
        m_pHotGroup->ToggleExpanded();
        Redraw();
    }
    if (m_pHotItem && m_pHotItem->OnButtonDown(int(e->position().x()), int(e->position().y()) + scroll, 0, scroll))
        Redraw();
}

void CWndDirectUI::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int scroll = GetScrollPosition();
    // The click goes to the item that is hot, wherever the button comes up.
    if (m_pHotItem && m_pHotItem->OnClick(int(e->position().x()), int(e->position().y()) + scroll, 0, scroll))
        Redraw();
}

void CWndDirectUI::UpdateCursor()
{
    // A hot item's own cursor goes before the hand of a caption, which matters while both are set.
    // With neither, the viewport returns to the cursor it inherits.
    if (m_pHotItem)
        viewport()->setCursor(m_pHotItem->GetCursor());
    else if (m_pHotGroup)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}
