// The echosounder settings dialog offscreen against a fake document: the
// bar's groups and the sheet per system, the profile commands, change
// flags and what an apply hands the document, device updates over the
// operator's edits, and what the dialog keeps in the settings store.
#include "Core/setup/echosounder/ui/DiaEchoSounderSettings.h"
#include "Core/setup/echosounder/LoggerConfig.h"
#include "Core/setup/echosounder/ui/DiaRemoveSVP.h"
#include "Core/setup/echosounder/ui/PageEchoSounderBackScatterSettings.h"
#include "Core/setup/echosounder/ui/PageEchoSounderQuickBlocking.h"
#include "Core/setup/echosounder/ui/PageEchoSounderSettings.h"
#include "platform/kits/grid/GridCtrl.h"

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/svp/ui/DiaImportSvp.h"
#include "libraries/ui/PropertyCtrl.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "libraries/ui/base/GridRows.h"
#include "platform/win32/Registry.h"
#include "platform/win32/tests/message_box_script.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <tuple>
#include <chrono>
#include <filesystem>
#include <fstream>

using namespace Rux::Echosounder;
using namespace Rux::Echosounder::ui;
namespace Svp = Rux::Svp;
namespace fs = std::filesystem;

namespace
{
// The record is zeroed before the fields are set, so fields not named here read as 0, and strncpy
// with one byte less than the buffer always leaves name terminated. The list takes over the record
// through release().
void AddSystem(CSysDefList& list, int id, int type, const char* name)
{
    auto s = CSysDefList::NewRecord();
    std::memset(static_cast<void*>(s.get()), 0, sizeof(sSysDef));
    s->id = id;
    s->type = type;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    list.AddTail(s.release());
}

// Without withSample the profile has a name and no samples, which gives the tests an empty profile
// beside a usable one.
Svp::CVelocityProfile Profile(const char* name, bool withSample)
{
    Svp::CVelocityProfile p;
    p.name = name;
    if (withSample)
    {
        Svp::CVelocityProfileItem sample;
        sample.depth = 1.0;
        sample.velocity = 1500.0;
        p.AppendSample(sample);
    }
    return p;
}

// Plays the document in memory. The getters hand out whatever a test put into the public fields,
// and the calls that change something are counted or recorded, so a test can tell an apply that
// did not happen from one with wrong contents. A test sets the fields up before it opens the
// dialog.
class FakeHost : public IEchosounderSettingsHost
{
public:
    CSysDefList systems;
    sEchosounderWorkingCopies copies;
    int runMode = 2;
    // False makes CheckProfiles refuse, which has to stop an apply and leave the dialog's changes
    // pending.
    bool checkResult = true;
    bool mutexFree = true;
    // One entry per apply in call order. The size shows whether an apply took place, the entry
    // what it carried.
    std::vector<sEchosounderWorkingCopies> applied;
    std::vector<CDeviceControlContainer> deviceApplies;
    int checks = 0, closed = 0, deviceReads = 0;

