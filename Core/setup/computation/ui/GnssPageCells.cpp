/*
 * Fills and reads back the small label/value grids of the satellite pages. A page sizes a grid
 * with InitValueGrid, which must precede the cell writers, then puts labels in column 0 and values
 * or combo boxes in column 1. The trigger and height-status grids come as pairs: the fill function
 * shows the computation's state, and the store function reads the edited cell and writes the
 * computation. Nothing is kept here between calls except the static choice lists handed to combo
 * cells.
 */
#include "Core/setup/computation/ui/GnssPageCells.h"

#include <QScrollBar>
#include <QStyle>

#include "Core/session/ProjectSettings.h"
#include "Core/setup/computation/GnssRows.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/DefTreeItems.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefRecords.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/ResourceStrings.h"

namespace Rux::ComputationSetup
{

QString LibraryText(unsigned id)
{
    // Resource texts are decoded as UTF-8 here, while grid numbers and unit labels further down go
    // through the local 8-bit code page.
    return QString::fromStdString(CRuxResourceStrings::GetString(id));
}

GnssChoice MakeChoice(std::initializer_list<std::pair<unsigned, std::uint32_t>> options)
{
    GnssChoice c;
    for (auto [id, value] : options)
    {
        // Texts and data grow together, so index i in one list belongs to index i in the other;
        // SetChoice relies on this.
        c.texts << LibraryText(id);
        c.data.push_back(value);
    }
    return c;
}

const GnssChoice& OnOffChoice()
{
    static const GnssChoice choice = MakeChoice({{20082, 0}, {20081, 1}});
    return choice;
}

void InitValueGrid(QGridCtrl& grid, int rows)
{
    grid.InitGrid(rows, 2, 0, 1, nullptr, false);
    // Rows as high as a horizontal scroll bar and one pixel.
    const int h = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int r = 0; r < rows; ++r)
        grid.SetRowHeight(r, h);
}

void SetLabel(QGridCtrl& grid, int row, const QString& text)
{
    grid.SetCellDef({row, 0, GCD_INFO, text});
}

void SetValue(QGridCtrl& grid, int row, const QString& text, bool used, bool readOnly)
{
    // An unused system overrides readOnly: its cell gets no flags and takes the grey look below.
    const std::uint32_t flags = !used ? 0u : readOnly ? GCD_LABEL : GCD_EDIT;
    CGridCellBase* cell = grid.SetCellDef({row, 1, flags, text, kGcdFormat});
    if (cell && !used)
    {
        cell->SetState(cell->GetState() | GVIS_READONLY);
        cell->SetBackClr(grid.GetSysColor(COLOR_INACTIVEBORDER));
    }
    else if (cell && readOnly)
        cell->SetState(cell->GetState() | GVIS_READONLY);
}

void SetChoice(QGridCtrl& grid, int row, const GnssChoice& choice, std::uint32_t value, bool used)
{
    QString shown;
    // A value missing from the list leaves the shown text empty.
    for (std::size_t i = 0; i < choice.data.size(); ++i)
        if (choice.data[i] == value)
            shown = choice.texts[static_cast<int>(i)];
    if (!used)
    {
        SetValue(grid, row, shown, false);
        return;
    }
    grid.SetCellDef({row, 1, GCD_COMBO, shown, kGcdFormat, 0, -1, &choice.texts, &choice.data});
    // The cell was created with only its text, so the item is also selected by its data, which is
    // what ChoiceOf reads back.
    grid.SelectComboItemData(row, 1, value);
}

int ChoiceOf(QGridCtrl& grid, int row)
{
    return grid.GetComboItemData(row, 1);
}

float NumberOf(QGridCtrl& grid, int row)
{
    // The temporary byte array lives until the full expression ends, so the pointer stays valid
    // during the call.
    return ReadCellNumber(grid.GetItemText(row, 1).toLocal8Bit().constData());
}

QString NumberWithUnit(double value, const QString& unit)
{
    // The format string is known only at run time, hence the silenced warning. It must suit one
    // double: with "%.2f", 1.5 and "m" give "1.50 [m]".
    const CString format = CProjectSettings::Instance().GetNumberFormat();
    CString number;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    number.Format(format.GetString(), value);
#pragma GCC diagnostic pop
    return QString::fromLocal8Bit(number.GetString()) + QStringLiteral(" [%1]").arg(unit);
}

void FillTriggerGrid(QGridCtrl& grid, const CAdjustDef* computation, const sSysDef* system)
{
    grid.InitGrid(1, 1, 0, 0, nullptr, false);
    if (computation && system && computation->UsesSystem(system->id, 0, FALSE))
    {
        CGridCellBase* cell = grid.SetCellDef(
            {0, 0, GCD_CHECK | GCD_INFO, QStringLiteral("Use this system to trigger the computation"), 0, 20});
        if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
            check->SetCheck(computation->IsTriggerSystem(system));
    }
    else if (CGridCellBase* cell =
                 grid.SetCellDef({0, 0, 0, QStringLiteral("This system is not used by the computation")}))
    {
        cell->SetState(cell->GetState() | GVIS_READONLY);
        cell->SetBackClr(grid.GetSysColor(COLOR_INACTIVEBORDER));
    }
    grid.update();
}

