// The bar's groups and items over run modes, the recording variant's flag
// words and the document's state; expected lists written from the rules
// the operator sees, not from the code.
#include <gtest/gtest.h>

#include "Core/setup/session/SessionSetupModel.h"

using namespace Rux::SessionSetup;

namespace
{
// "group:item,item;group:..." of the bar, items by id.
std::string Describe(const std::vector<sBarGroup>& groups)
{
    std::string out;
    for (const sBarGroup& g : groups)
    {
        // The separator goes in front of each group but the first, so a bar without groups gives
        // an empty string. A group without items leaves just its id and colon, as in \"17:\".
        if (!out.empty())
            out += ";";
        out += std::to_string(g.id) + ":";
        for (std::size_t i = 0; i < g.items.size(); ++i)
            out += (i ? "," : "") + std::to_string(g.items[i].id);
    }
    return out;
}

// Run mode 2 is online and 1 is replay; the other members keep their defaults, so there is no DTM,
// logger, dredging or recording.
sSetupState Online()
{
    sSetupState s;
    s.runMode = 2;
    return s;
}
} // namespace

TEST(SessionSetupBar, GroupsAndItemsByStateAndFlags)
{
    sSetupState replay;
    replay.runMode = 1;
    sSetupState replayBatch = replay;
    replayBatch.batchMode = true;
    sSetupState replayDtm = replay;
    replayDtm.dtmAvailable = true;
    sSetupState online = Online();
    sSetupState onlineDtmLogger = online;
    onlineDtmLogger.dtmAvailable = onlineDtmLogger.genericLogger = true;
    onlineDtmLogger.dredging = true;
    // The states build on each other by copying: the recording one inherits the DTM, the logger
    // and dredging from onlineDtmLogger, and recordingNoLogger then gives up the logger alone.
    sSetupState recording = onlineDtmLogger;
    recording.recording = true;
    sSetupState recordingNoLogger = recording;
    recordingNoLogger.genericLogger = false;
    sSetupState none;

    // Event items share the id 33 and differ in their data, so two events show up as \"33,33\"
    // behind the fixed item 32.
    const std::vector<sEventingItem> events{{"Event A", 501}, {"Event B", 502}};
    // An expected bar results from flags and state together. 0x2CD is 0x3CD less 0x100, which
    // takes group 31 away although events are passed. Group 25 follows the dredging state: the
    // last case has no 0x80 and still shows it.
    struct Case
    {
        const char* name;
        sSetupState state;
        unsigned flags;
        bool withEvents;
        const char* expected;
    };
    // 973 = 0x3CD: planning new, storage, fixing, replay, dredging, eventing
    // and monitoring, no bargetrack. The normal run adds 0x40.
    const Case cases[] = {
        {"no run mode: empty bar", none, 0x3CD | 0x40, true, ""},
        {"online default word", online, 0x3CD | 0x40, false, "0:6,7,8,5,9;10:11,12,15;17:;34:35"},
        {"online with DTM, logger, dredging and events", onlineDtmLogger, 0x3CD | 0x40, true,
         "0:6,7,8,5,9;10:11,12,13,14,15,16;17:;25:26,27,28,29,30;31:32,33,33;34:35"},
        {"events without the eventing bit", onlineDtmLogger, 0x2CD | 0x40, true,
         "0:6,7,8,5,9;10:11,12,13,14,15,16;17:;25:26,27,28,29,30;34:35"},
        {"old and new planning, old first", online, 0x1001 | 0x200, false, "0:1,2,3,4,6,7,8,5,9;34:35"},
        {"anchors bit", online, 0x11, false, "0:6,7,8,5,9;18:19,20,21,22"},
        {"replay with bargetrack", replay, 0x3CD | 0x20 | 0x40, false, "0:6,7,8,5,9;23:;24:;34:35"},
        {"replay in batch mode: no planning", replayBatch, 0x3CD | 0x40, false, "24:;34:35"},
        {"replay with DTM: storage grid pages only", replayDtm, 0x3CD | 0x40, false, "0:6,7,8,5,9;10:13,14;24:;34:35"},
        // The recording variant: 0x21, 0x200 while recording, 0x4 with a
        // generic logger, 0x80 with dredging, 0x100 with events.
        {"recording with a logger", recording, 0x21 | 0x200 | 0x4 | 0x80 | 0x100, true,
         "0:6,7,8,5,9;10:16;23:;25:26,27,28,29,30;31:32,33,33;34:35"},
        {"recording without a logger", recordingNoLogger, 0x21 | 0x200 | 0x80, false,
         "0:6,7,8,5,9;23:;25:26,27,28,29,30;34:35"},
        {"recording hides the old planning items", recording, 0x1000 | 0x20, false, "0:5,9;23:;25:26,27,28,29,30"},
    };
    for (const Case& c : cases)
    {
        const auto groups = BuildShortcutGroups(c.flags, c.state, c.withEvents ? events : std::vector<sEventingItem>{});
        EXPECT_EQ(Describe(groups), c.expected) << c.name;
    }
}

