#pragma once
// Driver settings: a page with one row per output system (enabled, disabled
// or left to the redundancy driver, and the node whose position it outputs)
// and a page with one row per running driver (shown in the taskbar or not).
// A setting chosen for one system applies to every output system of the same
// driver. Output rows reach the document through its applier on Apply or OK;
// taskbar changes are applied at once.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/OutputDriverSettings.h"
#include "Core/worker/DriverList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/RuxDialog.h"

class CGridCtrl;
class QLabel;
class QPushButton;

class CDiaOutputDriverSettings : public Rux::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 165,
        IDC_OUTPUT_GRID = 1507,
        IDC_APPLY = 1508,
        IDC_REDUNDANCY_NOTE = 1509,
        IDC_TASKBAR_GRID = 1510,
        IDC_TASKBAR_NOTE = 1511,
        IDC_OUTPUT_PAGE = 1551,
        IDC_TASKBAR_PAGE = 1552,
    };
    enum eTaskbarColumn
    {
        kIconColumn = 0,
        kShowColumn = 1,
        kNameColumn = 2,
        kExeColumn = 3,
        kIdColumn = 4,
    };
    static constexpr int kMinWidth = 450;
    static constexpr int kMinHeight = 200;

    using TaskbarMap = std::map<std::string, Rux::Worker::sDriverEntry*>;
    // The catalogue's driver type and socket switch of a driver number,
    // asked under the document mutex; false when it could not be asked.
    using PeerLookup = std::function<bool(int driverCode, int& driverType, int& socketSwitch)>;
    // Writes one driver's taskbar flag into the document's entry.
    using TaskbarWriter = std::function<void(Rux::Worker::sDriverEntry*, bool)>;

    CDiaOutputDriverSettings(std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> drivers,
                             const COutputDefList& outputs, const CNodeDefList& nodes, bool redundancyActive,
                             bool master, const TaskbarMap& taskbar, Rux::App::OutputDriverSettingsApplier* applier,
                             QWidget* parent = nullptr);

    static QString GetSettingText(int setting);
    // The port cell of a system: "COM%d", "IP: a.b.c.d Port: %d", "Port: %d" or empty.
    static QString FormatDriverPeer(const sSysDef& system, int driverType, int socketSwitch);
    // The icon number (0 none, 1 to 10) of a driver program.
    static int DriverIconNumber(const std::string& executable);

    // Two driver programs whose rows carry a name of their own instead of
    // their first system's (program base names as ProgramBaseName gives
    // them; empty: none is configured).
    struct sTaskbarNames
    {
        std::string heightAiding;
        std::string manualInput;
    };
    sTaskbarNames m_taskbarNames;

    BOOL OnInitDialog();
    int exec() override;
    void OnApply();
    void OnOK();
    void ShowPage();
    void SetPage(int page);
    void OnOutputEndEdit(int row, int col);
    void OnTaskbarEndEdit(int row, int col);
    // Sets a cell as the operator's choice would, marking it modified, and
    // ends the edit.
    void ChooseOutputCell(int row, int col, const QString& text);
    void ToggleTaskbarCell(int row);

    bool m_bOutputPageAvailable = false;
    bool m_bTaskbarPageAvailable = false;
    PeerLookup m_peerLookup;
    TaskbarWriter m_taskbarWriter;
    // The project's user-interface style, read at opening; the setting
    // colours show with 1.
    int m_uiStyle = 1;
    // The page shown, kept between openings (0 output, 1 taskbar).
    static int s_page;

    const std::vector<Rux::App::sOutputSetting>& Rows() const { return m_rows; }
    bool IsChanged() const { return m_changed; }
    CGridCtrl* OutputGrid() const { return m_outputGrid; }
    CGridCtrl* TaskbarGrid() const { return m_taskbarGrid; }
    QPushButton* Button(int id) const;
    QLabel* Note(int id) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildRows(const COutputDefList& outputs);
    void FillOutputGrid();
    void SetDriverRow(int row, const sSysDef& system);
    void ColourSettingCell(int row);
    void PropagateSettings();
    void PropagateNodes();
    void FillTaskbarGrid();
    void FitOutputColumns();
    void FitTaskbarColumns();
    void RefreshTaskbarStates();
    void ApplyTaskbarEdits();
    void ClearModified(CGridCtrl* grid);
    bool IsModified(CGridCtrl* grid, int row, int col) const;
    void UpdateChanged();
    QString NodeName(int nodeId) const;

    std::vector<std::unique_ptr<Rux::Worker::sDriverEntry>> m_driverList;
    std::vector<int> m_nodeIds;
    std::vector<std::string> m_nodeNames;
    std::vector<Rux::App::sOutputSetting> m_rows;
    std::vector<Rux::App::sOutputSetting> m_appliedRows;
    std::map<int, sSysDef> m_systems;
    Rux::App::OutputDriverSettingsApplier* m_applier = nullptr;
    TaskbarMap m_taskbarEntries;
    std::vector<Rux::Worker::sDriverEntry*> m_taskbarRows;
    std::vector<int> m_columnKinds;
    std::vector<QIcon> m_images;
    bool m_redundancyActive = false;
    bool m_master = false;
    bool m_changed = false;
    bool m_initialised = false;

    CGridCtrl* m_outputGrid = nullptr;
    CGridCtrl* m_taskbarGrid = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_outputPage = nullptr;
    QPushButton* m_taskbarPage = nullptr;
    QLabel* m_redundancyNote = nullptr;
    QLabel* m_taskbarNote = nullptr;
    CAnchorLayout m_layout;
};
