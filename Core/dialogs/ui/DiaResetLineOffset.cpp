/*
 * Lets the user choose how the current route section is found again and edit the narrow search's
 * lengths. The public members hold the values: OnInitDialog shows them, the check box and radio
 * buttons are read back by UpdateData, and grid edits go through OnEndEdit, which corrects the
 * value and redraws the grid with ShowValues. Grid edits change the members at once, even if
 * Cancel follows, so the caller may take them only after OK.
 */
#include "Core/dialogs/ui/DiaResetLineOffset.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <charconv>
#include <cmath>

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

namespace
{
constexpr const char* kFullSearch = "Full Search (Recommended)";
constexpr const char* kNarrowSearch = "Narrow Search";
constexpr const char* kMethodTip =
    "Method of Line Offset Calculation for the Steered Node when the mainline is a Route\n"
    "- Full Search (Recommended):\n"
    "  Current section of a route is determined by calculating the closest distance across for all sections.\n"
    "- Narrow Search (Useful for 'spiral' shaped routes):\n"
    "  Only a narrow search around the current section is used.";
constexpr const char* kLengthTip =
    "Enter the maximum search length [in survey units] to look backward and forward on the line\n"
    "in order to determine the current section again.\n"
    "Default value is 10.0";
constexpr const char* kDistanceTip =
    "Enter the maximum allowed distance across [in survey units] before the algorithm\n"
    "will search all sections to determine the current section again.\n"
    "Default value is 5.0";

void SetLabel(CGridCtrl* grid, int row, const char* text, const char* tip)
{
    grid->SetItemText(row, 0, text);
    if (CGridCellBase* cell = grid->GetCell(row, 0))
    {
        cell->SetTooltip(tip);
        cell->EnableTooltip(true);
        // Keeps the label column out of editing; the bit is added so that the cell's other states
        // remain.
        cell->SetState(cell->GetState() | GVIS_READONLY);
    }
}
} // namespace