    const CSysDefList& Systems() const override { return systems; }
    sEchosounderWorkingCopies Copies() const override { return copies; }
    int RunMode() const override { return runMode; }
    // Latitude, longitude, easting, northing. The four values are distinct, so a profile stamped
    // with the wrong coordinate shows up: latitude must come out as 52.0, easting as 600000 and
    // northing as 5760000.
    sHostPosition CurrentPosition() const override { return {52.0, 4.0, 600000.0, 5760000.0}; }
    Rux::App::sSvpSettingsBlock svpSettings;
    Rux::App::sSvpSettingsBlock SvpSettings() const override { return svpSettings; }
    void SetSvpSettings(const Rux::App::sSvpSettingsBlock& s) override { svpSettings = s; }
    Rux::App::sSvpMonitorSettings monitor;
    Rux::App::sSvpMonitorSettings MonitorSettings() const override { return monitor; }
    void SetMonitorSettings(const Rux::App::sSvpMonitorSettings& m) override { monitor = m; }
    bool ReadDeviceList(CDeviceControlContainer& devices) override
    {
        // Counted before the mutexFree check, so a refused read counts too. On refusal the
        // caller's list is left as it was.
        ++deviceReads;
        if (mutexFree)
            devices = copies.devices;
        return mutexFree;
    }
    void ApplyDeviceControl(const CDeviceControlContainer& devices) override
    {
        deviceApplies.push_back(devices);
        copies.devices = devices;
        // The counter moves with every apply, which lets a test tell the document's list, read
        // back afterwards, from the list the dialog sent: 0 before the first apply, 1 after it.
        ++copies.devices.counter;
    }
    bool CheckProfiles(CEsDtmDefList&, int, Svp::CVelocityProfileWrapper&, bool) override
    {
        ++checks;
        return checkResult;
    }
    bool ApplyEchosounderSettings(const sEchosounderWorkingCopies& c) override
    {
        // Recorded without being written into copies, so host.copies keeps the values from the
        // start of the test and a second dialog on the same host begins from those again.
        applied.push_back(c);
        return true;
    }
    void DialogClosed() override { ++closed; }
    std::string loggerProgram, loggerConfiguration;
    std::string LoggerProgram() const override { return loggerProgram; }
    std::string LoggerConfiguration() const override { return loggerConfiguration; }
    sProcessingContext processing;
    int contextReads = 0;
    sProcessingContext ProcessingContext(const sSysDef&) override
    {
        ++contextReads;
        return processing;
    }
};

// Every page kind gets a plain stand-in page named after it.
void RegisterStandInPages()
{
    for (ePage page : {ePage::Singlebeam, ePage::Processing, ePage::QuickBlocking, ePage::DeviceControl})
        CEchosounderPageFactory::Instance().Register(page, [page](const sPageInputs& in, QWidget* parent) {
            auto* label = new QLabel(CEchosounderPageFactory::Title(page), parent);
            // Records the system a page was built for, with 0 for none, so a test can see that a
            // new sheet belongs to the newly chosen system.
            label->setProperty("system", in.system ? in.system->id : 0);
            return label;
        });
}

// Gives each test its own folder, settings store and host with three systems, two profiles and one
// device. No dialog is opened here, so a test can still change the host before it constructs one.
class EchosounderDialog : public ::testing::Test
{
protected:
    std::filesystem::path dir;
    FakeHost host;
    void SetUp() override
    {
        // Process id and test name together keep the folders of tests running side by side apart.
        dir =
            std::filesystem::temp_directory_path() / ("rux_esd_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left, as
        // an old user.db would hand the dialog a stored tab.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Must come before a dialog opens: the dialog keeps its active tab and import folder in
        // this store, and a store shared between tests would let one test choose the tab another
        // one starts on.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
        RegisterStandInPages();
        // The single-beam system is added before the multibeam on purpose, as the bar is expected
        // to show them the other way round.
        AddSystem(host.systems, 1, 1, "Single");
        AddSystem(host.systems, 2, 20, "Multi");
        AddSystem(host.systems, 3, 34, "SVP logger");
        // "full" ends up at index 0 and "empty" at index 1, and "empty" is the selected one. Tests
        // that look at the profile count start from these two.
        Svp::CVelocityProfile full = Profile("full", true), empty = Profile("empty", false);
        host.copies.profiles.AddProfile(full, false);
        host.copies.profiles.AddProfile(empty, true);
        host.copies.devices.entries.resize(1);
        host.copies.devices.entries[0].deviceId = 40;
        // The device belongs to the multibeam alone, so that system's sheet gets the Device
        // Control tab and the single-beam's does not.
        host.copies.devices.entries[0].systemIds = {2};
        auto gain = std::make_unique<QGridRowInt>();
        gain->m_strId = "gain";
        // The document's value of the gain. The device test sets 7 and 5 against it, so the number
        // found at the end tells whose value won.
        gain->SetValueInt(3);
        host.copies.devices.entries[0].rows.Add(std::move(gain));
    }
    void TearDown() override
    {
        // The store is pointed away from user.db before the folder holding that file is deleted.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }
    // The tab titles in sheet order, or an empty vector while the dialog has no sheet.
    static std::vector<std::string> Pages(const CDiaEchoSounderSettings& dlg)
    {
        std::vector<std::string> out;
        if (CEmbeddedPropertySheet* sheet = dlg.Sheet())
            for (int i = 0; i < sheet->count(); ++i)
                out.push_back(sheet->tabText(i).toStdString());
        return out;
    }
    // The group is a position in the bar, not a group id: position 0 carries id 1, and the profile
    // commands sit at position 1. The result is negative when the group has no such item, which
    // the tests use to check that a command is missing.
    static int ItemOf(CDiaEchoSounderSettings& dlg, int group, int id) { return dlg.Bar()->FindItemById(group, id); }
};
} // namespace

TEST_F(EchosounderDialog, OpensOnTheFirstSystemAndBuildsASheetPerSystem)
{
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.Bar()->GetGroupCount(), 2);
    EXPECT_EQ(dlg.Bar()->GetGroupId(0), 1);
    // Three systems but two items, because the SVP logger is not listed among the sounding
    // systems.
    EXPECT_EQ(dlg.Bar()->GetItemCount(0), 2);
    // Multibeam first, then single-beam; the multibeam's device adds its page.
    EXPECT_EQ(dlg.Bar()->GetItemId(0, 0), 2);
    EXPECT_EQ(Pages(dlg), (std::vector<std::string>{"Settings", "Quick Blocking", "Backscatter", "Device Control"}));
    // Building the bar and the first sheet must not count as an edit, or the dialog would open
    // with Apply enabled.
    EXPECT_EQ(dlg.PendingChanges(), 0);
    EXPECT_FALSE(dlg.ApplyButton()->isEnabled());

    // The sheet's active page carries over to the next system.
    dlg.Sheet()->setCurrentIndex(1);
    dlg.Bar()->SelectItem(0, 1);
    EXPECT_EQ(Pages(dlg), (std::vector<std::string>{"Singlebeam", "Quick Blocking"}));
    EXPECT_EQ(dlg.Sheet()->currentIndex(), 1);
    EXPECT_EQ(dlg.Sheet()->currentWidget()->property("system").toInt(), 1);

    // Online, the sound velocity profile system is a command of the profile group.
    EXPECT_GE(ItemOf(dlg, 1, ProfileCommand::SystemBase + 3), 0);
    EXPECT_LT(ItemOf(dlg, 1, ProfileCommand::MonitorOptions), 0);
}

// The multibeam's backscatter tab switches the angle-varied-gain filter, bit
// 18 of the option word, with a click on its check box; the other bits stay
// as they were, and OK hands the switch to the document. Other sounding
// systems have no such tab.
TEST_F(EchosounderDialog, BackscatterTabSwitchesTheFilterBitOfAMultibeam)
{
    AddSystem(host.systems, 4, 26, "Transducers");
    // Bit 17 right below the switch and the top bit 31 are among those set, so a mask that is off
    // by one or loses the sign bit would change the word and fail the comparison.
    constexpr int32_t kOthers = (1 << 2) | (1 << 12) | (1 << 17) | (1 << 31);
    for (int id : {1, 2, 4})
    {
        auto d = CEsDtmDefList::NewRecord();
        std::memset(d->bytes, 0, sizeof d->bytes);
        d->systemId = id;
        d->options = kOthers;
        host.copies.esDtm.AddTail(d.release());
    }
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    // The dialog is sized and shown because the clicks below go to pixel positions, which need a
    // grid that has been laid out.
    dlg.resize(700, 500);
    dlg.show();
    ASSERT_TRUE(dlg.ShowSystemPages(2));
    ASSERT_EQ(Pages(dlg), (std::vector<std::string>{"Settings", "Quick Blocking", "Backscatter", "Device Control"}));
    dlg.Sheet()->setCurrentIndex(2);
    auto* page = dynamic_cast<PageEchoSounderBackScatterSettings*>(dlg.Sheet()->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Group()->title(), "Normalization");
    CGridCtrl& g = *page->Grid();
    ASSERT_EQ(g.GetRowCount(), 1) << "the filter's other settings have no place in the definition";
    EXPECT_EQ(g.GetItemText(0, 0), "Angle Varied Gain Filter");
    EXPECT_EQ(g.GetColumnWidth(0), 150);
    auto* check = dynamic_cast<CGridCellCheck*>(g.GetCell(0, 0));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->GetCheck());
    EXPECT_TRUE(g.GetCell(0, 1)->IsReadOnly());

