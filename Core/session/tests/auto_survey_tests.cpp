// The auto-survey definition: its recording decisions as case tables, its
// stored forms and the area rules.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "Core/session/AutoSurvey.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/Clock.h"

namespace
{
// Save and Load both go through Serialize, which takes its direction from the archive.
std::vector<BYTE> Save(CAutoSurvey& def)
{
    return session_test::StoreToMemory([&](CArchive& ar) { def.Serialize(ar); });
}

// Takes the bytes by value, so a test can go on using its own vector. An archive exception passes
// through to the caller, which the damaged streams below rely on.
void Load(CAutoSurvey& def, std::vector<BYTE> bytes)
{
    session_test::LoadFromMemory(std::move(bytes), [&](CArchive& ar) { def.Serialize(ar); });
}

// Day of week and milliseconds stay zero, so times built here compare on whole seconds.
SYSTEMTIME Local(int y, int mo, int d, int h, int mi, int s)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}
} // namespace

// The checks answer 0 before the start, 1 while recording and 2 once the stop is reached. With
// both bounds set, their order gives the direction: from 100 to 50 a fix of 101 is still before
// the start, although increasing is true. With one bound only, increasing decides: for a start at
// 10, fix 9 gives 0 when counting up and 1 when counting down.
TEST(AutoSurveyChecks, FixDistanceMPOfftrackHeading)
{
    struct Case
    {
        // Selects the method under test; a text other than "fix" or "mp" ends in the distance
        // branch.
        const char* what;
        // start and stop are switches for the two bounds, not positions. A bound that is off lets
        // its value go unused, as in the row with fix -5.
        int type, start, stop;
        int startValue, stopValue;
        double x;
        bool increasing;
        int expected;
    } const cases[] = {
        // fixes: decreasing range 100 -> 50
        {"fix", 1, 1, 1, 100, 50, 101, true, 0},
        {"fix", 1, 1, 1, 100, 50, 100, true, 1},
        {"fix", 1, 1, 1, 100, 50, 51, true, 1},
        {"fix", 1, 1, 1, 100, 50, 50, true, 2},
        {"fix", 1, 1, 1, 10, 20, 20, true, 2},
        {"fix", 1, 1, 0, 10, 0, 9, true, 0},
        {"fix", 1, 1, 0, 10, 0, 9, false, 1},
        {"fix", 1, 0, 1, 0, 20, 19, true, 1},
        {"fix", 1, 0, 1, 0, 20, 20, true, 2},
        {"fix", 5, 0, 1, 0, 20, 500, true, 1}, // area based ignores the stop
        {"fix", 1, 0, 0, 0, 0, -5, true, 1},
        // MP: the stop bound is exclusive
        {"mp", 3, 1, 1, 0, 100, 100.0, true, 1},
        {"mp", 3, 1, 1, 0, 100, 100.5, true, 2},
        {"mp", 3, 1, 1, 0, 100, -0.5, true, 0},
        {"mp", 3, 1, 1, 100, 0, -0.5, true, 2},
        {"mp", 3, 1, 0, 50, 0, 49, false, 1},
        {"mp", 3, 0, 1, 0, 50, 49, false, 2},
        // distance: run-in 10 before the start, run-out 5 beyond the end
        {"distance", 2, 1, 1, 10, 5, -10.5, true, 0},
        {"distance", 2, 1, 1, 10, 5, -10.0, true, 1},
        {"distance", 2, 1, 1, 10, 5, 20.0, true, 1},
    };
    for (const Case& c : cases)
    {
        CAutoSurvey def;
        def.Type = c.type;
        def.StartRecording = c.start;
        def.StopRecording = c.stop;
        int result = -1;
        if (std::strcmp(c.what, "fix") == 0)
        {
            def.StartFix = c.startValue;
            def.StopFix = c.stopValue;
            result = def.CheckFix(static_cast<int32_t>(c.x), c.increasing);
        }
        else if (std::strcmp(c.what, "mp") == 0)
        {
            def.StartMP = c.startValue;
            def.StopMP = c.stopValue;
            result = def.CheckMP(c.x, c.increasing);
        }
        else
        {
            def.StartDSOL = c.startValue;
            def.StopDEOL = c.stopValue;
            // x from the start; to the end of a 100 m line
            result = def.CheckDistance(c.x, 100.0 - c.x);
        }
        EXPECT_EQ(c.expected, result) << c.what << " " << c.startValue << "/" << c.stopValue << " at " << c.x;
    }
    CAutoSurvey def;
    def.StopRecording = 1;
    def.StopDEOL = 5;
    // The table has no stop case for distances. Here the position is 5.5 beyond the end, past the
    // run-out of 5, so the answer is 2.
    EXPECT_EQ(2, def.CheckDistance(200, -5.5));

    // The size of the offset counts, not its side, and the limit itself is still inside: with a
    // window of 25, -25.0 passes and -25.01 does not. A window of 0, a cleared use switch or type
    // 4 lets every listed offset pass.
    struct Track
    {
        int type, use, window;
        double x;
        int expected;
    } const tracks[] = {
        {1, 1, 25, -25.0, 1}, {1, 1, 25, -25.01, 0}, {1, 1, 0, 1e9, 1}, {4, 1, 25, 100.0, 1}, {1, 0, 25, 100.0, 1}};
    for (const Track& t : tracks)
    {
        CAutoSurvey d;
        d.Type = t.type;
        d.UseOfftrackWindow = t.use;
        d.OfftrackWindow = t.window;
        EXPECT_EQ(t.expected, d.CheckOfftrack(t.x)) << t.x;
    }
    // The difference is taken around the circle: 10 and 350 are 20 degrees apart and pass, 10 and
    // 280 are 90 apart and fail. The limit lies just below 90, as 89.9 still passes. Type 1 or
    // bearing type 0 skips the comparison, so even opposite directions give 1.
    struct Heading
    {
        int type, bearingType;
        double h, b;
        int expected;
    } const headings[] = {{2, 1, 10, 350, 1}, {2, 1, 10, 280, 0}, {3, 2, 0, 90, 0},
                          {3, 2, 0, 89.9, 1}, {1, 1, 0, 180, 1},  {2, 0, 0, 180, 1}};
    for (const Heading& h : headings)
    {
        CAutoSurvey d;
        d.Type = h.type;
        d.LineBearingType = h.bearingType;
        EXPECT_EQ(h.expected, d.CheckHeading(h.h, h.b)) << h.h << " " << h.b;
    }
}

