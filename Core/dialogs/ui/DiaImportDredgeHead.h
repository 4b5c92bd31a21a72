#pragma once
// The dredge-head models that can be taken over from other survey databases:
// one row per model of the caller's collection, a last row that adds the
// models of a further database, and a remove action on each imported row that
// drops every model of that database. Adding and dropping change the caller's
// collection at once; "Import" hands back a copy of the chosen model.
#include <QDialog>

#include "libraries/marine/DredgeHeadPair.h"
#include "libraries/ui/DialogLayout.h"

class CGridCtrl;
class CObjDefList;
class QPushButton;
namespace Rux
{
class IProjectFolders;
}

class CDiaImportDredgeHead : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 2853,
        IDC_GRID = 1486,
        IDC_GROUP = 1487,
        IDC_TEXT = 1488,
    };
    enum eColumn
    {
        kDescriptionColumn = 0,
        kCellCountColumn,
        kLocationColumn,
    };
    static constexpr const char* kTemplateSource = "<template>";

    // folders: where the database choice starts (may be null).
    CDiaImportDredgeHead(Rux::Dredging::CDredgeHeadPairCollection& pairs, const CObjDefList* objects,
                         const Rux::IProjectFolders* folders, QWidget* parent = nullptr);

    bool OnInitDialog();
    void FillGrid();
    // A click on the Location cell of a row: its button.
    void OnLocationClicked(int row);
    void OnSelectionChanged();
    void OnImport();
    bool AddModelsFromDatabase(const CString& path);
    int exec() override;

    const Rux::Dredging::CDredgeHeadPair& GetResult() const { return m_result; }
    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* ImportButton() const { return m_import; }
    int AddRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Rux::Dredging::CDredgeHeadPairCollection& m_pairs;
    const CObjDefList* m_objects;
    const Rux::IProjectFolders* m_folders;
    Rux::Dredging::CDredgeHeadPair m_result;
    CGridCtrl* m_grid = nullptr;
    QPushButton* m_import = nullptr;
    CAnchorLayout m_layout;
    bool m_initialised = false;
};
