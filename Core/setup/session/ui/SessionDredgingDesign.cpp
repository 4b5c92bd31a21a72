/*
 * Keeps a two-column grid and the dialog's dredging design in step, with m_design pointing
 * straight into the dialog's setup. BuildRows chooses the rows from the design method and lists
 * the layers, then FillValues writes the stored values into the new cells. When an edit ends,
 * ApplyGridValues copies the cells back, the layer checks run, and the grid is rebuilt if the set
 * of rows or the layers may have changed. The opened project and model are shared by the layer
 * list and the checks, so they must be dropped whenever the design file or the method changes.
 */
#include "Core/setup/session/ui/SessionDredgingDesign.h"

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/GridDescription.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/marine/DredgingSetup.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QStyle>

#include <cstdlib>
#include <filesystem>

namespace Rux::SessionSetup
{
namespace
{
constexpr GridColour kDesignMissingColour = 0x0000FF;

// An empty path or a directory counts as missing. The error_code overload turns a failed file
// query into false instead of an exception.
bool DesignFileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Takes the extension without its dot and ignores case, so "harbour.v2.PRO" matches "pro". A path
// with no dot never matches.
bool HasDesignExtension(const std::string& path, const char* extension)
{
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos &&
           QString::fromStdString(path.substr(dot + 1)).compare(QString::fromUtf8(extension), Qt::CaseInsensitive) == 0;
}

// False also when the cell is absent or is not a check cell, so callers need no test of their own.
bool DesignChecked(const QGridCtrl& g, int row)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(row, 0));
    return check && check->GetCheck();
}

// The item data of the option whose text matches, -1 when none does.
int OptionData(const QStringList& texts, const std::vector<std::uint32_t>& data, const QString& text)
{
    // The two lists run in parallel; stopping at the shorter one keeps the index valid in both.
    for (qsizetype i = 0; i < texts.size() && static_cast<size_t>(i) < data.size(); ++i)
        if (texts[i].compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<int>(data[static_cast<size_t>(i)]);
    return -1;
}

// The reverse of OptionData: an id that is not listed gives an empty text, which FillValues uses
// to detect a layer it cannot name.
QString OptionText(const QStringList& texts, const std::vector<std::uint32_t>& data, int value)
{
    for (qsizetype i = 0; i < texts.size() && static_cast<size_t>(i) < data.size(); ++i)
        if (static_cast<int>(data[static_cast<size_t>(i)]) == value)
            return texts[i];
    return {};
}
} // namespace

CSessionDredgingDesign::CSessionDredgingDesign(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionDredgingDesign"));
    // The method options are fixed, so these lists are filled once here, while the layer lists are
    // refilled on each BuildRows.
    for (const sDesignMethodOption& option : kDesignMethodOptions)
    {
        m_methodTexts << QString::fromUtf8(option.text);
        m_methodData.push_back(static_cast<std::uint32_t>(option.method));
    }
    m_group = new QGroupBox(QStringLiteral("Design Properties"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int row, int col) { OnBeginEditGrid(row, col); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEditGrid(row, col); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) { OnClickGrid(row, col); });
}

// Defined here rather than in the header because the unique_ptr members need the complete project
// and model types to delete them, and the header only forward-declares those types.
CSessionDredgingDesign::~CSessionDredgingDesign() = default;

// The files are opened only while these pointers are null. Without the reset, a newly chosen
// design file would still show the layers of the previous one.
void CSessionDredgingDesign::DropCachedFiles()
{
    m_project.reset();
    m_model.reset();
}

int CSessionDredgingDesign::Box(const std::string& text, unsigned style)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Dredging Design";
    request.style = style;
    // With no message box service set, the answer comes from DefaultMessageBoxAnswer for the given
    // style, so callers get a result either way.
    return Dialog().m_boxes ? Dialog().m_boxes->Show(request) : DefaultMessageBoxAnswer(style);
}

// Row 0 is the header, so the kind at index 2 of m_rows sits in grid row 3.
int CSessionDredgingDesign::RowOf(eDesignRow kind) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == kind)
            return static_cast<int>(i) + 1;
    return -1;
}

