#pragma once
// The Storage group's "Control" page: when the storage database (or the DTM
// file) is split into a further file, how the next survey line is chosen,
// when recording starts, stops and pauses by itself (with the area rules),
// and whether recorded files are copied or moved to transfer folders after
// the end of a line. Every edit goes into the session working copy's
// automatic survey and transfer definitions at once. The page is filled only
// online.
#include "Core/setup/session/ui/SetupPage.h"
#include "Core/setup/session/ui/StoragePageGrids.h"

#include <functional>

class QGridCtrl;
class QGroupBox;
class CDiaAutoSurveyArea;
class CAutoSurvey;
class CBackup;

namespace Rux::SessionSetup
{
class CSessionStorageControl : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2815;
    enum : int
    {
        IDC_GROUP_SPLIT = 1361,
        IDC_GRID_SPLIT = 1362,
        IDC_GROUP_LINES = 1363,
        IDC_GRID_LINES = 1364,
        IDC_GROUP_AUTO = 1365,
        IDC_GROUP_BACKUP = 1366,
        IDC_GRID_BACKUP = 1367,
        IDC_GRID_AUTO = 2821,
    };
    enum RowsSplitOptions : int
    {
        kSplitMethod = 0,
        kSplitTime,
        kSplitDbSize,
        kSplitDtmSize,
        kSplitRowCount
    };

    CSessionStorageControl(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;

    void BuildSplitRows();
    void ShowSplitRows();
    void ReadSplitRows();
    void BuildLineSelectionRows();
    void ShowLineSelectionRows();
    void ReadLineSelectionRows();
    void BuildAutoRecordingRows();
    void ShowAutoRecordingRows();
    void ReadAutoRecordingRows();
    void BuildBackupRows();
    void ShowBackupRows();
    void ReadBackupRows();

    void OnAutoRecordingClick(int row, int col);
    void OnBackupClick(int row, int col);

    QGridCtrl& SplitGrid() const { return *m_grids[0]; }
    QGridCtrl& LineSelectionGrid() const { return *m_grids[1]; }
    QGridCtrl& AutoRecordingGrid() const { return *m_grids[2]; }
    QGridCtrl& BackupGrid() const { return *m_grids[3]; }

    // The area-rule dialog and the shell (tests answer without windows).
    std::function<int(CDiaAutoSurveyArea&)> m_runAreaRules;
    std::function<void(const QString& verb, const QString& path)> m_shellOpen;
    // "Now" for the time checks (local time).
    std::function<SYSTEMTIME()> m_now;

private:
    CAutoSurvey* AutoSurvey() const;
    CBackup* Backup() const;
    void ShowAll();

    QGroupBox* m_groups[4] = {};
    QGridCtrl* m_grids[4] = {};
    sGridChoices m_splitModes, m_lineSelection, m_lineBearing, m_methods, m_heading, m_transfer, m_yesNo;
};
} // namespace Rux::SessionSetup
