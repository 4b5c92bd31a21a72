/*
 * Shows the items of a ComputationTree in a Qt tree view and feeds clicks, selection and expansion
 * back into it. The model holds child lists, rows and bold marks by item index, rebuilt by Reload
 * after the tree is filled, while texts, icons and states are read from the tree on demand. The
 * delegate draws the state box before the usual item look, and the view tests clicks against the
 * same rectangle. m_filling mutes selection handling during a rebuild; m_navigation blocks the
 * user's own changes.
 */
#include "Core/setup/computation/ui/DORVuTree.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "libraries/core/RUXRegistry.h"

namespace Rux::ComputationSetup
{
namespace
{
constexpr int kImage = 16;
constexpr int kStateGap = 2;
const char* const kSelectedValue = "Tree: Selected Item";
const char* const kObsoleteLevelValue = "Tree UserLevel";

// The tree's pictures are drawn here: a state box (disabled: an empty box,
// enabled: a tick, standby: a bar) and, for the type icons, a disc whose
// colour follows the image index, so that types can be told apart.
QPixmap StatePixmap(int state)
{
    static QHash<int, QPixmap> cache;
    auto it = cache.find(state);
    if (it != cache.end())
        return *it;
    QPixmap p(kImage, kImage);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::darkGray, 1));
    g.setBrush(Qt::white);
    // With a pen one pixel wide, an edge at 1.5 covers exactly pixel 1 and the far edge at 13.5
    // exactly pixel 13, so the antialiased frame stays sharp.
    g.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (state == kStateEnabled)
    {
        g.setPen(QPen(QColor(0, 128, 0), 2));
        g.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4)}));
    }
    else if (state == kStateStandby)
    {
        g.fillRect(QRectF(4, 6, 8, 4), QColor(230, 160, 0));
    }
    // The painter ends before the pixmap is copied into the cache, because a pixmap should not be
    // copied while it is being painted on.
    g.end();
    return *cache.insert(state, p);
}

QPixmap TypePixmap(int icon)
{
    static QHash<int, QPixmap> cache;
    auto it = cache.find(icon);
    if (it != cache.end())
        return *it;
    QPixmap p(kImage, kImage);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 1));
    // 47 and 360 have no common factor, so indexes 0 to 359 all get different hues: index 7 gives
    // 329, index 8 gives 376 % 360 = 16.
    g.setBrush(QColor::fromHsv((icon * 47) % 360, 160, 220));
    g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    g.end();
    return *cache.insert(icon, p);
}

// Draws the state image in front of the item's own look.
class TreeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem rest = option;
        const int state = index.data(ComputationTreeModel::kStateRole).toInt();
        // The box is centred in the row: at a height of 20 it starts (20 - 16) / 2 = 2 pixels
        // down. StateImageRect repeats this arithmetic for the click test, so the two must change
        // together.
        if (state != kStateNone)
            painter->drawPixmap(option.rect.left() + kStateGap, option.rect.top() + (option.rect.height() - kImage) / 2,
                                StatePixmap(state));
        // The base class paints 16 + 2 * 2 = 20 pixels further right. Items without a state are
        // shifted too, which keeps icons and texts of one level aligned.
        rest.rect.setLeft(option.rect.left() + kImage + 2 * kStateGap);
        QStyledItemDelegate::paint(painter, rest, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Asks for the 20 pixels that paint takes away, or texts would be cut short; a height of
        // at least 18 leaves room around the picture.
        return {s.width() + kImage + 2 * kStateGap, std::max(s.height(), kImage + 2)};
    }
};
} // namespace

ComputationTreeModel::ComputationTreeModel(ComputationTree& tree, QObject* parent)
    : QAbstractItemModel(parent), m_tree(tree)
{
    // Even for an empty tree this creates the list of roots, which index and rowCount take as the
    // last element of m_children.
    Reload();
}

