// The services the pages call on the dialog's data, the OK checks, the
// planning settings edits, the job-number history and the line information
// text. Expected values are worked by hand from the rules; the line texts
// are golden files written by hand (testdata/line_info_*.txt).
#include <gtest/gtest.h>

#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/JobNumberHistory.h"
#include "Core/setup/session/LineInfoText.h"
#include "Core/setup/session/PlanningSettings.h"
#include "Core/setup/session/SessionSetupData.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/Anchors.h"
#include "platform/suite/UnitLibrary.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;

namespace
{
// Reads without translating line ends, which the job-number test needs to see \"\\r\\n\" as
// written. A file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// mkdtemp writes the folder's name over the X characters, so the template must be a writable
// array. The folder exists on return; an empty string means failure, and the caller has to remove
// the folder.
std::string TempFolder()
{
    char tmpl[] = "/tmp/rux-session-setup-XXXXXX";
    return ::mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}
} // namespace

TEST(SessionSetupServices, GridFormatsAndStorageNames)
{
    CSessionSetupData d;
    // Index 0 is the main grid with a member of its own; index n from 1 on is kept in gridKinds[n
    // - 1]. Index 5 and -1 lie outside and read as 0, off.
    d.Storage().mainGridKind = 1;
    d.Storage().gridKinds[0] = 7; // a stored byte above 3 reads as off
    d.Storage().gridKinds[1] = 3;
    EXPECT_EQ(d.GetSoundingFileFormat(1), 0);
    EXPECT_EQ(d.GetSoundingFileFormat(2), 3);
    EXPECT_EQ(d.GetSoundingFileFormat(5), 0);
    EXPECT_EQ(d.GetSoundingFileFormat(-1), 0);
    // Grid 2 has format 3, the dynamic surface; one grid of that kind is enough.
    EXPECT_TRUE(d.IsDynamicSurfaceUsed());
    // The arguments are the format and then the grid: this switches the main grid off. The later
    // call with 2 and 9 asks for format 2 on a grid 9 that does not exist.
    d.SetSoundingFileFormat(0, 0);
    EXPECT_EQ(d.GetFirstActiveGrid(), 2); // grid 1's 7 is skipped
    d.SetSoundingFileFormat(2, 9);        // ignored
    EXPECT_EQ(d.GetSoundingFileFormat(2), 3);

    EXPECT_TRUE(d.SetStorageName("main.grd", 0));
    EXPECT_FALSE(d.SetStorageName("main.grd", 2)) << "another grid's name";
    EXPECT_TRUE(d.SetStorageName("Main.grd", 2)) << "names compare with case";
    EXPECT_TRUE(d.SetStorageName("", 3));
    EXPECT_TRUE(d.SetStorageName("", 4)) << "empty names never clash";
    // Grid 0 holds this name itself, so it does not stand in its own way.
    EXPECT_TRUE(d.IsStorageNameFree("main.grd", 0));
    const std::size_t entries = d.Storage().soundingFiles.size();
    EXPECT_EQ(d.GetStorageName(-1), CString());
    EXPECT_EQ(d.Storage().soundingFiles.size(), entries) << "index -1 adds nothing";
    EXPECT_EQ(d.GetStorageName(1), CString());
    EXPECT_EQ(d.Storage().soundingFiles.size(), entries + 1) << "a missing entry is made empty";
}

