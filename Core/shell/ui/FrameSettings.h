#pragma once
// The settings the main frame keeps for the document in the program's
// registry section: read once when the frame is first shown, written back
// when it is destroyed. The document never reads the registry for them
// itself; the worker and the dialogs use the document members they fill.
//
// The values go through sFrameSettings: CollectFrameSettings takes what the
// document holds now, LoadFrameSettings overlays what the registry has (a
// value read without a default keeps what was collected when it is absent),
// ApplyFrameSettings hands the result to the document. Saving collects and
// writes. Values the document has no member for stay in sFrameSettings, which
// the frame keeps.
//
// Also here: the four process-wide option flags of the common registry, the
// DTM socket outputs of the project, the sounding-grid and DTM files of the
// project section, and the frame's window state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/app/DocumentOpenState.h"
#include "Core/shell/ControllerApp.h"
#include "Core/session/Session.h"
#include "libraries/marine/DredgingSetup.h"
#include "libraries/core/SettingsProvider.h"
#include "platform/win32/WindowPlacement.h"

class QMainWindow;
class QRect;
class QStatusBar;

namespace Rux::App
{
class CControllerDoc;
}

namespace Rux::Xtf
{
class CStorageSetup;
}

namespace Rux::Shell
{
inline constexpr unsigned kSvpMonitorIntervalMin = 1000;
inline constexpr unsigned kSvpMonitorIntervalMax = 60000;

struct sDtmSocket
{
    int32_t mode = 0; // 0: not used
    int32_t format = 0;
    int32_t maxPacketSize = 0;
    uint32_t ip = 0;
    int32_t port = 0;
    int32_t systemId = 0;
    std::array<int32_t, 20> systems{};
};

struct sDtmSocketOutput
{
    static constexpr int kMaxSockets = 10;
    int enable = 0;
    int version = 0;
    std::vector<sDtmSocket> sockets;
};

struct sFrameSettings
{
    // General values.
    int useGlobalKeys = 0;
    // A remote command may shut the computer down when the program closes.
    int allowRemoteShutDown = 0;
    int copyHeightOption = 1;
    unsigned doNotTellAgainFlag = 0;
    unsigned showSessionFlag = 973;
    unsigned displayStartupTimeoutMs = 20000;
    unsigned exitCommandTimeoutMs = 20000;
    unsigned initCommandTimeoutMs = 8000;
    unsigned beepFrequency = 1000;
    unsigned beepLength = 100;
    unsigned cycleMode = 1;
    int maxTriggerFrequency = 0;
    int autoExit = 0;
    int autoSaveSettings = 0;
    int startKvtOrganizerInReplay = 0;
    int startSocketServer = 0;
    int historyFileDump = 0;
    Rux::App::sGridImportDialogSettings gridImport;
    int openESAtStartUp = 0;
    RECT rcDiaES{0, 0, 0, 0};
    int startPelgraOnExit = 1;
    int lastDriverSettingsMenu = 0;
    // 0 the default icon, 1 yellow, 2 blue, 3 green.
    int iconColor = 0;
    int showOrcaFlexTouchdownMethod = 0;

    // Display and window values.
    int displaySetRetrieveMode = 1;
    std::string userDefinedActiveDisplaySet;
    std::string lastActiveDisplaySet;
    int saveDisplayStateOnExit = 1;
    int enableStickyWindows = 1;
    int enableFreezeWindows = 0;
    int loadSharedSettings = 0;
    int enableMinimizeWindows = 0;
    int enableMaximizeWindows = 0;
    int enableRestoreWindows = 0;
    int enableCloseWindows = 0;

    // Search and sound-velocity values.
    bool searchAllSections = true;
    double narrowSearchMaxDistAcross = 5;
    double narrowSearchDistance = 10;
    int doNotAutoCheckSessionFileChange = 0;
    int allowSessionPROSupport = 0;
    int tideDataDefaultTideFolder = 1;
    Rux::App::sSvpSettingsBlock svpSettings;
    Rux::App::sSvpMonitorSettings svpMonitor;
    unsigned svpMonitorIntervalMs = 5000;

    // Post-processing values.
    std::array<BYTE, 20> ppFlags{};
    std::array<BYTE, 12> ppSort{};
    std::array<BYTE, 16> ppDiaLineInfo{};
    std::array<BYTE, 16> ppDiaSessionHistory{};

    // Project-dependent values.
    sDtmSocketOutput dtmSocketOutput;

