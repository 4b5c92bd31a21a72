/*
 * Runs the setup page of one sounding grid index: it selects a grid file or a dynamic surface and
 * assigns the systems to its layers. The choices are kept by the dialog host and in the DTM
 * definitions, while the page holds a summary of the file's layers and a row model. An edit goes
 * to the host or the definitions first, and the grids are then filled again from there. The
 * summary has to be up to date before such a rebuild, because the layer lists and the overwrite
 * rows come from it. Creating, clearing and importing go through sub-dialogs, jobs or an external
 * program, and the host's hooks replace the dialogs where they are set.
 */
#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"

#include "Core/app/RecordingNames.h"
#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "Core/session/CtrlBatch.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"
#include "Core/setup/session/ui/DiaGridImport.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/GridJobRunner.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/EsDtmGridSlots.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/kvt2/surface/Surface.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/ImageListIcons.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "libraries/util/S52Colours.h"
#include "libraries/util/ProgramEnvironment.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Process.h"

#include <QDateTime>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

namespace Rux::SessionSetup
{
// One text serves the format list, the "no layer" entry of the systems grid and the tab title.
// UpdatePageTitle compares the title with it, so a different wording in one of these places would
// break that test.
const char* const CSessionStorageSoundingGrid::kNoGrid = "Disabled";

namespace
{
constexpr const char* kSurfaceExtension = ".surface";
constexpr int kDtmTypeProcessedData = 14;

QString StorageText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// The host's box provider shows the message when there is one; otherwise the answer is derived
// from the style alone, so a caller that asks a question gets a usable result either way.
int Tell(CSetupPageHost& dialog, const char* text, UINT style)
{
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Session Setup";
    request.style = style;
    return dialog.m_boxes ? dialog.m_boxes->Show(request) : Rux::DefaultMessageBoxAnswer(style);
}

// The error_code overload does not throw: a path that cannot be examined counts as not there.
// Folders count as existing too.
bool Exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

// The surface configuration beside a grid file (its extension made "xml").
std::string ConfigurationOf(const CString& gridFile)
{
    // SetFileExtension changes its argument in place, hence the copy. "a/Harbour.surface" gives
    // "a/Harbour.xml".
    CString xml = gridFile;
    SetFileExtension(xml, "xml");
    return xml.GetString();
}
} // namespace

CSetupPage* MakeSoundingGridPage(CSetupPageHost& dialog, QWidget* sheet, int gridIndex)
{
    return new CSessionStorageSoundingGrid(dialog, sheet, gridIndex);
}

// Creates and connects the widgets only; the grids get their rows when OnInitDialog calls Rebuild.
// The grid index given here goes into the host and slot calls, so it decides whose settings the
// page edits.
CSessionStorageSoundingGrid::CSessionStorageSoundingGrid(CSetupPageHost& dialog, QWidget* parent, int gridIndex)
    : CSetupPage(dialog, parent), m_nGrid(gridIndex)
{
    setObjectName(QStringLiteral("CSessionStorageSoundingGrid"));
    m_fileGroup = new QGroupBox(QStringLiteral("File"), this);
    m_fileGroup->setObjectName(QString::number(IDC_FILE_GROUP));
    m_fileGrid = new QGridCtrl(this);
    m_fileGrid->setObjectName(QString::number(IDC_FILE_GRID));
    m_systemsGroup = new QGroupBox(QStringLiteral("Systems"), this);
    m_systemsGroup->setObjectName(QString::number(IDC_SYSTEMS_GROUP));
    m_systemsGrid = new QGridCtrl(this);
    m_systemsGrid->setObjectName(QString::number(IDC_SYSTEMS_GRID));
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QString::number(IDC_NEW));
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    m_clear = new QPushButton(QStringLiteral("Clear Layers.."), this);
    m_clear->setObjectName(QString::number(IDC_CLEAR));
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClearLayers(); });
    m_import = new QPushButton(QStringLiteral("Import..."), this);
    m_import->setObjectName(QString::number(IDC_IMPORT));
    connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
    m_addLayers = new QPushButton(QStringLiteral("Add Extra Layers..."), this);
    m_addLayers->setObjectName(QString::number(IDC_ADD_LAYERS));
    connect(m_addLayers, &QPushButton::clicked, this, [this] { OnAddExtraLayers(); });
    m_strProgramFolder = GetProgramPath(true);
    connect(m_fileGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnFileGridEndEdit(row, col); });
    connect(m_fileGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        // The two grids share one visible selection: a click in either takes the focus cell and
        // the selection away from the other.
        m_systemsGrid->SetFocusCell(-1, -1);
        m_systemsGrid->ClearSelection();
        auto* button = dynamic_cast<CGridBtnCellBase*>(m_fileGrid->GetCell(row, col));
        // The cast gives null for a cell without buttons, so a plain click on a caption or an
        // ordinary value does not start browsing.
        if (col == 1 && button && button->GetLastClickedBtn() == 0)
            BrowseGridFile();
    });
    connect(m_systemsGrid, &CGridCtrl::endLabelEdit, this,
            [this](int row, int col, int) { OnSystemsGridEndEdit(row, col); });
    connect(m_systemsGrid, &CGridCtrl::cellClicked, this, [this](int, int) {
        m_fileGrid->SetFocusCell(-1, -1);
        m_fileGrid->ClearSelection();
    });
    // Texts and data run in parallel: the entry at a position in one list belongs to the same
    // position in the other. Keep their order and length equal when adding a mode.
    m_modeTexts = {QStringLiteral("Disabled"), QStringLiteral("Age"), QStringLiteral("Time (older than)")};
    m_modeData = {kOverwriteOff, kOverwriteAge, kOverwriteOlderThan};
    // If the page is not yet a tab of its sheet, UpdatePageTitle finds no index and only keeps the
    // text in m_title.
    const CString name = GetGridFileName();
    UpdatePageTitle(Format() == 0 ? CString() : name);
}

// The codes used throughout are 0 for no grid, 1 for a sounding grid file and 3 for a dynamic
// surface; OnFileGridEndEdit turns down other values. The host is asked each time, so a change
// made there shows at once.
int CSessionStorageSoundingGrid::Format() const
{
    return Dialog().GetSoundingFileFormat(m_nGrid);
}

CString CSessionStorageSoundingGrid::GetGridFileName() const
{
    return Dialog().GetStorageName(m_nGrid);
}

CString CSessionStorageSoundingGrid::GridDataFolder() const
{
    return CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false);
}

// Cleared before the file is opened, so a failed read leaves an empty summary and not the layers
// of the file read before.
bool CSessionStorageSoundingGrid::ReadSummary(const CString& path)
{
    m_summary.Clear();
    CRUXGrid grid;
    if (path.IsEmpty() || !grid.Open(path.GetString(), true))
        return false;
    m_summary.FromLegacyGrid(grid);
    grid.Close();
    return true;
}

