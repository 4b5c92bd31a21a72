/*
 * Edits a private copy of the blocking parameters in a grid, one row per parameter, together with
 * one row height. FillGrid writes the map into the grid and records the kind of each row; when a
 * cell edit ends, OnEndEdit finds the parameter by that kind, corrects the value and writes the
 * row back. The map is thus up to date after each finished edit, while a typed height is read only
 * in OnOK.
 */
#include "Core/dialogs/ui/DiaQuickBlockingSetup.h"

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Rux::Dialogs;

namespace
{
constexpr const char* kCaption = "Quick Blocking Setup";
constexpr const char* kIntegerText = "Please enter an integer.";

QString Number(double value)
{
    return QString::asprintf("%.2f", value);
}
} // namespace

CDiaQuickBlockingSetup::CDiaQuickBlockingSetup(int rowHeight, const CBlockParamMap& parameters, QWidget* parent)
    : Rux::QDialog(parent), m_parameters(parameters), m_rowHeight(rowHeight)
{
    setWindowTitle(kCaption);
    SetRegistryKey(2, 1, kCaption);
    SetClientUnits(this, 316, 190);
    m_general = AddControl<QGroupBox>(this, IDC_GENERAL, Units(this, 7, 4, 302, 30), "&General Settings");
    AddControl<QLabel>(this, -1, Units(this, 15, 16, 80, 8), "Row/Font Height");
    m_height = AddControl<QLineEdit>(this, IDC_HEIGHT, Units(this, 100, 14, 40, 12));
    m_height->setValidator(new QIntValidator(m_height));
    m_setup = AddControl<QGroupBox>(this, IDC_PARAMETERS, Units(this, 7, 38, 302, 126), "&Parameter Setup");
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 13, 50, 290, 108), 0, 5, 1, 0);
    m_ok = AddControl<QPushButton>(this, IDOK, Units(this, 7, 170, 50, 14), "OK");
    m_cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 61, 170, 50, 14), "Cancel");
    m_defaults = AddControl<QPushButton>(this, IDC_DEFAULTS, Units(this, 205, 170, 50, 14), "Defaults...");
    m_help = AddControl<QPushButton>(this, IDC_HELP, Units(this, 259, 170, 50, 14), "Help");
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    // The leading :: names Qt's own dialog class; inside this class a plain QDialog means the Rux
    // base.
    connect(m_cancel, &QPushButton::clicked, this, &::QDialog::reject);
    connect(m_defaults, &QPushButton::clicked, this, [this]() { OnDefaults(); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
    // Set last, because LayoutControls does nothing while this size is empty; a resize therefore
    // cannot place buttons that do not exist yet.
    m_initialSize = size();
}

int CDiaQuickBlockingSetup::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return Rux::QDialog::exec();
}

bool CDiaQuickBlockingSetup::OnInitDialog()
{
    m_initialised = true;
    InitDialog();
    m_grid->SetEditable(true);
    FillGrid();
    RestoreWindowRect();
    // A window that is not shown yet gets its resize event only on showing, so the controls are
    // fitted to the restored size here.
    LayoutControls();
    m_height->setText(QString::number(m_rowHeight));
    m_height->setFocus();
    m_height->selectAll();
    return true;
}

int CDiaQuickBlockingSetup::KindOfRow(int row) const
{
    // Row 0 is the header, so a row belongs to the entry one below its number: row 3 reads
    // m_rowKinds[2].
    return (row >= 1 && row <= int(m_rowKinds.size())) ? m_rowKinds[size_t(row - 1)] : 0;
}

void CDiaQuickBlockingSetup::FillRow(int row, const sBlockParameter& parameter)
{
    m_grid->SetItemText(row, kColumnParameter, BlockParameterName(parameter.kind));
    // The read-only bit is added to the cell's other state bits. The name follows from the kind
    // and is not a value to edit.
    if (CGridCellBase* label = m_grid->GetCell(row, kColumnParameter))
        label->SetState(label->GetState() | GVIS_READONLY);
    m_grid->SetItemText(row, kColumnDescription, QString::fromStdString(parameter.description));
    m_grid->SetItemText(row, kColumnMinimum, Number(parameter.minimum));
    m_grid->SetItemText(row, kColumnMaximum, Number(parameter.maximum));
    m_grid->SetItemText(row, kColumnStep, Number(parameter.step));
    for (int col = 0; col < m_grid->GetColumnCount(); ++col)
        m_grid->RedrawCell(row, col);
}

