/*
 * Builds the widget for one page request, fills it from the request, the host's context and the
 * dialog's sources, and returns it ready to be shown. CreatePage chooses by page kind; a null
 * result makes the host log the kind and go on without that page. The echosounder and single-beam
 * pages also receive a function from ProcessingContext, which gathers driver, document and session
 * values when it is called. SetSources has to come before CreatePage, because the pages take the
 * pointers that are set at that moment.
 */
#include "Core/setup/computation/ui/ComputationPageFactory.h"

#include "Core/app/DocumentTools.h"
#include "Core/setup/computation/ui/ComputationSetupHost.h"
#include "Core/session/Session.h"
#include "libraries/drivers/DriversIO.h"
#include "Core/setup/computation/ui/PageAdjustmentProperties.h"
#include "Core/setup/computation/ui/PageObjectDredgeModel.h"
#include "Core/setup/computation/ui/PageObjectAttitude.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/setup/computation/ui/PageObjectHeight.h"
#include "Core/setup/computation/ui/PageObjectPrediction.h"
#include "Core/setup/computation/ui/PageNodeDCS.h"
#include "Core/setup/computation/ui/PageObjectPriority.h"
#include "Core/setup/computation/ui/PageObjectTide.h"
#include "Core/setup/computation/ui/PageSystemAdcp.h"
#include "Core/setup/computation/ui/PageSystemGPS.h"
#include "Core/setup/computation/ui/PageSystemOffset.h"
#include "Core/setup/computation/ui/PageSystemPos.h"
#include "Core/setup/computation/ui/PageSystemSSS.h"
#include "Core/setup/computation/ui/PageSystemSinglebeam.h"
#include "Core/setup/computation/ui/PageSystemSurface.h"
#include "Core/setup/computation/ui/PageSystemUSBL.h"
#include "Core/setup/computation/ui/PageSystemOutput.h"
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"