// The counterpart of ReadSummary for format 3, which needs the other grid reader. It keeps the
// same rule: an empty path or a file that does not open gives false and an empty summary.
bool CSessionStorageSoundingGrid::ReadSurfaceSummary(const CString& path)
{
    m_summary.Clear();
    Rux::Grid5::grid grid;
    if (path.IsEmpty() || !grid.open(path.GetString(), true))
        return false;
    m_summary.FromCurrentGrid(&grid);
    grid.close();
    return true;
}

void CSessionStorageSoundingGrid::OnInitDialog()
{
    const CString name = GetGridFileName();
    // The summary has to be filled before Rebuild below, which takes the layer choices and the
    // overwrite rows from it. A missing file is skipped without a message.
    if (FileExists(name))
    {
        if (Format() == 3)
            ReadSurfaceSummary(name);
        else
            ReadSummary(name);
    }
    // Written back with the value read, so that the switch shows in the settings.
    {
        CRUXRegistry registry(2, 1);
        bool legacy = false;
        registry.GetBool("Allow Legacy SoundingGridDialog", legacy, false);
        registry.WriteBool("Allow Legacy SoundingGridDialog", legacy);
        // Decides in OnNew how a sounding grid is made: true opens the dialog inside this program,
        // false starts the external creation program.
        m_bLegacyDialog = legacy;
    }
    // Converted before Rebuild, since BuildSystemsGrid hands the icons to its grid and passes null
    // while there are none.
    if (const CImageList* images = Dialog().SystemTypeImages())
        m_systemIcons = ImageListToIcons(*images);
    m_initialised = true;
    Rebuild();
}

// The order matters. BuildFileGrid may drop a file name that has no configuration, and the systems
// grid and the buttons then read that name. The layout comes last because it measures the new cell
// texts and the button texts that UpdateButtons has just set.
void CSessionStorageSoundingGrid::Rebuild()
{
    BuildFileGrid();
    BuildSystemsGrid();
    UpdateButtons();
    OnContentResized();
}

void CSessionStorageSoundingGrid::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 7);
    // The buttons' column is as wide as the widest of their texts needs at
    // this font, 60 units at least.
    int buttonWidth = DialogUnitsToPixelsX(f, 60);
    for (QPushButton* b : {m_new, m_clear, m_import, m_addLayers})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    // Three margins are taken off: left of the group, between group and buttons, and right of the
    // buttons. With a width of 500, a margin of 10 and buttons of 100, the group is 370 wide and
    // ends at 380, and the buttons start at 390. The lower bound of 0 keeps a very narrow page
    // from giving a negative size.
    const int w = std::max(0, width() - 3 * margin - buttonWidth);
    const int fileTop = DialogUnitsToPixelsY(f, 7);
    const int fileHeight = DialogUnitsToPixelsY(f, 88);
    m_fileGroup->setGeometry(margin, fileTop, w, fileHeight);
    m_fileGrid->setGeometry(2 * margin, fileTop + DialogUnitsToPixelsY(f, 12), std::max(0, w - 2 * margin),
                            fileHeight - DialogUnitsToPixelsY(f, 18));
    const int button = DialogUnitsToPixelsY(f, 14);
    const int step = DialogUnitsToPixelsY(f, 18);
    const int x = width() - margin - buttonWidth;
    m_new->setGeometry(x, DialogUnitsToPixelsY(f, 12), buttonWidth, button);
    m_clear->setGeometry(x, DialogUnitsToPixelsY(f, 12) + step, buttonWidth, button);
    m_import->setGeometry(x, DialogUnitsToPixelsY(f, 12) + 2 * step, buttonWidth, button);
    m_addLayers->setGeometry(x, DialogUnitsToPixelsY(f, 12) + 3 * step, buttonWidth, button);
    const int systemsTop = fileTop + fileHeight + margin;
    const int systemsHeight = std::max(0, height() - systemsTop - margin);
    m_systemsGroup->setGeometry(margin, systemsTop, std::max(0, width() - 2 * margin), systemsHeight);
    m_systemsGrid->setGeometry(2 * margin, systemsTop + DialogUnitsToPixelsY(f, 12), std::max(0, width() - 4 * margin),
                               std::max(0, systemsHeight - DialogUnitsToPixelsY(f, 18)));
    // A grid without rows is passed over, as a resize can come before the grids are filled.
    for (QGridCtrl* g : {m_fileGrid, m_systemsGrid})
        if (g->GetRowCount() > 0)
        {
            for (int c = 0; c < g->GetColumnCount(); ++c)
                g->AutoSizeColumn(c);
            g->ExpandColumnsToFit();
        }
}

// --- File grid --------------------------------------------------------------------------

bool CSessionStorageSoundingGrid::GetOverwriteSettings(int& mode, double& parameter) const
{
    // Both outputs are set on every path, so callers may use them after a false result as well.
    // The result tells whether the rule applies at all: at least one layer must keep times.
    mode = 0;
    parameter = 0.0;
    const bool supported = std::any_of(m_summary.layers.begin(), m_summary.layers.end(),
                                       [](const sGridLayerInfo& l) { return l.hasTime != 0; });
    if (!supported)
        return false;
    // The first definition stands for all of them, because ApplyOverwrite writes the same mode and
    // parameter into each. Without definitions the mode stays 0, but the result is still true.
    const CEsDtmDefList* defs = Dialog().Links().esDtm;
    if (defs && defs->GetCount() > 0)
    {
        mode = EsDtmGridSlots::GetOverwriteMode(*defs->GetAt(0), m_nGrid);
        parameter = EsDtmGridSlots::GetOverwriteParameter(*defs->GetAt(0), m_nGrid);
    }
    return true;
}

