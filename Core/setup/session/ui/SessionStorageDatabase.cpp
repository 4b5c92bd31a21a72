/*
 * Lets the user edit the storage file naming, the job number and the water-column switch in three
 * two-column grids. For every grid a Build step lays out the cells and a Show step copies the
 * stored values into them, so Build has to run first. After a click or a finished edit the cells
 * are read back into the session or the host's job-number list and then shown again, which
 * replaces a clamped or refused entry by the value really stored. Reading names or the job number
 * also makes the host refresh the storage names, and the file name on the page is taken from the
 * result.
 */
#include "Core/setup/session/ui/SessionStorageDatabase.h"

#include "Core/app/RecordingNames.h"
#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/PlanningPageKit.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "libraries/util/S52Colours.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>

#include <algorithm>

namespace Rux::SessionSetup
{
namespace
{
const char* const kDbPrefixInfo = "Prefix Number\n- Also known as sequence number\n- Increments automatically at every "
                                  "Record event\n- You may use user defined format specifier #Q\n";
const char* const kDbCounterInfo =
    "Counter\n- Increments automatically at every Record and/or Split event\n- No suffix "
    "will be added to your storage file when a counter is used\n- You may use user "
    "defined format specifier #C\n";
const char* const kJobNumberInfo = "The job number is just additional meta data for your current project\nUse format "
                                   "specifier #J to include it automatically in the storage file naming";

std::string DbSpecifierHelp()
{
    // Static, so that the address handed to the specifier set stays valid after this function
    // returns.
    static const Rux::App::CRecordingNameSource source;
    return Rux::App::MakeDocumentSpecifierSet(&source).GetHelpText();
}

// Rows that make a gap between the parts of the name grid: they are built with two empty caption
// cells and shown with a fixed height of 8.
bool IsNameSeparator(int row)
{
    return row == kNameRowSeparator1 || row == kNameRowSeparator2;
}
} // namespace

// Creates the groups, grids and connections; the cells are laid out later, in OnInitDialog. Groups
// and grids carry their control number as object name, so a lookup by that number text finds them.
CSessionStorageDatabase::CSessionStorageDatabase(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionStorageDatabase"));
    auto makeGrid = [this](int id) {
        auto* g = new QGridCtrl(this);
        g->setObjectName(QString::number(id));
        g->EnableCellTips(true);
        return g;
    };
    m_nameGroup = new QGroupBox(QStringLiteral("Storage File"), this);
    m_nameGroup->setObjectName(QString::number(IDC_GROUP_FILE));
    m_nameGrid = makeGrid(IDC_GRID_FILE);
    m_projectGroup = new QGroupBox(QStringLiteral("Project Information"), this);
    m_projectGroup->setObjectName(QString::number(IDC_GROUP_PROJECT));
    m_projectGrid = makeGrid(IDC_GRID_PROJECT);
    m_optionGroup = new QGroupBox(QStringLiteral("Storage Options"), this);
    m_optionGroup->setObjectName(QString::number(IDC_GROUP_OPTIONS));
    m_optionGrid = makeGrid(IDC_GRID_OPTIONS);
    // The scheme cell is given the addresses of these lists, so they are filled before a row is
    // built and live as long as the page.
    m_schemes.Assign(NamingSchemeChoices());
    m_runHistory = [](CDiaJobnumberHistory& d) { return d.exec(); };

    // A click in one grid takes the focus cell out of the other two.
    const std::vector<QGridCtrl*> grids{m_nameGrid, m_projectGrid, m_optionGrid};
    // The slot keeps its own copy of the pointer list, because the local vector is gone when a
    // click arrives. Qt calls slots in the order they were connected, so the other grids lose
    // their focus cell before the click handlers below run and possibly open a dialog.
    for (QGridCtrl* g : grids)
        connect(g, &CGridCtrl::cellClicked, this, [g, grids](int, int) {
            for (QGridCtrl* other : grids)
                if (other != g)
                    other->ClearFocus(true);
        });
    connect(m_nameGrid, &CGridCtrl::cellClicked, this, &CSessionStorageDatabase::OnStorageNameClick);
    connect(m_nameGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnStorageNameEndEdit(row, col); });
    connect(m_projectGrid, &CGridCtrl::cellClicked, this, &CSessionStorageDatabase::OnProjectInfoClick);
    connect(m_projectGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnProjectInfoEndEdit(row, col); });
    connect(m_optionGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnOptionsEndEdit(row, col); });
}

