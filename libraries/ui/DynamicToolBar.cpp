/*
 * Keeps a toolbar's buttons as records beside the Qt actions that draw them, and docks toolbars
 * relative to one another. Each record points to its action, and lookups, icon updates and
 * resizing go through the records. Pictures come from the desktop theme or from the toolbar's own
 * copies of the image lists, and a change to either source redraws the buttons through ApplyIcons.
 * Clicks, the customise menu and the hiding of a floating bar leave as signals. The docking
 * functions read the rows from the current geometry, edit them as lists and then add the bars to
 * the frame again in that order.
 */
#include "libraries/ui/DynamicToolBar.h"

#include "libraries/ui/ToolbarThemeIcons.h"
#include "libraries/ui/base/ToolbarFrame.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFont>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace Rux::UI::Customizable
{
namespace
{
// A theme icon in the grey icon style: each state's picture at the
// toolbar's image size, its pixels turned to their grey level with their
// transparency kept.
QIcon GreyIcon(const QIcon& icon, QSize size)
{
    QIcon grey;
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
    {
        // The non-premultiplied format holds colour apart from alpha, so the grey level can be
        // computed from the plain colour values.
        QImage image = icon.pixmap(size, mode).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
            {
                // qGray weighs the channels as (11 red + 16 green + 5 blue) / 32: pure red 255
                // gives 2805 / 32 = 87, and an alpha of 128 stays 128.
                const int level = qGray(line[x]);
                line[x] = qRgba(level, level, level, qAlpha(line[x]));
            }
        }
        grey.addPixmap(QPixmap::fromImage(image), mode);
    }
    return grey;
}

QPixmap ToolbarImagePixmap(const CImageList& list, int image)
{
    // An image number of -1 or one past the end gives a null pixmap, which QIcon::addPixmap
    // ignores, so the button simply has no picture for that state.
    if (image < 0 || image >= list.GetImageCount())
        return {};
    const auto& px = list.GetImage(image);
    QImage img(reinterpret_cast<const uchar*>(px.data()), list.GetWidth(), list.GetHeight(), list.GetWidth() * 4,
               QImage::Format_ARGB32);
    // The QImage above only wraps the list's memory, with 4 bytes per pixel; the copy gives the
    // pixmap pixels that outlive a later change of the list.
    return QPixmap::fromImage(img.copy());
}
} // namespace

CDynamicToolBar::CDynamicToolBar(QWidget* parent) : QToolBar(parent)
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

CDynamicToolBar::~CDynamicToolBar() = default;

bool CDynamicToolBar::Create(QWidget* parent, int controlId)
{
    // Setting a parent hides a widget, so a toolbar that already has the right one is left alone.
    if (parent != nullptr && parentWidget() != parent)
        setParent(parent);
    m_owner = parent;
    m_controlId = controlId;
    // QMainWindow identifies toolbars by object name when it saves and restores their layout, so
    // control ids should be unique within a frame; id 7 gives "Toolbar_7".
    setObjectName(QStringLiteral("Toolbar_%1").arg(controlId));
    return true;
}

void CDynamicToolBar::SetImageLists(const CImageList* normal, const CImageList* hot, const CImageList* disabled)
{
    // A null argument leaves its list absent rather than keeping the previous one.
    m_normal.reset();
    m_hot.reset();
    m_disabled.reset();
    if (normal != nullptr)
        m_normal = *normal;
    if (hot != nullptr)
        m_hot = *hot;
    if (disabled != nullptr)
        m_disabled = *disabled;
    ApplyIcons();
}

void CDynamicToolBar::ReplaceImage(const CImageList& normal, const CImageList& hot, const CImageList& disabled,
                                   int index)
{
    if (!m_normal || !m_hot || !m_disabled || index < 0)
        return;
    CImageList* owned[] = {&*m_normal, &*m_hot, &*m_disabled};
    const CImageList* sources[] = {&normal, &hot, &disabled};
    // All three lists are checked before the first is changed, so they stay in step. With index 4
    // and lists of 5, 5 and 4 images, the third check fails and none is touched.
    for (int i = 0; i < 3; ++i)
        if (index >= owned[i]->GetImageCount() || index >= sources[i]->GetImageCount() ||
            sources[i]->GetWidth() != owned[i]->GetWidth() || sources[i]->GetHeight() != owned[i]->GetHeight())
            return;
    for (int i = 0; i < 3; ++i)
    {
        // The list only appends, so rebuild it with image `index` swapped.
        CImageList rebuilt;
        rebuilt.Create(owned[i]->GetWidth(), owned[i]->GetHeight());
        for (int k = 0; k < owned[i]->GetImageCount(); ++k)
            rebuilt.Add(k == index ? sources[i]->GetImage(index) : owned[i]->GetImage(k));
        *owned[i] = std::move(rebuilt);
    }
    ApplyIcons();
}