TEST(AutoSurveyChecks, TimeWindowAndSplitTimer)
{
    // Times are local calendar times; the clock is UTC.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take over the changed zone at once. Zone and clock must both be in place
    // before def is constructed, since its default times are taken from them.
    tzset();
    Rux::platform::ManualClockService clock;
    Rux::platform::ScopedClockService scoped(clock);
    clock.SetUnixSeconds(1781863200.0); // 2026-06-19 10:00:00 UTC = 12:00 local (summer time)
    CAutoSurvey def;
    EXPECT_EQ(12, def.StartTime.wHour) << "the defaults are local time";
    def.StartRecording = def.StopRecording = 1;
    def.StartTime = Local(2026, 6, 19, 12, 0, 1);
    def.StopTime = Local(2026, 6, 19, 13, 0, 0);
    // The start is one second ahead of the clock, so recording has not begun; the next check moves
    // it to the current second, which already counts as inside.
    EXPECT_EQ(0, def.CheckTime());
    def.StartTime = Local(2026, 6, 19, 12, 0, 0);
    EXPECT_EQ(1, def.CheckTime());
    EXPECT_EQ(3600, def.GetTimeWindowSeconds());
    def.StopTime = Local(2026, 6, 19, 11, 59, 59);
    // The stop now lies before both the clock and the start, and the passed stop wins.
    EXPECT_EQ(2, def.CheckTime());
    def.StartTime = Local(1800, 1, 1, 0, 0, 0);
    // A year that far back has no usable Unix time and converts to 0. UpdateTimeWindow then
    // replaces the start with the current local time, hour 12 again, and sets the stop to the same
    // value.
    EXPECT_EQ(0, CAutoSurvey::LocalToUnix(def.StartTime));
    def.UpdateTimeWindow();
    EXPECT_EQ(12, def.StartTime.wHour);
    EXPECT_EQ(0, std::memcmp(&def.StartTime, &def.StopTime, sizeof def.StartTime));

    def.MaxPeriodMin = 1;
    def.RestartSplitTimer();
    EXPECT_FALSE(def.IsSplitTimeDue());
    clock.Advance(std::chrono::seconds(60));
    // One minute is due at exactly 60 seconds. A positive answer also restarts the timer, so
    // asking again at the same moment gives false; callers must act on the first answer.
    EXPECT_TRUE(def.IsSplitTimeDue());
    EXPECT_FALSE(def.IsSplitTimeDue());
    def.MaxPeriodMin = 0;
    EXPECT_FALSE(def.IsSplitTimeDue());
    // The start time plus the 60 seconds advanced: the last split is the moment the due answer was
    // given.
    EXPECT_EQ(def.GetLastSplitTime(), static_cast<time_t>(1781863260));
    // Later tests in this process must not run in the zone set above.
    unsetenv("TZ");
    tzset();
}