// The host copies a run into the pages' models once and back once after
// OK: every value the pages edit must make the trip, and the values the
// dialog only reads must arrive.
TEST(SessionSetupServices, RunCopiedIntoThePageModelsAndBack)
{
    Rux::App::sSessionSetupRun run;
    run.groupVisibility = 0x104;
    run.group = 10;
    run.item = 13;
    run.qualityStandard = 2;
    run.storageDatabasePath = "/p/Database/Survey_0001.db";
    // The last member lists the kinds of grids 1 to 4. Grid 3 is therefore gridKinds[2] with kind
    // 3, while grid 2 is off; a copy shifted by one place would show in the checks below.
    run.grids = {3, 5, 2.5, {1, 0, 3, 2}};
    run.soundingFiles = {{0, "/p/Grid/main.grd"}, {3, "/p/Grid/third.grd"}};
    run.dtmPath = "/p/Dtm/Survey_0001.xyz";
    run.dtmNamingMode = 1;
    run.cycleMode = 4;
    run.maxTriggerFrequency = 20;
    run.lineOffset = {0, 7.5, 12.0};
    run.eventing.entries.push_back(std::make_unique<Rux::App::sEventTemplateEntry>());
    run.eventing.entries.back()->systemName = "Logger events";
    run.eventing.entries.back()->observationId = 4001;
    run.eventing.entries.push_back(nullptr); // an entry that could not be read
    run.eventing.entries.front()->fireDefs.FireDefs = {Rux::Event::CFireDef(Rux::Event::FireOnFix, 3)};
    run.eventingSettings = Rux::Event::DefaultEventingSettings();
    Rux::Event::SetEventingText(run.eventingSettings.database, "/p/LogFiles/Events.evtdb");
    run.xtfSetup.SetMode(2);
    run.bargetrack.AdjId = 6;
    run.bargetrack.catenary_settings.touchdown_settings.method = 3;
    run.dredgingSetup.Various.Spill = 1.25;
    run.dredgingSetup.Design.Depth = -9.5;
    run.materials.AddOrReplace(Rux::Dredging::CMaterial("Sand"));
    auto monitor = Rux::Monitor::CreateMonitorSettings(Rux::Monitor::kSeabedCollisionMonitor);
    monitor->set_name("Seabed clearance");
    // The set takes the monitor over, and the local pointer is empty afterwards.
    run.monitors.add(std::move(monitor));

    CSessionSetupData d;
    d.CopyIn(run);
    // The model keeps the address of the run, not a copy of it, so the run has to outlive d.
    EXPECT_EQ(d.Links().run, &run);
    EXPECT_EQ(d.Bar().showSessionFlags, 0x104u);
    EXPECT_EQ(d.Bar().initialGroup, 10);
    EXPECT_EQ(d.Bar().initialPage, 13);
    EXPECT_EQ(d.Values().qualityStandard, 2);
    EXPECT_EQ(d.Storage().databasePath, "/p/Database/Survey_0001.db");
    EXPECT_EQ(d.GetSoundingFileFormat(0), 3);
    EXPECT_EQ(d.GetSoundingFileFormat(3), 3);
    EXPECT_EQ(d.Storage().soundingFiles.at(3), "/p/Grid/third.grd");
    EXPECT_EQ(d.Replay().cycleMode, 4);
    // A searchAllSections of 0 in the run arrives as false here, and true goes back as 1 at the
    // end of the test.
    EXPECT_FALSE(d.LineOffset().fullSearch);
    // The bar lists events that can be shown, so the unreadable entry is dropped here. The
    // templates checked further down keep both places, with the null one still second.
    ASSERT_EQ(d.Bar().events.size(), 1u);
    EXPECT_EQ(d.Bar().events[0].name, "Logger events");
    EXPECT_EQ(d.Bar().events[0].observationId, 4001);
    // The operations pages' copies arrive whole, and are copies: an edit on
    // a model leaves the run as it was until OK hands the models back.
    EXPECT_EQ(d.XtfStorage().setup, run.xtfSetup);
    EXPECT_EQ(d.Bargetrack().bargetrack.AdjId, 6);
    EXPECT_EQ(d.Bargetrack().bargetrack.catenary_settings.touchdown_settings.method, 3);
    EXPECT_EQ(d.Dredging().setup.Various, run.dredgingSetup.Various);
    EXPECT_EQ(d.Dredging().setup.Design, run.dredgingSetup.Design);
    EXPECT_EQ(d.Dredging().materials, run.materials);
    EXPECT_EQ(std::memcmp(&d.Eventing().settings, &run.eventingSettings, sizeof run.eventingSettings), 0);
    ASSERT_EQ(d.Eventing().templates.entries.size(), 2u);
    ASSERT_NE(d.Eventing().templates.entries[0], nullptr);
    // The pointers differ while the archived contents agree: the entry was copied in depth, so
    // editing it cannot reach the run. The monitors are checked in the same way.
    EXPECT_NE(d.Eventing().templates.entries[0].get(), run.eventing.entries[0].get());
    EXPECT_EQ(Rux::App::EventEntryArchives(*d.Eventing().templates.entries[0]),
              Rux::App::EventEntryArchives(*run.eventing.entries[0]));
    EXPECT_EQ(d.Eventing().templates.entries[1], nullptr);
    EXPECT_TRUE(d.Monitoring().monitors == run.monitors);
    EXPECT_NE(d.Monitoring().monitors.at(0), run.monitors.at(0));
    // One edit in each of four models. The checks after them look at the run, whose values must
    // still be the ones set at the top.
    d.XtfStorage().setup.SetMode(1);
    d.Dredging().setup.Various.Spill = 3.0;
    d.Eventing().templates.entries[0]->fireDefs.FireDefs.clear();
    d.Monitoring().monitors.remove(d.Monitoring().monitors.at(0)->get_id());
    EXPECT_NE(d.XtfStorage().setup, run.xtfSetup);
    EXPECT_EQ(run.dredgingSetup.Various.Spill, 1.25);
    EXPECT_EQ(run.eventing.entries[0]->fireDefs.FireDefs.size(), 1u);
    EXPECT_EQ(run.monitors.size(), 1u);

    // Nothing lost on the way back.
    Rux::App::sSessionSetupRun back;
    // Copies into a run with default values, so whatever agrees below must have come out of the
    // models.
    d.CopyOut(back);
    EXPECT_EQ(back.storageDatabasePath, run.storageDatabasePath);
    EXPECT_EQ(back.grids, run.grids);
    EXPECT_EQ(back.soundingFiles, run.soundingFiles);
    EXPECT_EQ(back.dtmPath, run.dtmPath);
    EXPECT_EQ(back.dtmNamingMode, 1);
    EXPECT_EQ(back.cycleMode, 4);
    EXPECT_EQ(back.maxTriggerFrequency, 20);
    EXPECT_EQ(back.lineOffset.searchAllSections, 0);
    EXPECT_DOUBLE_EQ(back.lineOffset.narrowSearchMaxDistAcross, 7.5);
    EXPECT_DOUBLE_EQ(back.lineOffset.narrowSearchDistance, 12.0);
    // Compared with the model and not with the first run, because the mode was edited in between.
    // For the same reason the spill is 3.0 below, the fire definitions are empty and the monitor
    // is gone.
    EXPECT_EQ(back.xtfSetup, d.XtfStorage().setup);
    EXPECT_EQ(back.bargetrack.AdjId, 6);
    EXPECT_EQ(back.bargetrack.catenary_settings.touchdown_settings.method, 3);
    EXPECT_EQ(back.dredgingSetup.Various.Spill, 3.0);
    EXPECT_EQ(back.dredgingSetup.Design, run.dredgingSetup.Design);
    EXPECT_EQ(back.materials, run.materials);
    EXPECT_EQ(std::memcmp(&back.eventingSettings, &run.eventingSettings, sizeof run.eventingSettings), 0);
    ASSERT_EQ(back.eventing.entries.size(), 2u);
    ASSERT_NE(back.eventing.entries[0], nullptr);
    EXPECT_EQ(back.eventing.entries[0]->systemName, "Logger events");
    EXPECT_TRUE(back.eventing.entries[0]->fireDefs.FireDefs.empty());
    EXPECT_EQ(back.eventing.entries[1], nullptr);
    EXPECT_EQ(back.monitors.size(), 0u);

    // The pages' edits replace the run's values; a removed grid file goes.
    d.Storage().databasePath = "/p/Database/Other.db";
    d.Storage().soundingFiles.erase(3);
    // Format 0 for grid 3, which the run holds as gridKinds[2].
    d.SetSoundingFileFormat(0, 3);
    d.LineOffset().fullSearch = true;
    d.CopyOut(run);
    EXPECT_EQ(run.storageDatabasePath, "/p/Database/Other.db");
    // CopyOut into the run that already has an entry 3 must remove it: the file list is replaced,
    // not merged.
    EXPECT_EQ(run.soundingFiles.count(3), 0u);
    EXPECT_EQ(run.grids.gridKinds[2], 0);
    EXPECT_EQ(run.lineOffset.searchAllSections, 1);
}

