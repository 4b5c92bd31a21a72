/*
 * Builds a checkable list on QListWidget: a delegate shifts and enlarges the rows, and index-based
 * calls reach each item's check state and 64-bit value.
 */
#include "libraries/ui/CheckListBoxEx.h"

#include <QStyledItemDelegate>

namespace
{
class ShiftedItems : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        // Only the left edge moves, so the row loses 5 pixels of width; sizeHint adds the same 5
        // back.
        shifted.rect.setLeft(shifted.rect.left() + 5);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize s = QStyledItemDelegate::sizeHint(option, index);
        return {s.width() + 5, s.height() + 1};
    }
};
} // namespace

CCheckListBoxEx::CCheckListBoxEx(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ShiftedItems(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CCheckListBoxEx::AddString(const QString& text, qint64 data)
{
    // Passing the list as parent appends the item and gives the list ownership, so in an unsorted
    // list count() - 1 is its index.
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, data);
    return count() - 1;
}

bool CCheckListBoxEx::GetCheck(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void CCheckListBoxEx::SetCheck(int index, bool checked)
{
    if (QListWidgetItem* it = item(index))
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

qint64 CCheckListBoxEx::GetItemData(int index) const
{
    const QListWidgetItem* it = item(index);
    // An index without an item gives -1, which a stored -1 would look like too.
    return it ? it->data(Qt::UserRole).toLongLong() : -1;
}
