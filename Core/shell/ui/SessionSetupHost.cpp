/*
 * Runs the session setup dialog on a controller document and answers the calls the dialog makes
 * back into that document. Run loads the dialog with state values, pointers into the document's
 * template and the run's copies, shows it modally, and copies the result out only on OK. Most
 * other methods forward to one part of the document; the name builders first combine its naming
 * input with the project folders. BindSessionSetup stands apart: it maps command ids to the
 * document's full or restricted setup run.
 */
#include "Core/shell/ui/SessionSetupHost.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/BatchRun.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/AnchorHandling.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/app/LegacyDatum.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/shell/CommandRouter.h"
#include "libraries/core/RUXTime.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/SettingsBroadcaster.h"

#include <algorithm>
#include <optional>

namespace Rux::Shell
{

// Null unless Run is showing its dialog; the dialog lives on Run's stack, so the pointer must not
// be kept.
SessionSetup::CDiaSessionSetup* CSessionSetupHost::Dialog() const
{
    return m_dialog.data();
}

CSessionSetupHost::CSessionSetupHost(App::CControllerDoc& doc, App::CLegacyDatum& datum, QWidget* frame)
    : m_doc(doc), m_datum(datum), m_frame(frame)
{}

bool CSessionSetupHost::Run(App::sSessionSetupRun& run)
{
    SessionSetup::CDiaSessionSetup dialog(2, 1, m_frame);
    m_dialog = &dialog;

    // What the dialog reads of the document, and its links into it.
    SessionSetup::sDocumentValues& values = dialog.Values();
    values.runMode = m_doc.RunState().GetRunMode();
    values.recording = m_doc.RunState().IsRecording();
    values.recordingPaused = m_doc.RunState().IsPaused();
    // Playing counts as processing in run mode 1 only; in other modes this stays false during
    // play.
    values.processing = values.runMode == 1 && m_doc.RunState().IsPlaying();
    values.batchMode = m_doc.Sessions().IsBatchRun();
    values.dtmAvailable = m_doc.EchosounderLists().EchosounderDefinitions().GetCount() > 0;
    values.genericLogger = m_doc.DriverSetup().IsGenericLoggerPresent();
    values.dredging = !m_doc.Settings().Operations().dredgeHeadPairs.empty();
    SessionSetup::sSetupLinks& links = dialog.Links();
    // The links are pointers, not copies: the dialog looks at the document's own lists, so these
    // must stay in place until the dialog closes.
    links.doc = this;
    links.anchorDoc = this;
    links.header = &m_doc.Template().header;
    links.systems = &m_doc.Template().systems;
    links.observations = &m_doc.Template().observations;
    links.nodes = &m_doc.Template().nodes;
    links.objects = &m_doc.Template().objects;
    links.datumTrafo = &m_datum.Definition();
    dialog.m_pControllerDoc = &m_doc;
    dialog.m_pAsciiOutputs = &m_doc.DriverSetup().LoggerOutputTemplates();
    // The grid import the frame keeps; its target is the page's grid of the moment.
    const App::sGridImportDialogSettings& import = m_doc.Settings().Operations().gridImport;
    // A reference into the dialog, so the assignments below fill the dialog itself. KeepGridImport
    // does the reverse copy, and a new import field has to be added in both places.
    SessionSetup::sGridImportChoice& choice = dialog.GridImport();
    choice.sourceFormat = import.fileFormat;
    choice.sourceFile = import.sourceFile.c_str();
    choice.sourceLayer = import.sourceLayer;
    choice.targetLayer = import.targetLayer;
    choice.importMode = import.mode;

    // The run's copies, into the pages' models once.
    dialog.CopyIn(run);

    // The numbers have to be loaded before atOpen is read. The run receives that number before the
    // dialog is shown, so it is set even when the operator cancels.
    dialog.LoadJobNumbers();
    run.jobNumberAtOpen = dialog.JobNumbers().atOpen.GetString();
    dialog.OnInitDialog();
    const int result = m_runModal ? m_runModal(dialog) : dialog.exec();
    m_dialog = nullptr;
    // The import settings persist whether or not OK ends the dialog.
    KeepGridImport(dialog.GridImport());
    if (result != QDialog::Accepted)
        return false;

    // What OK committed goes back into the run for the document to take.
    dialog.CopyOut(run);
    return true;
}

bool CSessionSetupHost::WaitDocumentMutex(const char* caller, int line, int timeoutMs)
{
    // The caller's name and line become the lock site, so the wait is attributed to the page that
    // asked and not to this forwarding method.
    return m_doc.Mutex().Wait(false, App::CLockSite::current(caller, unsigned(line)),
                              std::chrono::milliseconds(timeoutMs));
}

void CSessionSetupHost::ReleaseDocumentMutex()
{
    m_doc.Mutex().Release();
}

App::IDocumentPort& CSessionSetupHost::Port()
{
    return m_doc.Port();
}

void CSessionSetupHost::RecordAnchorAction(sAnchorDef& anchor, bool writeLine)
{
    m_doc.AnchorHandling().RecordAnchorAction(anchor, writeLine);
}

std::vector<std::string>& CSessionSetupHost::AnchorMessages()
{
    return m_doc.AnchorHandling().AnchorMessages();
}

void CSessionSetupHost::MarkLineStatisticsStale()
{
    SessionHistory::CHistory& history = m_doc.SessionHistory();
    // Clears just the flag for current statistics and keeps the other state bits.
    history.SetState(history.GetState() & ~int32_t(SessionHistory::CHistory::StateStatsCurrent));
}

const CObjDefList& CSessionSetupHost::Objects() const
{
    return m_doc.Template().objects;
}

const CNodeDefList& CSessionSetupHost::Nodes() const
{
    return m_doc.Template().nodes;
}

const CAdjDefList& CSessionSetupHost::Computations() const
{
    return m_doc.Template().computations;
}

bool CSessionSetupHost::CheckSoundingGridFile(const std::string& path, int gridIndex)
{
    return m_doc.Storage().CheckSoundingGridFile(path.c_str(), gridIndex);
}

bool CSessionSetupHost::CheckDtmFile(const std::string& path)
{
    // A fresh flag for each call: whatever the check stores in it is dropped, so it does not carry
    // over to the next file.
    bool overwriteAll = false;
    return m_doc.Recording().CheckDtmFile(false, overwriteAll, path.c_str(), false);
}

// Starts from the recording's naming input and overrides it with the values of the session being
// edited, so the name follows edits not yet committed. Without project folders the result is
// empty.
std::string CSessionSetupHost::BuildStorageDatabaseName(const CSession& session, int fileNumber)
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    if (!folders)
        return {};
    // The name the working copy's naming gives, as OK will settle it.
    App::sNamingInput naming = m_doc.Recording().NamingInput();
    naming.namingType = session.PredefinedStorageName;
    naming.userDefinedName = session.UserFormat.GetString();
    naming.prefixSequence = session.SequenceNr;
    // Raised to 1 before the cast: 0 gives 1, and -3 also gives 1 where a bare cast would give a
    // huge counter.
    naming.counter = static_cast<unsigned>(std::max(fileNumber, 1));
    App::CRecordingNameSource source = m_doc.Recording().NameSource();
    // A recording does not go to a file that is there already: the name
    // shown is the one it will take.
    if (const std::optional<unsigned> free = m_doc.Recording().FreeRecordingCounter(naming, source, *folders))
        naming.counter = *free;
    return App::MakeStorageDatabaseName(naming, source, *folders, GetCurrentUtcTime());
}

