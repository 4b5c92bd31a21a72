#pragma once
// Row grids: a row container shown in a two-column program grid, name on
// the left and value on the right, and the edited values read back into
// the rows. Grid row n shows the n-th row that is visible by the
// container's rule (visibility row, option, show flag).

#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/base/GridRowContainer.h"

void FillRowGrid(QGridCtrl& grid, const CGridRowContainer& rows);
void UpdateRowGrid(QGridCtrl& grid, const CGridRowContainer& rows);
bool ReadRowGrid(QGridCtrl& grid, CGridRowContainer& rows);
bool ReadRowGridRow(int n, CString& id, QGridCtrl& grid, CGridRowContainer& rows);
void RefreshRowGridRow(int n, QGridCtrl& grid, const CGridRowContainer& rows);
void UpdateRowValueCell(int n, QGridCtrl& grid, const QGridRowBase* row);
std::uint32_t GetRowValueCellFlags(const QGridRowBase& row);
