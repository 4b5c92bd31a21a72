#include "Utilities/Wendrel/DiaAddRemoveItems.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <map>

#include "libraries/drivers/GenericItem.h"
#include "libraries/ui/DialogControls.h"

namespace
{
struct sOffer
{
    std::vector<int> once, repeatable;
};

const sOffer& OfferFor(int systemType)
{
    static const std::map<int, sOffer> table = {
        {1, {{30, 31}, {}}},
        {2, {{60, 61, 62, 63}, {}}},
        {3, {{21, 22, 20, 24, 25, 23}, {}}},
        {5, {{11}, {15}}},
        {10, {{}, {10, 15}}},
        {23, {{}, {10, 15}}},
        {24, {{}, {10, 15}}},
        {30, {{}, {10, 15}}},
        {42, {{}, {10, 15}}},
        {12, {{41, 47, 45, 46, 43, 44, 42, 40, 49, 50, 48, 54, 51, 52, 53}, {}}},
        {22, {{}, {12, 15}}},
        {31, {{13, 14, 17, 19, 18}, {15}}},
        {35, {{70, 71}, {}}},
        {36, {{}, {16, 15}}},
        {40, {{100, 101, 102, 103, 104, 105}, {}}},
    };
    static const sOffer none;
    auto it = table.find(systemType);
    return it == table.end() ? none : it->second;
}

bool HasType(const CGenericItemList& items, int type)
{
    for (std::size_t i = 0; i < items.GetCount(); ++i)
        if (items.GetAt(i)->field == type)
            return true;
    return false;
}
} // namespace

std::vector<int> CDiaAddRemoveItems::OfferedTypes(int systemType, const CGenericItemList& items)
{
    const sOffer& offer = OfferFor(systemType);
    std::vector<int> types;
    for (int t : offer.once)
        if (!HasType(items, t))
            types.push_back(t);
    for (int t : offer.repeatable)
        types.push_back(t);
    for (int t : {0, 1})
        if (!HasType(items, t))
            types.push_back(t);
    return types;
}

CDiaAddRemoveItems::CDiaAddRemoveItems(int systemType, CGenericItemList& items, QWidget* parent)
    : QDialog(parent), m_systemType(systemType), m_items(items)
{
    setWindowTitle("Add / Remove Items");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Note that for systems which support multiple observations you can add more than one "
                                 "observation of the same type."));
    layout->addWidget(m_list = new QListWidget);
    SetDlgItemId(m_list, 1044);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_hint = new QLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDiaAddRemoveItems::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    OnInitDialog();
}

void CDiaAddRemoveItems::OnInitDialog()
{
    setWindowTitle("Add Items");
    m_hint->setText("Select from the list above which items you want to add.");
    FillItems();
}

void CDiaAddRemoveItems::FillItems()
{
    m_list->clear();
    for (int type : OfferedTypes(m_systemType, m_items))
        AddChoice(type, false);
}

void CDiaAddRemoveItems::AddChoice(int itemType, bool)
{
    auto* item = new QListWidgetItem(QString::fromStdString(CGenericItem::GetFieldName(itemType)), m_list);
    item->setData(Qt::UserRole, itemType);
}

void CDiaAddRemoveItems::accept()
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            m_items.AddNewItem(m_systemType, m_list->item(i)->data(Qt::UserRole).toInt());
    QDialog::accept();
}
