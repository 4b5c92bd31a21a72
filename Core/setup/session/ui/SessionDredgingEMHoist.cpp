/*
 * Edits two intrusion sources, a line data file and a dynamic object, as working copies of the
 * setup's providers 1 and 2. OnInitDialog loads the copies, the grid edits them and the destructor
 * writes them back, so the setup keeps its old values while the page exists. After an edit, one
 * row is applied to a copy and the grid is rebuilt and filled, since the check boxes decide which
 * cells can be edited. BuildRows must come before FillValues, which writes into the cells it made.
 * The two sources are kept from using the same file.
 */
#include "Core/setup/session/ui/SessionDredgingEMHoist.h"

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/EmergencyHoistRules.h"
#include "Core/setup/session/ui/SetupPageHost.h"
#include "Core/setup/session/ui/StoragePageGrids.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QStyle>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Rux::SessionSetup
{
namespace
{
using Rux::Dredging::CDredgingEMHoistProviderSettings;
const char* const kHoistExplanation =
    "Detect intrusion of the dredgehead into static or dynamic zones.\r\nSelect 'Line Data File' to read static "
    "intrusion zones from a ylmline file.\r\nSelect 'Dynamic object' to use one of the objects defined in template "
    "database as an intrusion zone\r\nTwo configurable corridors are created around the intrusion zone\r\nIf the "
    "dredgehead enters the error corridor, an Emergency Hoist Alarm is generated\r\nThe Alert Display can be used to "
    "monitor if the dredgehead enters the warning and/or error corridor.";
const char* const kDistinctFiles = "Please select a different YLM file for each intrusion detection object source.";
const QStringList kHeightModes{QStringLiteral("2D - XY Position"), QStringLiteral("3D - XYZ Position")};
const std::vector<std::uint32_t> kHeightModeData{0, 1};
// S-52 colour 2, a file that is not found.
constexpr GridColour kHoistMissingColour = 0x0000FF;

bool HoistChecked(const QGridCtrl& g, int row)
{
    const auto* check = dynamic_cast<const CGridCellCheck*>(g.GetCell(row, 0));
    return check && check->GetCheck();
}

// The error_code overload returns false on failure instead of throwing, so a path that can't be
// reached counts as absent, as do a directory and an empty path.
bool HoistFileExists(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), ec);
}
} // namespace

CSessionDredgingEMHoist::CSessionDredgingEMHoist(CSetupPageHost& dialog, QWidget* parent) : CSetupPage(dialog, parent)
{
    setObjectName(QStringLiteral("CSessionDredgingEMHoist"));
    m_group = new QGroupBox(QStringLiteral("Settings"), this);
    m_group->setObjectName(QString::number(IDC_GROUP));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QString::number(IDC_TEXT));
    m_text->setReadOnly(true);
    m_text->setPlainText(QString::fromUtf8(kHoistExplanation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    connect(m_grid, &CGridCtrl::beginLabelEdit, this, [this](int row, int col) { OnBeginEdit(row, col); });
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnEndEdit(row, col); });
    // BuildRows makes a browse cell only while its source is in use, so a click on the greyed cell
    // does nothing. The grid is redone only when ChooseFile has stored a path.
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        if (col > 0 && (row == kRowFile || row == kRowSave) &&
            dynamic_cast<CGridBtnCellBase*>(m_grid->GetCell(row, col)) && ChooseFile(row))
        {
            BuildRows();
            FillValues(-1);
        }
    });
}

CSessionDredgingEMHoist::~CSessionDredgingEMHoist()
{
    // No settings means that OnInitDialog has not run; the copies then hold nothing from the setup
    // and must not overwrite its providers.
    if (!m_settings)
        return;
    // The static source's zones are always written back; the copies go into
    // the setup. A missing file keeps its path: it is reported, never cleared.
    m_source1.SaveToFile = 1;
    m_source1.FileName = WithLineDataExtension(m_source1.FileName.GetString()).c_str();
    m_source2.FileName = WithLineDataExtension(m_source2.FileName.GetString()).c_str();
    m_settings->SetProvider(m_source1);
    m_settings->SetProvider(m_source2);
}

// Without a box service the message is dropped, so callers go on as if it had been shown.
void CSessionDredgingEMHoist::Error(const std::string& text)
{
    MessageBoxRequest request;
    request.text = text;
    request.caption = "Dredging Emergency Hoist";
    request.style = MB_OK | MB_ICONERROR;
    if (Dialog().m_boxes)
        Dialog().m_boxes->Show(request);
}