// Builds and fills the three grids. The order within a pair matters: Show writes into cells that
// Build creates, and ShowOptionRows walks the list of row kinds that BuildOptionRows collects.
void CSessionStorageDatabase::OnInitDialog()
{
    // Read once per dialog: a second reading would take a number changed on
    // an earlier visit as the one the project had at open, so Cancel and
    // the history would lose it.
    if (Dialog().JobNumbers().numbers.empty())
        Dialog().LoadJobNumbers();
    BuildStorageNameRows();
    ShowStorageNameRows();
    BuildOptionRows();
    ShowOptionRows();
    BuildProjectInfoRows();
    ShowProjectInfoRows();
    // With no system in any of the four raw-data lists there is nothing to offer, so the whole
    // group disappears. It is the lowest group, so hiding it leaves no gap.
    if (m_optionRows.empty())
    {
        m_optionGroup->hide();
        m_optionGrid->hide();
    }
    OnContentResized();
}

void CSessionStorageDatabase::OnContentResized()
{
    CSetupPage::OnContentResized();
    // Each group and grid keeps its left edge, top and height and follows
    // the page's right edge; nothing stretches downwards.
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 6);
    const int inner = DialogUnitsToPixelsX(f, 12);
    // A page narrower than its two margins would give a negative width, so both widths stop at 0.
    const int w = std::max(0, width() - 2 * margin);
    const int gw = std::max(0, width() - 2 * inner);
    int top = DialogUnitsToPixelsY(f, 6);
    // A box is 18 units higher than its grid: 12 above the grid, which leaves room for the title,
    // and 6 below. For the name grid of 100 units the box takes 118, and with the gap of 4 the
    // next box starts at about 6 + 118 + 4 = 128 units. The lambda moves top on, so the calls must
    // stay in visual order.
    auto place = [&](QGroupBox* box, QGridCtrl* grid, int gridDu) {
        const int h = DialogUnitsToPixelsY(f, gridDu + 18);
        box->setGeometry(margin, top, w, h);
        grid->setGeometry(inner, top + DialogUnitsToPixelsY(f, 12), gw, DialogUnitsToPixelsY(f, gridDu));
        top += h + DialogUnitsToPixelsY(f, 4);
    };
    place(m_nameGroup, m_nameGrid, 100);
    place(m_projectGroup, m_projectGrid, 16);
    place(m_optionGroup, m_optionGrid, 52);
    for (QGridCtrl* g : {m_nameGrid, m_projectGrid, m_optionGrid})
        FitTwoColumns(*g);
}

// Creates all rows of the name grid whatever the scheme is. ShowStorageNameRows later hides those
// the scheme does not need, so a row number means the same thing in every scheme.
void CSessionStorageDatabase::BuildStorageNameRows()
{
    QGridCtrl& g = *m_nameGrid;
    g.InitGrid(kNameRowCount, 2, 0, 1, nullptr, true);
    for (int row = 0; row < kNameRowCount; ++row)
    {
        if (IsNameSeparator(row))
        {
            g.SetCellDef({row, 0, GCD_CAPTION, QString()});
            g.SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        // Indexed by row, with empty texts at the two separators. The file name has two rows with
        // the same caption, one plain and one with a browse button.
        static const char* const kCaptions[kNameRowCount] = {
            "Predefined Naming:", "", "Prefix Number:", "Counter:",
            "User Defined:",      "", "Storage File:",  "Storage File:"};
        CGridCellBase* caption = g.SetCellDef({row, 0, GCD_CAPTION | GCD_HEADER_INFO, kCaptions[row]});
        const char* info = row == kNameRowPrefix ? kDbPrefixInfo : row == kNameRowCounter ? kDbCounterInfo : nullptr;
        // The user-defined row has no fixed text; its tip is generated from the specifier set, so
        // it follows the specifiers that set knows.
        if (caption && (info || row == kNameRowUserDefined))
        {
            caption->SetTooltip(info ? QString::fromUtf8(info) : Q8(DbSpecifierHelp()));
            caption->EnableTooltip(true);
        }
        switch (row)
        {
        case kNameRowScheme:
            g.SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &m_schemes.texts, &m_schemes.data});
            break;
        case kNameRowPrefix:
        case kNameRowCounter: g.SetCellDef({row, 1, GCD_EDIT | GCD_SPIN, QString()}); break;
        case kNameRowUserDefined: g.SetCellDef({row, 1, GCD_EDIT, QString()}); break;
        case kNameRowFile: g.SetCellDef({row, 1, GCD_INFO, QString()}); break;
        // With the separators handled above, this is the file row with the browse button.
        default: g.SetCellDef({row, 1, GCD_INFO | GCD_BROWSE, QString()}); break;
        }
    }
    g.SetFocusCell(-1, -1);
}

