#pragma once
// Adds observation items to one system of a definition: offers the item
// types that suit the system and that it may still take (a type allowed once
// is left out when the definition has it anywhere) and appends one new item
// per chosen type.
#include <QDialog>

class CGenericItemList;
class QLabel;
class QListWidget;

class CDiaAddRemoveItems : public QDialog
{
    Q_OBJECT
public:
    CDiaAddRemoveItems(int systemType, CGenericItemList& items, QWidget* parent = nullptr);
    // The item types offered, in list order.
    static std::vector<int> OfferedTypes(int systemType, const CGenericItemList& items);
    void OnInitDialog();
    void accept() override;
    QListWidget* List() const { return m_list; }

private:
    void FillItems();
    void AddChoice(int itemType, bool once);

    int m_systemType;
    CGenericItemList& m_items;
    QListWidget* m_list;
    QLabel* m_hint;
};
