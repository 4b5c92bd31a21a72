// The worker's run plan from the document's parts.
#include "Core/app/RunPlanFromDocument.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/AnchorHandling.h"
#include "Core/app/ComputationLists.h"
#include "Core/app/ComputationSet.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/app/WorkerExchange.h"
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
// The line records are copied into the plan byte by byte further down, so a change to this
// struct's size has to stop the build rather than shift the fields for whoever reads the record.
static_assert(sizeof(sSteeredLine) == Protocol::kSteeredLineRecordSize);

// Fills a fresh plan part by part and returns it as a pointer to const, so holders cannot change
// it through that pointer and a later change of settings needs a new plan. The order matters in
// one place: nodes and observations are assigned before the computations, because Relink points
// the computations at the plan's own two lists.
std::shared_ptr<const Worker::sRunPlan> MakeRunPlan(CControllerDoc& doc)
{
    auto plan = std::make_shared<Worker::sRunPlan>();
    plan->online = doc.RunState().GetRunMode() == RunModeOnline;
    plan->multibeamVariant = doc.EchosounderLists().MultibeamVariant();
    plan->startKvtOrganizer = doc.Exchange().Requests().startKvtOrganizer;
    const std::shared_ptr<Rux::IProjectFolders> folders = doc.ProjectFolders();
    plan->dtmDataFolder = folders->GetFolder(kProjectFolderDtmData, false).GetString();
    // Only a CProjectSettings carries a processing level. With any other implementation of the
    // folders interface the cast gives null and projectOrganizer keeps its initial value.
    if (const auto* project = dynamic_cast<const CProjectSettings*>(folders.get()))
        plan->projectOrganizer = project->GetProcessingLevel() != 0;

    plan->systems.Assign(&doc.Template().systems);
    plan->objects.Assign(&doc.Template().objects);
    plan->nodes.Assign(&doc.Template().nodes);
    plan->observations.Assign(&doc.Template().observations);
    plan->header.Assign(doc.Template().header);
    static_assert(sizeof(sDatumTrafoDef) == Protocol::kGeodeticRecordSize);
    // Without geodetic parameters the plan keeps its initial bytes. Otherwise the plan array's own
    // size sets the byte count, so the block behind the pointer must be at least that long.
    if (const void* geodetic = doc.Services().Subsystems().GeodeticParameters())
        std::memcpy(plan->geodetic.data(), geodetic, plan->geodetic.size());
    plan->echosounders.Assign(&doc.EchosounderLists().EchosounderDefinitions());
    // Which computations are active follows the run mode and their status:
    // counted again now, as the settings that carry them are written.
    plan->activeComputations = doc.ComputationSet().RecountActiveComputations();
    plan->computations.Copy(doc.Template().computations);
    // The copied entries still point into the document's observations and
    // nodes, which a database open frees: they point into the plan's own.
    plan->computations.Relink(&plan->nodes, &plan->observations);
    // One flag is pushed for each index of the document's list, a null entry included, which
    // counts as inactive. Skipping the nulls would move every later flag to the wrong computation.
    for (int i = 0; i < doc.Template().computations.GetCount(); ++i)
    {
        const CAdjustDef* c = doc.Template().computations.GetAt(i);
        plan->computationActive.push_back(c && doc.ComputationSet().IsComputationActive(*c));
    }
    plan->positionFilters.Assign(&doc.ComputationLists().m_positionFilters);
    plan->observationFilters.Assign(&doc.ComputationLists().m_observationFilters);
    plan->anchors.Assign(&doc.AnchorHandling().Anchors().anchor_defs);
    plan->heights.Assign(&doc.ComputationLists().m_heights);
    plan->adcpSettings = doc.ComputationLists().m_adcpSettings;
    // Only output systems that are not suppressed in the controller get a binding. For example,
    // system 7 whose output has adjustment 3 and node 12 gives 7 -> {3, 12}; an output system
    // without a definition still gets an entry, {0, 0}.
    for (const sSysDef* s : doc.Template().systems)
    {
        if (s->type != CDriverSetup::kOutputSystemType || doc.DriverSetup().IsSuppressedInController(*s))
            continue;
        std::array<int32_t, 2> values{0, 0};
        if (COutputDef* output = doc.ComputationLists().m_outputs.FindBySystem(s->id))
            values = {output->m_nAdjustmentId, output->m_nNodeId};
        plan->outputBindings.emplace(s->id, values);
    }
    plan->anchorSettings = AnchorSettingsBytes(doc.AnchorHandling().Anchors());
    plan->bargeTrackSettings = BargeTrackBytes(doc.AnchorHandling().Bargetrack());
    {
        Rux::Xtf::CStorageSetup setup(doc.Marine().XtfSetup());
        CByteArray bytes;
        // The bytes are taken over only when saving succeeds; after a failure xtfSetup stays as
        // the new plan had it.
        if (Rux::SaveToByteArray(bytes, setup, Protocol::kStorageSetupSize))
            plan->xtfSetup.assign(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    doc.Marine().DredgingSetup().GetRecord(plan->dredgingSetup.data());
    // The document's settings decide whether there is anything to save, while the pairs themselves
    // come from the opening steps.
    if (!doc.Settings().Operations().dredgeHeadPairs.empty())
        plan->dredgeHeadPairs = Rux::Dredging::SaveToBytes(doc.OpenSteps().DredgeHeadPairs());
    for (int i = 0; i < doc.EchosounderLists().SnippetSettings().GetSize(); ++i)
    {
        // Value-initialised for each setting, so a member that ToRecord leaves alone is zero and
        // does not carry over from the record before.
        sSnippetRecord record{};
        doc.EchosounderLists().SnippetSettings().GetAt(i).ToRecord(record);
        const auto* b = reinterpret_cast<const uint8_t*>(&record);
        // The records lie end to end without separators: three settings give three times sizeof
        // record bytes. snippetCount is taken from the same list, so the two agree as long as each
        // setting appends exactly one record.
        plan->snippetRecords.insert(plan->snippetRecords.end(), b, b + sizeof record);
    }
    plan->snippetCount = uint32_t(doc.EchosounderLists().SnippetSettings().GetSize());
    plan->tides = doc.ComputationLists().m_tides;
    plan->monitors.assign(doc.ComputationLists().m_monitorSettings);
    static_assert(sizeof(sDtmSocketOutputSetup) == Protocol::kMultibeamBlockSize);
    // The copy length is the struct's size, not the size of the plan's array, so both must change
    // together with the protocol constant asserted above.
    std::memcpy(plan->dtmSockets.data(), &doc.DriverSetup().DtmSocketOutput(), sizeof(sDtmSocketOutputSetup));
    static_assert(sizeof(Rux::Event::sEventingSettings) == Protocol::kEventingParameterSize);
    std::memcpy(plan->eventingSettings.data(), &doc.Marine().EventingSettings(), sizeof(Rux::Event::sEventingSettings));
    for (const auto& entry : doc.Marine().EventTemplates().entries)
    {
        // A null template still takes its place, with observation 0 and three empty parts. Entries
        // A, null, B thus give A's id, 0, B's id, and both vectors keep the index of the template.
        plan->eventTemplateObservations.push_back(entry ? entry->observationId : 0);
        std::array<std::vector<uint8_t>, 3> parts;
        if (entry)
            parts = EventEntryArchives(*entry);
        plan->eventTemplateParts.push_back(std::move(parts));
    }

    doc.Session().FixDef.ToFixRecord(plan->fix);
    doc.Session().ClosureDef.GetSettings(plan->closure);
    // The plan's array sets the number of lines, so the document must have a record for each of
    // its indexes.
    for (size_t i = 0; i < plan->lines.size(); ++i)
        std::memcpy(plan->lines[i].data(), &doc.Lines().LineRecord(int(i)), sizeof(sSteeredLine));

    // The option alone is not enough: with no water column observations there would be nothing to
    // store, and the flag stays false.
    plan->waterColumnStorage = (doc.Session().OptionFlags & CSession::OptionWaterColumn) != 0 &&
                               !doc.EchosounderLists().Echosounders().waterColumnObservations.empty();

    plan->databasePath = doc.Database().GetDatabasePath();
    plan->storagePath = doc.Storage().GetStoragePath();
    plan->dtmPath = doc.Recording().StoredDtmPath();
    // Grid 0 is on when the main grid has a format; grids 1 to 3 by their kind.
    plan->soundingGridOption = doc.Storage().GridKind(0);
    // Held in one local block so that the type, the corridor and the grid kinds all come from the
    // same call.
    const sGridStorageBlock grids = doc.Recording().GridStorage();
    plan->soundingDtmType = grids.dtmType;
    plan->soundingCorridor = grids.sensitivityCorridor;
    // The source's size bounds the loop, so the plan needs at least as many places, and a kind
    // must fit in eight bits to survive the cast.
    for (size_t i = 0; i < grids.gridKinds.size(); ++i)
        plan->soundingGridKinds[i] = uint8_t(grids.gridKinds[i]);
    // The main grid has a file for kinds 1 and 3 only, unlike the other grids, which have one for
    // 1 to 3. Kind 2 therefore gives an empty name for grid 0 but a file name for grid 1.
    const bool mainGrid = doc.Storage().GridKind(0) == 1 || doc.Storage().GridKind(0) == 3;
    plan->soundingFiles[0] = mainGrid ? doc.Storage().GetSoundingFile(0) : std::string();
    // Starts at 1 because grid 0 follows its own rule above. A grid of another kind, such as 0,
    // keeps the initial entry.
    for (int i = 1; i < int(plan->soundingFiles.size()); ++i)
        if (doc.Storage().GridKind(i) >= 1 && doc.Storage().GridKind(i) <= 3)
            plan->soundingFiles[size_t(i)] = doc.Storage().GetSoundingFile(i);
    const auto idBytes = App::RecordingIdBytes(doc.Recording().RecordingGuid());
    std::copy(idBytes.begin(), idBytes.end(), plan->recordingId.begin());
    return plan;
}
} // namespace Rux::App
