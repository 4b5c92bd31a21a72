/*
 * Runs two grids that edit the run's dredging production settings in place: one for densities,
 * production and PMO, one for the trip volume. OnInitDialog must come first, because it fetches
 * the settings, the hopper bay count and enough volume slots for the later steps. Each grid is
 * built once with empty values and then filled from the settings. When an edit ends, its handler
 * reads the whole grid back, bounds the numbers, stores them and fills the grid again, so the
 * screen shows what was stored. The trip grid is also rebuilt when its volume mode changes, since
 * its rows depend on that mode.
 */
#include "Core/setup/session/ui/SessionDredgingProduction.h"

#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/core/QLog.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"

#include <QGroupBox>
#include <QStyle>

#include <cstdlib>
#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
// The hopper bay count of the dredging-system header record (its word at 44).
constexpr std::size_t kDredgingBayCountOffset = 44;
constexpr int kDensityUnitKind = 13;
// The texts pair by position with the numbers in kVolumeModeData, and those numbers are what
// VolumeMode stores, so both lists must keep the same order and length. The grid receives their
// addresses, which stay valid because both live as long as the program.
const QStringList kVolumeModes{QStringLiteral("Manual - Total Value"), QStringLiteral("Manual - Per Bay"),
                               QStringLiteral("Automatic")};
const std::vector<std::uint32_t> kVolumeModeData{0, 1, 2};

// A cell that is missing or is not a check cell counts as unchecked, so the caller then stores 0
// for that row.
bool ProductionChecked(const QGridCtrl& g, int row)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(row, 0));
    return check && check->GetCheck();
}

double LeadingValue(const QString& text)
{
    return std::atof(text.toStdString().c_str());
}

int RowPixels(const QWidget& w)
{
    return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
}
} // namespace

// The grids are children of the page, not of the group boxes, so all four are placed in page
// coordinates, and each grid is created after its box so that it lies above it. The object names
// are the control numbers as text, which lets a widget be found by its number.
CSessionDredgingProduction::CSessionDredgingProduction(CSetupPageHost& dialog, QWidget* parent)
    : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionDredgingProduction"));
    m_productionGroup = new QGroupBox(QStringLiteral("Production Setup"), this);
    m_productionGroup->setObjectName(QString::number(IDC_GROUP_PRODUCTION));
    m_tripGroup = new QGroupBox(QStringLiteral("Trip Volume"), this);
    m_tripGroup->setObjectName(QString::number(IDC_GROUP_TRIP));
    m_production = new QGridCtrl(this);
    m_production->setObjectName(QString::number(IDC_GRID_PRODUCTION));
    m_trip = new QGridCtrl(this);
    m_trip->setObjectName(QString::number(IDC_GRID_TRIP));
    connect(m_production, &CGridCtrl::beginLabelEdit, this,
            [this](int row, int col) { OnProductionBeginEdit(row, col); });
    connect(m_production, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnProductionEndEdit(row, col); });
    connect(m_trip, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnTripEndEdit(row, col); });
    // Focus moving in one grid clears the focus cell and selection of the other, so the page shows
    // one active cell across both grids. The trip grid does the same in return.
    connect(m_production, &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_trip->SetFocusCell(-1, -1);
        m_trip->ClearSelection();
    });
    connect(m_trip, &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_production->SetFocusCell(-1, -1);
        m_production->ClearSelection();
    });
}