void CSessionDredgingEMHoist::OnInitDialog()
{
    m_settings = &Dialog().Dredging().setup.EMHoist;
    if (m_settings)
    {
        // A setup without this provider is a normal case: GetProvider throws and the copy keeps
        // its defaults. Each call has its own try, so that an absent first provider does not stop
        // the second from loading.
        try
        {
            m_source1 = m_settings->GetProvider(1);
        }
        catch (const Rux::Dredging::ProviderNotAvailableException&)
        {}
        try
        {
            m_source2 = m_settings->GetProvider(2);
        }
        catch (const Rux::Dredging::ProviderNotAvailableException&)
        {}
    }
    // Set after loading, so that a copy left at its defaults also carries its provider's number.
    m_source1.Type = 1;
    m_source2.Type = 2;
    m_source1.FileName = WithLineDataExtension(m_source1.FileName.GetString()).c_str();
    m_source2.FileName = WithLineDataExtension(m_source2.FileName.GetString()).c_str();
    // Tested after WithLineDataExtension, so the file looked for has the name that the grid shows.
    // A source that is off or has no file is not reported.
    m_missingFile = m_source1.Enabled && !m_source1.FileName.IsEmpty() && !HoistFileExists(m_source1.FileName);
    if (m_missingFile)
        Error(std::string("File ") + m_source1.FileName.GetString() +
              " used in YLM file object source does not exist. The object source has no zones until it is found.");
    BuildRows();
    FillValues(-1);
    OnContentResized();
}

void CSessionDredgingEMHoist::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const auto x = [&](int u) { return DialogUnitsToPixelsX(f, u); };
    const auto y = [&](int u) { return DialogUnitsToPixelsY(f, u); };
    const int w = width();
    const int h = height();
    const int textHeight = y(60);
    // The text starts 65 units above the bottom and ends 5 above it. The group ends at 70 and the
    // grid at 75, so each keeps 5 units clear of the next.
    m_text->setGeometry(x(5), std::max(0, h - textHeight - y(5)), std::max(0, w - x(10)), textHeight);
    m_group->setGeometry(x(5), y(5), std::max(0, w - x(10)), std::max(0, h - textHeight - y(15)));
    m_grid->setGeometry(x(10), y(15), std::max(0, w - x(20)), std::max(0, h - textHeight - y(30)));
    FitTwoColumns(*m_grid);
}

// Chooses the kind of each cell from the state of the two copies: the value cells of a source that
// is off are greyed. Values and ticks are not set here.
void CSessionDredgingEMHoist::BuildRows()
{
    m_grid->InitGrid(kRows, 2, 1, 0, nullptr, true);
    EnableS52TitleTips(*m_grid);
    m_grid->SetCellDef({0, 0, GCD_LABEL, QStringLiteral("Parameter")});
    m_grid->SetCellDef({0, 1, GCD_LABEL, QStringLiteral("Value")});
    const bool on1 = m_source1.Enabled != 0;
    const bool on2 = m_source2.Enabled != 0;
    const std::uint32_t grey1 = on1 ? 0u : GCD_GREY;
    const std::uint32_t grey2 = on2 ? 0u : GCD_GREY;
    QStringList layers, objects;
    std::vector<std::uint32_t> layerData, objectData;
    // The layers are read from the first source's file at each rebuild, so the list follows a
    // newly chosen file.
    for (const sZoneLayer& l : ListZoneLayers(m_source1.FileName.GetString()))
    {
        layers << QString::fromUtf8(l.name.c_str());
        layerData.push_back(static_cast<std::uint32_t>(l.id));
    }
    if (const CObjDefList* list = Dialog().Links().objects)
        for (const sObjDef* o : *list)
            if (o)
            {
                // strnlen stops at the size of the name field, so a name that fills it without a
                // terminator is not read past its end: "ABC" gives 3, a full field gives its size.
                objects << QString::fromUtf8(o->name, static_cast<qsizetype>(strnlen(o->name, sizeof o->name)));
                objectData.push_back(static_cast<std::uint32_t>(o->id));
            }
    const auto label = [&](int row, const char* text) {
        m_grid->SetCellDef({row, 0, GCD_INFO, QString::fromUtf8(text)});
    };
    m_grid->SetCellDef({kRowFile, 0, GCD_CHECK, QStringLiteral("Line Data File")});
    m_grid->SetCellDef({kRowFile, 1, on1 ? (GCD_BROWSE | GCD_INFO) : (GCD_INFO | GCD_GREY), QString()});
    label(kRowLayer, "Layer");
    m_grid->SetCellDef({kRowLayer, 1, GCD_COMBO | grey1, QString(), 0, 0, -1, &layers, &layerData});
    label(kRowWarning1, "Horizontal Clearance Warning");
    label(kRowError1, "Horizontal Clearance Error");
    label(kRowVertical, "Vertical Clearance");
    for (int row : {kRowWarning1, kRowError1, kRowVertical})
        m_grid->SetCellDef({row, 1, on1 ? GCD_EDIT : (GCD_INFO | GCD_GREY), QString()});
    label(kRowHeightMode, "Height Mode");
    m_grid->SetCellDef({kRowHeightMode, 1, GCD_COMBO | grey1, QString(), 0, 0, -1, &kHeightModes, &kHeightModeData});
    m_grid->SetCellDef({kRowSeparator, 0, GCD_CAPTION, QString()});
    m_grid->SetCellDef({kRowSeparator, 1, GCD_CAPTION, QString()});
    m_grid->SetCellDef({kRowObject, 0, GCD_CHECK, QStringLiteral("Dynamic object")});
    m_grid->SetCellDef({kRowObject, 1, GCD_COMBO | grey2, QString(), 0, 0, -1, &objects, &objectData});
    label(kRowWarning2, "Horizontal Clearance Warning");
    label(kRowError2, "Horizontal Clearance Error");
    for (int row : {kRowWarning2, kRowError2})
        m_grid->SetCellDef({row, 1, on2 ? GCD_EDIT : (GCD_INFO | GCD_GREY), QString()});
    m_grid->SetCellDef({kRowSave, 0, GCD_CHECK | GCD_INFO | grey2, QStringLiteral("Save to Line Data File")});
    m_grid->SetCellDef(
        {kRowSave, 1, (on2 && m_source2.SaveToFile) ? (GCD_BROWSE | GCD_INFO) : (GCD_INFO | GCD_GREY), QString()});
    const int height = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1;
    for (int row = 0; row < kRows; ++row)
        m_grid->SetRowHeight(row, row == kRowSeparator ? 8 : height);
}