void CSessionStorageDatabase::ShowStorageNameRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    const CSession& s = *d.Links().session;
    QGridCtrl& g = *m_nameGrid;
    g.SetRedraw(false);
    // Rows the scheme does not use get height 0 instead of being removed, so the row constants
    // stay valid for the click and read methods.
    const auto shown = StorageNameRowsShown(s.PredefinedStorageName);
    const int bar = ScrollBarRowHeight(g);
    for (int row = 0; row < kNameRowCount; ++row)
        g.SetRowHeight(row, !shown[size_t(row)] ? 0 : IsNameSeparator(row) ? 8 : row == 0 ? bar + 2 : bar + 8);
    g.SetItemText(kNameRowScheme, 1, Q8(ChoiceText(NamingSchemeChoices(), s.PredefinedStorageName)));
    g.SetItemText(kNameRowPrefix, 1, QString::number(s.SequenceNr));
    g.SetItemText(kNameRowCounter, 1, QString::number(s.UniqueCounter));
    g.SetItemText(kNameRowUserDefined, 1, Q8(s.UserFormat.GetString()));
    // The two file rows get the same text, the name without its folder, so it does not matter here
    // which of them the scheme shows.
    const QString file = Q8(GetFileNameFromPath(d.Storage().databasePath).GetString());
    g.SetItemText(kNameRowFile, 1, file);
    g.SetItemText(kNameRowFileButton, 1, file);
    ClearModified(g);
    g.SetRedraw(true);
    FitTwoColumns(g);
}

// Takes every value row, hidden ones included, and does not look at modified marks. That works
// because ShowStorageNameRows has put the session's values into all of them: an untouched cell
// gives back what it was filled with. Reading before the first Show would take empty texts.
void CSessionStorageDatabase::ReadStorageNameRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    CSession& s = *d.Links().session;
    const QGridCtrl& g = *m_nameGrid;
    s.PredefinedStorageName = ReadNamingScheme(S8(g.GetItemText(kNameRowScheme, 1)), s.PredefinedStorageName);
    // The typed text goes through the clamp before it reaches the session, and the Show that
    // follows in the callers puts the stored number back into the cell.
    s.SequenceNr = ClampNamingNumber(S8(g.GetItemText(kNameRowPrefix, 1)));
    s.UniqueCounter = ClampNamingNumber(S8(g.GetItemText(kNameRowCounter, 1)));
    // A name typed or taken from a picked file that would make a file name
    // no listing or script can name is refused: the name stays as it was.
    const std::string userDefined = S8(g.GetItemText(kNameRowUserDefined, 1));
    // A refusal concerns the name alone: the scheme and the two numbers above are already stored
    // at this point, and the storage names are still refreshed below.
    if (const std::string problem = ControlCharacterProblem(userDefined); !problem.empty())
        PageMessage(d, "The user-defined name " + problem + ".\n\nThe name stays \"" + s.UserFormat.str() + "\".",
                    MB_ICONWARNING | MB_OK);
    else
        s.UserFormat = userDefined.c_str();
    // Must come before the next ShowStorageNameRows, which takes the file name from the host's
    // database path.
    d.RefreshStorageNames();
}

void CSessionStorageDatabase::OnStorageNameEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    ReadStorageNameRows();
    ShowStorageNameRows();
}

