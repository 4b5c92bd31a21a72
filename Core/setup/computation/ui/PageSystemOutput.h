#pragma once
// The output system's page: a second computation tree in its output-node
// view, in which the checked node is the node whose results the output
// system sends. Ticking a node is done by the tree; the page only reports
// the change to its host.
#include <QWidget>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class COutputDefList;
class COutputDef;
class QGroupBox;

namespace Rux::ComputationSetup
{

class CDORVuTree;

class CPageSystemOutput : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageSystemOutput(QWidget* parent = nullptr);

    void SetDefinitionLists(const TreeLists& lists) { m_lists = lists; }
    // Looks the system's output definition up (none: no node is checked).
    void SetSystem(sSysDef* system, COutputDefList* outputs);
    // Fills the tree; the output node's first item is scrolled into view.
    void InitPage();

    int PageKind() const override { return kPageSystemOutput; }
    QString PageTitle() const override { return QStringLiteral("System & Observation Parameters"); }
    void OnContentResized() override;

    CDORVuTree& Tree() { return *m_tree; }
    COutputDef* OutputDefinition() const { return m_output; }

private:
    TreeLists m_lists;
    sSysDef* m_system = nullptr;
    COutputDef* m_output = nullptr;
    QGroupBox* m_group = nullptr;
    CDORVuTree* m_tree = nullptr;
};

} // namespace Rux::ComputationSetup