    auto click = [&] {
        // Cell and rectangle are fetched again for every click, so the click does not depend on
        // the cell object surviving the previous one. It lands in the middle of the check box, not
        // of the wider cell.
        auto* cell = static_cast<CGridCellCheck*>(g.GetCell(0, 0));
        QTest::mouseClick(g.viewport(), Qt::LeftButton, Qt::NoModifier,
                          cell->CheckBoxRect(g.GetCellRect(0, 0)).center());
    };
    // Looks the definition up in the working copy at each call, so it shows the state after the
    // latest click.
    auto options = [&] { return dlg.Working().esDtm.FindById(2)->options; };
    click();
    EXPECT_EQ(options(), kOthers | kOptionAngleVariedGainFilter);
    EXPECT_TRUE(static_cast<CGridCellCheck*>(g.GetCell(0, 0))->GetCheck());
    EXPECT_EQ(dlg.PendingChanges(), kChangedSettings);
    EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
    click();
    EXPECT_EQ(options(), kOthers);
    // The third click leaves the switch on, which the read-back and the OK below rely on.
    click();
    EXPECT_EQ(dlg.Working().esDtm.FindById(1)->options, kOthers) << "only the multibeam's definition";

    // Shown again, the page reads the switch back from the definition.
    ASSERT_TRUE(dlg.ShowSystemPages(2));
    // Showing the pages again builds a new sheet, so the page is looked up afresh rather than
    // through the pointer taken before.
    auto* again = dynamic_cast<PageEchoSounderBackScatterSettings*>(dlg.Sheet()->widget(2));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(static_cast<CGridCellCheck*>(again->Grid()->GetCell(0, 0))->GetCheck());

    for (int other : {1, 4})
    {
        ASSERT_TRUE(dlg.ShowSystemPages(other));
        const std::vector<std::string> tabs = Pages(dlg);
        EXPECT_EQ(std::count(tabs.begin(), tabs.end(), "Backscatter"), 0) << other;
    }
    dlg.OnOK();
    ASSERT_EQ(host.applied.size(), 1u);
    // The document receives the switch and the untouched bits in one word.
    EXPECT_EQ(host.applied[0].esDtm.FindById(2)->options, kOthers | kOptionAngleVariedGainFilter);
}

TEST_F(EchosounderDialog, ProfileGroupAtStartRunsNoCommandAndManualIsApplied)
{
    CDiaEchoSounderSettings dlg(host);
    // Has to precede OnInitDialog, which opens the group named here.
    dlg.SetInitialGroup(kGroupVelocityProfile);
    dlg.OnInitDialog();
    ASSERT_NE(dlg.ProfilePage(), nullptr);
    // Still the two profiles from SetUp: opening the group shows its page but must not run one of
    // its commands.
    EXPECT_EQ(dlg.Working().profiles.profiles.size(), 2u);
    EXPECT_EQ(dlg.PendingChanges(), 0);

    // The signal is emitted directly, as the bar does on a click, so the test reaches the command
    // handler without needing pixel positions.
    emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::Manual));
    ASSERT_EQ(dlg.Working().profiles.profiles.size(), 3u);
    const Svp::CVelocityProfile* manual = dlg.Working().profiles.GetSelectedProfile();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->name, "Manual");
    // The position comes from the host's CurrentPosition, not from the profile that was selected
    // before.
    EXPECT_EQ(manual->latitude, 52.0);
    // A value this large shows that the time was taken from the clock in seconds since 1970 and
    // not left at zero.
    EXPECT_GT(manual->time, 1.7e9);
    EXPECT_EQ(dlg.PendingChanges(), kChangedProfiles);
    EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
    ASSERT_NE(dlg.ProfilePage(), nullptr); // rebuilt on the new selection

    // A refused profile check keeps the change pending.
    host.checkResult = false;
    dlg.ApplyButton()->click();
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(dlg.PendingChanges(), kChangedProfiles);
    host.checkResult = true;
    // The same button works a second time because the refusal left the change pending and Apply
    // enabled.
    dlg.ApplyButton()->click();
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].profiles.profiles.size(), 3u);
    EXPECT_EQ(dlg.PendingChanges(), 0);
    EXPECT_FALSE(dlg.ApplyButton()->isEnabled());
    // Just the profile flag was pending, so the device list must not be sent along.
    EXPECT_TRUE(host.deviceApplies.empty());
}

