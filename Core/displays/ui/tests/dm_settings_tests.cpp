// "Display Options": the dependencies between its options and what OK keeps.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "Core/displays/ui/DiaDMSettings.h"
#include "Core/displays/ui/tests/dialog_support.h"

namespace
{
using dialog_test::DialogFixture;
using Opt = dm::sDisplayManagerOptions;

struct DisplayOptions : DialogFixture
{
    // Starts with each dependent option on, so that the test can watch them drop in turn:
    // displaySnap 1 permits the lock, lockOnClose 1 permits the system buttons box, and the four
    // disable flags agree, so that one box can show them as ticked. sharedSettings is 1 to prove
    // that OK clears it.
    Opt Locked()
    {
        Opt o;
        o.startupMode = 1;
        o.lastSelectedSet = "Last";
        o.displaySnap = 1;
        o.lockOnClose = 1;
        o.disableMinimize = o.disableMaximize = o.disableRestore = o.disableClose = 1;
        o.sharedSettings = 1;
        return o;
    }
};
} // namespace

TEST_F(DisplayOptions, SnapLockAndSystemButtonsDependOnEachOther)
{
    CDiaDMSettings dlg(*folders, Locked(), nullptr);
    dlg.OnInitDialog();
    QCheckBox* snap = dlg.Check(CDiaDMSettings::IDC_SNAP);
    QCheckBox* lock = dlg.Check(CDiaDMSettings::IDC_LOCK);
    QCheckBox* buttons = dlg.Check(CDiaDMSettings::IDC_SYSTEM_BUTTONS);
    EXPECT_TRUE(lock->isEnabled() && lock->isChecked());
    EXPECT_TRUE(buttons->isEnabled() && buttons->isChecked());
    EXPECT_FALSE(dlg.Check(CDiaDMSettings::IDC_SHARED)->isVisible());

    snap->click(); // off: the lock goes, and with it the system buttons
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_FALSE(buttons->isChecked());
    EXPECT_FALSE(buttons->isEnabled());

    snap->click(); // on again: the lock may be ticked, nothing more
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_FALSE(lock->isChecked());
    EXPECT_FALSE(buttons->isEnabled());
    // click() does nothing on a disabled box in Qt, so the lock can be ticked here because snap
    // has enabled it again. The same holds for the buttons box after this click.
    lock->click();
    EXPECT_TRUE(buttons->isEnabled());
    EXPECT_FALSE(buttons->isChecked());

    buttons->click();
    dlg.OnOK();
    const Opt& r = dlg.GetResult();
    // The four flags always take the one box's value; shared settings are never kept.
    EXPECT_EQ(std::vector<int>({r.disableMinimize, r.disableMaximize, r.disableRestore, r.disableClose}),
              std::vector<int>({1, 1, 1, 1}));
    EXPECT_EQ(r.sharedSettings, 0);
    // None of the clicks touch the startup options, so they must come out of OK just as they went
    // in.
    EXPECT_EQ(r.lastSelectedSet, CString("Last"));
    EXPECT_EQ(r.startupMode, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(DisplayOptions, UserDefinedSetFromTheFolder)
{
    // Each row pairs a folder's sets with a stored name and mode. In the second row "Gone" matches
    // neither Alpha nor Beta, so mode 2 stays and the first set, Alpha, is kept. In the third
    // there is no set to take instead, so the mode drops to 0 and the stored name survives.
    struct Case
    {
        const char* name;
        std::vector<std::string> sets;
        const char* stored;
        int storedMode;
        int mode;           // shown and kept
        const char* chosen; // the user-defined set after OK
        bool userEnabled;
    } cases[] = {
        {"stored set kept", {"Alpha", "Beta"}, "Beta", 2, 2, "Beta", true},
        {"missing set gives the first", {"Alpha", "Beta"}, "Gone", 2, 2, "Alpha", true},
        {"no sets: mode 2 falls back to 0", {}, "Gone", 2, 0, "Gone", false},
        {"mode 1 leaves the name", {"Alpha"}, "Gone", 1, 1, "Gone", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one folder. Without emptying it, the sets of the row before would be
        // counted in the combo as well.
        std::filesystem::remove_all(displays);
        std::filesystem::create_directories(displays);
        for (const std::string& s : c.sets)
            MakeSet(s);
        Opt o;
        o.startupMode = c.storedMode;
        o.userDefinedSet = c.stored;
        CDiaDMSettings dlg(*folders, o, nullptr);
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.SetCombo()->count(), int(c.sets.size()));
        // isVisibleTo() asks whether the combo would show along with the dialog, so the answer
        // does not depend on the dialog being on screen.
        EXPECT_EQ(dlg.SetCombo()->isVisibleTo(&dlg), c.mode == 2);
        EXPECT_EQ(dlg.Radio(CDiaDMSettings::IDC_STARTUP_USER)->isEnabled(), c.userEnabled);
        // The radio ids do not follow the mode numbers: mode 0 is at offset 0 from
        // IDC_STARTUP_NONE, mode 1 at offset 1, but mode 2 at offset 3.
        EXPECT_TRUE(dlg.Radio(CDiaDMSettings::IDC_STARTUP_NONE + (c.mode == 0 ? 0 : c.mode == 1 ? 1 : 3))->isChecked());
        dlg.OnOK();
        EXPECT_EQ(dlg.GetResult().startupMode, c.mode);
        EXPECT_EQ(dlg.GetResult().userDefinedSet, CString(c.chosen));
    }
}

TEST_F(DisplayOptions, StartupRadioShowsTheCombo)
{
    MakeSet("Alpha");
    CDiaDMSettings dlg(*folders, Opt{}, nullptr);
    dlg.OnInitDialog();
    EXPECT_FALSE(dlg.SetCombo()->isVisibleTo(&dlg));
    // click() sends the button's clicked signal as a user's press does; setChecked() would not.
    dlg.Radio(CDiaDMSettings::IDC_STARTUP_USER)->click();
    EXPECT_TRUE(dlg.SetCombo()->isVisibleTo(&dlg));
    dlg.reject(); // Cancel: the caller's record is untouched by construction (a copy)
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}
