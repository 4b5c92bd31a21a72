#pragma once
// The Storage group's "Database" page: how the storage database of a
// recording is named (the naming scheme, prefix number, counter and
// user-defined name, with the resulting file name), the project's job
// number with its history, and which raw data kinds the storage database
// receives. Every edit goes into the session working copy at once and the
// dialog rebuilds the storage names; OK takes the copy back.
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/StoragePageGrids.h"

#include <functional>

class QGridCtrl;
class QGroupBox;
class CDiaJobnumberHistory;
class CRUXFileDialog;

namespace Rux::SessionSetup
{
class CSessionStorageDatabase : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2818;
    enum : int
    {
        IDC_GROUP_OPTIONS = 1384,
        IDC_GRID_OPTIONS = 1385,
        IDC_GROUP_FILE = 1386,
        IDC_GRID_FILE = 1387,
        IDC_GRID_PROJECT = 1388,
        IDC_GROUP_PROJECT = 1566,
    };
    enum RowsOptions : int
    {
        kOptionWaterColumn = 0,
        kOptionRawMultibeam,
        kOptionRawSnippets,
        kOptionRawSidescan,
    };

    CSessionStorageDatabase(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    void BuildStorageNameRows();
    void ShowStorageNameRows();
    void ReadStorageNameRows();
    void BuildOptionRows();
    void ShowOptionRows();
    void BuildProjectInfoRows();
    void ShowProjectInfoRows();
    void ReadProjectInfoRows();

    void OnStorageNameClick(int row, int col);
    void OnStorageNameEndEdit(int row, int col);
    void OnProjectInfoClick(int row, int col);
    void OnProjectInfoEndEdit(int row, int col);
    void OnOptionsEndEdit(int row, int col);

    QGridCtrl& NameGrid() const { return *m_nameGrid; }
    QGridCtrl& ProjectGrid() const { return *m_projectGrid; }
    QGridCtrl& OptionGrid() const { return *m_optionGrid; }
    QGroupBox& OptionGroup() const { return *m_optionGroup; }
    const std::vector<RowsOptions>& OptionRows() const { return m_optionRows; }

    // Runs the job-number history dialog (tests answer without a window).
    std::function<int(CDiaJobnumberHistory&)> m_runHistory;

private:
    QGroupBox* m_nameGroup = nullptr;
    QGroupBox* m_projectGroup = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    QGridCtrl* m_nameGrid = nullptr;
    QGridCtrl* m_projectGrid = nullptr;
    QGridCtrl* m_optionGrid = nullptr;
    std::vector<RowsOptions> m_optionRows;
    sGridChoices m_schemes;
};
} // namespace Rux::SessionSetup