TEST_F(EchosounderDialog, RemoveAsksAndRebuildingTheBarStartsNoCommand)
{
    CDiaEchoSounderSettings dlg(host);
    dlg.SetInitialGroup(kGroupVelocityProfile);
    dlg.OnInitDialog();
    int asked = 0;
    int answer = QDialog::Rejected;
    // Replaces the modal run of a dialog, which would otherwise wait for an operator. The lambda
    // makes the choices itself and returns the result code the dialog acts on.
    dlg.runModal = [&](QDialog& d) {
        ++asked;
        auto& remove = dynamic_cast<CDiaRemoveSVP&>(d);
        EXPECT_TRUE(remove.Choice(0)->isChecked());
        // The choice is changed even when the answer is a rejection, so the first pass shows that
        // the result code decides and not the state of the radio buttons.
        remove.Choice(1)->setChecked(true);
        if (answer == QDialog::Accepted)
            remove.accept();
        return answer;
    };
    const int removeItem = ItemOf(dlg, 1, ProfileCommand::Remove);
    emit dlg.Bar()->itemSelected(1, removeItem);
    EXPECT_EQ(dlg.Working().profiles.profiles.size(), 2u);
    EXPECT_EQ(dlg.PendingChanges(), 0);
    answer = QDialog::Accepted;
    emit dlg.Bar()->itemSelected(1, removeItem);
    ASSERT_EQ(dlg.Working().profiles.profiles.size(), 1u);
    // The profile without samples is the one that went.
    EXPECT_EQ(dlg.Working().profiles.profiles[0].name, "full");
    EXPECT_EQ(dlg.PendingChanges(), kChangedProfiles);

    // The profile group is open and its last clicked item is "Remove...":
    // a rebuild restores the group and runs nothing.
    dlg.RebuildShortcutBar();
    // Both questions came from the two emitted selections. A third would mean that the rebuild ran
    // the remembered "Remove..." again.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dlg.Bar()->GetGroupId(dlg.Bar()->GetOpenGroup()), kGroupVelocityProfile);
    EXPECT_NE(dlg.ProfilePage(), nullptr);
}

TEST_F(EchosounderDialog, DeviceEditsSurviveUpdatesAndApplyReadsTheDocumentBack)
{
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    // The operator edits the gain; a device update of another value comes in.
    dlg.Working().devices.entries[0].rows.FindById("gain")->SetValueInt(7);
    // The log names an edited row by device id and row id. This pair is what lets UpdateDeviceList
    // tell the operator's 7 from a value it may overwrite.
    dlg.EditLog().insert({40, "gain"});
    dlg.SetModified(kChangedDeviceControl, true);
    CDeviceControlContainer update = host.copies.devices;
    // Three values are now in play: 3 in the document, 7 from the operator and 5 from the device.
    // The working copy must keep the 7.
    update.entries[0].rows.FindById("gain")->SetValueInt(5);
    dlg.UpdateDeviceList(update);
    EXPECT_EQ(dlg.Working().devices.entries[0].rows.FindById("gain")->GetValueText(), CString("7"));

    dlg.ApplyButton()->click();
    ASSERT_EQ(host.deviceApplies.size(), 1u);
    EXPECT_EQ(host.deviceApplies[0].entries[0].rows.FindById("gain")->GetValueText(), CString("7"));
    // One read, made after the apply. It also shows that opening the dialog and taking the update
    // did not read the list through this call.
    EXPECT_EQ(host.deviceReads, 1);
    EXPECT_EQ(dlg.Working().devices.counter, 1u); // the document's list after the apply
    // With the edits handed over, no row is held against device updates any more.
    EXPECT_TRUE(dlg.EditLog().empty());
    EXPECT_TRUE(host.applied.empty()); // flag 2 alone applies no settings
    EXPECT_EQ(dlg.PendingChanges(), 0);

    // Flag 1 from a page: settings applied, devices left alone.
    dlg.SetModified(kChangedSettings, false);
    dlg.ApplyEsSettings(false); // Apply disabled: nothing
    EXPECT_TRUE(host.applied.empty());
    // True forces the apply past the disabled button. The device count stays at 1 because that
    // flag is not pending.
    dlg.ApplyEsSettings(true);
    EXPECT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.deviceApplies.size(), 1u);
}

TEST_F(EchosounderDialog, ActiveTabAndImportFolderPersistAndCloseTellsTheHost)
{
    {
        CDiaEchoSounderSettings dlg(host);
        dlg.OnInitDialog();
        dlg.LastImportFolder() = "/data/svp";
        // Tab 2 exists because the dialog opens on the multibeam, whose sheet has four tabs. It
        // also differs from the 0 a fresh dialog would show.
        dlg.Sheet()->setCurrentIndex(2);
        dlg.SetModified(kChangedSettings, true);
        dlg.OnCancel(); // pending changes dropped
        EXPECT_TRUE(host.applied.empty());
        EXPECT_EQ(host.closed, 1);
    }
    // Checked again after the dialog is destroyed: the destructor must not report the close a
    // second time.
    EXPECT_EQ(host.closed, 1);
    int tab = -1;
    CString folder;
    // Reads the store through an object of its own, which shows that the values were really
    // written and not just remembered by the dialog.
    CRUXRegistry registry("Controller", 2, 1);
    EXPECT_TRUE(registry.ReadInt(CDiaEchoSounderSettings::kActiveTabValue, tab));
    EXPECT_EQ(tab, 2);
    EXPECT_TRUE(registry.ReadString(CDiaEchoSounderSettings::kImportFolderValue, folder));
    EXPECT_EQ(folder, CString("/data/svp"));

    CDiaEchoSounderSettings again(host);
    again.OnInitDialog();
    EXPECT_EQ(again.Sheet()->currentIndex(), 2);
    EXPECT_EQ(again.LastImportFolder(), "/data/svp");
    again.SetModified(kChangedSettings, true);
    // OK applies the pending change and closes, so the host sees one apply and its second close.
    again.OnOK();
    EXPECT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.closed, 2);
}