// The full set of rows is created whatever the format is, and those that do not apply get height
// 0. The row constants therefore keep their meaning, and the edit handlers can read a cell by its
// constant without checking the format first.
void CSessionStorageSoundingGrid::BuildFileGrid()
{
    const int format = Format();
    m_formatTexts = {QString::fromUtf8(kNoGrid), QStringLiteral("Sounding Grid (*.grd)")};
    m_formatData = {0, 1};
    // A dynamic surface serves one grid index at a time.
    bool surfaceElsewhere = false;
    for (int g = 0; g < CSessionSetupData::kGridCount; ++g)
        surfaceElsewhere = surfaceElsewhere || (g != m_nGrid && Dialog().GetSoundingFileFormat(g) == 3);
    // The surface choice is left out while another index has format 3, which is how the
    // one-surface rule is kept in the list.
    if (!surfaceElsewhere)
    {
        m_formatTexts << QStringLiteral("Dynamic Surface (*%1)").arg(kSurfaceExtension);
        m_formatData.push_back(3);
    }
    m_fileGrid->SetRedraw(false);
    m_fileGrid->InitGrid(kFileRowCount, 2, 0, 0, nullptr, false);
    m_fileGrid->SetCellDef({kRowFormat, 0, GCD_CAPTION, QStringLiteral("Format:")});
    m_fileGrid->SetCellDef({kRowFormat, 1, GCD_COMBO, QString(), 0, 0, -1, &m_formatTexts, &m_formatData});
    m_fileGrid->SelectComboItemData(kRowFormat, 1, static_cast<std::uint32_t>(format));
    m_fileGrid->SetCellDef(
        {kRowFile, 0, GCD_CAPTION, format == 3 ? QStringLiteral("File:") : QStringLiteral("Filename:")});
    CString text;
    const CString name = GetGridFileName();
    if (format == 1)
    {
        if (FileExists(name))
            text = GetFileNameFromPath(name);
        m_fileGrid->SetCellDef({kRowFile, 1, GCD_INFO | GCD_BROWSE, StorageText(text)});
    }
    else if (format == 3)
    {
        CSetupPageHost& d = Dialog();
        // With no surface name in the host, the name is recovered from the file, provided its
        // configuration exists. Otherwise the file name is cleared too, so that file and surface
        // name do not contradict each other.
        if (d.Surface().name.IsEmpty())
        {
            if (!name.IsEmpty() && Rux::KVT2::Surface::configuration_file_exists(name.GetString()))
                d.Surface().name = GetFileNameFromPath(name, true);
            else
                SetGridFileName(CString());
        }
        text = d.Surface().name;
        m_fileGrid->SetCellDef({kRowFile, 1, GCD_INFO | GCD_BROWSE, StorageText(text)});
    }
    else
    {
        text = kNoGrid;
        m_fileGrid->SetCellDef({kRowFile, 1, GCD_INFO, StorageText(text)});
    }
    m_fileGrid->SetRowHeight(kRowFile, format == 0 ? 0 : m_fileGrid->GetDefCellHeight());

    // The overwrite rule, for grid files whose layers keep the time of each cell.
    int mode = 0;
    double parameter = 0.0;
    // The tests run from left to right, so for a surface or an empty name GetOverwriteSettings is
    // not called and mode and parameter keep their zeros.
    const bool overwrite = format != 3 && !name.IsEmpty() && GetOverwriteSettings(mode, parameter);
    m_fileGrid->SetCellDef({kRowOverwriteMode, 0, GCD_CAPTION, QStringLiteral("Overwrite Mode:")});
    m_fileGrid->SetCellDef({kRowOverwriteMode, 1, GCD_COMBO, QString(), 0, 0, -1, &m_modeTexts, &m_modeData});
    m_fileGrid->SelectComboItemData(kRowOverwriteMode, 1, static_cast<std::uint32_t>(mode));
    // In "older than" mode a parameter of 0 shows the present moment.
    const QDateTime when = parameter == 0.0 ? QDateTime::currentDateTime()
                                            : QDateTime::fromSecsSinceEpoch(std::llround(parameter)).toLocalTime();
    // Date and time cells are filled from this one moment. ApplyOverwrite later joins the two
    // cells again.
    const SYSTEMTIME st = GcdSystemTimeFrom(when);
    if (mode == kOverwriteAge)
    {
        m_fileGrid->SetCellDef({kRowOverwriteValue, 0, GCD_CAPTION, QStringLiteral("Age (minutes):")});
        // An age is stored in seconds and shown in minutes: 5400 appears as "90.00".
        // ApplyOverwrite multiplies by 60 on the way back.
        m_fileGrid->SetCellDef({kRowOverwriteValue, 1, GCD_EDIT, QString::asprintf("%.2lf", parameter / 60.0)});
    }
    else
    {
        // The "Disabled" mode comes through here as well; its value and time rows are hidden by
        // the heights set below.
        m_fileGrid->SetCellDef({kRowOverwriteValue, 0, GCD_CAPTION, QStringLiteral("Date:")});
        m_fileGrid->SetCellDef({kRowOverwriteValue, 1, GCD_DATE, QString(), 0, 0, -1, nullptr, nullptr, &st});
    }
    m_fileGrid->SetCellDef({kRowOverwriteTime, 0, GCD_CAPTION, QStringLiteral("Time:")});
    m_fileGrid->SetCellDef({kRowOverwriteTime, 1, GCD_TIME, QString(), 0, 0, -1, nullptr, nullptr, &st});
    const int h = m_fileGrid->GetDefCellHeight();
    m_fileGrid->SetRowHeight(kRowOverwriteMode, overwrite ? h : 0);
    // Age mode needs this row alone, "older than" needs this one for the date and the next for the
    // time, and "Disabled" needs neither.
    m_fileGrid->SetRowHeight(kRowOverwriteValue, overwrite && mode != kOverwriteOff ? h : 0);
    m_fileGrid->SetRowHeight(kRowOverwriteTime, overwrite && mode == kOverwriteOlderThan ? h : 0);
    // Filling the cells is not an edit by the user, so the marks are taken off once the grid is
    // complete.
    ClearModified(*m_fileGrid);

    UpdatePageTitle(format == 0 ? CString() : text);
    m_fileGrid->SetRedraw(true);
}

// Another page may have taken or given up the dynamic surface in the meantime, and this decides
// whether the format list here may offer it.
void CSessionStorageSoundingGrid::OnSetActive()
{
    BuildFileGrid();
    OnContentResized();
}

// An empty text gives the "Disabled" title. Index 0 gets a suffix unless it is disabled:
// "data/main.grd" becomes "main.grd (Main)".
void CSessionStorageSoundingGrid::UpdatePageTitle(const CString& text)
{
    m_title = text.IsEmpty() ? QString::fromUtf8(kNoGrid) : StorageText(GetFileNameFromPath(text));
    if (m_nGrid == 0 && m_title != QString::fromUtf8(kNoGrid))
        m_title += QStringLiteral(" (Main)");
    // QTabWidget keeps its pages inside an inner widget, so the direct parent is not the tab
    // widget and the search has to climb. It stops at the nearest one.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* sheet = qobject_cast<QTabWidget*>(w))
        {
            const int index = sheet->indexOf(this);
            if (index >= 0)
                sheet->setTabText(index, m_title);
            break;
        }
}

bool CSessionStorageSoundingGrid::SetGridFileName(const CString& name)
{
    // The host turns down a name that another page uses. Callers should read the layers only after
    // a true result, because a refusal leaves the page without a file and with an empty summary.
    if (Dialog().SetStorageName(name, m_nGrid))
    {
        UpdatePageTitle(name);
        return true;
    }
    Tell(Dialog(), "A Gridfile with the same name is already selected in an other page.", MB_OK);
    // Falls back to no file at all instead of keeping the earlier one; the nested call also resets
    // the title when the empty name is taken.
    SetGridFileName(CString());
    m_summary.Clear();
    return false;
}

