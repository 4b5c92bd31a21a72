#pragma once
// The operator's menu commands that have no dialog of their own, or only a
// dialog run through the document's tools on copies: saving the settings now
// and the auto-save switch, the beep on every fix, the two hot-key commands,
// the three resets, the automatic survey's area rules, the socket server and
// the tide monitor, the visibility of the time-synchronisation display and
// of the log editor, the processing program offered on exit and the
// computer's power-off at exit.
//
// The commands run on the user-interface thread. What they change for the
// worker is written into its requests under the document mutex and then
// asked for by a request bit; the rest of the document is reached through
// IMenuCommandsHost.
#include <cstdint>
#include <string>
#include <vector>

#include "Core/app/DocumentPort.h"
#include "platform/win32/Process.h"

class CAdjDefList;
class CObjDefList;
class CSysDefList;
class CSession;
class CIpcEvent;

namespace Rux::App
{
class CDocumentMutex;
class IDocumentTools;
struct sWorkerRequestData;
struct sOperationsState;
struct sGridImportDialogSettings;

// What the menu commands need of the rest of the document.
class IMenuCommandsHost
{
public:
    virtual ~IMenuCommandsHost() = default;
    // The open database: whether it may be written, its path and the write
    // of the template into it (a failure is shown to the operator).
    virtual bool IsDatabaseReadOnly() const = 0;
    virtual std::string DatabasePath() const = 0;
    virtual bool SaveDatabase(const std::string& path) = 0;
    // Saves the dredging materials of a survey with dredging; the file and
    // why where they cannot be saved, else empty.
    virtual std::string SaveMaterials() = 0;
    // "Auto Save Settings": the settings dialogs' OK saves the template too.
    virtual bool AutoSaveSettings() const = 0;
    virtual void SetAutoSaveSettings(bool on) = 0;
    virtual int RunMode() const = 0;
    // The session: its fix definition, automatic survey and current line.
    virtual CSession& Session() = 0;
    // The dialogs and views the commands run and refresh.
    virtual IDocumentTools& Tools() = 0;
    // The recording's history file and the storage it names.
    virtual void WriteHistoryEvent(int code, const std::string& text) = 0;
    virtual std::string StoragePath() const = 0;
    // The operator's settings kept by the main frame.
    virtual sOperationsState& Operations() = 0;
};

// The template's lists the reset dialogs choose from.
struct sMenuCommandLists
{
    const CAdjDefList& computations;
    const CObjDefList& objects;
    const CSysDefList& systems;
};

class CMenuCommands
{
public:
    // keyEvent: the event the worker waits on for a hot key.
    CMenuCommands(IMenuCommandsHost& host, IDocumentPort& port, CDocumentMutex& mutex, sWorkerRequestData& requests,
                  const sMenuCommandLists& lists, CIpcEvent& keyEvent)
        : m_host(host), m_port(port), m_mutex(mutex), m_requests(requests), m_lists(lists), m_keyEvent(keyEvent)
    {}

    // SaveSettingsNow writes the template into the open database unless it
    // is read only, and the dredging materials with it; a materials file
    // that cannot be written is told. Switching auto-save on saves at once. The beep-on-fix
    // switch is the fix definition's option bit 0x10, changed under the
    // document mutex. The manual fix (F9) and man-over-board (F8) commands
    // press their hot key for the worker and write their history event.
    bool SaveSettingsNow();
    bool ToggleAutoSaveSettings();
    bool ToggleBeepOnFix();
    // False when the key hook could not store the press (logged).
    bool PressHotKey(unsigned short virtualKey);
    void ManualFix();
    void ManOverBoardKey();
    // Every question the operator asked not to see again is asked again.
    void ResetDontTellAgain();
    // The operator's settings kept by the main frame.
    void SetOperatorOptions(bool remoteShutDownAllowed, unsigned doNotTellAgainFlag, int showSessionFlag,
                            const sGridImportDialogSettings& gridImport);
    // The Reset menu: each runs its dialog on copies, stores the choice for
    // the worker under the document mutex and requests the reset; the
    // system I/O reset only when a system was chosen. False when cancelled.
    bool OnResetAdjustments();
    bool OnResetKalmanFilters();
    bool OnResetSystemIO();
    // The automatic survey's area rules (online, area-based type only):
    // automatic recording is held off while the dialog is open.
    bool OnOpenDiaAutoSurveyArea();
    // Options: the socket server is started by the worker; the tide monitor
    // is brought to the front, or started by the worker when it has no
    // window yet.
    void OnOptionsSocketServer();
    void OnOptionsTideMonitor();
    // Shows or hides the time-synchronisation display and the log editor;
    // true when the window is now shown. The first call applies the stored
    // visibility (hidden when none is stored) instead of toggling.
    bool ToggleTimeSyncDisplay();
    bool ToggleLogEditorDisplay();
    // Whether the display's window is known and visible.
    bool IsTimeSyncDisplayVisible() const;
    bool IsLogEditorVisible() const;
    // Whether the last toggle asked the display's window to be shown (false
    // before the first): the window may not have followed yet, and one that
    // was asked hidden is no window to move for the operator.
    bool IsTimeSyncDisplayAskedShown() const { return m_timeSyncAskedShown; }
    bool IsLogEditorAskedShown() const { return m_logEditorAskedShown; }
    // What the Display Manager's links show: -1 while the display has no
    // window, else 1 shown and 0 hidden.
    int TimeSyncDisplayState() const;
    int LogEditorDisplayState() const;
    // Whether a time-synchronisation display runs (the worker started it).
    bool IsTimeSyncDisplayConfigured() const;

    // The processing program's location from the registry; true when one is set.
    bool ReadPelgraLocation();
    const std::string& PelgraLocation() const { return m_pelgraLocation; }
    // The survey has a multibeam echosounder system.
    bool HasMultibeamEchosounder() const;
    // The processing program is offered on exit only with a location and a
    // multibeam echosounder in the survey.
    bool CanStartPelgraOnExit() const;
    // Starts the processing program for the current project: the installed
    // project's folder, else the database's own folder.
    bool StartPelgra() const;
    // Powers the computer off (at exit, when a remote command asked for it).
    void ShutDownComputer();

private:
    friend struct CControllerDocTestAccess;

    IMenuCommandsHost& m_host;
    IDocumentPort& m_port;
    CDocumentMutex& m_mutex;
    sWorkerRequestData& m_requests;
    sMenuCommandLists m_lists;
    CIpcEvent& m_keyEvent;
    // The windows of the time-synchronisation display and the log editor
    // once found.
    Rux::WindowHandle m_timeSyncWindow = 0;
    Rux::WindowHandle m_logEditorWindow = 0;
    bool m_timeSyncAskedShown = false;
    bool m_logEditorAskedShown = false;
    std::string m_pelgraLocation;
    // Configuration: the program and arguments that power the computer off.
    std::vector<std::string> m_shutDownCommand{"/sbin/shutdown", "-P", "now"};
};
} // namespace Rux::App