TEST(SessionSetupBar, CaptionsImagesAndEventItems)
{
    sSetupState s = Online();
    s.dredging = true;
    const auto groups = BuildShortcutGroups(0x3CD, s, {{"Sidescan events", 777}});
    ASSERT_EQ(groups.front().id, kGroupPlanning);
    EXPECT_EQ(groups.front().caption, "Planning");
    EXPECT_EQ(groups.front().iconSet, 9);
    // The planning items come in the order 6, 7, 8, 5, 9, so position 3 holds the item with id 5;
    // position and id are not the same thing.
    const sBarItem& mainLines = groups.front().items[3];
    EXPECT_EQ(mainLines.caption, " Additional\nMainlines");
    EXPECT_EQ(mainLines.image, 4);
    // Monitoring closes the bar, which puts eventing last but one. Dredging is switched on in this
    // state and adds its own group before it.
    const sBarGroup& eventing = groups[groups.size() - 2];
    ASSERT_EQ(eventing.id, kGroupEventing);
    // One fixed item comes first and the single event passed in follows at position 1.
    ASSERT_EQ(eventing.items.size(), 2u);
    EXPECT_EQ(eventing.items[1].caption, "Sidescan events");
    EXPECT_EQ(eventing.items[1].data, 777);
    EXPECT_EQ(eventing.items[1].image, 1);
    EXPECT_FALSE(eventing.bitmapShown);
    EXPECT_EQ(eventing.bitmap, "Bitmaps\\Wave-2.bmp");
    const sBarGroup& fixing = groups[2];
    EXPECT_EQ(fixing.id, kGroupFixing);
    EXPECT_FALSE(fixing.selectableItems);
    EXPECT_TRUE(fixing.bitmapShown);
    EXPECT_EQ(GetGroupName(99), "Undefined");
}

TEST(SessionSetupBar, TitleStartItemAndPlanningToggles)
{
    // The line break in the caption becomes a blank while its leading blank stays, hence two
    // blanks after the dash. With false as second argument there is no item part, and the title
    // ends in two blanks.
    EXPECT_EQ(FormatTitle("Planning", true, " Additional\nMainlines"),
              "Session Setup - Planning -  Additional Mainlines");
    EXPECT_EQ(FormatTitle("Bargetrack", false, ""), "Session Setup - Bargetrack  ");
    // Old-style planning never starts on the add, remove or info entries.
    EXPECT_EQ(InitialPlanningItem(0x1000, 0, 2), 0);
    EXPECT_EQ(InitialPlanningItem(0x1000, 0, 3), 0);
    EXPECT_EQ(InitialPlanningItem(0x1000, 0, 4), 4);
    // The fallback to item 0 needs both the old-planning bit 0x1000 and group 0. Here the bit is
    // absent, and in the next line the group is 10, so item 2 is kept both times.
    EXPECT_EQ(InitialPlanningItem(0x1, 0, 2), 2);
    EXPECT_EQ(InitialPlanningItem(0x1000, 10, 2), 2);
    // Only new planning: "Planning (New)" clears it and sets the old.
    EXPECT_EQ(TogglePlanningNew(0x201), 0x1200u);
    // 0x1 stands for new planning and 0x1000 for old, and 0x200 passes through untouched.
    // Switching one off while the other is on just clears it: 0x1201 becomes 0x201. Switching off
    // the last one sets the other, so planning does not vanish from the bar.
    EXPECT_EQ(TogglePlanningOld(0x1201), 0x201u);
    EXPECT_EQ(TogglePlanningOld(0x201), 0x1201u);
}