TEST(AutoSurveyNames, TypesModesDescriptions)
{
    CAutoSurvey def;
    // 9 is not one of the types used in these tests and reads as disabled instead of failing.
    EXPECT_EQ("Disabled", def.GetTypeName(9).str());
    EXPECT_EQ("Area based", def.GetTypeName(5).str());
    EXPECT_EQ("DTM File Size", def.GetSplitModeName().str());
    // The argument picks the mode, 1 for time and 2 for size, while the limit comes from the
    // object; the 100.0 MB here is its default.
    EXPECT_EQ("Splitted when storage file exceeds 100.0 MB", def.GetSplitDescription(2).str());
    def.MaxPeriodMin = 60;
    // A period of 60 minutes has its own wording; 15 shows the general one.
    EXPECT_EQ("Splitted every hour", def.GetSplitDescription(1).str());
    def.MaxPeriodMin = 15;
    EXPECT_EQ("Splitted every 15 minutes", def.GetSplitDescription(1).str());
    EXPECT_EQ("", def.GetSplitDescription(0).str());
    EXPECT_EQ("Dynamic", def.GetNextLineSelName(2).str());
}

TEST(AutoSurveyStream, VersionsAndDamagedStreams)
{
    CAutoSurvey def;
    def.Type = 3;
    // Differs from the default of 1, so the version 2 read below can show that the field was not
    // taken from the stream.
    def.HeadingCheck = 0;
    def.AreaRulesFlag = 1;
    def.Backup.BackupFolder = "/transfer";
    sAreaRule rule;
    rule.What = 2;
    rule.Where.File = "a.ylm";
    rule.Where.Line = "Box";
    rule.Where.Id = 12;
    def.AddAreaRule(rule);
    const std::vector<BYTE> bytes = Save(def);
    CAutoSurvey read;
    Load(read, bytes);
    // Comparing the stored bytes covers each stored field, also those this test does not name.
    EXPECT_EQ(bytes, Save(read));
    ASSERT_EQ(1u, read.GetAreaRuleCount());

    // Version 2: the backup definition, but no heading check, flags or rules.
    std::vector<BYTE> v2 = bytes;
    // The stream begins with its version, low byte first, so changing one byte is enough. The
    // bytes behind the backup definition are still there, but a version 2 read does not use them.
    v2[0] = 2;
    CAutoSurvey two;
    two.Type = 4; // overwritten by the defaults and the stream
    Load(two, v2);
    EXPECT_EQ(3, two.Type);
    EXPECT_EQ(1, two.HeadingCheck);
    EXPECT_EQ("/transfer", two.Backup.BackupFolder.str());
    EXPECT_EQ(0u, two.GetAreaRuleCount());
    // Version 3: rules, but the flag word is not there.
    CAutoSurvey v3def = def;
    v3def.AreaRulesFlag = 0;
    std::vector<BYTE> v3 = Save(v3def);
    v3[0] = 3;
    // The rule count and the one rule take 42 bytes, so the 4-byte flag word starts 46 bytes
    // before the end. The sum holds for this rule only: other strings or more rules change it, and
    // the erase would then cut the wrong bytes.
    const size_t flagAt = v3.size() - (4 + 4 + 4 + 4 + 4 + 8 + 4 + 6 + 4) - 4; // before count and the rule
    v3.erase(v3.begin() + static_cast<long>(flagAt), v3.begin() + static_cast<long>(flagAt) + 4);
    CAutoSurvey three;
    Load(three, v3);
    ASSERT_EQ(1u, three.GetAreaRuleCount());
    EXPECT_EQ(0, three.AreaRulesFlag);

    // A cut stream raises the archive error and leaves the object as it was.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        CAutoSurvey target;
        // A marker: had a failed read already assigned fields or reset the defaults, 77 would be
        // gone. n stops one byte short of the full length, so each prefix tried is incomplete.
        target.WaitSeconds = 77;
        EXPECT_THROW(Load(target, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(n))),
                     CArchiveException)
            << n;
        EXPECT_EQ(77, target.WaitSeconds) << n;
    }
    std::vector<BYTE> bad = bytes;
    // Only the version is wrong here; the rest of the stream is intact and must still be refused.
    bad[0] = 5;
    EXPECT_THROW(Load(read, bad), CArchiveException);
}

