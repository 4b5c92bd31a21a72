#pragma once
// The data of the session setup dialog and the services its pages call on
// it, without any window. The data is held in parts, each reached through
// its accessor: the values read from the document when the dialog is made
// (Values), the links into the document and the run (Links, an edit through
// them acts at once), the shortcut bar's model (Bar) and one model per page
// or group of pages (SetupPageModels.h), which the host fills from the run
// in one CopyIn and hands back in one CopyOut after OK. The dialog
// (ui/DiaSessionSetup.h) derives from this class through the pages' host
// (ui/SetupPageHost.h), so that pages and tests reach the same parts.
#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/GridImport.h"
#include "Core/setup/session/SessionSetupModel.h"
#include "Core/setup/session/SetupPageModels.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CHdrList;
class CSession;
class CSurveyLine;
class CSurveyLineTransformation;
class CSysDefList;
class CObsDefList;
class CObjDefList;
class CNodeDefList;
class CEsDtmDefList;
class CAnchors;
class CCtrlBatch;
struct sDatumTrafoDef;
namespace SessionHistory
{
class CHistory;
}

namespace Rux::SessionSetup
{
class IAnchorDocument;
using Rux::App::sPlanningPageSettings;
// Bits of the planning flags (sPlanningPageSettings::nPlanningFlags).
inline constexpr std::uint32_t kPlanningLineInfoShown = 0x400000;
inline constexpr std::uint32_t kPlanningPriorityLocked = 0x800000;
inline constexpr std::uint32_t kPlanningHistoryOff = 0x1000000;
inline constexpr std::uint32_t kPlanningHistoryMayBeOff = 0x2000000;

// What the dialog and its pages need of the controller document; the
// program passes the document, tests a script.
class ISessionSetupDocument
{
public:
    virtual ~ISessionSetupDocument() = default;
    // May the legacy sounding-grid file be used (shows its own messages)?
    virtual bool CheckSoundingGridFile(const std::string& path, int gridIndex) = 0;
    // The DTM file check without questions: false (after its warning) for an empty name.
    virtual bool CheckDtmFile(const std::string& path) = 0;
    virtual std::string BuildStorageDatabaseName(const CSession& session, int fileNumber) = 0;
    virtual std::string BuildDtmStorageName(const std::string& currentDtm, const std::string& storageDatabase,
                                            int dtmFileType, int dtmOption, const CSession& session) = 0;
    // The batch list's storage names for a grid (checks its file first).
    virtual bool PrepareBatchOutputNames(int gridKind, int dtmType, int dtmNamingMode, const std::string& currentDtm,
                                         bool noQuestions, const std::string& gridFile) = 0;
    // The session's line transformation for true lengths and bearings; null without one.
    virtual CSurveyLineTransformation* LineTransformation() = 0;
    // "Advanced User Support": above 0 the pages show more detail.
    virtual int AdvancedUserLevel() const = 0;
    // The document's offered-groups word, written at once by the bar's menu.
    virtual void SetShowSessionFlag(unsigned flags) = 0;
    // The project settings changed (job number): tell every program.
    virtual void BroadcastProjectSettingsChanged() = 0;
    // The executable of a driver of the driver catalogue; empty when unknown.
    virtual std::string DriverExecutable(int /*driverCode*/) const { return {}; }
    // "AllowSessionPROSupport": line databases may be project files as well.
    virtual bool AllowSessionProSupport() const { return false; }
    // "ShowOrcaFlexTouchdownMethod": the barge track may take its touchdown
    // from a model file of the external simulation package.
    virtual bool ShowOrcaFlexTouchdownMethod() const { return false; }
    // The computer's serial port numbers (none when they cannot be listed).
    virtual std::vector<unsigned> SerialPorts();
    // Whether the catalogue's driver reads a serial port itself (driver type 1).
    virtual bool IsSerialPortDriver(int /*driverId*/) const { return false; }
    // The databases of the batch run (null without one).
    virtual const CCtrlBatch* BatchList() const { return nullptr; }
};

// Message ids of the dialog's checks and services.
enum : int
{
    kMsgDtmNameEmpty = 5062,
    kMsgMainGridNotSelected = 5064,
    kMsgSecondaryGridNotSelected = 5065,
    kMsgSurfaceWithoutSystem = 5148,
    kMsgIllegalFileName = 5154,
    kMsgUntitledStorage = 2344,
};

// What the dialog reads of the document when it opens: the run's state as
// the bar needs it, and more; the host sets it and the pages only read it.
struct sDocumentValues : sSetupState
{
    bool processing = false;
    // The project's quality-report standard: 0 none, 1 the NB reports, 2 WSV.
    int qualityStandard = 0;
    CString waterColumnSystems, rawMultibeamSystems, rawSnippetSystems, rawSidescanSystems;
};

// Pointers into the document and into the run, set by the host; an edit
// through them acts on what they point at at once.
struct sSetupLinks
{
    ISessionSetupDocument* doc = nullptr;
    const CHdrList* header = nullptr;
    const CSysDefList* systems = nullptr;
    const CObsDefList* observations = nullptr;
    const CObjDefList* objects = nullptr;
    const CNodeDefList* nodes = nullptr;
    const sDatumTrafoDef* datumTrafo = nullptr; // the survey's datum set-up (grid import)
    CSession* session = nullptr;
    SessionHistory::CHistory* history = nullptr;
    sPlanningPageSettings* planningPageSettings = nullptr;
    CEsDtmDefList* esDtm = nullptr;
    CAnchors* anchors = nullptr;
    IAnchorDocument* anchorDoc = nullptr; // the anchor pages' live writes
    // The run the dialog was opened on. The pages edit the models copied
    // from it, never the run itself.
    Rux::App::sSessionSetupRun* run = nullptr;
};

// The shortcut bar: the groups offered, the page opened first and the
// eventing entries it lists.
struct sBarModel
{
    unsigned showSessionFlags = 0;
    int initialGroup = -1;
    int initialPage = -1;
    std::vector<sEventingItem> events;
};

// The result of the OK checks: 0 passed, else the message id that stopped
// them (2344 is a question: continue only on Yes).
struct sOkCheck
{
    int message = 0;
    std::string text;
};

class CSessionSetupData
{
public:
    static constexpr int kGridCount = 5;

