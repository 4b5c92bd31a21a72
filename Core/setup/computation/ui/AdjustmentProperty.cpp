/*
 * Turns the selected tree item into a page plan, has the factory make the planned widgets and puts
 * them into the pane, alone or as tabs. ShowItemPage picks the planner by item kind, and the plans
 * meet in Show, which clears the old content before it makes the new. Later tab changes run
 * through the sheet's currentChanged handler, where the page being left can refuse. m_context and
 * m_selectedKind steer the plans, so both have to be set before a page is shown.
 */
#include "Core/setup/computation/ui/AdjustmentProperty.h"

#include "libraries/core/QLog.h"

#include <QTabBar>

#include "libraries/database/AdjDefList.h"

namespace Rux::ComputationSetup
{
namespace
{
// Casts across unrelated bases, so a null widget or one that is no IComputationPage gives null;
// callers test the result.
IComputationPage* PageOf(QWidget* w)
{
    return dynamic_cast<IComputationPage*>(w);
}
} // namespace

CAdjustmentSheet::CAdjustmentSheet(QWidget* parent) : CEmbeddedPropertySheet(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The setCurrentIndex below emits currentChanged again before it returns; without this
        // flag the way back would be handled as another tab change.
        if (m_reverting)
            return;
        const int previous = m_current;
        // No page is asked when the first tab arrives, as m_current is still -1 then.
        IComputationPage* leaving = previous >= 0 && previous != index ? PageOf(widget(previous)) : nullptr;
        if (leaving && !leaving->OnKillActive())
        {
            // The page keeps the sheet on itself.
            m_reverting = true;
            setCurrentIndex(previous);
            m_reverting = false;
            return;
        }
        const bool changed = m_current != index;
        m_current = index;
        if (IComputationPage* page = PageOf(widget(index)))
        {
            // From -1 to 0 the first page only gets the resize; from 0 to 2 page 2 is activated as
            // well.
            if (changed && previous >= 0)
                page->OnPageActivated();
            page->OnContentResized();
        }
    });
}

CAdjustmentProperty::CAdjustmentProperty(IAdjustmentSetupOwner& owner, IComputationPageFactory& factory,
                                         QWidget* parent)
    : CPropertyCtrl(parent), m_owner(owner), m_factory(factory)
{}

int CAdjustmentProperty::ShowItemPage(const TreeItem* item)
{
    // The old content stays here, whereas an unknown kind below clears the pane; both return 0.
    if (!item || !item->record)
        return 0;
    switch (item->kind)
    {
    case kKindComputation: return ShowComputationPage(item->computationId);
    // The kind must name the record's real type, as static_cast does not check it.
    case kKindObject: return ShowObjectPages(static_cast<sObjDef*>(item->record), item->computationId);
    case kKindSystem: return ShowSystemPage(static_cast<sSysDef*>(item->record), item->computationId);
    case kKindObservation: return ShowObservationPage(static_cast<const sObsDef*>(item->record), item->computationId);
    case kKindNode: return ShowNodePage(static_cast<sNodeDef*>(item->record), item->computationId);
    default: RemoveContent(); return 0;
    }
}

int CAdjustmentProperty::ShowComputationPage(int computationId)
{
    return Show(PlanComputationPage(m_context, computationId));
}

int CAdjustmentProperty::ShowObjectPages(sObjDef* object, int computationId)
{
    // Has to come before RemoveContent, while the tide page can still be reached as the sheet's
    // current tab.
    if (auto* sheet = qobject_cast<CAdjustmentSheet*>(GetContent()))
        if (IComputationPage* page = PageOf(sheet->currentWidget()); page && page->PageKind() == kPageObjectTide)
            page->SynchronizeObjects();
    RemoveContent();
    const int remembered =
        m_settings && m_selectedKind > 0 ? ReadRememberedPageKind(*m_settings, m_selectedKind) : kPageNone;
    return Show(PlanObjectPages(m_context, object, computationId, remembered));
}

int CAdjustmentProperty::ShowSystemPage(sSysDef* system, int computationId)
{
    return Show(PlanSystemPage(m_context, system, computationId));
}

