#pragma once
// The Planning group's " Settings" page: nine line-planning settings in a
// two-column grid (lock of the priority order, history tracking, the speed
// for statistics and the nominal speed, the colour of surveyed lines, the
// line-offset search on routes). Every change is stored at once in the
// dialog's members: the planning flags (the document's, by pointer), the
// working copy of the session history and the line-offset values.
#include "Core/setup/session/ui/SetupPage.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::SessionSetup
{
class CSessionPlanningSettings : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2850;
    static constexpr int IDC_GROUP = 1467;
    static constexpr int IDC_GRID = 1426;

    CSessionPlanningSettings(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void BuildGrid();
    void FillGrid();
    void OnEndLabelEdit(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }

private:
    void SizeColumns();

    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
};
} // namespace Rux::SessionSetup
