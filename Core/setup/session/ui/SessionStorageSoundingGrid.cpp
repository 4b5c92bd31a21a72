#include "Core/setup/session/ui/SessionStorageSoundingGrid.h"

#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/DiaEditCreateRuxGrid.h"
#include "Core/setup/session/ui/DiaEraseLayerRuxGrid.h"
#include "Core/setup/session/ui/DiaGridImport.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace Rux::SessionSetup
{
const char* const CSessionStorageSoundingGrid::kNoGrid = "Disabled";

namespace
{
QString StorageText(const CString& s)
{
    return QString::fromUtf8(s.GetString());
}

int Tell(CDiaSessionSetup& dialog, const char* text, UINT style)
{
    Rux::MessageBoxRequest request;
    request.text = text;
    request.caption = "Session Setup";
    request.style = style;
    return dialog.m_boxes ? dialog.m_boxes->Show(request) : Rux::DefaultMessageBoxAnswer(style);
}
} // namespace

CSetupPage* MakeSoundingGridPage(CDiaSessionSetup& dialog, QWidget* sheet, int gridIndex)
{
    return new CSessionStorageSoundingGrid(dialog, sheet, gridIndex);
}

CSessionStorageSoundingGrid::CSessionStorageSoundingGrid(CDiaSessionSetup& dialog, QWidget* parent, int gridIndex)
    : CSetupPage(dialog, parent), m_nGrid(gridIndex)
{
    setObjectName(QStringLiteral("CSessionStorageSoundingGrid"));
    m_fileGroup = new QGroupBox(QStringLiteral("File"), this);
    m_fileGroup->setObjectName(QString::number(IDC_FILE_GROUP));
    m_fileGrid = new QGridCtrl(this);
    m_fileGrid->setObjectName(QString::number(IDC_FILE_GRID));
    m_new = new QPushButton(QStringLiteral("New..."), this);
    m_new->setObjectName(QString::number(IDC_NEW));
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    m_clear = new QPushButton(QStringLiteral("Clear Layers.."), this);
    m_clear->setObjectName(QString::number(IDC_CLEAR));
    connect(m_clear, &QPushButton::clicked, this, [this] { OnClearLayers(); });
    m_import = new QPushButton(QStringLiteral("Import..."), this);
    m_import->setObjectName(QString::number(IDC_IMPORT));
    connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
    connect(m_fileGrid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnFileGridEndEdit(row, col); });
    connect(m_fileGrid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        auto* button = dynamic_cast<CGridBtnCellBase*>(m_fileGrid->GetCell(row, col));
        if (col == 1 && button && button->GetLastClickedBtn() == 0)
            BrowseGridFile();
    });
    const CString name = GetGridFileName();
    UpdatePageTitle(Format() == 0 ? CString() : name);
}

int CSessionStorageSoundingGrid::Format() const
{
    return Dialog().GetSoundingFileFormat(m_nGrid);
}

CString CSessionStorageSoundingGrid::GetGridFileName() const
{
    return Dialog().GetStorageName(m_nGrid);
}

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

void CSessionStorageSoundingGrid::OnInitDialog()
{
    const CString name = GetGridFileName();
    if (FileExists(name))
        ReadSummary(name);
    m_initialised = true;
    Rebuild();
}

void CSessionStorageSoundingGrid::Rebuild()
{
    BuildFileGrid();
    UpdateButtons();
    OnContentResized();
}

