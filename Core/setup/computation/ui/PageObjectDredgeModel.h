#pragma once
// The "Dredge Head Model" page of a dredging tool: the size and cell count
// of the head model the multibeam processing uses for the tool, and an
// import that replaces the model by one of another survey database. The
// page edits the object's pair in the dialog's working dredge-head pairs;
// the pair keeps its object, only its model and shape change.
#include <QWidget>

#include <functional>

#include "Core/setup/computation/ui/AdjustmentProperty.h"

class QDialog;
class QGridCtrl;
class QGroupBox;
class QPushButton;
namespace Rux
{
class IProjectFolders;
}
namespace Rux::Dredging
{
class CDredgeHeadPair;
class CDredgeHeadPairCollection;
} // namespace Rux::Dredging

namespace Rux::ComputationSetup
{

class CPageObjectDredgeModel : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2852,
        IDC_GROUP = 1481,
        IDC_GRID = 1484,
        IDC_IMPORT = 2625,
    };
    // The grid's rows.
    enum Rows : int
    {
        kRowObjectName = 0,
        kRowDescription = 1,
        kRowWidth = 2,
        kRowLength = 3,
        kRowCellCount = 4,
    };

    explicit CPageObjectDredgeModel(QWidget* parent = nullptr);

    // The pair may be null (the object has no model); the backup pairs are
    // what the import offers.
    void SetModel(sObjDef* object, const CObjDefList* objects, Rux::Dredging::CDredgeHeadPair* pair,
                  Rux::Dredging::CDredgeHeadPairCollection* backup);
    void SetProjectFolders(std::shared_ptr<const Rux::IProjectFolders> folders) { m_folders = std::move(folders); }
    bool OnInitDialog();
    void OnSetActive();
    void OnImport();

    int PageKind() const override { return kPageObjectDredgeModel; }
    QString PageTitle() const override { return QStringLiteral("Dredge Head Model"); }
    void OnContentResized() override;

    QGridCtrl& Grid() { return *m_grid; }
    QPushButton& ImportButton() { return *m_import; }
    // The modal run of the import dialog (tests answer it without exec()).
    std::function<int(QDialog&)> m_runModal;

private:
    void BuildGrid();
    void ShowValues();

    sObjDef* m_object = nullptr;
    const CObjDefList* m_objects = nullptr;
    Rux::Dredging::CDredgeHeadPair* m_pair = nullptr;
    Rux::Dredging::CDredgeHeadPairCollection* m_backup = nullptr;
    std::shared_ptr<const Rux::IProjectFolders> m_folders;
    std::vector<int> m_rows;
    QGroupBox* m_group = nullptr;
    QGridCtrl* m_grid = nullptr;
    QPushButton* m_import = nullptr;
};

} // namespace Rux::ComputationSetup
