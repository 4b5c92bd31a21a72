/*
 * Edits how the DTM file is stored: its format and name, the systems that go into it and, for some
 * project and file types, a user-defined WSV header. The file grid leads: a change there can alter
 * the DTM type, which decides the columns of the systems grid and whether the header is shown, so
 * all three grids are then rebuilt. Edits go directly into the host's storage values and the
 * system definitions. The header is kept by the host as raw bytes; the page works on a copy that
 * has to be stored back. While the dynamic surface is used, the file and systems grids are locked.
 */
#include "Core/setup/session/ui/SessionStorageDtmFile.h"

#include "Core/reports/WSVTable.h"
#include "Core/session/AutoSurvey.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/core/LanguageCharacters.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/LocaleService.h"
#include "platform/win32/MessageBox.h"

#include <QApplication>
#include <QGroupBox>

#include <cmath>
#include <cstring>

namespace Rux::SessionSetup
{
namespace
{
constexpr int kDtmRegistryProduct = 2;
constexpr int kDtmRegistryComponent = 1;

bool AllowLegacyKvt()
{
    // Written back with the value read, so the registry shows the switch.
    CRUXRegistry registry(kDtmRegistryProduct, kDtmRegistryComponent);
    bool allow = false;
    registry.GetBool("Allow Legacy KVT", allow, 0);
    registry.WriteBool("Allow Legacy KVT", allow);
    return allow;
}

bool IsHeaderSeparator(int row)
{
    return row == CSessionStorageDtmFile::kHeaderSeparator1 || row == CSessionStorageDtmFile::kHeaderSeparator2;
}

// Turns a header row with a code list into the index of its table: kHeaderPositionStatus gives 0
// and the row two below it gives 2. Rows above kHeaderPositionStatus would give a negative index
// and must not be passed.
int TableOfRow(int row)
{
    return row - CSessionStorageDtmFile::kHeaderPositionStatus;
}
} // namespace

CSessionStorageDtmFile::CSessionStorageDtmFile(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionStorageDtmFile"));
    m_fileGroup = new QGroupBox(QStringLiteral("File"), this);
    m_fileGroup->setObjectName(QString::number(IDC_GROUP_FILE));
    m_systemsGroup = new QGroupBox(QStringLiteral("Systems"), this);
    m_systemsGroup->setObjectName(QString::number(IDC_GROUP_SYSTEMS));
    m_headerGroup = new QGroupBox(QStringLiteral("User-defined MBES Header Information (Binary WSV)"), this);
    m_headerGroup->setObjectName(QString::number(IDC_GROUP_HEADER));
    m_fileGrid = new QGridCtrl(this);
    m_fileGrid->setObjectName(QString::number(IDC_GRID_FILE));
    m_systemsGrid = new QGridCtrl(this);
    m_systemsGrid->setObjectName(QString::number(IDC_GRID_SYSTEMS));
    m_headerGrid = new QGridCtrl(this);
    m_headerGrid->setObjectName(QString::number(IDC_GRID_HEADER));
    // The naming and flagged-footprint lists are fixed and filled once. The list of formats
    // depends on the host's values and is therefore made anew in BuildFileRows.
    m_naming.Assign(DtmNamingChoices());
    m_flagged.Assign(FlaggedFootprintChoices());
    connect(m_fileGrid, &CGridCtrl::cellClicked, this, &CSessionStorageDtmFile::OnFileClick);
    // No Show follows here, unlike in the other grids, because ReadFileRows itself rebuilds and
    // shows everything when a value has changed.
    connect(m_fileGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) {
        if (row >= 0 && col >= 0)
            ReadFileRows();
    });
    connect(m_systemsGrid, &CGridCtrl::cellClicked, this, [this](int, int) { m_fileGrid->ClearFocus(true); });
    connect(m_systemsGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnSystemsEndEdit(row, col); });
    connect(m_headerGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnHeaderEndEdit(row, col); });
}