// The result tells whether the name was taken, not whether the file could be read. An unreadable
// file is reported, stays selected and has an empty summary.
bool CSessionStorageSoundingGrid::Adopt(const CString& path)
{
    if (!SetGridFileName(path))
        return false;
    if (!ReadSummary(path))
        Tell(Dialog(), "Invalid Sounding Grid", MB_OK);
    return true;
}

void CSessionStorageSoundingGrid::ApplyOverwrite(int row)
{
    int oldMode = 0;
    double oldParameter = 0.0;
    // The old values are read from the definitions, not from the cells, so that the comparison
    // below can tell a changed mode from an edited value.
    if (!GetOverwriteSettings(oldMode, oldParameter) || !Dialog().Links().esDtm)
        return;
    const int mode = m_fileGrid->GetComboItemData(kRowOverwriteMode, 1);
    if (mode < kOverwriteOff || mode > kOverwriteOlderThan)
        return;
    // The parameter's meaning depends on the mode: seconds of age in one, seconds since 1970 in
    // the other. An age of 5400 carried over would turn into a moment in the early hours of 1
    // January 1970, hence the restart from 0.
    double parameter = 0.0;
    // A changed mode starts from 0; otherwise the edited cell gives the value.
    if (mode == oldMode && row != kRowOverwriteMode)
    {
        if (mode == kOverwriteAge)
        {
            double minutes = 0.0;
            // Text that is not a number keeps the old value; "2.5" is stored as 150 seconds.
            parameter = m_fileGrid->GetCellDouble(kRowOverwriteValue, 1, minutes) ? minutes * 60.0 : oldParameter;
        }
        else if (mode == kOverwriteOlderThan)
        {
            const auto* date = dynamic_cast<const CGridCellDateTime*>(m_fileGrid->GetCell(kRowOverwriteValue, 1));
            const auto* time = dynamic_cast<const CGridCellDateTime*>(m_fileGrid->GetCell(kRowOverwriteTime, 1));
            if (date && time)
            {
                // The day comes from one cell and hour, minute and second from the other, and
                // fractions of a second are dropped. The result is a local time, matching the
                // local time that BuildFileGrid shows. An invalid combination is stored as 0,
                // which is shown as the present moment.
                const QDateTime at(date->GetTime().date(),
                                   QTime(time->GetTime().time().hour(), time->GetTime().time().minute(),
                                         time->GetTime().time().second()));
                parameter = at.isValid() ? static_cast<double>(at.toSecsSinceEpoch()) : 0.0;
            }
        }
        else
            parameter = oldParameter;
    }
    else if (mode == oldMode)
        parameter = oldParameter;
    // Each definition gets the same values; GetOverwriteSettings relies on this when it looks at
    // the first one only.
    for (sEsDtmDef* def : *Dialog().Links().esDtm)
        EsDtmGridSlots::SetOverwrite(*def, m_nGrid, mode, parameter);
}

void CSessionStorageSoundingGrid::OnFileGridEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    CSetupPageHost& d = Dialog();
    const int before = Format();
    std::int32_t format = m_fileGrid->GetComboItemData(kRowFormat, 1);
    if (format != 0 && format != 1 && format != 3)
        format = before;
    // Stored before anything else happens, since Format() asks the host and the helpers called
    // below depend on the new value.
    d.SetSoundingFileFormat(format, m_nGrid);
    if (format == 0)
    {
        SetGridFileName(CString());
        m_summary.Clear();
    }
    else if (format == 3)
    {
        // A dynamic surface is stored beside the processed-data files.
        d.Storage().dtmType = kDtmTypeProcessedData;
        if (!d.Storage().dtmPath.IsEmpty())
            SetFileExtension(d.Storage().dtmPath, App::DtmFileExtension(kDtmTypeProcessedData).c_str());
        UpdatePageTitle(d.Surface().name);
    }
    // Overwrite cells count only while the format stays the same. After a change of format they
    // would still describe the file of the earlier format.
    if (row >= kRowOverwriteMode && format == before)
        ApplyOverwrite(row);

    if (format == 3 && before != 3)
    {
        const std::string folder = GridDataFolder().GetString();
        const std::string surface = d.Surface().name.GetString();
        if (!surface.empty() && Rux::KVT2::Surface::surface_exists(folder, surface))
        {
            // A surface lives in a folder of its own name: the surface "Harbour" gives "<grid
            // data>/Harbour/Harbour.surface". It is picked up again here if it is already on disk.
            const std::string file =
                Rux::KVT2::Surface::join_path(Rux::KVT2::Surface::join_path(folder, surface), surface) +
                kSurfaceExtension;
            if (SetGridFileName(file.c_str()))
                ReadSurfaceSummary(file.c_str());
        }
        else
        {
            SetGridFileName(CString());
            m_summary.Clear();
        }
    }
    else if (format == 1 && before != 1)
    {
        const CString name = GetGridFileName();
        // Coming from a dynamic surface, the name still points to a .surface file, which exists
        // but is not a sounding grid; it must not be kept even though the file is there.
        if (name.IsEmpty() || !FileExists(name) || before == 3)
        {
            // The grid-data folder's only grid is taken when no other grid uses it.
            std::vector<CString> files;
            FindFiles(files, GridDataFolder(), "*.grd", false, true);
            // IsStorageNameFree comes first, so a file used by another page is passed over quietly
            // instead of raising the message in SetGridFileName.
            if (files.size() == 1 && d.IsStorageNameFree(files.front(), m_nGrid) && SetGridFileName(files.front()))
            {
                if (!ReadSummary(files.front()))
                    Tell(d, "Invalid Sounding Grid", MB_OK);
            }
            else
            {
                m_summary.Clear();
                SetGridFileName(CString());
            }
        }
        else if (!ReadSummary(name))
            Tell(d, "Invalid Sounding Grid", MB_OK);
    }
    // Format, file and summary may all have changed, and with them the visible rows, the layer
    // lists and the buttons.
    Rebuild();
}

// --- Systems grid -----------------------------------------------------------------------

void CSessionStorageSoundingGrid::BuildRowModel()
{
    // The rows refer to the host's definitions and systems instead of holding copies, so they must
    // be built again whenever those lists change. If either list is missing, the model stays
    // empty.
    m_rows.clear();
    const CSetupPageHost& d = Dialog();
    if (!d.Links().esDtm || !d.Links().systems)
        return;
    m_rows = BuildSoundingGridRows(*d.Links().esDtm, *d.Links().systems, d.Links().observations, d.Links().header,
                                   m_nGrid, Format());
}