std::string CSessionSetupHost::BuildDtmStorageName(const std::string& currentDtm, const std::string& storageDatabase,
                                                   int dtmFileType, int dtmOption, const CSession& /*session*/)
{
    const std::shared_ptr<Rux::IProjectFolders> folders = m_doc.ProjectFolders();
    // Without project folders the current DTM name comes back unchanged, whereas
    // BuildStorageDatabaseName returns an empty one.
    if (!folders)
        return currentDtm;
    return App::MakeDtmFileName(currentDtm, storageDatabase, dtmFileType, dtmOption, m_doc.Recording().NamingInput(),
                                *folders);
}

bool CSessionSetupHost::PrepareBatchOutputNames(int gridKind, int dtmType, int dtmNamingMode,
                                                const std::string& currentDtm, bool noQuestions,
                                                const std::string& gridFile)
{
    return m_doc.Storage().PrepareBatchOutputNames(gridKind, dtmType, dtmNamingMode, currentDtm, noQuestions,
                                                   gridFile.c_str());
}

CSurveyLineTransformation* CSessionSetupHost::LineTransformation()
{
    return const_cast<CSurveyLineTransformation*>(&m_datum.LineTransformation());
}

int CSessionSetupHost::AdvancedUserLevel() const
{
    return m_doc.Settings().AdvancedUserSupport();
}