// Builds and shows the three sections, then locks what the dynamic surface controls, and lays the
// page out last, when it is known whether the header is shown.
void CSessionStorageDtmFile::OnInitDialog()
{
    CSetupPageHost& d = Dialog();
    BuildFileRows();
    ShowFileRows();
    BuildSystemsGrid();
    ShowSystemsGrid();
    BuildHeaderRows();
    ShowHeaderRows();
    if (d.IsDynamicSurfaceUsed())
    {
        // The dynamic surface takes the systems; only a WSV project's header stays editable.
        if (d.Values().qualityStandard != 2)
            setEnabled(false);
        // The lock has to follow the Show calls above: ShowSystemsGrid enables its grid again for
        // any DTM type other than 0, even while the dynamic surface is used.
        for (QGridCtrl* g : {m_fileGrid, m_systemsGrid})
        {
            g->setEnabled(false);
            g->SetEditable(false);
        }
        // Only the systems cells need this loop, since ShowFileRows greys the cells of the file
        // grid itself.
        for (int r = 0; r < m_systemsGrid->GetRowCount(); ++r)
            for (int c = 0; c < m_systemsGrid->GetColumnCount(); ++c)
                if (CGridCellBase* cell = m_systemsGrid->GetCell(r, c))
                {
                    cell->SetState(cell->GetState() | GVIS_READONLY);
                    cell->SetBackClr(m_systemsGrid->GetSysColor(COLOR_BTNFACE));
                    cell->SetTextClr(m_systemsGrid->GetSysColor(COLOR_GRAYTEXT));
                    // Check cells have their own switch for toggling, which is turned off in
                    // addition to the read-only state.
                    if (auto* check = dynamic_cast<CGridCellCheck*>(cell))
                        check->SetToggleEnabled(false);
                }
    }
    OnContentResized();
}

void CSessionStorageDtmFile::OnContentResized()
{
    CSetupPage::OnContentResized();
    // The file section keeps its height, the header section keeps its
    // height at the bottom and the systems section takes the rest (all of
    // it while the header is hidden).
    const QFont f = font();
    const sPageSections s(*this);
    const int fileH = DialogUnitsToPixelsY(f, 70);
    int top = DialogUnitsToPixelsY(f, 6);
    s.Place(*m_fileGroup, *m_fileGrid, top, fileH);
    top += fileH + s.pad;
    const int headerH = m_headerShown ? DialogUnitsToPixelsY(f, 150) : 0;
    // The systems section never gets less than 40 units, so on a very short page the header
    // section runs past the bottom edge instead of squeezing the systems away. The two pads are
    // the gap between systems and header and the one below the header; they are kept free when the
    // header is hidden too.
    const int systemsH = std::max(DialogUnitsToPixelsY(f, 40), height() - top - headerH - 2 * s.pad);
    s.Place(*m_systemsGroup, *m_systemsGrid, top, systemsH);
    top += systemsH + s.pad;
    if (m_headerShown)
        s.Place(*m_headerGroup, *m_headerGrid, top, headerH);
    FitTwoColumns(*m_fileGrid);
    FitTwoColumns(*m_headerGrid);
    // A single column, as for every DTM type other than 2, takes the full width inside the frame;
    // with a layer column the grid shares out the width itself.
    if (m_systemsGrid->GetColumnCount() == 1)
        m_systemsGrid->SetColumnWidth(0, std::max(0, m_systemsGrid->width() - 2 * m_systemsGrid->frameWidth()));
    else
        m_systemsGrid->ExpandColumnsToFit();
}

// --- File grid -------------------------------------------------------------------

void CSessionStorageDtmFile::BuildFileRows()
{
    CSetupPageHost& d = Dialog();
    // Without a session the split mode counts as 0.
    const int split = d.Links().session ? d.Links().session->AutoSurvey.AutoSplitMode : 0;
    // Making this list can change the stored DTM type through the batch rule, so code that needs
    // the final type has to read it after this call.
    m_typeList = DtmFileTypeChoices(d.Values().batchMode, d.Storage().dtmNamingMode, AllowLegacyKvt(), split,
                                    d.Storage().dtmType);
    m_types.Assign(m_typeList);
    QGridCtrl& g = *m_fileGrid;
    g.InitGrid(kFileRowCount, 2, 0, 0, nullptr, true);
    // The file name has two rows with the same caption: one for display and one that can be edited
    // and has a browse button.
    static const char* const kCaptions[kFileRowCount] = {"Format:", "Mode:", "Filename:", "Filename:", "Flagged FP:"};
    for (int row = 0; row < kFileRowCount; ++row)
        g.SetCellDef({row, 0, GCD_LABEL | GCD_INFO, kCaptions[row]});
    g.SetCellDef({kFileFormat, 1, GCD_COMBO, QString(), 0, 0, -1, &m_types.texts, &m_types.data});
    g.SetCellDef({kFileMode, 1, GCD_COMBO, QString(), 0, 0, -1, &m_naming.texts, &m_naming.data});
    g.SetCellDef({kFileName, 1, GCD_INFO, QString()});
    g.SetCellDef({kFileUserName, 1, GCD_EDIT | GCD_BROWSE, QString()});
    g.SetCellDef({kFileFlaggedFootprints, 1, GCD_COMBO, QString(), 0, 0, -1, &m_flagged.texts, &m_flagged.data});
    g.SetFocusCell(-1, -1);
}