void CSessionStorageSoundingGrid::BuildSystemsGrid()
{
    const int format = Format();
    QGridCtrl& g = *m_systemsGrid;
    // Row -1 means that there is no corridor row; ApplySystemsGrid compares real row numbers with
    // it. It is set again below only if the row is added.
    m_corridorRow = -1;
    if (format == 0)
        m_rows.clear();
    else
        BuildRowModel();
    g.SetRedraw(false);
    // Undoes the lock that BuildSurfaceSystems puts on this same widget when the surface already
    // holds data.
    g.setEnabled(true);
    if (format == 3)
    {
        BuildSurfaceSystems();
        g.SetRedraw(true);
        return;
    }

    CSetupPageHost& d = Dialog();
    const CString name = GetGridFileName();
    QString unit, tip;
    double corridor = 0.0;
    {
        // If the file does not open, unit and tip stay empty and the corridor shows 0. That 0 does
        // not reach the settings, because ApplySystemsGrid writes the width only when it can open
        // the file.
        CRUXGrid grid;
        if (!name.IsEmpty() && grid.Open(name.GetString(), true))
        {
            corridor = d.Storage().sensitivityCorridor;
            unit = grid.GetGridMode() != 0 ? QStringLiteral("Geographical Seconds") : QStringLiteral("Survey Units");
            tip = QString::asprintf("Set the Corridor width (in %s)\nEntire path will be filled automatically with "
                                    "one single magnetometer reading\n(Maximum width value %.2lf)",
                                    unit.toUtf8().constData(), 100.0 * grid.GetCellSize());
        }
    }

    // "No layer" first, then the grid's layers by index.
    const int layerCount = static_cast<int>(m_summary.layers.size());
    m_layerTexts = {QString::fromUtf8(kNoGrid)};
    // The data of "no layer" is -1 in unsigned form and is read back into an int as -1, the value
    // that marks an unused slot. The texts are one entry ahead of the layer indexes, so the stored
    // data must be used and not the position in the list.
    m_layerData = {static_cast<std::uint32_t>(-1)};
    for (int i = 0; i < layerCount; ++i)
    {
        m_layerTexts << Q8(m_summary.layers[static_cast<std::size_t>(i)].name);
        m_layerData.push_back(static_cast<std::uint32_t>(i));
    }

    // One row more than the model for the header, so model entry i stands in row i + 1.
    // ApplySystemsGrid reverses this with row - 1.
    g.InitGrid(static_cast<int>(m_rows.size()) + 1, 2, 1, 0, m_systemIcons.empty() ? nullptr : &m_systemIcons, false);
    // The corridor caption's tip, in S-52 colours 0 on 9 of the project's scheme.
    const auto scheme = std::uint32_t(CProjectSettings::Instance().GetColourScheme());
    g.EnableCellTips(true);
    g.SetTipColours(GetS52ColorRGB(0, scheme), GetS52ColorRGB(9, scheme));
    g.SetCellDef({0, 0, GCD_LABEL, QStringLiteral("System")});
    g.SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Layer")});
    bool magnetometerLayer = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const sGridRowData& entry = m_rows[i];
        const int row = static_cast<int>(i) + 1;
        g.SetCellDef({row, 0, GCD_CAPTION, Q8(entry.caption), 0, 0, entry.system->type});
        // A slot naming no layer of this grid reads as none, in the definition too.
        for (int s = 0; s < EsDtmGridSlots::kSlotCount; ++s)
        {
            // With three layers the valid values are 0 to 2, and a slot holding 5 becomes -1. This
            // has to come before the slot is shown, as the value is used below as an index into
            // the layers.
            const int slot = EsDtmGridSlots::GetSlot(*entry.def, m_nGrid, s);
            if (slot < 0 || slot >= layerCount)
                EsDtmGridSlots::SetSlot(*entry.def, m_nGrid, s, -1);
        }
        const int shown = EsDtmGridSlots::GetSlot(*entry.def, m_nGrid, entry.slot);
        g.SetCellDef({row, 1, GCD_COMBO, QString(), 0x825, 0, -1, &m_layerTexts, &m_layerData});
        g.SelectComboItemData(row, 1, static_cast<std::uint32_t>(shown));
        if (entry.system->type == kSystemMagnetometer && shown >= 0 &&
            m_summary.layers[static_cast<std::size_t>(shown)].kind == kLayerMagnetometerData)
            magnetometerLayer = true;
    }
    if (magnetometerLayer)
    {
        // Appended after the systems, so that their rows keep matching the row model.
        m_corridorRow = g.GetRowCount();
        g.SetRowCount(m_corridorRow + 1);
        g.SetCellDef({m_corridorRow, 0, GCD_CAPTION, QStringLiteral("Sensitivity Corridor (%1):").arg(unit), 0, 0,
                      kSystemMagnetometer});
        g.SetCellDef({m_corridorRow, 1, GCD_EDIT, QString::asprintf("%.3lf", corridor), 0x825});
        if (CGridCellBase* caption = g.GetCell(m_corridorRow, 0); caption && !tip.isEmpty())
        {
            // Above the row, so that the tip leaves the value it explains in view.
            caption->SetTooltip(tip, QPoint(0, -g.GetRowHeight(m_corridorRow)));
            caption->EnableTooltip(true);
        }
    }
    ClearModified(g);
    g.SetRedraw(true);
}

void CSessionStorageSoundingGrid::BuildSurfaceSystems()
{
    CSetupPageHost& d = Dialog();
    QGridCtrl& g = *m_systemsGrid;
    g.InitGrid(1, 1, 1, 0, nullptr, false);
    g.SetCellDef({0, 0, GCD_LABEL, QStringLiteral("System")});
    if (d.Links().esDtm && d.Links().systems)
        FillStorageSystemsGrid(g, *d.Links().esDtm, *d.Links().systems, true, false, true);
    Rux::KVT2::Surface::lightweight_surface_configuration configuration;
    const std::string xml = ConfigurationOf(GetGridFileName());
    // A configuration that is missing or cannot be read leaves the grid open for changes; only one
    // that lists files locks it.
    const bool read = Exists(xml) && Rux::KVT2::Surface::read_surface_configuration(configuration, xml);
    // A surface that already holds data keeps the systems it was made with.
    const bool locked = read && !configuration.files.empty();
    for (int row = 1; row < g.GetRowCount(); ++row)
    {
        CGridCellBase* cell = g.GetCell(row, 0);
        if (!cell)
            continue;
        // The row's item data carries the system id, which is what the surface's list of systems
        // holds. Row numbers have no meaning there.
        const int system = static_cast<int>(cell->GetItemData());
        cell->SetState(cell->GetState() | GVIS_READONLY);
        SetCellCheck(g, row, 0,
                     std::find(d.Surface().systems.begin(), d.Surface().systems.end(), system) !=
                         d.Surface().systems.end());
        if (locked)
        {
            cell->SetBackClr(g.GetSysColor(COLOR_BTNFACE));
            cell->SetTextClr(g.GetSysColor(COLOR_GRAYTEXT));
        }
    }
    g.setEnabled(!locked);
    ClearModified(g);
}

