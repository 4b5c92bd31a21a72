#pragma once
// The Storage group's "Log File" page: the log file layouts of the project
// (ASCII output templates whose target is the log file) with their enabled
// switch, and the properties of the selected one: where and when its log
// file is written, what triggers a record and where the file goes after
// logging. Edits mark the layouts; the dialog's OK saves the marked ones.
// New and Edit open the layout editor on the template files; Delete moves a
// template to the trash. The dialog's folder watch tells the page shown now
// of changes to the layout folder: layouts are read again, except those
// with edits not yet saved.
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/StoragePageGrids.h"

#include <functional>
#include <memory>

class QGridCtrl;
class QGroupBox;
class QMenu;
class QPushButton;
class CTaboluHeader;

namespace Rux::SessionSetup
{
class CSessionStorageLogFile : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2836;
    enum : int
    {
        IDC_OPEN_FOLDER = 1015,
        IDC_STATIC_BOTTOM = 1387,
        IDC_GROUP_LAYOUTS = 1401,
        IDC_GRID_LAYOUTS = 1402,
        IDC_GROUP_PROPERTIES = 1403,
        IDC_GRID_PROPERTIES = 1404,
        IDC_NEW = 1406,
        IDC_EDIT = 1407,
        ID_OPEN_LOG_FOLDER = 32968,
        ID_DELETE_LAYOUT = 32972,
        ID_EDIT_LAYOUT = 33032,
        kFolderChangeTimer = 100,
    };
    enum PropertyRows : int
    {
        kPropFolder = 0,
        kPropLogFile,
        kPropWhen,
        kPropTransferMethod,
        kPropTransferFolder,
        kPropTrigger,
        kPropSystem,
        kPropUpdateRate,
        kPropEvents,
        kPropRowCount
    };

    CSessionStorageLogFile(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionStorageLogFile() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void Refresh();

    void BuildLayoutsGrid();
    void FillLayoutsGrid();
    void OnLayoutSelected();
    void BuildPropertyRows();
    void FillPropertyRows();
    void ReadPropertyRows();
    ChoiceList GetSystemOptions(const CTaboluHeader& layout) const;
    bool EditWithFormatSpecifier(CTaboluHeader& layout, int what);

    void OnNewLayout();
    void OnEditLayout();
    void OnDeleteLayout();
    void OnOpenLogFolder();
    void OnLayoutsEndEdit(int row, int col);
    void OnPropertiesClick(int row, int col);
    // Right clicks: the layouts grid selects the clicked row first, the
    // properties grid its cell; both show the page's context menu.
    void OnLayoutsRClick(int row, int col);
    void OnPropertiesRClick(int row, int col);
    // The context menu's entries; "Delete Layout..." only with a selection.
    void BuildContextMenu(QMenu& menu) const;
    void OnContextCommand(unsigned command);
    // Re-reads the layouts after a change in their folder, keeping those
    // with unsaved edits.
    void ReloadLayouts();

    QGridCtrl& LayoutsGrid() const { return *m_layouts; }
    QGridCtrl& PropertiesGrid() const { return *m_properties; }
    QGroupBox& PropertiesGroup() const { return *m_propertiesGroup; }
    QPushButton& EditButton() const { return *m_edit; }
    int Selection() const { return m_selection; }
    CTaboluHeader* SelectedLayout() const;

    // Shell actions (tests record them): delete to the trash, open a folder.
    std::function<bool(const QString& path)> m_moveToTrash;
    std::function<void(const QString& folder)> m_explore;
    std::function<bool(CString& folder, const CString& title)> m_browseFolder;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::vector<std::unique_ptr<CTaboluHeader>>* Layouts() const;
    void ShowContextMenu();

    QGroupBox* m_layoutsGroup = nullptr;
    QGroupBox* m_propertiesGroup = nullptr;
    QGridCtrl* m_layouts = nullptr;
    QGridCtrl* m_properties = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_openFolder = nullptr;
    int m_selection = -1;
    ChoiceList m_when, m_transfer, m_trigger, m_systems, m_rates;
    sGridChoices m_whenChoices, m_transferChoices, m_triggerChoices, m_systemChoices, m_rateChoices;
    std::string m_specifierHelp;
};
} // namespace Rux::SessionSetup
