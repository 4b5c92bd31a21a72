/*
 * Moves setup data into grid cells and back, and lays out page sections from the page's font.
 * Filling a storage grid puts each system id in column 0, and reading looks the definition up
 * again by that id, so the id must stay in the cell between the two calls. Filling changes the
 * definitions' chosen bits in place; reading leaves them alone and hands each row's choice to the
 * caller's callback.
 */
#include "Core/setup/session/ui/StoragePageGrids.h"

#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QScrollBar>
#include <QStyle>

namespace Rux::SessionSetup
{
void sGridChoices::Assign(const ChoiceList& list)
{
    // Both lists are rebuilt in step, so text i belongs to data i; a value of -1 is stored as
    // 0xFFFFFFFF.
    texts.clear();
    data.clear();
    for (const sChoice& c : list)
    {
        texts << Q8(c.text);
        data.push_back(static_cast<std::uint32_t>(c.value));
    }
}

int ScrollBarRowHeight(const QGridCtrl& grid)
{
    return grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

bool IsCellModified(const CGridCtrl& grid, int row, int col)
{
    const CGridCellBase* cell = grid.GetCell(row, col);
    return cell && (cell->GetState() & GVIS_MODIFIED) != 0;
}

void ClearModified(CGridCtrl& grid)
{
    // Header cells are included, and the other state bits of each cell are kept.
    for (int r = 0; r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            if (CGridCellBase* cell = grid.GetCell(r, c))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

int ChosenValue(const CGridCtrl& grid, int row, int col, const ChoiceList& list)
{
    return ChoiceValue(list, S8(grid.GetItemText(row, col)));
}

int ClickedButton(const CGridCtrl& grid, int row, int col)
{
    // A missing cell or one of another kind fails the cast and gives -1.
    const auto* b = dynamic_cast<const CGridBtnCellBase*>(grid.GetCell(row, col));
    return b ? b->GetLastClickedBtn() : -1;
}

bool GetCellCheck(const CGridCtrl& grid, int row, int col)
{
    const auto* c = dynamic_cast<const CGridCellCheck*>(grid.GetCell(row, col));
    return c && c->GetCheck();
}

void SetCellCheck(CGridCtrl& grid, int row, int col, bool on)
{
    if (auto* c = dynamic_cast<CGridCellCheck*>(grid.GetCell(row, col)))
        c->SetCheck(on);
}

void FitTwoColumns(QGridCtrl& grid)
{
    if (grid.GetRowCount() == 0 || grid.GetColumnCount() < 2)
        return;
    // Column 0 is sized first because the rest is computed from its width.
    grid.AutoSizeColumn(0);
    // The viewport is sized only once the page is laid out, so the frame is used.
    const int reserve = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Room for a vertical scroll bar is kept even when none shows. With a width of 400, a frame of
    // 1, a bar of 16 and column 0 at 120, column 1 gets 262.
    const int rest = grid.width() - 2 * grid.frameWidth() - reserve - grid.GetColumnWidth(0);
    if (rest > 0)
        grid.SetColumnWidth(1, rest);
}

sPageSections::sPageSections(const QWidget& page)
{
    const QFont f = page.font();
    margin = DialogUnitsToPixelsX(f, 6);
    inner = DialogUnitsToPixelsX(f, 12);
    width = std::max(0, page.width() - 2 * margin);
    gridWidth = std::max(0, page.width() - 2 * inner);
    caption = DialogUnitsToPixelsY(f, 12);
    pad = DialogUnitsToPixelsY(f, 6);
}

void sPageSections::Place(QWidget& group, QWidget& grid, int top, int height) const
{
    group.setGeometry(margin, top, width, height);
    // With top 10, height 100, caption 20 and pad 10, the grid runs from 30 to 100, ending 10
    // above the group's lower edge.
    grid.setGeometry(inner, top + caption, gridWidth, height - caption - pad);
}

QString Q8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S8(const QString& text)
{
    return text.toUtf8().toStdString();
}
void ReadStorageSystemsGrid(CGridCtrl& grid, CEsDtmDefList& definitions,
                            const std::function<void(int row, sEsDtmDef& definition, bool chosen)>& apply)
{
    const bool single = definitions.GetCount() == 1;
    for (int row = 1; row < grid.GetRowCount(); ++row)
    {
        const CGridCellBase* cell = grid.GetCell(row, 0);
        sEsDtmDef* def = cell ? definitions.FindById(static_cast<int>(cell->GetItemData())) : nullptr;
        if (!def)
            continue;
        bool on = GetCellCheck(grid, row, 0);
        if (!on && single)
        {
            on = true;
            SetCellCheck(grid, row, 0, true);
        }
        // Unticked rows are reported too, so the caller can clear a choice as well as set one.
        apply(row, *def, on);
    }
}

void FillStorageSystemsGrid(QGridCtrl& grid, CEsDtmDefList& definitions, const CSysDefList& systems, bool enabled,
                            bool includeSideScan, bool echosoundersOnly)
{
    const bool single = definitions.GetCount() == 1;
    // Rows are appended to those present, so filling again without first cutting the row count
    // back lists the systems twice.
    int row = grid.GetRowCount();
    for (sEsDtmDef* def : definitions)
    {
        if (!(def->options & kEsDtmStoresData))
            continue;
        // This comes before the type filter, which can still take the choice away from a single
        // definition.
        if (single)
            def->options |= kEsDtmUsedForStorage;
        const sSysDef* system = systems.FindById(def->systemId);
        if (!system)
            continue;
        const int type = system->type;
        const bool echosounder = type == 1 || type == 20 || type == 26;
        const bool sideScan = type == 25 || type == 27;
        // Without side scan, types 25 and 27 are dropped; with echosoundersOnly they are dropped
        // whatever includeSideScan says.
        if ((echosoundersOnly && !echosounder) || (sideScan && !includeSideScan))
        {
            def->options &= ~kEsDtmUsedForStorage;
            continue;
        }
        const bool used = (def->options & kEsDtmUsedForStorage) != 0;
        grid.SetRowCount(row + 1);
        for (int col = 0; col < grid.GetColumnCount(); ++col)
        {
            if (col == 0)
            {
                // The length is bounded by the field, so a name filling it without a terminating
                // zero is not read past its end.
                const QString name = Q8(std::string(system->name, strnlen(system->name, sizeof system->name)));
                grid.SetCellDef({row, 0, GCD_CHECK, name, 0x825, 20, type});
                // The tick can be set only after SetCellDef has made this a check cell;
                // SetCellCheck ignores other kinds.
                SetCellCheck(grid, row, 0, used);
                if (CGridCellBase* c = grid.GetCell(row, 0))
                    c->SetItemData(static_cast<std::uint32_t>(def->systemId));
            }
            else if (col == 1)
            {
                const std::string layer(def->layerFile, strnlen(def->layerFile, sizeof def->layerFile));
                grid.SetCellDef({row, 1, used && enabled ? GCD_EDIT : GCD_GREY, Q8(layer), 0x824});
            }
            else
            {
                grid.SetCellDef({row, col, GCD_INFO, QString(), 0x825});
            }
        }
        // Skipped definitions never get here, so they leave no empty row.
        ++row;
    }
}
} // namespace Rux::SessionSetup