void CSessionDredgingProduction::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    m_settings = &d.Dredging().setup.Production;
    // The bay count stays 0 when there is no header or no dredging system record. The bytes are
    // copied rather than read through an int pointer, because the record is a plain byte address
    // with no promise of alignment.
    if (d.Links().header)
        if (const auto* record = static_cast<const std::uint8_t*>(FindLatestDredgingSystem(*d.Links().header)))
            std::memcpy(&m_bays, record + kDredgingBayCountOffset, sizeof m_bays);
    if (m_bays > kTripVolumeSlots)
        QLog::Log(QLog::Warning, "Dredging production: the dredging system has %d hopper bays; the setup holds %d",
                  m_bays, kTripVolumeSlots);
    if (m_settings)
    {
        // The solid and in-situ densities always come from the material.
        m_settings->OverruleDensitySolid = m_settings->OverruleDensityWater = m_settings->OverruleDensityInSitu = 1;
        // The trip volume methods index Volumes without a check, so it must hold at least
        // kTripVolumeSlots entries before the grid is filled. New entries start at 0.0, and a
        // longer list is left as it is.
        if (m_settings->Volumes.size() < static_cast<size_t>(kTripVolumeSlots))
            m_settings->Volumes.resize(kTripVolumeSlots, 0.0);
    }
    BuildProductionGrid();
    FillProductionValues(-1);
    BuildTripVolumeGrid();
    FillTripVolumeValues();
    OnContentResized();
}

// Sizes are in dialog units and follow the font. The upper group has a fixed height and the lower
// one takes the rest: it starts at 110 and is 115 less than the page height, which leaves a margin
// of 5 below. The zero floor keeps a very small page from producing negative sizes.
void CSessionDredgingProduction::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const auto x = [&](int u) { return DialogUnitsToPixelsX(f, u); };
    const auto y = [&](int u) { return DialogUnitsToPixelsY(f, u); };
    const int w = width();
    m_productionGroup->setGeometry(x(5), y(5), std::max(0, w - x(10)), y(100));
    m_production->setGeometry(x(10), y(15), std::max(0, w - x(20)), y(85));
    m_tripGroup->setGeometry(x(5), y(110), std::max(0, w - x(10)), std::max(0, height() - y(115)));
    m_trip->setGeometry(x(10), y(120), std::max(0, w - x(20)), std::max(0, height() - y(130)));
    SizeColumns();
}

void CSessionDredgingProduction::SizeColumns()
{
    for (QGridCtrl* g : {m_production, m_trip})
        FitTwoColumns(*g);
}

// Sets up the header, the check cells in column 0 and the separator. Column 1 is left to
// FillProductionValues, because its cell type depends on the flags.
void CSessionDredgingProduction::BuildProductionGrid()
{
    m_production->InitGrid(7, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_production);
    m_production->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_production->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    const struct
    {
        int row;
        const char* label;
        // Locked rows get a grey check cell; OnInitDialog sets their three flags to 1 each time
        // the page opens.
        bool locked;
    } labels[] = {{kRowSolid, "Overrule Density Solid", true},
                  {kRowWater, "Overrule Density Water", true},
                  {kRowInSitu, "Overrule Density In Situ", true},
                  {kRowProduction, "Overrule Production", false},
                  {kRowPmo, "Count PMO when below Design", false}};
    for (const auto& l : labels)
        m_production->SetCellDef({l.row, 0, GCD_CHECK | (l.locked ? GCD_GREY : 0u), QString::fromUtf8(l.label)});
    m_production->SetCellDef({kRowSeparator, 0, GCD_CAPTION, QString()});
    m_production->SetCellDef({kRowSeparator, 1, GCD_CAPTION, QString()});
    for (int row = 0; row < 7; ++row)
        m_production->SetRowHeight(row, row == kRowSeparator ? 4 : RowPixels(*m_production));
}

