/*
 * Shows the dredge-head pairs in a grid where row 0 is the header, pair i sits in row i + 1 and
 * the last row adds models. FillGrid builds that layout, and the click, selection and import
 * handlers all convert rows back to indices on the strength of it. A click in the location column
 * can change m_pairs, after which the whole grid is rebuilt so that rows and indices agree again.
 * The collection is held by reference, so it has to outlive the dialog, and Cancel does not undo
 * additions or removals. OnImport copies the selected pair into m_result before it accepts.
 */
#include "Core/dialogs/ui/DiaImportDredgeHead.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

#include "Core/dialogs/ui/DialogUnits.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/util/Paths.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;
using Rux::Dredging::CDredgeHeadPair;

namespace
{
constexpr const char* kAlreadyListed = "Database is already part of the list";                 // 5145
constexpr const char* kNoTools = "No dredging tool objects found in database";                 // 5146
constexpr const char* kRemoveQuestion = "Remove models loaded from database '%s'\nfrom list?"; // 5147
} // namespace

CDiaImportDredgeHead::CDiaImportDredgeHead(Rux::Dredging::CDredgeHeadPairCollection& pairs, const CObjDefList* objects,
                                           const Rux::IProjectFolders* folders, QWidget* parent)
    : QDialog(parent), m_pairs(pairs), m_objects(objects), m_folders(folders)
{
    setWindowTitle("Import Dredge Head Model");
    SetClientUnits(this, 280, 170);
    auto* text = AddControl<QLabel>(this, IDC_TEXT, Units(this, 7, 7, 266, 18),
                                    "The matrix of the dredge head model and the object shape can be imported from a "
                                    "Dorvu database that contains 'dredging tool' objects.");
    text->setWordWrap(true);
    auto* group = AddControl<QGroupBox>(this, IDC_GROUP, Units(this, 7, 28, 266, 114), "Available Models");
    // The box and the grid are siblings that overlap, so the box goes to the bottom of the
    // stacking order and cannot cover the grid.
    group->lower();
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 14, 40, 252, 96), 1, 3, 1, 0);
    m_import = AddControl<QPushButton>(this, IDOK, Units(this, 169, 149, 50, 14), "Import");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 223, 149, 50, 14), "Cancel");
    m_import->setDefault(true);
    connect(m_import, &QPushButton::clicked, this, [this]() { OnImport(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &CGridCtrl::cellClicked, this, [this](int row, int col) {
        // The location action comes first because it may rebuild the grid; the state of the import
        // button is then judged on the rows and selection that are left.
        if (col == kLocationColumn)
            OnLocationClicked(row);
        OnSelectionChanged();
    });
    connect(m_grid, &CGridCtrl::focusCellChanged, this, [this](int, int) { OnSelectionChanged(); });
    m_layout.Record(text, CAnchorLayout::StretchWidth);
    m_layout.Record(group, CAnchorLayout::StretchBoth);
    m_layout.Record(m_grid, CAnchorLayout::StretchBoth);
    m_layout.Record(m_import, CAnchorLayout::KeepBottomDistance);
    m_layout.Record(cancel, CAnchorLayout::KeepBottomDistance);
}

int CDiaImportDredgeHead::exec()
{
    // The grid is filled on the first run only, or earlier if the caller has already called
    // OnInitDialog.
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

int CDiaImportDredgeHead::AddRow() const
{
    // Holds only once FillGrid has run: with three models the grid has five rows and the adding
    // row is 4.
    return m_grid->GetRowCount() - 1;
}

bool CDiaImportDredgeHead::OnInitDialog()
{
    m_initialised = true;
    FillGrid();
    // FillGrid leaves at least the header and the adding row. With an empty collection row 1 is
    // therefore the adding row; it gets the selection, but OnSelectionChanged keeps the import
    // button disabled.
    if (m_grid->GetRowCount() > 1)
    {
        m_grid->SetSelectedRange(1, 0, 1, m_grid->GetColumnCount() - 1);
        m_grid->SetFocusCell(1, 0);
        m_grid->setFocus();
    }
    OnSelectionChanged();
    return true;
}

void CDiaImportDredgeHead::FillGrid()
{
    m_grid->SetRedraw(false);
    m_grid->ClearSelection();
    // Cutting back to the header drops the rows of the previous fill, so the method can be called
    // again after each change of the collection.
    m_grid->SetRowCount(1);
    m_grid->SetItemText(0, kDescriptionColumn, "Model Description");
    m_grid->SetItemText(0, kCellCountColumn, "Cell Count");
    m_grid->SetItemText(0, kLocationColumn, "Location");
    for (const CDredgeHeadPair& pair : m_pairs.Pairs)
    {
        // The old row count is the index of the new row: the first pair lands in row 1, the second
        // in row 2. OnLocationClicked and OnImport subtract 1 to get back to the pair.
        const int row = m_grid->GetRowCount();
        m_grid->SetRowCount(row + 1);
        m_grid->SetItemText(row, kDescriptionColumn, QString::fromStdString(pair.Model().Description.str()));
        m_grid->SetItemText(row, kCellCountColumn, QString::number(pair.Model().Matrix.GetCellCount()));
        m_grid->SetItemText(row, kLocationColumn, QString::fromStdString(GetFileNameFromPath(pair.Location).str()));
        // Models of another database can be dropped from the list.
        if (pair.Location != CString(kTemplateSource))
            if (CGridCellBase* cell = m_grid->GetCell(row, kLocationColumn))
                cell->SetTooltip("X");
    }
    const int add = m_grid->GetRowCount();
    m_grid->SetRowCount(add + 1);
    m_grid->SetItemText(add, kDescriptionColumn, "...");
    m_grid->SetItemText(add, kCellCountColumn, "...");
    m_grid->SetItemText(add, kLocationColumn, "<Add Models>");
    // Starts below the header and adds the read-only flag to the state each cell already has, so
    // other flags survive.
    for (int row = 1; row < m_grid->GetRowCount(); ++row)
        for (int col = 0; col < m_grid->GetColumnCount(); ++col)
            if (CGridCellBase* cell = m_grid->GetCell(row, col))
                cell->SetState(cell->GetState() | GVIS_READONLY);
    m_grid->SetRedraw(true);
    for (int col = 0; col < m_grid->GetColumnCount(); ++col)
        m_grid->AutoSizeColumn(col);
    m_grid->ExpandColumnsToFit();
}

void CDiaImportDredgeHead::OnSelectionChanged()
{
    int minRow, minCol, maxRow, maxCol;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    // The range must start below the header and end above the adding row. With three models the
    // adding row is 4, so rows 1 to 3 can be imported, while a range from 2 to 4 cannot.
    m_import->setEnabled(minRow >= 1 && maxRow >= minRow && maxRow < AddRow());
}

void CDiaImportDredgeHead::OnLocationClicked(int row)
{
    if (row < 1 || row > AddRow())
        return;
    if (row == AddRow())
    {
        CRUXFileDialog dialog(true, "db", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                              "Survey Databases (*.db)|*.db|", this);
        if (m_folders)
            dialog.SetInitialFolder(m_folders->GetProjectFolder());
        if (dialog.DoModal() != IDOK)
            return;
        const CString path = dialog.GetPathName();
        // Checked before the import, so choosing a listed database again cannot add its models a
        // second time.
        if (m_pairs.HasLocation(path))
        {
            AfxMessageBox(kAlreadyListed, MB_ICONERROR);
            return;
        }
        // When nothing was imported the grid is left as it is, and with it the selection.
        if (!AddModelsFromDatabase(path))
        {
            AfxMessageBox(kNoTools, MB_ICONINFORMATION);
            return;
        }
        FillGrid();
        return;
    }
    // Row 1 gives index 0. Template pairs belong to no database and cannot be removed; FillGrid
    // gives their rows no "X" tooltip by the same test.
    const size_t index = size_t(row - 1);
    if (index >= m_pairs.Pairs.size() || m_pairs.Pairs[index].Location == CString(kTemplateSource))
        return;
    // This must be a copy: remove_if moves pairs around inside the vector while the predicate
    // still compares against the location, and a reference to the element could change halfway
    // through.
    const CString source = m_pairs.Pairs[index].Location;
    CString text;
    text.Format(kRemoveQuestion, source.GetString());
    if (AfxMessageBox(text.GetString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    auto& pairs = m_pairs.Pairs;
    // Drops the clicked pair and the others from the same location, and keeps the order of the
    // rest. If the locations are A, B, A and the first row is clicked, only B remains, in row 1.
    pairs.erase(
        std::remove_if(pairs.begin(), pairs.end(), [&](const CDredgeHeadPair& p) { return p.Location == source; }),
        pairs.end());
    FillGrid();
}

bool CDiaImportDredgeHead::AddModelsFromDatabase(const CString& path)
{
    return Rux::Dredging::ImportFromDatabase(m_pairs, path);
}

void CDiaImportDredgeHead::OnImport()
{
    int minRow, minCol, maxRow, maxCol;
    m_grid->GetSelectedRange(minRow, minCol, maxRow, maxCol);
    // Only the first row of a longer range counts. The adding row is refused here too: with three
    // pairs it is row 4, giving index 3, which is not below the size of 3.
    if (minRow < 1 || size_t(minRow - 1) >= m_pairs.Pairs.size())
        return;
    m_result = m_pairs.Pairs[size_t(minRow - 1)];
    accept();
}

void CDiaImportDredgeHead::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_layout.Apply(size());
}
