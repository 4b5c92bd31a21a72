#pragma once
// The Planning group's "Planning Overview" page: the selected lines in
// their order of survey in a grid (priority, name, sections, length,
// bearing, status, file name), with commands to reorder, deselect, sort,
// reverse and re-plan them, their history, the line information window and
// "Send" to a waypoint output driver; under it the planning statistics.
// Every command acts on the dialog's working session and history and then
// refreshes the grid from them; the column and lock choices are the
// document's planning-page settings and persist even after Cancel.
#include "Core/setup/session/ui/SetupPage.h"

#include <vector>

class QCheckBox;
class QGridCtrl;
class QGroupBox;
class QPushButton;

namespace Rux::SessionSetup
{
class CSessionLinePlanning : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2817;
    enum : unsigned
    {
        kCmdLockOrder = 33085,
        kCmdMakeFirst = 33087,
        kCmdMoveUp = 33088,
        kCmdMoveDown = 33089,
        kCmdDeselect = 33096,
        kCmdHistory = 33145,
        kCmdReplan = 33164,
        kCmdReverse = 33171,
        kCmdProperties = 33067,
        kCmdSortNameAsc = 33073,
        kCmdSortNameDesc = 33078,
        kCmdSortNumberAsc = 33074,
        kCmdSortNumberDesc = 33079,
        kCmdSortTypeAsc = 33108,
        kCmdSortTypeDesc = 33109,
        kCmdSortStatusAsc = 33156,
        kCmdSortStatusDesc = 33157,
        kCmdColPriority = 33053,
        kCmdColName = 33058,
        kCmdColSections = 33173,
        kCmdColLength = 33059,
        kCmdColBearing = 33060,
        kCmdColStatus = 33061,
        kCmdColFile = 33159,
        kCmdAutoSize = 33049,
        kCmdFitColumns = 33050,
    };
    // Column kinds in display order.
    enum eColumn : int
    {
        kColPriority = 0,
        kColName,
        kColSections,
        kColLength,
        kColBearing,
        kColStatus,
        kColFile,
    };

    CSessionLinePlanning(CSetupPageHost& dialog, QWidget* parent);
    // The storage names follow the current line the page may have changed.
    ~CSessionLinePlanning() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void UpdateLineInfo() override;

    // Refills the lines grid; with statistics recomputed; the row (1-based,
    // -1 none) to select afterwards.
    void RefreshLines(bool statistics, int selectRow);
    void OnCommand(unsigned id);
    void OnGridClick(int row, int col);
    void OnGridRClick(int row, int col);
    void OnSend();
    void FillStatistics();

    QGridCtrl& Grid() const { return *m_grid; }
    QGridCtrl& StatisticsGrid() const { return *m_stats; }
    QPushButton* Button(unsigned id) const;
    // The status tooltip of a row, made when the grid is about to show it.
    QString StatusTooltipText(int row) const;
    const std::vector<int>& Columns() const { return m_aColumns; }
    bool IsRecordingActive() const { return m_bRecordingActive; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildColumns();
    void SetupGrid();
    void WriteHeaders();
    void SizeColumns();
    void UpdateButtons();
    void ReadSelection();
    bool SelectionValid() const;
    int FocusPosition() const;
    int ColumnOf(int kind) const;
    void Move(int move);
    void Deselect();
    void Sort(int key, bool ascending);
    void Reverse();
    void Replan();
    void OpenHistory();
    void ToggleLock();
    void ToggleColumn(std::uint32_t bit);
    void InitStatisticsGrid();
    void SizeStatistics();
    std::vector<int> SelectedLineIndexes() const;

    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    QGridCtrl* m_stats = nullptr;
    QCheckBox* m_lock = nullptr;
    std::vector<std::pair<unsigned, QPushButton*>> m_buttons;
    std::vector<int> m_aColumns;
    int m_rcSelection[4] = {-1, -1, -1, -1};
    bool m_bRecordingActive = false;
    bool m_bLockOrder = true;
};
} // namespace Rux::SessionSetup