// Shows the settings in the grid. The row given as bareRow gets its plain number for editing,
// while -1 matches no row and gives every value its unit or wording. With water at 1.025, a
// bareRow of kRowWater shows just "1.025".
void CSessionDredgingProduction::FillProductionValues(int bareRow)
{
    if (!m_settings)
        return;
    const auto setCheck = [&](int row, int flag) {
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_production->GetCell(row, 0)))
            check->SetCheck(flag != 0);
    };
    setCheck(kRowSolid, m_settings->OverruleDensitySolid);
    setCheck(kRowWater, m_settings->OverruleDensityWater);
    setCheck(kRowInSitu, m_settings->OverruleDensityInSitu);
    setCheck(kRowProduction, m_settings->OverruleProduction);
    setCheck(kRowPmo, m_settings->CountPMOBelowDesign);
    const QString material = QStringLiteral("(See Dumping Material)");
    m_production->SetCellDef({kRowSolid, 1, GCD_INFO, m_settings->OverruleDensitySolid ? material : QString()});
    m_production->SetCellDef({kRowInSitu, 1, GCD_INFO, m_settings->OverruleDensityInSitu ? material : QString()});
    // A row whose flag is off becomes read-only but still shows its number. OnProductionEndEdit
    // reads all rows, so this text is what carries the number through while the option is off.
    const auto value = [&](int row, int flag, const QString& bare, const QString& decorated) {
        m_production->SetCellDef({row, 1, flag ? GCD_EDIT : GCD_INFO, row == bareRow ? bare : decorated});
    };
    const QString water = QString::number(m_settings->WaterDensity, 'f', 3);
    value(kRowWater, m_settings->OverruleDensityWater, water,
          water + " " + QString::fromUtf8(GetUnitKindName(kDensityUnitKind).GetString()));
    const QString production = QString::number(m_settings->Production, 'f', 1);
    value(kRowProduction, m_settings->OverruleProduction, production, production + " In Situ Cub. Meter / Sec");
    const QString tolerance = QString::number(m_settings->PMOTolerance, 'f', 2);
    value(kRowPmo, m_settings->CountPMOBelowDesign, tolerance,
          "Tolerance " + tolerance + " " + QString::fromUtf8(GetUnitName()));
    SizeColumns();
    m_production->ClearSelection();
}

// Refills the grid with the edited row bare, so the user does not type around a unit. The header
// row and the check column are left alone.
void CSessionDredgingProduction::OnProductionBeginEdit(int row, int col)
{
    if (row > 0 && col > 0)
        FillProductionValues(row);
}

// Stores every row, not just the edited one, so a click on a check box and a typed number take the
// same path. The closing fill turns the bare number back into decorated text and switches the
// value cells between editable and read-only to match the new flags.
void CSessionDredgingProduction::OnProductionEndEdit(int row, int col)
{
    if (!m_settings || row < 1 || col < 0)
        return;
    QGridCtrl& g = *m_production;
    m_settings->OverruleDensitySolid = ProductionChecked(g, kRowSolid) ? 1 : 0;
    m_settings->OverruleDensityInSitu = ProductionChecked(g, kRowInSitu) ? 1 : 0;
    m_settings->OverruleDensityWater = ProductionChecked(g, kRowWater) ? 1 : 0;
    m_settings->WaterDensity = BoundWaterDensity(LeadingValue(g.GetItemText(kRowWater, 1)));
    m_settings->OverruleProduction = ProductionChecked(g, kRowProduction) ? 1 : 0;
    m_settings->Production = BoundNonNegative(LeadingValue(g.GetItemText(kRowProduction, 1)));
    m_settings->CountPMOBelowDesign = ProductionChecked(g, kRowPmo) ? 1 : 0;
    // This text has a word before its number, and LeadingValue would read "Tolerance 0.25" as 0.
    // Cutting the 10 characters of the prefix leaves "0.25". A freshly typed value has no prefix
    // and is used whole. The prefix must match the one written in FillProductionValues.
    QString tolerance = g.GetItemText(kRowPmo, 1);
    if (tolerance.startsWith(QStringLiteral("Tolerance ")))
        tolerance = tolerance.mid(10);
    m_settings->PMOTolerance = BoundTolerance(LeadingValue(tolerance));
    FillProductionValues(-1);
}

