/*
 * Shows one observation's ADCP filter record in a grid and writes edits straight back into the
 * caller's settings map. OnSetActive builds the header and then the value rows; OnBeginEdit swaps
 * a cell's display text for its editing text, and OnEndEdit reads the whole grid back, stores it
 * and redraws. SetSettings has to come first, since without a record the rows appear unchecked and
 * without values.
 */
#include "Core/setup/computation/ui/PageSystemAdcp.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "Core/session/ProjectSettings.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

namespace Rux::ComputationSetup
{
namespace
{
// Converts from the local 8-bit code page; OnEndEdit converts the other way with toLocal8Bit, so
// both directions must keep the same encoding.
QString Q(const CString& s)
{
    return QString::fromLocal8Bit(s.GetString());
}
} // namespace

CPageSystemAdcp::CPageSystemAdcp(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Filter ADCP data when"), this);
    auto* inner = new QVBoxLayout(group);
    m_grid = new QGridCtrl(group);
    inner->addWidget(m_grid);
    layout->addWidget(group);
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int r, int c) { OnBeginEdit(r, c); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int, int, int) { OnEndEdit(); });
}

void CPageSystemAdcp::SetSettings(int observationId, Adcp::AdcpSettingsMap* settings)
{
    m_observationId = observationId;
    m_settings = settings;
}

// Looks the record up on each call and uses find, so merely displaying an observation without
// settings adds nothing to the map. Callers must handle null.
Adcp::sAdcpSettingsRecord* CPageSystemAdcp::Record() const
{
    if (!m_settings)
        return nullptr;
    auto it = m_settings->find(m_observationId);
    return it == m_settings->end() ? nullptr : &it->second;
}

void CPageSystemAdcp::OnSetActive()
{
    BuildGrid();
    ShowValues();
    OnContentResized();
}

void CPageSystemAdcp::BuildGrid()
{
    m_grid->InitGrid(1 + kAdcpRowCount, 3, 1, 0, nullptr, false);
    m_grid->SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Item")});
    m_grid->SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Min")});
    m_grid->SetCellDef({0, 2, GCD_CAPTION, QStringLiteral("Max")});
}

void CPageSystemAdcp::ShowValues()
{
    const Adcp::sAdcpSettingsRecord* record = Record();
    const CString format = CProjectSettings::Instance().GetNumberFormat();
    const CString unit = GetUnitAbbr();
    for (int row = 0; row < kAdcpRowCount; ++row)
    {
        const AdcpRowTexts& t = AdcpRowText(row);
        const bool checked = record && AdcpRowChecked(*record, row);
        CGridCellBase* label = m_grid->SetCellDef({row + 1, 0, GCD_CHECK | GCD_INFO, QString::fromUtf8(t.label)});
        if (auto* check = dynamic_cast<CGridCellCheck*>(label))
            check->SetCheck(checked);
        if (label)
            label->SetTooltip(QString::fromUtf8(t.tip));
        for (int col = 1; col <= 2; ++col)
        {
            // An unchecked row still shows its limits but is not editable; rows without values
            // stay blank. Testing record first also protects the dereference on the next line.
            const bool hasValue = record && t.hasValues;
            const QString text = hasValue ? Q(AdcpValueText(*record, row, col == 1, format, unit)) : QString();
            const std::uint32_t look = checked && hasValue ? GCD_EDIT : GCD_INFO;
            m_grid->SetCellDef({row + 1, col, look, text, kGcdFormat | 0x2 /* right-aligned */});
        }
    }
    m_grid->update();
}

void CPageSystemAdcp::OnBeginEdit(int row, int col)
{
    const Adcp::sAdcpSettingsRecord* record = Record();
    // Grid row 0 is the header, so record row 0 is grid row 1; column 1 is the minimum and column
    // 2 the maximum.
    const int r = row - 1;
    QString text;
    if (record && col >= 1 && (r == kAdcpRowDepth || r == kAdcpRowSpeed))
        text = Q(AdcpEditText(*record, r, col == 1, CProjectSettings::Instance().GetNumberFormat()));
    m_grid->SetItemText(row, col, text);
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
}

void CPageSystemAdcp::OnEndEdit()
{
    Adcp::sAdcpSettingsRecord* record = Record();
    if (!record)
        return;
    // Rows are gathered together, not just the edited one. Cells that were not being edited still
    // hold the display text made by ShowValues, so StoreAdcpRows receives both forms.
    AdcpGridInput in;
    for (int row = 0; row < kAdcpRowCount; ++row)
    {
        if (auto* check = dynamic_cast<const CGridCellCheck*>(m_grid->GetCell(row + 1, 0)))
            in.checked[row] = check->GetCheck();
        in.minimum[row] = m_grid->GetCell(row + 1, 1)->GetText().toLocal8Bit().constData();
        in.maximum[row] = m_grid->GetCell(row + 1, 2)->GetText().toLocal8Bit().constData();
    }
    StoreAdcpRows(*record, in);
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
    // Redrawing from the record restores the display format and updates which limits can be edited
    // after a check box changes.
    ShowValues();
}

void CPageSystemAdcp::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    StretchColumns({m_grid}, 0);
}

} // namespace Rux::ComputationSetup