void CSessionStorageSoundingGrid::ApplySurfaceSystems()
{
    CSetupPageHost& d = Dialog();
    if (!d.Links().esDtm)
        return;
    QGridCtrl& g = *m_systemsGrid;
    // Kept for the comparison below, because the list is emptied and collected again from the
    // check marks.
    const std::vector<int> before = d.Surface().systems;
    d.Surface().systems.clear();
    // A single echosounder always feeds the surface.
    ReadStorageSystemsGrid(g, *d.Links().esDtm, [&](int, sEsDtmDef& def, bool on) {
        if (on && std::find(d.Surface().systems.begin(), d.Surface().systems.end(), def.systemId) ==
                      d.Surface().systems.end())
            d.Surface().systems.push_back(def.systemId);
        // For a surface, slot 0 serves as an on/off mark: 1 for a system that feeds it, -1 for one
        // that does not. Several definitions may share a system id; each gets its slot, but the id
        // enters the list once.
        EsDtmGridSlots::SetSlot(def, m_nGrid, 0, on ? 1 : -1);
    });
    // The comparison takes the order into account, so the same systems in a different order count
    // as a change.
    if (d.Surface().systems == before)
        return;
    d.Surface().modified = true;
    // The configuration on disk follows at once.
    const std::string xml = ConfigurationOf(GetGridFileName());
    Rux::KVT2::Surface::lightweight_surface_configuration configuration;
    if (Exists(xml) && Rux::KVT2::Surface::read_surface_configuration(configuration, xml))
    {
        // Only the systems are exchanged; the rest of the configuration is written back as it was
        // read.
        configuration.clear_systems();
        for (int id : d.Surface().systems)
            configuration.add_system(id);
        if (!Rux::KVT2::Surface::write_surface_configuration(configuration, xml))
            Tell(d, "Sorry, could not create new sounding grid", MB_OK | MB_ICONWARNING);
    }
}

void CSessionStorageSoundingGrid::ApplySystemsGrid()
{
    CSetupPageHost& d = Dialog();
    if (Format() == 3)
    {
        ApplySurfaceSystems();
        BuildSystemsGrid();
        return;
    }
    // All slots are cleared before any is set. Several rows may belong to one definition with
    // different slots, and clearing inside the loop below would wipe what an earlier row had just
    // stored.
    for (const sGridRowData& entry : m_rows)
        for (int s = 0; s < EsDtmGridSlots::kSlotCount; ++s)
            EsDtmGridSlots::SetSlot(*entry.def, m_nGrid, s, -1);
    // Stays -1 if the file cannot be opened, in which case the corridor is left unchanged. The
    // cell size is needed for the upper limit of the width.
    double cellSize = -1.0;
    {
        CRUXGrid grid;
        const CString name = GetGridFileName();
        if (!name.IsEmpty() && grid.Open(name.GetString(), true))
            cellSize = grid.GetCellSize();
    }
    const int layerCount = static_cast<int>(m_summary.layers.size());
    QGridCtrl& g = *m_systemsGrid;
    for (int row = 1; row < g.GetRowCount(); ++row)
    {
        const auto index = static_cast<std::size_t>(row - 1);
        if (row != m_corridorRow && index < m_rows.size())
        {
            int layer = g.GetComboItemData(row, 1);
            if (layer < 0 || layer >= layerCount)
                layer = -1;
            EsDtmGridSlots::SetSlot(*m_rows[index].def, m_nGrid, m_rows[index].slot, layer);
        }
        else if (row == m_corridorRow && cellSize >= 0.0)
        {
            double width = 0.0;
            // The width is kept between 0 and 100 cells. With a cell size of 0.5 the limit is 50:
            // an entry of 80 becomes 50 and one of -3 becomes 0. Text that is not a number changes
            // nothing.
            if (m_systemsGrid->GetCellDouble(row, 1, width))
                d.Storage().sensitivityCorridor = width <= 0.0 ? 0.0 : std::min(width, 100.0 * cellSize);
        }
    }
    // Choosing or dropping a magnetometer layer makes the corridor row appear or vanish, and a
    // limited width has to be shown as stored. The new contents then need new column widths.
    BuildSystemsGrid();
    OnContentResized();
}

void CSessionStorageSoundingGrid::OnSystemsGridEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    ApplySystemsGrid();
    update();
}

// --- Commands ---------------------------------------------------------------------------

void CSessionStorageSoundingGrid::BrowseGridFile()
{
    // Format 1 picks a file and format 3 picks the folder of a surface. Leaving the folder choice
    // returns before the rebuild, so nothing has changed by then.
    CSetupPageHost& d = Dialog();
    const CString folder = GridDataFolder();
    if (Format() == 1)
    {
        CRUXFileDialog dialog(true, "grd", GetGridFileName().GetString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                              "Sounding Grid Files (*.grd)|*.grd||", this);
        dialog.m_pProjectSettings = &CProjectSettings::Instance();
        dialog.SetFileType(kProjectFolderGridData, true, 0);
        const int answer = d.m_fileDialogs ? d.m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
        if (answer == IDOK)
        {
            const CString path = dialog.GetPathName();
            if (d.IsGridFileReady(path, m_nGrid))
                Adopt(path);
        }
    }
    else if (Format() == 3)
    {
        CString start = folder + "/" + d.Surface().name;
        // Starts in the surface's folder under the grid data, or beside the current file when
        // there is no such folder, as for a surface kept elsewhere.
        if (!IsDirectory(start))
            start = GetFolderFromPath(GetGridFileName());
        const CString title = "Select Dynamic Surface Folder";
        const bool chosen = d.m_fileDialogs ? d.m_fileDialogs->BrowseForFolder(start, title, this, false)
                                            : ::BrowseForFolder(start, title.GetString(), this, false);
        if (!chosen)
            return;
        std::string dir = start.GetString();
        // A path that ends in a slash has an empty file name, so the slashes go first:
        // "/data/Harbour/" gives the surface "Harbour" and the file
        // "/data/Harbour/Harbour.surface". The size test leaves the root "/" alone.
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        const std::string surface = std::filesystem::path(dir).filename().string();
        const std::string file = Rux::KVT2::Surface::join_path(dir, surface) + kSurfaceExtension;
        Rux::Grid5::grid grid;
        if (Exists(file) && grid.open(file, true))
        {
            d.Surface().name = surface.c_str();
            d.Surface().cellSize = grid.cell_size();
            d.Surface().modified = true;
            // The summary is taken from the grid that is already open, which saves a second read
            // but has to be done before close().
            if (SetGridFileName(file.c_str()))
                m_summary.FromCurrentGrid(&grid);
            grid.close();
        }
        d.LoadSurfaceConfiguration();
    }
    else
        return;
    Rebuild();
}