TEST_F(EchosounderDialog, DocumentRefreshesRebuildOnlyTheOpenContent)
{
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    CEsDtmDefList defs;
    // A null list is refused. The empty list that follows is valid and rebuilds the open sheet.
    EXPECT_FALSE(dlg.SetEsDtmDefs(nullptr));
    EXPECT_TRUE(dlg.SetEsDtmDefs(&defs));
    Svp::CVelocityProfileWrapper profiles;
    EXPECT_FALSE(dlg.SetVelocityProfiles(&profiles)); // taken, but no page to rebuild
    EXPECT_TRUE(dlg.Working().profiles.profiles.empty());
    // Item -1 opens the profile group without choosing an item, so the page appears and no command
    // runs.
    dlg.Bar()->SelectItem(1, -1);
    EXPECT_NE(dlg.ProfilePage(), nullptr);
    EXPECT_TRUE(dlg.SetVelocityProfiles(&host.copies.profiles));
    EXPECT_EQ(dlg.Working().profiles.profiles.size(), 2u);
    // With the profile group open there is no system sheet to rebuild, hence false for the same
    // list that gave true before.
    EXPECT_FALSE(dlg.SetEsDtmDefs(&defs));
}

TEST_F(EchosounderDialog, QuickBlockingStepReachesTheDocumentAtOnce)
{
    CEchosounderPageFactory::Instance().RegisterBuiltIn();
    auto d = CEsDtmDefList::NewRecord();
    std::memset(d->bytes, 0, sizeof d->bytes);
    d->systemId = 2;
    d->maxDepth = 100;
    d->options = 4;
    host.copies.esDtm.AddTail(d.release());
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    ASSERT_EQ(Pages(dlg)[1], "Quick Blocking");
    dlg.Sheet()->setCurrentIndex(1);
    auto* page = dynamic_cast<CPageEchoSounderQuickBlocking*>(dlg.Sheet()->currentWidget());
    ASSERT_NE(page, nullptr);
    page->OnClick(1, 2); // upper "-"
    // The step went to the document without Apply, and so nothing is left pending afterwards.
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].esDtm.FindById(2)->maxDepth, 98.0);
    EXPECT_EQ(dlg.PendingChanges(), 0);
    page->OnClick(1, 2); // within the period: pending until the tick, or the close
    EXPECT_EQ(host.applied.size(), 1u);
    // Cancel drops ordinary pending edits but still hands over the step that was waiting for the
    // tick. Each click takes 2 off the upper depth: 100, 98, then 96.
    dlg.OnCancel();
    ASSERT_EQ(host.applied.size(), 2u);
    EXPECT_EQ(host.applied[1].esDtm.FindById(2)->maxDepth, 96.0);
    EXPECT_EQ(host.closed, 1);
    RegisterStandInPages();
}

TEST_F(EchosounderDialog, ImportPlacesTheProfileAndMonitorSetUpSwitchesTheBar)
{
    // The folders are global state and are reset at the end of the test. The log files folder is
    // derived from this path.
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString(dir.string().c_str())));
    host.copies.profiles.profiles[1].auxValue1 = 0; // the selected profile has no estimate
    CDiaEchoSounderSettings dlg(host);
    dlg.SetInitialGroup(kGroupVelocityProfile);
    dlg.OnInitDialog();
    dlg.LastImportFolder() = "/no/such/folder";
    struct Answer
    {
        double latitude, longitude;
    };
    // A position of 0, 0 counts as no position and is replaced by the host's. In the second answer
    // one coordinate is set, which is enough to keep both as they are, the zero latitude included.
    std::deque<Answer> answers = {{0.0, 0.0}, {0.0, 5.0}};
    std::vector<std::string> startFolders;
    dlg.runModal = [&](QDialog& d) {
        auto& import = dynamic_cast<Svp::ui::CDiaImportSvp&>(d);
        startFolders.push_back(import.Folder());
        Svp::CVelocityProfile p = Profile("imported", false);
        // The depths come in the order 3, 1, 2, so the check below for 1 first and 3 last shows
        // that the import sorts the samples.
        for (double depth : {3.0, 1.0, 2.0})
        {
            Svp::CVelocityProfileItem s;
            s.depth = depth;
            s.velocity = 1500 + depth;
            p.AppendSample(s);
        }
        p.latitude = answers.front().latitude;
        p.longitude = answers.front().longitude;
        // Uses up one answer per run. There are two, so the dialog may be run no more than twice
        // with this lambda.
        answers.pop_front();
        import.Presenter().profile = p;
        import.Presenter().currentFormat = 7;
        import.Presenter().folder = dir.string();
        return int(QDialog::Accepted);
    };
    for (int i = 0; i < 2; ++i)
        emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::Import));
    EXPECT_EQ(startFolders[0], (dir / "LogFiles").string()); // a folder that is gone: the log files
    EXPECT_EQ(startFolders[1], dir.string());                // then the one last used
    ASSERT_EQ(dlg.Working().profiles.profiles.size(), 4u);
    const Svp::CVelocityProfile& placed = dlg.Working().profiles.profiles[2];
    EXPECT_EQ(placed.latitude, 52.0);
    EXPECT_EQ(placed.northing, 5760000.0);
    EXPECT_EQ(placed.samples[0].depth, 1.0);
    EXPECT_EQ(placed.samples[2].depth, 3.0);
    // As the selected profile has 0 in auxValue1, there is nothing to take over and these fixed
    // estimates are used instead.
    EXPECT_EQ(placed.auxValue1, ConvertObsStdDev(50, 25, 0));
    EXPECT_EQ(placed.auxValue2, ConvertObsStdDev(81, 19, 0));
    const Svp::CVelocityProfile& kept = dlg.Working().profiles.profiles[3];
    EXPECT_EQ(kept.longitude, 5.0);
    EXPECT_EQ(kept.latitude, 0.0);
    EXPECT_EQ(dlg.Working().profiles.GetSelectedProfile()->name, "imported");
    // The chosen format goes to the document at once, while the profiles themselves wait for
    // Apply.
    EXPECT_EQ(host.svpSettings.readMode, 7);
    EXPECT_EQ(dlg.PendingChanges(), kChangedProfiles);

    // "Monitor..." on an existing folder: the bar gains "Monitor Options".
    EXPECT_LT(ItemOf(dlg, 1, ProfileCommand::MonitorOptions), 0);
    // Monitoring is set up through the same dialog class as the import, so the lambda is exchanged
    // for one that fills in the folder and the update switch.
    dlg.runModal = [&](QDialog& d) {
        auto& monitor = dynamic_cast<Svp::ui::CDiaImportSvp&>(d);
        monitor.Presenter().folder = dir.string();
        monitor.Presenter().settings.autoUpdate = true;
        return int(QDialog::Accepted);
    };
    emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::Monitor));
    // Written to the host directly, with no Apply in between.
    EXPECT_EQ(host.monitor.folder, dir.string());
    EXPECT_EQ(host.monitor.autoUpdate, 1);
    ASSERT_GE(ItemOf(dlg, 1, ProfileCommand::MonitorOptions), 0);
    EXPECT_EQ(dlg.Bar()->GetGroupId(dlg.Bar()->GetOpenGroup()), kGroupVelocityProfile);
    Rux::SetProjectFolders(nullptr);
}

