#pragma once
// The Planning group's "Additional Mainlines" page: ten main line records
// of the working session in a grid (type, line, description, offset source,
// manual offset). Row 1, the session's own main line, is shown read-only.
// Each edit is stored at once in the record it belongs to.
#include "Core/setup/session/MainLines.h"
#include "Core/setup/session/ui/SetupPage.h"

class QGridCtrl;
class QGroupBox;

namespace Rux::SessionSetup
{
class CSessionPlanningMainLines : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2816;

    CSessionPlanningMainLines(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void FillRows();
    // After an in-place edit of (row, col).
    void StoreEdits(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }

private:
    void BuildHeader();
    void SizeColumns();

    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    sMainLineChoices m_choices;
    std::vector<sMainLineChoice> m_offsetSources;
    // Combo texts and data for the grid's cells.
    QStringList m_typeTexts, m_lineTexts[3], m_sourceTexts;
    std::vector<std::uint32_t> m_typeData, m_lineData[3], m_sourceData;
};
} // namespace Rux::SessionSetup
