// The session setup run: the document copies what the dialog edits under its
// mutex, lets the dialog run on the copies without it (the worker keeps
// running meanwhile), and after OK takes the copies back and tells the worker
// which modules must hear of the change.
#include "Core/app/ControllerDoc.h"
#include "Core/app/SessionSetupRun.h"

#include <cstring>
#include <filesystem>

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "libraries/core/QLog.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/ipc/ObjectRecords.h"

namespace Rux::App
{
namespace
{
constexpr const char* kFullRunCaller = "CControllerDoc::ExecuteSessionSetup";
constexpr const char* kRestrictedRunCaller = "CControllerDoc::ExecuteSessionSetupRecording";
constexpr int kQualitySessionEventMainLine = 9;
constexpr int kHintFullRun = 104;
constexpr int kHintRestrictedRun = 103;
constexpr int kAutoSurveyAreaType = 5;

struct sRunRequests
{
    static constexpr uint64_t kStorageAndSession = 0x80;
    static constexpr uint64_t kEchosounders = 0x40;
    static constexpr uint64_t kFixing = 0x100;
    static constexpr uint64_t kClosure = 0x200;
    static constexpr uint64_t kMonitors = 0x8;
    static constexpr uint64_t kEventing = 0x80000;
};

// Grid 1 becomes the main grid of the definition; grid 1 is then unused.
void MoveGridOneToMain(sEsDtmDef& def)
{
    using namespace EsDtmGridSlots;
    for (int i = 0; i < kSlotCount; ++i)
    {
        SetSlot(def, 0, i, GetSlot(def, 1, i));
        SetSlot(def, 1, i, -1);
    }
    SetOverwrite(def, 0, GetOverwriteMode(def, 1), GetOverwriteParameter(def, 1));
    SetOverwrite(def, 1, 0, 0.0);
}

bool SoundingFilesDiffer(const std::map<int, std::string>& a, const std::map<int, std::string>& b)
{
    // Ordered maps of equal size compare key by key and name by name, so
    // equal names under other indices differ.
    return a != b;
}

bool EsDtmListsDiffer(const CEsDtmDefList& a, const CEsDtmDefList& b)
{
    if (a.GetCount() != b.GetCount())
        return true;
    for (int i = 0; i < a.GetCount(); ++i)
        if (std::memcmp(a.GetAt(i)->bytes, b.GetAt(i)->bytes, sizeof(sEsDtmDef)) != 0)
            return true;
    return false;
}

std::unique_ptr<sEventTemplateEntry> CopyEventEntry(const sEventTemplateEntry& from)
{
    auto to = std::make_unique<sEventTemplateEntry>();
    to->userInterface = from.userInterface;
    to->systemName = from.systemName;
    to->systemId = from.systemId;
    to->file = from.file;
    to->classes.CopyFrom(&from.classes);
    to->events.CopyFrom(&from.events);
    to->observationId = from.observationId;
    to->templates = from.templates;
    to->templateClasses = from.templateClasses;
    to->fireDefs = from.fireDefs;
    return to;
}

} // namespace

void CopyEventEntries(const sEventTemplates& from, sEventTemplates& to)
{
    to.Clear();
    for (const auto& entry : from.entries)
        to.entries.push_back(entry ? CopyEventEntry(*entry) : nullptr);
    to.built = from.built;
    to.count = from.count;
    to.selected = from.selected;
}

namespace
{

// The bytes that stand for one entry: its own values and the three
// archives the event output modules receive.
std::vector<uint8_t> EventEntryImage(const sEventTemplateEntry* entry)
{
    std::vector<uint8_t> image;
    if (!entry)
        return image;
    auto put = [&](const void* data, size_t size) {
        const auto* b = static_cast<const uint8_t*>(data);
        image.insert(image.end(), b, b + size);
    };
    const int32_t values[3] = {entry->observationId, entry->systemId, entry->userInterface ? 1 : 0};
    put(values, sizeof values);
    put(entry->systemName.data(), entry->systemName.size() + 1);
    put(entry->file.data(), entry->file.size() + 1);
    for (const std::vector<uint8_t>& part : EventEntryArchives(*entry))
    {
        const uint32_t size = uint32_t(part.size());
        put(&size, sizeof size);
        put(part.data(), part.size());
    }
    return image;
}

bool EventingDiffers(const sSessionSetupRun& run, const sEventTemplates& entries,
                     const Rux::Event::sEventingSettings& settings)
{
    if (std::memcmp(&run.eventingSettings, &settings, sizeof settings) != 0)
        return true;
    if (run.eventing.entries.size() != entries.entries.size())
        return true;
    for (size_t i = 0; i < entries.entries.size(); ++i)
        if (EventEntryImage(run.eventing.entries[i].get()) != EventEntryImage(entries.entries[i].get()))
            return true;
    return false;
}

CProjectSettings* ProjectOf(const std::shared_ptr<Rux::IProjectFolders>& folders)
{
    return dynamic_cast<CProjectSettings*>(folders.get());
}
} // namespace

std::array<std::vector<uint8_t>, 3> EventEntryArchives(const sEventTemplateEntry& entry)
{
    std::array<std::vector<uint8_t>, 3> parts;
    Rux::Event::CFireDefCollection fireDefs(entry.fireDefs);
    Rux::Event::TemplateClassCollection classes(entry.templateClasses);
    Rux::Event::TemplateCollection templates(entry.templates);
    CByteArray bytes[3];
    // A part that cannot be written stays empty.
    if (Rux::SaveToByteArray(bytes[0], fireDefs, 4096) && Rux::SaveToByteArray(bytes[1], classes, 4096) &&
        Rux::SaveToByteArray(bytes[2], templates, 4096))
        for (size_t i = 0; i < 3; ++i)
            parts[i].assign(bytes[i].GetData(), bytes[i].GetData() + bytes[i].GetSize());
    return parts;
}

void CControllerDoc::FillSessionSetupRun(sSessionSetupRun& run)
{
    run.storageDatabasePath = m_storagePath;
    run.xtfSetup = m_marine.XtfSetup();
    run.grids = m_recordingControl.GridStorage();
    run.soundingFiles = m_storage.SoundingFiles();
    run.dtmPath = m_recordingControl.GetDtmPath();
    run.dtmNamingMode = m_recordingControl.DtmNamingMode();
    run.cycleMode = m_workerRequests.replayCycle;
    run.maxTriggerFrequency = m_workerRequests.maxTriggerFrequency;
    run.bargetrack.Copy(m_anchorHandling.Bargetrack());
    run.anchors = &m_anchorHandling.Anchors();
    run.lineOffset = m_lines.LineOffsetSettings();
    run.materials = m_marine.Materials();
    run.dredgingSetup = m_marine.DredgingSetup();
    run.planningPageSettings = &m_planningPageSettings;
    CopyEventEntries(m_marine.EventTemplates(), run.eventing);
    run.eventingSettings = m_marine.EventingSettings();
    run.monitors.assign(m_computationLists.m_monitorSettings);
    if (const CProjectSettings* project = ProjectOf(ProjectFolders()))
    {
        run.jobNumberAtOpen = project->GetJobNumber().GetString();
        run.qualityStandard = project->GetQualityReportKind();
    }
}

void CControllerDoc::TakeBackRunCommon(sSessionSetupRun& run, CSession& session, SessionHistory::CHistory& history)
{
    m_session = session;
    m_sessionHistory = history;
    if (m_sessionHistory.GetState() & SessionHistory::CHistory::StateChanged)
    {
        // The history file is written under its default name in the
        // project's folder (made when the project has none yet); without a
        // project there is none to write.
        if (CProjectSettings* project = ProjectOf(ProjectFolders()))
        {
            CSessionHistoryXml file(project);
            std::error_code ec;
            std::filesystem::create_directories(
                std::filesystem::path(file.GetDefaultFileName().GetString()).parent_path(), ec);
            file = m_sessionHistory;
            if (!file.Save())
                QLog::Log(QLog::Warning, "%s: the session history file could not be written", kFullRunCaller);
        }
    }
    m_sessionHistory.SetState(m_sessionHistory.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
    m_lines.SetLineOffsetSettings(run.lineOffset);
}

void CControllerDoc::TakeBackRunMarine(sSessionSetupRun& run, uint64_t& requests)
{
    m_marine.SetHoistSettingsWritable(true);
    m_marine.SetMaterials(run.materials);
    m_marine.SetDredgingSetup(run.dredgingSetup);
    m_marine.SaveMaterials();
    m_marine.SetHoistSettingsWritable(false);
    if (EventingDiffers(run, m_marine.EventTemplates(), m_marine.EventingSettings()))
    {
        const uint16_t counter = m_marine.EventingSettings().changeCounter;
        CopyEventEntries(run.eventing, m_marine.EventTemplates());
        Rux::Event::sEventingSettings settings = run.eventingSettings;
        settings.changeCounter = uint16_t(counter + 1);
        m_marine.SetEventingSettings(settings);
        requests |= sRunRequests::kEventing;
    }
    if (run.monitors != m_computationLists.m_monitorSettings)
    {
        m_computationLists.m_monitorSettings.assign(run.monitors);
        requests |= sRunRequests::kMonitors;
    }
}

bool CControllerDoc::ExecuteSessionSetup(int group, int item)
{
    if (m_sessionSetupOpen)
        return false;
    m_sessionSetupOpen = true;
    auto run = std::make_unique<sSessionSetupRun>();
    CSession workingSession;
    SessionHistory::CHistory workingHistory;
    CEsDtmDefList workingEsDtm;
    const bool online = m_runState.GetRunMode() == RunModeOnline;
    bool startSwitchedOff = false, stopSwitchedOff = false;
    uint64_t requests = 0;
    const CSurveyLine* lineAtOpen = nullptr;
    int32_t lineRecordAtOpen = 0;
    std::string lineNameAtOpen;

    if (!m_docMutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
    {
        m_sessionSetupOpen = false;
        return false;
    }
    if (m_session.RefreshLineDatabases(false, false) > 0)
    {
        m_sessionHistory.SetState(m_sessionHistory.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
        requests |= sRunRequests::kStorageAndSession;
    }
    lineAtOpen = m_session.GetCurrentLine();
    if (lineAtOpen)
    {
        lineRecordAtOpen = lineAtOpen->GetRecordNumber();
        lineNameAtOpen = lineAtOpen->GetLineName();
    }
    workingSession = m_session;
    workingHistory = m_sessionHistory;
    run->groupVisibility = unsigned(m_settings.Operations().showSessionFlag) | SessionGroupBit::kReplay;
    run->group = group;
    run->item = item;
    run->session = &workingSession;
    run->history = &workingHistory;
    FillSessionSetupRun(*run);
    m_settings.Operations().sessionEsDtm.Assign(&m_esDtm);
    workingEsDtm.Assign(&m_settings.Operations().sessionEsDtm);
    run->esDtm = &workingEsDtm;
    if (online)
    {
        CAutoSurvey& autoSurvey = m_session.AutoSurvey;
        if (autoSurvey.StartRecording)
        {
            autoSurvey.StartRecording = 0;
            startSwitchedOff = true;
        }
        if (autoSurvey.StopRecording && autoSurvey.Type != kAutoSurveyAreaType)
        {
            autoSurvey.StopRecording = 0;
            stopSwitchedOff = true;
        }
        // The dialog's copy shows them off too, so that OK leaves them off.
        if (startSwitchedOff)
            workingSession.AutoSurvey.StartRecording = 0;
        if (stopSwitchedOff)
            workingSession.AutoSurvey.StopRecording = 0;
        if (startSwitchedOff || stopSwitchedOff)
            requests |= sRunRequests::kStorageAndSession;
    }
    m_docMutex.Release();
    // What was switched off is passed on while the dialog is open.
    if (requests)
        m_runState.RequestWorker(requests);

    const bool ok = m_tools->RunSessionSetup(*run);
    if (ok)
    {
        workingSession.UpdateCurrentRouteInfo();
        workingSession.RebuildAreaList();
        requests = sRunRequests::kStorageAndSession;
        if (m_docMutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
        {
            if (m_session.FixDef.Compare(workingSession.FixDef) != 0)
                requests = sRunRequests::kStorageAndSession | sRunRequests::kFixing;
            if (m_session.ClosureDef.Differs(workingSession.ClosureDef))
                requests |= sRunRequests::kClosure;
            // Grid 1 takes the main slot when the main grid is off.
            if (run->grids.mainGridKind == 0 && run->grids.gridKinds[0] != 0)
            {
                auto grid1 = run->soundingFiles.find(1);
                run->soundingFiles[0] = grid1 == run->soundingFiles.end() ? std::string() : grid1->second;
                run->soundingFiles[1].clear();
                run->grids.mainGridKind = run->grids.gridKinds[0];
                run->grids.gridKinds[0] = 0;
                for (int i = 0; i < workingEsDtm.GetCount(); ++i)
                    MoveGridOneToMain(*workingEsDtm.GetAt(i));
            }
            TakeBackRunCommon(*run, workingSession, workingHistory);
            // The next recording is named by the session's naming as set up.
            sNamingInput naming = m_recordingControl.NamingInput();
            naming.namingType = m_session.PredefinedStorageName;
            naming.userDefinedName = m_session.UserFormat.GetString();
            naming.prefixSequence = m_session.SequenceNr;
            m_recordingControl.SetNamingInput(naming);
            m_storagePath = run->storageDatabasePath;
            m_marine.SetXtfSetup(run->xtfSetup);
            // The XTF setup as applied refers only to observations that exist.
            m_marine.RefreshStorageObservations();
            const bool filesChanged = SoundingFilesDiffer(run->soundingFiles, m_storage.SoundingFiles());
            const int oldMainGridKind = m_storage.GridKind(0);
            m_recordingControl.SetGridStorage(run->grids);
            m_storage.SetSoundingFiles(run->soundingFiles);
            m_recordingControl.SetDtmPath(run->dtmPath);
            m_recordingControl.SetDtmStorage(m_recordingControl.DtmStorageType(), run->dtmNamingMode);
            m_workerRequests.replayCycle = run->cycleMode;
            m_workerRequests.maxTriggerFrequency = run->maxTriggerFrequency;
            TakeBackRunMarine(*run, requests);
            if ((filesChanged || oldMainGridKind != m_storage.GridKind(0)) && m_echosounderSettingsOpen)
                m_tools->EchosounderGridChanged(m_storage.GetSoundingFile(0), m_storage.GridKind(0));
            if (m_marine.CheckMonitorSettings())
                requests |= sRunRequests::kMonitors;
            m_anchorHandling.Bargetrack().Copy(run->bargetrack);
            if (EsDtmListsDiffer(workingEsDtm, m_settings.Operations().sessionEsDtm))
            {
                m_settings.Operations().sessionEsDtm.Assign(&workingEsDtm);
                m_esDtm.Assign(&m_settings.Operations().sessionEsDtm);
                m_quality.WriteQualityReportEntry(kQualityEchosounders);
            }
            if (online)
            {
                m_session.AutoDirectCurrentLine(m_lines.SteeredPosition().easting, m_lines.SteeredPosition().northing,
                                                m_lines.VesselHeading());
                m_recordingControl.SetRecordingCounter(1);
            }
            m_recordingControl.SettleRecordingFileNames(false);
            m_docMutex.Release();
        }
        if (online)
        {
            SaveAutoSurveyOnline();
            m_openSteps.CheckTransferFolders();
        }
        if (!m_file.IsReadOnly())
            SaveDatabase(m_databasePath);
        m_runState.RequestWorker(requests);
        const CSurveyLine* now = workingSession.GetCurrentLine();
        if (now && lineAtOpen && (now->GetRecordNumber() != lineRecordAtOpen || now->GetLineName() != lineNameAtOpen))
        {
            SYSTEMTIME utc{};
            GetSystemTime(&utc);
            m_tools->AddQualityLogEntry(kQualitySessionEventMainLine, utc);
        }
        m_tools->UpdateAllViews(kHintFullRun);
    }
    else if (online)
    {
        if (CProjectSettings* project = ProjectOf(ProjectFolders()))
            if (project->GetJobNumber().GetString() != run->jobNumberAtOpen)
                project->SetJobNumber(CString(run->jobNumberAtOpen.c_str()));
        if ((startSwitchedOff || stopSwitchedOff) &&
            m_docMutex.Wait(true, CLockSite::current(kFullRunCaller, __LINE__)))
        {
            if (startSwitchedOff)
                m_session.AutoSurvey.StartRecording = 1;
            if (stopSwitchedOff)
                m_session.AutoSurvey.StopRecording = 1;
            m_docMutex.Release();
            m_runState.RequestWorker(sRunRequests::kStorageAndSession);
        }
    }
    m_sessionSetupOpen = false;
    return ok;
}

bool CControllerDoc::ExecuteSessionSetupRecording(int group)
{
    if (m_sessionSetupOpen)
        return false;
    m_sessionSetupOpen = true;
    auto run = std::make_unique<sSessionSetupRun>();
    CSession workingSession;
    SessionHistory::CHistory workingHistory;

    if (!m_docMutex.Wait(true, CLockSite::current(kRestrictedRunCaller, __LINE__)))
    {
        m_sessionSetupOpen = false;
        return false;
    }
    unsigned groups = SessionGroupBit::kPlanning | SessionGroupBit::kBargetrack;
    if (m_runState.IsRecording())
    {
        groups |= SessionGroupBit::kMonitoring;
        if (m_driverSetup.IsGenericLoggerPresent())
            groups |= SessionGroupBit::kStorage;
    }
    if (m_echosounders.dredgingPresent)
        groups |= SessionGroupBit::kDredging;
    if (!m_marine.EventTemplates().entries.empty())
        groups |= SessionGroupBit::kEventing;
    if (unsigned(m_settings.Operations().showSessionFlag) & SessionGroupBit::kAnchors)
        groups |= SessionGroupBit::kAnchors;
    workingSession = m_session;
    workingHistory = m_sessionHistory;
    run->restricted = true;
    run->groupVisibility = groups;
    run->group = group;
    run->session = &workingSession;
    run->history = &workingHistory;
    FillSessionSetupRun(*run);
    run->esDtm = &m_settings.Operations().sessionEsDtm;
    m_docMutex.Release();

    const bool ok = m_tools->RunSessionSetup(*run);
    if (ok)
    {
        uint64_t requests = sRunRequests::kStorageAndSession;
        if (m_docMutex.Wait(true, CLockSite::current(kRestrictedRunCaller, __LINE__)))
        {
            requests |= sRunRequests::kEchosounders;
            TakeBackRunCommon(*run, workingSession, workingHistory);
            TakeBackRunMarine(*run, requests);
            m_anchorHandling.Bargetrack().Copy(run->bargetrack);
            m_docMutex.Release();
        }
        if (m_settings.AutoSaveSettings() && !m_file.IsReadOnly())
            SaveDatabase(m_databasePath);
        m_runState.RequestWorker(requests);
        m_tools->UpdateAllViews(kHintRestrictedRun);
    }
    m_sessionSetupOpen = false;
    return ok;
}
} // namespace Rux::App