    CSessionSetupData() = default;
    virtual ~CSessionSetupData() = default;
    CSessionSetupData(const CSessionSetupData&) = delete;
    CSessionSetupData& operator=(const CSessionSetupData&) = delete;

    // The run's state as the bar needs it.
    sSetupState SetupState() const;

    // Sounding grids 0 (main) to 4: formats 0 off, 1 and 2 grid files, 3 dynamic surface.
    int GetSoundingFileFormat(int grid) const;
    void SetSoundingFileFormat(int format, int grid);
    bool IsDynamicSurfaceUsed() const;
    int GetFirstActiveGrid() const;
    CString GetStorageName(int grid);
    bool SetStorageName(const CString& name, int grid);
    bool IsStorageNameFree(const CString& name, int grid) const;

    // Checks through the document.
    bool IsGridFileReady(const CString& file, int grid);
    // Every grid of the map in index order, with the DTM type, naming mode and name of the copies.
    bool CheckGridsForBatch();
    bool CheckDtmFile(const CString& file);

    // Storage names that follow the session.
    void RefreshStorageNames();
    void RefreshDtmStorageName();

    // Texts.
    CString FormatSpeed(double speed, bool withUnit) const;
    CString FormatLineLength(CSurveyLine* line, double* length = nullptr) const;
    CString FormatLineBearing(CSurveyLine* line) const;
    struct sEventPositions
    {
        double startEasting = 0, startNorthing = 0, endEasting = 0, endNorthing = 0;
    };
    CString FormatEventDistance(const sEventPositions& positions, double* length = nullptr) const;

