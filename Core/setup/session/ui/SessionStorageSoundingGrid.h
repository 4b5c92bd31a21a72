#pragma once
// The Storage group's " Sounding Grid" page, one per grid index (0 the main
// grid, 1 the secondary grid) in a sheet of two: the grid's format and file.
// Switching a grid to a sounding-grid file adopts the grid-data folder's only
// grid when there is exactly one; "New..." creates a grid with the create
// dialog and adopts it; "Import..." fills a layer from a file;
// "Clear Layers.." empties chosen layers; "..." picks
// another file. A file name may serve one
// grid index only.
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/grids/GridLayerSummary.h"
#include "platform/mfc/CString.h"

#include <QStringList>

#include <vector>

class QGridCtrl;
class QGroupBox;
class QPushButton;
class CEmbeddedPropertySheet;

namespace Rux::SessionSetup
{
class CSessionStorageSoundingGrid : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2819;
    static constexpr int IDC_FILE_GROUP = 1383;
    static constexpr int IDC_FILE_GRID = 1382;
    static constexpr int IDC_NEW = 1406;
    static constexpr int IDC_CLEAR = 1473;
    static constexpr int IDC_IMPORT = 1405;
    enum : int
    {
        kRowFormat = 0,
        kRowFile = 1,
    };
    // The text of "no grid" in the format list and in the tab of a grid that is off.
    static const char* const kNoGrid;

    CSessionStorageSoundingGrid(CDiaSessionSetup& dialog, QWidget* parent, int gridIndex);

    void OnInitDialog() override;
    void OnContentResized() override;
    void OnFileGridEndEdit(int row, int col);
    void BrowseGridFile();
    void OnNew();
    void OnClearLayers();
    void OnImport();

    void BuildFileGrid();
    bool SetGridFileName(const CString& name);
    CString GetGridFileName() const;
    void UpdatePageTitle(const CString& text);
    void UpdateButtons();

    int GridIndex() const { return m_nGrid; }
    QGridCtrl& FileGrid() const { return *m_fileGrid; }
    QPushButton& NewButton() const { return *m_new; }
    QPushButton& ClearButton() const { return *m_clear; }
    QPushButton& ImportButton() const { return *m_import; }
    const sGridLayerSummary& Summary() const { return m_summary; }
    const QString& Title() const { return m_title; }

private:
    bool ReadSummary(const CString& path);
    bool Adopt(const CString& path);
    void Rebuild();
    int Format() const;

    int m_nGrid = 0;
    QGroupBox* m_fileGroup = nullptr;
    QGridCtrl* m_fileGrid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_import = nullptr;
    sGridLayerSummary m_summary;
    QString m_title;
    QStringList m_formatTexts;
    std::vector<std::uint32_t> m_formatData;
    bool m_initialised = false;
};

// The sheet's page of a grid index.
CSetupPage* MakeSoundingGridPage(CDiaSessionSetup& dialog, QWidget* sheet, int gridIndex);
} // namespace Rux::SessionSetup
