/*
 * Draws a bar of stacked group headers with the open group's items between them, and turns mouse
 * input into selection, scrolling, group changes and drag reordering. Nearly everything rests on
 * GetItemArea, which follows from the open group and the widget's size; item rectangles, hit
 * testing and painting are computed from it on demand. A left press stores its kind in m_press,
 * moves update the look, and the release carries out the action and emits the signals. Painting
 * also refreshes the scroll button flags that hit testing reads. Groups need their ids before
 * LoadState, because the stored values are found by id.
 */
#include "libraries/ui/ShortcutBarCtrl.h"

#include "libraries/dib/DIB.h"
#include "libraries/core/RUXRegistry.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace
{
// A RECT's right and bottom are exclusive, so their differences are the size: {0, 0, 10, 5}
// becomes 10 by 5 pixels, with 9 as its last column.
QRect BarQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool BarPtIn(const RECT& r, const QPoint& p)
{
    return PtInRect(r, p.x(), p.y());
}

QString BarText(const CString& s)
{
    return QString::fromStdString(s.str());
}

// A background bitmap that cannot be read is reported (by the bitmap's own
// message box) once per path and file version, not at every paint: a file
// that failed is not read again until it changes.
struct sFailedBitmap
{
    // The members are compared in this order for the set below. A changed time or size makes a new
    // key, so a repaired file gets another attempt.
    std::string path;
    qint64 modified;
    qint64 size;
    auto operator<=>(const sFailedBitmap&) const = default;
};
// Shared by all bars in the process; the two helpers below lock it for each access.
std::mutex g_failedBitmapGuard;
std::set<sFailedBitmap> g_failedBitmaps;

sFailedBitmap BitmapVersion(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return {path, info.lastModified().toMSecsSinceEpoch(), info.size()};
}

bool BitmapFailedBefore(const sFailedBitmap& version)
{
    std::lock_guard<std::mutex> lock(g_failedBitmapGuard);
    return g_failedBitmaps.count(version) != 0;
}

void NoteFailedBitmap(const sFailedBitmap& version)
{
    std::lock_guard<std::mutex> lock(g_failedBitmapGuard);
    g_failedBitmaps.insert(version);
}

// QRect edges are inclusive here. The top and left lines stop one pixel short, which leaves the
// top right and bottom left corners to the second colour.
void BarDraw3dRect(QPainter& p, QRect r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    p.setPen(bottomRight);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}
} // namespace

// --- groups -----------------------------------------------------------------

CBarGroup::CBarGroup(CShortcutBarCtrl* owner, const CString& caption, CImageList* smallImages, CImageList* largeImages,
                     DWORD style, int id)
    : m_pOwner(owner), m_strCaption(caption), m_pLargeImages(largeImages), m_pSmallImages(smallImages),
      m_dwStyle(style), m_nId(id)
{
    // Without large images there is nothing to show in the large layout, so the group starts with
    // small icons whatever style was passed.
    if (!largeImages)
        m_dwStyle |= StyleSmallIcons;
}

CBarGroup& CBarGroup::operator=(const CBarGroup& other)
{
    if (this == &other)
        return *this;
    m_pOwner = other.m_pOwner;
    m_strCaption = other.m_strCaption;
    m_nId = other.m_nId;
    m_pLargeImages = other.m_pLargeImages;
    m_pSmallImages = other.m_pSmallImages;
    m_items = other.m_items;
    m_nSelectedItem = other.m_nSelectedItem;
    m_pGroupWnd = other.m_pGroupWnd;
    m_dwStyle = other.m_dwStyle;
    return *this;
}

// Drops the pointers without deleting what they point to; the image lists and the group window
// belong to others.
void CBarGroup::Reset()
{
    m_pOwner = nullptr;
    m_strCaption.Empty();
    m_nId = 0;
    m_pLargeImages = m_pSmallImages = nullptr;
    m_items.clear();
    m_pGroupWnd = nullptr;
    m_dwStyle = 0;
    m_nSelectedItem = -1;
}

// A negative index or one past the end appends, and the index really used is returned: with 3
// items, index 7 inserts at 3 and returns 3.
int CBarGroup::InsertItem(int index, const CString& caption, int image, int id, int data)
{
    const int count = static_cast<int>(m_items.size());
    if (index < 0 || index > count)
        index = count;
    m_items.insert(m_items.begin() + index, CBarItem(image, caption, id, data));
    return index;
}

// Just records the name and the flag. The file is first read when the open group is painted, so a
// bad path is not noticed here.
void CBarGroup::SetBitmap(const CString& file, BOOL show)
{
    m_strBitmapFile = file;
    if (show)
        m_dwStyle |= StyleBitmap;
    else
        m_dwStyle &= ~static_cast<DWORD>(StyleBitmap);
}

// --- control ----------------------------------------------------------------

CShortcutBarCtrl::CShortcutBarCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName("ShortcutBarCtrl");
    // Without tracking, moves arrive only while a button is held, and the hover look would never
    // appear.
    setMouseTracking(true);
    // Qt no longer clears the widget before painting, so paintEvent has to cover the whole surface
    // itself: headers, item area or the group window over it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    ReadColours();
    // The height of a menu bar line, as the headers use.
    m_nHeaderHeight = fontMetrics().height() + 6;
    // Both timers are only prepared here. A move over a header or item starts the hover timer, and
    // a press on a scroll button starts the repeat timer.
    m_hoverTimer.setInterval(HoverPeriodMs);
    connect(&m_hoverTimer, &QTimer::timeout, this, &CShortcutBarCtrl::OnHoverTimer);
    m_repeatTimer.setInterval(RepeatPeriodMs);
    connect(&m_repeatTimer, &QTimer::timeout, this, &CShortcutBarCtrl::OnRepeatTimer);
}

CShortcutBarCtrl::~CShortcutBarCtrl() = default;

// The colours are kept as copies for painting, so they have to be read again when the palette
// changes; changeEvent does that.
void CShortcutBarCtrl::ReadColours()
{
    const QPalette& p = palette();
    m_crBackground = p.color(QPalette::Button);
    m_crText = p.color(QPalette::ButtonText);
    m_crFace = p.color(QPalette::Button);
    m_cr3DLight = p.color(QPalette::Midlight);
    m_crHighlight = p.color(QPalette::Light);
    m_crShadow = p.color(QPalette::Mid);
    m_crDarkShadow = p.color(QPalette::Shadow);
}

void CShortcutBarCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        ReadColours();
    QWidget::changeEvent(event);
}

// New groups get id 0. Give each its own id with SetGroupId before loading or saving state,
// because groups with equal ids share the same stored value names.
int CShortcutBarCtrl::AddGroup(const CString& caption, CImageList* smallImages, CImageList* largeImages, DWORD style)
{
    m_groups.emplace_back(this, caption, smallImages, largeImages, style, 0);
    return GetGroupCount() - 1;
}

void CShortcutBarCtrl::RemoveAllGroups()
{
    m_groups.clear();
}

// The pointer leads into the group list itself, so do not keep it across AddGroup or
// RemoveAllGroups.
CBarGroup* CShortcutBarCtrl::GetGroup(int group)
{
    return ValidGroup(group) ? &m_groups[group] : nullptr;
}

int CShortcutBarCtrl::FindGroup(const CString& caption) const
{
    for (int i = 0; i < GetGroupCount(); ++i)
        if (m_groups[i].m_strCaption.str() == caption.str())
            return i;
    return -1;
}

void CShortcutBarCtrl::SetGroupId(int group, int id)
{
    if (ValidGroup(group))
        m_groups[group].m_nId = id;
}

int CShortcutBarCtrl::GetGroupId(int group) const
{
    return ValidGroup(group) ? m_groups[group].m_nId : 0;
}

// Returns the first match, so with duplicate ids the later groups cannot be reached this way.
int CShortcutBarCtrl::FindGroupById(int id) const
{
    for (int i = 0; i < GetGroupCount(); ++i)
        if (m_groups[i].m_nId == id)
            return i;
    return -1;
}

int CShortcutBarCtrl::FindItemById(int group, int id) const
{
    if (!ValidGroup(group))
        return -1;
    const auto& items = m_groups[group].m_items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].m_nId == id)
            return static_cast<int>(i);
    return -1;
}

int CShortcutBarCtrl::FindItemByData(int group, int data) const
{
    if (!ValidGroup(group))
        return -1;
    const auto& items = m_groups[group].m_items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].m_nData == data)
            return static_cast<int>(i);
    return -1;
}

void CShortcutBarCtrl::SetItemId(int group, int item, int id)
{
    if (ValidGroup(group) && item >= 0 && item < static_cast<int>(m_groups[group].m_items.size()))
        m_groups[group].m_items[item].m_nId = id;
}

// An invalid group or item gives 0, which a caller cannot tell from a stored id of 0.
int CShortcutBarCtrl::GetItemId(int group, int item) const
{
    if (ValidGroup(group) && item >= 0 && item < static_cast<int>(m_groups[group].m_items.size()))
        return m_groups[group].m_items[item].m_nId;
    return 0;
}

void CShortcutBarCtrl::SetItemData(int group, int item, int data)
{
    if (ValidGroup(group) && item >= 0 && item < static_cast<int>(m_groups[group].m_items.size()))
        m_groups[group].m_items[item].m_nData = data;
}

int CShortcutBarCtrl::GetItemData(int group, int item) const
{
    if (ValidGroup(group) && item >= 0 && item < static_cast<int>(m_groups[group].m_items.size()))
        return m_groups[group].m_items[item].m_nData;
    return 0;
}

// An invalid group index, such as -1, means the open group; 0 comes back if that is not valid
// either.
int CShortcutBarCtrl::GetItemCount(int group) const
{
    if (!ValidGroup(group))
        group = m_nOpenGroup;
    return ValidGroup(group) ? static_cast<int>(m_groups[group].m_items.size()) : 0;
}

// A negative index means the open group, while one past the end gives null. A non-null result for
// the open group tells painting and the scroll buttons that a window takes the place of the items.
QWidget* CShortcutBarCtrl::GetGroupWindow(int group) const
{
    if (m_groups.empty())
        return nullptr;
    if (group < 0)
        group = m_nOpenGroup;
    return ValidGroup(group) ? m_groups[group].m_pGroupWnd : nullptr;
}

// An invalid group index addresses all groups: with 3 groups, -1 changes all of them and 1 changes
// only the second.
void CShortcutBarCtrl::SetSmallIcons(BOOL small, int group)
{
    for (int i = 0; i < GetGroupCount(); ++i)
        if (!ValidGroup(group) || i == group)
        {
            if (small)
                m_groups[i].m_dwStyle |= CBarGroup::StyleSmallIcons;
            else
                m_groups[i].m_dwStyle &= ~static_cast<DWORD>(CBarGroup::StyleSmallIcons);
        }
    update();
}

// Only -1 stands for the open group here; other invalid indexes answer TRUE.
BOOL CShortcutBarCtrl::IsSmallIcons(int group) const
{
    if (group == -1)
        group = m_nOpenGroup;
    return ValidGroup(group) ? (m_groups[group].m_dwStyle & CBarGroup::StyleSmallIcons) != 0 : TRUE;
}

void CShortcutBarCtrl::ShowGroupBitmap(BOOL show, int group)
{
    for (int i = 0; i < GetGroupCount(); ++i)
        if (!ValidGroup(group) || i == group)
        {
            if (show)
                m_groups[i].m_dwStyle |= CBarGroup::StyleBitmap;
            else
                m_groups[i].m_dwStyle &= ~static_cast<DWORD>(CBarGroup::StyleBitmap);
        }
    update();
}

BOOL CShortcutBarCtrl::IsGroupBitmapShown(int group) const
{
    if (group == -1)
        group = m_nOpenGroup;
    return ValidGroup(group) ? (m_groups[group].m_dwStyle & CBarGroup::StyleBitmap) != 0 : TRUE;
}

