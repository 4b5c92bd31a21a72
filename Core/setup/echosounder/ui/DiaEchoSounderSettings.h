#pragma once
// The echosounder / multibeam settings dialog: a modeless window beside the
// running survey. A shortcut bar on the left lists the sounding systems
// ("Echosounders") and the sound-velocity profile commands ("Velocity
// Profile"); the property control on the right hosts either a sheet with
// the pages of the selected system or the profile page. Everything is
// edited on working copies that the document hands over when the dialog is
// made and refreshes while it is open; Apply and OK hand them back through
// the host. Pages report their edits with change flags (1 settings, 2 device
// control, 4 profiles), so that an apply only does what is pending.
#include "Core/app/RemoteDriverControl.h"
#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "libraries/svp/ui/PropertyPageSvp.h"
#include "libraries/ui/PageHost.h"
#include "libraries/ui/SplitDialog.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CShortcutBarCtrl;
class CPropertyCtrl;
class CEmbeddedPropertySheet;
class CImageList;
class QPushButton;
class QMenu;
class QProcess;

namespace Rux::Echosounder::ui
{
class CDiaEchoSounderSettings;

// What a page of a system's sheet is made from.
struct sPageInputs
{
    const sSysDef* system = nullptr;
    CEsDtmDefList* esDtm = nullptr;
    CSnippetSettingsArray* snippets = nullptr;
    sDeviceControlEntry* device = nullptr;
    CEditLog* editLog = nullptr;
    IPageHost* host = nullptr;
    // What the processing settings page reads at each activation.
    std::function<sProcessingContext()> processing;
    // What the side-scan page reads when it is made.
    std::function<sSidescanContext()> sidescan;
};

// Makes the pages of a system's sheet. A page whose subsystem supplies no
// maker is left out of the sheet; the computation setup's pages register
// here when they exist.
class CEchosounderPageFactory
{
public:
    using Maker = std::function<QWidget*(const sPageInputs& inputs, QWidget* parent)>;
    static CEchosounderPageFactory& Instance();
    void Register(ePage page, Maker maker) { m_makers[page] = std::move(maker); }
    bool Has(ePage page) const { return m_makers.count(page) != 0; }
    QWidget* Make(ePage page, const sPageInputs& inputs, QWidget* parent) const;
    static const char* Title(ePage page);
    // The pages this dialog brings itself (settings, quick blocking,
    // backscatter and device control).
    void RegisterBuiltIn();

private:
    std::map<ePage, Maker> m_makers;
};

class CDiaEchoSounderSettings : public CQSplitDialog,
                                public IPageHost,
                                public Svp::ui::ISvpPageOwner,
                                public App::IDeviceControlDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2545,
        IDC_PROPERTY = 2546,
        IDC_BAR = 2547,
        IDC_APPLY = 2548,
        IDC_HELP = 57670,
    };
    static constexpr const char* kActiveTabValue = "ES Settings Active Tab Page";
    static constexpr const char* kImportFolderValue = "Last SVP Import Folder";

    // Reads the stored active tab and import folder.
    explicit CDiaEchoSounderSettings(IEchosounderSettingsHost& host, QWidget* parent = nullptr);
    ~CDiaEchoSounderSettings() override;

    // Before OnInitDialog: the group to open (1 echosounders, 2 profiles).
    void SetInitialGroup(int groupId) { m_initialGroup = groupId; }
    bool OnInitDialog();

    // The document's update calls while the dialog is open.
    bool UpdateDeviceList(const CDeviceControlContainer& devices);
    bool RefreshControlPage(bool lockOnly);
    bool SetEsDtmDefs(const CEsDtmDefList* definitions);
    bool SetSnippetSettings(const CSnippetSettingsArray* snippets);
    bool SetVelocityProfiles(const Svp::CVelocityProfileWrapper* profiles);
    void ApplyEsSettings(bool force);

    // IPageHost
    void SetModified(int flags, bool enableApply) override;
    void ApplySettings(bool force) override { ApplyEsSettings(force); }
    // The profile page edited the working copy.
    void SvpPageChanged() override;
    // Remote driver control committed new device settings.
    void SetDeviceControl(const CDeviceControlContainer& entries) override;
    void RefreshDeviceControlPage() override;

    // The bar's notifications.
    int OnShortcutItem(int group, int item);
    int OnShortcutGroup(int group);
    bool ShowSystemPages(int systemId);
    bool ShowVelocityProfilePage();
    void BuildShortcutBar(bool selectFirst);
    void RebuildShortcutBar();

    // The profile commands.
    void AddManualProfile();
    bool RemoveProfiles();
    // One pass of "Export..."; false: the export dialog is shown again.
    bool ExportProfiles();
    // "Connect to Logger...": starts the logger tool on the project's log
    // files; the dialog waits disabled, without a loop of its own, and reads
    // what the tool wrote when it ends. False when it could not be started.
    bool ConnectToLogger();
    // The logger ended: its new files are imported; the number of profiles added.
    int OnLoggerFinished();
    bool LoggerRunning() const;
    QProcess* LoggerProcess() const { return m_logger; }
    // "Import...": true when a profile was added.
    bool ImportProfiles();
    // "Monitor...": true when confirmed.
    bool SetUpMonitor();
    // The update menu of the folder monitor (true) or of the clicked sound
    // velocity profile system; the chosen command runs.
    void ShowUpdateMenu(bool monitorMode);
    void OnUpdateMenuCommand(int id);
    // Pop-up menus run through this (tests choose without a window); the chosen id or 0.
    std::function<int(QMenu&)> runMenu;

    void OnOK();
    void OnCancel();

    // Modal dialogs run through this (tests answer without exec()).
    std::function<int(::QDialog&)> runModal = [](::QDialog& d) { return d.exec(); };

    int PendingChanges() const { return m_pendingChanges; }
    int ActiveTab() const { return m_activeTab; }
    const sEchosounderWorkingCopies& Working() const { return m_working; }
    sEchosounderWorkingCopies& Working() { return m_working; }
    CEditLog& EditLog() { return m_editLog; }
    std::string& LastImportFolder() { return m_lastImportFolder; }
    CShortcutBarCtrl* Bar() const { return m_bar; }
    CPropertyCtrl* Property() const { return m_property; }
    QPushButton* ApplyButton() const { return m_apply; }
    // The hosted sheet, or null when the content is the profile page or none.
    CEmbeddedPropertySheet* Sheet() const;
    Svp::ui::CPropertyPageSvp* ProfilePage() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override { OnCancel(); }

private:
    void OnDestroy();
    void LayoutButtons();
    int OpenGroupId() const;
    void RememberActiveTab();

    IEchosounderSettingsHost& m_host;
    CShortcutBarCtrl* m_bar = nullptr;
    CPropertyCtrl* m_property = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
    CImageList* m_systemImagesLarge = nullptr;
    CImageList* m_systemImagesSmall = nullptr;
    CImageList* m_commandImages = nullptr;
    int m_pendingChanges = 0;
    int m_activeTab = 0;
    int m_initialGroup = kGroupEchosounders;
    int m_profileQuantity = 2;
    sEchosounderWorkingCopies m_working;
    std::string m_lastImportFolder;
    CEditLog m_editLog;
    bool m_initialised = false;
    bool m_rebuilding = false;
    bool m_destroyed = false;
    bool m_updateMenuMode = false;
    QProcess* m_logger = nullptr;
    std::filesystem::file_time_type m_loggerStart;
    std::string m_loggerFolder;
    int m_updateMenuSystem = 0;
};
} // namespace Rux::Echosounder::ui
