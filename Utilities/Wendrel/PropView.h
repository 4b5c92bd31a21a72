#pragma once
// The View page of the event edit sheet: the event's general icon and, in a
// two-column grid, how it is drawn (icon or CAD block, and for a block its
// orientation, scaling and height) and which texts are shown beside the
// symbol, one row per custom property among them. The rows follow the
// choices: every finished cell edit writes the grid into the draw options and
// builds the rows again, so choosing a CAD block adds the block rows at once.
#include "Utilities/Wendrel/SheetEventEdit.h"

class CIconComboBox;
class QGridCtrl;
class QLabel;

class CPropView : public CEventSheetPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 141;

    enum eRow : int
    {
        RowSymbolType = 1,
        RowCadBlock = 2,
        RowOrientation = 3,
        RowAlignment = 4,
        RowScalingMode = 5,
        RowBlockHeight = 6,
        RowShowDescription = 7,
        RowShowComment = 8,
        RowShowDate = 9,
        RowShowCustom = 10,
    };

    explicit CPropView(CSheetEventEdit* sheet);
    void OnInitDialog();
    void OnSetActive() override;
    bool OnApply() override;

    void BuildRows();
    void FillGrid();
    void ApplyGrid();
    void UpdateIconName();
    void OnIconSelChange();
    void OnEndEdit(int row, int col);

    const std::vector<eRow>& Rows() const { return m_rows; }
    QGridCtrl* Grid() const { return m_grid; }
    CIconComboBox* IconCombo() const { return m_icon; }
    QLabel* IconName() const { return m_iconName; }

private:
    bool m_initialised = false;
    CIconComboBox* m_icon;
    QLabel* m_iconName;
    Rux::Event::TemplatePropertyCollection m_snapshot;
    std::vector<eRow> m_rows;
    QGridCtrl* m_grid;
};