void CSessionDredgingDesign::OnInitDialog()
{
    // Not owned: the page writes into the dialog's own setup. Until this is set m_design is null,
    // which the other methods test for.
    m_design = &Dialog().Dredging().setup.Design;
    // A design file that is missing now keeps the stored method and layer: it
    // shows as not found, and only the operator's edit changes them.
    CheckProjectLayerLink();
    // The checks come before BuildRows because the link check can change the method, the layer and
    // the layer name that the rows are made from.
    CheckDesignLayerIsDtm();
    BuildRows();
    FillValues(-1);
    OnContentResized();
}

void CSessionDredgingDesign::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const auto x = [&](int u) { return DialogUnitsToPixelsX(f, u); };
    const auto y = [&](int u) { return DialogUnitsToPixelsY(f, u); };
    m_group->setGeometry(x(5), y(5), std::max(0, width() - x(10)), std::max(0, height() - y(10)));
    // Relative to the group box, the grid is inset by 5 dialog units left, right and below and by
    // 10 above. The clamp to 0 avoids negative sizes when the page is very small.
    m_grid->setGeometry(x(10), y(15), std::max(0, width() - x(20)), std::max(0, height() - y(25)));
    SizeColumns();
}

void CSessionDredgingDesign::SizeColumns()
{
    FitTwoColumns(*m_grid);
}

// Recreates the grid with empty value cells, so a FillValues call has to follow.
void CSessionDredgingDesign::BuildRows()
{
    const int method = m_design ? m_design->Method : -1;
    m_rows = DesignRows(method);
    // Must run before the cells are defined, as the layer combo is given the addresses of the
    // lists filled here.
    ListLayers();
    const int rows = static_cast<int>(m_rows.size()) + 1;
    m_grid->InitGrid(rows, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_grid);
    m_grid->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_grid->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    m_grid->SetRowHeight(0, height);
    for (int row = 1; row < rows; ++row)
    {
        m_grid->SetRowHeight(row, height);
        const auto label = [&](const char* text) { m_grid->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(text)}); };
        switch (m_rows[static_cast<size_t>(row - 1)])
        {
        case eDesignRow::Method:
            label("Design Method");
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &m_methodTexts, &m_methodData});
            break;
        case eDesignRow::Separator:
            m_grid->SetCellDef({row, 0, GCD_CAPTION, QString()});
            m_grid->SetCellDef({row, 1, GCD_CAPTION, QString()});
            m_grid->SetRowHeight(row, 4);
            break;
        case eDesignRow::Design:
            label("Design");
            m_grid->SetCellDef({row, 1, GCD_BROWSE | GCD_INFO, QString()});
            break;
        case eDesignRow::Layer:
            label("Layer");
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &m_layerTexts, &m_layerData});
            break;
        case eDesignRow::Depth:
            // Method 0 always uses the depth, so it gets a plain label. The other methods get a
            // check cell, and FillValues and ApplyGridValues tell the two cases apart by the type
            // of the cell in column 0.
            if (method == 0)
                label("Manual Depth");
            else
                m_grid->SetCellDef({row, 0, GCD_CHECK | GCD_INFO, QStringLiteral("Use Clipping Depth")});
            m_grid->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        case eDesignRow::UnderTolerance:
            label("Under Dredge Tolerance");
            m_grid->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        case eDesignRow::OverTolerance:
            label("Over Dredge Tolerance");
            m_grid->SetCellDef({row, 1, GCD_EDIT, QString()});
            break;
        }
    }
    SizeColumns();
}

