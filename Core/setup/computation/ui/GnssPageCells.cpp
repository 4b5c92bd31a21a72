#include "Core/setup/computation/ui/GnssPageCells.h"

#include <QScrollBar>
#include <QStyle>

#include "Core/session/ProjectSettings.h"
#include "Core/setup/computation/GnssRows.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DefRecords.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/ResourceStrings.h"

namespace Rux::ComputationSetup
{

QString LibraryText(unsigned id)
{
    return QString::fromStdString(CRuxResourceStrings::GetString(id));
}

GnssChoice MakeChoice(std::initializer_list<std::pair<unsigned, std::uint32_t>> options)
{
    GnssChoice c;
    for (auto [id, value] : options)
    {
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
    for (std::size_t i = 0; i < choice.data.size(); ++i)
        if (choice.data[i] == value)
            shown = choice.texts[static_cast<int>(i)];
    if (!used)
    {
        SetValue(grid, row, shown, false);
        return;
    }
    grid.SetCellDef({row, 1, GCD_COMBO, shown, kGcdFormat, 0, -1, &choice.texts, &choice.data});
    grid.SelectComboItemData(row, 1, value);
}

int ChoiceOf(QGridCtrl& grid, int row)
{
    return grid.GetComboItemData(row, 1);
}

float NumberOf(QGridCtrl& grid, int row)
{
    return ReadCellNumber(grid.GetItemText(row, 1).toLocal8Bit().constData());
}

QString NumberWithUnit(double value, const QString& unit)
{
    const CString format = CProjectSettings::Instance().GetNumberFormat();
    CString number;
    number.Format(format.GetString(), value);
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
    auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(0, 0));
    if (!computation || !system || !check)
        return false;
    const bool set = check->GetCheck();
    if (set)
        computation->Record().triggerSystem = system->id;
    check->SetCheck(computation->IsTriggerSystem(system));
    grid.update();
    return set;
}

int RowIndex(const std::vector<int>& rows, int kind)
{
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
    grid.SetColumnWidth(1, std::max(40, grid.viewport()->width() - 175));
}

} // namespace Rux::ComputationSetup
