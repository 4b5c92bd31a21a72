/*
 * Shows an import choice as a two-column grid of captions and editors and keeps that choice
 * consistent while it is edited. BuildGrid derives the rows and combo lists from m_choice and
 * writes back a replacement wherever a value is not on offer. Edits and the file dialog change
 * m_choice, and those that affect other rows run BuildGrid again. Each build ends by deciding
 * whether Execute is enabled. The dialog works on its own copy of the choice, so the caller reads
 * the result from m_choice.
 */
#include "Core/setup/session/ui/DiaGridImport.h"

#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/grids/Grid.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/GridBtnCell.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCell.h"
#include "platform/win32/MessageBox.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace Rux::SessionSetup
{
namespace
{
const QStringList kFormatTexts{QStringLiteral("Points File [X Y Z] (*.pts)"), QStringLiteral("RUX Grid File (*.grd)")};
// Runs parallel to kFormatTexts: the second text carries 6, the value stored in sourceFormat.
const std::vector<std::uint32_t> kFormatData{0, 6};

// The extension is compared as written: "GRD" is not a grid here.
bool IsGridName(const CString& path)
{
    return GetFileExtension(path) == "grd";
}

// Lists a grid file's layers as parallel texts and indexes. A missing file, another extension, a
// failed open or a grid without layers gives the single entry "<Empty>", so callers may use
// front() on both lists. dates is not cleared here and must come in empty; it gets no element for
// "<Empty>".
void LayerOptions(const CString& file, QStringList& texts, std::vector<std::uint32_t>& data,
                  std::vector<bool>* dates = nullptr)
{
    texts.clear();
    data.clear();
    CRUXGrid grid;
    if (FileExists(file) && IsGridName(file) && grid.Open(file.GetString(), true))
        for (int i = 0; i < grid.GetLayerCount(); ++i)
        {
            std::string name;
            grid.GetLayerName(i, name);
            texts << QString::fromStdString(name);
            data.push_back(static_cast<std::uint32_t>(i));
            if (dates)
                dates->push_back(grid.GetLayerCodec(i).HasField(11));
        }
    if (texts.isEmpty())
    {
        texts << QStringLiteral("<Empty>");
        // Stored as 0xFFFFFFFF, which reads back as -1 once cast to a signed 32-bit layer number.
        data.push_back(static_cast<std::uint32_t>(-1));
    }
}
} // namespace

CDiaGridImport::CDiaGridImport(const sGridImportChoice& choice, QWidget* parent)
    : ::QDialog(parent), m_choice(choice), m_boxes(Rux::GetMessageBoxService())
{
    setObjectName(QStringLiteral("CDiaGridImport"));
    setWindowTitle(QStringLiteral("Import to grid file"));
    m_grid = new QGridCtrl(this);
    m_grid->setObjectName(QString::number(IDC_GRID));
    m_execute = new QPushButton(QStringLiteral("Execute"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_execute);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    connect(m_execute, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(cancel, &QPushButton::clicked, this, &::QDialog::reject);
    connect(m_grid, &CGridCtrl::endLabelEdit, this, [this](int row, int col, int) { OnGridEndEdit(row, col); });
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        auto* button = dynamic_cast<CGridBtnCellBase*>(m_grid->GetCell(row, col));
        if (button && button->GetLastClickedBtn() >= 0 && row == RowOf(kRowSourceFile))
            OnBrowseSource();
    });
    // Comes last because it fills m_grid and ends by enabling or disabling m_execute, so both must
    // exist.
    BuildGrid();
}

CDiaGridImport::~CDiaGridImport() = default;

// Row numbers shift with the source format: kRowTargetLayer is row 3 for a grid source but row 2
// for points, where the source layer row is left out. An id that is not shown gives -1.
int CDiaGridImport::RowOf(int id) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == id)
            return static_cast<int>(i);
    return -1;
}

