#pragma once
// The project's folders as the core services need them (the log folder above
// all). The project settings implement this interface and install it at
// start-up, so that the core and the common utilities never depend on them.
#include <functional>
#include <memory>

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

// Folder kind of the project's log files ("LogFiles" below the project folder).
constexpr DWORD kProjectFolderLogFiles = 0x800;

namespace Rux
{

class IProjectFolders
{
public:
    virtual ~IProjectFolders() = default;
    // The project sub-folder of a kind; with the flag it ends in a separator.
    virtual CString GetFolder(DWORD kind, bool trailingSeparator) const = 0;
    // The project folder itself.
    virtual CString GetProjectFolder() const = 0;
    // The sub-folder text of a kind with its leading separator ("/Geoid"); empty when none.
    virtual CString GetSubFolder(DWORD) const { return CString(); }
    // The second (alternate) project base folder; empty when none is set.
    virtual CString GetAlternateFolder() const { return CString(); }
    // The folder kinds that never use the alternate base folder (one bit each).
    virtual DWORD GetAlternateExcludedMask() const { return 0xFFFFFFFF; }
};

// The project's file types as file dialogs need them: the sub-folder, the
// default extension and the dialog filter of a file-type bit.
class IProjectFileTypes : public IProjectFolders
{
public:
    // The extension without its point; empty for none.
    virtual CString GetDefaultExtension(DWORD kind) const = 0;
    // "Name (patterns)|patterns|..." ending in "|"; with the flag every "|"
    // is a NUL character and one more NUL ends the text.
    virtual CString GetFileDialogFilter(DWORD kind, bool nulSeparated) const = 0;
};

// The process-wide project (CProjectSettings::Instance); null until the
// project settings install theirs.
std::shared_ptr<IProjectFolders> GetProjectFolders();
void SetProjectFolders(std::shared_ptr<IProjectFolders> folders);

// Makes a project object of its own for a component that keeps one (the file
// logger: first flag 1, mode 0, i.e. the current project settings file).
// Without an installed factory the process-wide project is shared.
using ProjectFoldersFactory = std::function<std::shared_ptr<IProjectFolders>()>;
void SetProjectFoldersFactory(ProjectFoldersFactory factory);
std::shared_ptr<IProjectFolders> CreateProjectFolders();

// A project at a fixed folder: kind 0x800 is its "LogFiles" sub-folder, any
// other kind the project folder itself. For batch tools and tests.
class FixedProjectFolders : public IProjectFolders
{
public:
    explicit FixedProjectFolders(CString projectFolder) : m_folder(std::move(projectFolder)) {}
    CString GetFolder(DWORD kind, bool trailingSeparator) const override;
    CString GetProjectFolder() const override { return m_folder; }

private:
    CString m_folder;
};

} // namespace Rux
