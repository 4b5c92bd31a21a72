/*
 * Runs a setup page of two grids that edit the run's dredging setup and material collection in
 * place, with no working copy to confirm or cancel. OnInitDialog binds the pointers that the
 * handlers work through, then builds and fills both grids. After an edit, the cells are stored
 * into the setup and the grid is filled again from it, so the page shows what was stored. m_rows
 * ties the two directions together: BuildDumpingGrid derives it from the stored choices, and the
 * fill and apply methods walk it to know what each grid row holds.
 */
#include "Core/setup/session/ui/SessionDredgingDumping.h"

#include "Core/app/SessionSetupRun.h"
#include "Core/dialogs/ui/DiaNewMaterial.h"
#include "Core/setup/session/DredgingProductionRules.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/core/QLog.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QPushButton>
#include <QStyle>

#include <cstdio>
#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
// atof reads the leading number and ignores the rest, so "12.5 m" gives 12.5; an empty cell or
// text without a number gives 0, not an error.
double TypedNumber(const QString& text)
{
    return std::atof(text.toStdString().c_str());
}

int DumpingRowPixels(const QWidget& w)
{
    return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
}

// Column 0 holds a check box in some rows and a plain label in others. The cast gives null for a
// label or an absent cell, and both count as not checked.
bool DumpingChecked(const QGridCtrl& g, int row)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(row, 0));
    return check && check->GetCheck();
}

// Entry n of data belongs to entry n of texts. Both lists are cleared first because
// BuildDumpingGrid reuses one pair for its combo rows, and options would otherwise carry over from
// row to row.
void OptionLists(const std::vector<sDumpingOption>& options, QStringList& texts, std::vector<std::uint32_t>& data)
{
    texts.clear();
    data.clear();
    for (const sDumpingOption& o : options)
    {
        texts.push_back(QString::fromUtf8(o.text));
        data.push_back(static_cast<std::uint32_t>(o.data));
    }
}
} // namespace

// Creates and connects the controls; their rows come in OnInitDialog. Each control's object name
// is its id as text, "1449" for the material grid. The handlers are connected before m_materials
// and m_dumping are set, so they test these for null.
CSessionDredgingDumping::CSessionDredgingDumping(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionDredgingDumping"));
    m_materialGroup = new QGroupBox(QStringLiteral("Material"), this);
    m_materialGroup->setObjectName(QString::number(IDC_GROUP_MATERIAL));
    m_dumpingGroup = new QGroupBox(QStringLiteral("Dumping"), this);
    m_dumpingGroup->setObjectName(QString::number(IDC_GROUP_DUMPING));
    m_material = new QGridCtrl(this);
    m_material->setObjectName(QString::number(IDC_GRID_MATERIAL));
    m_dumpingGrid = new QGridCtrl(this);
    m_dumpingGrid->setObjectName(QString::number(IDC_GRID_DUMPING));
    const auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::number(id));
        return b;
    };
    m_new = button("New...", IDC_NEW);
    m_edit = button("Edit...", IDC_EDIT);
    m_delete = button("Delete...", IDC_DELETE);
    connect(m_new, &QPushButton::clicked, this, [this] { OnNewMaterial(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { OnEditMaterial(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteMaterial(); });
    connect(m_material, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnMaterialEndEdit(row, col); });
    connect(m_dumpingGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnDumpingEndEdit(row, col); });
    connect(m_dumpingGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnDumpingClick(row, col); });
    connect(m_material, &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_dumpingGrid->SetFocusCell(-1, -1);
        m_dumpingGrid->ClearSelection();
    });
    connect(m_dumpingGrid, &CGridCtrl::focusCellChanged, this, [this](int, int) {
        m_material->SetFocusCell(-1, -1);
        m_material->ClearSelection();
    });
}

// Without a box service on the host nothing is shown and the style's default answer is returned,
// so a caller may get an answer that no user gave.
int CSessionDredgingDumping::Box(const std::string& text, unsigned style)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Dredging Dumping";
    request.style = style;
    return Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
}

// Grid row 0 is the header, so entry i of m_rows is shown in grid row i + 1: a kind found at index
// 3 is in row 4.
int CSessionDredgingDumping::RowOf(eDumpingRow kind) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == kind)
            return static_cast<int>(i) + 1;
    return -1;
}