TEST(SessionSetupServices, SpeedLengthAndBearingTexts)
{
    // The unit and the project settings are shared by the whole process, so the texts below depend
    // on both being set first.
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    CProjectSettings& project = CProjectSettings::Instance();
    project.SetDecimals(2);
    CSessionSetupData d;
    // The project's speed unit is knots: 1 m/s is 1.943844 kn.
    ASSERT_EQ(project.GetSpeedUnit(), 24);
    EXPECT_EQ(CString(d.FormatSpeed(1.0, false)), CString("1.94"));
    EXPECT_EQ(CString(d.FormatSpeed(1.0, true)).Left(5), CString("1.94 "));
    // The number and its blank take five characters; anything longer means that the unit's name
    // follows.
    EXPECT_GT(d.FormatSpeed(1.0, true).GetLength(), 5);

    // A point has neither length nor direction, so both texts are n/a instead of a zero.
    CSurveyLine point(sLineInfo{"a.ldb", "P", 0, 1, 0});
    point.SetPoint(1, 2, 0, 0, 0);
    EXPECT_EQ(d.FormatLineLength(&point), CString("n/a"));
    EXPECT_EQ(d.FormatLineBearing(&point), CString("n/a"));

    struct Case
    {
        double de, dn;
        const char* length;
        const char* bearingStart;
    };
    // Bearings run clockwise from north. For -30 east and 40 north the angle is atan(-30 / 40) =
    // -36.87 degrees, which wraps to 323.13, and the length is 50. In the last case 0.0174533 west
    // over 1000 north is 0.001 degrees, hence 359.999 before rounding.
    const Case cases[] = {
        {0, 100, "100.00 ", "0.00"},
        {100, 0, "100.00 ", "90.00"},
        {-30, 40, "50.00 ", "323.13"},
        // 359.999 rounds to 360.00, which shows as 0.
        {-0.0174533, 1000, "1000.00 ", "0.00"},
    };
    for (const Case& c : cases)
    {
        CSurveyLine line(sLineInfo{"a.ldb", "L", 1, 2, 0});
        line.SetSection(0, 0, 0, c.de, c.dn, 0, 0, 0, 0, 0, 0);
        // Starts at an impossible value, so a call that does not fill it in fails the comparison.
        double length = -1;
        EXPECT_EQ(d.FormatLineLength(&line, &length), CString(c.length)) << c.length;
        // The value handed back is the unrounded length, although the text is rounded to the
        // project's decimals.
        EXPECT_NEAR(length, std::hypot(c.de, c.dn), 1e-9);
        const CString bearing = d.FormatLineBearing(&line);
        // Compares the figures at the start, and the next line the closing blank; what the text
        // has between them is left open.
        EXPECT_EQ(bearing.Left(static_cast<int>(std::strlen(c.bearingStart))), CString(c.bearingStart));
        EXPECT_EQ(bearing.Right(1), CString(" "));
    }
    // An event without coordinates has no distance. The next one spans 3 by 4, which gives 5.
    EXPECT_EQ(d.FormatEventDistance({}), CString("n/a"));
    EXPECT_EQ(d.FormatEventDistance({10, 10, 13, 14}), CString("5.00 "));

    // Lengths at every number of decimals as the C library prints them:
    // halves in binary and in decimal, long and tiny ones.
    const double lengths[] = {0.125, 0.375, 2.5, 0.005, 1.0 / 3.0, 12345.675, 1e-9, 7.0e15, 0.0, 999.9995};
    // The decimals are changed in the shared project settings, so each round affects all texts
    // formatted after it.
    for (int decimals = 0; decimals <= 9; ++decimals)
    {
        project.SetDecimals(decimals);
        for (double l : lengths)
        {
            CSurveyLine line(sLineInfo{"a.ldb", "L", 1, 2, 0});
            line.SetSection(0, 0, 0, l, 0, 0, 0, 0, 0, 0, 0);
            double length = -1;
            const CString text = d.FormatLineLength(&line, &length);
            char expected[400];
            // The expected text is printed from the length that the function returned, so the
            // check concerns the formatting alone and not how the length was computed.
            std::snprintf(expected, sizeof expected, "%.*f ", decimals, length);
            EXPECT_EQ(text, CString(expected)) << decimals << " " << l;
        }
    }
    // Puts back the 2 decimals set at the start, because the settings object lives on after this
    // test.
    project.SetDecimals(2);
}

