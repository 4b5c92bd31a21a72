/*
 * Shows the session's additional terrains in a grid, one row per slot, and writes each finished
 * edit straight into the session. On opening, the project folders are scanned into a catalogue, to
 * which the files the session already refers to are added; the file and layer choices come from
 * there. An edit goes through ApplyEdit, which changes one slot or asks for the file dialog, and
 * then the whole grid is filled again from the session. The grid is thus only a view: cell texts
 * are never the source for a row that was not edited.
 */
#include "Core/setup/session/ui/SessionTerrains.h"

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/ui/SysColor.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>

#include <cstdlib>

namespace Rux::SessionSetup
{
namespace
{
constexpr GridColour kDarkRed = 0x000080; // RGB 128, 0, 0
const char* const kHeaders[] = {"", "Type", "File Name", "Description", "Layer/Height"};

QString TerrainText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

// A negative vertical offset for the cell tooltips, taken from the style's scroll bar width: an
// extent of 16 gives -17.
int TipOffset(const QWidget& w)
{
    return -(w.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
}
} // namespace

// Creates the widgets and the list of terrain types. That list is the same for all rows and is
// built once, unlike the file and layer lists, which each row has for itself.
CSessionTerrains::CSessionTerrains(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionTerrains"));
    m_text = new ::QLabel(QStringLiteral("Additional terrain models can be selected and defined here.  Other Dorvu "
                                         "displays can use this selection which makes it easy to change the terrain "
                                         "for multiple displays."),
                          this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setWordWrap(true);
    m_group = new QGroupBox(QStringLiteral("Additional Terrains"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_grid->EnableCellTips(true);
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int row, int col) { OnGridBeginEdit(row, col); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnGridEndEdit(row, col); });
    for (const sTerrainTypeOption& o : kTerrainTypeOptions)
    {
        m_typeTexts << QString::fromUtf8(o.text);
        m_typeData.push_back(static_cast<std::uint32_t>(o.type));
    }
}

// The host's session link must be set before the page is used, as it is followed without a test.
CSession& CSessionTerrains::Session() const
{
    return *Dialog().Links().session;
}

// The catalogue must be complete before MissingTerrains and FillGrid use it. The grid starts with
// the header row alone; FillGrid adds the terrain rows.
void CSessionTerrains::OnInitDialog()
{
    const CProjectSettings& project = CProjectSettings::Instance();
    m_catalogue.ScanTerrainFiles(project.GetFolder(kProjectFolderGridData, false),
                                 project.GetFolder(kProjectFolderMapping, false));
    m_catalogue.AddReferencedFiles(Session());
    m_missing = MissingTerrains(Session(), m_catalogue);
    m_grid->InitGrid(1, 5, 1, 1, nullptr, false);
    for (int c = 0; c < 5; ++c)
        m_grid->SetItemText(0, c, QString::fromUtf8(kHeaders[c]));
    if (CGridCellBase* header = m_grid->GetCell(0, kColLayer))
    {
        header->SetTooltip(QStringLiteral("Select the layer of the terrain"), QPoint(0, TipOffset(*this)));
        header->EnableTooltip(true);
    }
    FillGrid();
    OnContentResized();
}

void CSessionTerrains::OnContentResized()
{
    CSetupPage::OnContentResized();
    // Text, group and grid keep their left and top edges and heights and
    // stretch to keep their distance from the right edge.
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 7);
    const int w = std::max(0, width() - 2 * margin);
    m_text->setGeometry(margin, DialogUnitsToPixelsY(f, 7), w, DialogUnitsToPixelsY(f, 24));
    m_group->setGeometry(margin, DialogUnitsToPixelsY(f, 34), w, DialogUnitsToPixelsY(f, 190));
    const int inner = DialogUnitsToPixelsX(f, 14);
    m_grid->setGeometry(inner, DialogUnitsToPixelsY(f, 46), std::max(0, width() - 2 * inner),
                        DialogUnitsToPixelsY(f, 172));
    // The columns are stretched to the grid's width, so they are sized after the new geometry is
    // set.
    SizeColumns();
}

// Fits each column to its contents first and then spreads the leftover width; the other way round,
// the fitting would undo the spreading. A grid without rows is left alone, which covers a layout
// that comes before the header exists.
void CSessionTerrains::SizeColumns()
{
    if (m_grid->GetRowCount() == 0)
        return;
    for (int c = 0; c < m_grid->GetColumnCount(); ++c)
        m_grid->AutoSizeColumn(c);
    m_grid->ExpandColumnsToFit();
}

// Rebuilds every terrain row from the session. What can be edited follows from the type:
// file-based terrains get file and layer combos, a manual height an editable number, and an unused
// slot only labels. Redrawing is off until all rows are done.
void CSessionTerrains::FillGrid()
{
    const GridColour info = SysColor(COLOR_INFOBK);
    const GridColour face = SysColor(COLOR_BTNFACE);
    m_grid->SetRedraw(false);
    for (int i = 0; i < CSession::kTerrains; ++i)
    {
        const auto n = static_cast<std::size_t>(i);
        // Header plus the rows up to this slot: slot 0 needs 2 rows. On a refill the first pass
        // therefore cuts the grid back to two rows, and it grows again from there.
        m_grid->SetRowCount(i + 2);
        const int r = i + 1;
        const CTerrainDef& t = Session().GetTerrainDef(i);
        // Stays null both for types without a file and for a file the catalogue does not know.
        // Layers are read only for files that a slot uses, not for the whole catalogue.
        sTerrainFile* entry = t.IsFileBased() ? m_catalogue.Find(t.Type, t.FileName) : nullptr;
        if (entry)
            m_catalogue.ReadLayers(*entry);

        m_grid->SetItemText(r, kColNumber, QString::number(r));
        // The slot index travels with the row, so row 3 carries 2. The edit handlers read it from
        // here instead of working it out from the row number.
        m_grid->GetCell(r, kColNumber)->SetItemData(static_cast<std::uint32_t>(i));

        m_grid->SetCellDef({r, kColType, GCD_COMBO, QString(), 0, 0, -1, &m_typeTexts, &m_typeData});
        m_grid->SelectComboItemData(r, kColType, static_cast<std::uint32_t>(t.Type));

        // The combo cells get pointers to these lists, so each slot has its own pair, kept as
        // members. Text and data must stay the same length, since an entry's position links them.
        m_fileTexts[n].clear();
        m_fileData[n].clear();
        if (t.IsFileBased())
        {
            for (const sTerrainFile& e : m_catalogue.Entries())
                if (e.type == t.Type)
                {
                    m_fileTexts[n] << TerrainText(e.DisplayName());
                    m_fileData[n].push_back(static_cast<std::uint32_t>(e.index));
                }
            m_fileTexts[n] << QStringLiteral("<browse to file...>");
            // A marker instead of a catalogue index; ApplyEdit recognises it and asks for the file
            // dialog.
            m_fileData[n].push_back(kBrowse);
            CGridCellBase* cell =
                m_grid->SetCellDef({r, kColFile, GCD_COMBO, QString(), 0, 0, -1, &m_fileTexts[n], &m_fileData[n]});
            cell->SetBackClr(info);
            if (entry)
            {
                m_grid->SelectComboItemData(r, kColFile, static_cast<std::uint32_t>(entry->index));
                cell->SetTooltip(TerrainText(entry->path), QPoint(0, TipOffset(*this)));
                // The full path pops up just for files outside the scanned folder; for the others
                // the tooltip stays off.
                cell->EnableTooltip(!entry->inFolder);
            }
            else
            {
                // The file is gone: say so here and keep the operator's description.
                m_grid->SetItemText(r, kColFile, QStringLiteral("<not found>"));
                cell->SetTextClr(kDarkRed);
                cell->SetTooltip(t.FileName.IsEmpty() ? QStringLiteral("No file chosen") : TerrainText(t.FileName),
                                 QPoint(0, TipOffset(*this)));
                cell->EnableTooltip(true);
            }
        }
        else
        {
            CGridCellBase* cell = m_grid->SetCellDef({r, kColFile, GCD_LABEL, QStringLiteral("N/A")});
            cell->SetBackClr(face);
            cell->EnableTooltip(false);
        }

        CGridCellBase* description = m_grid->SetCellDef(
            {r, kColDescription, t.Type == CTerrainDef::NotUsed ? GCD_LABEL : GCD_EDIT, TerrainText(t.Description)});
        if (t.Type == CTerrainDef::NotUsed)
            description->SetBackClr(face);

        m_layerTexts[n].clear();
        m_layerData[n].clear();
        if (t.IsFileBased())
        {
            // Without a catalogue entry the layer list stays empty, and the cell falls through to
            // "[not selected]" below.
            if (entry)
                for (std::size_t k = 0; k < entry->layerTexts.size(); ++k)
                {
                    m_layerTexts[n] << TerrainText(entry->layerTexts[k]);
                    m_layerData[n].push_back(entry->layerIds[k]);
                }
            CGridCellBase* cell =
                m_grid->SetCellDef({r, kColLayer, GCD_COMBO, QString(), 0, 0, -1, &m_layerTexts[n], &m_layerData[n]});
            cell->SetBackClr(info);
            m_grid->SelectComboItemData(r, kColLayer, static_cast<std::uint32_t>(t.GetLayerKey()));
            QString text = m_grid->GetItemText(r, kColLayer);
            if (text.isEmpty())
            {
                text = QStringLiteral("[not selected]");
                m_grid->SetItemText(r, kColLayer, text);
            }
            if (text == QStringLiteral("[not selected]") || text.contains(QStringLiteral("(NOT LINKED)")))
                cell->SetTextClr(kDarkRed);
        }
        else
        {
            CString height;
            // A manual height of 12.5 in metres appears as "12.500 m". Unused slots show their
            // stored height too, but as a grey label.
            height.Format("%.3f %s", t.Manual, GetUnitAbbr());
            CGridCellBase* cell = m_grid->SetCellDef(
                {r, kColLayer, t.Type == CTerrainDef::ManualHeight ? GCD_EDIT : GCD_LABEL, TerrainText(height)});
            if (t.Type != CTerrainDef::ManualHeight)
                cell->SetBackClr(face);
        }
    }
    m_grid->SetRedraw(true);
    SizeColumns();
    m_grid->update();
}

// Replaces the height and its unit by the bare number when editing starts, so the operator does
// not have to edit around the unit. Other columns and types are left as they are.
void CSessionTerrains::OnGridBeginEdit(int row, int col)
{
    if (row < 1 || col != kColLayer || row >= m_grid->GetRowCount())
        return;
    const int i = static_cast<int>(m_grid->GetCell(row, kColNumber)->GetItemData());
    const CTerrainDef& t = Session().GetTerrainDef(i);
    if (t.Type == CTerrainDef::ManualHeight)
    {
        CString bare;
        bare.Format("%.3f", t.Manual);
        m_grid->SetItemText(row, col, TerrainText(bare));
    }
}

// Applies one finished edit to the session. The result tells whether the grid must be filled
// again, not whether anything was stored: a new description is stored but returns false, because
// its cell already shows the text. For the browse entry nothing is stored yet, and browse receives
// the slot index, otherwise -1.
bool CSessionTerrains::ApplyEdit(int row, int col, int& browse)
{
    browse = -1;
    const int i = static_cast<int>(m_grid->GetCell(row, kColNumber)->GetItemData());
    if (i < 0 || i >= CSession::kTerrains)
        return false;
    // A working copy: changes to it count only once SetTerrainDef hands it back, so the early
    // returns leave the session untouched.
    CTerrainDef t = Session().GetTerrainDef(i);
    switch (col)
    {
    case kColType: {
        const std::int32_t type = m_grid->GetComboItemData(row, col);
        return type >= 0 && ChangeTerrainType(Session(), i, type, m_catalogue);
    }
    case kColFile: {
        const std::int32_t data = m_grid->GetComboItemData(row, col);
        // Tested before the range check, which would otherwise refuse the marker as an invalid
        // index.
        if (static_cast<std::uint32_t>(data) == kBrowse)
        {
            browse = i;
            return true;
        }
        // The combo data is used as a position in the catalogue, so an entry's index must equal
        // its place in the list.
        if (data < 0 || data >= static_cast<int>(m_catalogue.Entries().size()))
            return false;
        t.FileName = m_catalogue.Entries()[static_cast<std::size_t>(data)].path;
        Session().SetTerrainDef(i, t);
        return true;
    }
    case kColDescription: {
        const CString text = m_grid->GetItemText(row, col).toUtf8().constData();
        if (text != t.Description)
        {
            t.Description = text;
            Session().SetTerrainDef(i, t);
        }
        return false;
    }
    case kColLayer:
        if (t.IsFileBased())
        {
            const std::int32_t id = m_grid->GetComboItemData(row, col);
            // No choice, or the layer already in use, changes nothing and needs no refill.
            if (id == -1 || id == t.GetLayerKey())
                return false;
            t.SetLayerKey(id);
        }
        else
        {
            // atof stops at the first character that is not part of a number, so "12.5 m" gives
            // 12.5; text without a leading number gives 0.
            const double height = std::atof(m_grid->GetItemText(row, col).toUtf8().constData());
            if (height == t.Manual)
            {
                // The cell shows the bare number while edited: give the unit back.
                return true;
            }
            t.Manual = height;
        }
        Session().SetTerrainDef(i, t);
        return true;
    default: return false;
    }
}

// Lets the operator pick a file for one slot, a sounding grid or a design model depending on the
// slot's type. Cancelling leaves the slot as it was.
void CSessionTerrains::Browse(int terrain)
{
    CTerrainDef t = Session().GetTerrainDef(terrain);
    const bool grid = t.Type == CTerrainDef::SoundingGrid;
    // Declared outside the condition because the dialog gets a pointer to its characters, which
    // must stay valid until the dialog has closed.
    std::string filter;
    if (!grid)
        filter = Rux::ylm::file_dialog_filter(Rux::ylm::kind_design_model, true, "Design Model Files");
    CRUXFileDialog dialog(true, nullptr, GetFileNameFromPath(t.FileName).GetString(), OFN_HIDEREADONLY,
                          grid ? nullptr : filter.c_str(), this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(grid ? kProjectFolderGridData : kProjectFolderLineData, true, grid ? 1 : 0);
    // If the host supplies its own dialog runner, that one answers; otherwise the dialog is shown
    // modally.
    const int answer = Dialog().m_fileDialogs ? Dialog().m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;
    t.FileName = dialog.GetPathName();
    Session().SetTerrainDef(terrain, t);
    // The chosen file may lie outside the scanned folders. It has to be in the catalogue before
    // the next FillGrid, or the row would show it as not found.
    m_catalogue.AddReferencedFiles(Session());
}

// Runs after each cell edit; the header row and positions outside the grid are ignored.
void CSessionTerrains::OnGridEndEdit(int row, int col)
{
    if (row < 1 || col < 0 || row >= m_grid->GetRowCount())
        return;
    int browse = -1;
    const bool changed = ApplyEdit(row, col, browse);
    // After browsing the grid is refilled even if the dialog was cancelled, so that the cell shows
    // the slot's file again instead of the browse entry.
    if (browse >= 0)
        Browse(browse);
    else if (!changed)
        return;
    m_missing = MissingTerrains(Session(), m_catalogue);
    FillGrid();
}
} // namespace Rux::SessionSetup
