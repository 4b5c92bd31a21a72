#include "Core/setup/computation/ui/ComputationPageFactory.h"

#include "Core/setup/computation/ui/PageNodeDCS.h"
#include "Core/setup/computation/ui/PageObjectPriority.h"
#include "Core/setup/computation/ui/PageSystemAdcp.h"
#include "Core/setup/computation/ui/PageSystemGPS.h"
#include "Core/setup/computation/ui/PageSystemOffset.h"
#include "Core/setup/computation/ui/PageSystemSurface.h"
#include "Core/setup/computation/ui/PageSystemUSBL.h"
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
    case kPageNodeDcs: {
        auto* page = new CPageNodeDCS(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.node, request.computationId);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemGps: {
        auto* page = new CPageSystemGPS(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.computationId);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemOffset: {
        auto* page = new CPageSystemOffset(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.computationId, host.CommonOffsetSds() != 0, request.variant != 0);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemSurface: {
        auto* page = new CPageSystemSurface(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.computationId, request.variant != 0);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemUsbl: {
        auto* page = new CPageSystemUSBL(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.computationId, host.Context().runMode);
        page->OnInitDialog();
        return page;
    }
    default: return nullptr;
    }
}

} // namespace Rux::ComputationSetup