void CShortcutBarCtrl::OpenGroup(int group)
{
    if (!ValidGroup(group))
        return;
    // Must be set before GetItemArea is called below, since the area is measured from the open
    // group's position.
    m_nOpenGroup = group;
    // The scroll position is one value shared by all groups, so opening a group, even the one
    // already open, starts at its first item.
    m_nFirstVisible = 0;
    if (QWidget* w = m_groups[group].m_pGroupWnd)
    {
        w->hide();
        w->setGeometry(BarQRect(GetItemArea()));
        w->show();
    }
    emit groupOpened(group);
    update();
}

// Opens the group first, so groupOpened is emitted before itemSelected. An item of -1 asks for the
// group's stored selection, and an index out of range falls back to item 0.
void CShortcutBarCtrl::SelectItem(int group, int item)
{
    if (m_groups.empty())
        return;
    // Out-of-range groups go to the nearest end: with 3 groups, -1 opens group 0 and 9 opens group
    // 2.
    group = std::clamp(group, 0, GetGroupCount() - 1);
    OpenGroup(group);
    CBarGroup& g = m_groups[group];
    if (item == -1)
        item = g.m_nSelectedItem;
    if (item < 0 || item >= static_cast<int>(g.m_items.size()))
    {
        g.m_nSelectedItem = 0;
        emit itemSelected(group, 0);
        return;
    }
    // A group with neither select style keeps its stored selection and sends no itemSelected for a
    // valid index, though it has been opened by now.
    if (!(g.m_dwStyle & (CBarGroup::StyleSelectFrame | CBarGroup::StyleSelectNoFrame)))
        return;
    g.m_nSelectedItem = item;
    emit itemSelected(group, item);
}

int CShortcutBarCtrl::GetSelectedItem() const
{
    const CBarGroup* g = Open();
    return g ? g->m_nSelectedItem : -1;
}

int CShortcutBarCtrl::GetContextItem() const
{
    const CBarGroup* g = Open();
    return g ? g->m_nContextItem : -1;
}

// --- stored state -----------------------------------------------------------

BOOL CShortcutBarCtrl::LoadState(CRUXRegistry* registry)
{
    // Run this after the groups and their items are in place: ids are matched against existing
    // groups and selections are checked against item counts. It sets the open index directly, so
    // no groupOpened is sent and no group window is placed; OpenGroup or SelectItem does that.
    if (!registry)
        return FALSE;
    DWORD version = 0;
    if (!ReadExactBinary(*registry, "SC:Version", &version, sizeof version) || version != 2)
    {
        // Another layout: the whole dialog state goes, so the next save starts clean.
        registry->DeleteSection(registry->GetStoragePath());
        return FALSE;
    }
    m_nOpenGroup = -1;
    // The open group is stored by id rather than by index, so it is still found when the groups
    // come in another order. An id that is not found leads to group 0.
    int openId = 0;
    if (ReadExactBinary(*registry, "SC:Group Data", &openId, sizeof openId))
        m_nOpenGroup = FindGroupById(openId);
    if (m_nOpenGroup == -1)
        m_nOpenGroup = 0;
    for (auto& g : m_groups)
    {
        // For a group with id 5 the names are "SC:Group 5 Flag" and "SC:Group 5 Item". Keep them
        // in step with SaveState.
        CString flagName, itemName;
        flagName.Format("SC:Group %d Flag", g.m_nId);
        itemName.Format("SC:Group %d Item", g.m_nId);
        DWORD style = 0;
        int item = 0;
        // Both values must be read before either is applied, so a half-stored group keeps its
        // present style and selection.
        if (!ReadExactBinary(*registry, flagName, &style, sizeof style) ||
            !ReadExactBinary(*registry, itemName, &item, sizeof item))
            continue;
        g.m_dwStyle = style;
        // An item that is no longer there keeps the group's own selection.
        if (item >= -1 && item < static_cast<int>(g.m_items.size()))
            g.m_nSelectedItem = item;
    }
    return TRUE;
}

void CShortcutBarCtrl::SaveState(CRUXRegistry* registry)
{
    if (!registry)
        return;
    // Must match the number LoadState accepts; a change in one place alone makes the next load
    // delete the stored section.
    const DWORD version = 2;
    registry->SetValue("SC:Version", REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version);
    if (ValidGroup(m_nOpenGroup))
    {
        const int id = m_groups[m_nOpenGroup].m_nId;
        registry->SetValue("SC:Group Data", REG_BINARY, reinterpret_cast<const BYTE*>(&id), sizeof id);
    }
    for (const auto& g : m_groups)
    {
        CString flagName, itemName;
        flagName.Format("SC:Group %d Flag", g.m_nId);
        itemName.Format("SC:Group %d Item", g.m_nId);
        registry->SetValue(flagName, REG_BINARY, reinterpret_cast<const BYTE*>(&g.m_dwStyle), sizeof(DWORD));
        registry->SetValue(itemName, REG_DWORD, reinterpret_cast<const BYTE*>(&g.m_nSelectedItem), sizeof(int));
    }
}

// --- geometry ---------------------------------------------------------------

RECT CShortcutBarCtrl::GetItemArea() const
{
    RECT r{0, 0, width(), height()};
    if (UsesHeaders())
    {
        const int count = GetGroupCount();
        r.top += (m_nOpenGroup + 1) * m_nHeaderHeight - 1;
        r.bottom -= (count - m_nOpenGroup - 1) * m_nHeaderHeight;
    }
    return r;
}

// Uses the same split as GetItemArea. In a bar 400 high with 20-pixel headers, four groups and
// group 1 open, the headers run from -1 to 19, 19 to 39, 360 to 380 and 380 to 400, leaving 39 to
// 360 for the items. False means there is no header to draw or hit, and rect is left as it was.
bool CShortcutBarCtrl::GetHeaderRect(int group, RECT& rect) const
{
    if (!ValidGroup(group) || (m_groups[group].m_dwStyle & CBarGroup::StyleNoHeaders))
        return false;
    const int h = m_nHeaderHeight;
    const int count = GetGroupCount();
    if (group <= m_nOpenGroup)
        rect = RECT{0, group * h - 1, width(), (group + 1) * h - 1};
    else
        rect = RECT{0, height() - (count - group) * h, width(), height() - (count - group - 1) * h};
    return true;
}

