/*
 * Turns a file dialog's presets and flags into a configured Qt dialog and carries the chosen paths
 * back. DoModal asks the process-wide service to run the dialog; the Qt service builds a window,
 * has Configure set it up, and hands the paths over through SetResult before it answers IDOK. The
 * service sits in a single slot behind a mutex, and the headless one fills the slot when it is
 * empty. LockedFileDialog enforces the folder lock both while the user navigates and on accept.
 */
#include "libraries/ui/FileDialog.h"

#include "platform/win32/MessageBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QToolButton>

#include <mutex>

namespace
{
QString FileDialogText(const CString& text)
{
    return QString::fromUtf8(text.GetString());
}

std::mutex& FileDialogServiceLock()
{
    // A function-local static is built on first use, so the lock also works when another static
    // initialiser asks for the service.
    static std::mutex lock;
    return lock;
}

std::shared_ptr<Rux::IFileDialogService>& FileDialogServiceSlot()
{
    static std::shared_ptr<Rux::IFileDialogService> service;
    return service;
}

// Gives paths one comparable form. canonicalFilePath is empty for a path that does not exist, such
// as a new file's folder, so the cleaned absolute path stands in: a missing "/data/a/../b" becomes
// "/data/b".
QString FileDialogCanonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
} // namespace

CRUXFileDialog::CRUXFileDialog(bool open, const char* defaultExtension, const char* fileName, DWORD flags,
                               const char* filter, QWidget* parent)
    : m_bOpen(open), m_dwFlags(flags), m_pParent(parent)
{
    m_presets.defaultExtension = defaultExtension ? defaultExtension : "";
    m_presets.fileName = fileName ? fileName : "";
    m_presets.filter = filter ? filter : "";
}

CRUXFileDialog::~CRUXFileDialog() = default;

void CRUXFileDialog::SetFileType(DWORD fileType, bool allowBrowsing, int setFilter)
{
    ApplyProjectFileType(m_presets, m_pProjectSettings, fileType, allowBrowsing, setFilter != 0);
}

void CRUXFileDialog::SetInitialFolder(const CString& folder, bool allowBrowsing)
{
    ApplyInitialFolder(m_presets, folder, allowBrowsing);
}

int CRUXFileDialog::DoModal()
{
    m_selected.clear();
    // The returned shared_ptr lives until the call ends, so replacing the service meanwhile does
    // not destroy the one that is running.
    const int answer = Rux::GetFileDialogService()->RunFileDialog(*this);
    if (answer != IDOK)
        m_selected.clear();
    // IDOK without any path counts as a cancel, so after IDOK the caller can rely on GetPathName
    // having an entry to return.
    return answer == IDOK && !m_selected.empty() ? IDOK : IDCANCEL;
}

CString CRUXFileDialog::GetPathName() const
{
    return m_selected.empty() ? CString() : m_selected.front();
}

void CRUXFileDialog::GetSelectedPaths(std::vector<CString>& paths) const
{
    paths.clear();
    if (m_dwFlags & OFN_ALLOWMULTISELECT)
        paths = m_selected;
    else if (!m_selected.empty())
        paths.push_back(m_selected.front());
}

void CRUXFileDialog::Configure(QFileDialog& dialog) const
{
    // The lock and the button lookups need the child widgets of Qt's own dialog; a native one does
    // not offer them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (m_bOpen)
    {
        // Multiple selection is tested first, and ExistingFiles already demands existing files, so
        // OFN_FILEMUSTEXIST adds nothing to it.
        if (m_dwFlags & OFN_ALLOWMULTISELECT)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else if (m_dwFlags & OFN_FILEMUSTEXIST)
            dialog.setFileMode(QFileDialog::ExistingFile);
        else
            dialog.setFileMode(QFileDialog::AnyFile);
    }
    else
    {
        dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the inverse of the flag: with flags 0x6 the bit 0x2 is set, the
        // comparison gives false and Qt asks before overwriting.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_dwFlags & OFN_OVERWRITEPROMPT) == 0);
    }
    QStringList filters;
    for (const std::string& f : FileDialogNameFilters(m_presets.filter))
        filters << QString::fromStdString(f);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(FileDialogText(m_presets.defaultExtension));
    if (!m_presets.title.IsEmpty())
        dialog.setWindowTitle(FileDialogText(m_presets.title));
    if (!m_presets.initialFolder.IsEmpty())
        dialog.setDirectory(FileDialogText(m_presets.initialFolder));
    if (!m_presets.fileName.IsEmpty())
        dialog.selectFile(FileDialogText(m_presets.fileName));
    // Must come last: the lock takes the directory the dialog has by now, after the initial folder
    // and the proposed name have been applied.
    if (!m_presets.allowBrowsing)
    {
        if (auto* locked = qobject_cast<Rux::LockedFileDialog*>(&dialog))
            locked->LockToFolder(dialog.directory().absolutePath());
    }
}