TEST_F(EchosounderDialog, UpdateMenusWriteTheDocumentsRecordsAtOnce)
{
    // Set before the dialog opens, so the bar has its "Monitor Options" item from the start.
    host.monitor.folder = dir.string();
    host.svpSettings.autoUpdate = 1;
    CDiaEchoSounderSettings dlg(host);
    dlg.SetInitialGroup(kGroupVelocityProfile);
    dlg.OnInitDialog();
    // One list per menu shown, with command id, checked and enabled for each entry.
    std::vector<std::vector<std::tuple<int, bool, bool>>> shown;
    int choose = kAutoUpdate;
    dlg.runMenu = [&](QMenu& menu) {
        std::vector<std::tuple<int, bool, bool>> entries;
        // The entries are recorded before the choice is returned, so they show the state before
        // the toggle. That is why automatic update reads as unchecked here although the host has
        // it on afterwards.
        for (QAction* a : menu.actions())
            if (!a->isSeparator())
                entries.emplace_back(a->data().toInt(), a->isChecked(), a->isEnabled());
        shown.push_back(entries);
        return choose;
    };
    emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::MonitorOptions));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              (std::vector<std::tuple<int, bool, bool>>{
                  {kAutoUpdate, false, true}, {kInformAfterUpdate, true, true}, {kUpdateCancel, false, true}}));
    EXPECT_EQ(host.monitor.autoUpdate, 1);

    choose = kInformAfterUpdate;
    emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::SystemBase + 3));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(std::get<0>(shown[1][0]), kUpdateLastProfile);
    EXPECT_FALSE(std::get<2>(shown[1][0])); // greyed while automatic update is on
    EXPECT_EQ(host.svpSettings.informUser, 0);
    dlg.OnCancel(); // the toggles stay
    EXPECT_EQ(host.svpSettings.informUser, 0);
    EXPECT_EQ(host.monitor.autoUpdate, 1);
    // Neither toggle went through the settings apply, which is why Cancel has nothing to take
    // back.
    EXPECT_TRUE(host.applied.empty());
}

TEST_F(EchosounderDialog, LoggerRunImportsWhatTheToolWroteDuringTheRun)
{
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString(dir.string().c_str())));
    auto boxes = std::make_shared<Rux::test_support::MessageBoxScript>();
    Rux::SetMessageBoxService(boxes);
    const fs::path logFiles = dir / "LogFiles";
    fs::create_directories(logFiles);
    {
        // A readable cast in the same folder. Its age alone must keep it out of the import.
        std::ofstream old(logFiles / "old_cast.txt");
        old << "Pressure units: m\n1.0\t10.0\t1500.0\n";
    }
    // Set after the stream above has closed, since the final write would put the time back to now.
    // One hour lies well before the start of the run.
    fs::last_write_time(logFiles / "old_cast.txt", fs::file_time_type::clock::now() - std::chrono::hours(1));
    const fs::path config = dir / "logger.xml";
    {
        std::ofstream xml(config);
        xml << "<XmlConfigSettings><Settings><q1:AppSettings><q1:CommSettings><q1:LoggerType>ValeportMiniSVP"
               "</q1:LoggerType></q1:CommSettings></q1:AppSettings></Settings><Filename><string>cast.txt</string>"
               "</Filename></XmlConfigSettings>";
    }
    host.loggerConfiguration = config.string();
    CDiaEchoSounderSettings dlg(host);
    dlg.SetInitialGroup(kGroupVelocityProfile);
    dlg.OnInitDialog();

    // The message is expected to name the file alone, without its folder.
    host.loggerProgram = (dir / "no_logger").string();
    EXPECT_FALSE(dlg.ConnectToLogger());
    ASSERT_EQ(boxes->texts.size(), 1u);
    EXPECT_EQ(boxes->texts[0], "Can not launch the Sound Velocity Profile logger program.\nThe File \"no_logger\" was "
                               "not found in the Dorvu Program Folder.");

    host.loggerProgram = RUX_SVP_LOGGER;
    std::vector<std::string> previews;
    // Accepts the preview without touching the profile, so what arrives in the working copy is
    // what the dialog read from the tool's file.
    dlg.runModal = [&](QDialog& d) {
        auto& import = dynamic_cast<Svp::ui::CDiaImportSvp&>(d);
        previews.push_back(import.Folder());
        return int(QDialog::Accepted);
    };
    emit dlg.Bar()->itemSelected(1, ItemOf(dlg, 1, ProfileCommand::Logger));
    // The command returns while the tool is still running. The dialog is disabled meanwhile, so
    // the operator can't edit the profiles the result will be added to.
    ASSERT_TRUE(dlg.LoggerRunning());
    EXPECT_FALSE(dlg.isEnabled());
    // The process reports its end through the event loop, which next runs inside wait, so a spy
    // created after the start still sees the signal.
    QSignalSpy ended(dlg.LoggerProcess(), &QProcess::finished);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_TRUE(dlg.isEnabled());
    EXPECT_EQ(previews, (std::vector<std::string>{logFiles.string()}));
    ASSERT_EQ(dlg.Working().profiles.profiles.size(), 3u); // the old file is not the run's
    const Svp::CVelocityProfile& cast = dlg.Working().profiles.profiles[2];
    EXPECT_EQ(cast.samples.size(), 12u);
    // The cast was stamped with the host's position, as an import without a position is.
    EXPECT_EQ(cast.latitude, 52.0);
    EXPECT_EQ(cast.easting, 600000.0);
    EXPECT_EQ(dlg.PendingChanges(), kChangedProfiles);
    EXPECT_NE(dlg.ProfilePage(), nullptr);
    Rux::SetMessageBoxService(nullptr);
    Rux::SetProjectFolders(nullptr);
}