// Mode 0 is normal, 1 hot and 2 disabled. The pointer leads to the toolbar's own copy and must not
// be kept across SetImageLists, which destroys that copy.
const CImageList* CDynamicToolBar::GetImageList(int mode) const
{
    const std::optional<CImageList>* lists[] = {&m_normal, &m_hot, &m_disabled};
    if (mode < 0 || mode > 2 || !*lists[mode])
        return nullptr;
    return &**lists[mode];
}

int CDynamicToolBar::GetImageWidth() const
{
    return m_normal && m_normal->GetImageCount() > 0 ? m_normal->GetWidth() : 0;
}

void CDynamicToolBar::SetImageIds(std::vector<std::int32_t> ids, bool grey)
{
    m_imageIds = std::move(ids);
    m_greyThemeIcons = grey;
    ApplyIcons();
}

// A theme icon wins over the lists. An image without an id, or whose id yields a null icon, falls
// through to the lists' drawings. Grey icons are rendered at the icon size in force during this
// call, so SetSizes belongs before the calls that build icons.
QIcon CDynamicToolBar::IconOf(int image) const
{
    if (image >= 0 && std::size_t(image) < m_imageIds.size())
        if (QIcon themed = ToolbarThemeIcon(m_imageIds[std::size_t(image)]); !themed.isNull())
            return m_greyThemeIcons ? GreyIcon(themed, iconSize()) : themed;
    QIcon icon;
    if (m_normal)
        icon.addPixmap(ToolbarImagePixmap(*m_normal, image), QIcon::Normal);
    // Qt shows the Active picture while the mouse is over an enabled button; for a state without a
    // picture QIcon derives one from those it has.
    if (m_hot)
        icon.addPixmap(ToolbarImagePixmap(*m_hot, image), QIcon::Active);
    if (m_disabled)
        icon.addPixmap(ToolbarImagePixmap(*m_disabled, image), QIcon::Disabled);
    return icon;
}

void CDynamicToolBar::ApplyIcons()
{
    for (const Button& b : m_buttons)
        if (b.style != StyleSeparator && b.action != nullptr)
            b.action->setIcon(IconOf(b.image));
}

void CDynamicToolBar::SetSizes(int buttonWidth, int buttonHeight, int imageWidth, int imageHeight)
{
    // Remembered as well as applied, because AddButton gives this size to buttons added later.
    m_buttonSize = QSize(buttonWidth, buttonHeight);
    setIconSize(QSize(imageWidth, imageHeight));
    for (const Button& b : m_buttons)
        if (b.style != StyleSeparator)
            if (QWidget* w = widgetForAction(b.action))
                w->setFixedSize(m_buttonSize);
}

// The record is appended last, so its index is its position among the records. A separator may
// carry a command too, and CommandToIndex will find it.
void CDynamicToolBar::AddButton(std::uint32_t command, int style, int image, const QString& tooltip, bool drawArrow)
{
    Button b{command, style, style == StyleSeparator ? -1 : image, nullptr};
    if (style == StyleSeparator)
    {
        b.action = addSeparator();
    }
    else
    {
        b.action = addAction(IconOf(image), tooltip);
        b.action->setToolTip(tooltip);
        b.action->setData(QVariant::fromValue<quint32>(command));
        // The command is captured by value, so the signal stays right when deletions shift the
        // button indices.
        connect(b.action, &QAction::triggered, this, [this, command] { emit commandTriggered(command); });
        if (drawArrow)
            m_drawArrows = true;
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(b.action)))
        {
            button->setFixedSize(m_buttonSize);
            // With an arrow, the arrow part opens the menu and the rest of the button still
            // triggers the command; without one, pressing anywhere opens the menu and the button's
            // own action is not triggered.
            if (style == StyleDropDown)
                button->setPopupMode(drawArrow ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
        }
    }
    m_buttons.push_back(b);
}