// The order matters: stored data is first brought into the shape the grids expect, and only then
// are the grids built, filled and laid out. Both pointers refer to data reached through the host,
// so they hold only as long as that data does.
void CSessionDredgingDumping::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    m_materials = &d.Dredging().materials;
    m_dumping = &d.Dredging().setup.Dumping;
    m_system = d.Links().header ? ReadDumpingSystem(*d.Links().header) : sDumpingSystem();
    if (m_system.bays > kBayStateSlots)
        QLog::Log(QLog::Warning, "Dredging dumping: the dredging system has %d hopper bays; the setup holds %d",
                  m_system.bays, kBayStateSlots);
    // Bay rows index BayDoors directly, so the list is lengthened before the grid is built. Stored
    // states keep their place and added ones take 1: a stored {0, 0} becomes 0, 0, 1 and so on up
    // to kBayStateSlots.
    if (m_dumping && m_dumping->BayDoors.size() < static_cast<size_t>(kBayStateSlots))
        m_dumping->BayDoors.resize(kBayStateSlots, 1);
    if (m_materials && m_dumping)
        ReconcileDumpedMaterial(*m_materials, m_dumping->Material);
    BuildMaterialGrid();
    FillMaterialValues();
    BuildDumpingGrid();
    FillDumpingValues();
    OnContentResized();
}

void CSessionDredgingDumping::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const auto x = [&](int u) { return DialogUnitsToPixelsX(f, u); };
    const auto y = [&](int u) { return DialogUnitsToPixelsY(f, u); };
    const int w = width();
    // The material grid widens with the page; the buttons stay at its right.
    const int buttons = x(55);
    m_materialGroup->setGeometry(x(5), y(5), std::max(0, w - x(10)), y(100));
    // The grid ends 65 units from the right edge and the buttons start at 60, which leaves a gap
    // of 5. Sizes are held at 0 or more because a page narrower than its margins would give a
    // negative width.
    m_material->setGeometry(x(10), y(15), std::max(0, w - x(20) - buttons), y(85));
    const int left = std::max(0, w - x(10) - x(50));
    m_new->setGeometry(left, y(15), x(50), y(14));
    m_edit->setGeometry(left, y(32), x(50), y(14));
    m_delete->setGeometry(left, y(49), x(50), y(14));
    // The dumping grid grows both ways.
    m_dumpingGroup->setGeometry(x(5), y(110), std::max(0, w - x(10)), std::max(0, height() - y(115)));
    m_dumpingGrid->setGeometry(x(10), y(120), std::max(0, w - x(20)), std::max(0, height() - y(130)));
    SizeColumns();
}

void CSessionDredgingDumping::SizeColumns()
{
    for (QGridCtrl* g : {m_material, m_dumpingGrid})
        FitTwoColumns(*g);
}

// Makes the cells without their values, so FillMaterialValues has to follow. It runs again after a
// material is added, edited or deleted, because the combo's list of descriptions is made here.
void CSessionDredgingDumping::BuildMaterialGrid()
{
    m_material->InitGrid(7, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_material);
    m_material->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_material->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    QStringList descriptions;
    if (m_materials)
        for (const auto& [description, material] : *m_materials)
            descriptions.push_back(QString::fromStdString(description.str()));
    // Each entry carries 0 as item data. ApplyMaterialChoice looks the material up by its text, so
    // the data need not tell entries apart.
    const std::vector<std::uint32_t> data(static_cast<size_t>(descriptions.size()), 0);
    for (int row = 0; row < 7; ++row)
        m_material->SetRowHeight(row, DumpingRowPixels(*m_material));
    for (int row = kRowMaterialType; row <= kRowInSituDensity; ++row)
    {
        m_material->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(CDiaNewMaterial::ParameterLabel(row))});
        if (row == kRowMaterialType)
            m_material->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &descriptions, &data});
        else
            m_material->SetCellDef({row, 1, GCD_INFO, QString()});
    }
}

void CSessionDredgingDumping::FillMaterialValues()
{
    if (!m_dumping)
        return;
    const Rux::Dredging::CMaterial& m = m_dumping->Material;
    m_material->SetItemText(kRowMaterialType, 1, QString::fromStdString(m.Description.str()));
    const struct
    {
        int row;
        double value;
    } values[] = {{kRowDragAlong, m.DragAlongCoefficient},
                  {kRowDragAcross, m.DragAcrossCoefficient},
                  {kRowRockDiameter, m.StoneDiameter},
                  {kRowSolidDensity, m.SolidDensity},
                  {kRowInSituDensity, m.InSituDensity}};
    for (const auto& v : values)
        m_material->SetItemText(v.row, 1, QString::number(v.value, 'f', 3));
    SizeColumns();
    m_material->update();
}

