// The frame-kept settings on the real frame: loaded when the frame is first
// shown, written back when it is destroyed.
#include "Core/shell/ui/MainFrame.h"

#include <cstdlib>
#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/LineCommands.h"
#include "Core/app/AnchorHandling.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/QualityReports.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/RunState.h"
#include "Core/session/ProjectSettings.h"
#include "Core/shell/ControllerApp.h"
#include "Core/shell/ui/FrameSettings.h"
#include "Core/shell/ui/DriverSettingsHost.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/win32/Registry.h"

#include <QTimer>

namespace Rux::Shell
{
namespace
{
constexpr const char* kSettingsNotStored = "The settings could not be stored: the settings store refused the change";
constexpr const char* kSettingsNotKeptText =
    "The settings could not be stored: the settings store refused the change.\n\nWhat was confirmed applies until "
    "the program ends, but the next start will not have it. ";
constexpr const char* kSettingsStoreFullAdvice =
    "Check that the folder of the settings store has free space and is writable.";
// %s: the store's file and why it cannot be read.
constexpr const char* kSettingsStoreDamagedAdvice =
    "The settings store %s is damaged (%s): close the program and move the file aside (the next start makes a new "
    "store), or put back a copy of it.";

// The advice that fits why the store refuses: a damaged store is not a full
// disk.
std::string SettingsNotKeptText()
{
    const std::string damage = Rux::Registry::StoreDamage(HKEY_CURRENT_USER);
    if (const std::string problem = Rux::Registry::StoreKeepProblem(HKEY_CURRENT_USER);
        damage.empty() && !problem.empty())
        return std::string(kSettingsNotKeptText) + "The settings store " + Rux::Registry::RootFile(HKEY_CURRENT_USER) +
               " cannot keep settings: " + problem + ".";
    if (damage.empty())
        return std::string(kSettingsNotKeptText) + kSettingsStoreFullAdvice;
    CString advice;
    advice.Format(kSettingsStoreDamagedAdvice, Rux::Registry::RootFile(HKEY_CURRENT_USER).c_str(), damage.c_str());
    return kSettingsNotKeptText + advice.str();
}

// The eventing values given and the fire definitions of the document's event
// outputs.
sProjectEventing DocumentEventing(const App::CControllerDoc& doc, Rux::Event::sEventingSettings& settings)
{
    sProjectEventing eventing;
    eventing.settings = &settings;
    for (const auto& entry : doc.Marine().EventTemplates().entries)
        if (entry)
            eventing.fireDefs.push_back(&entry->fireDefs);
    return eventing;
}

std::string LastComponent(CString folder)
{
    folder.TrimRight("/\\");
    return GetFileNameFromPath(folder).GetString();
}

struct sFrameProject
{
    std::string name;          // of the project folder
    std::string alternateName; // of the alternate folder
    sProjectFolders folders;
};

// The open database's file name as the environment names it ("Database").
std::string DatabaseFileName()
{
    const char* path = std::getenv("Database");
    return path ? std::string(GetFileNameFromPath(CString(path)).GetString()) : std::string();
}

sFrameProject CurrentProject()
{
    sFrameProject p;
    const std::shared_ptr<Rux::IProjectFolders> folders = Rux::GetProjectFolders();
    if (!folders)
        return p;
    p.folders.projectFolder = folders->GetProjectFolder().GetString();
    p.name = LastComponent(folders->GetProjectFolder());
    if (const auto* settings = dynamic_cast<const CProjectSettings*>(folders.get()))
    {
        p.folders.alternateFolder = settings->GetAlternateFolder().GetString();
        p.alternateName = LastComponent(settings->GetAlternateFolder());
    }
    p.folders.gridFolderName = LastComponent(folders->GetFolder(kProjectFolderGridData, false));
    p.folders.dtmFolderName = LastComponent(folders->GetFolder(kProjectFolderDtmData, false));
    return p;
}
} // namespace

void CMainFrame::ReadOptionFlags()
{
    if (!m_app.m_commonRegistry)
        return;
    const std::string notice = Rux::Shell::ReadOptionFlags(*m_app.m_commonRegistry, m_app.m_options);
    // Values of earlier versions that nothing reads any more.
    {
        CRUXRegistry maker(0, 0);
        for (const char* name :
             {"Correct Beam Height", "Maximum Age Priority", "Object Linking Support", "Compute Attitude"})
            maker.DeleteValue(name);
    }
    for (const char* name : {"Compute Attitude", "Object Linking Support"})
        m_app.m_commonRegistry->DeleteValue(name);
    if (!notice.empty())
        QLog::LogTextEx(QLog::MaskMessageBox, QLog::Info, notice);
}

void CMainFrame::WriteOptionFlags()
{
    if (m_app.m_commonRegistry)
        Rux::Shell::WriteOptionFlags(*m_app.m_commonRegistry, m_app.m_options);
}

void CMainFrame::LoadSettings()
{
    if (!m_doc)
        return;
    App::CControllerDoc& doc = *m_doc;
    const bool online = doc.RunState().GetRunMode() == App::RunModeOnline;
    CRUXRegistry& program = *m_app.m_programRegistry;

    m_frameSettings = std::make_unique<sFrameSettings>();
    sFrameSettings& s = *m_frameSettings;
    CollectFrameSettings(doc, s);
    LoadFrameSettings(program, s);
    ApplyFrameSettings(s, doc);
    doc.Quality().SetLineHistoryKept(s.LineHistoryKept());
    m_app.m_options.showTouchdownMethod = s.showOrcaFlexTouchdownMethod;
    m_app.m_options.startPelgraOnExit = s.startPelgraOnExit;
    m_app.m_options.doNotAutoCheckSessionFileChange = s.doNotAutoCheckSessionFileChange;
    m_app.m_options.allowSessionProSupport = s.allowSessionPROSupport;
    m_app.m_options.tideDataDefaultTideFolder = s.tideDataDefaultTideFolder;
    m_svpMonitorIntervalMs = s.svpMonitorIntervalMs;
    m_socketServerStarted = s.startSocketServer;

    const sFrameProject project = CurrentProject();
    if (online)
    {
        // The anchor setup follows the project, or the database when the
        // project does not share it.
        int perProject = 1;
        if (!program.GetInt("StoreAnchorSetupPerProject", perProject, 1))
            program.WriteInt("StoreAnchorSetupPerProject", perProject);
        const std::string database = DatabaseFileName();
        if (perProject != 0)
            doc.AnchorHandling().LoadAnchorSettings(program, project.name, database);
        else
            doc.AnchorHandling().LoadAnchorSettings(program, database, project.name);
    }
    doc.AnchorHandling().Bargetrack().LoadFromRegistry(program, project.name.c_str());
    // The setups are read into copies and handed to the document whole: a
    // setup missing from the section leaves the one the document had.
    Rux::Xtf::CStorageSetup xtfSetup = doc.Marine().XtfSetup();
    Rux::Event::sEventingSettings eventingSettings = doc.Marine().EventingSettings();
    Rux::Dredging::CDredgingSetup dredgingSetup = doc.Marine().DredgingSetup();
    sProjectEventing eventing = DocumentEventing(doc, eventingSettings);
    const bool sessionRead = LoadProjectSession(doc.Session(), project.name, project.alternateName, online, &xtfSetup,
                                                &eventing, &dredgingSetup);
    doc.Marine().SetXtfSetup(xtfSetup);
    doc.Marine().SetEventingSettings(eventingSettings);
    doc.Marine().SetDredgingSetup(dredgingSetup);
    if (sessionRead)
    {
        // The storage naming is the session's: the document names recordings
        // from its copy, which must follow the session loaded.
        App::sNamingInput naming = doc.Recording().NamingInput();
        naming.namingType = doc.Session().PredefinedStorageName;
        naming.userDefinedName = doc.Session().UserFormat.GetString();
        naming.prefixSequence = doc.Session().SequenceNr;
        doc.Recording().SetNamingInput(naming);
    }
    else if (online)
    {
        App::sNamingInput naming = doc.Recording().NamingInput();
        program.ReadInt("SSSD_PredefinedStorageNameInx", naming.namingType);
        CString name;
        if (program.ReadString("SSSD_UserDefined", name))
            naming.userDefinedName = name.GetString();
        doc.Recording().SetNamingInput(naming);
    }
    if (!project.name.empty())
    {
        CRUXRegistry section(ProjectSectionName(project.name).c_str(), kFrameRegistryProduct, kFrameRegistryComponent);
        sProjectFiles files;
        LoadProjectFiles(section, files, project.folders);
        if (doc.EchosounderLists().Echosounders().dredgingPresent)
        {
            std::vector<CString> paths;
            Rux::Dredging::ReadExternalDatabaseList(section, paths);
            doc.Marine().ImportedDredgeHeadPairs().Pairs.clear();
            Rux::Dredging::ImportFromDatabases(doc.Marine().ImportedDredgeHeadPairs(), paths);
        }
        for (std::size_t i = 0; i < files.soundingFiles.size() && i < App::CStorageChecks::kStorageGrids; ++i)
            doc.Storage().SetSoundingFile(int(i), files.soundingFiles[i]);
        doc.Storage().SetGridKind(0, files.soundingFileFormat);
        for (int i = 0; i < 4; ++i)
            doc.Storage().SetGridKind(i + 1, files.gridFormats[std::size_t(i)]);
        if (!files.dtmFile.empty())
            doc.Recording().SetDtmPath(files.dtmFile);
        doc.Recording().SetDtmStorage(files.dtmFileFormat, files.dtmFileMode);
        App::sGridStorageBlock grids = doc.Recording().GridStorage();
        grids.sensitivityCorridor = files.sensitivityCorridor;
        doc.Recording().SetGridStorage(grids);

        CRUXRegistry sockets(GetProgramName().GetString(), DtmSocketOutputSectionName(project.name).c_str(),
                             kFrameRegistryProduct, kFrameRegistryComponent);
        LoadDtmSocketOutput(sockets, s.dtmSocketOutput);
        doc.DriverSetup().SetDtmSocketOutput(DtmSocketSetupFrom(s.dtmSocketOutput));
    }

    doc.Marine().RefreshStorageObservations();
    doc.Marine().CheckMonitorSettings();
    doc.Marine().LoadMaterials();
    doc.Marine().SetHoistSettingsWritable(false);
    doc.Lines().LocateLineDatabase();
    if (online)
    {
        doc.SaveAutoSurveyOnline();
        doc.Session().RebuildAreaList();
    }
    else
    {
        doc.Session().AutoSurvey.LineBearingType = 0;
        doc.Session().AutoSurvey.AutoSplitMode = 0;
        doc.Session().AutoSurvey.NextLineSelType = 0;
        App::sNamingInput naming = doc.Recording().NamingInput();
        naming.namingType = 5;
        doc.Recording().SetNamingInput(naming);
    }
    // The fix definition the session brought may not suit this machine (a
    // trigger port that is not there): the defaults replace it.
    doc.OpenSteps().CheckStartupFixDefinition(online);
    // From now on what is confirmed is kept as it is confirmed. A replay
    // keeps its settings at the close only: its session is turned to the
    // line played, and only the close puts it back in the planned order.
    if (online)
        doc.RunState().SetSettingsKeeper([this] { KeepSettingsConfirmed(); });
}

void CMainFrame::SaveSettings()
{
    if (!m_doc || !m_frameSettings)
        return;
    App::CControllerDoc& doc = *m_doc;
    doc.RunState().SetSettingsKeeper({});
    // A close saved them before it ended the worker.
    if (!m_materialsSaved)
        doc.Marine().SaveMaterials();
    // The replay session is kept in the order the operator planned, not the
    // one a replay turned to its line.
    if (doc.RunState().GetRunMode() != App::RunModeOnline)
        doc.Lines().RestorePlannedOrder();
    // The close's keep decides what the next start has: the end reports a
    // refusal (Core/shell/ControllerApp.cpp).
    doc.RunState().SetSettingsKeepRefused(!KeepSettings());
}

void CMainFrame::KeepSettingsConfirmed()
{
    if (!m_doc || m_destroyed)
        return;
    bool tell = false;
    {
        // The worker writes into the session (the wing lines' offsets): what
        // is kept is read in one hold. A busy document is kept with the next
        // request.
        App::CDocumentLock lock(m_doc->Mutex(), false);
        if (!lock.Owns())
        {
            QLog::Log(QLog::Warning, "The confirmed settings could not be kept now: the document is busy");
            return;
        }
        // The document's settings and the frame's in one transaction of the store.
        Rux::Registry::Batch batch(HKEY_CURRENT_USER);
        m_doc->Settings().WriteRegistrySettings();
        KeepSettings();
        const bool refused = batch.Refused() || (batch.IsOpen() && !batch.Commit());
        if (refused)
            QLog::Log(QLog::Error, "%s", kSettingsNotStored);
        // The operator hears of it once until the store keeps them again:
        // what was confirmed applies now, but the next start will not have it.
        const bool before = m_doc->RunState().SettingsKeepRefused();
        m_doc->RunState().SetSettingsKeepRefused(refused);
        tell = refused && !before;
        if (!refused && before)
            QLog::Log(QLog::Info, "The settings store keeps the confirmed settings again");
    }
    // The log has it now; the box, which waits for the operator, is shown
    // once the document is given back and the command that confirmed the
    // settings has been answered, so that neither the worker nor a remote
    // sender waits for the operator.
    if (tell)
    {
        const std::string text = SettingsNotKeptText();
        QLog::LogTextEx(QLog::MaskConsole, QLog::Error, text);
        QTimer::singleShot(0, this, [text] {
            QLog::LogTextEx(QLog::MaskMessageBox | QLog::MaskNoFile | QLog::MaskNoSignal | QLog::MaskNoDebugger,
                            QLog::Error, text);
        });
    }
}

bool CMainFrame::KeepSettings()
{
    if (!m_doc || !m_frameSettings)
        return true;
    App::CControllerDoc& doc = *m_doc;
    const bool online = doc.RunState().GetRunMode() == App::RunModeOnline;
    CRUXRegistry& program = *m_app.m_programRegistry;
    // One transaction for the whole keep (the writers' own batches join it):
    // it runs while the survey runs, and a run that ends meanwhile leaves the
    // last keep or this one, never a section deleted and not yet written.
    Rux::Registry::Batch batch(HKEY_CURRENT_USER);

    sFrameSettings& s = *m_frameSettings;
    CollectFrameSettings(doc, s);
    s.startPelgraOnExit = m_app.m_options.startPelgraOnExit;
    s.svpMonitorIntervalMs = m_svpMonitorIntervalMs;
    s.startSocketServer = m_socketServerStarted;
    SaveFrameSettings(program, s);

    const sFrameProject project = CurrentProject();
    if (online)
        doc.AnchorHandling().SaveAnchorSettings(program, project.name, DatabaseFileName());
    doc.AnchorHandling().Bargetrack().SaveToRegistry(program, project.name.c_str());
    if (online)
        doc.Recording().WriteNamingTo(doc.Session());
    Rux::Event::sEventingSettings eventingSettings = doc.Marine().EventingSettings();
    const sProjectEventing eventing = DocumentEventing(doc, eventingSettings);
    SaveProjectSession(doc.Session(), project.name, project.alternateName, online, &doc.Marine().XtfSetup(), &eventing,
                       &doc.Marine().DredgingSetup());
    if (online)
    {
        program.WriteInt("SSSD_PredefinedStorageNameInx", doc.Recording().NamingInput().namingType);
        program.WriteString("SSSD_UserDefined", CString(doc.Recording().NamingInput().userDefinedName.c_str()));
    }
    if (!project.name.empty())
    {
        CRUXRegistry section(ProjectSectionName(project.name).c_str(), kFrameRegistryProduct, kFrameRegistryComponent);
        if (doc.EchosounderLists().Echosounders().dredgingPresent)
            Rux::Dredging::WriteExternalDatabaseList(section, doc.Marine().ImportedDredgeHeadPairs());
        sProjectFiles files;
        for (int i = 0; i < App::CStorageChecks::kStorageGrids; ++i)
            if (!doc.Storage().GetSoundingFile(i).empty())
                files.soundingFiles.resize(std::size_t(i) + 1);
        for (std::size_t i = 0; i < files.soundingFiles.size(); ++i)
            files.soundingFiles[i] = doc.Storage().GetSoundingFile(int(i));
        files.soundingFileFormat = doc.Storage().GridKind(0);
        for (int i = 0; i < 4; ++i)
            files.gridFormats[std::size_t(i)] = int8_t(doc.Storage().GridKind(i + 1));
        files.dtmFile = doc.Recording().GetDtmPath();
        files.dtmFileFormat = doc.Recording().DtmStorageType();
        files.dtmFileMode = doc.Recording().DtmNamingMode();
        files.sensitivityCorridor = doc.Recording().GridStorage().sensitivityCorridor;
        SaveProjectFiles(section, files);

        s.dtmSocketOutput = DtmSocketOutputFrom(doc.DriverSetup().DtmSocketOutput());
        const std::string sockets = DtmSocketOutputSectionName(project.name);
        DeleteRegistrySettings(GetProgramName().GetString(), sockets.c_str(), kFrameRegistryProduct,
                               kFrameRegistryComponent);
        CRUXRegistry socketSection(GetProgramName().GetString(), sockets.c_str(), kFrameRegistryProduct,
                                   kFrameRegistryComponent);
        SaveDtmSocketOutput(socketSection, s.dtmSocketOutput);
    }
    if (batch.Refused() || (batch.IsOpen() && !batch.Commit()))
    {
        QLog::Log(QLog::Error, "%s", kSettingsNotStored);
        return false;
    }
    return true;
}
} // namespace Rux::Shell