bool CDynamicToolBar::DeleteButton(int index)
{
    if (index < 0 || index >= GetButtonCount())
        return false;
    // The pointer is taken before the record is erased, as the action must still be removed and
    // deleted. Later buttons move down by one: after deleting index 1, the former index 2 is index
    // 1.
    QAction* action = m_buttons[static_cast<std::size_t>(index)].action;
    m_buttons.erase(m_buttons.begin() + index);
    removeAction(action);
    delete action;
    return true;
}

// The first match wins when a command occurs twice. Records turned into widget slots still match,
// which lets a combo be created again over the same button.
int CDynamicToolBar::CommandToIndex(std::uint32_t command) const
{
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i].command == command)
            return static_cast<int>(i);
    return -1;
}

std::uint32_t CDynamicToolBar::GetButtonCommand(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<std::size_t>(index)].command : 0;
}

int CDynamicToolBar::GetButtonStyle(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<std::size_t>(index)].style : -1;
}

int CDynamicToolBar::GetButtonImage(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<std::size_t>(index)].image : -1;
}

QAction* CDynamicToolBar::GetButtonAction(int index) const
{
    return index >= 0 && index < GetButtonCount() ? m_buttons[static_cast<std::size_t>(index)].action : nullptr;
}

// The slot action gets no record of its own, so after this call the positions in actions() no
// longer equal the record indices. Ownership stays with the caller: CDynamicComboBox deletes the
// slot when it is refused and in DestroyCombo.
bool CDynamicToolBar::MakeWidgetSlot(int index, QAction* slot)
{
    if (index < 0 || index >= GetButtonCount() || slot == nullptr)
        return false;
    Button& b = m_buttons[static_cast<std::size_t>(index)];
    // As a separator the record is passed over by ApplyIcons, SetSizes and GetButtonCommands, but
    // it keeps its command.
    b.style = StyleSeparator;
    // The hidden action remains on the toolbar to mark the place before which the slot is
    // inserted.
    b.action->setVisible(false);
    insertAction(b.action, slot);
    return true;
}

bool CDynamicToolBar::GetButtonCommands(std::vector<std::uint32_t>& commands) const
{
    commands.clear();
    for (const Button& b : m_buttons)
        if (b.style != StyleSeparator)
            commands.push_back(b.command);
    return true;
}

bool CDynamicToolBar::LockDocking(bool lock, QMainWindow* frame)
{
    if (frame == nullptr)
        return false;
    if (lock)
    {
        if (m_locked)
            return false;
        // A floating bar is docked before its movement is switched off, since the user could not
        // drag it back afterwards. It returns to the area the frame has for it, or to the top when
        // there is none.
        if (isFloating())
            frame->addToolBar(
                frame->toolBarArea(this) == Qt::NoToolBarArea ? Qt::TopToolBarArea : frame->toolBarArea(this), this);
        setFloatable(false);
        setMovable(false);
        m_locked = m_wasLocked = true;
        return true;
    }
    // Unlocking a bar that has not been locked before is refused and leaves its flags as they are.
    if (!m_wasLocked)
        return false;
    if (isFloating())
        frame->addToolBar(this);
    setFloatable(true);
    setMovable(true);
    m_locked = false;
    return true;
}

QMenu* CDynamicToolBar::CreateCustomizeMenu(QWidget* parent)
{
    if (m_customizeMessage == 0)
        return nullptr;
    auto* menu = new QMenu(parent);
    QAction* item = menu->addAction(tr("Customize this toolbar"));
    item->setData(QVariant::fromValue<quint32>(kCustomizeCommand));
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    menu->setDefaultAction(item);
    // Message and id are copied when the menu is built, so a later change of either does not
    // affect a menu that is already open.
    const unsigned message = m_customizeMessage;
    const int id = m_controlId;
    connect(item, &QAction::triggered, this, [this, message, id] { emit customizeRequested(message, id); });
    return menu;
}

