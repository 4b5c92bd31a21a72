#pragma once
// Event Setup: the events of an event-output driver's definition with their
// classes, the icon/CAD block folder, and the driver description that names
// the definition file. The caller fills the collections, runs the dialog and,
// after "Save Xml", takes them back with the description and the folder.
// Every edit applies to the dialog's collections at once; Cancel discards them.
#include <string>
#include <vector>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/ui/RuxDialog.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class CDiaEventSetup : public Rux::QDialog
{
    Q_OBJECT
public:
    static constexpr int IDD = 135;
    static constexpr int kMinWidth = 650;
    static constexpr int kMinHeight = 450;

    explicit CDiaEventSetup(QWidget* parent = nullptr);

    // Given by the caller, returned to it.
    std::string driverDescription;
    std::string iconFolder;
    bool NewDefinition = false;
    Rux::Event::TemplateCollection events;
    Rux::Event::TemplateClassCollection classes;

    void OnInitDialog();
    void FillSymbolFileLists();
    void FillEventList();
    void UpdateButtons();
    void OnListClick();
    void OnBnClickedAdd();
    void OnBnClickedEdit();
    void OnBnClickedRemove();
    void OnBnClickedClone();
    void OnBnClickedMoveUp();
    void OnBnClickedMoveDown();
    void OnBnClickedClasses();
    void OnBnClickedChangeFolder();
    void accept() override;
    void reject() override;
    int exec() override;

    QTableWidget* List() const { return m_list; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    const std::vector<std::string>& IconFiles() const { return m_iconFiles; }
    const std::vector<std::string>& BlockFiles() const { return m_blockFiles; }
    int Selection() const { return m_selection; }
    int SheetStartPage() const { return m_sheetStartPage; }
    void Select(int row);

private:
    void Move(bool up);
    Rux::Event::Template* SelectedTemplate();
    // Runs the event edit sheet on a copy of `start`; on OK the result
    // replaces `replaced`, or is appended when that is null.
    void RunSheet(const Rux::Event::Template& start, Rux::Event::Template* replaced);

    QLineEdit* m_description;
    QLineEdit* m_folder;
    QTableWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_remove;
    QPushButton* m_clone;
    std::vector<std::string> m_iconFiles;
    std::vector<std::string> m_blockFiles;
    int m_selection = -1;
    int m_sheetStartPage = 0;
};

// The texts of one event-list row after the ID: sequence, links, class, code,
// abbreviation, description, icon, type, action.
std::vector<std::string> EventRowTexts(const Rux::Event::Template& t, const Rux::Event::Class& c);

// Reads an old event INI file into the collections as the XML keeps them
// (type bits of comments and target sizes become properties); false when the
// file is missing or names no driver program.
bool ImportEventIni(const std::string& path, Rux::Event::TemplateCollection& events,
                    Rux::Event::TemplateClassCollection& classes);
