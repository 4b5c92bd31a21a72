#pragma once
// "Add Display": the operator picks a display kind among the installed
// ones, gives the display a title unique for its kind within the set, and
// says whether it starts at once. Until the operator types a title of his
// own, each kind proposes "Untitled", made unique among that kind's displays.
// The dialog changes no set and no file: the display manager adds the
// display after OK.
#include <QDialog>
#include <memory>

#include "Core/displays/DisplaySet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace dm
{
class CAvailableDisplays;
}

class CDiaAddDisplay : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6002,
        IDC_TITLE = 6209,
        IDC_KIND = 6212,
        IDC_LAUNCH = 6213,
        IDC_INFO = 6214,
    };

    CDiaAddDisplay(const dm::CSet& set, int kind, const dm::CAvailableDisplays* available, int launchImmediately,
                   QWidget* parent);

    bool OnInitDialog();
    void OnOK();
    // The project settings changed: the kinds are offered again.
    void OnProjectSettingsChanged();
    int exec() override;

    // Read by the caller after OK.
    CString m_title;
    int m_launchImmediately = 0;
    int m_kind = 0;

    QComboBox* KindCombo() const { return m_kindCombo; }
    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QCheckBox* LaunchCheck() const { return m_launchCheck; }
    QPushButton* OkButton() const { return m_okButton; }
    QLabel* InfoLabel() const { return m_infoLabel; }

private:
    void FillKindCombo();
    CString MakeDefaultTitle() const;
    void OnKindChanged();
    void FocusTitle();

    QComboBox* m_kindCombo = nullptr;
    QLineEdit* m_titleEdit = nullptr;
    QCheckBox* m_launchCheck = nullptr;
    QLabel* m_infoLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    bool m_titleEdited = false;
    CString m_info;
    dm::CSet m_set;
    const dm::CAvailableDisplays* m_available = nullptr;
    bool m_initialised = false;
    std::shared_ptr<void> m_settingsListener;
};
