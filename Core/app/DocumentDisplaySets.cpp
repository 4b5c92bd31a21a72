// The document's display sets: the set the program starts with, the
// operator's switch, the display options and the display manager's end.
#include <unistd.h>

#include <array>

#include "Core/app/ControllerDoc.h"
#include "Core/app/DisplaySets.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/WindowDocking.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
// Opens, switches and saves the document's display set and passes the window options to the
// docking library. StartDisplaySets takes a set named through the active-set file and the options,
// or creates a default one, then marks the available displays and notifies the worker.
// SetActiveDisplaySet later replaces the set under the document mutex, saving the open one first.
// Both raise current.m_changeCount once the set has been replaced. The window options reach the
// library only through PassWindowOptions, which has to run again after they change.
constexpr uint64_t kRequestDisplayOptions = 0x40000000;
constexpr uint64_t kRequestRestoreDisplaySet = 0x20000;
constexpr int kNavigationDisplay = 12;
constexpr const char* kDisplayManagementCaption = "Display Management";
constexpr const char* kCloseSetQuestion = "Do you really want to close active set '%s' ?";
constexpr const char* kSwitchSetQuestion =
    "Do you really want to switch to display set '%s' ?\n[This will close all active displays]";

std::string DisplaySettingsFolder(const Rux::IProjectFolders& folders, bool trailing)
{
    return folders.GetFolder(kProjectFolderDisplaySettings, trailing).GetString();
}

std::string ProjectNameOf(const Rux::IProjectFolders& folders)
{
    // Only project settings carry a name of their own. Other folder objects, or an empty name,
    // fall back to the last part of the project folder: "/data/Alpha/" is trimmed to "/data/Alpha"
    // and gives "Alpha".
    if (const auto* settings = dynamic_cast<const CProjectSettings*>(&folders))
    {
        const CString name = settings->GetProjectName();
        if (!name.IsEmpty())
            return name.GetString();
    }
    CString root = folders.GetProjectFolder();
    root.TrimRight("/\\");
    return GetFileNameFromPath(root).GetString();
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    // Both "sets" and "sets/" joined with "A" give "sets/A"; an empty folder gives the bare name.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + "/" + name;
}
} // namespace

std::string CControllerDoc::GetActiveDisplaySetName() const
{
    // An empty name means that no set is open, even if the current set still holds one.
    // SetActiveDisplaySet then skips both the question and the save.
    return m_displaySets.current.m_open ? m_displaySets.current.m_name.GetString() : std::string();
}

void CControllerDoc::RefreshDisplayAvailability()
{
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    m_displaySets.available.Build(dm::CKindImageList(16, 16), offered, GetProgramPath(true));
    // The list has to be built first, because the current set is marked against it.
    m_displaySets.current.MarkAvailable(m_displaySets.available);
}

void CControllerDoc::PassWindowOptions()
{
    m_displaySets.windowMap = BuildWindowOptionMap(m_displaySets);
    Rux::Suite::SetPlinx(m_displaySets.windowMap, static_cast<unsigned long>(getpid()));
}

void CControllerDoc::StartDisplaySets()
{
    dm::CSet& current = m_displaySets.current;
    current.Clear();
    const std::shared_ptr<Rux::IProjectFolders> folders = ProjectFolders();
    const std::string folder = DisplaySettingsFolder(*folders, true);

    bool fromFile = false;
    if (FileExists(JoinFolder(folder, kActiveDisplaySetFileName).c_str()))
    {
        // The file's presence alone rules out a default set. If the name is empty or the set does
        // not load, the program starts with an empty set instead.
        fromFile = true;
        std::string name;
        // Mode 2 goes by the set the operator chose and mode 1 by the last active one; with
        // another mode the name stays empty and no set is opened.
        if (m_displaySets.retrieveMode == 2)
            name = m_displaySets.userDefinedActiveSet;
        else if (m_displaySets.retrieveMode == 1)
            name = m_displaySets.lastActiveSet;
        if (!name.empty())
        {
            std::string active;
            // If the file gives no answer, the name from the options is used as it is.
            if (!ReadActiveDisplaySetFile(folder, name, active))
                active = name;
            // The file is the operator's, but a name from it must stay a
            // name of a set below the folder.
            if (dm::IsPlainNameComponent(active.c_str()) && current.Load(JoinFolder(folder, active).c_str()))
                current.SetOpen(true, false);
            else
                current.Clear();
        }
    }
    if (!fromFile)
    {
        m_displaySets.retrieveMode = 1;
        const std::string project = ProjectNameOf(*folders);
        const sObjDef* vessel = m_objects.FindVesselObject();
        const std::string title = vessel != nullptr ? std::string(vessel->name) : project;
        const CString created = dm::CreateDefaultDisplaySet(folder.c_str(), project.c_str(), title.c_str(),
                                                            m_databasePath.c_str(), "Controller");
        // An empty name means no default set was created. In that case, or when the new set does
        // not load, the current set stays cleared and is not opened.
        if (!created.IsEmpty() && current.Load(JoinFolder(folder, created.GetString()).c_str()))
            current.SetOpen(true, false);
        else
            current.Clear();
    }

    RefreshDisplayAvailability();
    ++current.m_changeCount;

    // This first pass does not depend on the library being installed. The result stored next
    // decides whether later option changes and a closed display manager pass the options again.
    PassWindowOptions();
    m_displaySets.layoutLibraryInstalled = Rux::Suite::InstallPlinx() != 0;
    RequestWorker(kRequestDisplayOptions);
}

