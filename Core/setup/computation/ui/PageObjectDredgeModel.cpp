/*
 * Shows the head model of one object in a two-column grid and can replace it with a model chosen
 * in an import dialog. Activation builds the fixed rows and then fills them from the pair. An
 * accepted import copies the chosen data into that same pair, refills the grid and tells the host.
 * SetModel hands in plain pointers that the page uses but does not delete, and it must come before
 * activation for values to appear.
 */
#include "Core/setup/computation/ui/PageObjectDredgeModel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Core/dialogs/ui/DiaImportDredgeHead.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/marine/DredgeHeadPair.h"
#include "libraries/ui/QGridCtrl.h"

namespace Rux::ComputationSetup
{

CPageObjectDredgeModel::CPageObjectDredgeModel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_group = new QGroupBox(QStringLiteral("Properties"), this);
    // The object names are the control ids as text, here "1481", so a control can be found by its
    // number.
    m_group->setObjectName(QString::number(IDC_GROUP));
    auto* inner = new QVBoxLayout(m_group);
    m_grid = new QGridCtrl(m_group);
    m_grid->setObjectName(QString::number(IDC_GRID));
    inner->addWidget(m_grid);
    layout->addWidget(m_group, 1);
    auto* buttons = new QHBoxLayout;
    m_import = new QPushButton(QStringLiteral("Import..."), this);
    m_import->setObjectName(QString::number(IDC_IMPORT));
    buttons->addStretch();
    buttons->addWidget(m_import);
    layout->addLayout(buttons);
    connect(m_import, &QPushButton::clicked, this, [this] { OnImport(); });
}

void CPageObjectDredgeModel::SetModel(sObjDef* object, const CObjDefList* objects, Rux::Dredging::CDredgeHeadPair* pair,
                                      Rux::Dredging::CDredgeHeadPairCollection* backup)
{
    m_object = object;
    m_objects = objects;
    m_pair = pair;
    m_backup = backup;
}

bool CPageObjectDredgeModel::OnInitDialog()
{
    OnSetActive();
    return true;
}

void CPageObjectDredgeModel::OnSetActive()
{
    BuildGrid();
    ShowValues();
    OnContentResized();
}

void CPageObjectDredgeModel::BuildGrid()
{
    // The entries are row kinds, which also index the label table in ShowValues; a new kind needs
    // a label at the same position.
    m_rows = {kRowObjectName, kRowDescription, kRowWidth, kRowLength, kRowCellCount};
    // One row more than there are kinds, for the caption: five kinds give six rows.
    m_grid->InitGrid(int(m_rows.size()) + 1, 2, 1, 0, nullptr, false);
    m_grid->SetCellDef({0, 0, GCD_CAPTION, QStringLiteral("Parameters")});
    m_grid->SetCellDef({0, 1, GCD_CAPTION, QStringLiteral("Settings")});
}

void CPageObjectDredgeModel::ShowValues()
{
    static const char* const kLabels[] = {"Object Name", "Model Description", "Width", "Length", "Cell Count"};
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        const int row = int(i) + 1, kind = m_rows[i];
        QString value;
        // Without a pair the labels still appear, with empty values.
        if (m_pair)
        {
            const Rux::Dredging::CDredgeHeadModel& model = m_pair->Model();
            switch (kind)
            {
            case kRowObjectName: {
                const sObjDef* o = m_objects ? m_objects->FindById(m_pair->ObjectNumber) : nullptr;
                // The length is bounded by the array size, so a name that fills the array without
                // a terminating zero is still read correctly.
                if (o)
                    value = QString::fromLatin1(o->name, int(strnlen(o->name, sizeof o->name)));
                break;
            }
            case kRowDescription: value = QString::fromLatin1(model.Description.GetString()); break;
            case kRowWidth: value = QString::fromLatin1(model.GetWidthText().GetString()); break;
            case kRowLength: value = QString::fromLatin1(model.GetLengthText().GetString()); break;
            case kRowCellCount: value = QString::fromLatin1(model.GetCellCountText().GetString()); break;
            default: break;
            }
        }
        m_grid->SetCellDef({row, 0, GCD_LABEL | GCD_INFO, QString::fromLatin1(kLabels[kind])});
        m_grid->SetCellDef({row, 1, GCD_INFO | GCD_EDIT, value});
    }
    m_grid->update();
}

void CPageObjectDredgeModel::OnImport()
{
    // The dialog takes the backup pairs by reference and its result goes into the pair, so both
    // must exist.
    if (!m_pair || !m_objects || !m_backup)
        return;
    CDiaImportDredgeHead dialog(*m_backup, m_objects, m_folders.get(), this);
    const int result = m_runModal ? m_runModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    const Rux::Dredging::CDredgeHeadPair& chosen = dialog.GetResult();
    // ObjectNumber is not copied, so the Object Name row stays the same after an import.
    m_pair->Model().Copy(chosen.Model());
    m_pair->ShapeRecords = chosen.ShapeRecords;
    m_pair->Location = chosen.Location;
    // The set of rows is fixed, so only the values are written again.
    ShowValues();
    if (CAdjustmentProperty* host = CAdjustmentProperty::FindHost(this))
        host->OnPageModified(1);
}

void CPageObjectDredgeModel::OnContentResized()
{
    if (parentWidget())
        FitWindowToParent(this);
    m_grid->SetColumnWidth(0, 150);
    StretchColumns({m_grid}, 1);
}

} // namespace Rux::ComputationSetup