// Shows the stored design. The numeric row given as bareRow appears without its unit, ready for
// editing; -1 puts the unit on all numbers.
void CSessionDredgingDesign::FillValues(int bareRow)
{
    if (!m_design)
        return;
    const QString unit = QString::fromUtf8(GetUnitName());
    // With the unit "m", a stored 12.3456 shows as "12.35 m", or as "12.35" in the bare row.
    const auto number = [&](int row, double value) {
        const QString text = QString::number(value, 'f', 2);
        return row == bareRow ? text : text + " " + unit;
    };
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        switch (m_rows[i])
        {
        case eDesignRow::Method:
            m_grid->SetItemText(row, 1, OptionText(m_methodTexts, m_methodData, m_design->Method));
            break;
        case eDesignRow::Design: {
            const std::string path = m_design->DesignFile.GetString();
            QString text = QString::fromUtf8(GetFileNameFromPath(m_design->DesignFile).GetString());
            const bool missing = !path.empty() && !DesignFileExists(path);
            if (missing)
                text += QStringLiteral(" [NOT FOUND]");
            m_grid->SetItemText(row, 1, text);
            if (CGridCellBase* cell = m_grid->GetCell(row, 1); cell && missing)
                cell->SetTextClr(kDesignMissingColour);
            break;
        }
        case eDesignRow::Layer: {
            QString text = OptionText(m_layerTexts, m_layerData, m_design->Layer);
            // A layer of a file that cannot be read now is still the stored one.
            if (text.isEmpty() && !DesignFileExists(m_design->DesignFile.GetString()))
                text = QString::fromUtf8(m_design->LayerName.GetString());
            m_grid->SetItemText(row, 1, text);
            break;
        }
        case eDesignRow::Depth:
            if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, 0)))
            {
                check->SetCheck(m_design->UseClippingDepth != 0);
                // The clipping depth can be edited only while its check is set. Redefining the
                // cell empties it, so the number is written afterwards.
                m_grid->SetCellDef({row, 1, m_design->UseClippingDepth ? GCD_EDIT : GCD_INFO, QString()});
            }
            m_grid->SetItemText(row, 1, number(row, m_design->Depth));
            break;
        case eDesignRow::UnderTolerance:
            m_grid->SetItemText(row, 1, number(row, m_design->UnderDredgeTolerance));
            break;
        case eDesignRow::OverTolerance: m_grid->SetItemText(row, 1, number(row, m_design->OverDredgeTolerance)); break;
        case eDesignRow::Separator: break;
        }
    }
    SizeColumns();
    m_grid->ClearSelection();
}

// Stores the grid into the design and returns true only when the method changed, which means the
// rows no longer fit. An editedRow of -1 takes no numbers but still reads the combos and the
// check.
bool CSessionDredgingDesign::ApplyGridValues(int editedRow)
{
    if (!m_design)
        return false;
    const int before = m_design->Method;
    // Starting from the stored method means that a grid without a method row changes nothing.
    int method = before;
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i) + 1;
        const QString text = m_grid->GetItemText(row, 1);
        // Numbers are taken from the edited row only: the others show two
        // decimals, and reading them back would round the stored values.
        const bool typed = row == editedRow;
        // atof stops at the first character that is not part of a number, so "12.50 m" gives 12.5;
        // text that does not start with a number gives 0.
        const double value = std::atof(text.toStdString().c_str());
        switch (m_rows[i])
        {
        // Only noted here and applied after the loop, because m_rows and the layer lists still
        // describe the old method while the remaining rows are read.
        case eDesignRow::Method: method = OptionData(m_methodTexts, m_methodData, text); break;
        case eDesignRow::Layer:
            // No match keeps the stored layer. This happens when the design file is missing: the
            // list is empty and the cell shows the stored name.
            if (const int layer = OptionData(m_layerTexts, m_layerData, text); layer != -1)
            {
                m_design->Layer = layer;
                m_design->LayerName = text.toStdString().c_str();
            }
            break;
        case eDesignRow::Depth:
            // Read whichever row was edited, since an edit that ends in column 0 arrives with
            // editedRow -1.
            if (dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, 0)))
                m_design->UseClippingDepth = DesignChecked(*m_grid, row) ? 1 : 0;
            if (typed)
                m_design->Depth = value;
            break;
        case eDesignRow::UnderTolerance:
            // The bounded value is what gets stored, and the FillValues at the end of the edit
            // shows it in place of the typed one.
            if (typed)
                m_design->UnderDredgeTolerance = BoundDredgeTolerance(value);
            break;
        case eDesignRow::OverTolerance:
            if (typed)
                m_design->OverDredgeTolerance = BoundDredgeTolerance(value);
            break;
        case eDesignRow::Design:
        case eDesignRow::Separator: break;
        }
    }
    // An option text that matches none keeps the stored method.
    if (method == -1 || method == before)
        return false;
    // The cached files belong to the old method, so they go before the caller rebuilds the layer
    // list.
    ChangeDesignMethod(*m_design, method);
    DropCachedFiles();
    return true;
}

