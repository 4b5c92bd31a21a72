#pragma once
// The program's grid: the kit's grid plus ownership of the button
// descriptions of its button cells, the control form of the cell-definition
// convention, reading numbers and drop-down choices back from cells, and a
// rebuild of every cell from its definition flags when the palette (the
// system colours) changes.

#include "libraries/ui/GridCellDef.h"

#include <memory>
#include <vector>

class QGridCtrl : public CGridCtrl
{
    Q_OBJECT
public:
    explicit QGridCtrl(QWidget* parent = nullptr);
    ~QGridCtrl() override;

    bool InitGrid(int rows, int cols, int fixedRows, int fixedCols, const std::vector<QIcon>* images, bool listMode);
    CGridCellBase* SetCellDef(sQGridCellDef def);
    void ApplyCellStyle(CGridCellBase* cell, std::uint32_t flags, const QString& text, int check,
                        const SYSTEMTIME* time);
    void ResetButtonData();
    int GetOwnedButtonDataCount() const { return static_cast<int>(m_btnData.size()); }

    void ClearFocus(bool clearSelection);
    bool GetCellInt(int row, int col, std::int32_t& value, bool allowNegative);
    bool GetCellFloat(int row, int col, float& value);
    bool GetCellDouble(int row, int col, double& value);
    // rows: bit 0 from row 0 (else the first non-fixed row), bit 1 to the last
    // row (else the last fixed row); 0 = all rows.
    int GetColumnTextWidth(int col, unsigned rows, bool onlyVisible);
    std::int32_t GetComboItemData(int row, int col) const;
    std::int32_t GetComboItemData1(int row, int col) const;
    int SelectComboItemData(int row, int col, std::uint32_t data);
    void SetFontHeight(int h);
    int FitRowsToClient();

    // The system colour by index in this grid's palette.
    std::uint32_t GetSysColor(int index) const;
    // Rebuilds every cell from its definition flags with the current colours.
    void OnSysColorChange();

    GridColour DefaultTextClr(const CGridCellBase& cell) const override;
    GridColour DefaultBackClr(const CGridCellBase& cell) const override;

protected:
    void changeEvent(QEvent* e) override;

private:
    std::vector<std::unique_ptr<CBtnDataBase>> m_btnData;
    bool m_bRebuilding = false;
};

int EqualizeColumnWidth(const std::vector<QGridCtrl*>& grids, int col);
void StretchColumns(const std::vector<QGridCtrl*>& grids, int first);
// Fits a window to its parent's client area (a tab widget's page area when
// the parent is a tab widget, a property control's content area when it is
// one).
void FitWindowToParent(QWidget* window);
QString GetLineTypeName(int type);
class QComboBox;
void FillLineTypeCombo(QComboBox* combo, int selected);