TEST(LoggerConfig, InstrumentAndFileNameFromTheToolsSettings)
{
    // In order: a known instrument with a file name, one without a name, a name in the wrong case,
    // cut-off XML, and a foreign root element. Format 0 means no instrument was recognised, and
    // under the foreign root the file name is ignored as well.
    const struct
    {
        const char* xml;
        int format;
        const char* name;
    } cases[] = {
        {"<XmlConfigSettings><Settings><q1:AppSettings><q1:CommSettings><q1:LoggerType>AmlXBase</q1:LoggerType>"
         "</q1:CommSettings></q1:AppSettings></Settings><Filename><string>x.txt</string></Filename></"
         "XmlConfigSettings>",
         19, "x.txt"},
        {"<XmlConfigSettings><Settings><q1:AppSettings><q1:CommSettings><q1:LoggerType>ValeportSwift</q1:LoggerType>"
         "</q1:CommSettings></q1:AppSettings></Settings></XmlConfigSettings>",
         20, ""},
        {"<XmlConfigSettings><Settings><q1:AppSettings><q1:CommSettings><q1:LoggerType>valeportswift</q1:LoggerType>"
         "</q1:CommSettings></q1:AppSettings></Settings></XmlConfigSettings>",
         0, ""}, // compared exactly
        {"<XmlConfigSettings><Settings>", 0, ""},
        {"<Other><Filename><string>x</string></Filename></Other>", 0, ""},
    };
    for (const auto& c : cases)
    {
        const sLoggerConfig config = ParseLoggerConfig(c.xml);
        EXPECT_EQ(config.formatId, c.format) << c.xml;
        EXPECT_EQ(config.fileName, c.name) << c.xml;
    }
    // A file that can't be opened gives the same result as unusable contents.
    EXPECT_EQ(ReadLoggerConfig("/no/such/file.xml").formatId, 0);
}