// Leaves both lists empty for a method without a file, a missing file or one that fails to open;
// the layer combo then has no options.
void CSessionDredgingDesign::ListLayers()
{
    m_layerTexts.clear();
    m_layerData.clear();
    if (!m_design || !IsFileDesignMethod(m_design->Method))
        return;
    // The layers are read from the file LayerSourceFile names for this design file and method, so
    // it is that path whose existence counts.
    const std::string source = LayerSourceFile(m_design->DesignFile.GetString(), m_design->Method);
    if (!DesignFileExists(source))
        return;
    std::vector<CString> texts;
    std::vector<std::uint32_t> ids;
    const CString path(source.c_str());
    switch (m_design->Method)
    {
    case 1: ListGridLayers(path, texts, ids, false); break;
    case 3:
        if (!m_model)
            m_model = std::make_unique<CYlmFile>(source);
        if (m_model->IsLoaded())
            ListYlmDesignLayers(m_model.get(), path, texts, ids);
        break;
    case 2:
        // Opened on first use and kept, so later rebuilds and CheckProjectLayerLink work on the
        // same project object. A status other than 0 is treated as not opened.
        if (!m_project)
            m_project = std::make_unique<CTMProjectFile>(source.c_str(), FALSE, TRUE, FALSE);
        if (m_project->m_nStatus == 0)
            ListProjectDtmLayers(m_project.get(), path, texts, ids);
        break;
    default: break;
    }
    for (size_t i = 0; i < texts.size() && i < ids.size(); ++i)
    {
        m_layerTexts << QString::fromUtf8(texts[i].GetString());
        m_layerData.push_back(ids[i]);
    }
}