TEST(AutoSurveyRegistry, RulesLeaveNoStaleValues)
{
    // The section outlives the test's objects, so values from an earlier run are removed first.
    DeleteRegistrySettings("Projects\\AutoSurveyTest", 0, 0);
    CRUXRegistry settings("Projects\\AutoSurveyTest", 0, 0);
    CAutoSurvey def;
    def.Type = 2;
    def.MaxSizeDb = 12345;
    def.StartFix = -4;
    // Twelve rules bring the index to two digits. Names are padded to three, so the rule with id
    // 11 is found under AreaRule011.
    for (int i = 0; i < 12; ++i)
    {
        sAreaRule rule;
        rule.Where.Id = i;
        rule.Where.Line = "L";
        def.AddAreaRule(rule);
    }
    def.WriteRegistry(settings);
    CRUXRegistry sub("Projects\\AutoSurveyTest", "AutoSurvey", 0, 0);
    DWORD id = 0;
    EXPECT_TRUE(sub.ReadDWord("AreaRule011_where_id", id));
    EXPECT_EQ(11u, id);
    CAutoSurvey read;
    read.ReadRegistry(settings);
    EXPECT_EQ(2, read.Type);
    EXPECT_EQ(12345, read.MaxSizeDb);
    EXPECT_EQ(-4, read.StartFix);
    EXPECT_EQ(12u, read.GetAreaRuleCount());

    CAutoSurvey fewer;
    fewer.AddAreaRule(sAreaRule());
    // Writing one rule over twelve must remove the values of the other eleven, or they would stay
    // behind in the section.
    fewer.WriteRegistry(settings);
    CRUXRegistry after("Projects\\AutoSurveyTest", "AutoSurvey", 0, 0);
    EXPECT_FALSE(after.ReadDWord("AreaRule011_where_id", id));
}

// The result uses the same codes as a rule's action: 0 nothing, 1 start, 2 pause, 3 stop.
TEST(AutoSurveyAreas, RuleListDecisions)
{
    // Two areas: a box around the origin and a box to the east.
    auto box = [](double x0, double y0, double x1, double y1) {
        // The first corner is not repeated at the end; the outline is taken as closed.
        CRealPolygon p;
        p.Add(x0, y0);
        p.Add(x1, y0);
        p.Add(x1, y1);
        p.Add(x0, y1);
        return p;
    };
    // what applies when the condition holds and otherwise when it does not. A when of 0 asks for a
    // position inside the outline, 1 for one outside.
    auto rule = [](int what, int when, int otherwise, const CRealPolygon& outline) {
        sAreaRule r;
        r.What = what;
        r.When = when;
        r.Else = otherwise;
        r.Where.Outline = outline;
        return r;
    };
    const CRealPolygon home = box(-10, -10, 10, 10);
    const CRealPolygon east = box(100, -10, 120, 10);
    struct Case
    {
        const char* name;
        // With flag 0 the order matters: at x 0, a missed east rule gives 3 and a later home start
        // turns it into 1, but after a home start the missed east rule no longer stops. With flag
        // 1 an else action counts only while the result is still 0, so the 2 of the missed east
        // rule does not replace the 1.
        int flag;
        std::vector<sAreaRule> rules;
        double x;
        int expected;
    } const cases[] = {
        {"start inside", 0, {rule(1, 0, 3, home)}, 0, 1},
        {"start rule outside stops", 0, {rule(1, 0, 3, home)}, 50, 3},
        {"pause overrules start", 0, {rule(1, 0, 3, home), rule(2, 0, 3, home)}, 0, 2},
        {"second start does not stop a started one", 0, {rule(1, 0, 3, home), rule(1, 0, 3, east)}, 0, 1},
        {"later start overrules the stop", 0, {rule(1, 0, 3, east), rule(1, 0, 3, home)}, 0, 1},
        {"outside condition", 0, {rule(3, 1, 0, home)}, 50, 3},
        {"nothing rule ignored", 0, {rule(0, 0, 3, home)}, 0, 0},
        {"advanced: else when nothing holds", 1, {rule(1, 0, 2, home)}, 50, 2},
        {"advanced: later rule overrules", 1, {rule(1, 0, 3, home), rule(2, 0, 0, home)}, 0, 2},
        {"advanced: else only when still nothing", 1, {rule(1, 0, 0, home), rule(3, 0, 2, east)}, 0, 1},
        {"outline of two points takes no part", 0, {rule(1, 0, 3, CRealPolygon(2))}, 0, 0},
    };
    for (const Case& c : cases)
    {
        CAutoSurvey def;
        def.AreaRulesFlag = c.flag;
        for (const sAreaRule& r : c.rules)
            def.AddAreaRule(r);
        // y stays 0, which lies within the height of both boxes, so x alone decides where the
        // position is.
        EXPECT_EQ(c.expected, def.EvaluateAreaRules(c.x, 0)) << c.name;
    }
}
