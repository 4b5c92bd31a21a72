#pragma once
// The Anchors group's " Rig and Tug Setup" page: the operation type, the
// rig (or single vessel) and its computation, the rig's winches and the
// tugs, with their wire-length observations and catenary model objects
// where a catenary is computed. It edits the live anchor setup under the
// document mutex; after every stored change the setup is re-validated
// against the definitions and the worker is asked for the anchor settings.
#include "Core/setup/session/ui/SetupPage.h"

#include <vector>

class QGridCtrl;
class QGroupBox;
namespace Rux
{
class QLabel;
}

namespace Rux::SessionSetup
{
class IAnchorDocument;

class CSessionAnchorVesselSetup : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2821;
    enum : int
    {
        IDC_GENERAL_GRID = 1381,
        IDC_GENERAL_GROUP = 1382,
        IDC_WINCH_GROUP = 1383,
        IDC_WINCH_GRID = 1384,
        IDC_TUG_GROUP = 1385,
        IDC_TUG_GRID = 1386,
        IDC_NOTICE = 1387,
        IDC_NOTICE_ONE_VESSEL = 1388,
    };
    enum GeneralSetupRows : int
    {
        kGenOperationType = 0,
        kGenSep1,
        kGenRig,
        kGenComputation,
        kGenWinches,
        kGenSep5,
        kGenTugs,
        kGeneralRowCount
    };

    CSessionAnchorVesselSetup(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void BuildGeneralGrid();
    void BuildWinchGrid();
    void BuildTugGrid();
    void OnGeneralEndEdit(int row, int col);
    void OnWinchEndEdit(int row, int col);
    void OnTugEndEdit(int row, int col);

    QGridCtrl& GeneralGrid() const { return *m_general; }
    QGridCtrl& WinchGrid() const { return *m_winch; }
    QGridCtrl& TugGrid() const { return *m_tug; }
    QGroupBox& WinchGroup() const { return *m_winchGroup; }
    QGroupBox& TugGroup() const { return *m_tugGroup; }

private:
    IAnchorDocument* Doc() const;
    // Re-validates, asks the worker and alerts (after the write scope).
    void Stored();

    QGroupBox* m_generalGroup = nullptr;
    QGroupBox* m_winchGroup = nullptr;
    QGroupBox* m_tugGroup = nullptr;
    QGridCtrl* m_general = nullptr;
    QGridCtrl* m_winch = nullptr;
    QGridCtrl* m_tug = nullptr;
    Rux::QLabel* m_notice = nullptr;
    Rux::QLabel* m_noticeOneVessel = nullptr;
    std::vector<int> m_winchColumns, m_tugColumns;
};
} // namespace Rux::SessionSetup