sDisplayOptions CControllerDoc::DisplayOptions() const
{
    const sDisplaySetState& d = m_displaySets;
    // The values are matched by position, so their order has to follow the members of
    // sDisplayOptions. The two set names are neighbours, and swapping them would go unnoticed.
    return {d.retrieveMode, d.userDefinedActiveSet, d.lastActiveSet,     d.saveStateOnExit,
            d.enableSticky, d.enableFreeze,         d.enableMinimize,    d.enableMaximize,
            d.enableClose,  d.enableRestore,        d.loadSharedSettings};
}

void CControllerDoc::SetDisplayOptions(const sDisplayOptions& options)
{
    sDisplaySetState& d = m_displaySets;
    d.retrieveMode = options.retrieveMode;
    d.userDefinedActiveSet = options.userDefinedActiveSet;
    d.lastActiveSet = options.lastActiveSet;
    d.saveStateOnExit = options.saveStateOnExit;
    d.enableSticky = options.enableSticky;
    d.enableFreeze = options.enableFreeze;
    d.enableMinimize = options.enableMinimize;
    d.enableMaximize = options.enableMaximize;
    d.enableClose = options.enableClose;
    d.enableRestore = options.enableRestore;
    d.loadSharedSettings = options.loadSharedSettings;
}

bool CControllerDoc::EditDisplayOptions()
{
    const sDisplaySetState& d = m_displaySets;
    sDisplayOptions options = DisplayOptions();
    // The dialog edits a copy, so a cancelled or absent dialog leaves the document's options
    // untouched.
    if (!m_displayOptionsDialog || !m_displayOptionsDialog(options))
        return false;
    // The comparison has to come before SetDisplayOptions: d refers to the live state, and
    // afterwards the two would always be equal.
    const bool windowsChanged = options.enableSticky != d.enableSticky || options.enableFreeze != d.enableFreeze ||
                                options.enableMinimize != d.enableMinimize ||
                                options.enableMaximize != d.enableMaximize || options.enableClose != d.enableClose ||
                                options.enableRestore != d.enableRestore;
    SetDisplayOptions(options);
    if (windowsChanged && d.layoutLibraryInstalled)
        PassWindowOptions();
    if (m_mainWindowPresent)
        RequestWorker(kRequestDisplayOptions);
    return true;
}

bool CControllerDoc::SetActiveDisplaySet(const std::string& name, bool noQuestion)
{
    const std::string active = GetActiveDisplaySetName();
    // Asking for the set that is already open changes nothing, nor does an empty name while no set
    // is open.
    if (name == active)
        return false;
    // The operator is asked only if a set with active displays would be closed. The question comes
    // before this method takes the document mutex, so it does not hold the lock while waiting for
    // the answer.
    if (!noQuestion && !active.empty() && m_displaySets.current.CountActiveDisplays() > 0)
    {
        CString text;
        if (name.empty())
            text.Format(kCloseSetQuestion, active.c_str());
        else
            text.Format(kSwitchSetQuestion, name.c_str());
        if (MessageBox(text.GetString(), kDisplayManagementCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    }
    // A requested name becomes a folder below the display settings.
    if (!name.empty() && !dm::IsPlainNameComponent(name.c_str()))
        return false;
    CDocumentLock lock(m_docMutex);
    if (!lock)
        return false;
    const std::shared_ptr<Rux::IProjectFolders> folders = ProjectFolders();
    const std::string folder = DisplaySettingsFolder(*folders, true);
    dm::CSet& current = m_displaySets.current;
    // The save has to come before Clear or Load replaces the contents. It takes place even if the
    // new set then fails to load.
    if (!active.empty())
        current.Save(folder.c_str(), m_displaySets.saveStateOnExit);
    if (name.empty())
    {
        current.Clear();
    }
    else
    {
        // A set that cannot be loaded leaves the current set empty and not valid.
        if (current.Load(JoinFolder(folder, name).c_str()))
        {
            current.MarkAvailable(m_displaySets.available);
            current.SetOpen(true, false);
        }
        else
        {
            current.Clear();
        }
    }
    // A failed load is counted too, since it has emptied the current set.
    ++current.m_changeCount;
    return true;
}

void CControllerDoc::OnDisplayManagerClosed()
{
    // ReapplyDisplaySet takes a callback that is still set as a sign that the dialog is open.
    m_closeDisplayManager = nullptr;
    if (m_fillDisplaySetCombo)
    {
        const std::shared_ptr<Rux::IProjectFolders> folders = ProjectFolders();
        m_fillDisplaySetCombo(DisplaySettingsFolder(*folders, false), GetActiveDisplaySetName());
    }
    if (m_displaySets.layoutLibraryInstalled)
        PassWindowOptions();
}

void CControllerDoc::ReapplyDisplaySet()
{
    if (m_closeDisplayManager)
    {
        // Closing the dialog ends in OnDisplayManagerClosed, which forgets it.
        auto close = m_closeDisplayManager;
        // The call goes through a copy because OnDisplayManagerClosed clears the member while the
        // callback is still running.
        close();
    }
    m_displaySets.current.MarkAvailable(m_displaySets.available);
    RequestWorker(kRequestRestoreDisplaySet);
}

bool CControllerDoc::WriteActiveDisplaySet()
{
    const std::shared_ptr<Rux::IProjectFolders> folders = ProjectFolders();
    return WriteActiveDisplaySetFile(DisplaySettingsFolder(*folders, true), m_displaySets.current);
}
} // namespace Rux::App