TEST(SessionSetupServices, ChoiceListsOfTheOperationsPages)
{
    CSessionSetupData d;
    std::vector<CString> names;
    std::vector<int> data;
    d.FillAnchorChoices(names, data, true);
    EXPECT_EQ(names, std::vector<CString>{"<none>"});
    EXPECT_EQ(data, std::vector<int>{-1});
    CAnchors anchors;
    anchors.catenary_settings.line_names = {"Wire 76", "Chain 84"};
    anchors.catenary_settings.link_names = {"Shackle"};
    // Links holds a plain pointer, so the anchors must live as long as d is asked for choices.
    d.Links().anchors = &anchors;
    // True lists the line names and false the link names. The data are positions in the respective
    // list, and both vectors are filled anew on each call instead of being added to.
    d.FillAnchorChoices(names, data, true);
    EXPECT_EQ(names, (std::vector<CString>{"<none>", "Wire 76", "Chain 84"}));
    EXPECT_EQ(data, (std::vector<int>{-1, 0, 1}));
    d.FillAnchorChoices(names, data, false);
    EXPECT_EQ(names, (std::vector<CString>{"<none>", "Shackle"}));
    EXPECT_EQ(data, (std::vector<int>{-1, 0}));

    // Generic observations (type 61) of miscellaneous (23) and surface navigation (10) systems, in system order.
    CSysDefList systems;
    CObsDefList observations;
    const struct
    {
        int id, type;
        const char* name;
    } sys[] = {{1, 23, "Logger"}, {2, 11, "GNSS"}, {3, 10, "Tug Nav"}};
    for (const auto& s : sys)
    {
        auto r = CSysDefList::NewRecord();
        r->id = s.id;
        r->type = s.type;
        std::strcpy(r->name, s.name);
        // The list takes the record over, so r must not be used after this.
        systems.Adopt(std::move(r));
    }
    const struct
    {
        // The observations are adopted out of order, with that of system 3 first, to show that the
        // result follows the systems. Depth drops out by its own type 5, and Other because its
        // system, GNSS, has type 11.
        int id, system, type;
        const char* name;
    } obs[] = {{301, 3, 61, "Events"}, {101, 1, 61, "Mark"}, {102, 1, 5, "Depth"}, {201, 2, 61, "Other"}};
    for (const auto& o : obs)
    {
        auto r = CObsDefList::NewRecord();
        r->id = o.id;
        r->systemId = o.system;
        r->type = o.type;
        std::strcpy(r->name, o.name);
        observations.Adopt(std::move(r));
    }
    d.Links().systems = &systems;
    d.Links().observations = &observations;
    // The first entry has the text passed in and the data 0, unlike the -1 of the anchor lists.
    d.FillObservationChoices(names, data, "<manual>");
    EXPECT_EQ(names, (std::vector<CString>{"<manual>", "Logger - Mark", "Tug Nav - Events"}));
    EXPECT_EQ(data, (std::vector<int>{0, 101, 301}));
}