// Entry i of m_tripRows describes grid row i + 1, as row 0 is the header. The fill and end-edit
// methods rely on the same offset, so the list and the grid must be renewed together, as here. The
// value cells stay blank until FillTripVolumeValues runs.
void CSessionDredgingProduction::BuildTripVolumeGrid()
{
    m_tripRows = TripVolumeRows(m_settings ? m_settings->VolumeMode : -1, m_bays);
    const int rows = static_cast<int>(m_tripRows.size()) + 1;
    m_trip->InitGrid(rows, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_trip);
    m_trip->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_trip->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    m_trip->SetRowHeight(0, RowPixels(*m_trip));
    int bay = 0;
    for (int i = 0; i + 1 < rows; ++i)
    {
        const int row = i + 1;
        m_trip->SetRowHeight(row, RowPixels(*m_trip));
        switch (m_tripRows[static_cast<size_t>(i)])
        {
        case eTripVolumeRow::Mode:
            m_trip->SetCellDef({row, 0, GCD_INFO, QStringLiteral("Volume Mode")});
            m_trip->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kVolumeModes, &kVolumeModeData});
            break;
        case eTripVolumeRow::Separator:
            m_trip->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_trip->SetCellDef({row, 1, GCD_CAPTION, QString()});
            m_trip->SetRowHeight(row, 4);
            break;
        case eTripVolumeRow::Total:
            m_trip->SetCellDef({row, 0, GCD_INFO, QStringLiteral("Total Volume")});
            m_trip->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        case eTripVolumeRow::Bay:
            // Labels count from 1 and the stored volumes from 0: "Bay 1 Volume" belongs to
            // Volumes[0].
            m_trip->SetCellDef({row, 0, GCD_INFO, QStringLiteral("Bay %1 Volume").arg(++bay)});
            m_trip->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        }
    }
}

void CSessionDredgingProduction::FillTripVolumeValues()
{
    if (!m_settings)
        return;
    int bay = 0;
    for (size_t i = 0; i < m_tripRows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        switch (m_tripRows[i])
        {
        case eTripVolumeRow::Mode:
            m_trip->SelectComboItemData(row, 1, static_cast<std::uint32_t>(m_settings->VolumeMode));
            break;
        // The total uses Volumes[0], the same slot as the first bay. A total of 500.0 therefore
        // appears as the volume of bay 1 once the grid shows bay rows.
        case eTripVolumeRow::Total: m_trip->SetItemText(row, 1, QString::number(m_settings->Volumes[0], 'f', 1)); break;
        case eTripVolumeRow::Bay:
            m_trip->SetItemText(row, 1, QString::number(m_settings->Volumes[static_cast<size_t>(bay++)], 'f', 1));
            break;
        case eTripVolumeRow::Separator: break;
        }
    }
    SizeColumns();
    m_trip->ClearSelection();
}

// Reads all rows by the layout the grid has now, even if the mode is what changed. The typed
// volumes must be stored before any rebuild, because rebuilding replaces their cells with blank
// ones.
void CSessionDredgingProduction::OnTripEndEdit(int row, int col)
{
    if (!m_settings || row < 1 || col < 0 || row > static_cast<int>(m_tripRows.size()))
        return;
    const int before = m_settings->VolumeMode;
    int bay = 0;
    for (size_t i = 0; i < m_tripRows.size(); ++i)
    {
        const int r = static_cast<int>(i) + 1;
        switch (m_tripRows[i])
        {
        case eTripVolumeRow::Mode: m_settings->VolumeMode = m_trip->GetComboItemData(r, 1); break;
        case eTripVolumeRow::Total:
            m_settings->Volumes[0] = BoundNonNegative(LeadingValue(m_trip->GetItemText(r, 1)));
            break;
        case eTripVolumeRow::Bay:
            m_settings->Volumes[static_cast<size_t>(bay++)] = BoundNonNegative(LeadingValue(m_trip->GetItemText(r, 1)));
            break;
        case eTripVolumeRow::Separator: break;
        }
    }
    if (m_settings->VolumeMode != before)
    {
        BuildTripVolumeGrid();
        // The new layout may have fewer rows than the old one, so the focus row is limited to the
        // last one: row 4 in a grid of 3 rows becomes row 2.
        m_trip->SetFocusCell(std::min(row, m_trip->GetRowCount() - 1), col);
    }
    FillTripVolumeValues();
}
} // namespace Rux::SessionSetup
