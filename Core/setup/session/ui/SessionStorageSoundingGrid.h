#pragma once
// The Storage group's " Sounding Grid" page, one per grid index (0 the main
// grid, 1 the secondary grid) in a sheet of two. The upper grid holds the
// grid's format (off, a sounding-grid file or a dynamic surface), its file
// and, for a grid whose layers keep cell times, the overwrite rule. The lower
// "Systems" grid tells which layer each storing system's data goes into (and
// a magnetometer's sensitivity corridor), or which echosounders feed the
// dynamic surface.
//
// Switching a grid to a sounding-grid file adopts the grid-data folder's only
// grid when there is exactly one; "New..." creates a grid (or a surface) and
// adopts it; "Import..." fills a layer from a file; "Clear Layers.." empties
// chosen layers and "Clear Surface.." starts the surface anew; "Add Extra
// Layers..." has the grid creation program extend the grid; "..." picks
// another file or surface folder. A file name may serve one grid index only.
// Imports and erases run off the window thread under the progress dialog.
#include "Core/setup/session/SoundingGridRows.h"
#include "Core/setup/session/ui/SetupPage.h"
#include "libraries/grids/GridLayerSummary.h"
#include "platform/mfc/CString.h"

#include <QIcon>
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
    static constexpr int IDC_SYSTEMS_GROUP = 1386;
    static constexpr int IDC_SYSTEMS_GRID = 1389;
    static constexpr int IDC_NEW = 1406;
    static constexpr int IDC_CLEAR = 1473;
    static constexpr int IDC_IMPORT = 1405;
    static constexpr int IDC_ADD_LAYERS = 1412;
    // The grid creation program, looked for in the program's folder only.
    static constexpr const char* kGridCreationProgram = "rux-create-sounding-grid";
    enum : int
    {
        kRowFormat = 0,
        kRowFile = 1,
        kRowOverwriteMode = 2,
        kRowOverwriteValue = 3, // age in minutes, or the date
        kRowOverwriteTime = 4,
        kFileRowCount = 5,
    };
    enum : int
    {
        kOverwriteOff = 0,
        kOverwriteAge = 1,
        kOverwriteOlderThan = 2,
    };
    // The text of "no grid" in the format list, of no layer in the layer
    // lists and of the tab of a grid that is off.
    static const char* const kNoGrid;
    using sGridRowData = Rux::SessionSetup::sGridRowData;

    CSessionStorageSoundingGrid(CSetupPageHost& dialog, QWidget* parent, int gridIndex);

    void OnInitDialog() override;
    void OnContentResized() override;
    // The other grid's page may have taken the dynamic surface or changed a
    // file meanwhile: the file grid is built again.
    void OnSetActive() override;
    void OnFileGridEndEdit(int row, int col);
    void OnSystemsGridEndEdit(int row, int col);
    void BrowseGridFile();
    void OnNew();
    void OnClearLayers();
    void OnImport();
    void OnAddExtraLayers();
    // Runs the grid creation program (for a new grid, or to add layers to
    // this one) with the dialog disabled; true when a new file was adopted.
    bool RunGridCreationUtility(bool newGrid);

    void BuildFileGrid();
    void BuildRowModel();
    void BuildSystemsGrid();
    void ApplySystemsGrid();
    bool SetGridFileName(const CString& name);
    CString GetGridFileName() const;
    void UpdatePageTitle(const CString& text);
    void UpdateButtons();
    // Whether a layer of the grid keeps cell times; the mode and parameter of
    // the first definition (0 and 0 when not).
    bool GetOverwriteSettings(int& mode, double& parameter) const;

    int GridIndex() const { return m_nGrid; }
    QGridCtrl& FileGrid() const { return *m_fileGrid; }
    QGridCtrl& SystemsGrid() const { return *m_systemsGrid; }
    QPushButton& NewButton() const { return *m_new; }
    QPushButton& ClearButton() const { return *m_clear; }
    QPushButton& ImportButton() const { return *m_import; }
    QPushButton& AddLayersButton() const { return *m_addLayers; }
    const sGridLayerSummary& Summary() const { return m_summary; }
    const std::vector<sGridRowData>& Rows() const { return m_rows; }
    // The systems grid's row of the magnetometer corridor; -1 when it has none.
    int CorridorRow() const { return m_corridorRow; }
    const QString& Title() const { return m_title; }

    // "Allow Legacy SoundingGridDialog": "New..." opens the create dialog
    // instead of the grid creation program (read at initialisation).
    bool m_bLegacyDialog = false;
    // Where the grid creation program is looked for: the program's folder.
    CString m_strProgramFolder;

private:
    bool ReadSummary(const CString& path);
    bool ReadSurfaceSummary(const CString& path);
    bool Adopt(const CString& path);
    void Rebuild();
    int Format() const;
    void ApplyOverwrite(int row);
    void BuildSurfaceSystems();
    void ApplySurfaceSystems();
    void ConfirmAndCreateSurface(bool ask);
    void CreateDynamicSurface();
    CString GridDataFolder() const;
    // Where the surface's own folder lies: the grid-data folder for a new one.
    CString SurfaceParentFolder() const;

    int m_nGrid = 0;
    QGroupBox* m_fileGroup = nullptr;
    QGridCtrl* m_fileGrid = nullptr;
    QGroupBox* m_systemsGroup = nullptr;
    QGridCtrl* m_systemsGrid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_addLayers = nullptr;
    sGridLayerSummary m_summary;
    std::vector<sGridRowData> m_rows;
    int m_corridorRow = -1;
    QString m_title;
    QStringList m_formatTexts, m_modeTexts, m_layerTexts;
    // The dialog's images of the system types, for the systems grid's captions.
    std::vector<QIcon> m_systemIcons;
    std::vector<std::uint32_t> m_formatData, m_modeData, m_layerData;
    bool m_initialised = false;
};

// The sheet's page of a grid index.
CSetupPage* MakeSoundingGridPage(CSetupPageHost& dialog, QWidget* sheet, int gridIndex);
} // namespace Rux::SessionSetup