// Safe to call repeatedly is not assumed of the cells: rows, lists and cell definitions are all
// set up again from m_choice on each call.
void CDiaGridImport::BuildGrid()
{
    m_rows = {kRowSourceType, kRowSourceFile};
    if (m_choice.sourceFormat == sGridImportChoice::kGrid)
        m_rows.push_back(kRowSourceLayer);
    m_rows.insert(m_rows.end(), {kRowTargetLayer, kRowImportMode});

    std::vector<bool> sourceDates, targetDates;
    LayerOptions(m_choice.sourceFile, m_texts[kRowSourceLayer], m_data[kRowSourceLayer], &sourceDates);
    LayerOptions(m_choice.targetFile, m_texts[kRowTargetLayer], m_data[kRowTargetLayer], &targetDates);
    // The range test covers layer -1 and the empty vector left by a file without readable layers;
    // both count as false.
    auto dated = [](const std::vector<bool>& dates, int layer) {
        return layer >= 0 && layer < static_cast<int>(dates.size()) && dates[static_cast<std::size_t>(layer)];
    };
    m_texts[kRowImportMode] = {QStringLiteral("Overwrite exisiting data"), QStringLiteral("Merge with exisiting data")};
    m_data[kRowImportMode] = {1, 0};
    // The third mode is offered only when both chosen layers have the field that LayerOptions
    // tested. If mode 2 was chosen and a layer change withdraws it, the selection below fails and
    // importMode becomes 1, the first entry.
    if (m_choice.sourceFormat == sGridImportChoice::kGrid && dated(sourceDates, m_choice.sourceLayer) &&
        dated(targetDates, m_choice.targetLayer))
    {
        m_texts[kRowImportMode] << QStringLiteral("Overwrite older data");
        m_data[kRowImportMode].push_back(2);
    }

    m_grid->InitGrid(static_cast<int>(m_rows.size()), 2, 0, 0, nullptr, false);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = static_cast<int>(i);
        const int id = m_rows[i];
        // Indexed by the eRow id and not by the grid row, so the order must match the enum.
        static const char* const kCaptions[] = {"Source File Type", "Source File", "Source Layer", "Target Layer",
                                                "Import Mode"};
        m_grid->SetCellDef({row, 0, GCD_CAPTION, QString::fromUtf8(kCaptions[id])});
        int* field = nullptr;
        switch (id)
        {
        case kRowSourceType:
            m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &kFormatTexts, &kFormatData});
            field = &m_choice.sourceFormat;
            if (m_grid->SelectComboItemData(row, 1, static_cast<std::uint32_t>(*field)) < 0)
            {
                m_grid->SetItemText(row, 1, kFormatTexts.front());
                *field = static_cast<int>(kFormatData.front());
            }
            // Skips the shared combo code after the switch, which takes its lists from m_texts and
            // m_data; the format lists are constants instead.
            continue;
        case kRowSourceFile:
            m_grid->SetCellDef({row, 1, GCD_INFO | GCD_BROWSE,
                                m_choice.sourceFile.IsEmpty()
                                    ? QStringLiteral("<not selected>")
                                    : QString::fromUtf8(GetFileNameFromPath(m_choice.sourceFile).GetString())});
            continue;
        case kRowSourceLayer: field = &m_choice.sourceLayer; break;
        case kRowTargetLayer: field = &m_choice.targetLayer; break;
        default: field = &m_choice.importMode; break;
        }
        // The cell is given the addresses of map elements. std::map does not move its elements
        // when other keys are added, so these addresses hold while later rows are built.
        m_grid->SetCellDef({row, 1, GCD_COMBO, QString(), 0, 0, -1, &m_texts[id], &m_data[id]});
        if (m_grid->SelectComboItemData(row, 1, static_cast<std::uint32_t>(*field)) < 0)
        {
            // No entry holds the value: the first entry is shown and taken.
            m_grid->SetItemText(row, 1, m_texts[id].front());
            *field = static_cast<int>(m_data[id].front());
        }
    }
    m_grid->AutoSizeColumn(0);
    m_grid->AutoSizeColumn(1);
    m_grid->ExpandColumnsToFit();
    UpdateExecuteButton();
}