void CSessionStorageDtmFile::ShowFileRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    QGridCtrl& g = *m_fileGrid;
    g.SetRedraw(false);
    const int type = d.Storage().dtmType;
    // Type 0 leaves just the format row. Otherwise naming mode 0 shows the display row for the
    // name, mode 1 the editable row, and any other mode both. Hidden rows get height 0, so the row
    // constants stay valid.
    const bool shown[kFileRowCount] = {true, type != 0, type != 0 && d.Storage().dtmNamingMode != 1,
                                       type != 0 && d.Storage().dtmNamingMode != 0, IsFlaggedFootprintType(type)};
    const int h = ScrollBarRowHeight(g) + 1;
    for (int row = 0; row < kFileRowCount; ++row)
        g.SetRowHeight(row, shown[row] ? h : 0);
    // The format and flagged-footprint rows both stand for the one stored type: the format row
    // shows the type that DtmFormatRowType assigns to it, the flagged row the stored type itself.
    g.SetItemText(kFileFormat, 1, Q8(ChoiceText(m_typeList, DtmFormatRowType(type))));
    g.SetItemText(kFileMode, 1, Q8(ChoiceText(DtmNamingChoices(), d.Storage().dtmNamingMode)));
    g.SetItemText(kFileFlaggedFootprints, 1, Q8(ChoiceText(FlaggedFootprintChoices(), type)));
    const QString name = Q8(GetFileNameFromPath(d.Storage().dtmPath).GetString());
    g.SetItemText(kFileName, 1, name);
    g.SetItemText(kFileUserName, 1, name);
    // Repeated at every Show, because BuildFileRows defines the cells anew and would otherwise
    // bring back editable ones.
    if (d.IsDynamicSurfaceUsed())
        for (int row = 0; row < kFileRowCount; ++row)
            if (CGridCellBase* c = g.GetCell(row, 1))
            {
                c->SetState(c->GetState() | GVIS_READONLY);
                c->SetBackClr(g.GetSysColor(COLOR_BTNFACE));
                c->SetTextClr(g.GetSysColor(COLOR_GRAYTEXT));
            }
    g.SetRedraw(true);
    FitTwoColumns(g);
    // ReadFileRows takes modified cells only, so the texts written here must not count as edits.
    ClearModified(g);
}

