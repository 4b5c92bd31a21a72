#include "Core/setup/computation/ui/ComputationPageFactory.h"

#include "Core/setup/computation/ui/PageObjectAttitude.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/setup/computation/ui/PageObjectHeight.h"
#include "Core/setup/computation/ui/PageObjectPrediction.h"
#include "Core/setup/computation/ui/PageObjectPriority.h"
#include "Core/setup/computation/ui/PageObjectTide.h"
#include "Core/setup/computation/ui/PageSystemAdcp.h"
#include "Core/setup/computation/ui/PageSystemOutput.h"

namespace Rux::ComputationSetup
{

QWidget* CComputationPageFactory::CreatePage(const PageRequest& request, CAdjustmentProperty& host)
{
    switch (request.kind)
    {
    case kPageSystemOutput: {
        auto* page = new CPageSystemOutput(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, host.Context().lists.outputs);
        page->InitPage();
        return page;
    }
    case kPageObjectPriority: {
        auto* page = new CPageObjectPriority(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->OnSetActive();
        return page;
    }
    case kPageSystemAdcp: {
        auto* page = new CPageSystemAdcp(&host);
        page->SetSettings(request.observationId, host.Context().adcp);
        page->OnSetActive();
        return page;
    }
    case kPageObjectFilter: {
        if (!request.filter)
            return nullptr;
        auto* page = new CPageObjectFilter(&host);
        page->SetDefinitionLists(host.Context().lists, host.Context().settings);
        page->SetFilterDefinition(request.computationId, *request.filter, host.Context().lists.filters);
        page->OnSetActive();
        return page;
    }
    case kPageObjectPrediction: {
        if (!request.filter)
            return nullptr;
        auto* page = new CPageObjectPrediction(&host);
        page->SetDefinitionLists(host.Context().lists, host.Context().settings);
        page->SetFilterDefinition(request.computationId, *request.filter, host.Context().lists.filters);
        page->InitSnapState();
        page->OnSetActive();
        return page;
    }
    case kPageObjectAttitude: {
        if (!request.object)
            return nullptr;
        auto* page = new CPageObjectAttitude(&host);
        page->SetDefinitionLists(host.Context().lists, host.Context().settings);
        page->SetObject(request.object, request.computationId);
        page->OnSetActive();
        return page;
    }
    case kPageObjectHeight: {
        if (!request.object)
            return nullptr;
        auto* page = new CPageObjectHeight(&host);
        page->SetDefinitionLists(host.Context().lists, host.Context().settings);
        page->SetObject(request.object, request.computationId);
        page->OnSetActive();
        return page;
    }
    case kPageObjectTide: {
        if (!request.object || !host.Context().lists.tides)
            return nullptr;
        auto* page = new CPageObjectTide(&host);
        page->SetContext(host.Context().lists, host.Context().settings, request.object, request.computationId);
        page->OnSetActive();
        return page;
    }
    default: return nullptr;
    }
}

} // namespace Rux::ComputationSetup
