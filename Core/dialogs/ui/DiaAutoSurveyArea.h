#pragma once
// The area rules of automatic recording: an ordered grid of rules (Action,
// When inside or outside an Area, and in advanced mode an Else action), with
// Add, Remove, Up and Down, and the switch that activates the rules. The
// dialog works on copies of the rule set and of the activation flag and hands
// both back on OK; the document or the setup page stores them.
#include <QString>

#include "Core/dialogs/AreaRules.h"
#include "libraries/ui/DialogLayout.h"
#include "libraries/ui/RuxDialog.h"

class CGridCtrl;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;

class CDiaAutoSurveyArea : public Rux::QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 193,
        IDC_ADD = 1186,
        IDC_REMOVE = 1187,
        IDC_UP = 1459,
        IDC_GRID = 1554,
        IDC_DOWN = 1558,
        IDC_INFO = 1559,
        IDC_ACTIVATE = 1560,
        ID_ADVANCED_USER = 16,
        IDS_ADVANCED_USER = 5076,
    };
    enum eColumn
    {
        kRuleColumn = 0,
        kActionColumn,
        kWhenColumn,
        kAreaColumn,
        kElseColumn,
    };
    static constexpr int kMinWidth = 470;
    static constexpr int kMinHeight = 270;

    explicit CDiaAutoSurveyArea(QWidget* parent = nullptr);

    BOOL OnInitDialog();
    void FillGrid(int select);
    void OnEndLabelEdit(int row, int col);
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();
    void UpdateButtons();
    void OnSysCommand(UINT command);
    void OnOK();
    int exec() override;

    // Set by the caller before, taken back after OK.
    Rux::Dialogs::sAreaRuleSet m_ruleSet;
    int m_bActivate = 0;

    CGridCtrl* Grid() const { return m_grid; }
    QCheckBox* ActivateCheck() const { return m_activate; }
    QPushButton* Button(int id) const;
    QPlainTextEdit* InfoText() const { return m_info; }
    // The rule row selected alone, or -1.
    int SelectedRule() const;
    // Sets a drop-down cell as the operator's choice would, marking it modified.
    void ChooseCell(int row, int col, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetupGrid();
    void SetHeader();
    void FitColumns();
    void ClearModified();
    bool IsModified(int row, int col) const;
    void SetComboCell(int row, int col, const Rux::Dialogs::AreaOptions& options, const std::string& text);

    CGridCtrl* m_grid = nullptr;
    QCheckBox* m_activate = nullptr;
    QPlainTextEdit* m_info = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    CAnchorLayout m_layout;
    bool m_initialised = false;
};
