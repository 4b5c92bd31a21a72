#pragma once
// The Dredging Design page: the surface dredging is measured against (a
// manual depth, or a layer of a sounding grid, a design-model file or an
// engine project), the clipping depth and the under- and over-dredge
// tolerances. Every accepted edit goes straight into the run's dredging
// setup. An engine-project layer must have its DTM linked: the page offers to
// link it and saves the project when it did.
#include "Core/setup/session/DredgingDesignRules.h"
#include "Core/setup/session/ui/SetupPage.h"

#include <QStringList>

#include <memory>
#include <vector>

class CTMProjectFile;
class CYlmFile;
class QGridCtrl;
class QGroupBox;

namespace Rux::Dredging
{
class CDredgingDesign;
}

namespace Rux::SessionSetup
{
class CSessionDredgingDesign : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2823;
    enum : int
    {
        IDC_GRID = 1388,
        IDC_GROUP = 1389,
    };

    CSessionDredgingDesign(CSetupPageHost& dialog, QWidget* parent);
    ~CSessionDredgingDesign() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnClickGrid(int row, int col);
    void OnBeginEditGrid(int row, int col);
    void OnEndEditGrid(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }
    const std::vector<eDesignRow>& Rows() const { return m_rows; }
    // The grid row of a row kind (the first one), -1 when not shown.
    int RowOf(eDesignRow kind) const;

private:
    void BuildRows();
    void FillValues(int bareRow);
    bool ApplyGridValues(int editedRow);
    void ListLayers();
    int CheckProjectLayerLink();
    int CheckDesignLayerIsDtm();
    bool ChooseDesignFile();
    int Box(const std::string& text, unsigned style);
    void SizeColumns();
    void DropCachedFiles();

    Rux::Dredging::CDredgingDesign* m_design = nullptr;
    std::vector<eDesignRow> m_rows;
    QStringList m_methodTexts;
    std::vector<std::uint32_t> m_methodData;
    QStringList m_layerTexts;
    std::vector<std::uint32_t> m_layerData;
    // The design file's project or design model, opened once while the page
    // is shown and dropped with the page or when another file is chosen.
    std::unique_ptr<CTMProjectFile> m_project;
    std::unique_ptr<CYlmFile> m_model;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
};
} // namespace Rux::SessionSetup