// Takes over the cells the user has edited and, if that changed something, derives the file name
// again and rebuilds all three grids.
void CSessionStorageDtmFile::ReadFileRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    const QGridCtrl& g = *m_fileGrid;
    bool changed = false;
    // Choosing the value that is already stored does not count as a change, so it causes no
    // rebuild.
    auto take = [&](int& field, int value) {
        if (value != field)
        {
            field = value;
            changed = true;
        }
    };
    if (IsCellModified(g, kFileFormat, 1))
        take(d.Storage().dtmType, ChosenValue(g, kFileFormat, 1, m_typeList));
    if (IsCellModified(g, kFileMode, 1))
        take(d.Storage().dtmNamingMode, ChosenValue(g, kFileMode, 1, DtmNamingChoices()));
    if (IsCellModified(g, kFileUserName, 1))
    {
        // Only the file name is kept from a typed path. The refresh comes before the check, so the
        // check gets the path as the refresh has left it.
        d.Storage().dtmPath = GetFileNameFromPath(S8(g.GetItemText(kFileUserName, 1)).c_str());
        d.RefreshDtmStorageName();
        d.CheckDtmFile(d.Storage().dtmPath);
        changed = true;
    }
    // Read after the format row on purpose of the shared field: if both cells are marked as
    // modified, the flagged-footprint choice is the one that stays in the type.
    if (IsCellModified(g, kFileFlaggedFootprints, 1))
        take(d.Storage().dtmType, ChosenValue(g, kFileFlaggedFootprints, 1, FlaggedFootprintChoices()));
    if (!changed)
        return;
    // Building the list applies the batch rule to the type.
    BuildFileRows();
    // The new name starts from the database path in mode 0, from the present DTM path in mode 1
    // and from an empty text in any other mode, and is then adapted to the type. Type 0 leaves the
    // path as it was.
    if (d.Storage().dtmType != 0)
    {
        const std::string base = d.Storage().dtmNamingMode == 0   ? d.Storage().databasePath.GetString()
                                 : d.Storage().dtmNamingMode == 1 ? d.Storage().dtmPath.GetString()
                                                                  : std::string();
        d.Storage().dtmPath = DtmNameAfterChange(base, d.Storage().dtmType).c_str();
    }
    BuildFileRows();
    ShowFileRows();
    // The type decides whether there is a layer column and whether the WSV header applies, so
    // these sections follow each change in the file grid.
    BuildSystemsGrid();
    ShowSystemsGrid();
    BuildHeaderRows();
    ShowHeaderRows();
}

void CSessionStorageDtmFile::OnFileClick(int row, int col)
{
    m_systemsGrid->ClearFocus(true);
    // Only the browse button of the editable name row is handled here; combo choices and typed
    // names arrive through the end of the edit.
    if (row != kFileUserName || col != 1 || ClickedButton(*m_fileGrid, row, col) != 0)
        return;
    CSetupPageHost& d = Dialog();
    // The editable row is visible in modes other than 1 as well, but a file can be picked in mode
    // 1 alone; elsewhere the click just beeps.
    if (d.Storage().dtmNamingMode != 1)
    {
        QApplication::beep();
        return;
    }
    CProjectSettings& project = CProjectSettings::Instance();
    CRUXFileDialog dialog(false, nullptr, GetFileNameFromPath(d.Storage().dtmPath).GetString(),
                          OFN_HIDEREADONLY | OFN_NOCHANGEDIR, nullptr, this);
    dialog.m_pProjectSettings = &project;
    dialog.SetFileType(kProjectFolderDtmData);
    CString title;
    title.Format("Save DTM in %s", project.GetFolder(kProjectFolderDtmData, false).GetString());
    dialog.SetTitle(title);
    IFileDialogService* service = d.m_fileDialogs ? d.m_fileDialogs : Rux::GetFileDialogService().get();
    // A cancelled dialog is not checked, and a file the check rejects is not taken: in both cases
    // path and cell stay as they were.
    if (service->RunFileDialog(dialog) == IDOK && d.CheckDtmFile(dialog.GetPathName()))
    {
        // The whole picked path is stored, while the cell shows the name without the folder.
        d.Storage().dtmPath = dialog.GetPathName();
        m_fileGrid->SetItemText(kFileUserName, 1, Q8(GetFileNameFromPath(d.Storage().dtmPath).GetString()));
    }
    m_fileGrid->viewport()->update();
}

// --- Systems grid ---------------------------------------------------------------------

void CSessionStorageDtmFile::BuildSystemsGrid()
{
    const CSetupPageHost& d = Dialog();
    if (!d.Links().esDtm || d.Links().esDtm->GetCount() == 0)
        return;
    QGridCtrl& g = *m_systemsGrid;
    // The layer column exists for DTM type 2 only. ReadSystemsGrid and OnSystemsEndEdit use the
    // column count as the sign that layer names are being edited, so a further column would need
    // changes there.
    const int columns = d.Storage().dtmType == 2 ? 2 : 1;
    g.InitGrid(1, columns, 1, 0, nullptr, false);
    g.SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Use System")});
    if (columns == 2)
        g.SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Layer name")});
}

