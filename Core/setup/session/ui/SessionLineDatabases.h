#pragma once
// The Planning group's "Line Databases" page: the line-database files that
// feed the session (path, size, time, object counts), the points, lines and
// routes of the chosen file side by side, each column in its own sort mode,
// and check boxes that put the lines of a line-planning file into the
// session's selection or take them out. Files are added and removed here.
// While a recording runs (or a replay), the line being recorded cannot be
// unchecked and its file cannot be removed.
#include "Core/setup/session/LineContainers.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "platform/mfc/CString.h"

#include <functional>
#include <vector>

class QGridCtrl;
class QLabel;
class QPushButton;

namespace Rux::SessionSetup
{
class CSessionLineDatabases : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2846;
    using CContainer = LineDatabases::CContainer;
    enum : unsigned
    {
        kCmdAdd = 33152,
        kCmdRemove = 33153,
        kCmdColPath = 33120,
        kCmdColFileName = 33118,
        kCmdColFileSize = 33119,
        kCmdColModified = 33121,
        kCmdColCount = 33122,
        kCmdFileAutoSize = 33115,
        kCmdFileFit = 33116,
        kCmdLineAutoSize = 33049,
        kCmdLineFit = 33050,
        kCmdCheck = 33069,
        kCmdUncheck = 33070,
        kCmdSortName = 33073,
        kCmdSortNumber = 33074,
        kCmdSortChecked = 33075,
        kCmdSortNameDesc = 33078,
        kCmdSortNumberDesc = 33079,
        kCmdSortCheckedDesc = 33080,
        kCmdNoSort = 33106,
        kCmdProperties = 33067,
        kCmdHistory = 33145,
    };

    CSessionLineDatabases(CSetupPageHost& dialog, QWidget* parent);
    // The storage names follow the current line the page may have changed.
    ~CSessionLineDatabases() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void UpdateLineInfo() override;

    void OnAdd();
    void OnRemove();
    void OnFileListSelChanged();
    void OnLineListEndEdit(int row, int col);
    void OnLineListClick(int row, int col);
    void OnFileListRClick(int row, int col);
    void OnLineListRClick(int row, int col);
    void OnCommand(unsigned id);
    void SetSelectedLinesChecked(bool check);
    void SetSortMode(int mode);

    QGridCtrl& FileList() const { return *m_files; }
    QGridCtrl& LineList() const { return *m_lines; }
    QPushButton& RemoveButton() const { return *m_remove; }
    bool IsLocked() const { return m_bLocked; }
    // The column kinds of the line list (0 row number, 1 points, 2 lines, 3 routes).
    const std::vector<int>& LineColumns() const { return m_aLineColumns; }
    // Opens the history dialog for the lines given (tests look instead).
    std::function<void(const std::vector<int>&)> m_openHistory;

private:
    void BuildContainers();
    void BuildFileColumns();
    void WriteFileListHeader();
    void FillFileList(const CString& select);
    void SizeFileColumns();
    void BuildLineColumns();
    void RebuildLineGrid();
    void WriteLineListHeader();
    void FillLineList();
    void SizeLineColumns();
    CString GetSelectedContainer(CContainer* out) const;
    void ApplyToSelectedCells(bool check, bool& refill);
    void FinishCheckChange(bool refill);
    void OpenHistory();
    void ReadLineSelection();
    std::uint32_t& FileColumnWord() const;
    std::uint32_t& LineColumnWord() const;

    QGridCtrl* m_files = nullptr;
    QGridCtrl* m_lines = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    ::QLabel* m_title = nullptr;
    bool m_bLocked = false;
    LineDatabases::ContainerMap m_mapContainers;
    std::vector<std::string> m_fileRows; // the container key of each file row
    std::vector<int> m_aFileColumns;
    std::vector<int> m_aLineColumns;
    int m_rcSelection[4] = {-1, -1, -1, -1};
};
} // namespace Rux::SessionSetup