void CDiaQuickBlockingSetup::FillGrid()
{
    m_rowKinds.clear();
    m_grid->SetRowCount(int(m_parameters.size()) + 1);
    const char* headings[] = {"Parameter", "Description", "Min. Value", "Max. Value", "Step Size"};
    for (int col = 0; col < 5; ++col)
        m_grid->SetItemText(0, col, headings[col]);
    int row = 1;
    for (const auto& [kind, parameter] : m_parameters)
    {
        // Kinds are pushed in the same order as the rows are filled; KindOfRow relies on the two
        // staying in step.
        m_rowKinds.push_back(kind);
        FillRow(row++, parameter);
    }
    m_grid->AutoSizeColumn(kColumnParameter);
    m_grid->ExpandColumnsToFit();
}

void CDiaQuickBlockingSetup::OnEndEdit(int row, int col)
{
    // The header or a row past the end searches for kind 0. An edit whose kind the map does not
    // hold is dropped.
    auto it = m_parameters.find(static_cast<eBlockParameter>(KindOfRow(row)));
    if (it == m_parameters.end())
        return;
    sBlockParameter& p = it->second;
    const std::string text = m_grid->GetItemText(row, col).toStdString();
    switch (col)
    {
    case kColumnDescription: p.description = text; break;
    // atof gives 0 for text that does not start with a number, so clearing a bound sets it to 0.
    case kColumnMinimum: p.minimum = std::atof(text.c_str()); break;
    case kColumnMaximum: p.maximum = std::atof(text.c_str()); break;
    // A step has no direction: -0.5 is stored as 0.5.
    case kColumnStep: p.step = std::fabs(std::atof(text.c_str())); break;
    default: break;
    }
    // Keeps the minimum at or below the maximum by exchanging them: with a maximum of 10, entering
    // 12 as the minimum gives the range 10 to 12.
    if (p.minimum > p.maximum)
        std::swap(p.minimum, p.maximum);
    // Rewrites the whole row because a swap changes two cells. The cells show two decimals but the
    // map keeps what was typed: 0.126 shows as 0.13 and stays 0.126.
    FillRow(row, p);
    m_grid->SetFocusCell(row, col);
    m_grid->SetSelectedRange(row, col, row, col);
}

void CDiaQuickBlockingSetup::OnDefaults()
{
    if (::MessageBox(kDefaultsQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // This changes the dialog's own copies only, so Cancel afterwards still leaves the caller's
    // values as they were. A height typed before is replaced too.
    m_parameters.SetDefaults();
    m_rowHeight = CBlockParamMap::kDefaultRowHeight;
    FillGrid();
    m_height->setText(QString::number(m_rowHeight));
}

void CDiaQuickBlockingSetup::OnOK()
{
    // An open cell is closed first, so that its text can reach the map through OnEndEdit before
    // the caller reads it.
    if (m_grid->IsEditing())
        m_grid->EndEditing();
    bool ok = false;
    // The conversion fails for empty text, for 12.5 and for numbers beyond int. The dialog then
    // stays open and m_rowHeight keeps its old value.
    const int height = m_height->text().trimmed().toInt(&ok);
    if (!ok)
    {
        AfxMessageBox(kIntegerText, MB_OK | MB_ICONEXCLAMATION);
        m_height->setFocus();
        m_height->selectAll();
        return;
    }
    m_rowHeight = height;
    SaveWindowRect();
    accept();
}

void CDiaQuickBlockingSetup::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    LayoutControls();
}

void CDiaQuickBlockingSetup::LayoutControls()
{
    if (!m_grid || m_initialSize.isEmpty())
        return;
    // The margins of the template: buttons keep their distance to the
    // bottom (and Help and "Defaults..." to the right), the groups and the
    // grid grow with the window.
    const QRect base = Units(this, 0, 0, 316, 190);
    // The differences are measured against the template size, not the last size, so repeated
    // resizing adds up no error. In a window 100 pixels wider and 40 higher, the grid grows by
    // both amounts, OK moves down 40, and Help moves right 100 and down 40.
    const int dw = width() - base.width(), dh = height() - base.height();
    auto place = [&](QWidget* w, QRect r, bool moveX, bool moveY, bool growW, bool growH) {
        r.translate(moveX ? dw : 0, moveY ? dh : 0);
        r.setWidth(std::max(10, r.width() + (growW ? dw : 0)));
        r.setHeight(std::max(10, r.height() + (growH ? dh : 0)));
        w->setGeometry(r);
    };
    place(m_general, Units(this, 7, 4, 302, 30), false, false, true, false);
    place(m_setup, Units(this, 7, 38, 302, 126), false, false, true, true);
    place(m_grid, Units(this, 13, 50, 290, 108), false, false, true, true);
    place(m_ok, Units(this, 7, 170, 50, 14), false, true, false, false);
    place(m_cancel, Units(this, 61, 170, 50, 14), false, true, false, false);
    place(m_defaults, Units(this, 205, 170, 50, 14), true, true, false, false);
    place(m_help, Units(this, 259, 170, 50, 14), true, true, false, false);
}
