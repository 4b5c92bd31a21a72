#pragma once
// The Display Manager: the modeless dialog in which the operator works with
// the display sets while the program runs. He picks the active set, starts
// and stops its displays by ticking them, adds, imports, renames, clones and
// removes displays, minimises, maximises and restores running ones, saves
// the set's layout, manages the sets and opens the display options.
//
// The dialog never starts or stops a display program. It changes the active
// set in memory under the document's lock and raises the set's change count;
// the worker sees the count change, starts, stops and places the windows, and
// writes the windows' states back into the same set. The dialog follows
// those changes on a 200 ms timer by comparing the count with the one it saw.
//
// It is abstract: the document's subclass supplies the lock, the icon, the
// options dialog, the core displays and the set switch.
#include <memory>

#include "Core/displays/DisplaySet.h"
#include "Core/displays/ui/DiaManageSets.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/RuxDialog.h"

class CWndDirectUI;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
namespace dm
{
class CAvailableDisplays;
}

// Which edge of a window is dragged while it is sized.
constexpr int WMSZ_LEFT = 1;
constexpr int WMSZ_RIGHT = 2;
constexpr int WMSZ_TOP = 3;
constexpr int WMSZ_TOPLEFT = 4;
constexpr int WMSZ_TOPRIGHT = 5;
constexpr int WMSZ_BOTTOM = 6;
constexpr int WMSZ_BOTTOMLEFT = 7;
constexpr int WMSZ_BOTTOMRIGHT = 8;

namespace dm::ui
{
class CProjectSettingsListener;
} // namespace dm::ui

class CDiaDisplayManager : public Rux::QDialog, public IDisplaySetSwitch
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6000,
        IDC_PANEL = 6210,
        IDC_GROUP = 6224,
        IDC_SET_COMBO = 6216,
        IDC_LIST = 6215,
        IDC_EMPTY = 6232,
        IDC_EASYSIZE = 6246,
        TIMER_REFRESH = 100,
        REFRESH_PERIOD_MS = 200,
        // Commands of the task panel.
        ID_MANAGE_SETS = 6107,
        ID_CHANGE_OPTIONS = 6108,
        ID_IMPORT_DISPLAY = 6111,
        ID_SAVE_LAYOUT = 6109,
        ID_ADD_DISPLAY = 6103,
        ID_RENAME = 6106,
        ID_REMOVE = 6105,
        ID_CLONE = 6110,
        ID_RESTORE = 6113,
        ID_MINIMIZE = 6112,
        ID_MAXIMIZE = 6114,
        ID_TIME_SYNC_DISPLAY = 33023,
        ID_LOG_EDITOR_DISPLAY = 33024,
        ID_HELP = 57670,
    };
    // The smallest window the operator can size it to.
    static constexpr int kMinimumWidth = 200;
    static constexpr int kMinimumHeight = 300;

    // The document's display data, referenced, not owned.
    class IData
    {
    public:
        virtual ~IData() = default;
        dm::CSet* activeSet = nullptr;
        const dm::CAvailableDisplays* displayKinds = nullptr;
        const void* options = nullptr; // the document's options record; not read here
        const dm::ui::IProjectSettings* projectSettings = nullptr;
        CString templateDatabase; // the open database's template; not read here
    };

    CDiaDisplayManager(const IData& data, int timeSyncDisplayState, int logEditorDisplayState, QWidget* parent);
    CDiaDisplayManager(const IData& data, QWidget* parent);
    ~CDiaDisplayManager() override;

    // The document's side.
    virtual bool Lock() = 0;
    virtual void Unlock() = 0;
    virtual void SetDialogIcon() = 0;
    virtual bool ShowOptionsDialog() = 0;
    virtual bool ToggleTimeSyncDisplay() = 0;
    virtual bool ToggleLogEditorDisplay() = 0;
    bool SetActiveDisplaySet(const CString& name, bool quiet) override = 0;

    // Builds the controls' contents and starts the timer; show() calls it.
    bool OnInitDialog();
    void FillSetCombo() override;
    void RefreshDisplayList() override;
    void BuildTaskPanel();
    void SyncDisplayChecks();
    void LoadPanelImages();
    void LoadListImages();
    // The selected item's display in the active set; null without one.
    dm::CDisplay* GetSelectedDisplay();
    // A copy of the selected display taken under the lock; false without a
    // selection or when the lock is not granted.
    bool CopySelectedDisplay(dm::CDisplay& display);
    std::vector<CString> GetSetNames() const;
    void MarkSetChanged();

    // A command of the panel, a key or a button.
    void OnCommand(int id);
    void OnTimer(int timerId);
    void OnSetSelected();
    void OnDisplayDoubleClick();
    void OnProjectSettingsChanged();
    // Holds the window rectangle at the minimum size while it is dragged by
    // the edge (WMSZ_ codes): the dragged edges move, the others stay.
    static void OnSizing(int edge, RECT& rect);
    // Escape, the close box and Close end the dialog; Enter does not.
    void OnCancel();
    void OnOK() {}

    QTreeWidget* DisplayList() const { return m_list; }
    QComboBox* SetCombo() const { return m_setCombo; }
    CWndDirectUI* TaskPanel() const { return m_panel; }
    QLabel* EmptyText() const { return m_emptyText; }
    QTimer* RefreshTimer() const { return m_timer; }
    CDiaManageSets* RunningChildDialog() const { return m_runningChild; }
    int SeenChangeCount() const { return m_seenChangeCount; }

signals:
    // The window is gone; the owner deletes the dialog.
    void displayManagerClosed();

protected:
    // Runs one of the modal dialogs the commands open (tests answer them).
    virtual int RunModal(::QDialog& dialog);

    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    IData m_data;
    int m_lastKind = 0;
    bool m_lastStartChoice = true;
    int m_seenChangeCount = 0;
    CDiaManageSets* m_runningChild = nullptr;
    int m_timeSyncDisplayState = -1;
    int m_logEditorDisplayState = -1;

private:
    void Build();
    CString DisplaysFolder(bool trailing) const;
    CString SetFolder() const;
    void OnDisplayItemChanged(QTreeWidgetItem* item);
    void AddPanelCommand(int group, int command);
    void AddPanelText(int group, const CString& text);
    void OnAddDisplay();
    void OnImportDisplay();
    void OnManageSets();
    void OnSaveLayout();
    void OnRemove();
    void OnRename();
    void OnClone();
    void OnShowState(int showState);
    void OnCoreDisplay(int command);
    void OnDestroy();
    void SelectActiveSetInCombo();
    QTreeWidgetItem* SelectedItem() const;

    CWndDirectUI* m_panel = nullptr;
    QGroupBox* m_group = nullptr;
    QComboBox* m_setCombo = nullptr;
    QTreeWidget* m_list = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_help = nullptr;
    QTimer* m_timer = nullptr;
    CAnchorLayout m_layout;
    bool m_filling = false;
    bool m_initialised = false;
    bool m_destroyed = false;
    std::unique_ptr<dm::ui::CProjectSettingsListener> m_settingsListener;
};
