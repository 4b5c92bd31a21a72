/*
 * Binds an embedded tree to the definition lists plus the output definition of one system, fills
 * it in output-node view and scrolls to the chosen node. SetDefinitionLists and SetSystem must run
 * before InitPage, which reads what they stored.
 */
#include "Core/setup/computation/ui/PageSystemOutput.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "Core/setup/computation/ui/DORVuTree.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SysDefList.h"

namespace Rux::ComputationSetup
{

CPageSystemOutput::CPageSystemOutput(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(QStringLiteral("Output Node"), this);
    auto* inner = new QVBoxLayout(m_group);
    m_tree = new CDORVuTree(m_group);
    inner->addWidget(m_tree);
    layout->addWidget(m_group);
    connect(m_tree, &CDORVuTree::stateClicked, this, [this](int) {
        if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
            host->OnPageModified(1);
    });
}

void CPageSystemOutput::SetSystem(sSysDef* system, COutputDefList* outputs)
{
    m_system = system;
    m_output = system && outputs ? outputs->FindBySystem(system->id) : nullptr;
}

void CPageSystemOutput::InitPage()
{
    // The output definition goes into a local copy, so m_lists stays as the caller supplied it.
    TreeLists lists = m_lists;
    lists.output = m_output;
    m_tree->Bind(lists);
    m_tree->Fill(kViewOutputNode);
    if (m_output && m_lists.nodes)
        if (const sNodeDef* node = m_lists.nodes->FindById(m_output->m_nNodeId))
        {
            // A negative index means the node has no item in this tree, and the scroll position is
            // then left alone.
            const int item = m_tree->Data().FindTreeItem(node, -1);
            if (item >= 0)
                m_tree->scrollTo(m_tree->Model().IndexOf(item));
        }
}

void CPageSystemOutput::OnContentResized()
{
    if (QWidget* host = parentWidget())
        setGeometry(host->rect());
}

} // namespace Rux::ComputationSetup
