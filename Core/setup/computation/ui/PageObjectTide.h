#pragma once
// The "Tide" page of the computation setup: the object's tide priority list
// (up to ten strategies tried in turn), the current strategy's settings and
// the tide sources it reads. Strategies and sources are shared by all
// objects. The page renders the tide view models; while the current
// strategy or one of the list is unusable the page refuses to be left and
// the dialog's navigation stays off.
#include <QWidget>
#include <functional>
#include <vector>

#include "Core/setup/computation/TideViewModels.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"

class CTooltipButton;
class QDialog;
class QGridCtrl;
class QLabel;
class QPushButton;

namespace Rux::ComputationSetup
{

struct sTideMessage
{
    int severity = 0; // 0 none, 2 warning, 3 error
    CString text;
};

struct sTideAddMenuEntry
{
    int value = 0; // a strategy type for a new strategy, else a strategy id
    CString text;
    bool isNew = false;
};

class CPageObjectTide : public QWidget, public IComputationPage
{
    Q_OBJECT
public:
    explicit CPageObjectTide(QWidget* parent = nullptr);

    void SetContext(const TreeLists& lists, const PageSettings& settings, sObjDef* object, int computationIndex);
    int PageKind() const override { return kPageObjectTide; }
    QString PageTitle() const override { return QStringLiteral("Tide"); }
    void OnSetActive();
    void OnPageActivated() override { OnSetActive(); }
    bool OnKillActive() override;
    void OnContentResized() override;
    void SynchronizeObjects() override;
    bool Validate();

    QGridCtrl& PriorityGrid() { return *m_priorityGrid; }
    QGridCtrl& StrategyGrid() { return *m_strategyGrid; }
    QGridCtrl& SourcesGrid() { return *m_sourcesGrid; }
    CTooltipButton& AddButton() { return *m_add; }
    QPushButton& RemoveButton() { return *m_remove; }
    QPushButton& UpButton() { return *m_up; }
    QPushButton& DownButton() { return *m_down; }
    QLabel& WarningLabel() { return *m_warning; }
    const CTidePriorityViewModel& Priorities() const { return m_priority; }
    const CTideStrategyViewModel& Strategy() const { return m_strategy; }
    CTideSourcesViewModel& Sources() { return m_sources; }
    const std::vector<sTideAddMenuEntry>& AddMenu() const { return m_addMenu; }
    const std::vector<sTideMessage>& Messages() const { return m_messages; }
    // The grid row of a strategy row kind, -1 when not shown.
    int StrategyRowOf(int kind) const;

    // Selects priority row r (1-based, the first strategy is row 1).
    void SelectPriorityRow(int row);
    void OnAdd();
    // Entry k of the add menu (commands 1025 + k).
    void OnAddMenuCommand(int k);
    void OnRemove();
    void OnMove(int direction);
    void OnStrategyEndEdit();
    void OnSourcesEndEdit(int row);
    void OnSourcesButton(int row, int col);
    // How the page runs its dialogs (the clipping, filter and file dialogs):
    // exec by default, a script in tests.
    void SetDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }
    void SetFileChooser(std::function<bool(CString& path)> chooser) { m_chooseFile = std::move(chooser); }
    // How the add menu is shown: the chosen entry, -1 for none.
    void SetMenuChooser(std::function<int(const std::vector<sTideAddMenuEntry>&, int separator)> chooser)
    {
        m_chooseEntry = std::move(chooser);
    }

protected:
    // The strategy and sources grids read each other's edits: the one that
    // gets the focus has the other rebuilt from the strategy.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPriorityGrid();
    void ColourPriorityRow(int index, bool checkFiles = true);
    void SelectCurrent();
    void UpdateButtons();
    void BuildStrategyGrid();
    void BuildSourcesGrid();
    void ReadSourceChecks(int editedRow, bool prompt);
    void StoreListAndNotify();
    void UpdateWarningLabel();
    bool ValidateSources();
    CString PriorityText(int index) const;
    bool IsCurrentRemovable() const;

    TreeLists m_lists;
    PageSettings m_settings;
    sObjDef* m_object = nullptr;
    int m_computationIndex = -1;
    CTidePriorityViewModel m_priority;
    CTideStrategyViewModel m_strategy;
    CTideSourcesViewModel m_sources;
    std::vector<sTideMessage> m_messages;
    std::vector<sTideAddMenuEntry> m_addMenu;
    CString m_lastFolder;
    bool m_applyToAll = true;
    bool m_ask = true;
    bool m_active = false;
    bool m_valid = true;
    std::function<int(QDialog&)> m_runDialog;
    std::function<bool(CString& path)> m_chooseFile;
    std::function<int(const std::vector<sTideAddMenuEntry>&, int separator)> m_chooseEntry;

    QGridCtrl* m_priorityGrid = nullptr;
    QGridCtrl* m_strategyGrid = nullptr;
    QGridCtrl* m_sourcesGrid = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    CTooltipButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_warning = nullptr;
};

} // namespace Rux::ComputationSetup