// Copies the chosen material into the setup, so a later change to the collection does not reach it
// by itself. Text that matches no description changes nothing, and the fill that follows puts the
// stored description back.
void CSessionDredgingDumping::ApplyMaterialChoice()
{
    if (!m_materials || !m_dumping)
        return;
    const std::string typed = m_material->GetItemText(kRowMaterialType, 1).toStdString();
    const auto at = m_materials->find(CString(typed.c_str()));
    if (at != m_materials->end())
        m_dumping->Material = at->second;
}

void CSessionDredgingDumping::OnMaterialEndEdit(int row, int col)
{
    if (row < 1 || col != 1)
        return;
    ApplyMaterialChoice();
    m_material->SetFocusCell(row, col);
    m_material->SetSelectedRange(row, col, row, col);
    FillMaterialValues();
}

// index counts in m_rows, not in grid rows. The bay is found by counting the bay rows before it:
// with bays at indexes 7, 8 and 9, index 9 counts two and uses doors[2]. A kind without options
// gives an empty list.
std::vector<sDumpingOption> CSessionDredgingDumping::OptionsOf(size_t index) const
{
    int bay = 0;
    for (size_t i = 0; i < index; ++i)
        bay += m_rows[i] == eDumpingRow::Bay ? 1 : 0;
    switch (m_rows[index])
    {
    case eDumpingRow::Discharge: return DischargeOptions();
    case eDumpingRow::CurrentMeasurement: return CurrentMeasurementOptions(m_system);
    case eDumpingRow::CurrentReference: return CurrentReferenceOptions();
    case eDumpingRow::Bay: return BayOptions(m_system.doors[static_cast<size_t>(bay)]);
    default: return {};
    }
}

bool CSessionDredgingDumping::CurrentFromSensor() const
{
    return m_dumping && m_dumping->CurrentMeasurement == 1;
}

// Makes one grid row for each entry of m_rows, plus the header. The cells are left without values,
// so FillDumpingValues has to follow.
void CSessionDredgingDumping::BuildDumpingGrid()
{
    // The two choices that shape the rows take an offered value first, so
    // that the rows shown and the values stored agree.
    if (m_dumping)
    {
        m_dumping->DischargeMode = OfferedValue(DischargeOptions(), m_dumping->DischargeMode);
        m_dumping->CurrentMeasurement =
            OfferedValue(CurrentMeasurementOptions(m_system), m_dumping->CurrentMeasurement);
    }
    m_rows = DumpingRows(m_dumping ? m_dumping->DischargeMode : -1, static_cast<int>(m_system.doors.size()));
    const int rows = static_cast<int>(m_rows.size()) + 1;
    m_dumpingGrid->InitGrid(rows, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_dumpingGrid);
    m_dumpingGrid->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_dumpingGrid->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    m_dumpingGrid->SetRowHeight(0, DumpingRowPixels(*m_dumpingGrid));
    const bool sensor = CurrentFromSensor();
    int bay = 0;
    QStringList texts;
    std::vector<std::uint32_t> data;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        m_dumpingGrid->SetRowHeight(row, DumpingRowPixels(*m_dumpingGrid));
        const auto label = [&](const QString& text) { m_dumpingGrid->SetCellDef({row, 0, GCD_INFO, text}); };
        const auto combo = [&] {
            OptionLists(OptionsOf(i), texts, data);
            m_dumpingGrid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &texts, &data});
        };
        // A current value from the sensor is overruled by a check box; a
        // value the dredging system has no sensor for is always overruled,
        // its box shown on the information colour.
        const auto current = [&](const char* overrule, const char* manual, bool linked, int& flag) {
            if (sensor)
            {
                // The flag is stored while building, so that the fill that follows ticks the box.
                if (!linked && m_dumping)
                    flag = 1;
                m_dumpingGrid->SetCellDef({row, 0, linked ? (GCD_CHECK | GCD_LABEL) : GCD_CHECK, overrule});
            }
            else
                label(QString::fromUtf8(manual));
            m_dumpingGrid->SetCellDef({row, 1, GCD_EDIT, QString()});
        };
        // Gives the flag reference something to bind to when there is no setup.
        int unused = 0;
        switch (m_rows[i])
        {
        case eDumpingRow::Discharge:
            label(QStringLiteral("Load Discharge setup"));
            combo();
            break;
        case eDumpingRow::DischargeRate:
            label(QStringLiteral("Discharge Rate [vol/s]"));
            m_dumpingGrid->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        case eDumpingRow::DischargeTime:
            label(QStringLiteral("Discharge Time [s]"));
            m_dumpingGrid->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        case eDumpingRow::CurrentMeasurement:
            label(QStringLiteral("Current measurement"));
            combo();
            break;
        case eDumpingRow::CurrentVelocity:
            current("Overrule Current Velocity", "Manual Current Velocity", m_system.HasVelocitySensor(),
                    m_dumping ? m_dumping->OverruleCurrentVelocity : unused);
            break;
        case eDumpingRow::CurrentDirection:
            current("Overrule Current Direction", "Manual Current Direction", m_system.HasDirectionSensor(),
                    m_dumping ? m_dumping->OverruleCurrentDirection : unused);
            break;
        case eDumpingRow::CurrentReference:
            label(QStringLiteral("Current Reference"));
            combo();
            break;
        case eDumpingRow::Separator:
            m_dumpingGrid->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_dumpingGrid->SetCellDef({row, 1, GCD_CAPTION, QString()});
            m_dumpingGrid->SetRowHeight(row, 4);
            break;
        case eDumpingRow::Bay:
            // Labels count from 1 while OptionsOf and BayDoors count from 0: "Bay 1" is the door
            // at index 0.
            label(QStringLiteral("Bay %1 Opened/Closed").arg(++bay));
            combo();
            break;
        }
    }
}