void CSessionStorageSoundingGrid::OnNew()
{
    CSetupPageHost& d = Dialog();
    if (Format() == 0)
        return;
    if (Format() == 3)
    {
        if (!d.m_makeDynamicSurface)
            return;
        std::unique_ptr<CDiaEditCreateDynamicSurface> dialog = d.m_makeDynamicSurface(&d.HostWindow());
        const int result = d.m_runSubDialog ? d.m_runSubDialog(*dialog) : dialog->exec();
        if (result != QDialog::Accepted)
            return;
        CString name = CString(dialog->m_strName.c_str());
        name.Trim();
        // A typed extension is dropped, because the name is used for the folder as well as for the
        // files: " Harbour.surface " becomes "Harbour".
        name = RemoveFileExtension(name);
        // The name becomes a folder and files of the grid-data folder.
        if (!Rux::KVT2::Surface::is_valid_surface_name(name.GetString()))
        {
            Tell(d, "Sorry, could not create new sounding grid", MB_OK | MB_ICONWARNING);
            return;
        }
        d.Surface().name = name;
        d.Surface().cellSize = dialog->m_dBinSize;
        d.Surface().layer = "SURFACE";
        // Needed for the call below: ConfirmAndCreateSurface does nothing unless the surface is
        // marked as modified.
        d.Surface().modified = true;
        UpdatePageTitle(d.Surface().name);
        ConfirmAndCreateSurface(false);
        Rebuild();
        return;
    }
    if (!m_bLegacyDialog)
    {
        // No rebuild is needed here, as the utility rebuilds the page itself once the program has
        // run.
        RunGridCreationUtility(true);
        return;
    }
    CDiaEditCreateRuxGrid create(d);
    create.OnInitDialog();
    const int result = d.m_runSubDialog ? d.m_runSubDialog(create) : create.exec();
    if (result == QDialog::Accepted)
    {
        const CString path = create.m_grid.fileName;
        // The corridor of the new grid is taken over only after its file has been adopted;
        // otherwise it would be paired with a different grid.
        if (d.IsGridFileReady(path, m_nGrid) && Adopt(path))
            d.Storage().sensitivityCorridor = create.m_dCorridor;
    }
    Rebuild();
}

CString CSessionStorageSoundingGrid::SurfaceParentFolder() const
{
    // A surface adopted from elsewhere stays where its file is.
    const std::string name = Dialog().Surface().name.GetString();
    // Extension, file stem and folder name must all match the surface. For "Harbour" the file
    // "/a/Harbour/Harbour.surface" gives "/a"; if one of them differs, the grid-data folder is
    // used.
    const std::filesystem::path file(GetGridFileName().GetString());
    if (!name.empty() && file.extension() == kSurfaceExtension && file.stem() == name &&
        file.parent_path().filename() == name)
        return file.parent_path().parent_path().string().c_str();
    return GridDataFolder();
}