namespace Rux::ComputationSetup
{

namespace
{
// The echosounder settings page of a multibeam or multi-transducer system,
// hosted alone in the page host.
class CSystemEchoSounderPage final : public Echosounder::ui::CPageEchoSounderSettings, public IComputationPage
{
public:
    using CPageEchoSounderSettings::CPageEchoSounderSettings;
    // Has to match the case in CreatePage that makes this page, since the host goes by this number
    // when it saves the active page.
    int PageKind() const override { return kPageEchoSounderSettings; }
    QString PageTitle() const override { return QStringLiteral("Settings"); }
    // Called by the sheet on a tab change; Show does not call it for a page hosted alone, so
    // CreatePage runs OnInitDialog itself.
    void OnPageActivated() override { OnSetActive(); }
};
} // namespace

// Returns a function instead of a finished context, so that each call reads the current values. It
// captures the pointers and not the factory: a later SetSources does not reach functions already
// handed out, and the host, system and session must live as long as the page may call it. The
// system must not be null, as its driver code is read whenever there is a driver catalogue.
std::function<Echosounder::sProcessingContext()> CComputationPageFactory::ProcessingContext(const sSysDef* system,
                                                                                            CSession* session) const
{
    return [host = m_sources.host, system, session] {
        // The dialog's session copy gives the polygon lines; the document
        // the driver's flags and the section limit.
        Echosounder::sProcessingContext c;
        // Without a host the driver flags, module and section limit keep their defaults; the
        // project settings are read either way.
        if (host)
        {
            if (const CDriversIO* drivers = host->Drivers())
                c.drivers = Echosounder::DriverCapabilities(*drivers, system->driverCode);
            c.olderMultibeamModule = host->IsOldMultibeamModule();
            c.polygonSectionLimit = host->AreaBlockingMaxPolygonSections();
        }
        Echosounder::ReadProjectSettings(c);
        if (session)
        {
            c.hasSession = true;
            c.lines = Echosounder::SessionLines(*session);
        }
        return c;
    };
}

// The page gets the host as its Qt parent, which owns it until it is placed or deleted. The order
// within a case matters: lists and records go in first, and InitPage, OnSetActive or OnInitDialog
// comes last, because it works on what was set. Null checks for required records stand before the
// new, so a refused request leaves no half-made child in the host.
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
        // Nothing but the kind is taken from the request: this page works on the lists alone.
        page->OnSetActive();
        return page;
    }
    case kPageSystemAdcp: {
        auto* page = new CPageSystemAdcp(&host);
        page->SetSettings(request.observationId, host.Context().adcp);
        page->OnSetActive();
        return page;
    }
    case kPageComputation: {
        auto* page = new CPageAdjustmentProperties(&host);
        page->SetDefinitionLists(host.Context().lists);
        // All three parts are needed, since copies and values are dereferenced here. Otherwise the
        // page gets no document and no position, and the sync flag is 1, the same as the default
        // in sSetupValues.
        if (m_sources.host && m_sources.copies && m_sources.values)
            page->SetComputation(request.computationId, m_sources.host, &m_sources.copies->approximatePosition,
                                 m_sources.values->syncApproximatePosition);
        else
            page->SetComputation(request.computationId, nullptr, nullptr, 1);
        page->OnInitDialog();
        return page;
    }
    case kPageObjectDredgeModel: {
        auto* page = new CPageObjectDredgeModel(&host);
        Rux::Dredging::CDredgeHeadPair* pair = nullptr;
        Rux::Dredging::CDredgeHeadPairCollection* backup = nullptr;
        if (m_sources.host && m_sources.copies)
        {
            // A dredging system's head is found by its node, a dredging tool by its object.
            for (App::sDredgeHeadModel& head : m_sources.copies->dredgeHeadPairs)
                if (request.node ? head.nodeId == request.node->id
                                 : request.object && head.pair.ObjectNumber == request.object->id)
                {
                    pair = &head.pair;
                    break;
                }
            backup = &m_sources.copies->importedDredgeHeadPairs;
            page->SetProjectFolders(m_sources.host->ProjectFolders());
        }
        page->SetModel(request.object, host.Context().lists.objects, pair, backup);
        page->OnInitDialog();
        return page;
    }
    case kPageObjectFilter: {
        // The filter is passed on by dereferencing it, so a request without one cannot be served.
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
        // Needs the filter definition from the call above and has to be done before the page is
        // activated.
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
        // Both the object and the tide list are required; if either is null, the tab is left out.
        if (!request.object || !host.Context().lists.tides)
            return nullptr;
        auto* page = new CPageObjectTide(&host);
        page->SetContext(host.Context().lists, host.Context().settings, request.object, request.computationId);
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
    case kPageSystemPos: {
        auto* page = new CPageSystemPos(&host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, request.computationId);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemSss: {
        auto* page = new CPageSystemSSS(&host, &host);
        page->SetDefinitionLists(host.Context().lists);
        page->SetSystem(request.system, host.Context().lists.snippets, host.Context().soundingGridFile,
                        host.Context().soundingGridStorage);
        page->OnSetActive();
        return page;
    }
    case kPageSystemSinglebeam: {
        // ProcessingContext needs a real system, so this check has to stay ahead of it.
        if (!request.system)
            return nullptr;
        auto* page = new CPageSystemSinglebeam(&host, &host);
        page->SetDefinitionLists(host.Context().lists);
        const sSysDef* system = request.system;
        CSession* session = host.Context().settings.session;
        page->SetSystem(system, host.Context().lists.esDtm, ProcessingContext(system, session));
        page->OnInitDialog();
        return page;
    }
    case kPageEchoSounderSettings: {
        if (!request.system)
            return nullptr;
        auto* page = new CSystemEchoSounderPage(&host);
        page->host = &host;
        // Set before OnInitDialog, so that the page can already ask for its context while it
        // initializes.
        page->context = ProcessingContext(request.system, host.Context().settings.session);
        page->SetEchoSounder(request.system, host.Context().lists.esDtm);
        page->OnInitDialog();
        return page;
    }
    case kPageSystemOffset: {
        auto* page = new CPageSystemOffset(&host);
        page->SetDefinitionLists(host.Context().lists);
        // The common setting is read from the owner once, when the page is made. The variant
        // counts as a plain yes or no here: 0 is false, 1 or 2 is true.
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
    // A new page kind needs its own case above; until then a plan naming it only produces the
    // host's warning.
    default: return nullptr;
    }
}

} // namespace Rux::ComputationSetup
