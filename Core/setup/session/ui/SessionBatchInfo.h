#pragma once
// The Batch Information page: how a recorded database is replayed (the
// computation trigger rate, the replay speed and the part of the database,
// by fix numbers or by UTC date and time), and the read-only list of the
// batch's databases with their storage names, lines, times, durations and
// the gaps between them. An end of edit stores into the dialog's replay
// values and the working session's replay definition at once.
#include "Core/setup/session/ui/SetupPage.h"

class QGridCtrl;
class QGroupBox;
class CReplayDef;

namespace Rux::SessionSetup
{
class CSessionBatchInfo : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2813;
    enum : int
    {
        IDC_GROUP_SETTINGS = 1359,
        IDC_GROUP_BATCH = 1358,
        IDC_GRID_REPLAY = 2834,
        IDC_GRID_BATCH = 2833,
    };

    CSessionBatchInfo(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    // The replay grid's end of an in-place edit (-1 row or column is ignored).
    void OnReplayEndEdit(int row, int col);
    void OnGridClick(QGridCtrl* clicked);

    QGridCtrl& ReplayGrid() const { return *m_replay; }
    QGridCtrl& BatchGrid() const { return *m_batch; }

private:
    CReplayDef* Replay() const;
    void BuildReplayGrid();
    void ShowReplayValues();
    void ApplyReplayGrid();
    void FillBatchGrid();
    void ArrangeControls();
    void SizeColumns();

    QGroupBox* m_settingsGroup = nullptr;
    QGroupBox* m_batchGroup = nullptr;
    QGridCtrl* m_replay = nullptr;
    QGridCtrl* m_batch = nullptr;
    int m_nBatchRows = 0;
};
} // namespace Rux::SessionSetup
