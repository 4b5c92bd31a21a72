#pragma once
// The "Session Setup" dialog: a shortcut bar of groups and items on the
// left, one settings page at a time on the right (CSessionProperty). It owns
// the data of every page (CSessionSetupData) and is the pages' host
// (SetupPageHost.h): the document fills it with copies and pointers, runs it
// modally and takes the copies back after OK.
// OK validates first and stays open on a failed check; only then does the
// dialog write its own files (ASCII output headers, the WSV header record,
// the job number and its history) and close. Cancel writes nothing.
#include "Core/dialogs/SessionSetupSource.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ui/SplitDialog.h"

#include <QPointer>

#include <memory>
#include <vector>

class QFileSystemWatcher;
class QPushButton;

namespace dm::ui
{
class CProjectSettingsListener;
}

namespace Rux::SessionSetup
{

class CSessionProperty;

class CDiaSessionSetup : public CQSplitDialog, public CSetupPageHost, public Rux::FormatSpecifier::ISessionSetupValues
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
    void OnShortcutItem(int wParam, int group, int item) override;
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

    // The pages' host.
    QWidget& HostWindow() override { return *this; }
    void NotifyMessageShown(const QString& text) override { emit messageShown(text); }
    void ShowLineInfo(bool show) override;
    CSessionInfo* InfoWindow() const override { return m_pInfoWnd; }
    void LoadAsciiHeaders() override;
    void StartFolderWatch(QObject* receiver) override;
    void StopFolderWatch() override;
    bool IsFolderWatchRunning() const override { return m_pWatch != nullptr; }
    void WaitWhileProcessRuns(QWidget* window, Rux::Process& process) override;
    CShortcutBarCtrl& ShortcutBar() const override { return *m_ShortcutBar; }
    CImageList* StateImages() const override { return m_pStateImages; }
    CImageList* SystemTypeImages() const override { return m_ImageList; }

    CSessionProperty& Property() const { return *m_Property; }
    unsigned GroupMask() const { return m_nGroupMask; }

    // What file-name templates previewed on the pages read: the working
    // copies, and the running document the setup was opened from.
    const CSession& SetupSession() const override;
    const CNodeDefList& SetupNodes() const override;
    const CObjDefList& SetupObjects() const override;
    const CProjectSettings* SetupProjectSettings() const override;
    const Rux::App::CControllerDoc* SetupDocument() const override { return m_pControllerDoc; }
    // The material of the dumping settings being edited.
    std::string SelectedMaterialName() const override;
    std::string EditedStorageDatabasePath() const override { return Storage().databasePath.GetString(); }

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