void CSessionStorageSoundingGrid::OnContentResized()
{
    CSetupPage::OnContentResized();
    const QFont f = font();
    const int margin = DialogUnitsToPixelsX(f, 7);
    const int buttonWidth = DialogUnitsToPixelsX(f, 60);
    const int w = std::max(0, width() - 3 * margin - buttonWidth);
    m_fileGroup->setGeometry(margin, DialogUnitsToPixelsY(f, 7), w, DialogUnitsToPixelsY(f, 60));
    m_fileGrid->setGeometry(2 * margin, DialogUnitsToPixelsY(f, 19), std::max(0, w - 2 * margin),
                            DialogUnitsToPixelsY(f, 42));
    m_new->setGeometry(width() - margin - buttonWidth, DialogUnitsToPixelsY(f, 12), buttonWidth,
                       DialogUnitsToPixelsY(f, 14));
    m_clear->setGeometry(width() - margin - buttonWidth, DialogUnitsToPixelsY(f, 30), buttonWidth,
                         DialogUnitsToPixelsY(f, 14));
    m_import->setGeometry(width() - margin - buttonWidth, DialogUnitsToPixelsY(f, 48), buttonWidth,
                          DialogUnitsToPixelsY(f, 14));
    if (m_fileGrid->GetRowCount() > 0)
    {
        m_fileGrid->AutoSizeColumn(0);
        m_fileGrid->AutoSizeColumn(1);
        m_fileGrid->ExpandColumnsToFit();
    }
}

void CSessionStorageSoundingGrid::BuildFileGrid()
{
    const int format = Format();
    m_formatTexts = {QString::fromUtf8(kNoGrid), QStringLiteral("Sounding Grid (*.grd)")};
    m_formatData = {0, 1};
    // A dynamic surface already chosen for this grid stays shown; making one
    // is not offered on this page.
    if (format == 3)
    {
        m_formatTexts << QStringLiteral("Dynamic Surface (*.surface)");
        m_formatData.push_back(3);
    }
    m_fileGrid->SetRedraw(false);
    m_fileGrid->InitGrid(2, 2, 0, 0, nullptr, false);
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
        text = Dialog().m_strSurfaceName.IsEmpty() ? GetFileNameFromPath(name, true) : Dialog().m_strSurfaceName;
        m_fileGrid->SetCellDef({kRowFile, 1, GCD_INFO, StorageText(text)});
    }
    else
    {
        text = kNoGrid;
        m_fileGrid->SetCellDef({kRowFile, 1, GCD_INFO, StorageText(text)});
    }
    m_fileGrid->SetRowHeight(kRowFile, format == 0 ? 0 : m_fileGrid->GetDefCellHeight());
    UpdatePageTitle(format == 0 ? CString() : text);
    m_fileGrid->SetRedraw(true);
}

void CSessionStorageSoundingGrid::UpdatePageTitle(const CString& text)
{
    m_title = text.IsEmpty() ? QString::fromUtf8(kNoGrid) : StorageText(GetFileNameFromPath(text));
    if (m_nGrid == 0 && m_title != QString::fromUtf8(kNoGrid))
        m_title += QStringLiteral(" (Main)");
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
    if (Dialog().SetStorageName(name, m_nGrid))
    {
        UpdatePageTitle(name);
        return true;
    }
    Tell(Dialog(), "A Gridfile with the same name is already selected in an other page.", MB_OK);
    SetGridFileName(CString());
    m_summary.Clear();
    return false;
}

bool CSessionStorageSoundingGrid::Adopt(const CString& path)
{
    if (!SetGridFileName(path))
        return false;
    if (!ReadSummary(path))
        Tell(Dialog(), "Invalid Sounding Grid", MB_OK);
    return true;
}

void CSessionStorageSoundingGrid::OnFileGridEndEdit(int row, int col)
{
    if (row < 0 || col < 0)
        return;
    const int before = Format();
    std::int32_t format = m_fileGrid->GetComboItemData(kRowFormat, 1);
    if (format != 0 && format != 1 && format != 3)
        format = before;
    Dialog().SetSoundingFileFormat(format, m_nGrid);
    if (format == 0)
    {
        SetGridFileName(CString());
        m_summary.Clear();
    }
    else if (format == 1 && before != 1)
    {
        const CString name = GetGridFileName();
        if (name.IsEmpty() || !FileExists(name) || before == 3)
        {
            // The grid-data folder's only grid is taken when no other grid uses it.
            std::vector<CString> files;
            FindFiles(files, CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false), "*.grd", false,
                      true);
            if (files.size() == 1 && Dialog().IsStorageNameFree(files.front(), m_nGrid) &&
                SetGridFileName(files.front()))
            {
                if (!ReadSummary(files.front()))
                    Tell(Dialog(), "Invalid Sounding Grid", MB_OK);
            }
            else
            {
                m_summary.Clear();
                SetGridFileName(CString());
            }
        }
        else if (!ReadSummary(name))
            Tell(Dialog(), "Invalid Sounding Grid", MB_OK);
    }
    Rebuild();
}