void ComputationTreeModel::Reload()
{
    beginResetModel();
    const auto& items = m_tree.Items();
    m_children.assign(items.size() + 1, {});
    m_row.assign(items.size(), 0);
    m_bold.assign(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i)
    {
        const int p = items[i].parent;
        // A parent of -1 or outside the array puts the item among the roots. Parents {-1, 0, 0,
        // -1} give item 0 the children 1 and 2, the roots list (index 4) the items 0 and 3, and
        // the rows 0, 0, 1, 1.
        auto& list = m_children[p >= 0 && size_t(p) < items.size() ? size_t(p) : items.size()];
        m_row[i] = int(list.size());
        list.push_back(int(i));
    }
    endResetModel();
}

// Leaves child lists and rows untouched, so it suits changed texts, states or fonts; a changed
// item array needs Reload.
void ComputationTreeModel::Refresh()
{
    if (!m_row.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    // Items below the top level change too: the view repaints all of them.
    emit layoutChanged();
}

QModelIndex ComputationTreeModel::IndexOf(int item) const
{
    if (item < 0 || size_t(item) >= m_row.size())
        return {};
    // The id is a position in the item array, so an index kept across a Reload may stand for
    // another item.
    return createIndex(m_row[size_t(item)], 0, quintptr(item));
}

int ComputationTreeModel::ItemOf(const QModelIndex& index) const
{
    return index.isValid() ? int(index.internalId()) : -1;
}

void ComputationTreeModel::SetBoldPathOf(int item)
{
    // Clears the old path, then marks the item and its ancestors up to the root; -1 just clears.
    std::fill(m_bold.begin(), m_bold.end(), false);
    for (int p = item; p >= 0 && size_t(p) < m_bold.size(); p = m_tree.Items()[size_t(p)].parent)
        m_bold[size_t(p)] = true;
    Refresh();
}

QModelIndex ComputationTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const int p = ItemOf(parent);
    // An invalid parent stands for the invisible root, whose children are in the last list.
    const auto& list = m_children[p >= 0 ? size_t(p) : m_children.size() - 1];
    return size_t(row) < list.size() ? createIndex(row, 0, quintptr(list[size_t(row)])) : QModelIndex();
}

QModelIndex ComputationTreeModel::parent(const QModelIndex& child) const
{
    const TreeItem* item = m_tree.FindItem(ItemOf(child));
    // A root item has parent -1, for which IndexOf returns the invalid index that Qt expects for
    // top-level items.
    return item ? IndexOf(item->parent) : QModelIndex();
}

int ComputationTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const int p = ItemOf(parent);
    return int(m_children[p >= 0 ? size_t(p) : m_children.size() - 1].size());
}

int ComputationTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ComputationTreeModel::data(const QModelIndex& index, int role) const
{
    const TreeItem* item = m_tree.FindItem(ItemOf(index));
    if (!item)
        return {};
    switch (role)
    {
    case Qt::DisplayRole: return QString::fromLocal8Bit(item->text.GetString());
    case Qt::DecorationRole: return TypePixmap(item->icon);
    case Qt::FontRole: {
        QFont f;
        // m_bold gets its size in Reload, so the view must not ask for data between a rebuild of
        // the items and that call.
        f.setBold(m_bold[size_t(ItemOf(index))]);
        return f;
    }
    case kStateRole: return item->state;
    case kIconIndexRole: return item->icon;
    default: return {};
    }
}

// ---------------------------------------------------------------------------