// Measures the icon, the caption or the two together. Small icons sit beside the caption, so
// widths add up and the taller part gives the height: a 16 x 16 icon with an 80 x 14 caption is
// SmallIconGap + 96 wide and 16 high. Large icons sit above it, so heights add up along with the
// two gaps and the wider part gives the width.
SIZE CShortcutBarCtrl::GetItemSize(int group, int item, int part) const
{
    if (!ValidGroup(group) || item < 0 || item >= static_cast<int>(m_groups[group].m_items.size()))
        return SIZE{0, 0};
    const CBarGroup& g = m_groups[group];
    const CBarItem& it = g.m_items[item];
    SIZE icon{0, 0};
    if (const CImageList* list = g.GetImageList(); list && it.m_nImage >= 0)
        icon = SIZE{list->GetWidth(), list->GetHeight()};
    if (part == PartIcon)
        return icon;
    SIZE caption{0, 0};
    if (!it.m_strCaption.IsEmpty())
    {
        const QFontMetrics fm = fontMetrics();
        if (g.IsSmallIcons())
            caption = SIZE{fm.horizontalAdvance(BarText(it.m_strCaption)), fm.height()};
        else
        {
            // Large captions wrap to the item area's width, so their height changes when the bar
            // is resized. The width is kept at 1 or more for a bar with no room, and 10000 merely
            // leaves space for the lines.
            const RECT area = GetItemArea();
            const QRect r = fm.boundingRect(QRect(0, 0, std::max<int>(area.right - area.left, 1), 10000),
                                            Qt::AlignHCenter | Qt::TextWordWrap, BarText(it.m_strCaption));
            caption = SIZE{r.width(), r.height()};
        }
    }
    if (part == PartCaption)
        return caption;
    if (g.IsSmallIcons())
        return SIZE{SmallIconGap + caption.cx + icon.cx, std::max(caption.cy, icon.cy)};
    return SIZE{std::max(caption.cx, icon.cx), LargeSpacing + LargeIconGap + caption.cy + icon.cy};
}

// Adds up the steps of the items before this one, then takes off those scrolled out above. With
// steps of 60, an area top of 0 and m_nFirstVisible at 2, item 3 has y = 180 and offset = 120, so
// its top is 60 + ItemTopMargin.
RECT CShortcutBarCtrl::GetItemRect(int group, int item) const
{
    if (!ValidGroup(group))
        return RECT{0, 0, 0, 0};
    const CBarGroup& g = m_groups[group];
    const bool small = g.IsSmallIcons();
    const int spacing = small ? SmallSpacing : LargeSpacing;
    const RECT area = GetItemArea();
    int y = area.top;
    int offset = 0;
    for (int k = 0; k < item; ++k)
    {
        const int step = GetItemSize(group, k, PartWhole).cy + spacing;
        y += step;
        if (k < m_nFirstVisible)
            offset += step;
    }
    // Items above the first visible one are reported at their unscrolled place, so callers start
    // their loops at m_nFirstVisible.
    if (item < m_nFirstVisible)
        offset = 0;
    const SIZE whole = GetItemSize(group, item, PartWhole);
    const int top = y - offset + ItemTopMargin;
    if (small)
        return RECT{area.left + ItemLeftMargin, top, area.left + whole.cx, top + whole.cy};
    return RECT{area.left, top, area.right, top + whole.cy};
}

RECT CShortcutBarCtrl::GetItemFrameRect(int group, int item) const
{
    if (!ValidGroup(group))
        return RECT{0, 0, 0, 0};
    const bool small = m_groups[group].IsSmallIcons();
    const RECT area = GetItemArea();
    // Gives the unscrolled start of an item's frame. Its step has to equal the one in GetItemRect,
    // or frames drift away from their items further down the list; for small icons that means
    // SmallSpacing must be LargeSpacing + 2.
    auto y0Of = [&](int index) {
        int y0 = area.top - 2;
        for (int k = 0; k < index; ++k)
            y0 += LargeSpacing + GetItemSize(group, k, PartWhole).cy + (small ? 2 : 0);
        return y0;
    };
    // The distance scrolled away, measured with the same function so that frames and items move
    // together. It stays 0 while the list is at its start.
    const int offset = m_nFirstVisible == 0 ? 0 : y0Of(m_nFirstVisible) - area.top - (small ? 2 : 0);
    const int y0 = y0Of(item);
    const int h = small ? GetItemSize(group, item, PartIcon).cy : GetItemSize(group, item, PartWhole).cy;
    return RECT{area.left + 5, y0 + 5 - offset, area.right - 5, y0 + 10 + h - offset};
}

// Centres a box as wide as the whole item, not just the caption: in an area from 0 to 100, an item
// 60 wide gives 20 to 80. HitTest uses it for large icons.
RECT CShortcutBarCtrl::GetItemLabelRect(int group, int item) const
{
    const RECT area = GetItemArea();
    const RECT itemRect = GetItemRect(group, item);
    const SIZE whole = GetItemSize(group, item, PartWhole);
    const SIZE caption = GetItemSize(group, item, PartCaption);
    const int left = area.left + ((area.right - area.left) - whole.cx) / 2;
    const int bottom = itemRect.bottom - 7;
    return RECT{left, bottom - caption.cy, left + whole.cx, bottom};
}

// The button lies inside the item area, 5 pixels from its corner, and so covers part of the items.
// HitTest and paintEvent both have to give it precedence over them.
RECT CShortcutBarCtrl::GetScrollUpRect() const
{
    const int side = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const RECT area = GetItemArea();
    return RECT{area.right - side - 5, area.top + 5, area.right - 5, area.top + 5 + side};
}

RECT CShortcutBarCtrl::GetScrollDownRect() const
{
    const int side = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const RECT area = GetItemArea();
    return RECT{area.right - side - 5, area.bottom - side - 5, area.right - 5, area.bottom - 5};
}