void CSessionStorageSoundingGrid::BrowseGridFile()
{
    if (Format() != 1)
        return;
    const CString folder = CProjectSettings::Instance().GetFolder(kProjectFolderGridData, false);
    CRUXFileDialog dialog(true, "grd", GetGridFileName().GetString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                          "Sounding Grid Files (*.grd)|*.grd||", this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(kProjectFolderGridData, true, 0);
    const int answer = Dialog().m_fileDialogs ? Dialog().m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    if (answer == IDOK)
    {
        const CString path = dialog.GetPathName();
        if (Dialog().IsGridFileReady(path, m_nGrid))
            Adopt(path);
    }
    Rebuild();
}

void CSessionStorageSoundingGrid::OnNew()
{
    if (Format() == 0 || Format() == 3)
        return;
    CDiaEditCreateRuxGrid create(Dialog());
    create.OnInitDialog();
    const int result = Dialog().m_runSubDialog ? Dialog().m_runSubDialog(create) : create.exec();
    if (result == QDialog::Accepted)
    {
        const CString path = create.m_grid.fileName;
        if (Dialog().IsGridFileReady(path, m_nGrid) && Adopt(path))
            Dialog().m_dSoundingSensitivityCorridor = create.m_dCorridor;
    }
    Rebuild();
}

void CSessionStorageSoundingGrid::OnClearLayers()
{
    if (Format() != 1 || !FileExists(GetGridFileName()))
        return;
    std::vector<sLayerEraseEntry> entries;
    for (std::size_t i = 0; i < m_summary.layers.size(); ++i)
        entries.push_back({static_cast<int>(i), m_summary.layers[i].name, false, false});
    CDiaEraseLayerRuxGrid dialog(entries, this);
    const int result = Dialog().m_runSubDialog ? Dialog().m_runSubDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted ||
        std::none_of(entries.begin(), entries.end(), [](const sLayerEraseEntry& e) { return e.erase; }))
        return;
    sLayerEraseJob job;
    job.gridFile = GetGridFileName().GetString();
    job.entries = entries;
    if (!job.Run())
    {
        CString text;
        text.Format("Grid Layer Erase Faild.\n[Reason:%s]", job.error.GetString());
        Tell(Dialog(), text.GetString(), MB_OK | MB_ICONERROR);
    }
}

void CSessionStorageSoundingGrid::OnImport()
{
    if (Format() != 1 || !FileExists(GetGridFileName()))
        return;
    sGridImportChoice& choice = Dialog().m_GridImport;
    choice.targetFile = GetGridFileName();
    CDiaGridImport dialog(choice, this);
    dialog.m_boxes = Dialog().m_boxes;
    dialog.m_fileDialogs = Dialog().m_fileDialogs;
    const int result = Dialog().m_runSubDialog ? Dialog().m_runSubDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    choice = dialog.m_choice;
    CGridImport import(choice, nullptr);
    if (import.Run())
        Tell(Dialog(), "Grid Import succeeded", MB_OK | MB_ICONINFORMATION);
    else
    {
        CString text;
        text.Format("Grid Import Failed\n[reason:%s]", import.GetError().GetString());
        Tell(Dialog(), text.GetString(), MB_OK | MB_ICONERROR);
    }
}

void CSessionStorageSoundingGrid::UpdateButtons()
{
    const bool on = Format() != 0;
    m_new->setEnabled(on && Format() != 3);
    m_clear->setEnabled(Format() == 1 && FileExists(GetGridFileName()));
    m_import->setEnabled(Format() == 1 && FileExists(GetGridFileName()));
}
} // namespace Rux::SessionSetup
