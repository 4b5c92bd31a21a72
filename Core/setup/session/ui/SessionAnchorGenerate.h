#pragma once
// The Anchors group's " Generate" page: planned anchor locations computed
// in advance. The operator states where the rig's reference node will be
// (grid or geographic input, with the heading) and, for each node of the
// rig, a range, a bearing or angle and the anchor's name; "Generate" writes
// the anchors as points into a line database and adds it to the session.
// The input lives in the generator of the live anchor setup, so it is
// written under the document mutex and kept from one opening to the next.
#include "Core/setup/session/ui/SetupPage.h"

class QCheckBox;
class QGridCtrl;
class QGroupBox;
class QPushButton;
namespace Rux
{
class QLabel;
}

namespace Rux::SessionSetup
{
class IAnchorDocument;

class CSessionAnchorGenerate : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2810;
    enum : int
    {
        IDC_POSITION_GROUP = 1362,
        IDC_NODE_GROUP = 1363,
        IDC_RELATIVE = 1380,
        IDC_TITLE = 1386,
        IDC_POSITION_GRID = 2830,
        IDC_NODE_GRID = 2831,
        IDC_GENERATE = 2883,
    };
    enum AnchorGenerateRows : int
    {
        kGenVessel = 0,
        kGenReferenceNode,
        kGenSeparator,
        kGenInputFormat,
        kGenEasting,
        kGenNorthing,
        kGenLatitude,
        kGenLongitude,
        kGenGridHeading,
        kGenTrueHeading,
        kGenRowCount
    };
    enum : unsigned
    {
        kCmdRangeBearing = 3100,
        kCmdRangeAngle = 3101,
    };

    CSessionAnchorGenerate(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void BuildPositionGrid();
    void ShowPositionValues();
    void BuildNodeGrid();
    void OnPositionEndEdit(int row, int col);
    void OnNodeEndEdit(int row, int col);
    void OnRelativeAngles();
    void OnContextCommand(unsigned command);
    // Writes the planned anchors; true when they were written.
    bool OnGenerate();
    void UpdateGenerateButton();

    QGridCtrl& PositionGrid() const { return *m_position; }
    QGridCtrl& NodeGrid() const { return *m_nodes; }
    QPushButton& GenerateButton() const { return *m_generate; }
    QCheckBox& RelativeAngles() const { return *m_relative; }

private:
    IAnchorDocument* Doc() const;
    int Warn(const std::string& text, unsigned style);
    void RenewNodeHeaders();

    Rux::QLabel* m_title = nullptr;
    QGroupBox* m_positionGroup = nullptr;
    QGroupBox* m_nodeGroup = nullptr;
    QGridCtrl* m_position = nullptr;
    QGridCtrl* m_nodes = nullptr;
    QCheckBox* m_relative = nullptr;
    QPushButton* m_generate = nullptr;
};
} // namespace Rux::SessionSetup
