#pragma once
// "Display Options": which display set the program opens at start-up,
// whether a set's layout is saved when it is closed, and how the display
// windows snap, lock and lose their system buttons. The dialog edits a copy
// of the options; the caller takes the result after OK.
//
// The controls depend on one another: without snapping there is no locking,
// and without locking no system buttons can be disabled; the four system
// buttons are switched together by one check box.
#include <QDialog>

#include "Core/displays/DisplaySetFiles.h"
#include "platform/mfc/CString.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
namespace Rux
{
class IProjectFolders;
}

namespace dm
{
// The display manager's options as the document keeps them.
struct sDisplayManagerOptions
{
    int startupMode = 0; // 0 no set, 1 the last selected set, 2 the user-defined set
    CString userDefinedSet;
    CString lastSelectedSet; // carried through unchanged
    int saveLayoutOnClose = 0;
    int displaySnap = 0;
    int lockOnClose = 0;
    int disableMinimize = 0;
    int disableMaximize = 0;
    int disableRestore = 0;
    int disableClose = 0;
    int sharedSettings = 0;
};
} // namespace dm

class CDiaDMSettings : public QDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 6004,
        IDC_SET_COMBO = 6217,
        IDC_STARTUP_NONE = 6240,
        IDC_STARTUP_LAST = 6241,
        IDC_STARTUP_USER = 6243,
        IDC_SAVE_LAYOUT = 6225,
        IDC_SNAP = 6227,
        IDC_LOCK = 6229,
        IDC_SYSTEM_BUTTONS = 6248,
        IDC_SHARED = 6230,
    };

    CDiaDMSettings(const Rux::IProjectFolders& projectSettings, const dm::sDisplayManagerOptions& options,
                   QWidget* parent);

    // Fills the set combo and sets the controls' states; exec() calls it.
    bool OnInitDialog();
    void UpdateOptionControls();
    void OnOK();
    int exec() override;

    const dm::sDisplayManagerOptions& GetResult() const { return m_result; }

    QComboBox* SetCombo() const { return m_setCombo; }
    QCheckBox* Check(int id) const;
    QRadioButton* Radio(int id) const;

private:
    // save: controls to values; otherwise values to controls.
    void UpdateData(bool save);
    void OnOptionClicked();

    QComboBox* m_setCombo = nullptr;
    QButtonGroup* m_startupGroup = nullptr;
    dm::CContainer m_container;
    dm::sDisplayManagerOptions m_result;
    int m_saveLayout = 0;
    int m_snap = 0;
    int m_lock = 0;
    int m_shared = 0;
    int m_disableMinimize = 0;
    int m_disableMaximize = 0;
    int m_disableRestore = 0;
    int m_disableClose = 0;
    int m_startupMode = 0;
    bool m_initialised = false;
};