// Returns where the mark stands: 0 before the first item, 1 between two items, 2 after the last.
// paintEvent picks the arrow heads by this number. For large icons, a target item whose top is 100
// gives y = 96 and a mark from 87 to 96.
int CShortcutBarCtrl::GetInsertMarkRect(int position, RECT& rect) const
{
    RECT area = GetItemArea();
    area.left += 2;
    area.right -= 2;
    const int count = GetItemCount(m_nOpenGroup);
    if (position <= 0)
    {
        const int y = GetItemRect(m_nOpenGroup, 0).top - 4;
        rect = RECT{area.left, y + 2, area.right, y + 7};
        return 0;
    }
    if (position < count)
    {
        int y = GetItemRect(m_nOpenGroup, position).top - 4;
        if (IsSmallIcons(m_nOpenGroup))
            y += 8;
        rect = RECT{area.left, y - 9, area.right, y};
        return 1;
    }
    const int y = GetItemRect(m_nOpenGroup, count - 1).bottom + 6;
    rect = RECT{area.left, y, area.right, y + 5};
    return 2;
}

int CShortcutBarCtrl::HitTest(const QPoint& point, int& index) const
{
    index = -1;
    if (m_groups.empty())
        return HitNothing;
    // The scroll buttons lie over the items, so they are tested first. The flags come from
    // UpdateScrollButtons, so a button that is not shown cannot be hit.
    if (m_bScrollUpShown && BarPtIn(GetScrollUpRect(), point))
        return HitScrollUp;
    if (m_bScrollDownShown && BarPtIn(GetScrollDownRect(), point))
        return HitScrollDown;
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        RECT r{};
        if (GetHeaderRect(g, r) && BarPtIn(r, point))
        {
            index = g;
            return HitHeader;
        }
    }
    if (const CBarGroup* g = Open())
    {
        const RECT area = GetItemArea();
        const bool small = g->IsSmallIcons();
        for (int i = m_nFirstVisible; i < static_cast<int>(g->m_items.size()); ++i)
        {
            const RECT r = GetItemRect(m_nOpenGroup, i);
            // Items run downwards in order, so once one starts below the area the later ones do
            // too.
            if (r.top > area.bottom)
                break;
            bool hit = false;
            if (small)
                hit = BarPtIn(r, point);
            else
            {
                RECT label = GetItemLabelRect(m_nOpenGroup, i);
                // The 3 pixels above the caption count as part of the item as well.
                label.top -= 3;
                hit = BarPtIn(GetItemFrameRect(m_nOpenGroup, i), point) || BarPtIn(label, point);
            }
            if (hit)
            {
                index = i;
                return HitItem;
            }
        }
    }
    return HitNothing;
}

// Counts only items that fit completely. If not even the first one fits, last still equals first,
// so the result never reads as an empty range. With item bottoms at 110, 210 and 310 and the area
// ending at 300, last is 1.
void CShortcutBarCtrl::GetVisibleItems(int group, int& first, int& last) const
{
    first = m_nFirstVisible;
    last = first;
    const RECT area = GetItemArea();
    for (int i = first; i < GetItemCount(group); ++i)
    {
        if (GetItemRect(group, i).bottom > area.bottom)
            break;
        last = i;
    }
}

// Looks at the real bottom of the last item, so scrolling ends as soon as that item fits
// completely.
bool CShortcutBarCtrl::CanScrollDown() const
{
    const int count = GetItemCount(m_nOpenGroup);
    return count > 0 && GetItemRect(m_nOpenGroup, count - 1).bottom > GetItemArea().bottom;
}

void CShortcutBarCtrl::UpdateScrollButtons()
{
    // The down button shows while items follow the last one that fits: with 3 items and last at 1,
    // 1 < 2 shows it. A group window hides both buttons, since it replaces the items.
    int first = 0, last = 0;
    GetVisibleItems(m_nOpenGroup, first, last);
    const bool itemsShown = m_groups.empty() || !GetGroupWindow();
    m_bScrollUpShown = itemsShown && m_nFirstVisible > 0;
    m_bScrollDownShown = itemsShown && last < GetItemCount(m_nOpenGroup) - 1;
}

// Moves by one whole item and reports whether it moved; OnRepeatTimer takes false as the end of
// the list.
bool CShortcutBarCtrl::ScrollStep(bool down)
{
    if (down ? !CanScrollDown() : m_nFirstVisible <= 0)
        return false;
    m_nFirstVisible += down ? 1 : -1;
    UpdateScrollButtons();
    update();
    return true;
}

// --- painting ---------------------------------------------------------------

void CShortcutBarCtrl::DrawGroupHeader(QPainter& p, int group, const RECT& rect, bool pressed) const
{
    if (!ValidGroup(group) || (m_groups[group].m_dwStyle & CBarGroup::StyleNoHeaders))
        return;
    QRect r = BarQRect(rect);
    p.setPen(m_crShadow);
    // The top row is a separate shadow line. The edges are drawn below it, two nested ones when
    // pressed and one when not.
    p.drawLine(r.left() + (pressed ? 1 : 0), r.top(), r.right(), r.top());
    r.setTop(r.top() + 1);
    if (pressed)
    {
        BarDraw3dRect(p, r, m_crShadow, m_crHighlight);
        r.adjust(1, 1, -1, -1);
        BarDraw3dRect(p, r, m_crBackground, m_cr3DLight);
    }
    else
        BarDraw3dRect(p, r, m_crHighlight, m_crDarkShadow);
    r.adjust(1, 1, -1, -1);
    p.fillRect(r, m_crFace);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, BarText(m_groups[group].m_strCaption));
}