int CAdjustmentProperty::ShowObservationPage(const sObsDef* observation, int computationId)
{
    return Show(PlanObservationPage(m_context, observation, computationId));
}

int CAdjustmentProperty::ShowNodePage(sNodeDef* node, int computationId)
{
    return Show(PlanNodePage(m_context, node, computationId));
}

int CAdjustmentProperty::Show(const PagePlan& plan)
{
    RemoveContent();
    std::vector<QWidget*> pages;
    int active = 0;
    for (size_t i = 0; i < plan.pages.size(); ++i)
        if (QWidget* page = m_factory.CreatePage(plan.pages[i], *this))
        {
            // plan.active counts planned pages, active the made ones: with three planned, the
            // first not made and plan.active 2, active becomes 1. If the planned active page is
            // not made, it stays 0.
            if (int(i) == plan.active)
                active = int(pages.size());
            pages.push_back(page);
        }
        else
        {
            // The operator sees less than the plan offers; the log says which.
            QLog::Log(QLog::Warning, "Computation setup: page kind %d was planned but could not be made",
                      plan.pages[i].kind);
        }
    if (pages.empty())
        return 0;
    if (plan.sheet)
    {
        auto* sheet = new CAdjustmentSheet(this);
        for (QWidget* page : pages)
        {
            IComputationPage* p = PageOf(page);
            sheet->AddPage(page, p ? p->PageTitle() : QString());
        }
        sheet->setCurrentIndex(active);
        SetContent(sheet);
    }
    else
    {
        // One page is hosted alone (a second one of a plan without a sheet
        // has nowhere to go).
        for (size_t i = 1; i < pages.size(); ++i)
            delete pages[i];
        // FindHost climbs the parents, so the page must hang below this host.
        pages[0]->setParent(this);
        SetContent(pages[0]);
    }
    OnContentResized();
    RecalcLayout();
    return 1;
}

QWidget* CAdjustmentProperty::ActivePage() const
{
    QWidget* content = GetContent();
    if (auto* sheet = qobject_cast<CAdjustmentSheet*>(content))
        return sheet->currentWidget();
    return content;
}

int CAdjustmentProperty::GetPageKind(const QWidget* window)
{
    if (!window)
        return kPageNone;
    if (qobject_cast<const QTabWidget*>(window))
        return kPageSheet;
    const auto* page = dynamic_cast<const IComputationPage*>(window);
    return page ? page->PageKind() : kPageNone;
}

void CAdjustmentProperty::SaveActivePageKind()
{
    if (!m_settings || m_selectedKind <= 0)
        return;
    // Files the kind under m_selectedKind, so call it before the selection and the content change.
    // The qualified name reaches the free function, which this method hides.
    Rux::ComputationSetup::SaveActivePageKind(*m_settings, m_selectedKind, GetPageKind(ActivePage()));
}

CAdjustmentProperty* CAdjustmentProperty::FindHost(QWidget* page)
{
    for (QWidget* w = page; w; w = w->parentWidget())
        if (auto* host = qobject_cast<CAdjustmentProperty*>(w))
            return host;
    return nullptr;
}

QColor CAdjustmentProperty::RemoveContent()
{
    return CPropertyCtrl::RemoveContent();
}

void CAdjustmentProperty::OnContentResized()
{
    QWidget* content = GetContent();
    if (!content)
        return;
    content->setGeometry(rect());
    // In a sheet only the current tab is told; the others hear of the size when they are
    // activated.
    if (IComputationPage* page = PageOf(ActivePage()))
        page->OnContentResized();
}

void CAdjustmentProperty::OnItemChanged(CAdjustDef* computation, bool resync)
{
    // Sources are synchronized first, so that the refresh already works on the new ones.
    if (resync)
        m_owner.SyncObjectSources(computation);
    m_owner.RefreshComputations(computation);
}

void CAdjustmentProperty::resizeEvent(QResizeEvent* event)
{
    CPropertyCtrl::resizeEvent(event);
    OnContentResized();
}

} // namespace Rux::ComputationSetup