void CSessionStorageDtmFile::ShowSystemsGrid()
{
    const CSetupPageHost& d = Dialog();
    if (!d.Links().esDtm || d.Links().esDtm->GetCount() == 0)
        return;
    QGridCtrl& g = *m_systemsGrid;
    const bool enabled = !(d.IsDynamicSurfaceUsed() && d.Storage().dtmType == 0);
    g.setEnabled(enabled);
    // Cutting the grid back to its heading row removes the systems of the previous fill. With type
    // 0 nothing is added again and the heading stays alone.
    g.SetRowCount(1);
    if (d.Storage().dtmType != 0 && d.Links().systems)
        FillStorageSystemsGrid(g, *d.Links().esDtm, *d.Links().systems, enabled, true, false);
    g.ExpandColumnsToFit();
    ClearModified(g);
}

// Copies the check marks, and the layer names if there are any, into the definitions that the page
// shares with the host.
void CSessionStorageDtmFile::ReadSystemsGrid()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().esDtm)
        return;
    QGridCtrl& g = *m_systemsGrid;
    // A single definition is always used.
    ReadStorageSystemsGrid(g, *d.Links().esDtm, [&](int row, sEsDtmDef& def, bool on) {
        // Just the storage bit is changed; the other options of the definition are kept.
        def.options = on ? (def.options | kUsedForStorage) : (def.options & ~kUsedForStorage);
        if (g.GetColumnCount() == 2)
        {
            const std::string layer = DtmLayerName(S8(g.GetItemText(row, 1)));
            // The field is cleared first so that nothing of a longer old name remains: after
            // "Harbour", a new "Bay" is followed by zeros and not by "bour". The text from
            // DtmLayerName must fit into layerFile.
            std::memset(def.layerFile, 0, sizeof def.layerFile);
            std::memcpy(def.layerFile, layer.data(), layer.size());
            // The cell gets the name as stored, which can differ from what was typed.
            g.SetItemText(row, 1, Q8(layer));
        }
    });
}

void CSessionStorageDtmFile::OnSystemsEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    ReadSystemsGrid();
    QGridCtrl& g = *m_systemsGrid;
    // Ticking a system makes its layer name editable and unticking greys it. The cell is defined
    // again with its present text, so the name survives switching the system off and on.
    if (col == 0 && g.GetColumnCount() == 2)
    {
        const bool on = GetCellCheck(g, row, 0);
        g.SetCellDef({row, 1, on ? GCD_EDIT : GCD_GREY, g.GetItemText(row, 1), 0x824});
    }
    g.viewport()->update();
}

// --- WSV header ---------------------------------------------------------------------------

sWsvUserHeader* CSessionStorageDtmFile::Header() const
{
    // Copies the host's bytes into the page's own record and returns its address, or null while
    // the host has no header. Each call overwrites that record, so changes made through the
    // pointer are lost unless StoreHeader is called before the next Header().
    const CSetupPageHost& d = Dialog();
    if (!d.m_WsvHeader)
        return nullptr;
    std::memcpy(&m_header, d.m_WsvHeader->data(), sizeof m_header);
    return &m_header;
}

void CSessionStorageDtmFile::StoreHeader(const sWsvUserHeader& header)
{
    // Starts as zeros, so bytes beyond the record, if there are any, have a defined value. The
    // host's header is replaced as a whole.
    std::array<std::uint8_t, kWsvUserHeaderSize> bytes{};
    std::memcpy(bytes.data(), &header, sizeof header);
    Dialog().m_WsvHeader = bytes;
}

