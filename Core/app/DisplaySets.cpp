// The document's display sets, the active display set file and the window
// options the docking service takes.
#include "Core/app/DisplaySets.h"

#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Core/app/StartFiles.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXSettings.h"
#include "libraries/util/Paths.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/suite/WindowDocking.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileOpen.h"

namespace Rux::App
{
namespace
{
// Keeps one current display set in the shared state and moves it through start, switch, close and
// save. At the start the active display set file or a newly made default decides which set is
// loaded, and later switches save the old set and load the new one under the document mutex. Both
// go through LoadSet, which records why a set could not be read; the operator is told separately,
// after the lock is gone. Changed window options are rebuilt into a map and handed to the docking
// service, while other display work is requested from the host. At the close the file is written
// again, but only if this run had a set open.
constexpr const char* kDisplaysRoot = "Displays";
constexpr const char* kActiveDisplaySetFileWhat = "The active display set file";
constexpr int kNavigationDisplay = 12;
constexpr const char* kDisplayManagementCaption = "Display Management";
constexpr const char* kCloseSetQuestion = "Do you really want to close active set '%s' ?";
constexpr const char* kSwitchSetQuestion =
    "Do you really want to switch to display set '%s' ?\n[This will close all active displays]";

std::string DisplaySettingsFolder(const Rux::IProjectFolders& folders, bool trailing)
{
    // GetString points into a temporary CString, so the text is copied into the returned
    // std::string before the temporary goes.
    return folders.GetFolder(kProjectFolderDisplaySettings, trailing).GetString();
}

// Prefers the name in the project settings and falls back to the last part of the project folder.
// Other folder providers, such as CDatabaseFolders, fail the cast and take the fallback, as do
// settings with an empty name.
std::string ProjectNameOf(const Rux::IProjectFolders& folders)
{
    if (const auto* settings = dynamic_cast<const CProjectSettings*>(&folders))
    {
        const CString name = settings->GetProjectName();
        if (!name.IsEmpty())
            return name.GetString();
    }
    CString root = folders.GetProjectFolder();
    // Trailing separators go first so that the folder's own name is the last part:
    // "/data/Harbour/" becomes "/data/Harbour", which gives "Harbour".
    root.TrimRight("/\\");
    return GetFileNameFromPath(root).GetString();
}

std::string JoinFolder(const std::string& folder, const std::string& name)
{
    // An empty folder adds no separator, since "/" + name would point at the file system root.
    // "/p/Sets" and "/p/Sets/" both give "/p/Sets/A" for the name "A".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + "/" + name;
}

// Why the set in the folder could not be read, naming what is missing or
// damaged.
std::string UnreadableSetReason(const std::string& setFolder, const std::string& name)
{
    // The checks run from the outside in, and the first that fails gives the reason. The error
    // code overloads keep a file system error from throwing; it then counts as not there.
    std::error_code ec;
    if (!std::filesystem::is_directory(setFolder, ec))
        return "its folder " + setFolder + " is not there";
    const std::string file = JoinFolder(setFolder, CRUXSettings::MakeFileName(kDisplaysRoot, name.c_str()).GetString());
    if (!std::filesystem::exists(file, ec))
        return "its file " + file + " is not there";
    if (const Rux::FileKind kind = Rux::KindOfFile(file); kind != Rux::FileKind::Regular)
        return "its file " + Rux::FileOpenError{0, kind}.Text(file);
    if (::access(file.c_str(), R_OK) != 0)
        return "its file " + file + " cannot be read: " + std::strerror(errno);
    // Reached only when the file exists, is a regular file and may be read, so what is left to
    // blame is its content.
    return "its file " + file + " is damaged or cut short (it is not a settings file this program reads)";
}
} // namespace

bool WriteActiveDisplaySetFile(const std::string& folder, const dm::CSet& set)
{
    if (folder.empty())
        return false;
    // The set's name goes to the constructor, but SaveAs below stores the file under the fixed
    // base name, so there is one such file per folder whatever the set is called.
    CRUXSettings file(kDisplaysRoot, set.m_name, "");
    file.SetSection("General");
    bool ok = file.WriteInt("Version", 1);
    // The write stands left of "&& ok" so that it is tried even after an earlier one failed. The
    // last line has the opposite order: with any value missing, SaveAs is not run and the file on
    // disk stays.
    ok = file.WriteString("Description", set.m_description) && ok;
    ok = file.WriteString("TemplateDb", set.m_templateDb) && ok;
    ok = file.WriteString("UserName", set.m_userName) && ok;
    ok = file.WriteInt("Number of Displays", int(set.m_displays.size())) && ok;
    ok = file.WriteString("XMLFILE", CRUXSettings::MakeFileName(kDisplaysRoot, set.m_name)) && ok;
    ok = file.WriteString("ActiveSet", set.m_name) && ok;
    return ok && file.SaveAs(folder.c_str(), kActiveDisplaySetBaseName);
}

bool ReadActiveDisplaySetFile(const std::string& folder, const std::string& fallbackName, std::string& activeSet)
{
    if (folder.empty())
        return false;
    CRUXSettings file(kDisplaysRoot, fallbackName.c_str(), "");
    if (!file.LoadFile(folder.c_str(), kActiveDisplaySetFileName))
        return false;
    file.SetSection("General");
    // Read into a local first, which is what leaves the caller's name untouched when the value is
    // missing.
    CString value;
    if (!file.ReadString("ActiveSet", value))
        return false;
    activeSet = value.GetString();
    return true;
}

// Each option is present as 1 or 0, so one that is switched off is passed as 0 and not left out.
// With only enableSticky set, "bEnablePlinx" is 1 and the other five are 0.
std::map<std::string, int> BuildWindowOptionMap(const sDisplaySetState& state)
{
    return {
        {"bEnablePlinx", state.enableSticky ? 1 : 0}, {"bFreeze", state.enableFreeze ? 1 : 0},
        {"bMinimize", state.enableMinimize ? 1 : 0},  {"bMaximize", state.enableMaximize ? 1 : 0},
        {"bClose", state.enableClose ? 1 : 0},        {"bRestore", state.enableRestore ? 1 : 0},
    };
}
std::string CDisplaySets::GetActiveDisplaySetName() const
{
    // The open flag decides, not the name: a set that has a name but is not open counts as none,
    // and callers take the empty text as "no set active".
    return m_state.current.m_open ? m_state.current.m_name.GetString() : std::string();
}

void CDisplaySets::RefreshDisplayAvailability()
{
    // One entry more than the number of kinds, so kDisplayKindCount itself is a valid index.
    // Filled with true, the list holds no kind back here.
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    m_state.available.Build(dm::CKindImageList(16, 16), offered, GetProgramPath(true));
    m_state.current.MarkAvailable(m_state.available);
}

void CDisplaySets::PassWindowOptions()
{
    m_state.windowMap = BuildWindowOptionMap(m_state);
    Rux::Suite::SetPlinx(m_state.windowMap, static_cast<unsigned long>(getpid()));
}

void CDisplaySets::StartDisplaySets()
{
    dm::CSet& current = m_state.current;
    current.Clear();
    const std::shared_ptr<Rux::IProjectFolders> folders = m_host.DisplayFolders();
    const std::string folder = DisplaySettingsFolder(*folders, true);

    // Says that the file exists, not that it could be read. A damaged file therefore does not
    // cause a default set to be made.
    bool fromFile = false;
    const std::string activeFile = JoinFolder(folder, kActiveDisplaySetFileName);
    if (FileExists(activeFile.c_str()))
    {
        fromFile = true;
        // The set the state names for modes 2 and 1. In another mode it stays empty, and then no
        // set is opened below, even if the file names one.
        std::string name;
        if (m_state.retrieveMode == 2)
            name = m_state.userDefinedActiveSet;
        else if (m_state.retrieveMode == 1)
            name = m_state.lastActiveSet;
        // A file that is there but cannot be read is told and kept: the
        // close does not write over it.
        const bool readable = StartFiles().ExamineBeforeRead(kActiveDisplaySetFileWhat, activeFile);
        std::string active;
        const bool read = readable && ReadActiveDisplaySetFile(folder, name, active);
        if (readable && !read)
            StartFiles().NoteRead(kActiveDisplaySetFileWhat, activeFile, CStartFiles::eRead::Damaged,
                                  "it is damaged or cut short (it is not a settings file naming the active set)");
        else if (read)
            StartFiles().NoteRead(kActiveDisplaySetFileWhat, activeFile, CStartFiles::eRead::Whole, {});
        if (!name.empty())
        {
            // The file's name wins and the state's name only stands in for it. With mode 1,
            // lastActiveSet "Survey" and "Harbour" in the file, "Harbour" is opened; if the file
            // cannot be read, "Survey" is.
            if (!read)
                active = name;
            // The file is the operator's, but a name from it must stay a
            // name of a set below the folder.
            if (dm::IsPlainNameComponent(active.c_str()) && LoadSet(folder, active))
                current.SetOpen(true, false);
            else
                current.Clear();
        }
    }
    if (!fromFile)
    {
        m_state.retrieveMode = 1;
        const std::string project = ProjectNameOf(*folders);
        const std::string title = m_host.DefaultSetTitle(project);
        const CString created = dm::CreateDefaultDisplaySet(folder.c_str(), project.c_str(), title.c_str(),
                                                            m_host.DefaultSetDatabase().c_str(), "Controller");
        // An empty name means that no default set was made; LoadSet is then skipped and records no
        // reason.
        if (!created.IsEmpty() && LoadSet(folder, created.GetString()))
            current.SetOpen(true, false);
        else
            current.Clear();
    }
    TellUnreadableSet();

    RefreshDisplayAvailability();
    // Counted whether or not a set was opened, as the current set was cleared in either case.
    ++current.m_changeCount;

    PassWindowOptions();
    // The result is kept because later changes pass the window options again only when the install
    // succeeded.
    m_state.layoutLibraryInstalled = Rux::Suite::InstallPlinx() != 0;
    m_host.RequestDisplayWork(WorkerRequest::DisplayOptions);
}

sDisplayOptions CDisplaySets::DisplayOptions() const
{
    const sDisplaySetState& d = m_state;
    // Filled by position, so the order must match the fields of sDisplayOptions. Eight of them are
    // bools, and two that change places would still compile.
    return {d.retrieveMode, d.userDefinedActiveSet, d.lastActiveSet,     d.saveStateOnExit,
            d.enableSticky, d.enableFreeze,         d.enableMinimize,    d.enableMaximize,
            d.enableClose,  d.enableRestore,        d.loadSharedSettings};
}

// The counterpart of DisplayOptions: an option added to one must be added to the other, or the
// dialog's edit of it is lost.
void CDisplaySets::SetDisplayOptions(const sDisplayOptions& options)
{
    sDisplaySetState& d = m_state;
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

bool CDisplaySets::EditDisplayOptions()
{
    const sDisplaySetState& d = m_state;
    sDisplayOptions options = DisplayOptions();
    // The dialog works on a copy, so a cancel leaves the state as it was. Having no dialog set
    // counts as a cancel.
    if (!m_displayOptionsDialog || !m_displayOptionsDialog(options))
        return false;
    // Must be compared before SetDisplayOptions, because d refers to the live state and would
    // afterwards equal the new options.
    const bool windowsChanged = options.enableSticky != d.enableSticky || options.enableFreeze != d.enableFreeze ||
                                options.enableMinimize != d.enableMinimize ||
                                options.enableMaximize != d.enableMaximize || options.enableClose != d.enableClose ||
                                options.enableRestore != d.enableRestore;
    SetDisplayOptions(options);
    if (windowsChanged && d.layoutLibraryInstalled)
        PassWindowOptions();
    if (m_mainWindowPresent)
        m_host.RequestDisplayWork(WorkerRequest::DisplayOptions);
    return true;
}

bool CDisplaySets::SetActiveDisplaySet(const std::string& name, bool noQuestion)
{
    const std::string active = GetActiveDisplaySetName();
    // Also covers a close while no set is open, since both names are then empty.
    if (name == active)
        return false;
    // The question is asked before the mutex is taken, so the worker is not held up while the
    // operator decides.
    if (!noQuestion && !active.empty() && m_state.current.CountActiveDisplays() > 0)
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
    {
        CDocumentLock lock(m_host.DisplayMutex());
        if (!lock)
            return false;
        const std::shared_ptr<Rux::IProjectFolders> folders = m_host.DisplayFolders();
        const std::string folder = DisplaySettingsFolder(*folders, true);
        dm::CSet& current = m_state.current;
        // Saved before LoadSet or Clear, both of which work on this same object and would lose the
        // old set's content.
        if (!active.empty())
            current.Save(folder.c_str(), m_state.saveStateOnExit);
        if (name.empty())
        {
            current.Clear();
            // A deliberate close drops the reason of an earlier failed load, so WhyNoDisplaySet
            // does not go on reporting it.
            m_unreadableSet.clear();
        }
        else
        {
            // A set that cannot be loaded leaves the current set empty and not valid.
            if (LoadSet(folder, name))
            {
                current.MarkAvailable(m_state.available);
                current.SetOpen(true, false);
            }
            else
            {
                current.Clear();
            }
        }
        ++current.m_changeCount;
    }
    // Told once the worker may read the sets again.
    TellUnreadableSet();
    // True also when the new set could not be loaded: the old one is closed by then, so the active
    // set did change.
    return true;
}

// Only loads and records; opening the set, or clearing it after a failure, is left to the caller.
// The reason is not shown here because SetActiveDisplaySet calls this under the document mutex.
bool CDisplaySets::LoadSet(const std::string& displaysFolder, const std::string& name)
{
    const std::string setFolder = JoinFolder(displaysFolder, name);
    if (m_state.current.Load(setFolder.c_str()))
    {
        m_openedThisRun = true;
        m_unreadableSet.clear();
        m_unreadableTold = true;
        return true;
    }
    m_unreadableSet = "the display set " + name + " could not be opened: " + UnreadableSetReason(setFolder, name);
    m_unreadableTold = false;
    return false;
}

void CDisplaySets::TellUnreadableSet()
{
    if (m_unreadableTold || m_unreadableSet.empty())
        return;
    // Marked before the message goes out, so the same failure is told once; the next failed
    // LoadSet resets it.
    m_unreadableTold = true;
    std::string text = m_unreadableSet;
    // Only the copy gets the capital letter, as the stored reason is also returned by
    // WhyNoDisplaySet. The early return above ensures there is a first character.
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    QLog::LogEx(QLog::MaskMessageBox | QLog::MaskConsole, QLog::Warning, "%s.", text.c_str());
}

std::string CDisplaySets::WhyNoDisplaySet() const
{
    if (m_state.current.m_open)
        return {};
    return m_unreadableSet.empty() ? std::string("no display set is open") : m_unreadableSet;
}

void CDisplaySets::OnDisplayManagerClosed()
{
    // Forgotten first, so that a later ReapplyDisplaySet does not try to close a dialog that is
    // already gone.
    m_closeDisplayManager = nullptr;
    if (m_fillDisplaySetCombo)
    {
        const std::shared_ptr<Rux::IProjectFolders> folders = m_host.DisplayFolders();
        m_fillDisplaySetCombo(DisplaySettingsFolder(*folders, false), GetActiveDisplaySetName());
    }
    if (m_state.layoutLibraryInstalled)
        PassWindowOptions();
}

void CDisplaySets::ReapplyDisplaySet()
{
    if (m_closeDisplayManager)
    {
        // Closing the dialog ends in OnDisplayManagerClosed, which forgets it.
        auto close = m_closeDisplayManager;
        // The copy is called, not the member: OnDisplayManagerClosed sets the member to null
        // during this call, which would destroy the function while it is still running.
        close();
    }
    m_state.current.MarkAvailable(m_state.available);
    m_host.RequestDisplayWork(WorkerRequest::RestoreDisplaySet);
}

bool CDisplaySets::WriteActiveDisplaySet()
{
    // The file names the set this run has open. A run that never had one
    // open (its settings store named no set, or the set could not be
    // loaded) knows nothing of the project's set and leaves the file as it
    // is. One whose set the operator closed says so: no set was active.
    if (!m_state.current.m_open && !m_openedThisRun)
        return false;
    const std::shared_ptr<Rux::IProjectFolders> folders = m_host.DisplayFolders();
    const std::string folder = DisplaySettingsFolder(*folders, true);
    if (std::string why; !StartFiles().MayWrite(JoinFolder(folder, kActiveDisplaySetFileName), why))
    {
        QLog::Log(QLog::Warning, "The active display set file is not written: %s", why.c_str());
        return false;
    }
    // With the set closed by the operator, a default-constructed one is written in its place.
    const bool written = WriteActiveDisplaySetFile(folder, m_state.current.m_open ? m_state.current : dm::CSet());
    // Noted only after a successful write, so StartFiles does not take a failed one for a file
    // written by this run.
    if (written)
        StartFiles().NoteWritten(JoinFolder(folder, kActiveDisplaySetFileName));
    return written;
}
} // namespace Rux::App
