// The one place where the worker's run plan is taken from the document, and
// the document's other answers to the worker. The caller holds the document
// mutex; everything the settings writers read is copied here, so that they
// never look at the document themselves.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentAnchors.h"
#include "Core/app/SessionSetupRun.h"
#include "Core/session/ProjectSettings.h"
#include "Core/worker/RecordingIdentity.h"
#include "Core/worker/RunPlan.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/ipc/ObjectRecords.h"

#include <algorithm>
#include <cstring>

namespace Rux::App
{
static_assert(sizeof(sSteeredLine) == Protocol::kSteeredLineRecordSize);

std::shared_ptr<const Worker::sRunPlan> CControllerDoc::MakeRunPlan()
{
    CControllerDoc& doc = *this;
    auto plan = std::make_shared<Worker::sRunPlan>();
    plan->online = doc.RunState().GetRunMode() == RunModeOnline;
    plan->multibeamVariant = doc.m_multibeamVariant;
    plan->startKvtOrganizer = doc.m_workerRequests.startKvtOrganizer;
    const std::shared_ptr<Rux::IProjectFolders> folders = doc.ProjectFolders();
    plan->dtmDataFolder = folders->GetFolder(kProjectFolderDtmData, false).GetString();
    if (const auto* project = dynamic_cast<const CProjectSettings*>(folders.get()))
        plan->projectOrganizer = project->GetProcessingLevel() != 0;

    plan->systems.Assign(&doc.m_template.systems);
    plan->objects.Assign(&doc.m_template.objects);
    plan->nodes.Assign(&doc.m_template.nodes);
    plan->observations.Assign(&doc.m_template.observations);
    plan->header.Assign(doc.m_template.header);
    static_assert(sizeof(sDatumTrafoDef) == Protocol::kGeodeticRecordSize);
    if (const void* geodetic = doc.m_services.Subsystems().GeodeticParameters())
        std::memcpy(plan->geodetic.data(), geodetic, plan->geodetic.size());
    plan->echosounders.Assign(&doc.m_esDtm);
    // Which computations are active follows the run mode and their status:
    // counted again now, as the settings that carry them are written.
    plan->activeComputations = doc.ComputationSet().RecountActiveComputations();
    plan->computations.Copy(doc.m_template.computations);
    for (int i = 0; i < doc.m_template.computations.GetCount(); ++i)
    {
        const CAdjustDef* c = doc.m_template.computations.GetAt(i);
        plan->computationActive.push_back(c && doc.ComputationSet().IsComputationActive(*c));
    }
    plan->positionFilters.Assign(&doc.m_computationLists.m_positionFilters);
    plan->observationFilters.Assign(&doc.m_computationLists.m_observationFilters);
    plan->anchors.Assign(&doc.AnchorHandling().Anchors().anchor_defs);
    plan->heights.Assign(&doc.m_computationLists.m_heights);
    plan->adcpSettings = doc.m_computationLists.m_adcpSettings;
    for (const sSysDef* s : doc.m_template.systems)
    {
        if (s->type != CDriverSetup::kOutputSystemType || doc.m_driverSetup.IsSuppressedInController(*s))
            continue;
        std::array<int32_t, 2> values{0, 0};
        if (COutputDef* output = doc.m_computationLists.m_outputs.FindBySystem(s->id))
            values = {output->m_nAdjustmentId, output->m_nNodeId};
        plan->outputBindings.emplace(s->id, values);
    }
    plan->anchorSettings = AnchorSettingsBytes(doc.AnchorHandling().Anchors());
    plan->bargeTrackSettings = BargeTrackBytes(doc.AnchorHandling().Bargetrack());
    {
        Rux::Xtf::CStorageSetup setup(doc.m_marine.XtfSetup());
        CByteArray bytes;
        if (Rux::SaveToByteArray(bytes, setup, Protocol::kStorageSetupSize))
            plan->xtfSetup.assign(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    doc.m_marine.DredgingSetup().GetRecord(plan->dredgingSetup.data());
    if (!doc.Settings().Operations().dredgeHeadPairs.empty())
        plan->dredgeHeadPairs = Rux::Dredging::SaveToBytes(doc.m_openSteps.DredgeHeadPairs());
    for (int i = 0; i < doc.m_snippetSettings.GetSize(); ++i)
    {
        sSnippetRecord record{};
        doc.m_snippetSettings.GetAt(i).ToRecord(record);
        const auto* b = reinterpret_cast<const uint8_t*>(&record);
        plan->snippetRecords.insert(plan->snippetRecords.end(), b, b + sizeof record);
    }
    plan->snippetCount = uint32_t(doc.m_snippetSettings.GetSize());
    plan->tides = doc.m_computationLists.m_tides;
    plan->monitors.assign(doc.m_computationLists.m_monitorSettings);
    static_assert(sizeof(sDtmSocketOutputSetup) == Protocol::kMultibeamBlockSize);
    std::memcpy(plan->dtmSockets.data(), &doc.m_driverSetup.DtmSocketOutput(), sizeof(sDtmSocketOutputSetup));
    static_assert(sizeof(Rux::Event::sEventingSettings) == Protocol::kEventingParameterSize);
    std::memcpy(plan->eventingSettings.data(), &doc.m_marine.EventingSettings(), sizeof(Rux::Event::sEventingSettings));
    for (const auto& entry : doc.m_marine.EventTemplates().entries)
    {
        plan->eventTemplateObservations.push_back(entry ? entry->observationId : 0);
        std::array<std::vector<uint8_t>, 3> parts;
        if (entry)
            parts = EventEntryArchives(*entry);
        plan->eventTemplateParts.push_back(std::move(parts));
    }

    doc.m_session.FixDef.ToFixRecord(plan->fix);
    doc.m_session.ClosureDef.GetSettings(plan->closure);
    for (size_t i = 0; i < plan->lines.size(); ++i)
        std::memcpy(plan->lines[i].data(), &doc.m_lines.LineRecord(int(i)), sizeof(sSteeredLine));

    plan->waterColumnStorage = (doc.m_session.OptionFlags & CSession::OptionWaterColumn) != 0 &&
                               !doc.m_echosounders.waterColumnObservations.empty();

    plan->databasePath = doc.Database().GetDatabasePath();
    plan->storagePath = doc.Storage().GetStoragePath();
    plan->dtmPath = doc.Recording().StoredDtmPath();
    // Grid 0 is on when the main grid has a format; grids 1 to 3 by their kind.
    plan->soundingGridOption = doc.Storage().GridKind(0);
    const sGridStorageBlock grids = doc.Recording().GridStorage();
    plan->soundingDtmType = grids.dtmType;
    plan->soundingCorridor = grids.sensitivityCorridor;
    for (size_t i = 0; i < grids.gridKinds.size(); ++i)
        plan->soundingGridKinds[i] = uint8_t(grids.gridKinds[i]);
    const bool mainGrid = doc.Storage().GridKind(0) == 1 || doc.Storage().GridKind(0) == 3;
    plan->soundingFiles[0] = mainGrid ? doc.Storage().GetSoundingFile(0) : std::string();
    for (int i = 1; i < int(plan->soundingFiles.size()); ++i)
        if (doc.Storage().GridKind(i) >= 1 && doc.Storage().GridKind(i) <= 3)
            plan->soundingFiles[size_t(i)] = doc.Storage().GetSoundingFile(i);
    const auto idBytes = App::RecordingIdBytes(doc.Recording().RecordingGuid());
    std::copy(idBytes.begin(), idBytes.end(), plan->recordingId.begin());
    return plan;
}
} // namespace Rux::App