bool BrowseForFolder(CString& path, const char* title, QWidget* owner, bool newFolderButton)
{
    return Rux::GetFileDialogService()->BrowseForFolder(path, title ? title : "", owner, newFolderButton);
}

namespace Rux
{
int HeadlessFileDialogService::RunFileDialog(CRUXFileDialog&)
{
    return IDCANCEL;
}

bool HeadlessFileDialogService::BrowseForFolder(CString&, const CString&, QWidget*, bool)
{
    return false;
}

int QtFileDialogService::RunFileDialog(CRUXFileDialog& dialog)
{
    LockedFileDialog window(dialog.GetParent());
    dialog.Configure(window);
    if (window.exec() != QDialog::Accepted)
        return IDCANCEL;
    // Paths go back as UTF-8, the encoding FileDialogText expects.
    std::vector<CString> paths;
    for (const QString& file : window.selectedFiles())
        paths.emplace_back(file.toUtf8().constData());
    dialog.SetResult(std::move(paths));
    return IDOK;
}

bool QtFileDialogService::BrowseForFolder(CString& path, const CString& title, QWidget* owner, bool newFolderButton)
{
    QFileDialog window(owner, FileDialogText(title));
    window.setOption(QFileDialog::DontUseNativeDialog, true);
    window.setFileMode(QFileDialog::Directory);
    window.setOption(QFileDialog::ShowDirsOnly, true);
    // The path is only a starting point here and is written solely after an accepted choice, so a
    // cancel leaves the caller's value alone.
    if (!path.IsEmpty())
        window.setDirectory(FileDialogText(path));
    if (!newFolderButton)
        if (auto* button = window.findChild<QToolButton*>("newFolderButton"))
            button->hide();
    if (window.exec() != QDialog::Accepted || window.selectedFiles().isEmpty())
        return false;
    path = CString(window.selectedFiles().front().toUtf8().constData());
    return true;
}

std::shared_ptr<IFileDialogService> GetFileDialogService()
{
    // Held over both the check and the creation, so two threads cannot each install a headless
    // service. The caller gets its own reference, copied before the lock is released.
    std::lock_guard lock(FileDialogServiceLock());
    if (!FileDialogServiceSlot())
        FileDialogServiceSlot() = std::make_shared<HeadlessFileDialogService>();
    return FileDialogServiceSlot();
}

void SetFileDialogService(std::shared_ptr<IFileDialogService> service)
{
    std::lock_guard lock(FileDialogServiceLock());
    // A null service empties the slot, and the next GetFileDialogService falls back to the
    // headless one.
    FileDialogServiceSlot() = std::move(service);
}

void LockedFileDialog::LockToFolder(const QString& folder)
{
    m_lock = folder.isEmpty() ? QString() : FileDialogCanonical(folder);
    const bool locked = !m_lock.isEmpty();
    // These are the object names Qt gives its dialog's widgets; one that is not found is skipped.
    if (auto* lookIn = findChild<QComboBox*>("lookInCombo"))
        lookIn->setEnabled(!locked);
    for (const char* name : {"toParentButton", "newFolderButton", "backButton", "forwardButton"})
        if (auto* button = findChild<QToolButton*>(name))
            button->setVisible(!locked);
    if (auto* places = findChild<QAbstractItemView*>("sidebar"))
        places->setVisible(!locked);
    if (!locked)
        return;
    // Leaving out QDir::Dirs keeps folders off the list, while the Hidden bit survives if it was
    // set.
    setFilter(QDir::Files | QDir::NoDotAndDotDot | (filter() & QDir::Hidden));
    setDirectory(m_lock);
    // The handler is connected once, as each further connect would add another. It reads m_lock
    // when it runs, so it follows later locks and releases.
    if (m_watching)
        return;
    m_watching = true;
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& entered) {
        // Going back waits for the event loop, so that the dialog finishes entering the folder
        // before it is moved again.
        if (!m_lock.isEmpty() && FileDialogCanonical(entered) != m_lock)
            QTimer::singleShot(0, this, [this] { setDirectory(m_lock); });
    });
}

// Only files directly in the folder pass: with "/jobs/a" locked, "/jobs/a/x" does and
// "/jobs/a/sub/x" does not.
bool LockedFileDialog::InLockedFolder(const QString& path) const
{
    return FileDialogCanonical(QFileInfo(path).absolutePath()) == m_lock;
}

void LockedFileDialog::accept()
{
    if (!m_lock.isEmpty())
    {
        // A typed name can carry a path, so the filtered list alone is not enough. One refused
        // entry refuses the whole selection, and the dialog stays open.
        for (const QString& file : selectedFiles())
        {
            // A folder's name would open that folder.
            if (!InLockedFolder(file) || QFileInfo(file).isDir())
            {
                setDirectory(m_lock);
                return;
            }
        }
    }
    QFileDialog::accept();
}
} // namespace Rux
