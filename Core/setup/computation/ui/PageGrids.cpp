/*
 * Wraps the grid control's cell definitions so that pages draw captions, labels, values, combos
 * and check boxes alike. The Set functions define a cell, and the Cell functions take its text,
 * tick or item data back out. The last two functions find the host of a page widget and pass a
 * change or navigation state on to it, or do nothing when there is no host.
 */
#include "Core/setup/computation/ui/PageGrids.h"

#include <algorithm>
#include <cstdlib>

#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/ResourceStrings.h"

namespace Rux::ComputationSetup
{

bool ComboChoices::Has(int value) const
{
    // Add stores values as unsigned, so the value is cast the same way: -2 is looked up as
    // 4294967294.
    return std::find(values.begin(), values.end(), std::uint32_t(value)) != values.end();
}

QString QText(const CString& s)
{
    return QString::fromLocal8Bit(s.GetString());
}

QString ResourceText(unsigned id, const char* fallback)
{
    CString text;
    // A text that loads but is empty also gives the fallback.
    if (!CRuxResourceStrings::LoadString(id, text) || text.IsEmpty())
        return QString::fromUtf8(fallback);
    return QText(text);
}

void SetCaption(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetCellDef({row, col, GCD_CAPTION, text});
}

void SetLabel(QGridCtrl& g, int row, int col, const QString& text, bool greyed)
{
    g.SetCellDef({row, col, greyed ? GCD_GREY : GCD_INFO, text});
}

void SetValue(QGridCtrl& g, int row, int col, const QString& text, bool editable)
{
    g.SetCellDef({row, col, editable ? GCD_EDIT : GCD_INFO, text, kGcdFormat});
}

void SetNotApplicable(QGridCtrl& g, int row, int col)
{
    g.SetCellDef({row, col, GCD_GREY, QStringLiteral("[N/A]"), kGcdFormat});
}

void SetCombo(QGridCtrl& g, int row, int col, const ComboChoices& choices, int value)
{
    g.SetCellDef({row, col, GCD_COMBO | GCD_EDIT, QString(), kGcdFormat, 0, -1, &choices.texts, &choices.values});
    // The selection goes by stored value, not by list position, and needs the combo cell defined
    // first.
    g.SelectComboItemData(row, col, std::uint32_t(value));
}

void SetCheck(QGridCtrl& g, int row, int col, const QString& text, bool checked, bool greyed)
{
    CGridCellBase* cell = g.SetCellDef({row, col, GCD_CHECK | (greyed ? GCD_GREY : GCD_INFO), text});
    if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
        check->SetCheck(checked);
}

QString CellText(const QGridCtrl& g, int row, int col)
{
    const CGridCellBase* cell = g.GetCell(row, col);
    return cell ? cell->GetText() : QString();
}

double CellNumber(const QGridCtrl& g, int row, int col)
{
    // atof stops at the unit: "12.50 [deg]" gives 12.5. "[N/A]" gives 0, so a caller that must
    // tell it from a real 0 has to compare the text.
    return std::atof(CellText(g, row, col).toLocal8Bit().constData());
}

bool CellChecked(const QGridCtrl& g, int row, int col)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(row, col));
    // A missing cell or one of another type counts as not ticked.
    return check && check->GetCheck();
}

int CellChoice(const QGridCtrl& g, int row, int col)
{
    return g.GetComboItemData(row, col);
}

void NotifyPageModified(QWidget* page)
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(page))
        host->OnPageModified(1);
}

void ReportNavigation(QWidget* page, bool enabled)
{
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(page))
        host->EnableNavigation(enabled);
}

} // namespace Rux::ComputationSetup