// The row given as bareRow gets its number without the unit, ready for editing; -1 leaves no row
// bare. With the unit "m", 2.5 appears as "2.50 m", or as "2.50" in the bare row.
void CSessionDredgingEMHoist::FillValues(int bareRow)
{
    const auto setCheck = [&](int row, bool on) {
        if (auto* check = dynamic_cast<CGridCellCheck*>(m_grid->GetCell(row, 0)))
            check->SetCheck(on);
    };
    setCheck(kRowFile, m_source1.Enabled != 0);
    setCheck(kRowObject, m_source2.Enabled != 0);
    setCheck(kRowSave, m_source2.SaveToFile != 0);
    QString file = QString::fromUtf8(GetFileNameFromPath(m_source1.FileName).GetString());
    // Worked out again at each fill, not taken from m_missingFile, so the mark follows a file that
    // has since been replaced or has turned up.
    const bool missing = m_source1.Enabled && !m_source1.FileName.IsEmpty() && !HoistFileExists(m_source1.FileName);
    if (missing)
        file += QStringLiteral(" [NOT FOUND]");
    m_grid->SetItemText(kRowFile, 1, file);
    if (CGridCellBase* cell = m_grid->GetCell(kRowFile, 1); cell && missing)
        cell->SetTextClr(kHoistMissingColour);
    m_grid->SetItemText(kRowSave, 1, QString::fromUtf8(GetFileNameFromPath(m_source2.FileName).GetString()));
    m_grid->SelectComboItemData(kRowLayer, 1, static_cast<std::uint32_t>(m_source1.LayerOrObject));
    m_grid->SelectComboItemData(kRowHeightMode, 1, static_cast<std::uint32_t>(m_source1.HeightMode));
    m_grid->SelectComboItemData(kRowObject, 1, static_cast<std::uint32_t>(m_source2.LayerOrObject));
    const QString unit = QString::fromUtf8(GetUnitName());
    const auto number = [&](int row, double value) {
        const QString text = QString::number(value, 'f', 2);
        m_grid->SetItemText(row, 1, row == bareRow ? text : text + " " + unit);
    };
    // Index 0 of the horizontal clearances is the warning distance and index 1 the error distance;
    // at() throws if the list is shorter.
    number(kRowWarning1, m_source1.HorizontalClearances.at(0));
    number(kRowError1, m_source1.HorizontalClearances.at(1));
    number(kRowVertical, m_source1.VerticalClearance);
    number(kRowWarning2, m_source2.HorizontalClearances.at(0));
    number(kRowError2, m_source2.HorizontalClearances.at(1));
    OnContentResized();
}

// Takes the unit off the row being edited. The fill in OnEndEdit puts it back.
void CSessionDredgingEMHoist::OnBeginEdit(int row, int col)
{
    if (row > 0 && col == 1)
        FillValues(row);
}