TEST(SessionSetupServices, OkChecksInOrder)
{
    struct Case
    {
        const char* name;
        int mainFormat;
        const char* mainName;
        int secondFormat;
        bool surfaceSystems;
        const char* database;
        int expected;
    };
    // Names are given to grid 0 alone, so the second grid has none as soon as it is switched on.
    // \"/db/.db\" has nothing before its extension and counts as an illegal name, just like an
    // empty path. \"Untitled\" is found after a backslash and with another extension, but compares
    // with case.
    const Case cases[] = {
        {"all fine", 1, "/g/main.grd", 0, false, "/db/Survey - 0001.db", 0},
        {"main grid without a name", 1, "", 0, false, "/db/a.db", kMsgMainGridNotSelected},
        {"secondary grid without a name", 0, "", 1, false, "/db/a.db", kMsgSecondaryGridNotSelected},
        {"surface without systems, named grids", 3, "/g/s.grd", 0, false, "/db/a.db", kMsgSurfaceWithoutSystem},
        {"surface with systems", 3, "/g/s.grd", 0, true, "/db/a.db", 0},
        {"asterisk in the name", 0, "", 0, false, "/db/a*b.db", kMsgIllegalFileName},
        {"empty name", 0, "", 0, false, "/db/.db", kMsgIllegalFileName},
        {"no database at all", 0, "", 0, false, "", kMsgIllegalFileName},
        {"Untitled in any folder", 0, "", 0, false, "D:\\Jobs\\Untitled.xyz", kMsgUntitledStorage},
        {"untitled is another name", 0, "", 0, false, "/db/untitled.db", 0},
    };
    for (const Case& c : cases)
    {
        CSessionSetupData d;
        d.Storage().mainGridKind = c.mainFormat;
        d.Storage().gridKinds[0] = static_cast<std::uint8_t>(c.secondFormat);
        // Creates the entry for the main grid even when the name is empty, so the check sees an
        // empty name and not a missing entry.
        d.Storage().soundingFiles[0] = c.mainName;
        if (c.surfaceSystems)
            d.Surface().systems = {12};
        d.Storage().databasePath = c.database;
        const sOkCheck check = d.CheckForOk();
        EXPECT_EQ(check.message, c.expected) << c.name;
        if (c.expected == kMsgUntitledStorage)
        {
            // The message names Untitled.db although the path of that case ends in .xyz.
            EXPECT_NE(check.text.find("\"Untitled.db\""), std::string::npos) << check.text;
        }
    }
}

