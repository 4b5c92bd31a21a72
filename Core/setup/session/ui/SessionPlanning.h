#pragma once
// The Planning group's "Overview" page: the session's lines that are not
// selected ("Available", in name order) beside the selection in its order
// of survey ("Selected"). Buttons move lines between the lists and reorder
// the selection (with the order locked a move rotates the whole list); the
// "Selection" menu and the lists' right-click menus highlight, invert, sort
// and reverse lines; online, "Send" writes the selected single lines for a
// waypoint output driver. Edits act on the dialog's working session; the
// lock and the line information flag are the document's and persist.
#include "Core/setup/session/ui/SetupPage.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace Rux::SessionSetup
{
class CDiaSessionPlanningHighlight;

class CSessionPlanning : public CSetupPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 2804;
    enum : unsigned
    {
        kCmdReverse = 3050,
        kCmdHighlightAll = 3051,
        kCmdInvert = 3052,
        kCmdHighlightEvery = 3053,
        kCmdSortBearingAsc = 3055,
        kCmdSortNameAsc = 3056,
        kCmdSortTypeAsc = 3057,
        kCmdSortFileAsc = 3058,
        kCmdSortNumberAsc = 3059,
        kCmdSortBearingDesc = 3060,
        kCmdSortNameDesc = 3061,
        kCmdSortTypeDesc = 3062,
        kCmdSortFileDesc = 3063,
        kCmdSortNumberDesc = 3064,
    };

    CSessionPlanning(CSetupPageHost& dialog, QWidget* parent);
    // The storage names follow the current line the page may have changed.
    ~CSessionPlanning() override;

    void OnInitDialog() override;
    void OnContentResized() override;
    void UpdateLineInfo() override;

    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    void OnFirst();
    void OnUp();
    void OnDown();
    void OnLockOrder();
    void OnSend();
    void OnCommand(unsigned id);
    void OnListClicked(bool selectedList);
    void OnListRClick(bool selectedList);
    void OnSelectionButton();

    QTreeWidget& Available() const { return *m_lstAvailable; }
    QTreeWidget& Selected() const { return *m_lstSelected; }
    QPushButton* Button(int id) const;
    ::QLabel& Note() const { return *m_note; }
    // The "Highlight Every ?th Line..." question: the n chosen, or 0 on
    // Cancel (tests answer for the operator).
    std::function<int(int)> m_askEvery;

private:
    void RefreshAvailable();
    void RefreshSelected();
    void UpdateControls();
    void SetSelectedColumnWidths();
    void BuildSelectionMenu(QMenu& menu, bool fromSelected);
    void Reorder(int move);
    void SortSelected(int key, bool ascending);
    QString FormatBearing(int lineIndex) const;
    QTreeWidget& ActiveList() const;
    std::vector<int> HighlightedRows(const QTreeWidget& list) const;
    bool BearingShown() const;

    QTreeWidget* m_lstAvailable = nullptr;
    QTreeWidget* m_lstSelected = nullptr;
    QToolButton* m_btnSelection = nullptr;
    QCheckBox* m_lock = nullptr;
    QFrame* m_separator = nullptr;
    ::QLabel* m_note = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
    int m_nAvailableFocus = -1;
    int m_nSelectedFocus = -1;
    int m_nHighlightEvery = 2;
    bool m_bSelectedActive = true;
};

// "Selection": highlight every n-th line from the cursor selection on.
class CDiaSessionPlanningHighlight : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 2812;
    explicit CDiaSessionPlanningHighlight(QWidget* parent = nullptr);
    void OnInitDialog();
    void accept() override;
    int m_nEvery = 2;

private:
    QSpinBox* m_spin = nullptr;
};
} // namespace Rux::SessionSetup