void CSessionStorageDtmFile::BuildHeaderRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session)
        return;
    // The flag is cleared before the layout runs, because OnContentResized uses it to give the
    // freed height to the systems. The host's header bytes are not touched, so earlier entries are
    // back when the header is shown again.
    if (!WsvHeaderShown(d.Values().qualityStandard, d.Storage().dtmType))
    {
        m_headerShown = false;
        m_headerGroup->hide();
        m_headerGrid->hide();
        OnContentResized();
        return;
    }
    // The defaults and the support folder's information are read only while the host has no
    // header, so later builds do not overwrite edits.
    if (!d.m_WsvHeader)
    {
        sWsvUserHeader header = CWSV::NewHeader();
        CWSV::ReadUserDefinedWsvHeaderInformation(
            header, CProjectSettings::Instance().GetFolder(kProjectFolderSupport, false).GetString());
        StoreHeader(header);
    }
    m_headerShown = true;
    m_headerGroup->show();
    m_headerGrid->show();
    QGridCtrl& g = *m_headerGrid;
    g.InitGrid(kHeaderRowCount, 2, 0, 0, nullptr, true);
    // The table lives for this build: edits of the file show at the next one.
    const CWSVTable table = m_wsvSettingsFolder.empty() && m_wsvProgramFolder.empty()
                                ? CWSVTable()
                                : CWSVTable(m_wsvSettingsFolder, m_wsvProgramFolder);
    // The group title tells the user where the code table came from, or that none was found.
    const char* source = table.m_source == CWSVTable::kProgramFolder    ? "(Binary WSV)"
                         : table.m_source == CWSVTable::kSettingsFolder ? "TABLE READ FROM PUBLIC FOLDER"
                                                                        : "DEFINITION TABLE NOT FOUND";
    m_headerGroup->setTitle(QStringLiteral("MBES Header Information (%1)").arg(QString::fromUtf8(source)));
    // One table for each of the five combo rows, in row order, as TableOfRow expects. The lists
    // are emptied first because this method runs again after every change in the file grid.
    for (int t = 0; t < 5; ++t)
    {
        std::vector<CString> texts;
        std::vector<int32_t> ids;
        table.GetComboEntries(texts, ids, t);
        m_codeLists[t].clear();
        for (size_t i = 0; i < ids.size(); ++i)
            m_codeLists[t].push_back({texts[i].GetString(), ids[i]});
        m_codes[t].Assign(m_codeLists[t]);
    }
    // The special letters inside two of the captions are fetched for the user's language.
    const LANGID language = GetUserDefaultLangID();
    const std::string captions[kHeaderRowCount] = {"Wasserstra" + GetSpecialCharacterText(language, 5) + "ennummer:",
                                                   "Dienststellenkennung:",
                                                   "",
                                                   "Auftragsname:",
                                                   "TeilRevier:",
                                                   "",
                                                   "Lagestatus:",
                                                   "H" + GetSpecialCharacterText(language, 9) + "henstatus:",
                                                   "Schwingerfrequenz:",
                                                   "Ortungsverfahren:",
                                                   "Beschickungsverfahren:"};
    for (int row = 0; row < kHeaderRowCount; ++row)
    {
        if (IsHeaderSeparator(row))
        {
            g.SetCellDef({row, 0, GCD_CAPTION, QString()});
            g.SetCellDef({row, 1, GCD_CAPTION, QString()});
            continue;
        }
        g.SetCellDef({row, 0, GCD_LABEL | GCD_INFO, Q8(captions[row])});
        // Every row from the position status on is a combo with its own table. A new plain text
        // row therefore has to be placed above it.
        if (row >= kHeaderPositionStatus)
        {
            const sGridChoices& c = m_codes[TableOfRow(row)];
            g.SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &c.texts, &c.data});
        }
        else
            g.SetCellDef({row, 1, GCD_EDIT, QString()});
    }
    FitTwoColumns(g);
    OnContentResized();
}