// More than display: choose writes the value it selects back into the setup. bay goes up by one at
// each bay row, as in ApplyDumpingValues; the two must step alike, or a state would be shown at
// one door and stored at another.
void CSessionDredgingDumping::FillDumpingValues()
{
    if (!m_dumping)
        return;
    Rux::Dredging::CDredgingDumping& d = *m_dumping;
    int bay = 0;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        // A stored choice that is not offered becomes the first option.
        const auto choose = [&](int& stored) {
            stored = OfferedValue(OptionsOf(i), stored);
            m_dumpingGrid->SelectComboItemData(row, 1, static_cast<std::uint32_t>(stored));
        };
        // With typed current values column 0 is a label, so the cast gives null and the flag is
        // not shown.
        const auto check = [&](int flag) {
            if (auto* box = dynamic_cast<CGridCellCheck*>(m_dumpingGrid->GetCell(row, 0)))
                box->SetCheck(flag != 0);
        };
        switch (m_rows[i])
        {
        case eDumpingRow::Discharge: choose(d.DischargeMode); break;
        case eDumpingRow::DischargeRate:
            m_dumpingGrid->SetItemText(row, 1, QString::number(d.DischargeRate, 'f', 1));
            break;
        case eDumpingRow::DischargeTime:
            m_dumpingGrid->SetItemText(row, 1, QString::number(d.DischargeTime, 'f', 1));
            break;
        case eDumpingRow::CurrentMeasurement: choose(d.CurrentMeasurement); break;
        case eDumpingRow::CurrentVelocity:
            check(d.OverruleCurrentVelocity);
            m_dumpingGrid->SetItemText(row, 1, QString::number(d.CurrentVelocity, 'f', 2));
            break;
        case eDumpingRow::CurrentDirection:
            check(d.OverruleCurrentDirection);
            m_dumpingGrid->SetItemText(row, 1, QString::number(d.CurrentDirection, 'f', 2));
            break;
        case eDumpingRow::CurrentReference: choose(d.CurrentReference); break;
        case eDumpingRow::Bay: choose(d.BayDoors[static_cast<size_t>(bay++)]); break;
        case eDumpingRow::Separator: break;
        }
    }
    SizeColumns();
    m_dumpingGrid->ClearSelection();
    m_dumpingGrid->update();
}

// Reads the whole grid back, not just the edited row, so the cells must match m_rows and be
// filled. Returns true when a choice that shapes the grid has changed; the grid must then be
// rebuilt before it is filled.
bool CSessionDredgingDumping::ApplyDumpingValues()
{
    if (!m_dumping)
        return false;
    Rux::Dredging::CDredgingDumping& d = *m_dumping;
    const int dischargeBefore = d.DischargeMode, measurementBefore = d.CurrentMeasurement;
    // Taken before the loop, which can change CurrentMeasurement while the grid still has the
    // cells of the old choice. Going from typed values to the sensor, this is false: there are no
    // boxes to read, and both flags keep their stored values.
    const bool checks = CurrentFromSensor();
    int bay = 0;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        const double typed = TypedNumber(m_dumpingGrid->GetItemText(row, 1));
        switch (m_rows[i])
        {
        case eDumpingRow::Discharge: d.DischargeMode = m_dumpingGrid->GetComboItemData(row, 1); break;
        case eDumpingRow::DischargeRate: d.DischargeRate = typed; break;
        case eDumpingRow::DischargeTime: d.DischargeTime = BoundNonNegative(typed); break;
        case eDumpingRow::CurrentMeasurement: d.CurrentMeasurement = m_dumpingGrid->GetComboItemData(row, 1); break;
        case eDumpingRow::CurrentVelocity:
            if (checks)
                d.OverruleCurrentVelocity = DumpingChecked(*m_dumpingGrid, row) ? 1 : 0;
            d.CurrentVelocity = BoundNonNegative(typed);
            break;
        case eDumpingRow::CurrentDirection:
            if (checks)
                d.OverruleCurrentDirection = DumpingChecked(*m_dumpingGrid, row) ? 1 : 0;
            d.CurrentDirection = BoundNonNegative(typed);
            break;
        case eDumpingRow::CurrentReference: d.CurrentReference = m_dumpingGrid->GetComboItemData(row, 1); break;
        case eDumpingRow::Bay: d.BayDoors[static_cast<size_t>(bay++)] = m_dumpingGrid->GetComboItemData(row, 1); break;
        case eDumpingRow::Separator: break;
        }
    }
    // Typed values stand for the sensor's: both are overruled.
    if (d.CurrentMeasurement == 0)
        d.OverruleCurrentVelocity = d.OverruleCurrentDirection = 1;
    return d.DischargeMode != dischargeBefore || d.CurrentMeasurement != measurementBefore;
}