void CShortcutBarCtrl::DrawItem(QPainter& p, const CBarGroup& g, int item, const RECT& rect) const
{
    const CImageList* list = g.GetImageList();
    if (!list)
        return;
    p.save();
    const CBarItem& it = g.m_items[item];
    const QRect r = BarQRect(rect);
    // The index is worked out from the address, so g must be an element of m_groups and not a
    // copy.
    const int group = static_cast<int>(&g - m_groups.data());
    const SIZE icon = GetItemSize(group, item, PartIcon);
    // An image number past the end of the list draws no icon, but GetItemSize still leaves room
    // for it, so the caption keeps its place.
    if (it.m_nImage >= 0 && it.m_nImage < list->GetImageCount())
    {
        const auto& px = list->GetImage(it.m_nImage);
        // QImage uses these pixels without copying them, so the list's image must stay alive and
        // unchanged until drawImage returns.
        const QImage image(reinterpret_cast<const uchar*>(px.data()), list->GetWidth(), list->GetHeight(),
                           QImage::Format_ARGB32);
        if (it.m_bDimmed)
            p.setOpacity(0.5);
        const QPoint at = g.IsSmallIcons() ? QPoint(r.left() + 2, r.top() + (r.height() - icon.cy) / 2)
                                           : QPoint(r.left() + (r.width() - icon.cx) / 2, r.top());
        p.drawImage(at, image);
        p.setOpacity(1.0);
    }
    p.setPen(m_crText);
    QString caption = BarText(it.m_strCaption);
    if (g.IsSmallIcons())
    {
        // One line: line breaks become blanks.
        caption.replace('\r', ' ').replace('\n', ' ');
        p.drawText(QPoint(r.left() + SmallIconGap + icon.cx, r.top() + fontMetrics().ascent()), caption);
    }
    else
        p.drawText(r.adjusted(0, LargeIconGap + icon.cy, 0, 0), Qt::AlignHCenter | Qt::TextWordWrap, caption);
    // The selection is kept per group, so the frame also requires this group to be the open one.
    if ((g.m_dwStyle & CBarGroup::StyleSelectFrame) && item == g.m_nSelectedItem && group == m_nOpenGroup)
        BarDraw3dRect(p, BarQRect(GetItemFrameRect(group, item)).adjusted(-1, -1, 0, 0), m_crDarkShadow, m_crHighlight);
    p.restore();
}

// Fills the space below the items with the group's bitmap, stretched to fit. The file is loaded
// again at each paint; a failed version is remembered so that its message does not come back with
// the next one.
void CShortcutBarCtrl::DrawGroupBitmap(QPainter& p) const
{
    const CBarGroup* g = Open();
    if (!g || g->m_strBitmapFile.IsEmpty() || !QFileInfo::exists(BarText(g->m_strBitmapFile)))
        return;
    // Taken before loading, so that a failure is noted for the version that was checked.
    const sFailedBitmap version = BitmapVersion(g->m_strBitmapFile.str());
    if (BitmapFailedBefore(version))
        return;
    CDIB dib;
    if (!dib.Load(g->m_strBitmapFile))
    {
        NoteFailedBitmap(version);
        return;
    }
    // Palettes only matter on 8-bit displays; the palette is made as there,
    // and the painter draws in true colour.
    CDIBPal palette;
    palette.CreateFromDib(dib);
    const RECT area = GetItemArea();
    // Estimates the end of the list from the first item's height: 3 items with a first height of
    // 60 put the bitmap 3 * 70 = 210 pixels below the area's top. If that reaches the bottom,
    // nothing is drawn.
    int y = area.top;
    const int count = static_cast<int>(g->m_items.size());
    if (count > 0)
        y += (10 + GetItemSize(m_nOpenGroup, 0, PartWhole).cy) * count;
    if (y >= area.bottom)
        return;
    p.save();
    p.setClipRect(BarQRect(area));
    dib.StretchTo(p, area.left, y, area.right - area.left, area.bottom - y);
    p.restore();
}

void CShortcutBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const RECT area = GetItemArea();
    // When the open group has a window, that window covers the item area, so neither background
    // nor items are painted there.
    const bool itemsShown = m_groups.empty() || !GetGroupWindow();
    if (itemsShown)
        p.fillRect(BarQRect(area), m_crBackground);
    for (int g = 0; g < GetGroupCount(); ++g)
    {
        RECT r{};
        if (GetHeaderRect(g, r))
            DrawGroupHeader(p, g, r, m_press == ePress::Header && m_nPressIndex == g && m_bHeaderPressed);
    }
    if (const CBarGroup* g = Open(); g && (g->m_dwStyle & CBarGroup::StyleBitmap))
        DrawGroupBitmap(p);
    if (!itemsShown)
        return;
    // Has to run before the buttons are drawn, and it also sets the flags HitTest uses until the
    // next change.
    UpdateScrollButtons();
    // The buttons are drawn first and each takes its rectangle out of this region, so items
    // painted afterwards cannot cover them.
    QRegion clip(BarQRect(area));
    auto drawButton = [&](const RECT& r, bool up, bool pushed) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = BarQRect(r);
        opt.state |= pushed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, this);
        style()->drawPrimitive(up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p, this);
        clip -= opt.rect;
    };
    if (m_bScrollUpShown)
        drawButton(GetScrollUpRect(), true, m_bScrollUpPushed);
    if (m_bScrollDownShown)
        drawButton(GetScrollDownRect(), false, m_bScrollDownPushed);
    if (const CBarGroup* g = Open())
    {
        p.setClipRegion(clip);
        for (int i = m_nFirstVisible; i < static_cast<int>(g->m_items.size()); ++i)
        {
            const RECT r = GetItemRect(m_nOpenGroup, i);
            if (r.top > area.bottom)
                break;
            DrawItem(p, *g, i, r);
        }
        // Hover decorations: the hot header and hot item over the items.
        if (m_nHotItem >= 0 && m_nHotItem < static_cast<int>(g->m_items.size()))
        {
            const QRect f = BarQRect(GetItemFrameRect(m_nOpenGroup, m_nHotItem)).adjusted(-1, -1, 0, 0);
            if (m_bHotItemPressed)
                BarDraw3dRect(p, f, m_crDarkShadow, m_crHighlight);
            else
                BarDraw3dRect(p, f, m_crHighlight, m_crDarkShadow);
        }
        RECT mark{};
        if (m_nInsertPos >= 0)
        {
            GetInsertMarkRect(m_nInsertPos, mark);
            p.setPen(Qt::black);
            p.drawLine(mark.left, mark.top, mark.right - 1, mark.top);
            // Arrow heads at both ends: below the line unless the mark is
            // after the last item, above it unless before the first.
            if (m_nInsertKind != 2)
                for (int i = 0; i < 4; ++i)
                {
                    // Each row is 2 pixels shorter than the one before, 7, 5, 3 and 1 wide, which
                    // makes a small triangle against the edge.
                    p.drawLine(mark.left, mark.top + 1 + i, mark.left + 7 - 2 * i - 1, mark.top + 1 + i);
                    if (i < 3)
                        p.drawLine(mark.right - 1, mark.top + 1 + i, mark.right - 7 + 2 * i, mark.top + 1 + i);
                }
            if (m_nInsertKind != 0)
                for (int i = 0; i < 4; ++i)
                {
                    p.drawLine(mark.left, mark.top - 1 - i, mark.left + 7 - 2 * i - 1, mark.top - 1 - i);
                    p.drawLine(mark.right - 1, mark.top - 1 - i, mark.right - 7 + 2 * i, mark.top - 1 - i);
                }
        }
        p.setClipping(false);
    }
    RECT hot{};
    // With no hot header the index is -1, for which GetHeaderRect returns false, so nothing is
    // drawn.
    if (GetHeaderRect(m_nHotHeader, hot))
    {
        p.setPen(m_crDarkShadow);
        p.drawLine(hot.left, hot.bottom - 1, hot.right - 1, hot.bottom - 1);
        p.drawLine(hot.right - 1, hot.bottom - 1, hot.right - 1, hot.top);
    }
}