    // Choice lists of the operations pages.
    void FillObservationChoices(std::vector<CString>& names, std::vector<int>& data, const CString& first) const;
    // "<none>" (-1), then the anchor handling's line (first list) or link
    // model object names with their positions.
    void FillAnchorChoices(std::vector<CString>& names, std::vector<int>& data, bool firstList) const;

    // Job numbers: the project's number at open, then the history file.
    bool LoadJobNumbers();

    // The dynamic-surface configuration of the grids' files.
    void LoadSurfaceConfiguration();

    // The OK checks in order; what failed, or message 0.
    sOkCheck CheckForOk() const;

    // The pages' models (SetupPageModels.h).
    sStoragePageModel& Storage() { return m_storage; }
    const sStoragePageModel& Storage() const { return m_storage; }
    sReplayPageModel& Replay() { return m_replay; }
    const sReplayPageModel& Replay() const { return m_replay; }
    sLineOffsetPageModel& LineOffset() { return m_lineOffset; }
    const sLineOffsetPageModel& LineOffset() const { return m_lineOffset; }
    sXtfStoragePageModel& XtfStorage() { return m_xtfStorage; }
    const sXtfStoragePageModel& XtfStorage() const { return m_xtfStorage; }
    sBargetrackPageModel& Bargetrack() { return m_bargetrack; }
    const sBargetrackPageModel& Bargetrack() const { return m_bargetrack; }
    sDredgingPageModel& Dredging() { return m_dredging; }
    const sDredgingPageModel& Dredging() const { return m_dredging; }
    sEventingPageModel& Eventing() { return m_eventing; }
    const sEventingPageModel& Eventing() const { return m_eventing; }
    sMonitoringPageModel& Monitoring() { return m_monitoring; }
    const sMonitoringPageModel& Monitoring() const { return m_monitoring; }
    // The run's values into the models, once when the dialog opens, and the
    // edited ones back into the run, once after OK.
    void CopyIn(Rux::App::sSessionSetupRun& run);
    void CopyOut(Rux::App::sSessionSetupRun& run) const;

    // What the pages read and edit (SetupPageModels.h and above).
    sDocumentValues& Values() { return m_values; }
    const sDocumentValues& Values() const { return m_values; }
    sSetupLinks& Links() { return m_links; }
    const sSetupLinks& Links() const { return m_links; }
    sBarModel& Bar() { return m_bar; }
    const sBarModel& Bar() const { return m_bar; }
    sSurfacePageModel& Surface() { return m_surface; }
    const sSurfacePageModel& Surface() const { return m_surface; }
    sLineDatabasesPageModel& LineDatabases() { return m_lineDatabases; }
    const sLineDatabasesPageModel& LineDatabases() const { return m_lineDatabases; }
    sJobNumberModel& JobNumbers() { return m_jobNumbers; }
    const sJobNumberModel& JobNumbers() const { return m_jobNumbers; }
    // The grid import chosen on the sounding-grid page: the document's,
    // copied in by the host and taken back whether or not OK ends it.
    sGridImportChoice& GridImport() { return m_gridImport; }
    const sGridImportChoice& GridImport() const { return m_gridImport; }

private:
    sDocumentValues m_values;
    sSetupLinks m_links;
    sBarModel m_bar;
    sSurfacePageModel m_surface;
    sLineDatabasesPageModel m_lineDatabases;
    sJobNumberModel m_jobNumbers;
    sGridImportChoice m_gridImport;
    sStoragePageModel m_storage;
    sReplayPageModel m_replay;
    sLineOffsetPageModel m_lineOffset;
    sXtfStoragePageModel m_xtfStorage;
    sBargetrackPageModel m_bargetrack;
    sDredgingPageModel m_dredging;
    sEventingPageModel m_eventing;
    sMonitoringPageModel m_monitoring;
};

// The degree text of the process's default language (the degree sign, or "deg").
const std::string& DegreeText();
} // namespace Rux::SessionSetup
