// The document's whole command map as one table: every command over the
// document states a surveyor meets, with what the menu must show. The
// expected marks are written from the operator's rules for each command, not
// from the rule table under test.
#include "Core/shell/CommandRouter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Rux::Shell::sCommandState;
using Rux::Shell::sCommandUpdate;

// An online survey with the modules running and everything a command may
// need: computations, tools, lines, echosounders, drivers and utilities.
sCommandState OnlineIdle()
{
    sCommandState s;
    s.runMode = 2;
    s.running = true;
    s.adjustments = 2;
    s.calibrationTools = 3;
    s.echosounderEntries = 1;
    s.multibeamVariant = 1;
    s.selectedLines = 3;
    s.nextLineSelType = 1;
    s.lineBearingType = 0;
    s.currentLineType = 2;
    s.lineOffsetMethod = 0;
    s.dontTellAgain = 0x10;
    s.eventingEntries = 1;
    s.taskbarEntries = 2;
    s.outputDriverEntries = 1;
    s.socketServerAvailable = true;
    s.tideMonitorConfigured = true;
    s.timeSyncConfigured = true;
    s.timeSyncVisible = true;
    return s;
}

// The columns of the table, in order.
std::vector<std::pair<const char*, sCommandState>> States()
{
    std::vector<std::pair<const char*, sCommandState>> states;
    sCommandState s = OnlineIdle();
    s.running = false;
    states.emplace_back("online, modules not running", s);
    states.emplace_back("online idle", OnlineIdle());
    s = OnlineIdle();
    s.recording = true;
    states.emplace_back("recording", s);
    s.paused = true;
    states.emplace_back("paused", s);
    s = OnlineIdle();
    s.runMode = 1;
    states.emplace_back("replay idle", s);
    s.playing = true;
    states.emplace_back("replay playing", s);
    s = OnlineIdle();
    s.runMode = 1;
    s.batch = true;
    states.emplace_back("batch, between databases", s);
    s = OnlineIdle();
    s.setupOpen = true;
    states.emplace_back("setup open", s);
    s = OnlineIdle();
    s.echosounderEntries = 0;
    s.multibeamVariant = 0;
    states.emplace_back("no echosounder", s);
    s = OnlineIdle();
    s.calibrationTools = 0;
    states.emplace_back("tool list empty", s);
    return states;
}

// One mark per column: 'x' offered, '.' not offered, 'c' offered and
// checked, 'k' not offered but checked.
sCommandUpdate Mark(char c)
{
    return {c == 'x' || c == 'c', c == 'c' || c == 'k'};
}

struct sRow
{
    unsigned id;
    const char* marks;
};

