/*
 * Edits a table of socket outputs in the copy m_setup, with the grid as a view of it. SetRow
 * writes a record into its row, and ApplyCell carries one cell back into the record. Row r shows
 * m_setup.outputs[r - 1], because row 0 holds the headers. After an edit ApplyCell runs first and
 * SetRow second, so the row ends up showing what is stored, accepted or not. Add and Remove change
 * the array and then rebuild the grid. The used outputs fill the front of the array, and
 * UsedDtmSocketOutputs is asked for their count afresh rather than a member keeping it.
 */
#include "Core/dialogs/ui/DiaDtmSocketSetup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <cstring>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/ui/SysColor.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

using Rux::App::sDtmSocketOutput;
using Rux::App::sDtmSocketOutputSetup;
using Rux::Dialogs::AddControl;
using Rux::Dialogs::SetClientUnits;
using Rux::Dialogs::Units;

namespace
{
constexpr uint32_t kSocketCentred = 0x1 | 0x20;
constexpr GridColour kSocketRed = 0x0000FF;
constexpr int kSocketMaxOutputs = sDtmSocketOutputSetup::kMaxOutputs;

// Pairs the text of a drop-down entry with the value kept in the record, since position and value
// need not agree.
struct sSocketChoice
{
    const char* text;
    int value;
};
// A mode of 0 has no entry here; OnAdd replaces it by 2 when it appends an output.
const sSocketChoice kSocketActiveChoices[] = {{"Off", 1}, {"On (Always)", 2}, {"On (When Recording)", 3}};
// The list order is not the numeric order: the third entry, "RUX Top Of Seabed", stores 1, not 2.
// Reordering the list is harmless, but changing a value alters the meaning of stored setups.
const sSocketChoice kSocketFormatChoices[] = {
    {"RUX ASCII", 0}, {"RUX ASCII Extended", 2}, {"RUX Top Of Seabed", 1}, {"RUX Binary", 3}};

// A value without an entry gives an empty text. SocketComboValue then finds no matching option, so
// ending an edit without a choice leaves the stored value alone.
template <size_t N> QString SocketChoiceText(const sSocketChoice (&choices)[N], int value)
{
    for (const sSocketChoice& c : choices)
        if (c.value == value)
            return c.text;
    return QString();
}

// The highest byte comes first: 0x7F000001 gives 127.0.0.1.
QString SocketAddressText(uint32_t ip)
{
    return QString("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}

// texts and data run in parallel, data[i] being the value behind texts[i]. The shown text is set
// apart from them and may be missing from the options, as "[unknown system]" is.
void SetSocketCombo(CGridCtrl* grid, int row, int col, const QStringList& texts, const std::vector<uint32_t>& data,
                    const QString& text)
{
    // The type must be set before the cell is fetched, as the cast relies on it being a combo
    // cell.
    grid->SetCellType(row, col, &CGridCellCombo::Create);
    auto* cell = static_cast<CGridCellCombo*>(grid->GetCell(row, col));
    cell->SetOptions(texts, data);
    cell->SetStyle(CGridCellCombo::CBS_DROPDOWNLIST);
    cell->SetFormat(kSocketCentred);
    cell->SetText(text);
}

// Finds the cell's text among its options and returns the value at the same index, or -1 without a
// match. The cast holds just for the columns that SetRow makes combo cells: active, format and
// system.
int SocketComboValue(CGridCtrl* grid, int row, int col)
{
    const auto* cell = static_cast<const CGridCellCombo*>(grid->GetCell(row, col));
    const QString text = grid->GetItemText(row, col);
    const QStringList& options = cell->GetOptions();
    for (int i = 0; i < options.size(); ++i)
        if (options[i] == text)
            return int(cell->GetItemData()[size_t(i)]);
    return -1;
}
} // namespace

// Builds and connects the controls but leaves the outputs out of the grid until OnInitDialog. The
// setup and both definition lists are copied into members, so edits do not touch the caller's
// record.
CDiaDtmSocketSetup::CDiaDtmSocketSetup(const sDtmSocketOutputSetup& setup, const CEsDtmDefList& echosounders,
                                       const CSysDefList& systems, QWidget* parent)
    : Rux::QDialog(parent), m_setup(setup), m_echosounders(echosounders), m_systems(systems)
{
    setWindowTitle("DTM Socket Output");
    SetRegistryKey(2, 1, "DTM Socket Output Setup");
    SetClientUnits(this, 380, 200);
    AddControl<QLabel>(this, IDC_INTRO, Units(this, 7, 7, 366, 10),
                       "Enable to transfer your final DTM results to other programs using a network UDP connection:");
    AddControl<QGroupBox>(this, IDC_GROUP, Units(this, 7, 20, 366, 130));
    m_enable = AddControl<QCheckBox>(this, IDC_ENABLE, Units(this, 14, 26, 150, 10), "Enable DTM Socket Output");
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 14, 40, 352, 86), 1, 7, 1, 1);
    m_grid->setAccessibleName("DTM Socket Outputs");
    m_add = AddControl<QPushButton>(this, IDC_ADD, Units(this, 272, 130, 45, 14), "Add");
    m_remove = AddControl<QPushButton>(this, IDC_REMOVE, Units(this, 321, 130, 45, 14), "Remove");
    AddControl<QLabel>(this, IDC_LOCAL_NOTE, Units(this, 7, 155, 366, 10),
                       "To output to your local computer enter IP Address '127.0.0.1'.");
    AddControl<QLabel>(this, IDC_BROADCAST_NOTE, Units(this, 7, 166, 366, 10),
                       "To force a broadcast to all computers enter IP Address '0.0.0.0'.");
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 215, 180, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 269, 180, 50, 14), "Cancel");
    auto* help = AddControl<QPushButton>(this, ID_HELP, Units(this, 323, 180, 50, 14), "Help");
    help->setEnabled(false);
    ok->setDefault(true);
    // Set before toggled is connected, so that this does not run UpdateControls yet.
    m_enable->setChecked(m_setup.enabled != 0);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, [this]() { OnAdd(); });
    connect(m_remove, &QPushButton::clicked, this, [this]() { OnRemove(); });
    connect(m_enable, &QCheckBox::toggled, this, [this](bool) { UpdateControls(); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndLabelEdit(row, col); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int, int) { UpdateControls(); });
    setMinimumSize(kMinWidth, kMinHeight);
}