    // Bit 0x2000000 of the first word of "PP_Flags".
    bool AllowDisableSessionHistory() const;
    void SetAllowDisableSessionHistory(bool on);
    // Bit 0x1000000 of the same word turns the session's line history off.
    bool LineHistoryKept() const;
};

// The notice values this choice of colours gives (yellow before blue before green).
int IconColorFromText(const std::string& text);

void LoadFrameSettings(ISettingsProvider& program, sFrameSettings& settings);
void SaveFrameSettings(ISettingsProvider& program, const sFrameSettings& settings);

// The DTM socket outputs of one project: a section of its own.
void LoadDtmSocketOutput(ISettingsProvider& section, sDtmSocketOutput& output);
// Writes the leading sockets whose mode is not 0 (at most ten); the caller
// deletes the section first. False when there was nothing to write.
bool SaveDtmSocketOutput(ISettingsProvider& section, const sDtmSocketOutput& output);
// "DTM Socket Output Setup\<project>".
std::string DtmSocketOutputSectionName(const std::string& projectName);

// The document members the settings stand for.
void CollectFrameSettings(const Rux::App::CControllerDoc& doc, sFrameSettings& settings);
void ApplyFrameSettings(const sFrameSettings& settings, Rux::App::CControllerDoc& doc);

// The process-wide option flags of the common registry (sOptionFlags).
// Reads the flags (advanced user support implies continuing on missing
// ports) and returns the notice to show; empty when there is none.
std::string ReadOptionFlags(ISettingsProvider& common, sOptionFlags& flags);
void WriteOptionFlags(ISettingsProvider& common, const sOptionFlags& flags);

// The frame's window state as one stored block.
struct sWindowState
{
    WINDOWPLACEMENT placement{};
    bool statusBarVisible = true;
    bool menuAndTitle = true;
    bool alwaysOnTop = false;
};
sWindowState DefaultWindowState();
void StoreWindowState(ISettingsProvider& section, const sWindowState& state);
// False (and the default state) when nothing usable is stored.
bool LoadWindowState(ISettingsProvider& section, sWindowState& state);
// The state of a window, and a window put into a state (its normal
// rectangle kept on one of the screens).
sWindowState CaptureWindowState(const QMainWindow& window);
void ApplyWindowState(QMainWindow& window, const sWindowState& state);

// Whether the window's place on the screen is its own to keep: not under a
// platform without windows ("offscreen", "minimal"), whose place and size
// are the platform's invention and would put the next start on a desktop
// there.
bool PlatformKeepsWindowPlace();
// The stored normal (client) rectangle of a top-level window, placed where
// it can be reached: it is kept as it stands when its title bar, titleRoom
// pixels above the client area, shows on some screen's available area a
// piece wide and tall enough to take hold of (the window may lie across
// several screens). A rectangle whose title bar cannot be reached on any
// screen is moved onto the screen nearest to it, shrunk to fit that screen.
// Without screens the rectangle comes back unchanged.
QRect PlaceWindowOnScreen(const QRect& client, int titleRoom);
} // namespace Rux::Shell

namespace Rux::Shell
{
// The per-project sections: "Projects\<name>" and below it the session of
// the mode ("Session\Online" or "Session\Replay").
std::string ProjectSectionName(const std::string& projectName);
const char* ProjectSessionSubName(bool online);
// The registry product and component of the main frame's and projects' settings.
inline constexpr int kFrameRegistryProduct = 2;
inline constexpr int kFrameRegistryComponent = 1;

// The eventing part of a project session: the general eventing values and
// the fire definitions of the document's event outputs (not owned).
struct sProjectEventing
{
    Rux::Event::sEventingSettings* settings = nullptr;
    std::vector<Rux::Event::CFireDefCollection*> fireDefs;
};

// The session's registry form from the project session section of the
// project, else of the alternate project name; true when one was read.
// The XTF storage setup and the eventing part, when given, are read from the
// same section (stored fire definitions replace those of the event outputs
// with the same observation and template), and so is the dredging setup.
bool LoadProjectSession(CSession& session, const std::string& projectName, const std::string& alternateName,
                        bool online, Rux::Xtf::CStorageSetup* xtfSetup = nullptr, sProjectEventing* eventing = nullptr,
                        Rux::Dredging::CDredgingSetup* dredgingSetup = nullptr);
// Replaces the project session section of each name (the alternate one only
// when given) by the session's registry form.
void SaveProjectSession(const CSession& session, const std::string& projectName, const std::string& alternateName,
                        bool online, const Rux::Xtf::CStorageSetup* xtfSetup = nullptr,
                        const sProjectEventing* eventing = nullptr,
                        const Rux::Dredging::CDredgingSetup* dredgingSetup = nullptr);

// The sounding grids and the DTM file of a project.
struct sProjectFiles
{
    static constexpr int kGrids = 5;
    std::vector<std::string> soundingFiles; // by grid index
    int soundingFileFormat = 0;
    std::array<int8_t, 4> gridFormats{};
    double sensitivityCorridor = 0;
    std::string dtmFile;
    int dtmFileFormat = 0;
    int dtmFileMode = 0;
};
// Where a project's folders are, to find files again that moved with it.
struct sProjectFolders
{
    std::string projectFolder;
    std::string alternateFolder;
    std::string gridFolderName; // the grid data folder's own name
    std::string dtmFolderName;  // the DTM data folder's own name
};
// Finds a stored project file that no longer exists in the project's
// folders: legacy grids and dynamic surfaces in the grid folder of the
// project or of the alternate folder, processed-data files in the project's
// DTM folder. Empty when not found.
std::string GetProjectFilePath(const std::string& storedPath, const sProjectFolders& folders);
// Reads the files from the project section; a sounding file that does not
// exist is looked for again in the project's folders.
void LoadProjectFiles(ISettingsProvider& project, sProjectFiles& files, const sProjectFolders& folders);
void SaveProjectFiles(ISettingsProvider& project, const sProjectFiles& files);
} // namespace Rux::Shell