// Columns: not running, idle, recording, paused, replay idle, replay playing,
// batch, setup open, no echosounder, tool list empty.
const sRow kTable[] = {
    {57607, ".x..xxxxxx"}, // Print
    {57609, "....xxx..."}, // Print Preview
    {57606, ".x..xxxxxx"}, // Print Setup
    {33013, "xxxxxxxxxx"}, // Print Desktop
    {32850, ".x..xxxxxx"}, // Save Settings Now
    {32851, "kckkcccccc"}, // Auto-Save Settings, checked by its flag
    {57665, "xxxxxxxxxx"}, // Exit: always offered, the close asks
    {33185, "xxxxxxxxxx"}, // Suppress Message boxes
    {33222, "xxxxxxxxxx"}, // Reset "Don't Tell Again" with a bit set
    {32800, ".xxxxxxxxx"}, // Computation Setup
    {33009, ".xxxxxxxxx"}, // Computation Manager
    {33010, ".xxxxxxxxx"}, // Priority Computation (toolbar)
    {33180, "xxxxxxxxxx"}, // computation shortcuts
    {33181, "xxxxxxxxxx"}, {33182, "xxxxxxxxxx"}, {33183, "xxxxxxxxxx"}, {32924, ".xxxxxxx.x"}, // Echosounder Settings
    {32935, ".xxxxxxx.x"}, // Sound Velocity Profile
    {3201, ".xxxxxx.xx"},  // Planning
    {3202, ".x..x.x.xx"},  // Storage
    {3207, ".x..x.x.xx"},  // the sounding grid from the status view
    {3203, ".x......xx"},  // Fixing
    {3205, ".xxx....xx"},  // Anchors
    {32951, ".xxx...xxx"}, // Show Anchor Setup
    {3206, ".x..x...xx"},  // Bargetrack
    {32952, ".x..x..xxx"}, // Show Bargetrack Setup
    {32960, ".........."}, // Dredging: no dredging system
    {32961, ".xxxxxx.xx"}, // Eventing
    {3200, ".x..x.xxxx"},  // Session Setup
    {33184, ".xxxxxxxxx"}, // Driver Settings (the taskbar map is not empty)
    {32840, "xxxxxxxxxx"}, // taskbar toggle
    {3223, "....x.x..."},  // Play
    {3220, ".x.x...xxx"},  // Record
    {3221, "..x..x...."},  // Pause
    {3222, "..xx.x...."},  // Stop
    {32927, "..x......."}, // Split Storage Database
    {3212, ".x..x.xxxx"},  // Previous Line
    {3211, ".x..x.xxxx"},  // Next Line
    {3210, ".x..x.xxxx"},  // Reverse Line
    {3214, ".xxx...xxx"},  // Manual Fix
    {3213, ".xxx...xxx"},  // Man Over Board
    {3215, "xxxxxxxxxx"},  // Beep on fix
    {33040, ".xxxxxxxx."}, // the Calibrations menu
    {33041, ".xxxxxxxx."}, {33042, ".xxxxxxxx."}, {33043, ".xxxxxxxx."}, {33044, ".xxxxxxxx."},
    {33045, ".xxxxxxxx."}, {33039, ".xxxxxxxx."}, {32825, ".xxxxxxxxx"}, // Display Manager
    {33008, ".xxxxxxxxx"},                                               // Display Set (toolbar)
    {33177, ".ccccccccc"},                                               // Time Synchronization Display, visible
    {33174, ".ccccccccc"}, {32852, ".xxx...xxx"},                        // Socket Server
    {33036, "xxxxxxxx.x"},                                               // DTM Socket Out: a multibeam module variant
    {33191, ".xxxxxxxxx"},                                               // Log Editor
    {33229, ".xxxxxxxxx"},                                               // Tide Monitor
    {32999, "xxxxxxxxxx"},                                               // Display Options
    {33228, "xxxx...xxx"},                                               // area rules: online
    {33223, "xxxxxxxxxx"},                                               // explore the project folder
    {33225, "xxxxxxxxxx"},                                               // explore the data folder
    {32829, ".xxx...xxx"},                                               // Reset System I/O
    {32828, ".xxxxxxxxx"},                                               // Reset Computations
    {32830, ".xxxxxxxxx"},                                               // Reset Position Filters
    {33186, ".xxxxxxxxx"},                                               // Line Offset: a route, narrow search
};
} // namespace

TEST(CommandTable, EveryDocumentCommandOverTheDocumentStates)
{
    const auto states = States();
    for (const sRow& row : kTable)
    {
        ASSERT_EQ(std::string(row.marks).size(), states.size()) << row.id;
        for (size_t i = 0; i < states.size(); ++i)
        {
            SCOPED_TRACE(std::to_string(row.id) + " " + states[i].first);
            EXPECT_EQ(Rux::Shell::CommandRule(row.id, states[i].second), Mark(row.marks[i]));
        }
    }
}