bool StoreTriggerGrid(QGridCtrl& grid, CAdjustDef* computation, const sSysDef* system)
{
    // When the grid holds the note instead of the check box, the cast yields null and nothing is
    // stored.
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(0, 0));
    if (!computation || !system || !check)
        return false;
    const bool set = check->GetCheck();
    if (set)
        computation->Record().triggerSystem = system->id;
    // Reading the state back makes a box cleared on the current trigger system appear checked
    // again, because clearing writes nothing.
    check->SetCheck(computation->IsTriggerSystem(system));
    grid.update();
    return set;
}

int FillHeightStatusGrid(QGridCtrl& grid, const TreeLists& lists, CAdjustDef* computation, const sSysDef* system,
                         bool used)
{
    InitValueGrid(grid, 1);
    SetLabel(grid, 0, QStringLiteral("Height status"));
    const int status = computation && system ? SystemHeightState(*computation, system->id) : -1;
    if (!used || !computation || !system)
    {
        SetValue(grid, 0, LibraryText(20082), false);
        return status;
    }
    // Static because SetChoice passes the grid the addresses of these lists, which must not die
    // with this call.
    static GnssChoice withNeither, withoutNeither;
    withoutNeither = MakeChoice({{20083, 0}, {20086, 1}});
    // The cast turns -1 into 4294967295; the status gets the same cast in SetChoice below, so the
    // two compare equal.
    withNeither = MakeChoice({{20083, 0}, {20086, 1}, {20082, static_cast<std::uint32_t>(-1)}});
    // "Neither" is offered when the object keeps a height without this
    // system: it has no active height from it, or other observations or a
    // position source in the computation.
    bool neither = false;
    const int objectId = GetSystemObjectId(system, lists.observations, lists.nodes);
    if (objectId > 0 && lists.objects && lists.objects->FindById(objectId))
    {
        // A status of -1 always brings in the third entry, so the current state can be found in
        // the list. The count leaves out this system, so only observations from others qualify.
        int count = 0, first = 0;
        neither =
            status == -1 ||
            (computation->CountObjectObservations(objectId, lists.nodes, system->id, &count, &first) && count > 0) ||
            HasOtherPositionSource(*computation, objectId, lists.nodes, system->id);
    }
    SetChoice(grid, 0, neither ? withNeither : withoutNeither, static_cast<std::uint32_t>(status), true);
    grid.update();
    return status;
}

bool StoreHeightStatusGrid(QWidget* page, QGridCtrl& grid, const TreeLists& lists, CAdjustDef* computation,
                           sSysDef* system, int& status)
{
    const int chosen = ChoiceOf(grid, 0);
    if (!computation || !system || chosen < -1 || chosen > 1)
        return false;
    // The caller's status changes only after the checks pass; a false return leaves it as it was.
    status = chosen;
    CAdjDefList* all = lists.computations;
    // The host is asked only for states 0 and 1, as the tests stop at the first that fails.
    // Without a list or a host, just this computation is changed.
    CAdjustmentProperty* host = CAdjustmentProperty::FindHost(page);
    // Heights and height aiding may go to every computation using the
    // system; "neither" stays with this one.
    if (status >= 0 && all && host && host->AskApplyHeightToAll(computation, system) == 1)
        all->SetHeightModeAll(system->id, status);
    else
        computation->SetHeightMode(system->id, status);
    // Runs after the height mode is written, so that the flags are updated from the new mode, and
    // before the host is told of the change.
    if (all)
        all->UpdateObsFlags(lists.objects, lists.nodes);
    if (host)
    {
        host->OnItemChanged(nullptr, true);
        host->OnPageModified(1);
    }
    return true;
}

int RowIndex(const std::vector<int>& rows, int kind)
{
    // The first match wins: with rows {4, 7, 9}, kind 7 gives 1 and kind 5 gives -1.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == kind)
            return static_cast<int>(i);
    return -1;
}

QString UnitText(const CString& label)
{
    return QString::fromLocal8Bit(label.GetString());
}

void FitLabelColumn(QGridCtrl& grid)
{
    grid.SetColumnWidth(0, 175);
    // The value column never drops below 40 pixels: a viewport of 300 leaves 125, while one of 200
    // would leave 25 and gets 40.
    grid.SetColumnWidth(1, std::max(40, grid.viewport()->width() - 175));
}

void FitGridHeight(QGridCtrl& grid)
{
    // Both frame edges plus two spare pixels; with a frame of 1 and three rows of 18, the height
    // is 2 + 2 + 54 = 58.
    int height = 2 * grid.frameWidth() + 2;
    for (int r = 0; r < grid.GetRowCount(); ++r)
        height += grid.GetRowHeight(r);
    // An empty grid still gets the height of one InitValueGrid row.
    if (grid.GetRowCount() == 0)
        height += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    // Scroll bars would take space from a height that counts only rows and frame.
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setFixedHeight(height);
}

} // namespace Rux::ComputationSetup