// Returns 1 only when a layer was linked and the project saved during this call, which tells
// OnEndEditGrid to rebuild the list. A layer that was already linked gives 0.
int CSessionDredgingDesign::CheckProjectLayerLink()
{
    if (!m_design || m_design->Method != 2)
        return 0;
    const std::string path = m_design->DesignFile.GetString();
    if (!DesignFileExists(path) || !HasDesignExtension(path, "pro"))
        return 0;
    if (!m_project)
        m_project = std::make_unique<CTMProjectFile>(path.c_str(), FALSE, TRUE, FALSE);
    if (m_project->m_nStatus != 0)
        return 0;
    // A project with a single layer is left as it is: no question, and no change to the stored
    // layer or its name.
    if (m_project->GetNumLayers() == 1)
        return 0;
    // Layer 0 is replaced by layer 1 before the name and link state are looked up.
    if (m_design->Layer == 0)
        m_design->Layer = 1;
    const CString name = m_project->GetLayerName(m_design->Layer);
    const char* suffix = "(NOT LINKED)";
    int linkedNow = 0;
    if (m_project->CheckDtm(m_design->Layer))
        suffix = "(LINKED)";
    else
    {
        CString question;
        question.Format("The selected layer \"%s\" is not linked but this is required.\nDo you want to link this "
                        "layer now?",
                        name.GetString());
        if (Box(question.GetString(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        {
            int handle = 0;
            // The save runs only if linking succeeded, and both must succeed for the layer to
            // count as linked.
            if (m_project->LinkDtm(m_design->Layer, &handle) && m_project->SaveProject(path.c_str(), 0, TRUE))
            {
                suffix = "(LINKED)";
                linkedNow = 1;
            }
            else
            {
                Box("Error: Linkage failed, please check PRO file integrity.", MB_OK | MB_ICONERROR);
                // A failed link or save falls back to the manual depth. Answering No instead keeps
                // the method and the layer, with "(NOT LINKED)" in its name.
                m_design->Method = 0;
            }
        }
    }
    // The link state becomes part of the stored name, as in "Channel (LINKED)". FillValues shows
    // this text when the project file can no longer be found.
    m_design->LayerName.Format("%s %s", name.GetString(), suffix);
    return linkedNow;
}

int CSessionDredgingDesign::CheckDesignLayerIsDtm()
{
    if (!m_design || m_design->Method != 3)
        return 0;
    const std::string path = m_design->DesignFile.GetString();
    if (!DesignFileExists(path) || !HasDesignExtension(path, Rux::ylm::file_extension(Rux::ylm::kind_design_model)))
        return 0;
    if (!m_model)
        m_model = std::make_unique<CYlmFile>(path);
    if (!m_model->IsLoaded())
        return 0;
    std::vector<sYlmPrimitiveInfo> records;
    m_model->GetPrimitives(CYlmFile::KindGroup, records);
    // Looks for the group whose id is the stored layer and reports it when it has no mesh. The
    // message only informs; the chosen layer stays.
    for (const sYlmPrimitiveInfo& record : records)
        if (record.id == m_design->Layer && !record.hasMesh)
            Box("Selected layer is not a DTM layer", MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Needs a non-null m_design, which OnClickGrid has tested. Returns false, with the stored path
// untouched, when the method uses no file or the operator cancels.
bool CSessionDredgingDesign::ChooseDesignFile()
{
    std::string filter;
    DWORD kind = 0;
    int setFilter = 1;
    switch (m_design->Method)
    {
    case 1: kind = 4; break;
    case 3:
        kind = 8;
        setFilter = 0;
        filter = Rux::ylm::file_dialog_filter(Rux::ylm::kind_design_model, true, "Design Model Files");
        break;
    case 2: kind = 32; break;
    default: return false;
    }
    CRUXFileDialog dialog(true, nullptr, m_design->DesignFile.GetString(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                          filter.empty() ? nullptr : filter.c_str(), this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kind, true, setFilter);
    Rux::IFileDialogService* service = Dialog().m_fileDialogs;
    // A file dialog service set on the host runs the dialog in place of DoModal; anything but IDOK
    // counts as cancelled.
    if ((service ? service->RunFileDialog(dialog) : dialog.DoModal()) != IDOK)
        return false;
    DropCachedFiles();
    m_design->DesignFile = dialog.GetPathName();
    return true;
}

void CSessionDredgingDesign::OnClickGrid(int row, int col)
{
    // Reacts only to the browse cell of the design row. When that row is not shown RowOf gives -1,
    // which no row from 1 upwards can equal.
    if (!m_design || col < 1 || row < 1 || row != RowOf(eDesignRow::Design) ||
        !dynamic_cast<CGridBtnCellBase*>(m_grid->GetCell(row, col)))
        return;
    if (!ChooseDesignFile())
        return;
    // Built once so the new file and its layers are in the grid before a link question can appear,
    // and again below because the check may change the method, the layer or the link state.
    BuildRows();
    FillValues(-1);
    CheckProjectLayerLink();
    CheckDesignLayerIsDtm();
    BuildRows();
    FillValues(-1);
}

void CSessionDredgingDesign::OnBeginEditGrid(int row, int col)
{
    // Refills the grid so that the number about to be edited loses its unit. Column 0 holds labels
    // and the check, so it needs no refill.
    if (row > 0 && col == 1)
        FillValues(row);
}

void CSessionDredgingDesign::OnEndEditGrid(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    // Numbers sit in column 1, so an edit in column 0 passes -1 and leaves the stored numbers
    // unrounded.
    const bool changed = ApplyGridValues(col == 1 ? row : -1);
    const int linked = CheckProjectLayerLink();
    const int notDtm = CheckDesignLayerIsDtm();
    if (changed || linked || notDtm)
    {
        BuildRows();
        // Another method can have fewer rows, so the focus is clamped: after an edit in row 7, a
        // grid rebuilt with 5 rows gets the focus in row 4.
        m_grid->SetFocusCell(std::min(row, m_grid->GetRowCount() - 1), col);
    }
    // Runs after each edit, even an unaccepted one, to put the units back and replace the typed
    // text with what is stored.
    FillValues(-1);
}
} // namespace Rux::SessionSetup
