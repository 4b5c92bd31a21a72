#pragma once
// The "Bargetrack" group's page: how the touchdown of a pipe or cable laid
// from the vessel is computed (method, construction, the computations and
// nodes of the barge track, weights, stinger or chute, water depth). One
// grid of 59 row kinds shows only the rows the method and construction
// need; values that contradict each other or lie out of range are drawn in
// the warning colours and stored all the same. The page edits the run's
// copy of the barge-track settings, which the document takes back on OK.
#include "Core/setup/session/ui/SetupPage.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class CAdjustDef;
class QGridCtrl;
class QGroupBox;
class CBargetrack;
namespace Rux
{
class QLabel;
}

namespace Rux::SessionSetup
{
class CSessionBargetrack : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2809;
    enum : int
    {
        IDC_GROUP = 1499,
        IDC_GRID = 1500,
        IDC_HELP = 2890,
        IDC_NOTICE = 2891,
    };

    CSessionBargetrack(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void BuildGrid();
    void ShowValues();
    void ApplyGrid();
    void OnEndLabelEdit(int row, int col);
    // A click: the cell takes the focus; the model file's button asks for a file.
    void OnGridClick(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }
    Rux::QLabel& Notice() const { return *m_notice; }

    // An option list: the texts and the stored integer of each.
    struct sBtOptions
    {
        QStringList texts;
        std::vector<std::uint32_t> data;
    };
    // The option fillers. Each corrects the stored id it is given to 0 when
    // that id is not among its options.
    // "[ Priority List ]" and the computations.
    void FillComputationList(sBtOptions& list, std::int32_t& selected) const;
    // The nodes the computation uses, but none of the excluded object.
    void FillComputationNodeList(sBtOptions& list, std::int32_t computation, std::int32_t& selected,
                                 std::int32_t excludedObject) const;
    // Manual, from a node, and the USBL ranges while the computation exists.
    void FillLaybackSourceList(sBtOptions& list, std::int32_t computation, std::int32_t& selected) const;
    // Manual, the route, the additional terrain and the single-beam depths.
    void FillWaterDepthSourceList(sBtOptions& list) const;
    // The computation of an id; -1 is the one first in priority.
    const CAdjustDef* ResolveComputation(std::int32_t id) const;

private:
    CBargetrack* Settings() const;

    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    Rux::QLabel* m_help = nullptr;
    Rux::QLabel* m_notice = nullptr;
};
} // namespace Rux::SessionSetup
