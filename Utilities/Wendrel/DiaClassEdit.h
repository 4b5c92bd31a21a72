#pragma once
// Define Event Classes: add, change and delete the event classes of an event
// definition (name, code, icon, whether its events are numbered in sequence).
// It works on the caller's copy of the classes; changes apply to that copy at
// once and the caller takes it back only on OK.
#include <string>
#include <vector>

#include <QDialog>

#include "libraries/drivers/EventDefinition.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class CIconComboBox;

class CDiaClassEdit : public QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 137;

    CDiaClassEdit(const std::vector<std::string>& iconFiles, QWidget* parent = nullptr);

    Rux::Event::TemplateClassCollection classes;
    bool noConfirmation = false;

    // Fills the controls from the classes; exec() calls it.
    void OnInitDialog();
    void UpdateButtons();
    void OnSelectClass();
    void OnBnClickedAdd();
    void OnBnClickedChange();
    void OnBnClickedDelete();

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* CodeEdit() const { return m_code; }
    QCheckBox* SequentialCheck() const { return m_sequential; }
    CIconComboBox* IconCombo() const { return m_icon; }

    int exec() override;

private:
    Rux::Event::Class* SelectedClass();
    void LoadIcon(Rux::Event::Class& c) const;

    const std::vector<std::string>& m_iconFiles;
    QListWidget* m_list;
    QLineEdit* m_name;
    QLineEdit* m_code;
    CIconComboBox* m_icon;
    QCheckBox* m_sequential;
    QPushButton* m_add;
    QPushButton* m_delete;
    QPushButton* m_change;
};
