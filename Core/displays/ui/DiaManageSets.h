#pragma once
// "Manage Display Sets": every set of the project's display settings folder
// in a grid, with the commands that create, remove, clone, rename, describe,
// back up, restore, import, explore, open and close sets. Each command works
// at once on the set folders and on the dialog's list of sets; on return the
// display manager refills its set list when the sets changed.
//
// A set is renamed on disk first: a refused or failed rename keeps the old
// name everywhere. Opening or closing a set asks the display manager, and the
// dialog takes the new active set only when the display manager switched.
#include <QDialog>
#include <QUrl>
#include <functional>

#include "Core/displays/DisplaySetFiles.h"
#include "Core/displays/ui/DisplayProjectSettings.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/RuxDialog.h"

class QGridCtrl;
class QLabel;
class QPushButton;

// What the set dialog asks of the display manager that opened it: switch the
// active set, then show the switch in the manager's set box and list.
class IDisplaySetSwitch
{
public:
    virtual bool SetActiveDisplaySet(const CString& name, bool quiet) = 0;
    virtual void FillSetCombo() = 0;
    virtual void RefreshDisplayList() = 0;

protected:
    ~IDisplaySetSwitch() = default;
};

class CDiaManageSets : public Rux::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6003,
        IDC_GROUP = 6223,
        IDC_GRID = 6222,
        IDC_EMPTY = 6228,
        ID_NEW_SET = 6200,
        ID_REMOVE_SET = 6201,
        ID_CLONE_SET = 6202,
        ID_IMPORT = 6219,
        ID_EXPLORE = 6221,
        ID_OPEN_CLOSE = 6245,
        ID_BACKUP = 6242,
        ID_RESTORE = 6244,
    };
    static constexpr int kColumns = 5;

    CDiaManageSets(const CString& activeSetName, const dm::ui::IProjectSettings* projectSettings,
                   IDisplaySetSwitch* displayManager, QWidget* parent);

    bool OnInitDialog();
    int exec() override;
    void OnCommand(int id);
    // The end of an edit of a cell of the grid.
    void OnEndEdit(int row, int column);
    void UpdateButtons();
    void FillSetGrid();
    void SelectSetByName(const CString& name, int column);
    CString MakeUniqueSetName(const CString& path) const;

    bool SetsChanged() const { return m_setsChanged; }
    const CString& ActiveSetName() const { return m_activeSetName; }
    QGridCtrl* Grid() const { return m_grid; }
    QLabel* EmptyLabel() const { return m_empty; }
    QPushButton* Button(int id) const;
    // Opens a folder in the desktop's file manager (tests replace it).
    std::function<bool(const QUrl&)> m_explore;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    // The sets of the selected rows, in grid order; whether the active set is among them.
    std::vector<dm::CSet*> GetSelectedSets(bool& activeSelected);
    void InitNewSet(dm::CSet& set) const;
    bool CommitCellEdit(int row, int column, dm::CSet& set);
    void OnNewSet();
    void OnRemoveSet();
    void OnCloneSet();
    void OnImport();
    void OnExplore();
    void OnBackupOrRestore(bool backup);
    void OnOpenClose();
    CString DisplaysFolder() const;

    QGridCtrl* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    CString m_activeSetName;
    dm::CContainer m_container;
    const dm::ui::IProjectSettings* m_projectSettings = nullptr;
    IDisplaySetSwitch* m_displayManager = nullptr;
    bool m_setsChanged = false;
    std::vector<CString> m_rowNames; // the set of each data row
    CAnchorLayout m_layout;
    bool m_initialised = false;
};
