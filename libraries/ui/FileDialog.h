#pragma once
// The open and save dialog of the setup dialogs and pages. Given a project
// file type it starts in that type's project sub-folder with the type's
// default extension and filter; it can keep the operator in its starting
// folder; with multiple selection it hands back every chosen path.
// BrowseForFolder picks a folder.
//
// Both go through the process's file-dialog service, so that tests and
// batch runs answer without a window: programs install QtFileDialogService,
// which shows the program's own (not the desktop's) file dialog, since only
// that one can be held in a folder.
#include "libraries/ui/base/FileDialogPresets.h"

#include <QFileDialog>

#include <memory>
#include <vector>

// Dialog flags.
constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
// The dialog leaves the process's current folder alone.
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

class CRUXFileDialog
{
public:
    // The filter is "Name|patterns|...|", as the project gives them.
    CRUXFileDialog(bool open, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                   DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                   QWidget* parent = nullptr);
    ~CRUXFileDialog();

    // The project whose file types SetFileType reads; set before it.
    const Rux::IProjectFileTypes* m_pProjectSettings = nullptr;

    void SetFileType(DWORD fileType, bool allowBrowsing = true, int setFilter = 1);
    void SetInitialFolder(const CString& folder, bool allowBrowsing = true);
    void SetTitle(const CString& title) { m_presets.title = title; }

    // IDOK when a file was chosen, else IDCANCEL.
    int DoModal();
    CString GetPathName() const;
    // Every chosen path, in the dialog's order.
    void GetSelectedPaths(std::vector<CString>& paths) const;

    bool IsOpenDialog() const { return m_bOpen; }
    DWORD GetFlags() const { return m_dwFlags; }
    QWidget* GetParent() const { return m_pParent; }
    const sFileDialogPresets& GetPresets() const { return m_presets; }

    // Sets a Qt file dialog up as this dialog: mode, folder, proposed name,
    // extension, filters and, when browsing is not allowed, the folder lock.
    void Configure(QFileDialog& dialog) const;
    // The service's answer: the chosen paths.
    void SetResult(std::vector<CString> paths) { m_selected = std::move(paths); }

private:
    bool m_bOpen;
    DWORD m_dwFlags;
    QWidget* m_pParent;
    sFileDialogPresets m_presets;
    std::vector<CString> m_selected;
};

// Picks a folder, starting at the path's folder; on OK the path becomes the
// chosen folder. The new-folder button only with the flag.
bool BrowseForFolder(CString& path, const char* title, QWidget* owner, bool newFolderButton);

namespace Rux
{
class IFileDialogService
{
public:
    virtual ~IFileDialogService() = default;
    // IDOK after dialog.SetResult with the chosen paths, or IDCANCEL.
    virtual int RunFileDialog(CRUXFileDialog& dialog) = 0;
    virtual bool BrowseForFolder(CString& path, const CString& title, QWidget* owner, bool newFolderButton) = 0;
};

// Chooses nothing: every dialog is cancelled.
class HeadlessFileDialogService : public IFileDialogService
{
public:
    int RunFileDialog(CRUXFileDialog& dialog) override;
    bool BrowseForFolder(CString& path, const CString& title, QWidget* owner, bool newFolderButton) override;
};

// The program's file dialogs on Qt widgets, run modally.
class QtFileDialogService : public IFileDialogService
{
public:
    int RunFileDialog(CRUXFileDialog& dialog) override;
    bool BrowseForFolder(CString& path, const CString& title, QWidget* owner, bool newFolderButton) override;
};

// Never null: without an installed service the headless one answers.
std::shared_ptr<IFileDialogService> GetFileDialogService();
void SetFileDialogService(std::shared_ptr<IFileDialogService> service);

// A file dialog held in one folder: the folder list is read-only, the
// buttons that leave or create folders are gone, no folder shows in the
// file list, entering another folder leads straight back, and a name
// outside the folder is not accepted.
class LockedFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    explicit LockedFileDialog(QWidget* parent = nullptr) : QFileDialog(parent) {}
    // Holds the dialog in the folder; an empty folder releases it.
    void LockToFolder(const QString& folder);
    QString LockedFolder() const { return m_lock; }
    void accept() override;

private:
    bool InLockedFolder(const QString& path) const;
    QString m_lock;
    bool m_watching = false;
};
} // namespace Rux
