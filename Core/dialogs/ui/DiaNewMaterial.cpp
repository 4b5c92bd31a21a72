/*
 * Shows one material's name and five coefficients in an editable grid and reads them back when the
 * operator confirms. The constructor copies the caller's material, so the edits stay in the dialog
 * until the caller fetches the result. OnInitDialog fixes the row order in m_rows and writes the
 * values as text; OnOK walks the same m_rows to parse that text again, so the two must agree on
 * what each row holds. GetMaterial is meant to be read after exec has returned accepted, since
 * OnOK stores the fields before it checks the name.
 */
#include "Core/dialogs/ui/DiaNewMaterial.h"

#include <QPushButton>

#include <algorithm>
#include <cstdlib>

#include "Core/dialogs/ui/DialogUnits.h"
#include "platform/kits/grid/GridCtrl.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::Dialogs;

namespace
{
constexpr const char* kNewName = "<New>";
constexpr const char* kRenameText = "Description is not set properly, please rename.";           // 5151
constexpr const char* kMaterialOverwriteText = "The material \"%s\" already exists, overwrite?"; // 5152
} // namespace

// The list pointer is kept, not copied, so the collection must outlive the dialog's last OnOK; it
// may be null. A null material marks the dialog as new, which OnOK uses for the overwrite
// question.
CDiaNewMaterial::CDiaNewMaterial(const Rux::Dredging::CMaterialCollection* materials,
                                 const Rux::Dredging::CMaterial* material, QWidget* parent)
    : QDialog(parent), m_material(material ? *material : Rux::Dredging::CMaterial()), m_materials(materials),
      m_bNew(material == nullptr)
{
    setWindowTitle("Dredging Material");
    SetClientUnits(this, 220, 130);
    m_grid = AddControl<CGridCtrl>(this, IDC_GRID, Units(this, 7, 7, 206, 96), 0, 2, 1, 0);
    auto* ok = AddControl<QPushButton>(this, IDOK, Units(this, 109, 109, 50, 14), "OK");
    auto* cancel = AddControl<QPushButton>(this, IDCANCEL, Units(this, 163, 109, 50, 14), "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this]() { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

const char* CDiaNewMaterial::ParameterLabel(int parameter)
{
    switch (parameter)
    {
    case kMaterialType: return "Material Type";
    case kDragAlong: return "Drag Along Coefficient";
    case kDragAcross: return "Drag Across Coefficient";
    case kRockDiameter: return "Rock Diameter [m]";
    case kSolidDensity: return "Abs. Solid Density [Tons/m3]";
    case kInSituDensity: return "Abs. In Situ Density [Tons/m3]";
    default: return "???";
    }
}

// Grid row 0 is the header, so index 0 in m_rows is row 1: kMaterialType gives 1 and
// kInSituDensity gives 6. Before OnInitDialog has filled m_rows the result is -1.
int CDiaNewMaterial::RowOf(eParameter parameter) const
{
    const auto at = std::find(m_rows.begin(), m_rows.end(), int(parameter));
    return at == m_rows.end() ? -1 : int(at - m_rows.begin()) + 1;
}

int CDiaNewMaterial::exec()
{
    if (!m_initialised)
        OnInitDialog();
    return QDialog::exec();
}

// Fills m_rows first, because the row count, the labels and RowOf depend on it. Six parameters and
// the header make seven grid rows.
bool CDiaNewMaterial::OnInitDialog()
{
    m_initialised = true;
    m_rows = {kMaterialType, kDragAlong, kDragAcross, kRockDiameter, kSolidDensity, kInSituDensity};
    m_grid->SetEditable(true);
    m_grid->SetRowCount(int(m_rows.size()) + 1);
    m_grid->SetItemText(0, 0, "Parameter");
    m_grid->SetItemText(0, 1, "Value");
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = int(i) + 1;
        m_grid->SetItemText(row, 0, ParameterLabel(m_rows[i]));
        if (CGridCellBase* label = m_grid->GetCell(row, 0))
            label->SetState(label->GetState() | GVIS_READONLY);
        // OnOK parses this very text, so the three decimals shown are also the precision kept:
        // 2.6504 is shown and stored as 2.650.
        QString value;
        switch (m_rows[i])
        {
        case kMaterialType: value = QString::fromStdString(m_material.Description.str()); break;
        case kDragAlong: value = QString::asprintf("%.3f", m_material.DragAlongCoefficient); break;
        case kDragAcross: value = QString::asprintf("%.3f", m_material.DragAcrossCoefficient); break;
        case kRockDiameter: value = QString::asprintf("%.3f", m_material.StoneDiameter); break;
        case kSolidDensity: value = QString::asprintf("%.3f", m_material.SolidDensity); break;
        case kInSituDensity: value = QString::asprintf("%.3f", m_material.InSituDensity); break;
        }
        m_grid->SetItemText(row, 1, value);
    }
    m_grid->AutoSizeColumn(0);
    m_grid->ExpandColumnsToFit();
    const int nameRow = RowOf(kMaterialType);
    m_grid->SetFocusCell(nameRow, 1);
    m_grid->SetSelectedRange(nameRow, 1, nameRow, 1);
    m_grid->setFocus();
    return true;
}

void CDiaNewMaterial::OnOK()
{
    // An editor still open is closed first, so the loop below reads the cell's final text.
    if (m_grid->IsEditing())
        m_grid->EndEditing();
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const std::string text = m_grid->GetItemText(int(i) + 1, 1).toStdString();
        // Computed for the name row too, where it goes unused. Text that does not start with a
        // number gives 0.
        const double number = std::atof(text.c_str());
        switch (m_rows[i])
        {
        case kMaterialType: m_material.Description = CString(text.c_str()); break;
        case kDragAlong: m_material.DragAlongCoefficient = number; break;
        case kDragAcross: m_material.DragAcrossCoefficient = number; break;
        case kRockDiameter: m_material.StoneDiameter = number; break;
        case kSolidDensity: m_material.SolidDensity = number; break;
        case kInSituDensity: m_material.InSituDensity = number; break;
        }
    }
    // Holds for an edited material as well as a new one; returning without accept keeps the dialog
    // open with the entered values.
    if (m_material.Description == CString(kNewName))
    {
        AfxMessageBox(kRenameText, MB_OK);
        return;
    }
    // The list is only read here: Yes just accepts the dialog, and replacing the old entry is left
    // to the caller. Another answer returns to the grid.
    if (m_materials && m_bNew && m_materials->count(m_material.Description))
    {
        CString text;
        text.Format(kMaterialOverwriteText, m_material.Description.GetString());
        if (AfxMessageBox(text.GetString(), MB_YESNO) != IDYES)
            return;
    }
    accept();
}