void CSessionStorageDtmFile::ShowHeaderRows()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().session || !m_headerShown)
        return;
    // The layout may have reserved space for the header, but without a record there is nothing to
    // fill in, so the group and its grid are hidden.
    sWsvUserHeader* h = Header();
    if (!h)
    {
        m_headerGroup->hide();
        m_headerGrid->hide();
        return;
    }
    QGridCtrl& g = *m_headerGrid;
    g.SetRedraw(false);
    const int bar = ScrollBarRowHeight(g);
    for (int row = 0; row < kHeaderRowCount; ++row)
        g.SetRowHeight(row, IsHeaderSeparator(row) ? 8 : bar + 1);
    const GridColour text = g.GetSysColor(COLOR_WINDOWTEXT);
    constexpr GridColour kRed = 0x0000FF; // red in the grid's colour order (0x00BBGGRR)
    // The colour is set at every call, so a cell that was red returns to the normal text colour
    // once its code is known.
    auto show = [&](int row, const QString& value, bool red) {
        g.SetItemText(row, 1, value);
        if (CGridCellBase* c = g.GetCell(row, 1))
            c->SetTextClr(red ? kRed : text);
    };
    const std::int32_t waterway = h->waterway, office = h->office;
    show(kHeaderWaterway, QString::number(waterway), false);
    show(kHeaderOffice, QString::number(office), false);
    show(kHeaderJobName, Q8(CWSV::GetText(h->jobName, sizeof h->jobName).GetString()), false);
    show(kHeaderSubDistrict, Q8(CWSV::GetText(h->subDistrict, sizeof h->subDistrict).GetString()), false);
    // Shown only: a code the table does not know stays in the record and
    // is shown in red beside the list's texts.
    auto code = [&](int row, std::int32_t value, bool markUnknown) {
        // A code the list lacks is shown as its number: 7 appears as "7", in red where markUnknown
        // is set. Code 0 counts as unknown even if the table has a text for it; that text is then
        // shown in red.
        const std::string listed = ChoiceText(m_codeLists[TableOfRow(row)], value);
        const bool unknown = listed.empty() || value == 0;
        show(row, listed.empty() ? QString::number(value) : Q8(listed), markUnknown && unknown);
    };
    code(kHeaderPositionStatus, h->positionStatus, true);
    code(kHeaderHeightStatus, h->heightStatus, true);
    const double frequency = h->frequency;
    // The list holds whole numbers, so a stored 300.7 is looked up as 300. The record itself keeps
    // the fraction as long as the row is not edited.
    code(kHeaderFrequency, static_cast<std::int32_t>(std::trunc(frequency)), true);
    // The last two rows pass false, so an unknown code appears there as a number in the normal
    // colour.
    code(kHeaderPositioningMethod, h->positioningMethod, false);
    code(kHeaderReductionMethod, h->reductionMethod, false);
    g.SetRedraw(true);
    FitTwoColumns(g);
    ClearModified(g);
}

void CSessionStorageDtmFile::ReadHeaderRows()
{
    CSetupPageHost& d = Dialog();
    sWsvUserHeader* h = Header();
    if (!d.Links().session || !h)
        return;
    const QGridCtrl& g = *m_headerGrid;
    for (int row = 0; row < kHeaderRowCount; ++row)
    {
        // Untouched rows are skipped, which preserves codes the table does not know and fractions
        // the grid does not show. Separators pass this test but reach the default case, which does
        // nothing.
        if (!IsHeaderSeparator(row) && !IsCellModified(g, row, 1))
            continue;
        const std::string text = S8(g.GetItemText(row, 1));
        switch (row)
        {
        // Waterway and office numbers are at least 1: an entry of -5 is stored as 1, and the Show
        // that follows displays it.
        case kHeaderWaterway: h->waterway = std::max(1, LeadingInteger(text)); break;
        case kHeaderOffice: h->office = std::max(1, LeadingInteger(text)); break;
        case kHeaderJobName: CWSV::SetText(h->jobName, sizeof h->jobName, text); break;
        case kHeaderSubDistrict: CWSV::SetText(h->subDistrict, sizeof h->subDistrict, text); break;
        case kHeaderPositionStatus:
        case kHeaderHeightStatus:
        case kHeaderFrequency:
        case kHeaderPositioningMethod:
        case kHeaderReductionMethod: {
            // The chosen text is translated back with the same list that filled the combo. Since
            // -1 means not found, an entry with the code -1 could not be chosen.
            const int value = ChoiceValue(m_codeLists[TableOfRow(row)], text);
            if (value == -1)
                break; // a text the list does not hold leaves the code as it is
            if (row == kHeaderPositionStatus)
                h->positionStatus = value;
            else if (row == kHeaderHeightStatus)
                h->heightStatus = value;
            else if (row == kHeaderFrequency)
                h->frequency = double(value);
            else if (row == kHeaderPositioningMethod)
                h->positioningMethod = value;
            else
                h->reductionMethod = value;
            break;
        }
        default: break;
        }
    }
    // Until here the changes exist only in the page's copy; this call hands them to the host.
    StoreHeader(*h);
}

void CSessionStorageDtmFile::OnHeaderEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    // Showing again after the read puts corrected numbers into the cells, renews the red marks and
    // clears the modified marks for the next edit.
    ReadHeaderRows();
    ShowHeaderRows();
}
} // namespace Rux::SessionSetup
