#pragma once
// The job numbers used before, to pick one for the storage setup. Opening
// highlights the first entry but chooses nothing: only a click (or a double
// click, which also closes) chooses.
#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CDiaJobnumberHistory : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 198,
        IDC_LIST = 1567,
    };
    explicit CDiaJobnumberHistory(QWidget* parent = nullptr);

    bool OnInitDialog();
    void OnSelChange();
    void OnDblClk();
    int exec() override;

    std::vector<std::string> m_jobNumbers; // set by the caller, in the order shown
    std::string m_chosen;

    QListWidget* List() const { return m_list; }
    QPushButton* SelectButton() const { return m_select; }

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_select = nullptr;
    bool m_initialised = false;
};
