#pragma once
// The computation tree on Qt Widgets: a tree view over the items of
// `ComputationTree`, each drawn with its state image and its type icon. A
// click on the state image switches the state in the working definitions
// and is reported (`stateClicked`), so that the dialog can show its page
// again; the selection is remembered in the dialog's settings key ("Tree:
// Selected Item", 12 bytes, used only at that size). While navigation is
// off (a page holds an edit that must be finished first) the selection
// cannot change.
#include <QAbstractItemModel>
#include <QTreeView>

#include "Core/setup/computation/ComputationTree.h"

class CRUXRegistry;

namespace Rux::ComputationSetup
{

// The tree's items as a Qt model; the item's internal id is its index in the
// item array.
class ComputationTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static constexpr int kStateRole = Qt::UserRole + 1;
    static constexpr int kIconIndexRole = Qt::UserRole + 2;

    explicit ComputationTreeModel(ComputationTree& tree, QObject* parent = nullptr);

    // After the item array was rebuilt.
    void Reload();
    // After states or texts changed in place.
    void Refresh();
    QModelIndex IndexOf(int item) const;
    int ItemOf(const QModelIndex& index) const;
    void SetBoldPathOf(int item);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ComputationTree& m_tree;
    std::vector<std::vector<int>> m_children; // per item; the roots at the end
    std::vector<int> m_row;                   // row of each item under its parent
    std::vector<bool> m_bold;
};

class CDORVuTree : public QTreeView
{
    Q_OBJECT
public:
    explicit CDORVuTree(QWidget* parent = nullptr);
    ~CDORVuTree() override;

    ComputationTree& Data() { return m_tree; }
    const ComputationTree& Data() const { return m_tree; }
    ComputationTreeModel& Model() { return m_model; }
    void Bind(const TreeLists& lists) { m_tree.Bind(lists); }
    // The dialog's settings key; without one nothing is read or stored.
    void SetSettingsKey(CRUXRegistry* key) { m_settings = key; }

    void Fill(int filter);
    bool SelectItem(int kind, int dataId, int computationId);
    void RefreshComputations(const CAdjustDef* computation);
    void SaveSelection();
    void SetNavigationEnabled(bool enabled) { m_navigation = enabled; }
    bool IsNavigationEnabled() const { return m_navigation; }
    // The item under the selection; -1 for none.
    int SelectedItem() const { return m_tree.Selected(); }
    // Where the state image of an item is drawn, in viewport coordinates.
    QRect StateImageRect(const QModelIndex& index) const;

signals:
    void stateClicked(int item);
    void selectionChangedTo(int item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void ApplyExpansion();

    ComputationTree m_tree;
    ComputationTreeModel m_model;
    CRUXRegistry* m_settings = nullptr;
    bool m_navigation = true;
    bool m_filling = false;
};

} // namespace Rux::ComputationSetup