void CSessionDredgingDumping::OnDumpingEndEdit(int row, int col)
{
    if (!m_dumping || row < 1 || col != 1 || row > static_cast<int>(m_rows.size()))
        return;
    if (ApplyDumpingValues())
        BuildDumpingGrid();
    // The rebuilt grid may be shorter than before. If row 12 was edited and the last row is now
    // 10, the focus goes to row 10.
    const int last = m_dumpingGrid->GetRowCount() - 1;
    m_dumpingGrid->SetFocusCell(std::min(row, last), col);
    FillDumpingValues();
}

// Acts on check boxes only; a click on a plain label ends at the cast. A tick changes neither the
// discharge mode nor the measurement, so the result of ApplyDumpingValues is not needed and the
// rows stay as built.
void CSessionDredgingDumping::OnDumpingClick(int row, int col)
{
    if (!m_dumping || row < 1 || col != 0 || row > static_cast<int>(m_rows.size()))
        return;
    if (!dynamic_cast<CGridCellCheck*>(m_dumpingGrid->GetCell(row, 0)))
        return;
    ApplyDumpingValues();
    FillDumpingValues();
}

// material is null for a new one, otherwise the values to start from. result is written only on
// acceptance, so it means nothing when this returns false. A host with m_runSubDialog answers in
// place of exec.
bool CSessionDredgingDumping::RunMaterialDialog(const Rux::Dredging::CMaterial* material,
                                                Rux::Dredging::CMaterial& result)
{
    CDiaNewMaterial dialog(m_materials, material, this);
    dialog.OnInitDialog();
    const int answer = Dialog().m_runSubDialog ? Dialog().m_runSubDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return false;
    result = dialog.GetMaterial();
    return true;
}

// The new material joins the list but is not chosen: m_dumping->Material is left alone. The
// rebuild makes the combo offer it.
void CSessionDredgingDumping::OnNewMaterial()
{
    if (!m_materials || !m_dumping)
        return;
    Rux::Dredging::CMaterial added;
    if (!RunMaterialDialog(nullptr, added))
        return;
    m_materials->AddOrReplace(added);
    BuildMaterialGrid();
    FillMaterialValues();
}

// The setup holds its own copy of the material, so an edit has to reach both the collection and
// m_dumping->Material.
void CSessionDredgingDumping::OnEditMaterial()
{
    if (!m_materials || !m_dumping)
        return;
    const Rux::Dredging::CMaterial current = m_dumping->Material;
    Rux::Dredging::CMaterial edited;
    if (!RunMaterialDialog(&current, edited))
        return;
    // A renamed material is added beside the old one.
    m_materials->AddOrReplace(edited);
    m_dumping->Material = edited;
    BuildMaterialGrid();
    FillMaterialValues();
}

// Deletes the material now being dumped. The last one is refused before the question is asked, so
// that a material remains to choose, and the grid is rebuilt only when DeleteDumpedMaterial
// reports success.
void CSessionDredgingDumping::OnDeleteMaterial()
{
    if (!m_materials || !m_dumping)
        return;
    if (m_materials->size() == 1)
    {
        Box("The last material can not be deleted.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const std::string question = "Delete Material \"" + std::string(m_dumping->Material.Description.str()) + "\"?";
    if (Box(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!DeleteDumpedMaterial(*m_materials, m_dumping->Material))
        return;
    BuildMaterialGrid();
    FillMaterialValues();
}
} // namespace Rux::SessionSetup