void CSessionStorageSoundingGrid::ConfirmAndCreateSurface(bool ask)
{
    CSetupPageHost& d = Dialog();
    // Calling this is harmless for the other formats and for an unchanged surface, since both
    // return here.
    if (Format() != 3 || !d.Surface().modified)
        return;
    // The test looks in the folder that CreateDynamicSurface will use, so the question concerns
    // the surface that would be replaced. An answer other than Yes leaves it untouched.
    if (ask && Rux::KVT2::Surface::surface_exists(SurfaceParentFolder().GetString(), d.Surface().name.GetString()) &&
        Tell(d, "Do you want to clear the existing dynamic surface? All data in the surface will be removed.",
             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    CreateDynamicSurface();
}

void CSessionStorageSoundingGrid::CreateDynamicSurface()
{
    CSetupPageHost& d = Dialog();
    const std::string folder = SurfaceParentFolder().GetString();
    const std::string name = d.Surface().name.GetString();
    // The name becomes a folder and file names of its own: one plain component only.
    if (!Rux::KVT2::Surface::is_valid_surface_name(name))
    {
        Tell(d, "Sorry, could not create new sounding grid", MB_OK | MB_ICONWARNING);
        return;
    }
    Rux::KVT2::Surface::surface_configuration configuration;
    configuration.name = name;
    // The default layer name is stored in the host as well, so the settings agree with the surface
    // that is made.
    if (d.Surface().layer.IsEmpty())
        d.Surface().layer = "SURFACE";
    configuration.layer_name = d.Surface().layer.GetString();
    configuration.cell_size = d.Surface().cellSize;
    // Without a project header the coordinate system keeps the configuration's initial value.
    if (d.Links().header)
    {
        int blob = 0;
        d.Links().header->GetCrsWkt(configuration.coordinate_system, blob);
    }
    for (int id : d.Surface().systems)
        configuration.add_system(id);
    // The old data go; the surface is made anew in its own folder.
    const std::string base = Rux::KVT2::Surface::join_path(Rux::KVT2::Surface::join_path(folder, name), name);
    for (const char* extension : {".grdx", ".sd", ".surfaceatb"})
    {
        // With the error_code overload, a file that is not there or cannot be removed does not end
        // the loop.
        std::error_code ec;
        std::filesystem::remove(base + extension, ec);
    }
    Rux::KVT2::Surface::surface surface;
    bool made = false;
    // Creation can fail by returning false or by throwing a standard exception; both lead to the
    // one message below.
    try
    {
        made = surface.create(folder, configuration);
    }
    catch (const std::exception&)
    {
        made = false;
    }
    if (!made)
    {
        Tell(d, "Sorry, could not create new sounding grid", MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string file = base + kSurfaceExtension;
    // The summary is read only if the name was accepted; on a refusal SetGridFileName has already
    // emptied it.
    if (SetGridFileName(file.c_str()))
        ReadSurfaceSummary(file.c_str());
    d.Storage().dtmType = kDtmTypeProcessedData;
}

void CSessionStorageSoundingGrid::OnClearLayers()
{
    CSetupPageHost& d = Dialog();
    const CString name = GetGridFileName();
    if (Format() == 3)
    {
        if (FileExists(name))
        {
            Rux::Grid5::grid grid;
            if (grid.open(name.GetString(), true))
            {
                // Clearing a surface means making it again, so its cell size is taken from the
                // file to get the same raster. A size that is negative or not a number fails the
                // comparison and becomes 0.
                d.Surface().cellSize = grid.cell_size() > 0.0 ? grid.cell_size() : 0.0;
                d.Surface().modified = true;
                grid.close();
            }
        }
        ConfirmAndCreateSurface(true);
        return;
    }
    if (Format() != 1 || !FileExists(name))
        return;
    std::vector<sLayerEraseEntry> entries;
    // Each entry keeps its layer's index in the summary. The dialog marks the user's choice in
    // this same list, which is read after it closes.
    for (std::size_t i = 0; i < m_summary.layers.size(); ++i)
        entries.push_back({static_cast<int>(i), m_summary.layers[i].name, false, false});
    CDiaEraseLayerRuxGrid dialog(entries, this);
    const int result = d.m_runSubDialog ? d.m_runSubDialog(dialog) : dialog.exec();
    // OK without any layer marked is treated like Cancel, so no job is started for nothing.
    if (result != QDialog::Accepted ||
        std::none_of(entries.begin(), entries.end(), [](const sLayerEraseEntry& e) { return e.erase; }))
        return;
    sLayerEraseJob job;
    job.gridFile = name.GetString();
    job.entries = entries;
    std::unique_ptr<CDiaProgress> progress =
        d.m_makeProgress ? d.m_makeProgress(this) : std::make_unique<CDiaProgress>(this);
    const bool erased = RunGridJob(*progress, [&job](Rux::IProgress& sink) {
        job.progress = &sink;
        return job.Run();
    });
    // The progress window is destroyed before a message is shown, so that it does not stay open
    // behind the box.
    progress.reset();
    if (!erased)
    {
        CString text;
        text.Format("Grid Layer Erase Faild.\n[Reason:%s]", job.error.GetString());
        Tell(d, text.GetString(), MB_OK | MB_ICONERROR);
    }
}

void CSessionStorageSoundingGrid::OnImport()
{
    CSetupPageHost& d = Dialog();
    if (Format() != 1 || !FileExists(GetGridFileName()))
        return;
    // A reference to the choice kept by the host, so the settings of the last import are offered
    // again. The target is replaced each time by this page's current file.
    sGridImportChoice& choice = d.GridImport();
    choice.targetFile = GetGridFileName();
    CDiaGridImport dialog(choice, this);
    dialog.m_boxes = d.m_boxes;
    dialog.m_fileDialogs = d.m_fileDialogs;
    const int result = d.m_runSubDialog ? d.m_runSubDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    // The dialog's settings reach the host only after OK.
    choice = dialog.m_choice;
    std::unique_ptr<CDiaProgress> progress =
        d.m_makeProgress ? d.m_makeProgress(this) : std::make_unique<CDiaProgress>(this);
    // The job works on its own copy and does not depend on the host's choice staying unchanged
    // while it runs.
    const sGridImportChoice settings = choice;
    const sDatumTrafoDef* datum = d.Links().datumTrafo;
    CString error;
    const bool imported = RunGridJob(*progress, [&](Rux::IProgress& sink) {
        CGridImport import(settings, datum, &sink);
        const bool ok = import.Run();
        // The import object ends with this function, so its error text is carried out for the
        // message below.
        error = import.GetError();
        return ok;
    });
    progress.reset();
    if (imported)
        Tell(d, "Grid Import succeeded", MB_OK | MB_ICONINFORMATION);
    else
    {
        CString text;
        text.Format("Grid Import Failed\n[reason:%s]", error.GetString());
        Tell(d, text.GetString(), MB_OK | MB_ICONERROR);
    }
}

void CSessionStorageSoundingGrid::OnAddExtraLayers()
{
    if (Format() == 1 && FileExists(GetGridFileName()))
        RunGridCreationUtility(false);
}

bool CSessionStorageSoundingGrid::RunGridCreationUtility(bool newGrid)
{
    CSetupPageHost& d = Dialog();
    std::string folder = m_strProgramFolder.GetString();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string program = folder + kGridCreationProgram;
    if (!Exists(program))
    {
        CString text;
        text.Format("Can not launch the Create Sounding Grid program.\nThe File \"%s\" was not found in the Dorvu "
                    "Program Folder.",
                    kGridCreationProgram);
        Tell(d, text.GetString(), MB_OK | MB_ICONERROR);
        return false;
    }
    std::string argument;
    // One argument tells the program what to work on: the current grid when layers are added,
    // "online" in run mode 2, or else the database of the first batch entry. Without a batch entry
    // it is empty, but it is still passed.
    if (!newGrid)
        argument = GetGridFileName().GetString();
    else if (d.Values().runMode == 2)
        argument = "online";
    else if (const CCtrlBatch* batch = d.Links().doc ? d.Links().doc->BatchList() : nullptr;
             batch && batch->GetCount() > 0)
        argument = batch->GetEntry(0)->GetDatabaseName();
    const std::string gridData = GridDataFolder().GetString();
    // What the folder held before: the file clock is coarser than the
    // program's run, so a written file is told by its changed time.
    const auto writeTimes = [&] {
        std::map<std::string, std::filesystem::file_time_type> times;
        std::vector<CString> files;
        FindFiles(files, GridDataFolder(), "*.*", false, true);
        for (const CString& file : files)
        {
            std::error_code ec;
            const auto written = std::filesystem::last_write_time(file.GetString(), ec);
            if (!ec)
                times[file.GetString()] = written;
        }
        return times;
    };
    // Has to be taken before the program starts, or a file it writes quickly would already be in
    // the list.
    const auto before = writeTimes();
    // Started directly, never through a shell: the argument is one argument
    // whatever it holds. The program writes into its current folder.
    Rux::SpawnOptions options;
    options.program = program;
    options.args = {argument};
    options.working_directory = gridData;
    Rux::Process process = Rux::Process::Spawn(options);
    if (!process.Valid())
    {
        Tell(d, "Launching the sounding grid creation program failed due to unknown reason.", MB_OK | MB_ICONERROR);
        return false;
    }
    // The second look at the folder must wait for the program to end, because its grid may not be
    // written before then.
    d.WaitWhileProcessRuns(this, process);

    // Exactly one file of the grid-data folder written meanwhile is the new grid.
    std::vector<CString> fresh;
    for (const auto& [file, written] : writeTimes())
    {
        // A file counts if it is new or its time differs. With a.grd unchanged and b.grd added,
        // b.grd is adopted; with two files written, none is chosen. Adding layers rewrites the
        // current grid, which is found by its new time and has its summary read again.
        const auto was = before.find(file);
        if (was == before.end() || was->second != written)
            fresh.push_back(file.c_str());
    }
    bool adopted = false;
    if (fresh.size() == 1 && d.IsGridFileReady(fresh.front(), m_nGrid))
    {
        adopted = SetGridFileName(fresh.front());
        if (adopted && !ReadSummary(fresh.front()))
            Tell(d, "Invalid Sounding Grid", MB_OK);
    }
    // Done even if nothing was adopted, since the program may have left the files in another
    // state.
    Rebuild();
    setFocus();
    return adopted;
}

// A new grid needs only a format, the other commands also need an existing file. Import and extra
// layers are hidden for a surface, as their handlers accept format 1 alone.
void CSessionStorageSoundingGrid::UpdateButtons()
{
    const int format = Format();
    const bool on = format != 0;
    const bool exists = FileExists(GetGridFileName());
    m_new->setEnabled(on);
    m_clear->setEnabled(on && exists);
    m_clear->setText(format == 3 ? QStringLiteral("Clear Surface..") : QStringLiteral("Clear Layers.."));
    m_import->setEnabled(on && exists);
    m_import->setVisible(format != 3);
    m_addLayers->setEnabled(on && exists);
    m_addLayers->setVisible(format != 3);
}
} // namespace Rux::SessionSetup