// A points source must exist and must not have the grid extension. A grid source must have it,
// open, and contain the chosen layer: with 3 layers, 0 to 2 pass. BuildGrid calls this last, after
// it has corrected sourceLayer.
void CDiaGridImport::UpdateExecuteButton()
{
    bool ok = FileExists(m_choice.sourceFile);
    if (ok && m_choice.sourceFormat == sGridImportChoice::kGrid)
    {
        CRUXGrid grid;
        ok = IsGridName(m_choice.sourceFile) && grid.Open(m_choice.sourceFile.GetString(), true) &&
             m_choice.sourceLayer >= 0 && m_choice.sourceLayer < grid.GetLayerCount();
    }
    else if (ok && IsGridName(m_choice.sourceFile))
        ok = false;
    // An unfit source is also dropped from m_choice, so a disabled Execute goes together with an
    // empty sourceFile.
    if (!ok)
        m_choice.sourceFile.Empty();
    m_execute->setEnabled(ok);
}

void CDiaGridImport::OnGridEndEdit(int row, int col)
{
    if (col != 1 || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    const std::int32_t item = m_grid->GetComboItemData(row, 1);
    // For the two layer rows -1 is a real value, the one behind "<Empty>", and must be passed on.
    // In the other rows it stands for no usable entry and the edit is ignored.
    if (item == -1 && m_rows[static_cast<std::size_t>(row)] != kRowSourceLayer &&
        m_rows[static_cast<std::size_t>(row)] != kRowTargetLayer)
        return;
    switch (m_rows[static_cast<std::size_t>(row)])
    {
    case kRowSourceType:
        if (item != m_choice.sourceFormat)
        {
            m_choice.sourceFormat = item;
            const CString extension = GetFileExtension(m_choice.sourceFile);
            // Only a file with the other format's extension is dropped here. One with a third
            // extension stays until UpdateExecuteButton judges it.
            if ((item == sGridImportChoice::kPoints && extension == "grd") ||
                (item == sGridImportChoice::kGrid && extension == "pts"))
                m_choice.sourceFile.Empty();
        }
        BuildGrid();
        break;
    case kRowSourceLayer:
        m_choice.sourceLayer = item;
        // The layer helps decide whether "Overwrite older data" is on offer, so the mode list has
        // to be built again.
        BuildGrid();
        break;
    case kRowTargetLayer:
        m_choice.targetLayer = item;
        BuildGrid();
        break;
    // No other row depends on the mode, so no rebuild is needed.
    case kRowImportMode: m_choice.importMode = item; break;
    default: break;
    }
}

void CDiaGridImport::OnBrowseSource()
{
    const bool points = m_choice.sourceFormat == sGridImportChoice::kPoints;
    CRUXFileDialog dialog(true, nullptr, m_choice.sourceFile.GetString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                          points ? "Points File [X Y Z] (*.pts)|*.pts|All Files (*.*)|*.*||" : nullptr, this);
    dialog.m_pProjectSettings = &CProjectSettings::Instance();
    dialog.SetFileType(points ? kProjectFolderImport : kProjectFolderGridData, true, points ? 0 : 1);
    // A service set in m_fileDialogs takes the place of the modal call. Either way the path is
    // read from the dialog object afterwards.
    const int answer = m_fileDialogs ? m_fileDialogs->RunFileDialog(dialog) : dialog.DoModal();
    if (answer != IDOK)
        return;
    const CString path = dialog.GetPathName();
    // Case is ignored, so "C:\A.grd" matches "c:\a.GRD". The test runs before sourceFile is
    // assigned, so a refused pick leaves the earlier source in place.
    if (path.CompareNoCase(m_choice.targetFile) == 0)
    {
        Rux::MessageBoxRequest request;
        request.text = "It is not allowed to select the currently active grid file. ";
        request.caption = "Import to grid file";
        request.style = MB_OK | MB_ICONERROR;
        if (m_boxes)
            m_boxes->Show(request);
        return;
    }
    m_choice.sourceFile = path;
    // Reads the layer list of the new file and replaces a sourceLayer that this file does not
    // have.
    BuildGrid();
}
} // namespace Rux::SessionSetup
