// The frame-kept settings through the registry store: defaults and rules on
// reading, the round trip, and the window state.
#include "Core/shell/ui/FrameSettings.h"
#include "Core/app/tests/doc_access.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>

#include "Core/app/ControllerDoc.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Registry.h"

namespace
{
using namespace Rux::Shell;

// A registry of its own for each test.
class FrameSettingsRegistry : public ::testing::Test
{
protected:
    // Each test gets a fresh folder and a store file of its own in it, so nothing a test writes
    // reaches the operator's settings or the next test.
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X characters, so the template has to be a
        // modifiable string and not a literal.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ruxframeXXXXXX").string();
        m_dir = mkdtemp(tmpl.data());
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (m_dir / "user.db").string());
    }
    void TearDown() override
    {
        // The root is moved off user.db before the folder that holds it is removed. The error_code
        // overload of remove_all reports a failure without throwing, so a leftover folder does not
        // fail a test.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // Opens the section anew at each call. Tests write through one object and read through
    // another, which shows that the values passed through the store and not through a shared
    // object.
    static CRUXRegistry Program() { return CRUXRegistry("Controller", 2, 1); }
    std::filesystem::path m_dir;
};

TEST_F(FrameSettingsRegistry, EmptyStoreGivesDefaultsAndWritesTheAbsentOnes)
{
    // What the structure holds before the load serves as the default for an absent value, so the
    // two assignments below stand for values the caller already has.
    sFrameSettings s;
    s.displayStartupTimeoutMs = 20500; // the document's own time-out
    s.autoExit = 1;                    // a value read without default keeps this
    {
        // The block closes this registry object before the checks, which open the section again to
        // see what the load left in the store.
        CRUXRegistry r = Program();
        LoadFrameSettings(r, s);
    }
    EXPECT_EQ(s.cycleMode, 1u);
    // 973 already contains the bit 0x200, so the expected number is 973 itself; the OR spells out
    // that this bit must be set after a load. ReadingRules shows the bit being added to a stored
    // 1.
    EXPECT_EQ(s.showSessionFlag, 973u | 0x200u);
    EXPECT_EQ(s.svpMonitorIntervalMs, 5000u);
    EXPECT_EQ(s.displayStartupTimeoutMs, 20000u); // rounded down to whole seconds
    EXPECT_EQ(s.autoExit, 1);
    EXPECT_EQ(s.svpMonitor.informUser, 1);
    EXPECT_EQ(s.svpMonitor.autoUpdate, 0);
    EXPECT_EQ(s.iconColor, 0);

    CRUXRegistry r = Program();
    CString color;
    // From here the store itself is checked: the load has put in the text and the numbers it found
    // absent, and "red" is the text that matches iconColor 0 above.
    ASSERT_TRUE(r.ReadString("Controller Icon Color", color));
    EXPECT_EQ(color.str(), "red");
    int value = -1;
    EXPECT_TRUE(r.ReadInt("TideDataDefaultTideFolder", value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(r.ReadInt("DoNotAutoCheckSessionFileChange", value));
    EXPECT_TRUE(r.ReadInt("ShowOrcaFlexTouchdownMethod", value));
    EXPECT_FALSE(r.ReadInt("Cycle Mode", value)); // plain defaults are not written on reading
}

// Stores one raw value per case and checks what the load makes of it, so limits, masks and unit
// changes on reading are pinned one at a time.
TEST_F(FrameSettingsRegistry, ReadingRules)
{
    // The pointer to member lets one loop check different fields: s.*c.field picks the field that
    // the stored name feeds.
    struct Case
    {
        const char* name;
        unsigned stored;
        unsigned sFrameSettings::*field;
        unsigned expected;
    };
    // The monitor interval is held within 1000 to 60000, so 500 gives 1000 and 70000 gives 60000.
    // A zero is replaced: cycle mode becomes 1000 and the time-outs 20000, 20000 and 8000. The
    // display time-out is stored in seconds and held in milliseconds, so 30 gives 30000. Of 0x7F
    // only 0x40 is left, as the six low bits are dropped.
    const Case cases[] = {
        {"SVP Monitor Timer Interval [msec]", 500, &sFrameSettings::svpMonitorIntervalMs, 1000},
        {"SVP Monitor Timer Interval [msec]", 1000, &sFrameSettings::svpMonitorIntervalMs, 1000},
        {"SVP Monitor Timer Interval [msec]", 70000, &sFrameSettings::svpMonitorIntervalMs, 60000},
        {"Cycle Mode", 0, &sFrameSettings::cycleMode, 1000},
        {"Cycle Mode", 5, &sFrameSettings::cycleMode, 5},
        {"DoNotTellAgainFlag", 0x7F, &sFrameSettings::doNotTellAgainFlag, 0x40},
        {"ShowSessionFlag", 1, &sFrameSettings::showSessionFlag, 0x201},
        {"Display Startup Timeout [s]", 30, &sFrameSettings::displayStartupTimeoutMs, 30000},
        {"Display Startup Timeout [s]", 0, &sFrameSettings::displayStartupTimeoutMs, 20000},
        {"Exit Command Timeout [ms]", 0, &sFrameSettings::exitCommandTimeoutMs, 20000},
        {"Exit Command Timeout [ms]", 9000, &sFrameSettings::exitCommandTimeoutMs, 9000},
        {"Init Command Timeout [ms]", 0, &sFrameSettings::initCommandTimeoutMs, 8000},
    };
    for (const Case& c : cases)
    {
        // Cleared before the section is opened, because a load also writes absent values and the
        // same name occurs in several cases; without this a case could read what an earlier one
        // left.
        DeleteRegistrySettings("Controller", 2, 1);
        CRUXRegistry r = Program();
        r.WriteUInt(c.name, c.stored);
        sFrameSettings s;
        LoadFrameSettings(r, s);
        EXPECT_EQ(s.*c.field, c.expected) << c.name << " " << c.stored;
    }
}

// Shutting the computer down by remote command is off unless the store says
// otherwise; the global hot keys option reaches the document as stored.
TEST_F(FrameSettingsRegistry, RemoteShutDownAndGlobalKeysReachTheDocument)
{
    // Here -1 means that neither value is written, so the first pass runs on absent values.
    for (const int stored : {-1, 0, 1})
    {
        CRUXRegistry r = Program();
        if (stored >= 0)
        {
            r.WriteInt("Allow Remote Shut Down", stored);
            r.WriteInt("Use Global Keys", stored);
        }
        sFrameSettings s;
        LoadFrameSettings(r, s);
        Rux::App::CControllerDoc doc;
        // Set to true beforehand so that the absent case proves something: applying the settings
        // has to switch the permission off, not merely leave it alone.
        DocAccess::operations(doc).remoteShutDownAllowed = true;
        ApplyFrameSettings(s, doc);
        EXPECT_EQ(DocAccess::operations(doc).remoteShutDownAllowed, stored == 1) << stored;
        EXPECT_EQ(DocAccess::useGlobalKeys(doc), stored == 1 ? 1 : 0) << stored;
        // The way back is checked too: what the document holds after applying must be collected as
        // the same 0 or 1.
        sFrameSettings back;
        CollectFrameSettings(doc, back);
        EXPECT_EQ(back.allowRemoteShutDown, stored == 1 ? 1 : 0);
        // Both values are removed so that each pass begins without them, whatever the pass before
        // has stored.
        r.DeleteValue("Allow Remote Shut Down");
        r.DeleteValue("Use Global Keys");
    }
}

// "History File Dump" switches the recordings' history file on and off; an
// absent value leaves the document's choice as it was, and the choice is
// written back as it stands.
TEST_F(FrameSettingsRegistry, HistoryFileDumpReachesTheRecording)
{
    // One pass: what is stored, and whether the history is active before and after the load. Any
    // stored number but 0 switches it on, which the case with 7 shows.
    struct Case
    {
        int stored; // -1: absent
        bool activeBefore;
        bool activeAfter;
    } const cases[] = {{-1, false, false}, {-1, true, true}, {0, true, false}, {1, false, true}, {7, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.activeBefore);
        CRUXRegistry r = Program();
        // The save at the end of each pass writes this value, so without the delete an "absent"
        // case that followed another would find it present.
        r.DeleteValue("History File Dump");
        if (c.stored >= 0)
            r.WriteInt("History File Dump", c.stored);
        Rux::App::CControllerDoc doc;
        doc.Recording().SetHistoryActive(c.activeBefore);
        // As the main frame loads them: the document's values are the defaults.
        sFrameSettings s;
        // Collecting has to come before loading. With nothing stored, the load then keeps the
        // document's own choice; a default-constructed structure would replace it by the
        // structure's default in the case {-1, true, true} or {-1, false, false}.
        CollectFrameSettings(doc, s);
        LoadFrameSettings(r, s);
        ApplyFrameSettings(s, doc);
        EXPECT_EQ(doc.Recording().IsHistoryActive(), c.activeAfter);
        sFrameSettings back;
        CollectFrameSettings(doc, back);
        SaveFrameSettings(r, back);
        int written = -1;
        ASSERT_TRUE(r.ReadInt("History File Dump", written));
        // The choice is written back as 0 or 1, so a stored 7 becomes 1 after one load and save.
        EXPECT_EQ(written, c.activeAfter ? 1 : 0);
    }
}

// The colour is searched for within the text regardless of case, and the order of the search
// decides when two names occur: "green-yellow" gives 1 for yellow and "bluegreen" gives 2 for
// blue.
TEST(IconColorTest, YellowBeforeBlueBeforeGreen)
{
    const std::pair<const char*, int> cases[] = {
        {"red", 0}, {"BLUE", 2}, {"Green", 3}, {"green-yellow", 1}, {"bluegreen", 2}, {"", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IconColorFromText(text), expected) << text;
}

// Saves a filled structure and loads it into a new one. A new setting needs a value here and a
// check below, and the value should differ from the default, since otherwise the check passes even
// if the setting is never stored.
TEST_F(FrameSettingsRegistry, RoundTripKeepsEveryValue)
{
    sFrameSettings out;
    out.useGlobalKeys = 1;
    out.copyHeightOption = 0;
    // This and the next value already satisfy the reading rules: 0x140 has none of the six low
    // bits that a load drops, and 0x3FF contains 0x200. Other values could come back changed.
    out.doNotTellAgainFlag = 0x140;
    out.showSessionFlag = 0x3FF;
    // A whole number of seconds, because the store keeps this time-out in seconds; a remainder in
    // milliseconds would be lost. The next two are stored in milliseconds and may take any number.
    out.displayStartupTimeoutMs = 45000;
    out.exitCommandTimeoutMs = 12345;
    out.initCommandTimeoutMs = 5432;
    out.beepFrequency = 880;
    out.beepLength = 55;
    out.cycleMode = 4;
    out.maxTriggerFrequency = 20;
    out.autoExit = 1;
    out.autoSaveSettings = 1;
    out.startSocketServer = 1;
    out.historyFileDump = 1;
    // Filled by the order of the members, so reordering them changes the meaning of this line. The
    // checks below tie 3 to fileFormat, 4 to targetLayer and the last 0 to mode.
    out.gridImport = {3, "/grids/a.grd", 2, 4, 0};
    out.openESAtStartUp = 1;
    out.rcDiaES = RECT{1, 2, 300, 400};
    out.startPelgraOnExit = 0;
    out.lastDriverSettingsMenu = 7;
    out.displaySetRetrieveMode = 2;
    out.userDefinedActiveDisplaySet = "Survey";
    out.lastActiveDisplaySet = "Dredge";
    out.saveDisplayStateOnExit = 0;
    out.enableStickyWindows = 0;
    out.enableFreezeWindows = 1;
    out.enableMinimizeWindows = 1;
    out.enableMaximizeWindows = 1;
    out.enableRestoreWindows = 1;
    out.enableCloseWindows = 1;
    out.loadSharedSettings = 1;
    out.searchAllSections = false;
    out.narrowSearchMaxDistAcross = 7.5;
    out.narrowSearchDistance = 25.25;
    out.svpSettings.autoUpdate = 1;
    out.svpSettings.informUser = 0;
    out.svpSettings.systemId = 42;
    // The text is a fixed array in the structure; snprintf cuts to its size and ends it with a
    // null character.
    std::snprintf(out.svpSettings.text, sizeof out.svpSettings.text, "probe");
    out.svpMonitor.useDepthInterval = 1;
    out.svpMonitor.depthInterval = 0.5;
    out.svpMonitor.pressureOffset = 2.5;
    out.svpMonitor.castFilter = 2;
    out.svpMonitor.autoUpdate = 1;
    out.svpMonitor.informUser = 0;
    out.svpMonitor.format = 3;
    out.svpMonitor.userFormat = 1;
    out.svpMonitor.folder = "/svp/in";
    out.svpMonitorIntervalMs = 2000;
    out.ppFlags[0] = 0x11;
    out.ppSort[11] = 9;
    out.SetAllowDisableSessionHistory(true);
    {
        CRUXRegistry r = Program();
        SaveFrameSettings(r, out);
    }
    // Starts from the defaults, so a value that was not stored shows up as a default in the checks
    // below.
    sFrameSettings in;
    CRUXRegistry r = Program();
    LoadFrameSettings(r, in);

    EXPECT_EQ(in.useGlobalKeys, 1);
    EXPECT_EQ(in.copyHeightOption, 0);
    EXPECT_EQ(in.doNotTellAgainFlag, 0x140u);
    EXPECT_EQ(in.showSessionFlag, 0x3FFu);
    EXPECT_EQ(in.displayStartupTimeoutMs, 45000u);
    EXPECT_EQ(in.exitCommandTimeoutMs, 12345u);
    EXPECT_EQ(in.initCommandTimeoutMs, 5432u);
    EXPECT_EQ(in.beepFrequency, 880u);
    EXPECT_EQ(in.beepLength, 55u);
    EXPECT_EQ(in.cycleMode, 4u);
    EXPECT_EQ(in.maxTriggerFrequency, 20);
    EXPECT_EQ(in.autoExit, 1);
    EXPECT_EQ(in.autoSaveSettings, 1);
    EXPECT_EQ(in.startSocketServer, 1);
    EXPECT_EQ(in.historyFileDump, 1);
    EXPECT_EQ(in.gridImport.fileFormat, 3);
    EXPECT_EQ(in.gridImport.sourceFile, "/grids/a.grd");
    EXPECT_EQ(in.gridImport.targetLayer, 4);
    EXPECT_EQ(in.gridImport.mode, 0);
    EXPECT_EQ(in.openESAtStartUp, 1);
    EXPECT_EQ(in.rcDiaES.right, 300);
    EXPECT_EQ(in.startPelgraOnExit, 0);
    EXPECT_EQ(in.lastDriverSettingsMenu, 7);
    EXPECT_EQ(in.displaySetRetrieveMode, 2);
    EXPECT_EQ(in.userDefinedActiveDisplaySet, "Survey");
    EXPECT_EQ(in.lastActiveDisplaySet, "Dredge");
    EXPECT_EQ(in.saveDisplayStateOnExit, 0);
    EXPECT_EQ(in.enableStickyWindows, 0);
    // Five switches checked in one sum: each was set to 1, so one that was lost makes it 4. A
    // failure here does not say which one.
    EXPECT_EQ(in.enableFreezeWindows + in.enableMinimizeWindows + in.enableMaximizeWindows + in.enableRestoreWindows +
                  in.enableCloseWindows,
              5);
    EXPECT_EQ(in.loadSharedSettings, 0); // taken for one start only
    EXPECT_FALSE(in.searchAllSections);
    EXPECT_DOUBLE_EQ(in.narrowSearchMaxDistAcross, 7.5);
    EXPECT_DOUBLE_EQ(in.narrowSearchDistance, 25.25);
    EXPECT_EQ(in.svpSettings.autoUpdate, 1);
    EXPECT_EQ(in.svpSettings.informUser, 0);
    EXPECT_EQ(in.svpSettings.systemId, 42);
    EXPECT_STREQ(in.svpSettings.text, "probe");
    EXPECT_EQ(in.svpMonitor.useDepthInterval, 1);
    EXPECT_DOUBLE_EQ(in.svpMonitor.depthInterval, 0.5);
    EXPECT_DOUBLE_EQ(in.svpMonitor.pressureOffset, 2.5);
    EXPECT_EQ(in.svpMonitor.castFilter, 2);
    EXPECT_EQ(in.svpMonitor.autoUpdate, 1);
    EXPECT_EQ(in.svpMonitor.informUser, 0);
    EXPECT_EQ(in.svpMonitor.format, 3);
    EXPECT_EQ(in.svpMonitor.userFormat, 1);
    EXPECT_EQ(in.svpMonitor.folder, "/svp/in");
    EXPECT_EQ(in.svpMonitorIntervalMs, 2000u);
    EXPECT_EQ(in.ppFlags[0], 0x11);
    EXPECT_EQ(in.ppSort[11], 9);
    EXPECT_TRUE(in.AllowDisableSessionHistory());

    // "AllowDisableSessionHistory" wins over the bit of the stored flags.
    r.WriteInt("AllowDisableSessionHistory", 0);
    // The second load goes into the structure already in use, so it has to turn the permission
    // from true to false; ppFlags[0] must come through unchanged.
    LoadFrameSettings(r, in);
    EXPECT_FALSE(in.AllowDisableSessionHistory());
    EXPECT_EQ(in.ppFlags[0], 0x11);
}

// On reading, a time-out of 0 means the default, so storing one would carry no information. The
// display time-out of 500 ms is 0 in whole seconds and falls under the same rule.
TEST_F(FrameSettingsRegistry, ShortTimeoutsAreNotWritten)
{
    sFrameSettings out;
    out.displayStartupTimeoutMs = 500;
    out.exitCommandTimeoutMs = 0;
    out.initCommandTimeoutMs = 0;
    CRUXRegistry r = Program();
    SaveFrameSettings(r, out);
    // Only receives a value if one is found; the checks are on the results of the reads, which
    // must report that the names are absent.
    UINT value = 0;
    EXPECT_FALSE(r.ReadUInt("Display Startup Timeout [s]", value));
    EXPECT_FALSE(r.ReadUInt("Exit Command Timeout [ms]", value));
    EXPECT_FALSE(r.ReadUInt("Init Command Timeout [ms]", value));
}

// The list of sockets ends at the first one whose mode is 0. Of the four sockets here the third is
// unused, so two are stored, and the fourth is left out although its mode is 1.
TEST_F(FrameSettingsRegistry, DtmSocketsUpToTheFirstUnused)
{
    sDtmSocketOutput out;
    out.enable = 1;
    out.version = 2;
    out.sockets.resize(4);
    for (int k = 0; k < 4; ++k)
    {
        // Port, address and system number all depend on k, so the checks on socket 1 (port 5001,
        // address ending in 2, system 1) would notice sockets that were mixed up.
        out.sockets[std::size_t(k)].mode = 1;
        out.sockets[std::size_t(k)].port = 5000 + k;
        out.sockets[std::size_t(k)].ip = 0xC0A80001u + unsigned(k);
        out.sockets[std::size_t(k)].systems[19] = k;
    }
    out.sockets[2].mode = 0;
    // The name given becomes a subsection below the common one; the doubled backslash in the
    // expected text is a single separator.
    const std::string section = DtmSocketOutputSectionName("Harbour");
    EXPECT_EQ(section, "DTM Socket Output Setup\\Harbour");
    {
        CRUXRegistry r(section.c_str(), 2, 1);
        EXPECT_TRUE(SaveDtmSocketOutput(r, out));
    }
    CRUXRegistry r(section.c_str(), 2, 1);
    sDtmSocketOutput in;
    LoadDtmSocketOutput(r, in);
    ASSERT_EQ(in.sockets.size(), 2u);
    EXPECT_EQ(in.enable, 1);
    EXPECT_EQ(in.version, 2);
    EXPECT_EQ(in.sockets[1].port, 5001);
    EXPECT_EQ(in.sockets[1].ip, 0xC0A80002u);
    EXPECT_EQ(in.sockets[1].systems[19], 1);

    // A hostile count reads no more than ten sockets.
    r.WriteInt("DTM Socket Output - Nr of Sockets", 1000000);
    // The same structure is loaded again and its size is set anew, from 2 to 10, not added to.
    // Only two sockets were saved, so the other entries are made without stored values of their
    // own.
    LoadDtmSocketOutput(r, in);
    EXPECT_EQ(in.sockets.size(), 10u);
    sDtmSocketOutput none;
    // Saving a setup without sockets reports false, while the setup with two used sockets above
    // reported true.
    EXPECT_FALSE(SaveDtmSocketOutput(r, none));
}

TEST_F(FrameSettingsRegistry, OptionFlagsAndTheirNotice)
{
    // Opened without a section name: these flags are kept in the common part of the store, not in
    // the Controller section that Program() opens.
    CRUXRegistry common(2, 1);
    sOptionFlags flags;
    EXPECT_EQ(ReadOptionFlags(common, flags), "");
    EXPECT_EQ(flags.continueOnMissingComPorts, 0);
    common.WriteInt("Advanced User Support", 1);
    EXPECT_EQ(ReadOptionFlags(common, flags), "");
    // Nothing was stored for the missing ports, yet the flag went from 0 to 1: an absent value
    // follows the advanced user support.
    EXPECT_EQ(flags.continueOnMissingComPorts, 1);
    // The value 2 is what brings up the notice; with 1 above there was none. Both supports are set
    // so that the order of the two lines and the line break between them are checked.
    flags.advancedUserSupport = 2;
    flags.computeAttitudeSupport = 2;
    flags.continueOnMissingComPorts = 0;
    WriteOptionFlags(common, flags);
    sOptionFlags again;
    EXPECT_EQ(ReadOptionFlags(common, again), "Advanced user support is enabled\nAttitude computation is enabled");
    int stored = -1;
    // The blank at the end belongs to the stored name. Trimming it would look for another value
    // and miss the ones already in stores.
    EXPECT_TRUE(common.ReadInt("Continue on Missing Com Ports ", stored));
}

// Takes the state of one window through the store into a second one. A load that finds nothing
// usable returns false but still fills in the default placement, so the caller always has a
// position to work with.
TEST_F(FrameSettingsRegistry, WindowStateIsStoredAndRestored)
{
    sWindowState state;
    CRUXRegistry r = Program();
    EXPECT_FALSE(LoadWindowState(r, state));
    EXPECT_EQ(state.placement.rcNormalPosition.left, 100);
    EXPECT_EQ(state.placement.rcNormalPosition.bottom, 485);
    EXPECT_TRUE(state.statusBarVisible);

    QMainWindow first;
    // QMainWindow makes its status bar at the first call, so this creates the one that is hidden
    // below.
    first.statusBar();
    first.setGeometry(120, 130, 400, 300);
    first.statusBar()->hide();
    StoreWindowState(r, CaptureWindowState(first));

    sWindowState loaded;
    ASSERT_TRUE(LoadWindowState(r, loaded));
    QMainWindow second;
    ApplyWindowState(second, loaded);
    EXPECT_EQ(second.geometry().size(), QSize(400, 300));
    EXPECT_EQ(second.geometry().topLeft(), QPoint(120, 130));
    // isHidden tells whether the bar itself is hidden. isVisible would be false in any case here,
    // as the second window is never shown, and would prove nothing.
    EXPECT_TRUE(second.statusBar()->isHidden());

    // A damaged block (no size) is not used.
    sDisplaySettings damaged{};
    r.WriteDisplaySettings(damaged);
    EXPECT_FALSE(LoadWindowState(r, loaded));
    // The structure still held the stored window, whose right edge was 120 + 400 = 520. Finding
    // 550 shows that a refused block resets the placement to the defaults and does not leave the
    // earlier values.
    EXPECT_EQ(loaded.placement.rcNormalPosition.right, 550);
}
} // namespace

namespace
{
using namespace Rux::Shell;

// A session is looked for under the project's own name first and under the alternate name only if
// that has none. The last argument selects one of two modes, which are stored apart.
TEST_F(FrameSettingsRegistry, ProjectSessionFallsBackToTheAlternateName)
{
    CSession session;
    session.SequenceNr = 17;
    SaveProjectSession(session, "", "Alternate", true);

    CSession read;
    EXPECT_TRUE(LoadProjectSession(read, "Harbour", "Alternate", true));
    EXPECT_EQ(read.SequenceNr, 17);
    EXPECT_FALSE(LoadProjectSession(read, "Harbour", "Alternate", false)); // the other mode has its own

    session.SequenceNr = 3;
    SaveProjectSession(session, "Harbour", "", true);
    // The alternate still holds 17, so reading 3 shows that the project's own session goes first
    // once it exists.
    EXPECT_TRUE(LoadProjectSession(read, "Harbour", "Alternate", true));
    EXPECT_EQ(read.SequenceNr, 3);
}

// The XTF storage setup lives beside the session in the project session
// section, so a project reopened stores its sonar data as before.
TEST_F(FrameSettingsRegistry, ProjectSessionKeepsTheXtfSetup)
{
    CSession session;
    Rux::Xtf::CStorageSetup xtf;
    // Two setups are changed in different ways: number 1 gets a suffix and number 0 keeps its
    // default one, so the checks below can tell them apart.
    xtf.GetBasicSetup(1)->SetFileNameSuffix("Stbd");
    xtf.GetBasicSetup(0)->SetSonarType(53);
    xtf.GetBasicSetup(0)->AddSingleBeamEchosounder(12);
    xtf.SetMode(2);
    SaveProjectSession(session, "Harbour", "", true, &xtf);

    Rux::Xtf::CStorageSetup read;
    EXPECT_TRUE(LoadProjectSession(session, "Harbour", "", true, &read));
    EXPECT_EQ(read, xtf);
    EXPECT_EQ(read.GetSuffix(1), "Stbd");
    EXPECT_EQ(read.GetSuffix(0), "XTF1");

    // A project without a stored setup gets the defaults.
    SaveProjectSession(session, "Dock", "", true);
    // The structure still holds Harbour's setup at this point. It must be reset by the load, or a
    // project without a setup would take over the sonar setup of the project opened before it.
    EXPECT_TRUE(LoadProjectSession(session, "Dock", "", true, &read));
    EXPECT_EQ(read, Rux::Xtf::CStorageSetup());
}

// Settings and fire definitions are saved with the session, then loaded into definitions that only
// partly match the saved ones.
TEST_F(FrameSettingsRegistry, ProjectSessionKeepsTheEventingSettingsAndFireDefinitions)
{
    CSession session;
    Rux::Event::sEventingSettings settings = Rux::Event::DefaultEventingSettings();
    Rux::Event::SetEventingText(settings.database, "/data/job.evtdb");
    settings.loggingMode = 2;
    settings.flag = 2;
    Rux::Event::CFireDefCollection first, second;
    first.ObservationId = 75;
    first.FireDefs = {Rux::Event::CFireDef(Rux::Event::FireDredgerDumping, 1), Rux::Event::CFireDef(1005, 2)};
    // Sets the stored definition apart, so that the comparison at the end shows it was taken whole
    // from the store and not rebuilt.
    first.FireDefs[0].TargetObservationId = 76;
    second.ObservationId = 80;
    // Holds pointers to the settings and collections, not copies, so these must live as long as
    // the structure is used. The load further down writes its results through the same kind of
    // pointers.
    sProjectEventing saved{&settings, {&first, &second}};
    SaveProjectSession(session, "Harbour", "", true, nullptr, &saved);

    // The event outputs as the next open builds them: the stored definitions
    // replace theirs by observation and template.
    Rux::Event::sEventingSettings read = Rux::Event::DefaultEventingSettings();
    Rux::Event::CFireDefCollection rebuilt;
    rebuilt.ObservationId = 75;
    // The second argument is the template the definitions are matched by. Template 1 occurs in
    // both lists, so the stored dredger dumping definition replaces this one; template 3 was not
    // stored and stays as built.
    rebuilt.FireDefs = {Rux::Event::CFireDef(1005, 1), Rux::Event::CFireDef(1005, 3)};
    sProjectEventing loading{&read, {&rebuilt}};
    EXPECT_TRUE(LoadProjectSession(session, "Harbour", "", true, nullptr, &loading));
    EXPECT_STREQ(read.database, "/data/job.evtdb");
    EXPECT_EQ(read.loggingMode, 2);
    EXPECT_EQ(read.flag, 2);
    EXPECT_STREQ(read.formatSpecifier, Rux::Event::kDefaultEventFormatSpecifier);
    // The stored definition for template 2 has no counterpart in the rebuilt list and is not
    // added, so the count stays at 2. The stored collection for observation 80 has no partner
    // either and is passed over.
    ASSERT_EQ(rebuilt.FireDefs.size(), 2u);
    EXPECT_EQ(rebuilt.FireDefs[0], first.FireDefs[0]);
    EXPECT_EQ(rebuilt.FireDefs[1], Rux::Event::CFireDef(1005, 3));
}

// Stored paths may name a place the project has since left, written with either kind of separator.
// The files are found by name below the current project folder or the alternate one.
TEST_F(FrameSettingsRegistry, ProjectFilesFoundAgainAfterTheProjectMoved)
{
    const std::filesystem::path project = m_dir / "New";
    const std::filesystem::path alternate = m_dir / "Alt";
    std::filesystem::create_directories(project / "GridData" / "surf");
    std::filesystem::create_directories(alternate / "GridData");
    std::filesystem::create_directories(project / "DtmData");
    std::ofstream((project / "GridData" / "surf" / "surf.surface").string()) << "s";
    std::ofstream((alternate / "GridData" / "old.grd").string()) << "g";
    std::ofstream((project / "DtmData" / "run.kvt").string()) << "k";
    std::ofstream((alternate / "run2.kvt").string()) << "k";
    // In order: the project folder, the alternate folder, and the names of the subfolders for
    // grids and for DTM files.
    const sProjectFolders folders{project.string(), alternate.string(), "GridData", "DtmData"};

    // The first grid exists only in the alternate folder and the surface only in the project, in a
    // subfolder, so both places are covered. run2.kvt does lie in the alternate folder, which
    // shows that a DTM file is not taken from there.
    const std::pair<const char*, std::string> cases[] = {
        {"D:\\Jobs\\Old\\GridData\\old.grd", (alternate / "GridData" / "old.grd").string()},
        {"/old/GridData/surf/surf.surface", (project / "GridData" / "surf" / "surf.surface").string()},
        {"D:\\Old\\DtmData\\run.kvt", (project / "DtmData" / "run.kvt").string()},
        {"D:\\Old\\run2.kvt", ""}, // only looked for in the project's DTM folder
        {"/old/missing.grd", ""},
        {"/old/notes.txt", ""},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(GetProjectFilePath(stored, folders), expected) << stored;

    sProjectFiles out;
    // The first path no longer exists and must come back as the file in the alternate folder; the
    // second still exists and must come back unchanged.
    out.soundingFiles = {"/gone/old.grd", (project / "GridData" / "surf" / "surf.surface").string()};
    out.soundingFileFormat = 3;
    out.gridFormats = {1, 3, 0, -1};
    out.sensitivityCorridor = 2.5;
    // run.kvt does exist in the project's DTM folder, but the load below returns this path as it
    // was stored: only the sounding files are looked for again while loading.
    out.dtmFile = "/x/run.kvt";
    out.dtmFileFormat = 2;
    out.dtmFileMode = 1;
    CRUXRegistry section(ProjectSectionName("New").c_str(), 2, 1);
    SaveProjectFiles(section, out);
    sProjectFiles in;
    LoadProjectFiles(section, in, folders);
    ASSERT_EQ(in.soundingFiles.size(), 2u);
    EXPECT_EQ(in.soundingFiles[0], (alternate / "GridData" / "old.grd").string());
    EXPECT_EQ(in.soundingFiles[1], out.soundingFiles[1]);
    EXPECT_EQ(in.soundingFileFormat, 3);
    EXPECT_EQ(in.gridFormats[3], -1);
    EXPECT_DOUBLE_EQ(in.sensitivityCorridor, 2.5);
    EXPECT_EQ(in.dtmFile, "/x/run.kvt");
    EXPECT_EQ(in.dtmFileFormat, 2);
    EXPECT_EQ(in.dtmFileMode, 1); // written as "DtmFileMode", names are not case-sensitive

    section.WriteInt("SoundingFiles", 1 << 30);
    LoadProjectFiles(section, in, folders);
    // The stored count is far beyond the array of grids; the load has to limit it to kGrids before
    // it sizes the list.
    EXPECT_LE(in.soundingFiles.size(), std::size_t(sProjectFiles::kGrids));
}
} // namespace

namespace
{
// A value of the store as it is kept: its type and bytes (empty: none).
std::pair<DWORD, std::vector<BYTE>> StoredValue(CRUXRegistry& section, const char* name)
{
    // Asks twice: first without a buffer to learn the type and size, then with a buffer of that
    // size. The raw bytes are needed because the typed reads could not show a damaged value as it
    // stands.
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(section.GetKey(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<BYTE> bytes(size);
    RegQueryValueEx(section.GetKey(), name, nullptr, &type, bytes.data(), &size);
    return {type, bytes};
}

// A session value the start cannot take as it stands is told by name and
// why, and the store keeps it through every save until its part of the
// session is set anew; then the new value is written.
TEST(FrameSettings, SessionValuesThatCannotBeReadAreToldAndKeptUntilSetAnew)
{
    // One kind of damage: how it is put into the store, the reason the load must give for it, and
    // the change to the session that allows the value to be written over.
    struct sCase
    {
        const char* name; // the damaged value
        const char* why;
        std::function<void(CRUXRegistry&)> damage;
        std::function<void(CSession&)> setAnew;
    };
    // Shorter than the 312 bytes of a main line record, so the load can refuse it by its length
    // alone.
    const BYTE cut[100] = {1};
    // Where the damage is in an entry, the count and type are stored correctly first, so that the
    // load gets as far as the damaged value and reports just that one. The two blanks before the 0
    // are part of the stored names.
    const sCase cases[] = {
        {"AdditionalTerrainCount", "it counts 1000000 terrains where a session has at most 10",
         [](CRUXRegistry& s) { s.WriteDWord("AdditionalTerrainCount", 1000000); },
         [](CSession& session) { session.Terrains[0].Type = CTerrainDef::ManualHeight; }},
        {"Terrain  0 - Manual", "it is not a number",
         [](CRUXRegistry& s) {
             s.WriteDWord("AdditionalTerrainCount", 1);
             s.WriteDWord("Terrain  0 - Type", CTerrainDef::ManualHeight);
             s.WriteDouble("Terrain  0 - Manual", std::nan(""));
         },
         [](CSession& session) { session.Terrains[0].Manual = 7.5; }},
        {"MainLine  0", "it holds 100 bytes where its record takes 312",
         [&cut](CRUXRegistry& s) {
             s.WriteDWord("MainLinesCount", 1);
             s.WriteBinary("MainLine  0", cut, sizeof cut);
         },
         [](CSession& session) { std::strcpy(session.MainLines[0].Label, "new"); }},
        {"MRUCount", "it counts 1000000 values where the store holds 1",
         [](CRUXRegistry& s) {
             s.WriteDWord("MRUCount", 1000000);
             s.WriteString("MRU00", "/old/lines.ldb");
         },
         [](CSession& session) { session.MRU.push_back("/new/lines.ldb"); }},
    };
    // Ties the 312 in the expected message to the record. If the record changes its size, the
    // build stops here and the message above has to be changed with it.
    static_assert(sizeof(CSession::sAddMainLine) == 312);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRUXRegistry section(ProjectSectionName("Damaged").c_str(), ProjectSessionSubName(true), 2, 1);
        // With a null subkey this empties the section but keeps the key itself, so the open
        // section object can go on being used.
        RegDeleteTree(section.GetKey(), nullptr);
        // Emptying the section removes the version as well, so it is written again before each
        // damaged session is loaded.
        section.WriteDWord("Version", CSession::kVersion);
        c.damage(section);
        const auto damaged = StoredValue(section, c.name);
        // Makes sure the damage is really in the store; otherwise the comparisons below could
        // compare nothing with nothing and pass.
        ASSERT_FALSE(damaged.second.empty());

        CSession session;
        ASSERT_TRUE(LoadProjectSession(session, "Damaged", "", true));
        ASSERT_EQ(session.UnreadValues().size(), 1u);
        EXPECT_EQ(session.UnreadValues()[0].name, c.name);
        EXPECT_EQ(session.UnreadValues()[0].why, c.why);
        // Saved twice as it was taken: kept byte for byte.
        for (int save = 0; save < 2; ++save)
        {
            // The second save shows that the session still remembers the unread value after the
            // first one, and does not protect it only once.
            SaveProjectSession(session, "Damaged", "", true);
            EXPECT_EQ(StoredValue(section, c.name), damaged) << "written over at save " << save;
        }
        // Changes just the part of the session that the damaged value belongs to, which ends the
        // protection of that value.
        c.setAnew(session);
        SaveProjectSession(session, "Damaged", "", true);
        EXPECT_NE(StoredValue(section, c.name), damaged) << "the value set anew was not written";
        CSession again;
        ASSERT_TRUE(LoadProjectSession(again, "Damaged", "", true));
        // The text after the check is evaluated only when the check fails, so the first entry is
        // not asked for while the list is empty.
        EXPECT_TRUE(again.UnreadValues().empty()) << again.UnreadValues()[0].name;
        // This test has no fixture to remove its store, so it empties the section itself after
        // each case.
        RegDeleteTree(section.GetKey(), nullptr);
    }
}
} // namespace