void CDynamicToolBar::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even when there is no menu to show, so the event does not travel on to the main
    // window, which would offer its own toolbar menu.
    event->accept();
    if (QMenu* menu = CreateCustomizeMenu(this))
    {
        // popup returns at once while the menu is still open, so the menu has to delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

void CDynamicToolBar::closeEvent(QCloseEvent* event)
{
    // Closing a floating toolbar's window must not destroy the toolbar.
    event->ignore();
}

// Unites the visible child widgets, leaving out those that are windows themselves. Children of 23
// by 22 at (2,2) and (25,2) give a rectangle at (2,2) of 46 by 22, which is then cut to the
// toolbar's own area.
QRect CDynamicToolBar::FrameClientRect() const
{
    QRect client;
    for (QObject* child : children())
    {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isVisible() && !widget->isWindow())
            client = client.united(widget->geometry());
    }
    return client.isNull() ? rect() : client.intersected(rect());
}

void CDynamicToolBar::paintEvent(QPaintEvent* event)
{
    // The style's panel is painted first; afterwards it would cover the frame and the gripper.
    QToolBar::paintEvent(event);
    const QRect client = FrameClientRect();
    const QColor face = palette().color(QPalette::Button);
    // Red goes in the lowest byte: red 1, green 2, blue 3 becomes 0x030201. The fill colour that
    // comes back is unpacked in the same order.
    const std::uint32_t faceWord =
        std::uint32_t(face.red()) | (std::uint32_t(face.green()) << 8) | (std::uint32_t(face.blue()) << 16);
    // Right and bottom are passed as exclusive edges. QRect::right() is one less than left plus
    // width, so left 2 and width 46 must be given as 48, not 47.
    const sToolbarFrame frame = PlanToolbarFrame(
        width(), height(),
        {client.left(), client.top(), client.left() + client.width(), client.top() + client.height()}, faceWord);
    QPainter painter(this);
    const QColor fill(frame.fill & 0xFF, (frame.fill >> 8) & 0xFF, (frame.fill >> 16) & 0xFF);
    for (const sFrameRect& r : frame.strips)
        if (r.right > r.left && r.bottom > r.top)
            painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), fill);
    painter.setPen(palette().color(QPalette::Mid));
    for (const sFrameLine& l : frame.lines)
        painter.drawLine(l.x1, l.y1, l.x2, l.y2);
}

void CDynamicToolBar::hideEvent(QHideEvent* event)
{
    QToolBar::hideEvent(event);
    // Hiding a docked bar sends nothing, so the removals during docking stay silent for bars that
    // are docked.
    if (isFloating())
        emit hideRequested(m_hideMessage, m_controlId);
}

namespace
{
// The rows of toolbars of a dock area, in place order, from their geometry.
std::vector<std::vector<QToolBar*>> DockRowsOf(QMainWindow& frame, Qt::ToolBarArea area)
{
    // In the top and bottom areas a row shares its y and runs along x; in the side areas the two
    // swap and a "row" is a column.
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    std::vector<QToolBar*> bars;
    // findChildren also descends into nested widgets, hence the test that the frame itself is the
    // parent.
    for (QToolBar* bar : frame.findChildren<QToolBar*>())
        if (!bar->isFloating() && frame.toolBarArea(bar) == area && bar->parentWidget() == &frame)
            bars.push_back(bar);
    auto row = [horizontal](QToolBar* b) { return horizontal ? b->y() : b->x(); };
    auto along = [horizontal](QToolBar* b) { return horizontal ? b->x() : b->y(); };
    std::sort(bars.begin(), bars.end(),
              [&](QToolBar* a, QToolBar* b) { return row(a) != row(b) ? row(a) < row(b) : along(a) < along(b); });
    std::vector<std::vector<QToolBar*>> rows;
    for (QToolBar* bar : bars)
    {
        // The sort has put equal row coordinates together, so a new row starts wherever the
        // coordinate changes. Bars at (0,0), (120,0) and (0,26) in the top area give one row of
        // two and one of one.
        if (rows.empty() || row(rows.back().front()) != row(bar))
            rows.emplace_back();
        rows.back().push_back(bar);
    }
    return rows;
}

void DockRowsApply(QMainWindow& frame, Qt::ToolBarArea area, const std::vector<std::vector<QToolBar*>>& rows)
{
    // addToolBar appends to the area, so all the bars are taken out first and the order of adding
    // becomes the order on screen.
    for (const auto& row : rows)
        for (QToolBar* bar : row)
            frame.removeToolBar(bar);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (i > 0)
            frame.addToolBarBreak(area);
        for (QToolBar* bar : rows[i])
        {
            frame.addToolBar(area, bar);
            // removeToolBar hides the bar, and adding it again does not show it.
            bar->show();
        }
    }
}

