/*
 * Draws a processing grid model into a grid control and takes the operator's entries back. Drawing
 * sets the size first, then kind and content cell by cell, and last the column widths and the
 * height. Reading returns only text, modified mark and check state; formats, options and locks
 * stay the model's. Cells are matched by row and column alone, so a control has to be drawn from a
 * model before it is read into it.
 */
#include "Core/setup/echosounder/ui/ProcessingGridView.h"

#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/DrawText.h"

#include <QPalette>

#include <algorithm>

namespace Rux::Echosounder::ui
{
namespace
{
// Colours are looked up in the palette at each draw, so a changed palette shows only after a new
// one. Kinds not listed get the control's default colour.
GridColour BackColour(eCellBack back, const QPalette& palette)
{
    switch (back)
    {
    case eCellBack::Info: return SysColor(COLOR_INFOBK, palette);
    case eCellBack::Highlight: return SysColor(COLOR_HIGHLIGHTTEXT, palette);
    case eCellBack::Inactive: return SysColor(COLOR_INACTIVEBORDER, palette);
    case eCellBack::ButtonFace: return SysColor(COLOR_BTNFACE, palette);
    default: return kGridClrDefault;
    }
}

std::uint32_t Alignment(int align)
{
    // 1 centres, 2 aligns right, any other value aligns left. DT_VCENTER takes effect only
    // together with DT_SINGLELINE.
    return (align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE;
}
} // namespace

void RenderProcessingGrid(const sProcessingGrid& model, CGridCtrl& grid, const QPalette& palette)
{
    // The edit ends before the steps below can remove or replace the cell it belongs to.
    if (grid.IsEditing())
        grid.EndEditing(Qt::Key_Escape);
    grid.SetRedraw(false);
    // With no fixed rows the row count can drop to any number, even below the former fixed count;
    // the model's own fixed rows follow once the rows exist.
    grid.SetFixedRowCount(0);
    if (grid.GetColumnCount() != model.columns)
        grid.SetColumnCount(model.columns);
    if (grid.GetRowCount() != model.RowCount())
        grid.SetRowCount(model.RowCount());
    grid.SetFixedRowCount(model.fixedRows);
    for (int r = 0; r < model.RowCount(); ++r)
    {
        for (int c = 0; c < model.columns; ++c)
        {
            const sGridCell& m = model.At(r, c);
            const CGridCellBase::Kind kind = m.type == sGridCell::Type::Check   ? CGridCellBase::Kind::Check
                                             : m.type == sGridCell::Type::Combo ? CGridCellBase::Kind::Combo
                                                                                : CGridCellBase::Kind::Cell;
            if (!grid.GetCell(r, c) || grid.GetCell(r, c)->GetKind() != kind)
                grid.SetCellType(r, c,
                                 kind == CGridCellBase::Kind::Check   ? &CGridCellCheck::Create
                                 : kind == CGridCellBase::Kind::Combo ? &CGridCellCombo::Create
                                                                      : &CGridCell::Create);
            // Fetched anew, since SetCellType may have put another object in this place.
            CGridCellBase* cell = grid.GetCell(r, c);
            if (!cell)
                continue;
            cell->SetText(QString::fromStdString(m.text));
            cell->SetFormat(Alignment(m.align));
            cell->SetMargin(m.margin);
            cell->SetBackClr(BackColour(m.back, palette));
            cell->SetTooltip(QString::fromStdString(m.tip));
            cell->EnableTooltip(!m.tip.empty());
            // The other state bits stay as they are. Clearing the modified bit means that a mark
            // found by ReadProcessingGrid was set after this draw.
            std::uint32_t state = cell->GetState() & ~(GVIS_READONLY | GVIS_MODIFIED);
            if (m.readOnly)
                state |= GVIS_READONLY;
            cell->SetState(state);
            if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            {
                check->SetCheck(m.checked);
                check->SetToggleEnabled(m.checkEnabled);
            }
            if (auto* combo = dynamic_cast<CGridCellCombo*>(cell))
            {
                // Texts and values run in parallel, entry by entry. A negative value wraps in the
                // cast: -1 becomes 4294967295.
                QStringList texts;
                std::vector<std::uint32_t> values;
                for (const sCellOption& o : m.options)
                {
                    texts << QString::fromStdString(o.text);
                    values.push_back(static_cast<std::uint32_t>(o.value));
                }
                combo->SetOptions(texts, values);
                combo->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
            }
        }
        grid.SetRowHeight(r, grid.GetDefCellHeight());
    }
    FitProcessingColumns(grid, model.firstColumnWidth);
    // Rows of 100 pixels in all give a height of 102; an empty grid still gets at least 2 and is
    // then hidden.
    grid.setFixedHeight(std::max(2, grid.GetVirtualHeight() + 2));
    grid.setVisible(model.RowCount() > 0);
    grid.SetRedraw(true);
}

void FitProcessingColumns(CGridCtrl& grid, int firstColumnWidth)
{
    const int columns = grid.GetColumnCount();
    grid.SetColumnWidth(0, firstColumnWidth);
    // With a single column there is nothing to share, and the division below would be by zero.
    if (columns < 2)
        return;
    // A width of 400 with a first column of 130 and four columns leaves 270, so 90 each. At a
    // width of 150 only 20 are left, 6 each, and the minimum of 20 applies: the columns then reach
    // past the edge. Pixels lost in the division stay unused.
    const int rest = std::max(0, grid.contentsRect().width() - firstColumnWidth);
    for (int c = 1; c < columns; ++c)
        grid.SetColumnWidth(c, std::max(20, rest / (columns - 1)));
}

void ReadProcessingGrid(const CGridCtrl& grid, sProcessingGrid& model)
{
    // Bounded by the smaller of the two sizes, so a model rebuilt since the last draw is not read
    // or written past its end.
    for (int r = 0; r < model.RowCount() && r < grid.GetRowCount(); ++r)
        for (int c = 0; c < model.columns && c < grid.GetColumnCount(); ++c)
        {
            const CGridCellBase* cell = grid.GetCell(r, c);
            if (!cell)
                continue;
            sGridCell& m = model.At(r, c);
            m.text = cell->GetText().toStdString();
            m.modified = (cell->GetState() & GVIS_MODIFIED) != 0;
            if (auto* check = dynamic_cast<const CGridCellCheck*>(cell))
                m.checked = check->GetCheck();
        }
}
} // namespace Rux::Echosounder::ui