TEST(SessionSetupServices, PlanningSettingsEditsAndVisibleRows)
{
    // Rows 1 (history may be switched off), 3 (nominal speed) and 7, 8 (narrow search).
    EXPECT_EQ(PlanningSettingsVisibleRows(0, 0, true),
              (std::array<bool, 9>{true, false, true, false, true, true, true, false, false}));
    // The arguments are the planning flags, the speed mode and whether the full search is on. Here
    // the history may be off, the speed is nominal and the search is narrow, so all nine rows
    // show; in the call above the opposite holds and four are hidden.
    EXPECT_EQ(PlanningSettingsVisibleRows(kPlanningHistoryMayBeOff, 1, false),
              (std::array<bool, 9>{true, true, true, true, true, true, true, true, true}));

    ASSERT_TRUE(SetUnit(UNIT_METERS));
    sPlanningPageSettings settings;
    SessionHistory::CHistory history;
    CSessionSetupData d;
    // The edits reach the page settings and the history through these pointers, so both objects
    // must outlive d. The line offset values live in d itself.
    d.Links().planningPageSettings = &settings;
    d.Links().history = &history;
    using R = ePlanningEditResult;
    struct Case
    {
        const char* name;
        sPlanningEdit edit;
        R result;
    };
    // The edits build on each other, so their order counts. An edit that changes nothing returns
    // None: speed mode 5 is taken as 0, which is already in force. In this table the switches and
    // choices that take effect return Rebuild, the typed values and the colour Fill.
    const Case cases[] = {
        {"lock already on", {kRowLockPriority, 1, "", 0}, R::None},
        {"unlock", {kRowLockPriority, 0, "", 0}, R::Rebuild},
        {"tracking off", {kRowTrackHistory, 0, "", 0}, R::Rebuild},
        {"speed mode out of range counts as 0", {kRowSpeedMode, 5, "", 0}, R::None},
        {"nominal speed mode", {kRowSpeedMode, 1, "", 0}, R::Rebuild},
        {"narrow search", {kRowLineOffset, 0, "", 0}, R::Rebuild},
        {"narrow length -3", {kRowNarrowLength, -1, "-3", 0}, R::Fill},
        {"max across -2 m", {kRowMaxAcross, -1, "-2 m", 0}, R::Fill},
        {"own colour", {kRowSurveyedColour, -1, "", -4}, R::Fill},
        {"band", {kRowBand, -1, "", 0}, R::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyPlanningSettingsEdit(d, c.edit), c.result) << c.name;
    EXPECT_EQ(settings.nPlanningFlags & kPlanningPriorityLocked, 0u);
    EXPECT_NE(settings.nPlanningFlags & kPlanningHistoryOff, 0u);
    EXPECT_EQ(history.GetStats().SpeedMode, 1);
    EXPECT_FALSE(d.LineOffset().fullSearch);
    // The typed -3 was stored without its sign. The same happened to \"-2 m\", where the unit
    // after the number was passed over as well.
    EXPECT_DOUBLE_EQ(d.LineOffset().narrowSearchLength, 3.0);
    EXPECT_DOUBLE_EQ(d.LineOffset().maxDistanceAcross, 2.0);
    // The edit passed -4, and a negative colour is stored as -1.
    EXPECT_EQ(history.GetColors().Colors[1], -1);
    EXPECT_EQ(history.GetState() & 3, 1) << "modified, statistics not current";

    // Clamps: 0.5 for the narrow length stores 1.00, 0 for the distance 0.00; 30 is colour 23.
    ApplyPlanningSettingsEdit(d, {kRowNarrowLength, -1, "0.5", 0});
    EXPECT_DOUBLE_EQ(d.LineOffset().narrowSearchLength, 1.0);
    // The two distances have different lower limits: 0 is accepted here, whereas the narrow length
    // does not go below 1.
    ApplyPlanningSettingsEdit(d, {kRowMaxAcross, -1, "0", 0});
    EXPECT_DOUBLE_EQ(d.LineOffset().maxDistanceAcross, 0.0);
    ApplyPlanningSettingsEdit(d, {kRowSurveyedColour, -1, "", 30});
    EXPECT_EQ(history.GetColors().Colors[1], 23);
    ApplyPlanningSettingsEdit(d, {kRowMaxAcross, -1, "abc", 0});
    EXPECT_DOUBLE_EQ(d.LineOffset().maxDistanceAcross, 0.0) << "a text that is not a number reads as 0";

    // The nominal speed is typed in knots and kept in metres per second.
    history.SetState(0);
    EXPECT_EQ(ApplyPlanningSettingsEdit(d, {kRowNominalSpeed, -1, "4.00 kn", 0}), R::Fill);
    // 4 knots are 4 * 1852 / 3600 = 2.0578 m/s. Formatting that value again must give back the
    // 4.00 that was typed.
    EXPECT_NEAR(history.GetStats().Values[SessionHistory::CStats::SetSpeed], 4.0 * 1852.0 / 3600.0, 1e-9);
    EXPECT_EQ(history.GetState() & 1, 1);
    EXPECT_EQ(CString(d.FormatSpeed(history.GetStats().Values[SessionHistory::CStats::SetSpeed], false)),
              CString("4.00"));
    history.SetState(0);
    // The same speed without decimals or unit equals the value kept, so the state stays 0:
    // confirming the cell unchanged does not mark the history as modified.
    EXPECT_EQ(ApplyPlanningSettingsEdit(d, {kRowNominalSpeed, -1, "4", 0}), R::None) << "the value already kept";
    EXPECT_EQ(history.GetState(), 0);
}

TEST(JobNumberHistory, RoundTripKeepsFirstOccurrences)
{
    const std::string folder = TempFolder();
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/RUX/Dorvu/jobnumber_history.txt";
    std::vector<CString> list;
    // A missing file leaves the current number only.
    EXPECT_TRUE(LoadJobNumberHistory("15", list, path));
    EXPECT_EQ(list, std::vector<CString>{"15"});

    // A stream does not create folders, so they must exist before the file is written.
    std::filesystem::create_directories(folder + "/RUX/Dorvu");
    // Mixes the line ends that can occur: \"\\r\\n\", a bare \"\\n\" and none after the last line.
    // The unnamed stream closes at the end of the statement, so the text is on disk before it is
    // loaded.
    std::ofstream(path, std::ios::binary) << "12\r\n15\n12";
    ASSERT_TRUE(LoadJobNumberHistory("15", list, path));
    // Loading puts the current number in front and keeps repeats, so 15 and 12 both appear twice.
    // Saving drops them, which leaves 15 and 12 in the file, each ending in \"\\r\\n\".
    EXPECT_EQ(list, (std::vector<CString>{"15", "12", "15", "12"}));
    ASSERT_TRUE(SaveJobNumberHistory("15", list, path));
    EXPECT_EQ(ReadFile(path), "15\r\n12\r\n");

    // An empty current number: the file starts with the first non-empty entry.
    ASSERT_TRUE(SaveJobNumberHistory("", {"", "A7", "", "B2", "A7"}, path));
    // The empty entries and the second A7 are left out, and the first occurrences keep their
    // order.
    EXPECT_EQ(ReadFile(path), "A7\r\nB2\r\n");
    // An unwritable place reports false.
    EXPECT_FALSE(SaveJobNumberHistory("1", {}, "/proc/rux-no/jobnumber_history.txt"));
    EXPECT_FALSE(SaveJobNumberHistory("1", {}, ""));
    std::filesystem::remove_all(folder);
}

TEST(JobNumberHistory, HostileBytesGiveBoundedLines)
{
    // The first line is three times the permitted length, and a NUL is then placed at index 5. It
    // must still give one entry, the five nines before the NUL, and its rest must not turn up as
    // further lines.
    std::string bytes(kMaxJobNumberLine * 3, '9');
    const char tail[] = "\nA\0B\r\n\xff\xfe";
    // The length is passed because the tail contains a NUL of its own; without it the append would
    // stop after \"A\". The 1 taken off is the literal's closing NUL.
    bytes.append(tail, sizeof(tail) - 1);
    bytes[5] = '\0';
    const std::vector<CString> lines = ParseJobNumberHistory(bytes);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], CString("99999")) << "a NUL ends the line's text";
    EXPECT_EQ(lines[1], CString("A"));
    EXPECT_EQ(lines[2], CString("\xff\xfe")) << "no line end at the end";
    const std::vector<CString> longLine = ParseJobNumberHistory(std::string(kMaxJobNumberLine + 50, '7'));
    ASSERT_EQ(longLine.size(), 1u);
    // A line that is 50 characters too long is cut at the limit, and the 50 do not become a second
    // entry.
    EXPECT_EQ(static_cast<std::size_t>(longLine[0].GetLength()), kMaxJobNumberLine);
    EXPECT_TRUE(ParseJobNumberHistory({}).empty());
}