// Handles the rows with buttons in the value column. The scheme and the user-defined name have
// none and arrive through the end of their edit instead.
void CSessionStorageDatabase::OnStorageNameClick(int row, int col)
{
    CSetupPageHost& d = Dialog();
    if (col != 1 || !d.Links().session ||
        (row != kNameRowPrefix && row != kNameRowCounter && row != kNameRowFileButton))
        return;
    CSession& s = *d.Links().session;
    const int button = ClickedButton(*m_nameGrid, row, col);
    if ((row == kNameRowPrefix || row == kNameRowCounter) && (button == 0 || button == 1))
    {
        // The step starts from the number in the session and not from the cell text, so an
        // unfinished entry has no influence. Button 0 passes true to the step and button 1 false.
        // The result goes into the cell first; the read at the end of this method stores it.
        const int stored = row == kNameRowPrefix ? s.SequenceNr : s.UniqueCounter;
        m_nameGrid->SetItemText(row, 1, QString::number(StepNamingNumber(stored, button == 0)));
    }
    else if (row == kNameRowFileButton && button == 0)
    {
        CProjectSettings& project = CProjectSettings::Instance();
        CRUXFileDialog dialog(false, nullptr, d.Storage().databasePath.GetString(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                              nullptr, this);
        dialog.m_pProjectSettings = &project;
        dialog.SetFileType(kProjectFolderDatabaseFiles);
        CString title;
        title.Format("Save Storage database in %s", project.GetFolder(kProjectFolderDatabaseFiles, false).GetString());
        dialog.SetTitle(title);
        // A file dialog service set on the host takes precedence over the global one, so the
        // dialog can be answered without a window.
        IFileDialogService* service = d.m_fileDialogs ? d.m_fileDialogs : Rux::GetFileDialogService().get();
        if (service->RunFileDialog(dialog) == IDOK)
        {
            // The folder of the picked file is dropped. What is left is turned into a user-defined
            // name for the current scheme and put into that row, so the read below applies the
            // same control-character check as to a typed name.
            const std::string name = GetFileNameFromPath(dialog.GetPathName()).GetString();
            m_nameGrid->SetItemText(kNameRowUserDefined, 1, Q8(UserNameFromPickedFile(name, s.PredefinedStorageName)));
        }
    }
    ReadStorageNameRows();
    ShowStorageNameRows();
}

void CSessionStorageDatabase::BuildOptionRows()
{
    const CSetupPageHost& d = Dialog();
    m_optionRows.clear();
    // The position in this array is also the RowsOptions value and the index into the captions, so
    // the three must keep the same order. If just the first and the last list hold systems,
    // m_optionRows becomes {0, 3} and grid row 1 gets the sidescan caption and the sidescan
    // systems as its tip.
    const CString* lists[] = {&d.Values().waterColumnSystems, &d.Values().rawMultibeamSystems,
                              &d.Values().rawSnippetSystems, &d.Values().rawSidescanSystems};
    for (int i = 0; i < 4; ++i)
        if (!lists[i]->IsEmpty())
            m_optionRows.push_back(RowsOptions(i));
    QGridCtrl& g = *m_optionGrid;
    g.InitGrid(static_cast<int>(m_optionRows.size()), 2, 0, 0, nullptr, true);
    static const char* const kCaptions[] = {
        "Store Water Column Data:", "Store Raw Multibeam Data:", "Store Raw Snippet Data:", "Store Raw Sidescan Data:"};
    for (int row = 0; row < static_cast<int>(m_optionRows.size()); ++row)
    {
        const RowsOptions kind = m_optionRows[size_t(row)];
        // Water column is the one kind with a check box; the raw kinds are plain labels that
        // cannot be switched on this page.
        g.SetCellDef({row, 0, kind == kOptionWaterColumn ? GCD_CHECK : GCD_LABEL | GCD_INFO, kCaptions[kind]});
        if (CGridCellBase* value = g.SetCellDef({row, 1, GCD_LABEL, QString()}))
        {
            value->SetTooltip(QStringLiteral("Systems:") + Q8(lists[kind]->GetString()));
            value->EnableTooltip(true);
        }
    }
    g.SetFocusCell(-1, -1);
}

void CSessionStorageDatabase::ShowOptionRows()
{
    const CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    QGridCtrl& g = *m_optionGrid;
    const std::uint32_t scheme = static_cast<std::uint32_t>(CProjectSettings::Instance().GetColourScheme());
    const int bar = ScrollBarRowHeight(g);
    for (int row = 0; row < static_cast<int>(m_optionRows.size()); ++row)
    {
        g.SetRowHeight(row, bar + 1);
        CGridCellBase* value = g.GetCell(row, 1);
        if (!value)
            continue;
        value->SetTextClr(GetS52ColorRGB(1, scheme));
        if (m_optionRows[size_t(row)] == kOptionWaterColumn)
        {
            // The session flag decides the check mark, the text and the background of this row
            // together. The other kinds have no flag here and get a fixed text.
            const bool on = (d.Links().session->OptionFlags & CSession::OptionWaterColumn) != 0;
            SetCellCheck(g, row, 0, on);
            value->SetText(on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"));
            value->SetBackClr(GetS52ColorRGB(on ? 4 : 2, scheme));
        }
        else
        {
            value->SetText(QStringLiteral("Enabled (in Brimlov)"));
            value->SetBackClr(GetS52ColorRGB(4, scheme));
        }
    }
    // Filling the cells must not count as an edit, since OnOptionsEndEdit acts on a row only when
    // its check cell is marked as modified.
    ClearModified(g);
    FitTwoColumns(g);
}

// The indexes merely tell that a real cell was edited. The row to act on is found through its
// kind, because the grid rows depend on which systems exist. Just the water-column bit is set or
// cleared; the other option flags keep their state.
void CSessionStorageDatabase::OnOptionsEndEdit(int row, int col)
{
    CSetupPageHost& d = Dialog();
    if (row < 0 || col < 0 || !d.Links().session)
        return;
    for (int r = 0; r < static_cast<int>(m_optionRows.size()); ++r)
        if (m_optionRows[size_t(r)] == kOptionWaterColumn && IsCellModified(*m_optionGrid, r, 0))
        {
            if (GetCellCheck(*m_optionGrid, r, 0))
                d.Links().session->OptionFlags |= CSession::OptionWaterColumn;
            else
                d.Links().session->OptionFlags &= ~CSession::OptionWaterColumn;
        }
    ShowOptionRows();
}

void CSessionStorageDatabase::BuildProjectInfoRows()
{
    QGridCtrl& g = *m_projectGrid;
    g.InitGrid(1, 2, 0, 1, nullptr, true);
    if (CGridCellBase* caption = g.SetCellDef({0, 0, GCD_CAPTION | GCD_HEADER_INFO, QStringLiteral("Job Number")}))
    {
        caption->SetTooltip(QString::fromUtf8(kJobNumberInfo));
        caption->EnableTooltip(true);
    }
    g.SetCellDef({0, 1, GCD_EDIT | GCD_BROWSE, QString()});
    g.SetFocusCell(-1, -1);
}

// The first entry of the list is the current job number; an empty list shows an empty cell. This
// needs no session, since the numbers belong to the host.
void CSessionStorageDatabase::ShowProjectInfoRows()
{
    const CSetupPageHost& d = Dialog();
    QGridCtrl& g = *m_projectGrid;
    g.SetRowHeight(0, ScrollBarRowHeight(g) + 8);
    g.SetItemText(0, 1, d.JobNumbers().numbers.empty() ? QString() : Q8(d.JobNumbers().numbers.front().GetString()));
    ClearModified(g);
    FitTwoColumns(g);
}

void CSessionStorageDatabase::ReadProjectInfoRows()
{
    CSetupPageHost& d = Dialog();
    const CString text = S8(m_projectGrid->GetItemText(0, 1)).c_str();
    // An empty entry is added so that front() exists for the comparison and the assignment below.
    if (d.JobNumbers().numbers.empty())
        d.JobNumbers().numbers.push_back(CString());
    // The project settings are written only on a real change. The first entry is overwritten and
    // nothing is pushed down, so correcting a number several times leaves one entry and not a
    // trail of them.
    if (text != d.JobNumbers().numbers.front())
    {
        d.JobNumbers().numbers.front() = text;
        CProjectSettings::Instance().SetJobNumber(text);
    }
    d.RefreshStorageNames();
}

void CSessionStorageDatabase::OnProjectInfoEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    ReadProjectInfoRows();
    ShowProjectInfoRows();
    // The file name can contain the job number through #J, so the name grid is shown again after
    // the refresh made by the read above.
    ShowStorageNameRows();
}

void CSessionStorageDatabase::OnProjectInfoClick(int row, int col)
{
    if (row != 0 || col != 1)
        return;
    if (ClickedButton(*m_projectGrid, row, col) == 0)
    {
        CDiaJobnumberHistory history(this);
        // The dialog gets the numbers in list order without empty or repeated ones: "A1", "",
        // "A1", "B2" becomes "A1", "B2".
        for (const CString& number : Dialog().JobNumbers().numbers)
        {
            const std::string text = number.GetString();
            if (!text.empty() &&
                std::find(history.m_jobNumbers.begin(), history.m_jobNumbers.end(), text) == history.m_jobNumbers.end())
                history.m_jobNumbers.push_back(text);
        }
        // A cancelled dialog or an empty choice leaves the cell alone, and the read below then
        // finds the number unchanged.
        if (m_runHistory(history) == QDialog::Accepted && !history.m_chosen.empty())
            m_projectGrid->SetItemText(0, 1, Q8(history.m_chosen));
    }
    ReadProjectInfoRows();
    ShowProjectInfoRows();
    ShowStorageNameRows();
}
} // namespace Rux::SessionSetup