TEST(SessionSetupBar, ContextMenuEntriesByGroup)
{
    struct Case
    {
        int group;
        bool bitmap;
        sContextEntries expected;
    };
    // The expected values are icon sizes, separator, background image and planning entries. The
    // background entry follows the bitmap argument. Fixing, replay and bargetrack have no items in
    // the bar and so offer no icon sizes; the separator appears where something follows the icon
    // sizes.
    const Case cases[] = {
        {kGroupPlanning, false, {true, true, false, true}},      {kGroupStorage, false, {true, false, false, false}},
        {kGroupFixing, true, {false, false, true, false}},       {kGroupReplay, true, {false, false, true, false}},
        {kGroupBargetrack, false, {false, false, false, false}}, {kGroupAnchors, true, {true, true, true, false}},
        {kGroupMonitoring, true, {true, true, true, false}},
    };
    for (const Case& c : cases)
    {
        // Compared member by member, so that a failure tells which entry is wrong; the printed
        // number is the group.
        const sContextEntries e = ContextMenuEntries(c.group, c.bitmap);
        EXPECT_EQ(e.iconSizes, c.expected.iconSizes) << c.group;
        EXPECT_EQ(e.separator, c.expected.separator) << c.group;
        EXPECT_EQ(e.backgroundImage, c.expected.backgroundImage) << c.group;
        EXPECT_EQ(e.planningEntries, c.expected.planningEntries) << c.group;
    }
}

// A group asked for (its key or menu item) that the bar does not show is
// answered with the reason the operator can act on; a shown group has none.
TEST(SessionSetupBar, WhyAGroupIsNotShown)
{
    sSetupState online = Online();
    sSetupState dredger = online;
    dredger.dredging = true;
    sSetupState replay;
    replay.runMode = 1;
    sSetupState batch = replay;
    batch.batchMode = true;
    constexpr unsigned kFlags = 0x3CD | 0x40;
    // All cases share kFlags, so the state, the group and the events decide. Anchors are the
    // exception: their bit 0x10 is missing from 0x3CD, and no state brings them in.
    const struct
    {
        const char* name;
        int group;
        sSetupState state;
        bool events;
        const char* reason; // the part after "The <group> pages are not shown: "; empty: shown
    } cases[] = {
        {"dredging with a dredge-head model", kGroupDredging, dredger, false, ""},
        {"dredging without one", kGroupDredging, online, false, "the survey database has no dredge-head model"},
        {"eventing without an eventing system", kGroupEventing, online, false, "the survey database has no eventing"},
        {"eventing with one", kGroupEventing, online, true, ""},
        {"storage in replay without a DTM", kGroupStorage, replay, false, "in replay they hold the DTM storage"},
        {"planning in a batch", kGroupPlanning, batch, false, "they are not offered while a batch replays"},
        {"anchors switched off", kGroupAnchors, online, false, "they are not offered in this mode"},
        {"no survey open", kGroupPlanning, sSetupState{}, false, "no survey database is open"},
        {"planning online", kGroupPlanning, online, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string why = GroupNotShownReason(c.group, kFlags, c.state, c.events);
        // An empty expected reason means that the group is shown, and then the function must
        // return an empty text without the lead-in.
        if (*c.reason == '\0')
        {
            EXPECT_EQ(why, "");
            continue;
        }
        const std::string lead = "The " + GetGroupName(c.group) + " pages are not shown: ";
        // rfind with position 0 matches at the start of the text only. The table therefore needs
        // just the beginning of a reason, and the message may go on after it.
        EXPECT_EQ(why.rfind(lead + c.reason, 0), 0u) << why;
    }
}