// Lays the frame out so that the bars' places are current.
void DockLayoutNow(QMainWindow& frame)
{
    // The rows are derived from the bars' positions, which may be out of date until a pending
    // layout has run.
    if (frame.layout())
        frame.layout()->activate();
}

void DockRemove(std::vector<std::vector<QToolBar*>>& rows, QToolBar* bar)
{
    for (auto& row : rows)
        row.erase(std::remove(row.begin(), row.end(), bar), row.end());
    // Emptied rows must go: DockRowsApply would put a break in for them, and DockControlBarBelow
    // would take one for the next row.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); }), rows.end());
}
} // namespace

void DockControlBarRightOf(QMainWindow& frame, QToolBar* bar, QToolBar* reference)
{
    if (!bar || !reference || bar == reference)
        return;
    DockLayoutNow(frame);
    const Qt::ToolBarArea area = frame.toolBarArea(reference);
    auto rows = DockRowsOf(frame, area);
    // Removed before it is inserted, so the bar occurs once even if it shared the row: with A, B,
    // C and C to go right of A, the row becomes A, B and then A, C, B.
    DockRemove(rows, bar);
    for (auto& row : rows)
    {
        const auto at = std::find(row.begin(), row.end(), reference);
        if (at != row.end())
        {
            row.insert(at + 1, bar);
            // The insertion invalidates the row's iterators, and the reference occurs only once,
            // so the search ends here.
            break;
        }
    }
    if (bar->isFloating() || frame.toolBarArea(bar) != area)
        frame.removeToolBar(bar);
    DockRowsApply(frame, area, rows);
}

void DockControlBarBelow(QMainWindow& frame, QToolBar* bar, QToolBar* reference)
{
    if (!bar || !reference || bar == reference)
        return;
    DockLayoutNow(frame);
    const Qt::ToolBarArea area = frame.toolBarArea(reference);
    const bool horizontal = area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea;
    const int place = horizontal ? reference->x() : reference->y();
    auto rows = DockRowsOf(frame, area);
    DockRemove(rows, bar);
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (std::find(rows[i].begin(), rows[i].end(), reference) == rows[i].end())
            continue;
        // The bar has already been taken out, so if it was alone in the last row under the
        // reference, that row is gone and a new one is made for it.
        if (i + 1 == rows.size())
        {
            rows.push_back({bar});
        }
        else
        {
            auto& next = rows[i + 1];
            // Goes before the first bar that starts at or beyond the reference's place, or at the
            // end. With the reference at 100 and bars at 0, 80 and 160, it lands between 80 and
            // 160.
            const auto at = std::find_if(next.begin(), next.end(),
                                         [&](QToolBar* b) { return (horizontal ? b->x() : b->y()) >= place; });
            next.insert(at, bar);
        }
        break;
    }
    if (bar->isFloating() || frame.toolBarArea(bar) != area)
        frame.removeToolBar(bar);
    DockRowsApply(frame, area, rows);
}

bool DockControlBarRightOfIfRoom(QMainWindow& frame, QToolBar* bar, QToolBar* reference)
{
    if (!bar || !reference)
        return false;
    DockLayoutNow(frame);
    // Mapped to the frame's coordinates so that it compares with the frame's width. With the edge
    // at 600 in a frame of 800, a hint of 200 still fits and 201 does not.
    const int referenceRight = reference->mapTo(&frame, QPoint(reference->width(), 0)).x();
    // A bar alone in its row is stretched over it: its own width is its hint.
    if (frame.width() < referenceRight + bar->sizeHint().width())
        return false;
    DockControlBarRightOf(frame, bar, reference);
    return true;
}
} // namespace Rux::UI::Customizable