CDORVuTree::CDORVuTree(QWidget* parent) : QTreeView(parent), m_model(m_tree)
{
    setModel(&m_model);
    setItemDelegate(new TreeDelegate(this));
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row for all of them, so every item must keep the same height.
    setUniformRowHeights(true);
    setIconSize(QSize(kImage, kImage));
    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { m_tree.SetExpanded(m_model.ItemOf(i), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { m_tree.SetExpanded(m_model.ItemOf(i), false); });
}

CDORVuTree::~CDORVuTree()
{
    // The key is used here, so it must outlive this widget.
    if (m_settings)
        m_settings->DeleteValue(kObsoleteLevelValue);
}

void CDORVuTree::Fill(int filter)
{
    // For filter -1 with a settings key the tree gets a selection in any case, a default one if
    // nothing usable is stored; any other filter passes none.
    std::optional<StoredSelection> stored;
    if (filter == -1 && m_settings)
    {
        // A stored value of any other size is not this selection.
        BYTE buffer[sizeof(StoredSelection) + 1];
        DWORD type = 0;
        DWORD size = sizeof buffer;
        stored = StoredSelection{};
        if (m_settings->QueryValue(kSelectedValue, type, buffer, size))
            if (auto s = DecodeSelection(buffer, size))
                stored = s;
    }
    // While set, currentChanged neither writes the selection back nor signals, so listeners hear
    // once, after the rebuild is complete.
    m_filling = true;
    setUpdatesEnabled(false);
    m_tree.Fill(filter, stored);
    // Reload must come between filling the tree and the first IndexOf, which reads the rebuilt
    // rows.
    m_model.Reload();
    ApplyExpansion();
    const QModelIndex current = m_model.IndexOf(m_tree.Selected());
    if (current.isValid())
    {
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect);
        scrollTo(current);
    }
    m_model.SetBoldPathOf(m_tree.Selected());
    setUpdatesEnabled(true);
    m_filling = false;
    // The rebuilt tree's selection is a new one: its page is shown again.
    if (m_tree.Selected() >= 0)
        emit selectionChangedTo(m_tree.Selected());
}

void CDORVuTree::ApplyExpansion()
{
    collapseAll();
    const auto& items = m_tree.Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].expanded)
            setExpanded(m_model.IndexOf(int(i)), true);
}

bool CDORVuTree::SelectItem(int kind, int dataId, int computationId)
{
    const int item = m_tree.SelectItem(kind, dataId, computationId);
    if (item < 0)
        return false;
    // Opens the ancestors only, from the nearest upwards, so that the item can be seen. Its own
    // expansion stays as it is.
    for (int p = m_tree.Items()[size_t(item)].parent; p >= 0; p = m_tree.Items()[size_t(p)].parent)
        setExpanded(m_model.IndexOf(p), true);
    const QModelIndex index = m_model.IndexOf(item);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    return true;
}

void CDORVuTree::RefreshComputations(const CAdjustDef* computation)
{
    m_tree.RefreshComputations(computation);
    m_model.Refresh();
}

void CDORVuTree::SaveSelection()
{
    if (!m_settings)
        return;
    // Writes the value that Fill(-1) reads back.
    const std::vector<uint8_t> bytes = EncodeSelection(m_tree.Remembered());
    m_settings->SetValue(kSelectedValue, REG_BINARY, bytes.data(), DWORD(bytes.size()));
}

QRect CDORVuTree::StateImageRect(const QModelIndex& index) const
{
    const QRect r = visualRect(index);
    return {r.left() + kStateGap, r.top() + (r.height() - kImage) / 2, kImage, kImage};
}

void CDORVuTree::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton)
    {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Dropped before the base class sees it, so a locked tree changes neither selection nor state.
    if (!m_navigation)
        return;
    // The base class moves the selection first, so the new item's page is requested before its
    // state is switched. The item is looked up only afterwards, since selection handlers run
    // inside this call.
    QTreeView::mousePressEvent(event);
    const int item = m_model.ItemOf(index);
    const TreeItem* data = m_tree.FindItem(item);
    // SwitchState stands last because it changes the definitions; it runs only when the item has a
    // state and the box itself was hit.
    if (data && data->state != kStateNone && StateImageRect(index).contains(event->position().toPoint()) &&
        m_tree.SwitchState(item))
    {
        m_model.Refresh();
        emit stateClicked(item);
    }
}

QItemSelectionModel::SelectionFlags CDORVuTree::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    if (!m_navigation && !m_filling)
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

void CDORVuTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    const int item = m_model.ItemOf(current);
    if (item < 0 || m_filling)
        return;
    // Stored before the signal, because its receivers ask SelectedItem for the current item.
    m_tree.SetSelected(item);
    m_model.SetBoldPathOf(item);
    emit selectionChangedTo(item);
}

} // namespace Rux::ComputationSetup