void CShortcutBarCtrl::resizeEvent(QResizeEvent* event)
{
    // The old button places no longer hold, so the buttons cannot be hit until the next paint
    // works them out again.
    m_bScrollUpShown = m_bScrollDownShown = m_bScrollUpPushed = m_bScrollDownPushed = false;
    for (auto& g : m_groups)
        if (g.m_pGroupWnd)
            g.m_pGroupWnd->setGeometry(BarQRect(GetItemArea()));
    QWidget::resizeEvent(event);
}

// --- mouse ------------------------------------------------------------------

// A window placed in the bar (a group window) that has the focus keeps the
// hover decorations away.
bool CShortcutBarCtrl::ChildHasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus != this && isAncestorOf(focus);
}

// While a header or a scroll button is held, only Escape goes on (to the
// dialog); other keys are dropped.
void CShortcutBarCtrl::keyPressEvent(QKeyEvent* event)
{
    if ((m_press == ePress::Header || m_press == ePress::Scroll) && event->key() != Qt::Key_Escape)
    {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Passing -1 clears the hot header. An unchanged group returns early, so moves within one header
// cause no repaints.
void CShortcutBarCtrl::SetHotHeader(int group)
{
    if (ChildHasFocus() || group == m_nHotHeader)
        return;
    m_nHotHeader = group;
    update();
}

void CShortcutBarCtrl::SetHotItem(int item, bool pressed)
{
    if (ChildHasFocus() || (item == m_nHotItem && pressed == m_bHotItemPressed))
        return;
    const CBarGroup* g = Open();
    // The selection frame stays: the selected item never gets a hover frame.
    if (g && (g->m_dwStyle & CBarGroup::StyleSelectFrame) && item >= 0 && item == g->m_nSelectedItem)
        item = -1;
    m_nHotItem = item;
    m_bHotItemPressed = pressed;
    update();
}

// Nothing is drawn here: the position and kind are stored and paintEvent draws the mark. A
// negative position takes it away.
void CShortcutBarCtrl::DrawInsertMark(int position)
{
    if (position == m_nInsertPos)
        return;
    m_nInsertPos = position;
    RECT r{};
    m_nInsertKind = position < 0 ? -1 : GetInsertMarkRect(position, r);
    update();
}

void CShortcutBarCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_lastPoint = p;
    // One interaction at a time: while a press is under way, another button press does not replace
    // it.
    if (event->button() != Qt::LeftButton || m_press != ePress::None)
    {
        QWidget::mousePressEvent(event);
        return;
    }
    // The focus has to move to the bar before SetHotItem below, which does nothing while a child
    // window has it.
    setFocus();
    int index = -1;
    const int hit = HitTest(p, index);
    m_nInsertKind = -1;
    switch (hit)
    {
    case HitItem:
        m_press = ePress::Item;
        m_nPressIndex = index;
        m_bDragging = false;
        m_nInsertPos = -1;
        m_nHotItem = -2; // force the pressed look
        SetHotItem(index, true);
        break;
    case HitHeader: {
        CBarGroup& g = m_groups[index];
        // Gives a group without a selection its first item, so that it has one when it opens. No
        // signal is sent for this.
        if (!g.m_items.empty() && g.m_nSelectedItem < 0)
            g.m_nSelectedItem = 0;
        m_press = ePress::Header;
        m_nPressIndex = index;
        m_bHeaderPressed = true;
        update();
        break;
    }
    case HitScrollUp:
    case HitScrollDown:
        m_press = ePress::Scroll;
        m_bScrollDown = hit == HitScrollDown;
        (m_bScrollDown ? m_bScrollDownPushed : m_bScrollUpPushed) = true;
        // The press itself does not scroll. Steps come from the timer ticks, plus one from a
        // release over the button, so a quick click moves one item and holding through 3 ticks
        // moves 4, if the list is long enough.
        m_repeatTimer.start();
        update();
        break;
    default: QWidget::mousePressEvent(event); break;
    }
}

void CShortcutBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_lastPoint = p;
    int index = -1;
    const int hit = HitTest(p, index);
    switch (m_press)
    {
    case ePress::None:
        // The old highlight is cleared before the new one is set, so a move from a header to an
        // item leaves just one of them hot.
        if (hit != HitHeader)
            SetHotHeader(-1);
        if (hit != HitItem)
            SetHotItem(-1, false);
        if (hit == HitHeader)
            SetHotHeader(index);
        else if (hit == HitItem)
            SetHotItem(index, false);
        // Once the cursor has left the bar no more moves arrive to clear the highlight, so the
        // timer watches for that.
        if (hit == HitHeader || hit == HitItem)
            m_hoverTimer.start();
        break;
    case ePress::Item:
        // A drag begins when the pointer leaves the items, not after a certain distance. Until
        // then the pressed look shows only while the pointer is over the item that was pressed.
        if (!m_bDragging)
        {
            if (hit == HitItem)
                SetHotItem(m_nPressIndex, index == m_nPressIndex);
            else if (Open() && (Open()->m_dwStyle & CBarGroup::StyleDragItems))
            {
                m_bDragging = true;
                SetHotItem(m_nPressIndex, true);
                setCursor(Qt::DragMoveCursor);
            }
        }
        if (m_bDragging)
        {
            const int count = GetItemCount(m_nOpenGroup);
            const RECT area = GetItemArea();
            // An item under the pointer means inserting before it, and the free space below the
            // last item means appending. Anywhere else is -1, which removes the mark and shows the
            // forbidden cursor.
            int position = -1;
            if (hit == HitItem)
                position = index;
            else if (count > 0 && p.y() > GetItemRect(m_nOpenGroup, count - 1).bottom && p.y() < area.bottom)
                position = count;
            DrawInsertMark(position);
            setCursor(position < 0 ? Qt::ForbiddenCursor : Qt::DragMoveCursor);
        }
        break;
    case ePress::Header: {
        // The header looks pressed only while the pointer is over it, and does so again when the
        // pointer returns.
        const bool on = hit == HitHeader && index == m_nPressIndex;
        if (on != m_bHeaderPressed)
        {
            m_bHeaderPressed = on;
            update();
        }
        break;
    }
    case ePress::Scroll: {
        // Leaving the button pauses scrolling without ending the press: the timer runs on, and
        // OnRepeatTimer skips its ticks until the pointer is back.
        const bool inside = BarPtIn(m_bScrollDown ? GetScrollDownRect() : GetScrollUpRect(), p);
        bool& pushed = m_bScrollDown ? m_bScrollDownPushed : m_bScrollUpPushed;
        if (inside != pushed)
        {
            pushed = inside;
            update();
        }
        break;
    }
    }
    QWidget::mouseMoveEvent(event);
}

void CShortcutBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_lastPoint = p;
    int index = -1;
    const int hit = HitTest(p, index);
    if (event->button() == Qt::RightButton)
    {
        setFocus();
        // Stored before the signal, so a slot can read it with GetContextItem; -1 means the click
        // was not on an item.
        if (CBarGroup* g = GetGroup(m_nOpenGroup))
            g->m_nContextItem = hit == HitItem ? index : -1;
        emit rightButtonUp(hit);
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (event->button() != Qt::LeftButton)
    {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const ePress press = m_press;
    // The press is over before any signal goes out, so a slot that runs its own event loop does
    // not leave the bar in a held state. The switch uses the saved copy.
    m_press = ePress::None;
    switch (press)
    {
    case ePress::Item: {
        SetHotItem(-1, false);
        const int from = m_nPressIndex;
        CBarGroup& g = m_groups[m_nOpenGroup];
        const int count = static_cast<int>(g.m_items.size());
        if (m_bDragging)
        {
            // The target is an index in the list after the dragged item has been taken out, hence
            // the 1 less when moving down. With A B C D, dragging A (0) onto C (2) gives 1 and the
            // order B A C D. Below the last item it is count - 1, the new end.
            int to = -1;
            if (hit == HitItem && index != from)
                to = from < index ? index - 1 : index;
            else if (hit != HitItem && count > 0 && p.y() > GetItemRect(m_nOpenGroup, count - 1).bottom &&
                     p.y() < GetItemArea().bottom)
                to = count - 1;
            DrawInsertMark(-1);
            unsetCursor();
            m_bDragging = false;
            if (to >= 0 && from >= 0 && from < count)
            {
                // Copied before the erase, which shifts the later items down and would leave a
                // reference pointing at another one.
                const CBarItem moved = g.m_items[from];
                g.m_items.erase(g.m_items.begin() + from);
                g.m_items.insert(g.m_items.begin() + to, moved);
                emit itemMoved(m_nOpenGroup, from, to);
            }
        }
        else if (hit == HitItem && index == from)
        {
            g.m_nSelectedItem = from;
            emit itemSelected(m_nOpenGroup, from);
        }
        update();
        break;
    }
    case ePress::Header:
        m_bHeaderPressed = false;
        update();
        // Opening happens on release, and a release on the header of the open group changes
        // nothing, so its scroll position stays.
        if (hit == HitHeader && index != m_nOpenGroup)
            OpenGroup(index);
        break;
    case ePress::Scroll: {
        // The rectangle is tested directly rather than through HitTest, so the result does not
        // depend on whether the button is still shown.
        const bool inside = BarPtIn(m_bScrollDown ? GetScrollDownRect() : GetScrollUpRect(), p);
        m_repeatTimer.stop();
        if (inside)
            ScrollStep(m_bScrollDown);
        m_bScrollUpPushed = m_bScrollDownPushed = false;
        UpdateScrollButtons();
        update();
        break;
    }
    case ePress::None: break;
    }
    QWidget::mouseReleaseEvent(event);
}

void CShortcutBarCtrl::OnRepeatTimer()
{
    // Stops a timer left running after the press has ended in some other way.
    if (m_press != ePress::Scroll)
    {
        m_repeatTimer.stop();
        return;
    }
    const bool pushed = m_bScrollDown ? m_bScrollDownPushed : m_bScrollUpPushed;
    // A tick carries no mouse position, so the last one noted by the mouse handlers is used.
    if (!pushed || !BarPtIn(m_bScrollDown ? GetScrollDownRect() : GetScrollUpRect(), m_lastPoint))
        return;
    if (!ScrollStep(m_bScrollDown))
    {
        // The end of the list ends the interaction.
        m_press = ePress::None;
        m_repeatTimer.stop();
        m_bScrollUpPushed = m_bScrollDownPushed = false;
        update();
    }
}

void CShortcutBarCtrl::OnHoverTimer()
{
    // Asks for the real cursor position, because a cursor outside the bar sends it no moves. The
    // timer stops itself here, and the next hover starts it again.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
    {
        SetHotHeader(-1);
        SetHotItem(-1, false);
        m_hoverTimer.stop();
    }
}

void CShortcutBarCtrl::wheelEvent(QWheelEvent* event)
{
    // Only the sign matters: one event scrolls one item, whatever its size. A zero delta, as from
    // a sideways wheel, does not scroll.
    const int delta = event->angleDelta().y();
    if (delta < 0)
        ScrollStep(true);
    else if (delta > 0)
        ScrollStep(false);
    // Accepted even at the end of the list, so the wheel does not go on to scroll a parent.
    event->accept();
}
