#pragma once
// The "Session Setup" dialog: a shortcut bar of groups and items on the
// left, one settings page at a time on the right (CSessionProperty). It owns
// the data of every page (CSessionSetupData): the document fills it with
// copies and pointers, runs it modally and takes the copies back after OK.
// OK validates first and stays open on a failed check; only then does the
// dialog write its own files (ASCII output headers, the WSV header record,
// the job number and its history) and close. Cancel writes nothing.
#include "Core/dialogs/SessionSetupSource.h"
#include "Core/setup/session/SessionSetupData.h"
#include "libraries/ui/SplitDialog.h"

#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CImageList;
class CDiaEditCreateDynamicSurface;
class CDiaJobnumberHistory;
class CDiaProgress;
class QDialog;
class CShortcutBarCtrl;
class CTaboluHeader;
class QFileSystemWatcher;
class QMenu;
class QPushButton;

namespace Rux
{
class Process;
class IFileDialogService;
class IMessageBoxService;
} // namespace Rux
namespace dm::ui
{
class CProjectSettingsListener;
}

namespace Rux::SessionSetup
{

class CSessionInfo;
class CSessionProperty;

// The user-defined WSV MBES header record as OK writes it.
inline constexpr std::size_t kWsvUserHeaderSize = 476;

class CDiaSessionSetup : public CQSplitDialog,
                         public CSessionSetupData,
                         public Rux::FormatSpecifier::ISessionSetupValues
{
    Q_OBJECT
public:
    static constexpr UINT IDD = 2802;
    enum : int
    {
        IDC_SHORTCUTBAR = 2801,
        IDC_PROPERTY = 2800,
    };
    // Line-database menu commands.
    enum : unsigned
    {
        kCmdAddLineDatabase = 2900,
        kCmdMruFirst = 2901,
        kCmdMruLast = 2910,
        kCmdRemoveFirst = 2951,
        kCmdRemoveLast = 2960,
    };

    CDiaSessionSetup(int product, int component, QWidget* parent = nullptr);
    ~CDiaSessionSetup() override;

    // Builds the bar and the panes, restores the layout and opens the start page.
    bool OnInitDialog();
    void OnOK();
    void OnCancel();

    // The bar's notifications; wParam 1 also selects the item in the bar.
    void OnShortcutItem(int wParam, int group, int item);
    void OnShortcutGroupOpened(int group);
    void OnShortcutContextMenu(int hitCode);
    // The context menu of the open group, built (and shown by OnShortcutContextMenu).
    void BuildContextMenu(QMenu& menu) const;
    void OnContextCommand(unsigned command);
    // The Planning group's add and remove menus (items 2 and 3).
    void BuildLineDatabaseMenu(QMenu& menu, int item) const;
    void OnLineDatabaseCommand(unsigned command);
    bool AddLineDatabase(CString path);
    void UpdateTitle();
    // "_RUXMESSAGE_PS": the bar is rebuilt and keeps its open group and item.
    void OnProjectSettingsChanged();
    void BuildShortcutBar();
    void BuildGroupMask();

    // Services for pages that need the windows.
    void ShowLineInfo(bool show);
    CSessionInfo* InfoWindow() const { return m_pInfoWnd; }
    void LoadAsciiHeaders();
    // The log file page's folder watch: receiver gets a timer event 100 at
    // every change of a file name or write time in the ASCII output folder.
    void StartFolderWatch(QObject* receiver);
    void StopFolderWatch();
    bool IsFolderWatchRunning() const { return m_pWatch != nullptr; }
    // Disables the dialog while the process runs; the event loop keeps running.
    void WaitWhileProcessRuns(QWidget* window, Rux::Process& process);

    CShortcutBarCtrl& ShortcutBar() const { return *m_ShortcutBar; }
    CSessionProperty& Property() const { return *m_Property; }
    unsigned GroupMask() const { return m_nGroupMask; }
    CImageList* StateImages() const { return m_pStateImages; }
    // The images of the system types (image i: system type i), for the pages' systems grids.
    CImageList* SystemTypeImages() const { return m_ImageList; }

    // What file-name templates previewed on the pages read: the working
    // copies, and the running document the setup was opened from.
    const CSession& SetupSession() const override;
    const CNodeDefList& SetupNodes() const override;
    const CObjDefList& SetupObjects() const override;
    const CProjectSettings* SetupProjectSettings() const override;
    const Rux::App::CControllerDoc* SetupDocument() const override { return m_pControllerDoc; }
    // The material of the dumping settings being edited.
    std::string SelectedMaterialName() const override;
    std::string EditedStorageDatabasePath() const override { return m_strStorageDatabase.GetString(); }

    // The sub-dialogs the pages open, made with the page as parent (tests
    // put their own in): the job numbers used before (filled from
    // m_JobNumbers), the progress of a long grid operation, and a new
    // dynamic surface named from this setup's values.
    std::function<std::unique_ptr<CDiaJobnumberHistory>(QWidget*)> m_makeJobNumberHistory;
    std::function<std::unique_ptr<CDiaProgress>(QWidget*)> m_makeProgress;
    std::function<std::unique_ptr<CDiaEditCreateDynamicSurface>(QWidget*)> m_makeDynamicSurface;

    // The running document, for the values above (null when the setup was
    // not opened from one).
    const Rux::App::CControllerDoc* m_pControllerDoc = nullptr;

    // Injected services (the process-wide ones by default).
    std::shared_ptr<Rux::IMessageBoxService> m_boxes;
    Rux::IFileDialogService* m_fileDialogs = nullptr;
    // Shows a popup menu and returns the command chosen, 0 for none.
    std::function<unsigned(QMenu&)> m_trackPopup;
    // Runs a page's sub-dialog modally (tests script it); empty: exec().
    std::function<int(::QDialog&)> m_runSubDialog;
    // Writes the history file (tests point it elsewhere; empty: the user's data folder).
    std::function<bool(const CString&, const std::vector<CString>&)> m_saveJobNumberHistory;

    // Pointers into the document beyond the data's.
    std::vector<std::string>* m_pAsciiOutputs = nullptr;
    // Own state of the services.
    std::vector<std::unique_ptr<CTaboluHeader>>* m_pAsciiHeaders = nullptr;
    std::optional<std::array<std::uint8_t, kWsvUserHeaderSize>> m_WsvHeader;
    // Objects a page hands to the dialog for its lifetime.
    std::unique_ptr<QObject> m_pPageObject1, m_pPageObject2;

signals:
    // A check or commit message for the operator was shown (text, icon).
    void messageShown(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;
    void OnPanesChanged() override;

private:
    int Message(const std::string& text, UINT style);
    void OnDestroy();
    void LayoutBottomControls();
    void ShowGroupPage(int groupIndex, bool force);
    bool CommitFiles();
    unsigned TrackPopup(QMenu& menu);

    CShortcutBarCtrl* m_ShortcutBar = nullptr;
    CSessionProperty* m_Property = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QWidget* m_grip = nullptr;
    unsigned m_nGroupMask = 0;
    CSessionInfo* m_pInfoWnd = nullptr;
    CImageList* m_pStateImages = nullptr;
    CImageList* m_ImageList = nullptr;
    std::vector<CImageList*> m_groupImages;
    std::vector<std::unique_ptr<CTaboluHeader>> m_asciiHeaders;
    QFileSystemWatcher* m_pWatch = nullptr;
    QPointer<QObject> m_watchReceiver;
    std::unique_ptr<dm::ui::CProjectSettingsListener> m_settingsListener;
    bool m_initialised = false;
    bool m_destroyed = false;
};

// The last Planning page shown, one value for the process (tests reset it).
int& LastPlanningPage();
} // namespace Rux::SessionSetup
