#pragma once
// The titles of displays: "Rename Display", "Clone Display" and "Import
// Display from other set". Each asks for a title that may become part of
// file names and is unique for the display's kind within the active set;
// characters that cannot be in a file name become underscores without a
// word. None of them changes a set or a file: the display manager acts
// after OK.
#include <QDialog>

#include "Core/displays/DisplaySetFiles.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
namespace dm
{
class CAvailableDisplays;
}

// The title edit and the checks the three dialogs share.
class CDiaDisplayTitleBase : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDC_TITLE = 6209,
    };
    CDiaDisplayTitleBase(const dm::CSet& set, QWidget* parent);

    CString m_title;
    QLineEdit* TitleEdit() const { return m_titleEdit; }
    int exec() override;
    virtual bool OnInitDialog();
    virtual void OnOK() = 0;

protected:
    // The title made fit for file names, then not empty and not taken by
    // another display of the kind (the own title `unchanged` is accepted as
    // it stands). False after a warning, with the title selected again.
    bool CheckTitle(int kind, const CString* unchanged);
    void FocusTitle();
    void AddButtons(int top, int width);

    QLineEdit* m_titleEdit = nullptr;
    dm::CSet m_set;
    bool m_initialised = false;
};

class CDiaEditTitle : public CDiaDisplayTitleBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6001
    };
    CDiaEditTitle(const dm::CSet& set, const dm::CDisplay& display, QWidget* parent);
    void OnOK() override;

private:
    dm::CDisplay m_display;
};

class CDiaCloneDisplay : public CDiaDisplayTitleBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6005,
        IDC_LAUNCH = 6213,
    };
    CDiaCloneDisplay(const dm::CSet& set, const dm::CDisplay& display, QWidget* parent);
    void OnOK() override;

    int m_launchImmediately = 0;
    QCheckBox* LaunchCheck() const { return m_launchCheck; }

private:
    dm::CDisplay m_display;
    QCheckBox* m_launchCheck = nullptr;
};

class CDiaCloneFromSet : public CDiaDisplayTitleBase
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6006,
        IDC_SET = 6218,
        IDC_DISPLAY = 6220,
        IDC_LAUNCH = 6231,
    };
    CDiaCloneFromSet(const dm::CSet& set, const dm::CAvailableDisplays* available, const CString& displaysFolder,
                     QWidget* parent);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnSetChanged();
    void OnProjectSettingsChanged() {}
    // The chosen source after OK.
    void GetResult(CString& setName, CString& title, int& kind) const;
    CString GetSelectedSetName() const;

    int m_launchImmediately = 0;
    QComboBox* SetCombo() const { return m_setCombo; }
    QComboBox* DisplayCombo() const { return m_displayCombo; }
    QWidget* OkButton() const { return m_ok; }

private:
    void FillDisplayCombo();

    QComboBox* m_setCombo = nullptr;
    QComboBox* m_displayCombo = nullptr;
    QCheckBox* m_launchCheck = nullptr;
    QWidget* m_ok = nullptr;
    CString m_sourceSet;
    CString m_sourceTitle;
    int m_sourceKind = 0;
    dm::CContainer m_container;
    const dm::CAvailableDisplays* m_available = nullptr;
    CString m_displaysFolder;
};