CDiaResetLineOffset::CDiaResetLineOffset(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Reset Line Offset Narrow Search Calculation");
    SetClientUnits(this, 290, 150);
    m_reset = AddControl<QCheckBox>(this, IDC_RESET, Units(this, 7, 7, 60, 10), "&Reset");
    m_resetText = AddControl<QLabel>(this, IDC_RESET_TEXT, Units(this, 19, 19, 264, 8),
                                     "This will re-calculate the current section with the closest distance across");
    m_positions[0] = AddControl<QRadioButton>(this, IDC_EVERY_SECTION, Units(this, 19, 31, 264, 10),
                                              "Select this to re-calculate every section &on the line");
    m_positions[1] = AddControl<QRadioButton>(this, IDC_START_OF_LINE, Units(this, 19, 43, 264, 10),
                                              "Select this when approaching &start of line ");
    m_positions[2] = AddControl<QRadioButton>(this, IDC_END_OF_LINE, Units(this, 19, 55, 264, 10),
                                              "Select this when &end of line has been passed");
    auto* gridLabel = AddControl<QLabel>(this, -1, Units(this, 7, 71, 276, 8), "Narrow Search Calculation");
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 7, 81, 276, 42), 3, 2, 0, 1);
    gridLabel->setBuddy(m_grid);
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 179, 129, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 233, 129, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_reset, &QCheckBox::clicked, this, [this]() { OnReset(); });
    // The clicked signal, unlike toggled, is not sent by setChecked, so UpdateData can fill the
    // controls without starting a read back halfway through.
    for (QRadioButton* radio : m_positions)
        connect(radio, &QRadioButton::clicked, this, [this]() { OnPosition(); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
}

int CDiaResetLineOffset::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

bool CDiaResetLineOffset::OnInitDialog()
{
    m_initialised = true;
    const QIcon icon = SmallWindowIcon(IDI_SMALL);
    if (!icon.isNull())
        setWindowIcon(icon);
    BuildGrid();
    ShowValues();
    // The check box has to be set before EnableControls, which takes its state from the box and
    // not from m_bReset.
    UpdateData(false);
    EnableControls();
    return true;
}

// Runs at opening and again when OnEndEdit sees the method change. It sets up labels and the
// choice list but no values, so ShowValues must follow.
void CDiaResetLineOffset::BuildGrid()
{
    m_grid->SetEditable(true);
    m_grid->EnableCellTips(true);
    m_grid->SetRowCount(3);
    m_grid->SetColumnCount(2);
    m_grid->SetFixedRowCount(0);
    m_grid->SetFixedColumnCount(1);
    SetLabel(m_grid, kMethodRow, "Line Offset Calculation:", kMethodTip);
    SetLabel(m_grid, kLengthRow, "Narrow Search Length (back and forward):", kLengthTip);
    SetLabel(m_grid, kDistanceAcrossRow, "Maximum Distance Across:", kDistanceTip);
    m_grid->SetCellType(kMethodRow, 1, &CGridCellCombo::Create);
    if (auto* combo = static_cast<CGridCellCombo*>(m_grid->GetCell(kMethodRow, 1)))
    {
        // OnEndEdit recognises the method by comparing the cell text with kFullSearch, so the
        // options must use these same constants.
        combo->SetOptions({kFullSearch, kNarrowSearch}, {1u, 0u});
        combo->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
    }
    m_grid->AutoSizeColumn(0);
    // The value column takes the width left over, but at least 120 pixels: a 400 pixel view with a
    // 250 pixel label column gives 150, with a 320 pixel one 120.
    m_grid->SetColumnWidth(1, std::max(120, m_grid->viewport()->width() - m_grid->GetColumnWidth(0)));
}

void CDiaResetLineOffset::ShowValues()
{
    const QString unit = QString::fromLocal8Bit(GetUnitAbbr());
    m_grid->SetItemText(kMethodRow, 1, m_bSearchAllSections ? kFullSearch : kNarrowSearch);
    // The unit is part of the cell text; LeadingNumber drops it again when the edited text is
    // read.
    m_grid->SetItemText(kLengthRow, 1, QString::asprintf("%.2f %s", m_dNarrowSearchLength, unit.toLocal8Bit().data()));
    m_grid->SetItemText(kDistanceAcrossRow, 1,
                        QString::asprintf("%.2f %s", m_dMaxDistAcross, unit.toLocal8Bit().data()));
    // The method row is never shown: the command is offered only for the
    // narrow search. Its two lengths are shown only while it is the method.
    const int height = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3;
    m_grid->SetRowHeight(kMethodRow, 0);
    m_grid->SetRowHeight(kLengthRow, m_bSearchAllSections ? 0 : height);
    m_grid->SetRowHeight(kDistanceAcrossRow, m_bSearchAllSections ? 0 : height);
    // Writing the values is not a user's change, so the modified mark is taken off each cell,
    // including one just edited.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            if (CGridCellBase* cell = m_grid->GetCell(row, col))
                cell->SetState(cell->GetState() & ~GVIS_MODIFIED);
}

void CDiaResetLineOffset::UpdateData(bool save)
{
    if (save)
    {
        m_bReset = m_reset->isChecked() ? 1 : 0;
        // The radio buttons share one parent, so Qt keeps at most one checked. With none checked,
        // m_nPosition keeps its value.
        for (int i = 0; i < 3; ++i)
            if (m_positions[i]->isChecked())
                m_nPosition = i;
        return;
    }
    m_reset->setChecked(m_bReset != 0);
    // A position outside 0 to 2 checks no button, which also keeps it from indexing past the
    // array.
    if (m_nPosition >= 0 && m_nPosition < 3)
        m_positions[m_nPosition]->setChecked(true);
}

void CDiaResetLineOffset::EnableControls()
{
    const bool on = m_reset->isChecked();
    m_resetText->setEnabled(on);
    for (QRadioButton* radio : m_positions)
        radio->setEnabled(on);
}

void CDiaResetLineOffset::OnReset()
{
    // Stores the choice even while the radio buttons are being disabled, so unchecking Reset does
    // not lose the chosen position.
    UpdateData(true);
    EnableControls();
}

void CDiaResetLineOffset::OnPosition()
{
    UpdateData(true);
}

double CDiaResetLineOffset::LeadingNumber(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    // atof takes a leading '+'; from_chars does not.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    // Parsing stops at the first character that does not belong to the number, so "12.50 m" gives
    // 12.5.
    const auto result = std::from_chars(begin, end, value);
    // Text without a number and values too large for a double, such as 1e999, end with an error;
    // "inf" parses but is not finite. All of them give 0.
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

void CDiaResetLineOffset::OnEndEdit(int row, int col)
{
    if (col != 1)
        return;
    const QString text = m_grid->GetItemText(row, col);
    switch (row)
    {
    case kMethodRow: {
        const bool all = text == kFullSearch;
        // The grid is rebuilt only when the method really changes; choosing the same entry again
        // just refreshes the values below.
        if (all != m_bSearchAllSections)
        {
            m_bSearchAllSections = all;
            BuildGrid();
        }
        break;
    }
    case kLengthRow: {
        const double value = LeadingNumber(text);
        if (value != m_dNarrowSearchLength)
            m_dNarrowSearchLength = std::fabs(value) > 1.0 ? std::fabs(value) : 1.0;
        break;
    }
    case kDistanceAcrossRow: {
        const double value = LeadingNumber(text);
        if (value != m_dMaxDistAcross)
            m_dMaxDistAcross = std::fabs(value);
        break;
    }
    default: return;
    }
    // Shows the corrected value in place of the typed text, and hides or shows the two length rows
    // to suit the method.
    ShowValues();
    m_grid->viewport()->update();
}

void CDiaResetLineOffset::EditCell(int row, const QString& text)
{
    m_grid->SetItemText(row, 1, text);
    // Marks the cell as a user's edit would; for the three known rows ShowValues removes the mark
    // again during OnEndEdit.
    if (CGridCellBase* cell = m_grid->GetCell(row, 1))
        cell->SetState(cell->GetState() | GVIS_MODIFIED);
    OnEndEdit(row, 1);
}

void CDiaResetLineOffset::OnOK()
{
    // An open cell is closed before the dialog accepts, so that its text can still pass through
    // OnEndEdit into the members.
    if (m_grid->IsEditing())
        m_grid->EndEditing();
    UpdateData(true);
    accept();
}
