#pragma once
// "Create New Sounding Grid": the operator defines a new legacy sounding
// grid (file, unit, base cell size, origin and up to 25 layers, each with a
// name, data type and the quantities its cells keep) in a tree of the grid
// and its layers beside a property grid of the selected item. OK writes the
// file (GridDescription.h: built beside the target, renamed on success) and
// only then closes; the caller takes the file name and the sensitivity
// corridor from the dialog.
#include "Core/setup/session/GridDescription.h"

#include <QDialog>

#include <memory>
#include <vector>

class QGridCtrl;
class QPushButton;
class QTreeWidget;

namespace Rux
{
class IFileDialogService;
class IMessageBoxService;
} // namespace Rux

namespace Rux::SessionSetup
{
class CSetupPageHost;

class CDiaEditCreateRuxGrid : public ::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 161;
    enum : int
    {
        IDC_TREE = 1500,
        IDC_PROPERTIES = 1501,
        IDC_ADD_LAYER = 1502,
        IDC_REMOVE_LAYER = 1503,
    };
    static constexpr int kRootSelection = 50;
    // Property rows of the grid (root selected).
    enum eGridRow : int
    {
        kRowFile,
        kRowUnitType,
        kRowCellSize,
        kRowOrigin,
        kRowEasting,
        kRowNorthing,
        kRowLatitude,
        kRowLongitude,
        kRowMaximumSize,
    };
    // Property rows of a layer.
    enum eLayerRow : int
    {
        kRowName,
        kRowDataType,
        kRowConfiguration,
        kRowValue,
        kRowHitCount,
        kRow95,
        kRowMinMax,
        kRowDate,
        kRowQuality,
        kRowCorridorCaption,
        kRowCorridor,
    };

    explicit CDiaEditCreateRuxGrid(CSetupPageHost& parent);
    ~CDiaEditCreateRuxGrid() override;

    void OnInitDialog();
    void OnOK();
    void OnAddLayer();
    void OnRemoveLayer();
    // The property grid's end of edit (ReadProperties, then refill).
    void OnGridEndEdit(int row, int col);
    // The File row's "..." button.
    void OnBrowseFile();
    // Selects the tree item of this selection (50 the grid, else a layer index).
    void Select(int selection);

    std::vector<int> GridRowList() const;
    std::vector<int> LayerRowList(const sGridLayerDef& layer) const;
    int PropertyRow(int rowId) const; // -1 when not shown

    sGridDescription m_grid;
    int m_nOriginMode = 0; // 0 automatic, 1 specified
    int m_nSelection = kRootSelection;
    double m_dCorridor = 0.0;
    int m_nLatLonFormat = 0;

    QTreeWidget& Tree() const { return *m_tree; }
    QGridCtrl& Properties() const { return *m_props; }
    QPushButton& AddButton() const { return *m_add; }
    QPushButton& RemoveButton() const { return *m_remove; }

    std::shared_ptr<Rux::IMessageBoxService> m_boxes;
    Rux::IFileDialogService* m_fileDialogs = nullptr;

protected:
    void accept() override { OnOK(); }
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildTree();
    void ShowSelectedProperties();
    void ShowGridProperties();
    void ShowLayerProperties();
    void ReadProperties();
    void UpdateButtons();
    void FitColumns();
    int Ask(const CString& text, unsigned style);
    int LayerCount() const;

    QTreeWidget* m_tree = nullptr;
    QGridCtrl* m_props = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    std::vector<int> m_rowIds;
    bool m_updatingTree = false;
};
} // namespace Rux::SessionSetup
