#pragma once
// The event edit sheet: one event template created or changed on four pages,
// General, Type, Action and View. The sheet works on a copy of the template
// and of the classes; the caller takes both back only on OK. Pages read the
// template each time they are shown. Leaving General, Type or Action applies
// that page (its messages may show, the page change goes on regardless); OK
// applies every page that was shown, and a page that refuses keeps the sheet
// open on that page. The View page is applied by OK only.
//
// The sheet remembers the page it closed on, so the caller can open the next
// sheet on the same page.
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "libraries/drivers/EventDefinition.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTabWidget;
class CSheetEventEdit;
class CPropType;
class CPropView;

// One page of the sheet.
class CEventSheetPage : public QWidget
{
    Q_OBJECT
public:
    explicit CEventSheetPage(CSheetEventEdit* sheet) : m_sheet(sheet) {}
    // Reads the sheet's template into the controls.
    virtual void OnSetActive() {}
    // Writes the controls into the template; false keeps the sheet open.
    virtual bool OnApply() { return true; }
    bool shown = false;

protected:
    CSheetEventEdit* m_sheet;
};

// General: the event's identity and class.
class CPropId : public CEventSheetPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 138;
    explicit CPropId(CSheetEventEdit* sheet);
    void OnSetActive() override;
    bool OnApply() override;
    void OnBnClickedClasses();

    QLineEdit* IdEdit() const { return m_id; }
    QComboBox* ClassCombo() const { return m_class; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QLineEdit* AbbreviationEdit() const { return m_abbreviation; }
    QLineEdit* CodeEdit() const { return m_code; }

private:
    void FillClassCombo(int32_t classId);

    QLineEdit* m_id;
    QComboBox* m_class;
    QLineEdit* m_description;
    QLineEdit* m_abbreviation;
    QLineEdit* m_code;
};

// Action: the action fired elsewhere with the event, and the ASCII logging.
class CPropAction : public CEventSheetPage
{
    Q_OBJECT
public:
    static constexpr int IDD = 140;
    // The actions offered, in combo order.
    static const std::vector<int32_t>& Actions();

    explicit CPropAction(CSheetEventEdit* sheet);
    void OnSetActive() override;
    bool OnApply() override;

    QComboBox* ActionCombo() const { return m_action; }
    QButtonGroup* LoggingGroup() const { return m_logging; }

private:
    QComboBox* m_action;
    QButtonGroup* m_logging;
};

class CSheetEventEdit : public QDialog
{
    Q_OBJECT
public:
    enum ePage
    {
        PageGeneral = 0,
        PageType = 1,
        PageAction = 2,
        PageView = 3,
    };

    // The icon file list is the caller's: an icon file the View page cannot
    // read is dropped from it, so the caller's list and the page's combo stay
    // aligned. The events are only read (the Type page's start-event list).
    CSheetEventEdit(int startPage, std::vector<std::string>& iconFiles, const std::vector<std::string>& blockFiles,
                    const Rux::Event::TemplateCollection& events, QWidget* parent = nullptr);

    Rux::Event::Template eventTemplate;
    Rux::Event::TemplateClassCollection classes;
    int StartPage;

    std::vector<std::string>& IconFiles() { return m_iconFiles; }
    const std::vector<std::string>& BlockFiles() const { return m_blockFiles; }
    const Rux::Event::TemplateCollection& Events() const { return m_events; }

    // Title and first page; exec() calls it.
    void OnInitDialog();
    // Shows a page as a tab click does: the page left is applied first.
    void SetActivePage(int index);
    int GetActiveIndex() const;
    void accept() override;
    void reject() override;
    int exec() override;

    CPropId* General() const { return m_general; }
    CPropType* Type() const { return m_type; }
    CPropAction* Action() const { return m_action; }
    CPropView* View() const { return m_view; }

private:
    void OnPageChanged(int index);
    CEventSheetPage* Page(int index) const;

    std::vector<std::string>& m_iconFiles;
    const std::vector<std::string>& m_blockFiles;
    const Rux::Event::TemplateCollection& m_events;
    QTabWidget* m_tabs;
    CPropId* m_general;
    CPropType* m_type;
    CPropAction* m_action;
    CPropView* m_view;
    int m_active = -1;
    bool m_quiet = false;
};