void CSessionDredgingEMHoist::ApplyGridValues(int row)
{
    // atof stops where the number ends, so "2.50 m" reads as 2.5 even with its unit; text without
    // a number gives 0.
    const auto number = [&](int r) { return std::atof(m_grid->GetItemText(r, 1).toStdString().c_str()); };
    switch (row)
    {
    case kRowFile: {
        const bool on = HoistChecked(*m_grid, kRowFile);
        const bool changed = on != (m_source1.Enabled != 0);
        m_source1.Enabled = on ? 1 : 0;
        // A source switched on without a file asks for one at once; if the user cancels, it stays
        // on with an empty name. Switching it off drops the name, so the question comes again next
        // time.
        if (on && m_source1.FileName.IsEmpty())
            ChooseFile(kRowFile);
        else if (!on)
            m_source1.FileName.Empty();
        if (changed)
            CheckDistinctFiles();
        break;
    }
    case kRowLayer:
        // -1 stands for no selection, and the stored layer is then kept.
        if (const int layer = m_grid->GetComboItemData(row, 1); layer != -1)
            m_source1.LayerOrObject = layer;
        break;
    case kRowWarning1: SetWarningClearance(m_source1, number(row)); break;
    case kRowError1: SetErrorClearance(m_source1, number(row)); break;
    case kRowWarning2: SetWarningClearance(m_source2, number(row)); break;
    case kRowError2: SetErrorClearance(m_source2, number(row)); break;
    case kRowVertical: m_source1.VerticalClearance = std::max(0.0, number(row)); break;
    case kRowHeightMode: m_source1.HeightMode = m_grid->GetComboItemData(row, 1); break;
    // The tick in column 0 and the object in column 1 both end here, so both are read whichever
    // was edited. The files are compared only when the tick has changed.
    case kRowObject: {
        const bool on = HoistChecked(*m_grid, kRowObject);
        const bool changed = on != (m_source2.Enabled != 0);
        m_source2.Enabled = on ? 1 : 0;
        if (const int object = m_grid->GetComboItemData(row, 1); object != -1)
            m_source2.LayerOrObject = object;
        if (changed)
            CheckDistinctFiles();
        break;
    }
    // Ticking this without a file asks for one. Unticking keeps the name, so ticking it again
    // needs no new choice.
    case kRowSave:
        m_source2.SaveToFile = HoistChecked(*m_grid, kRowSave) ? 1 : 0;
        if (m_source2.SaveToFile && m_source2.FileName.IsEmpty())
            ChooseFile(kRowSave);
        break;
    default: break;
    }
}

// The grid is rebuilt after each edit, because a tick may turn cells on or off and a new file
// brings other layers. The focus is then set again on the new cells.
void CSessionDredgingEMHoist::OnEndEdit(int row, int col)
{
    if (row < 0 || col < 0 || row >= kRows)
        return;
    ApplyGridValues(row);
    BuildRows();
    m_grid->SetFocusCell(row, col);
    FillValues(-1);
}

// Settles a clash at the cost of the second source: it stops saving and loses its file name, while
// the first keeps its file.
void CSessionDredgingEMHoist::CheckDistinctFiles()
{
    if (!SourcesShareAFile(m_source1, m_source2))
        return;
    Error(kDistinctFiles);
    m_source2.SaveToFile = 0;
    m_source2.FileName.Empty();
}

// Returns true only when a path was stored, which tells the click handler to redo the grid. A
// cancelled dialog or a refused file leaves both sources as they were.
bool CSessionDredgingEMHoist::ChooseFile(int row)
{
    const std::string filter = Rux::ylm::file_dialog_filter(1, true, "YLM Files");
    CRUXFileDialog dialog(true, nullptr, m_source1.FileName.GetString(), OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                          filter.c_str(), this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kProjectFolderLineData, true, 0);
    Rux::IFileDialogService* service = Dialog().m_fileDialogs;
    if ((service ? service->RunFileDialog(dialog) : dialog.DoModal()) != IDOK)
        return false;
    const CString chosen = dialog.GetPathName();
    // other is the source not being edited: the second for kRowFile, otherwise the first. Its file
    // counts only while that source is on. The test comes before the path is stored, so a refused
    // choice needs no undoing.
    const CDredgingEMHoistProviderSettings& other = row == kRowFile ? m_source2 : m_source1;
    if (other.Enabled && other.FileName == chosen)
    {
        Error(kDistinctFiles);
        return false;
    }
    (row == kRowFile ? m_source1 : m_source2).FileName = chosen;
    m_source1.HeightMode = 0;
    return true;
}
} // namespace Rux::SessionSetup