TEST(LineInfoText, MatchesHandWrittenGoldenFiles)
{
    // The argument is the number of decimals for coordinates. The others add to it: with 5, the kp
    // format has 8 and the scale 9, and with 2 the scale has 6. The scale's width grows too, from
    // 9 to 12.
    EXPECT_EQ(LineInfoFormats(3).coord, CString("%9.3lf"));
    EXPECT_EQ(LineInfoFormats(5).kp, CString("%9.8lf"));
    EXPECT_EQ(LineInfoFormats(5).scale, CString("%12.9lf"));
    EXPECT_EQ(LineInfoFormats(2).scale, CString("%9.6lf"));
    EXPECT_EQ(LineInfoTitle(2), CString("Route Properties"));
    // A type outside the known ones still gets a title.
    EXPECT_EQ(LineInfoTitle(9), CString("Unknown Properties"));

    sLineInfoOptions plain;
    plain.formats = LineInfoFormats(3);
    CSurveyLine single(sLineInfo{"/data/Lines/Demo.ldb", "L1", 1, 3, 4});
    // A section of 100 due north, from northing 2000 to 2100 at easting 1000.
    single.SetSection(1000, 2000, 0, 1000, 2100, 0, 0, 100, 0, 0, 0);
    single.SetFlags(0x5);
    // The whole text is compared, so blanks and line ends must agree with the golden file too.
    EXPECT_EQ(std::string(BuildLineInfoText(single, plain).GetString()),
              ReadFile(std::string(RUX_TESTDATA_DIR) + "/line_info_single.txt"));

    sLineInfoOptions advanced;
    advanced.formats = LineInfoFormats(2);
    advanced.advancedUserLevel = 1;
    CSurveyLine route(sLineInfo{"/data/Lines/Demo.ldb", "R7", 2, 7, 12});
    // Two legs of 100, first north and then east. The fourth value of each vertex, 0, 100 and 200,
    // agrees with the distance covered along the route.
    route.AppendVertex(0, 0, 0, 0, 0, 0);
    route.AppendVertex(0, 100, 0, 100, 0, 0);
    route.AppendVertex(100, 100, 0, 200, 0, 0);
    route.SetFlags(0x3);
    EXPECT_EQ(std::string(BuildLineInfoText(route, advanced).GetString()),
              ReadFile(std::string(RUX_TESTDATA_DIR) + "/line_info_route_advanced.txt"));

    // A route without vertices, name or record must still give a complete text, although there is
    // no first or last vertex to describe.
    CSurveyLine empty(sLineInfo{"loose.ldb", "", 2, 0, 0});
    EXPECT_EQ(std::string(BuildLineInfoText(empty, plain).GetString()),
              ReadFile(std::string(RUX_TESTDATA_DIR) + "/line_info_empty_route.txt"));
}