// The conditions the states above leave at one value: shown groups, dredging,
// a driver with settings of its own, the utilities and the line offset.
TEST(CommandTable, ConditionsBesideTheRunState)
{
    struct Case
    {
        const char* name;
        unsigned id;
        void (*change)(sCommandState&);
        char mark;
    };
    const Case cases[] = {
        {"session setup while recording with planning shown", 3200,
         [](sCommandState& s) {
             s.recording = true;
             s.shownGroups = 0x1;
         },
         'x'},
        {"session setup while paused with anchors shown", 3200,
         [](sCommandState& s) {
             s.recording = s.paused = true;
             s.shownGroups = 0x10;
         },
         'x'},
        {"session setup while recording with dredging", 3200,
         [](sCommandState& s) {
             s.recording = true;
             s.dredgingPresent = true;
         },
         'x'},
        {"session setup while playing with barge track shown", 3200,
         [](sCommandState& s) {
             s.runMode = 1;
             s.playing = true;
             s.shownGroups = 0x20;
         },
         'x'},
        {"session setup while playing with anchors shown", 3200,
         [](sCommandState& s) {
             s.runMode = 1;
             s.playing = true;
             s.shownGroups = 0x10;
         },
         '.'},
        {"storage while recording with a driver of its own", 3202,
         [](sCommandState& s) {
             s.recording = true;
             s.specificDriver = true;
         },
         'x'},
        {"dredging with a dredging system", 32960, [](sCommandState& s) { s.dredgingPresent = true; }, 'x'},
        {"dredging with a dredging system, setup open", 32960,
         [](sCommandState& s) {
             s.dredgingPresent = true;
             s.setupOpen = true;
         },
         '.'},
        {"eventing without eventing systems", 32961, [](sCommandState& s) { s.eventingEntries = 0; }, '.'},
        {"show anchor setup with its bit", 32951, [](sCommandState& s) { s.shownGroups = 0x10; }, 'c'},
        {"show barge track setup with its bit", 32952, [](sCommandState& s) { s.shownGroups = 0x20; }, 'c'},
        {"show barge track setup with its bit while recording", 32952,
         [](sCommandState& s) {
             s.shownGroups = 0x20;
             s.recording = true;
         },
         '.'},
        {"driver settings with output drivers only", 33184, [](sCommandState& s) { s.taskbarEntries = 0; }, 'x'},
        {"driver settings with output drivers only, replay", 33184,
         [](sCommandState& s) {
             s.taskbarEntries = 0;
             s.runMode = 1;
         },
         '.'},
        {"taskbar toggle without a taskbar map", 32840, [](sCommandState& s) { s.taskbarEntries = 0; }, '.'},
        {"time sync display not configured", 33177, [](sCommandState& s) { s.timeSyncConfigured = false; }, '.'},
        {"time sync display hidden", 33174, [](sCommandState& s) { s.timeSyncVisible = false; }, 'x'},
        {"log editor visible", 33191, [](sCommandState& s) { s.logEditorVisible = true; }, 'c'},
        {"socket server running", 32852, [](sCommandState& s) { s.socketServerRunning = true; }, '.'},
        {"socket server not installed", 32852, [](sCommandState& s) { s.socketServerAvailable = false; }, '.'},
        {"tide monitor not configured", 33229, [](sCommandState& s) { s.tideMonitorConfigured = false; }, '.'},
        {"line offset with full search", 33186, [](sCommandState& s) { s.lineOffsetMethod = 1; }, '.'},
        {"line offset on a straight line", 33186, [](sCommandState& s) { s.currentLineType = 1; }, '.'},
        {"next line chosen by position", 3211, [](sCommandState& s) { s.nextLineSelType = 2; }, '.'},
        {"previous line with one line", 3212, [](sCommandState& s) { s.selectedLines = 1; }, '.'},
        {"reverse line with automatic direction", 3210, [](sCommandState& s) { s.lineBearingType = 1; }, '.'},
        {"reset I/O while one is pending", 32829, [](sCommandState& s) { s.resetIoPending = true; }, '.'},
        {"resets without computations", 32830, [](sCommandState& s) { s.adjustments = 0; }, '.'},
        {"reset don't tell again with no bit", 33222, [](sCommandState& s) { s.dontTellAgain = 0; }, '.'},
        {"save settings on a read-only database", 32850, [](sCommandState& s) { s.readOnly = true; }, '.'},
        {"beep on fix with its bit", 3215, [](sCommandState& s) { s.fixOptions = 0x10; }, 'c'},
        {"manual fix only while recording, idle", 3214, [](sCommandState& s) { s.fixOptions = 0x4; }, '.'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sCommandState s = OnlineIdle();
        c.change(s);
        EXPECT_EQ(Rux::Shell::CommandRule(c.id, s), Mark(c.mark));
    }
}