// A caller may run OnInitDialog itself and work on the dialog first; the flag keeps exec from
// initialising it a second time.
int CDiaDtmSocketSetup::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

QPushButton* CDiaDtmSocketSetup::Button(int id) const
{
    return id == IDC_ADD ? m_add : id == IDC_REMOVE ? m_remove : nullptr;
}

BOOL CDiaDtmSocketSetup::OnInitDialog()
{
    m_initialised = true;
    InitDialog();
    // The anchors are recorded before RestoreWindowPlacement, because a resize from there passes
    // through resizeEvent, which applies them.
    m_layout.Clear();
    m_layout.Record(GetDlgItem(this, IDC_INTRO), CAnchorLayout::StretchWidth);
    for (int id : {int(IDC_GRID), int(IDC_GROUP)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::StretchBoth);
    for (int id : {int(IDC_ADD), int(IDC_REMOVE)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::KeepRightDistance);
    for (int id : {int(IDC_LOCAL_NOTE), int(IDC_BROADCAST_NOTE)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::StretchWidth | CAnchorLayout::KeepBottomDistance);
    for (int id : {int(IDOK), int(IDCANCEL), int(ID_HELP)})
        m_layout.Record(GetDlgItem(this, id), CAnchorLayout::KeepRightDistance | CAnchorLayout::KeepBottomDistance);
    m_grid->SetEditable(true);
    FillGrid();
    RestoreWindowPlacement(false);
    m_enable->setFocus();
    UpdateControls();
    return TRUE;
}

// Id 0 stands for all systems. Another id is known only if an echosounder definition refers to it
// and its system definition exists with a type other than 25 or 27. Otherwise known becomes false
// and a placeholder text is returned.
QString CDiaDtmSocketSetup::SystemText(int systemId, bool& known) const
{
    known = true;
    if (systemId == 0)
        return "[All Systems]";
    // strnlen bounds the read to the name field, so a name that fills it without a terminator is
    // not read past its end.
    for (const sEsDtmDef* def : m_echosounders)
        if (def->systemId == systemId)
            if (const sSysDef* s = m_systems.FindById(systemId); s && s->type != 25 && s->type != 27)
                return QString::fromStdString(std::string(s->name, strnlen(s->name, sizeof s->name)));
    known = false;
    return "[unknown system]";
}

// Rebuilds the whole row from the record, drop-down options included, which also discards a
// refused entry. The row must be 1 or higher, since it indexes outputs[row - 1].
void CDiaDtmSocketSetup::SetRow(int row)
{
    const sDtmSocketOutput& out = m_setup.outputs[row - 1];
    m_grid->SetItemText(row, kNumberColumn, QString::number(row));
    QStringList texts;
    std::vector<uint32_t> data;
    for (const sSocketChoice& c : kSocketActiveChoices)
    {
        texts << c.text;
        data.push_back(uint32_t(c.value));
    }
    SetSocketCombo(m_grid, row, kActiveColumn, texts, data, SocketChoiceText(kSocketActiveChoices, out.mode));
    m_grid->SetItemText(row, kAddressColumn, SocketAddressText(out.ipAddress));
    m_grid->SetItemText(row, kPortColumn, QString::number(out.port));
    m_grid->SetItemText(row, kPacketColumn, QString::number(out.maxPacketSize));
    texts.clear();
    data.clear();
    for (const sSocketChoice& c : kSocketFormatChoices)
    {
        texts << c.text;
        data.push_back(uint32_t(c.value));
    }
    SetSocketCombo(m_grid, row, kFormatColumn, texts, data, SocketChoiceText(kSocketFormatChoices, out.format));
    texts = QStringList{"[All Systems]"};
    data = {0};
    // Offers the systems that SystemText recognises. Id 0 is skipped, as "[All Systems]" already
    // heads the list.
    for (const sEsDtmDef* def : m_echosounders)
    {
        bool known = false;
        const QString name = def->systemId != 0 ? SystemText(def->systemId, known) : QString();
        if (known)
        {
            texts << name;
            data.push_back(uint32_t(def->systemId));
        }
    }
    // A stored system that is no longer known stays in the record and is shown in red. Its
    // placeholder is not among the options, so ApplyCell keeps the id until another entry is
    // chosen.
    bool known = false;
    const QString system = SystemText(out.systemId, known);
    SetSocketCombo(m_grid, row, kSystemColumn, texts, data, system);
    m_grid->GetCell(row, kSystemColumn)->SetTextClr(known ? kGridClrDefault : kSocketRed);
}

// Rebuilds the grid with one row per used output plus the header. Callers that need a selection
// afterwards set it again themselves.
void CDiaDtmSocketSetup::FillGrid()
{
    m_grid->SetRedraw(false);
    const int used = UsedDtmSocketOutputs(m_setup);
    m_grid->SetColumnCount(7);
    m_grid->SetRowCount(used + 1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    // The order must match eColumn, whose values index the columns elsewhere.
    const char* headers[] = {"#", "Active", "IP Address", "Port Number", "Packet Size", "Format", "System Filter"};
    for (int col = 0; col < 7; ++col)
        m_grid->SetItemText(0, col, headers[col]);
    for (int row = 1; row <= used; ++row)
        SetRow(row);
    m_grid->SetRedraw(true);
    for (int col = 0; col < 7; ++col)
        m_grid->AutoSizeColumn(col);
    m_grid->ExpandColumnsToFit();
}

// Stores one cell in the record. False means that an address or port was refused after a message
// and the record is unchanged; the other columns are never refused.
bool CDiaDtmSocketSetup::ApplyCell(int row, int col)
{
    sDtmSocketOutput& out = m_setup.outputs[row - 1];
    const std::string text = m_grid->GetItemText(row, col).trimmed().toStdString();
    switch (col)
    {
    case kActiveColumn:
    case kFormatColumn:
    case kSystemColumn: {
        // A negative value means that the text matches no option, and the stored value stays.
        const int value = SocketComboValue(m_grid, row, col);
        if (value < 0)
            return true;
        (col == kActiveColumn ? out.mode : col == kFormatColumn ? out.format : out.systemId) = value;
        return true;
    }
    case kAddressColumn:
        if (const auto ip = Rux::App::ParseIpAddress(text))
        {
            out.ipAddress = *ip;
            return true;
        }
        AfxMessageBox("Please enter an IP address as four numbers separated by dots, such as 127.0.0.1.",
                      MB_OK | MB_ICONERROR);
        return false;
    case kPortColumn:
        if (const auto port = Rux::App::ParsePort(text))
        {
            out.port = *port;
            return true;
        }
        AfxMessageBox("Please enter a port number from 1 to 65535.", MB_OK | MB_ICONERROR);
        return false;
    case kPacketColumn: {
        // Digits only; anything at or below the smallest size becomes it.
        long long value = 0;
        // Nine digits at most keep the number within int32_t, as 999999999 is below 2147483647. So
        // "4000" stores 4000, while "500", "12x" and an empty text all store 1024.
        bool digits = !text.empty() && text.size() <= 9;
        for (char c : text)
            digits = digits && c >= '0' && c <= '9';
        if (digits)
            value = std::stoll(text);
        out.maxPacketSize = int32_t(std::max<long long>(value, kMinPacketSize));
        return true;
    }
    default: return true;
    }
}

void CDiaDtmSocketSetup::OnEndLabelEdit(int row, int col)
{
    // Headers, the number column and rows beyond the used outputs have no record field to write
    // to.
    if (row < 1 || col < 1 || row > UsedDtmSocketOutputs(m_setup))
        return;
    // The result is not needed here: SetRow restores the stored value if the text was refused.
    ApplyCell(row, col);
    SetRow(row);
    m_grid->SetSelectedRange(row, col, row, col);
    m_grid->SetFocusCell(row, col);
    UpdateControls();
}

bool CDiaDtmSocketSetup::TypeCell(int row, int col, const QString& text)
{
    m_grid->SetItemText(row, col, text);
    if (row < 1 || col < 1 || row > UsedDtmSocketOutputs(m_setup))
        return false;
    const bool accepted = ApplyCell(row, col);
    SetRow(row);
    UpdateControls();
    return accepted;
}

// Gives the selected grid rows, counted from 1, with last cut to the final used row. Both are -1
// if the selection starts outside the used rows. The columns are fetched just because
// GetSelectedRange returns them.
void CDiaDtmSocketSetup::SelectedRows(int& first, int& last) const
{
    int minCol = -1, maxCol = -1;
    m_grid->GetSelectedRange(first, minCol, last, maxCol);
    const int used = UsedDtmSocketOutputs(m_setup);
    if (first < 1 || first > used)
        first = last = -1;
    else
        last = std::min(last, used);
}

// Appends a copy of the first selected output, or a default one without a selection. With three
// outputs and row 2 selected, outputs[3] becomes a copy of outputs[1] and shows as row 4.
void CDiaDtmSocketSetup::OnAdd()
{
    const int used = UsedDtmSocketOutputs(m_setup);
    if (used >= kSocketMaxOutputs)
        return;
    int first = -1, last = -1;
    SelectedRows(first, last);
    m_setup.outputs[used] = first >= 1 && used > 0 ? m_setup.outputs[first - 1] : Rux::App::DefaultDtmSocketOutput();
    if (m_setup.outputs[used].mode == 0)
        m_setup.outputs[used].mode = 2;
    FillGrid();
    // The earlier selection is put back, so pressing Add again copies the same output.
    if (first >= 1)
        m_grid->SetSelectedRange(first, 0, last, m_grid->GetColumnCount() - 1);
    UpdateControls();
}

void CDiaDtmSocketSetup::OnRemove()
{
    int first = -1, last = -1;
    SelectedRows(first, last);
    if (first < 1)
        return;
    const int count = last - first + 1;
    const QString question =
        count == 1 ? QString("Remove Output # %1?").arg(first) : QString("Remove %1 Entries?").arg(count);
    if (AfxMessageBox(question.toStdString().c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Removing from the bottom up keeps the remaining row numbers valid. With four outputs and
    // rows 2 to 3 selected, row 3 goes first and the fourth output moves into its place; then row
    // 2 goes and it moves up once more.
    for (int row = last; row >= first; --row)
    {
        const int used = UsedDtmSocketOutputs(m_setup);
        for (int i = row - 1; i + 1 < used; ++i)
            m_setup.outputs[i] = m_setup.outputs[i + 1];
        // Clears the slot freed by the shift and everything behind it, so no stale copy of the
        // last output remains.
        for (int i = used - 1; i < kSocketMaxOutputs; ++i)
            m_setup.outputs[i] = sDtmSocketOutput{};
    }
    FillGrid();
    const int used = UsedDtmSocketOutputs(m_setup);
    // Selects the output that moved up into the gap, or the last one: removing rows 3 to 4 of four
    // selects row 2.
    if (used > 0)
        m_grid->SetSelectedRange(std::min(first, used), 0, std::min(first, used), m_grid->GetColumnCount() - 1);
    UpdateControls();
}

// Must run after a change of the check box, the selection or the number of outputs, since all
// three decide what is enabled.
void CDiaDtmSocketSetup::UpdateControls()
{
    const bool on = m_enable->isChecked();
    int first = -1, last = -1;
    SelectedRows(first, last);
    m_add->setEnabled(on && UsedDtmSocketOutputs(m_setup) < kSocketMaxOutputs);
    m_remove->setEnabled(on && first >= 1);
    m_grid->setEnabled(on);
}

void CDiaDtmSocketSetup::OnOK()
{
    // An empty table is stored as disabled even if the box is ticked. The outputs need no
    // collecting here, because ApplyCell has already written each finished edit to m_setup.
    m_setup.enabled = m_enable->isChecked() && UsedDtmSocketOutputs(m_setup) > 0 ? 1 : 0;
    SaveWindowPlacement();
    accept();
}

void CDiaDtmSocketSetup::resizeEvent(QResizeEvent* event)
{
    Rux::QDialog::resizeEvent(event);
    // Resize events can arrive before OnInitDialog has recorded the anchors.
    if (!m_initialised)
        return;
    m_layout.Apply(event->size());
    m_grid->ExpandColumnsToFit();
}