bool CSessionSetupHost::IsSerialPortDriver(int driverId) const
{
    return m_doc.DriverSetup().Drivers().IsDriverType1(driverId);
}

const CCtrlBatch* CSessionSetupHost::BatchList() const
{
    return m_doc.BatchRun().List();
}

void CSessionSetupHost::KeepGridImport(const SessionSetup::sGridImportChoice& choice)
{
    App::sGridImportDialogSettings import;
    import.fileFormat = choice.sourceFormat;
    import.sourceFile = choice.sourceFile.GetString();
    import.sourceLayer = choice.sourceLayer;
    import.targetLayer = choice.targetLayer;
    import.mode = choice.importMode;
    // SetOperatorOptions takes all four options at once, so the three not edited here are read
    // from the document and handed back unchanged.
    const App::sOperationsState& o = m_doc.Settings().Operations();
    m_doc.Commands().SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag, o.showSessionFlag, import);
}

// Replaces the whole flag word, so a bit absent from flags is lost. The commands bound in
// BindSessionSetup add a bit to the existing word instead.
void CSessionSetupHost::SetShowSessionFlag(unsigned flags)
{
    const App::sOperationsState& o = m_doc.Settings().Operations();
    m_doc.Commands().SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag, static_cast<int>(flags),
                                        o.gridImport);
}

void BindSessionSetup(CCommandRouter& router, App::CControllerDoc& doc)
{
    struct sCommand
    {
        unsigned id;
        unsigned bit;      // offered first; 0 none
        bool whilePlaying; // the restricted run also while playing or processing
        bool restricted;   // the restricted run at all
        int group;
        int page;
    };
    // Row 3207, for example, offers bit 0x4 and opens group 10 on page 13, or the restricted run
    // while recording but not during mere playing. Row 3203 has no restricted run, so it opens the
    // full one on group 17 even during a recording.
    static const sCommand kCommands[] = {
        {3200, 0, true, true, -1, -1},    {3201, 0, true, true, 0, -1},       {3202, 0x4, false, true, 10, -1},
        {3207, 0x4, false, true, 10, 13}, {3203, 0x8, false, false, 17, -1},  {3205, 0x10, false, true, 18, -1},
        {3206, 0x20, true, true, 23, -1}, {32960, 0x80, false, true, 25, -1}, {32961, 0x100, false, true, 31, -1},
    };
    // Each handler copies its table row but refers to the document, which must therefore outlive
    // the handlers in the router.
    for (const sCommand& c : kCommands)
        router.Add(c.id, [&doc, c]() {
            if (c.bit)
            {
                // The bit is added before the run opens, so the run finds its group already
                // offered. Earlier bits stay: 0x4 with command 3203 becomes 0xC.
                const App::sOperationsState& o = doc.Settings().Operations();
                doc.Commands().SetOperatorOptions(o.remoteShutDownAllowed, o.doNotTellAgainFlag,
                                                  static_cast<int>(static_cast<unsigned>(o.showSessionFlag) | c.bit),
                                                  o.gridImport);
            }
            // A paused recording still counts as recording. While only playing, 3201 takes the
            // restricted run on group 0, but 3202 takes the full run on group 10. The restricted
            // run is given the group alone; the page is used by the full run only.
            const bool recording = doc.RunState().IsRecording() || doc.RunState().IsPaused();
            if (c.restricted && (recording || (c.whilePlaying && doc.RunState().IsPlaying())))
                doc.SessionSetup().ExecuteSessionSetupRecording(c.group);
            else
                doc.SessionSetup().ExecuteSessionSetup(c.group, c.page);
        });
}

void CSessionSetupHost::BroadcastProjectSettingsChanged()
{
    // The handler replaces the broadcast: when one is set, nothing is posted from here.
    if (m_projectSettingsApplied)
    {
        m_projectSettingsApplied();
        return;
    }
    CSettingsBroadcaster broadcaster;
    broadcaster.BroadcastPost(0, 0);
}

std::string CSessionSetupHost::DriverExecutable(int driverCode) const
{
    return m_doc.DriverSetup().Drivers().GetExecutable(driverCode);
}
} // namespace Rux::Shell
