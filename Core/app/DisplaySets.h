#pragma once
// The document's display sets: the set the program starts with, the
// operator's switch between sets, the display options and the display
// manager's hooks. They reach the document only through IDisplaySetHost.
//
// The active display set file: which display set was active when the
// operator last closed a running session, so that the next start reopens it.
// It lies in the project's display-settings folder beside the sets
// themselves, as "Active Project Display.xml", a settings file with root
// "Displays" and one section "General". Only "ActiveSet" is read back; the
// other values describe the set for whoever looks at the file.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Core/app/DocumentOpenState.h"
#include "Core/displays/DisplaySet.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/ProjectFolders.h"

namespace Rux::App
{
inline constexpr const char* kActiveDisplaySetBaseName = "Active Project Display";
inline constexpr const char* kActiveDisplaySetFileName = "Active Project Display.xml";

// Writes the file for the set; false without writing when the folder is empty.
bool WriteActiveDisplaySetFile(const std::string& folder, const dm::CSet& set);
// Reads "ActiveSet"; false (and the out value untouched) when the folder is
// empty, the file cannot be loaded or holds no such value.
bool ReadActiveDisplaySetFile(const std::string& folder, const std::string& fallbackName, std::string& activeSet);

// The display windows' options by the names the docking service knows.
std::map<std::string, int> BuildWindowOptionMap(const sDisplaySetState& state);

// The display options the options dialog edits.
struct sDisplayOptions
{
    int retrieveMode = 1;
    std::string userDefinedActiveSet;
    std::string lastActiveSet;
    bool saveStateOnExit = true;
    bool enableSticky = true;
    bool enableFreeze = false;
    bool enableMinimize = false;
    bool enableMaximize = false;
    bool enableClose = false;
    bool enableRestore = false;
    bool loadSharedSettings = false;
};

// What the display sets need of the document.
class IDisplaySetHost
{
public:
    virtual ~IDisplaySetHost() = default;
    // The project folders the sets lie in (their display-settings folder).
    virtual std::shared_ptr<Rux::IProjectFolders> DisplayFolders() const = 0;
    // Asks the worker to pass the display options or restore the set.
    virtual void RequestDisplayWork(WorkerRequest requests) = 0;
    // The mutex the worker reads the active set under.
    virtual CDocumentMutex& DisplayMutex() = 0;
    // A new default set's title (the vessel's name, else the project's) and
    // the database it was made for.
    virtual std::string DefaultSetTitle(const std::string& project) const = 0;
    virtual std::string DefaultSetDatabase() const = 0;
};

class CDisplaySets
{
public:
    explicit CDisplaySets(IDisplaySetHost& host) : m_host(host) {}
    CDisplaySets(const CDisplaySets&) = delete;
    CDisplaySets& operator=(const CDisplaySets&) = delete;

    // The set the program starts with: by the retrieve mode, the last or the
    // operator's set named in the active display set file, else a default
    // set made for the project.
    void StartDisplaySets();
    // The operator's switch (true when the set changed; an empty name closes
    // the set), the end of the display manager and the remote re-apply.
    bool SetActiveDisplaySet(const std::string& name, bool noQuestion);
    void OnDisplayManagerClosed();
    void ReapplyDisplaySet();
    // The active display set file, written when a running session is closed
    // from the set open now (no set, when the operator closed the one this
    // run opened); false, the file untouched, when this run never had one.
    bool WriteActiveDisplaySet();
    void RefreshDisplayAvailability();
    void PassWindowOptions();
    std::string GetActiveDisplaySetName() const;
    // Why no display set is open (the one asked for could not be read,
    // naming its file and why, or none was asked for); empty while one is.
    // The caller holds the document mutex where the worker runs.
    std::string WhyNoDisplaySet() const;

    // The options the display options dialog and the main frame's settings
    // edit (stored as they are, nothing requested), and the dialog's run:
    // true on OK.
    sDisplayOptions DisplayOptions() const;
    void SetDisplayOptions(const sDisplayOptions& options);
    bool EditDisplayOptions();

    // The display manager's hooks: the options dialog and the main window's
    // set combo (set by the main window), and the open dialog's close.
    void SetDisplayOptionsDialog(std::function<bool(sDisplayOptions&)> d) { m_displayOptionsDialog = std::move(d); }
    void SetFillDisplaySetCombo(std::function<void(const std::string&, const std::string&)> f)
    {
        m_fillDisplaySetCombo = std::move(f);
    }
    void SetCloseDisplayManager(std::function<void()> close) { m_closeDisplayManager = std::move(close); }

    // The active display set the display manager edits under the document mutex.
    dm::CSet& ActiveDisplaySet() { return m_state.current; }
    const sDisplaySetState& State() const { return m_state; }

private:
    friend struct CControllerDocTestAccess;
    // Loads the named set of the folder into the current set; one that
    // cannot be read is kept with its reason, to be told.
    bool LoadSet(const std::string& displaysFolder, const std::string& name);
    // Tells the operator (box, terminal and log) of a set that could not be
    // read, once; never under the document mutex.
    void TellUnreadableSet();

    IDisplaySetHost& m_host;
    sDisplaySetState m_state;
    // Why the set last asked for could not be read; empty once one opened.
    std::string m_unreadableSet;
    bool m_unreadableTold = true;
    // A set was open at some time of this run: the file then says what is
    // active at the close, none included.
    bool m_openedThisRun = false;
    // The display options dialog: edits the options, true on OK; none: no dialog.
    std::function<bool(sDisplayOptions&)> m_displayOptionsDialog;
    // The main window's display-set choice refilled from the folder with the
    // active set; none while there is no main window.
    std::function<void(const std::string&, const std::string&)> m_fillDisplaySetCombo;
    // Closes the open display-manager dialog; none while it is closed.
    std::function<void()> m_closeDisplayManager;
    bool m_mainWindowPresent = false;
};
} // namespace Rux::App
