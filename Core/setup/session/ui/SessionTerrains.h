#pragma once
// The Planning group's "Additional Terrains" page: the session's ten terrain
// definitions in one grid (type, file, description, layer or height), each
// edit stored at once in the dialog's working copy of the session. The file
// choices come from the terrain catalogue (TerrainCatalogue.h); a terrain
// whose file is missing shows it in red with the path as tooltip.
#include "Core/setup/session/TerrainCatalogue.h"
#include "Core/setup/session/ui/SetupPage.h"

#include <QStringList>

#include <array>
#include <vector>

class QGridCtrl;
class QGroupBox;
class QLabel;

namespace Rux::SessionSetup
{
class CSessionTerrains : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2855;
    static constexpr int IDC_TEXT = 1488;
    static constexpr int IDC_GROUP = 1497;
    static constexpr int IDC_GRID = 1498;
    enum : int
    {
        kColNumber = 0,
        kColType = 1,
        kColFile = 2,
        kColDescription = 3,
        kColLayer = 4,
    };
    // Item data of the File Name choice that opens the file dialog.
    static constexpr std::uint32_t kBrowse = 0xFFFFFFFF;

    CSessionTerrains(CSetupPageHost& dialog, QWidget* parent);

    void OnInitDialog() override;
    void OnContentResized() override;
    void FillGrid();
    void OnGridBeginEdit(int row, int col);
    void OnGridEndEdit(int row, int col);

    QGridCtrl& Grid() const { return *m_grid; }
    CTerrainCatalogue& Catalogue() { return m_catalogue; }

private:
    // Applies the edited cell; true when the grid must be filled again.
    bool ApplyEdit(int row, int col, int& browse);
    void Browse(int terrain);
    void SizeColumns();
    CSession& Session() const;

    ::QLabel* m_text = nullptr;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    CTerrainCatalogue m_catalogue;
    std::array<bool, CSession::kTerrains> m_missing{};
    // Choice lists of the rows' combo cells; the cells point into them.
    QStringList m_typeTexts;
    std::vector<std::uint32_t> m_typeData;
    std::array<QStringList, CSession::kTerrains> m_fileTexts, m_layerTexts;
    std::array<std::vector<std::uint32_t>, CSession::kTerrains> m_fileData, m_layerData;
};
} // namespace Rux::SessionSetup
