#pragma once
// The Anchors group's " Settings" page: where the anchor history and saved
// anchor positions go, how saved anchors are named, the state colours, and
// the catenary settings (method, model file, global origin, terrain,
// current and rope length). Like the anchor setup page it edits the live
// anchor setup under the document mutex: a colour change asks the worker
// for the anchor settings (0x400), a catenary change for the catenary
// settings (0x10), and the notice flashes.
#include "Core/setup/session/ui/SetupPage.h"

#include <cstdint>
#include <string>

class QGridCtrl;
class QGroupBox;
namespace Rux
{
class QLabel;
}

namespace Rux::SessionSetup
{
class IAnchorDocument;

class CSessionAnchorSettings : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2811;
    enum : int
    {
        IDC_ANCHOR_GROUP = 1360,
        IDC_CATENARY_GROUP = 1499,
        IDC_CATENARY_GRID = 1500,
        IDC_NOTICE = 1387,
        IDC_ANCHOR_GRID = 2829,
    };
    static constexpr unsigned kCmdDefaultColors = 33175;
    static constexpr unsigned kCmdCancel = 33176;

    CSessionAnchorSettings(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionAnchorSettings() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void BuildAnchorGrid();
    void ShowAnchorValues();
    void ApplyAnchorGrid();
    void BuildCatenaryGrid();
    void ShowCatenaryValues();
    void ApplyCatenaryGrid();
    void OnDefaultColors();
    // Clicks on the file buttons and the counter's arrows.
    void OnAnchorGridClick(int row, int col);
    void OnCatenaryGridClick(int row, int col);
    // A right click in the anchor grid: the cell is selected and the
    // context menu ("Default Colors...") shown.
    void OnAnchorGridRClick(int row, int col);

    QGridCtrl& AnchorGrid() const { return *m_anchorGrid; }
    QGridCtrl& CatenaryGrid() const { return *m_catenaryGrid; }
    Rux::QLabel& Notice() const { return *m_notice; }

private:
    IAnchorDocument* Doc() const;
    void Alert();
    static void SelectClickedCell(QGridCtrl& grid, int row, int col);
    // Asks for a file of the project folder kind, titled with the lead and
    // that folder; empty when cancelled.
    QString ChooseFile(bool open, const QString& current, std::uint32_t kind, const char* filter,
                       const char* titleLead);
    // The anchor line database's filter; project files too where the
    // program's setting allows them as line databases.
    std::string LineDatabaseFilter() const;

    QGroupBox* m_anchorGroup = nullptr;
    QGroupBox* m_catenaryGroup = nullptr;
    QGridCtrl* m_anchorGrid = nullptr;
    QGridCtrl* m_catenaryGrid = nullptr;
    Rux::QLabel* m_notice = nullptr;
};
} // namespace Rux::SessionSetup