// The settings page in the dialog, driven through its grids' own editors:
// the change message when an editor opens, the definition edited in the
// working copy at the end of an edit, rows that follow a chosen method, one
// grid with a selection, and Apply handing the edit to the document.
TEST_F(EchosounderDialog, SettingsPageEditsTheWorkingCopyAndApplyHandsItOver)
{
    using P = CEchoSounderSettingsPage;
    CEchosounderPageFactory::Instance().RegisterBuiltIn();
    auto d = CEsDtmDefList::NewRecord();
    d->systemId = 2;
    // Just the depth window is on, so the range and polygon rows start switched off and can be
    // toggled below.
    d->options = ProcessingOption::Depth;
    d->maxDepth = 100;
    host.copies.esDtm.AddTail(d.release());
    host.processing.drivers.quality = true;
    host.processing.hasSession = true;
    host.processing.lineDataFolder = "/p/LineData/";
    host.processing.lines = {{"/p/LineData/Area.ylmarea", "Area", 4, 2, 3}};
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    dlg.show();
    ASSERT_EQ(Pages(dlg)[0], "Settings");
    dlg.Sheet()->setCurrentIndex(0);
    auto* page = dynamic_cast<CPageEchoSounderSettings*>(dlg.Sheet()->currentWidget());
    ASSERT_NE(page, nullptr);
    EXPECT_GE(host.contextReads, 1);

    CGridCtrl* flags = page->GridCtrl(P::FlagData);
    ASSERT_EQ(flags->GetRowCount(), 9); // header, depth, range, sector, intensity, quality, heave, height, polygon
    EXPECT_EQ(flags->GetItemText(1, 0), "Depth outside");
    EXPECT_EQ(flags->GetItemText(5, 0), "Quality outside");
    EXPECT_EQ(flags->GetItemText(1, 2), "100.00");
    EXPECT_TRUE(flags->GetCellTips());
    EXPECT_TRUE(flags->GetCell(2, 0)->IsTooltipEnabled());
    EXPECT_EQ(flags->GetCell(2, 0)->GetTooltip(), "Using slant range measured from Td head");
    EXPECT_FALSE(flags->GetCell(4, 0)->IsTooltipEnabled()); // "Intensity outside" has none
    // Widening the dialog widens the value columns; the first ones keep 150 (320) pixels, or the
    // width of their widest label where that is more.
    const int before = flags->GetColumnWidth(1);
    dlg.resize(dlg.width() + 200, dlg.height());
    // Lets the resize reach the grids before their column widths are read.
    QApplication::processEvents();
    CGridCtrl* refraction = page->GridCtrl(P::Refraction);
    EXPECT_EQ(flags->GetColumnWidth(0), std::max(150, flags->GetColumnContentWidth(0)));
    EXPECT_EQ(refraction->GetColumnWidth(0), std::max(320, refraction->GetColumnContentWidth(0)));
    EXPECT_GT(flags->GetColumnWidth(1), before);
    // The two value columns share the width left over by the first. One pixel is allowed for an
    // odd remainder.
    EXPECT_NEAR(flags->GetColumnWidth(1) + flags->GetColumnWidth(2),
                flags->viewport()->width() - flags->GetColumnWidth(0), 1);
    EXPECT_EQ(dlg.PendingChanges(), 0);

    // An editor opening on the depth maximum already enables Apply.
    ASSERT_TRUE(flags->EditCell(1, 2));
    EXPECT_EQ(dlg.PendingChanges(), kChangedSettings);
    EXPECT_TRUE(dlg.ApplyButton()->isEnabled());
    auto* edit = qobject_cast<QLineEdit*>(flags->GetEditor());
    ASSERT_NE(edit, nullptr);
    // Typed into the maximum while the minimum is 0. The pair 0 and -4 is swapped, so the minimum
    // becomes -4 and the maximum 0.
    edit->setText("-4"); // below the minimum: stored in order
    flags->EndEditing(Qt::Key_Return);
    // The edits below change this record in place, so the pointer is read again after each of
    // them.
    const sEsDtmDef* working = dlg.Working().esDtm.FindById(2);
    EXPECT_EQ(working->minDepth, -4.0);
    EXPECT_EQ(working->maxDepth, 0.0);
    EXPECT_EQ(flags->GetItemText(1, 1), "-4.00");

    // A check box toggled with the space bar switches the range window on.
    ASSERT_TRUE(flags->EditCell(2, 0, QChar(' ')));
    EXPECT_EQ(working->options, ProcessingOption::Depth | ProcessingOption::Range);
    EXPECT_FALSE(flags->GetCell(2, 1)->IsReadOnly());

    // Choosing a despike method brings its parameter row.
    CGridCtrl* despike = page->GridCtrl(P::Despike);
    ASSERT_EQ(despike->GetRowCount(), 1);
    ASSERT_TRUE(despike->EditCell(0, 1));
    auto* combo = qobject_cast<QComboBox*>(despike->GetEditor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText("Single Spike"));
    despike->EndEditing(Qt::Key_Return);
    EXPECT_EQ(working->despikeMethod, 1);
    ASSERT_EQ(despike->GetRowCount(), 2);
    EXPECT_EQ(despike->GetItemText(1, 0), "Max. spike");
    // Choosing the method also sets its parameter to 0.5, which the document receives further down
    // without the operator typing it.
    EXPECT_EQ(despike->GetItemText(1, 1), "0.50");

    // The polygon combos offer the session's route line.
    ASSERT_TRUE(flags->EditCell(8, 0, QChar(' ')));
    ASSERT_TRUE(flags->EditCell(8, 1));
    combo = qobject_cast<QComboBox*>(flags->GetEditor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(combo->findText("Area"));
    flags->EndEditing(Qt::Key_Return);
    // Four names separated by bars share one field. The first is set and the other three are
    // empty.
    EXPECT_STREQ(reinterpret_cast<const char*>(working->bytes + kPolygonNamesOffset), "Area|||");
    EXPECT_EQ(flags->GetItemText(8, 1), "Area");

    // Only one grid shows a selection.
    flags->SetFocusCell(1, 1);
    despike->SetFocusCell(0, 1);
    // A focus row of -1 means no selection: taking the focus in one grid clears it in the other.
    EXPECT_EQ(flags->GetFocusRow(), -1);
    EXPECT_EQ(despike->GetFocusRow(), 0);

    // The document's copy is untouched until Apply.
    EXPECT_EQ(host.copies.esDtm.FindById(2)->maxDepth, 100.0);
    // False is enough here, unlike after SetModified with false, because opening an editor has
    // enabled Apply.
    dlg.ApplyEsSettings(false);
    ASSERT_EQ(host.applied.size(), 1u);
    const sEsDtmDef* applied = host.applied[0].esDtm.FindById(2);
    EXPECT_EQ(applied->minDepth, -4.0);
    EXPECT_EQ(applied->despikeMethod, 1);
    EXPECT_EQ(applied->despikeParameter, 0.5);
    EXPECT_EQ(dlg.PendingChanges(), 0);
    RegisterStandInPages();
}

// A multi-transducer system gets the page with its smaller set of rows.
TEST_F(EchosounderDialog, SettingsPageOfAMultiTransducerSystem)
{
    using P = CEchoSounderSettingsPage;
    CEchosounderPageFactory::Instance().RegisterBuiltIn();
    // Leaves system 5 as the only one, so the dialog opens on it without a selection.
    host.systems.RemoveAll();
    AddSystem(host.systems, 5, 26, "Transducers");
    auto d = CEsDtmDefList::NewRecord();
    d->systemId = 5;
    // A method the page has no row for. Building the page sets it to 0 in the working copy, so no
    // despiking stays active that the operator could not see.
    d->despikeMethod = 3;
    host.copies.esDtm.AddTail(d.release());
    CDiaEchoSounderSettings dlg(host);
    dlg.OnInitDialog();
    auto* page = dynamic_cast<CPageEchoSounderSettings*>(dlg.Sheet()->widget(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GridCtrl(P::FlagData)->GetRowCount(), 5); // header, depth, heave, height, polygon
    EXPECT_EQ(page->GridCtrl(P::Beam)->GetRowCount(), 1);
    EXPECT_EQ(page->GridCtrl(P::Despike)->GetRowCount(), 0);
    EXPECT_EQ(dlg.Working().esDtm.FindById(5)->despikeMethod, 0);
    RegisterStandInPages();
}
