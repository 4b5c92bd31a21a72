// The planning pages' rules without widgets, over the twelve-line fixture:
// the line ordering of the line databases page, moving lines with and
// without a locked order and during a recording, the statistics, the
// highlight of every n-th row, re-planning, the waypoint file, the history
// rows and comments, and the raw main line records.
#include <gtest/gtest.h>

#include "Core/setup/session/HistoryRows.h"
#include "Core/setup/session/LineContainers.h"
#include "Core/setup/session/MainLines.h"
#include "Core/setup/session/PlanningOrder.h"
#include "Core/setup/session/SessionSetupData.h"
#include "Core/setup/session/tests/planning_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace Rux::SessionSetup;
using namespace Rux::SessionSetup::LineDatabases;
using namespace Rux::SessionSetup::Testing;

namespace
{
// Binary mode keeps line ends as they are, so the comparison with the golden file is byte for
// byte. A file that cannot be opened gives an empty string.
std::string PlanningFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the order of the sorted list, so one vector comparison checks content and order together.
// Every entry must carry a line, as its pointer is followed unchecked.
std::vector<std::string> Names(const std::vector<CContainer::SurveyLine>& list)
{
    std::vector<std::string> names;
    for (const auto& e : list)
        names.push_back(e.line->GetLineName());
    return names;
}

// Reads the names in planning order. The Index of a selection entry is a session index, which is
// what GetLine takes, while i is a position in the selection; the two differ as soon as lines are
// moved or deselected.
std::vector<std::string> SelectionNames(const CSession& session)
{
    std::vector<std::string> names;
    CSession::PRIORITY entry{};
    for (int i = 0; i < session.GetSelectionCount(); ++i)
        names.push_back(session.GetLine(session.GetSelection(entry, i).Index)->GetLineName());
    return names;
}

// The length function handed to UpdatePlanningStatistics. A point counts as 0 without being asked
// for a length, so the eight selected fixture lines add up to 7 * 100 = 700 m.
double PlainLength(CSurveyLine* line)
{
    return line->GetLineType() == CSurveyLine::Point ? 0.0 : line->GetLength(CSurveyLine::WholeLine);
}
} // namespace

TEST(LineContainers, GroupByFileAndKindAndSkipLinesWithoutRecord)
{
    CSession session;
    BuildPlanningSession(session);
    // This line carries the plan file's path, so it would be counted as an eighth single line
    // there if a line without a record were taken in.
    session.AddLineCopy(CSurveyLine(sLineInfo{kPlanFile, "Loose", 1, 0, 0}), false);
    session.AddLineCopy(CSurveyLine(sLineInfo{"/P/LineData/Survey.ylmline", "Upper", 1, 9, 0}), false);
    ContainerMap map;
    BuildContainers(session, map);
    ASSERT_EQ(map.size(), 3u); // the upper-case path is a container of its own
    const CContainer& plan = map.at(kPlanFile);
    // Of the eight fixture lines in the plan file, A is the one point and the other seven are
    // single lines.
    EXPECT_EQ(plan.points.size(), 1u);
    EXPECT_EQ(plan.lines.size(), 7u); // "Loose" has record 0
    EXPECT_EQ(plan.routes.size(), 0u);
    EXPECT_EQ(plan.size, 0); // the file does not exist
    const CContainer& project = map.at(kProjectFile);
    // The keys are session indexes. The fixture adds its lines in table order to an empty session,
    // so P1 lands at 8 and R1 at 9; their record numbers, 1 and 2, play no part in the key.
    EXPECT_EQ(project.points.count(8), 1u);
    EXPECT_EQ(project.routes.count(9), 1u);
    EXPECT_EQ(project.lines.size(), 2u);
    // The kind follows from the extension, compared with case: .YLMLINE is not .ylmline and ends
    // up as Project, like .pro.
    EXPECT_EQ(LineDatabaseKind(kPlanFile), eLineDatabaseKind::LinePlanning);
    EXPECT_EQ(LineDatabaseKind("/p/a.ylmarea"), eLineDatabaseKind::Area);
    EXPECT_EQ(LineDatabaseKind("/p/a.ylmanno"), eLineDatabaseKind::Area);
    EXPECT_EQ(LineDatabaseKind("/p/a.YLMLINE"), eLineDatabaseKind::Project);
    EXPECT_EQ(LineDatabaseKind(kProjectFile), eLineDatabaseKind::Project);
}

TEST(LineContainers, SortModes)
{
    CSession session;
    BuildPlanningSession(session);
    // L10 and X3 unselected for the selected-first modes.
    session.DeselectLine(1);
    // DeselectLine takes a session index, not a position. Once L10 is gone, position 5 of the
    // selection is A, whereas session index 5 is still X3.
    session.DeselectLine(5);
    ContainerMap map;
    BuildContainers(session, map);
    // A reference into the map, which must stay alive and unchanged while the cases run. The point
    // A sits in another member, so each expected list has seven names.
    const CContainer::LineMap& lines = map.at(kPlanFile).lines;
    using V = std::vector<std::string>;
    struct sCase
    {
        int mode;
        V expected;
    };
    // Mode 0 is session order, 1 the name, 2 the number in the name and 3 selected lines first,
    // then the name; a minus sign turns the order round. Names compare character by character, so
    // L10 and L100 come before L9. Equal entries do not turn round: in mode -2 \"Line\" still
    // precedes \"7\", since both lack a number and their session order decides. In mode -3 the
    // unselected X3 and L10 come first.
    const sCase cases[] = {
        {0, V{"L9", "L10", "L100", "Line", "X-5", "X3", "7"}},
        // Numbers: X-5 is -5; "Line" and the one-character "7" have none and
        // come last, in session order.
        {2, V{"X-5", "X3", "L9", "L10", "L100", "Line", "7"}},
        {-2, V{"Line", "7", "L100", "L10", "L9", "X3", "X-5"}},
        {1, V{"7", "L10", "L100", "L9", "Line", "X-5", "X3"}},
        {-1, V{"X3", "X-5", "Line", "L9", "L100", "L10", "7"}},
        {3, V{"7", "L100", "L9", "Line", "X-5", "L10", "X3"}},
        {-3, V{"X3", "L10", "X-5", "Line", "L9", "L100", "7"}},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(Names(SortContainerLines(lines, c.mode)), c.expected) << "mode " << c.mode;
    // A one-character name has no number even when it is a digit. In L12.5.3 reading ends at the
    // second point, which leaves 12.5.
    EXPECT_EQ(GetNumberInName("A"), kNoNumberInName);
    EXPECT_EQ(GetNumberInName("7"), kNoNumberInName);
    EXPECT_EQ(GetNumberInName("L12.5.3"), 12.5);
    // Entries built by hand from a session index and its line: a is L9, still selected, and b is
    // L10, deselected above.
    CContainer::SurveyLine a{0, session.GetLine(0)}, b{1, session.GetLine(1)};
    EXPECT_LT(CompareContainerLines(a, b, 2), 0); // 9 before 10
    EXPECT_GT(CompareContainerLines(a, b, -2), 0);
    // By name alone L9 comes after L10, because '9' is greater than '1'. The negative result can
    // therefore come only from the selection state, which mode 3 compares first.
    EXPECT_LT(CompareContainerLines(a, b, 3), 0); // selected before unselected
}

TEST(PlanningOrder, MovesLockedUnlockedAndWhileRecording)
{
    using V = std::vector<std::string>;
    struct sCase
    {
        const char* what;
        ePlanningMove move;
        int c;
        sMoveRules rules;
        V expected;
        int target;
    };
    // The three values are, in order: the order is locked, a step past either end rotates the list
    // instead of swapping its end rows, and the first row is being recorded.
    const sMoveRules unlocked{false, true, false}, locked{true, true, false}, overview{false, false, false};
    const sMoveRules recording{false, true, true}, lockedRecording{true, true, true};
    // Here c is the row to move and target the row where it ends up, or -1 when nothing moves.
    // Unlocked, a move exchanges two rows: First on row 2 swaps L100 with L9. Locked, the whole
    // list turns so that the sequence survives: Up on row 3 moves all rows up by one and L9 goes
    // to the bottom. During a recording rows 1 to 4 take part and row 0 stays: Down on row 4 turns
    // them and lands on 1, while Up on row 1 swaps it with row 4.
    const sCase cases[] = {
        {"first locked", ePlanningMove::First, 2, locked, V{"L100", "Line", "X-5", "L9", "L10"}, 0},
        {"first unlocked", ePlanningMove::First, 2, unlocked, V{"L100", "L10", "L9", "Line", "X-5"}, 0},
        {"first of first", ePlanningMove::First, 0, unlocked, V{"L9", "L10", "L100", "Line", "X-5"}, -1},
        {"up top rotates", ePlanningMove::Up, 0, unlocked, V{"L10", "L100", "Line", "X-5", "L9"}, 4},
        {"up top swaps (overview)", ePlanningMove::Up, 0, overview, V{"X-5", "L10", "L100", "Line", "L9"}, 4},
        {"up locked", ePlanningMove::Up, 3, locked, V{"L10", "L100", "Line", "X-5", "L9"}, 2},
        {"up unlocked", ePlanningMove::Up, 3, unlocked, V{"L9", "L10", "Line", "L100", "X-5"}, 2},
        {"down bottom rotates", ePlanningMove::Down, 4, unlocked, V{"X-5", "L9", "L10", "L100", "Line"}, 0},
        {"down bottom swaps (overview)", ePlanningMove::Down, 4, overview, V{"X-5", "L10", "L100", "Line", "L9"}, 0},
        {"down unlocked", ePlanningMove::Down, 1, unlocked, V{"L9", "L100", "L10", "Line", "X-5"}, 2},
        {"down locked", ePlanningMove::Down, 1, locked, V{"X-5", "L9", "L10", "L100", "Line"}, 2},
        // The recorded line (L9) stays first.
        {"rec down bottom", ePlanningMove::Down, 4, recording, V{"L9", "X-5", "L10", "L100", "Line"}, 1},
        {"rec up second", ePlanningMove::Up, 1, recording, V{"L9", "X-5", "L100", "Line", "L10"}, 4},
        {"rec up locked", ePlanningMove::Up, 2, lockedRecording, V{"L9", "L100", "Line", "X-5", "L10"}, 1},
    };
    for (const sCase& c : cases)
    {
        // MoveSelectedLine changes the selection of the session it gets, so each case needs a new
        // one; otherwise its expected order would depend on the cases before it.
        CSession session;
        BuildPlanningSession(session);
        // Takes away 7, A and X3, which leaves the five rows that the cases are written for. The
        // ASSERT below stops the test if that starting order is not met.
        for (int i = 7; i >= 5; --i)
            session.DeselectLine(i);
        ASSERT_EQ(SelectionNames(session), (V{"L9", "L10", "L100", "Line", "X-5"}));
        EXPECT_EQ(MoveSelectedLine(session, c.move, c.c, c.rules), c.target) << c.what;
        EXPECT_EQ(SelectionNames(session), c.expected) << c.what;
    }
}

TEST(PlanningOrder, SortKeepsTheRecordedLineFirst)
{
    CSession session;
    BuildPlanningSession(session);
    // Exchanges positions 0 and 3, since the recorded line is by rule the one in the first row.
    session.SwapSelections(0, 3); // "Line" is being recorded
    SortSelectedLines(session, 3, true, true);
    EXPECT_EQ(SelectionNames(session)[0], "Line");
    // Without a recording the same sort is free to move \"Line\" away. X-5 leads because its
    // number, -5, is the lowest; in name order \"7\" would be first. Mode 3 here is thus not mode
    // 3 of SortContainerLines.
    SortSelectedLines(session, 3, true, false);
    EXPECT_EQ(SelectionNames(session)[0], "X-5");
}

TEST(PlanningOrder, StatisticsWorkedByHand)
{
    CSession session;
    BuildPlanningSession(session);
    SessionHistory::CHistory history;
    BuildPlanningHistory(session, history);
    UpdatePlanningStatistics(session, history, PlainLength);
    using S = SessionHistory::CStats;
    // Length done is 200 m, L9 and L10, but the time spent is the 50 s of L9 alone, as a replay is
    // no survey time. The other times are estimates at 2 m/s: 700 / 2 = 350 s in all and 500 / 2 =
    // 250 s remaining. The time shares are 50 / 350 and 250 / 350, and they need not add up to 100
    // % because one is measured and the other estimated.
    const S stats = history.GetStats();
    // Eight selected lines, seven 100 m long and one point. L9 (surveyed) and
    // L10 (replayed) are done; L100 was re-planned and is remaining, its
    // pass not counted. Survey speed 100 m / 50 s.
    const double expected[17] = {8,         2,   6,  25.0, 75.0,      700,       200, 500, 200.0 / 7,
                                 500.0 / 7, 350, 50, 250,  100.0 / 7, 500.0 / 7, 2.0, 0.0};
    for (int i = 0; i < 17; ++i)
        EXPECT_NEAR(stats.Values[i], expected[i], 1e-9) << "value " << i;
    // BuildPlanningHistory ends with SetState(0), so the bit seen here was set by the update
    // itself.
    EXPECT_TRUE(history.GetState() & SessionHistory::CHistory::StateChanged);

    // Nominal speed 0: no estimated times; an empty selection: all zero.
    S nominal = history.GetStats();
    // Speed mode 1 takes the nominal speed instead of the surveyed one. That speed is still 0, so
    // there is nothing to divide a length by. The edit is made on a copy and takes effect with
    // SetStats.
    nominal.SpeedMode = 1;
    history.SetStats(nominal);
    UpdatePlanningStatistics(session, history, PlainLength);
    EXPECT_EQ(history.GetStats().Values[S::Time], 0.0);
    EXPECT_EQ(history.GetStats().FormatTime(0), CString());
    // With no lines the percentages have a zero total below them; they must come out as 0 like the
    // counts, not as the result of 0 / 0.
    session.DeselectAllLines();
    UpdatePlanningStatistics(session, history, PlainLength);
    for (double v : history.GetStats().Values)
        EXPECT_EQ(v, 0.0);
}

TEST(PlanningOrder, StatusReplanAndSurveyedFlags)
{
    CSession session;
    BuildPlanningSession(session);
    SessionHistory::CHistory history;
    BuildPlanningHistory(session, history);
    // The latest history entry gives the status: L100 was surveyed first and reads as Re-Planned.
    // \"Line\" has no entry at all and reads as Planned.
    EXPECT_EQ(LineStatus(history, session.GetLine(0)), SessionHistory::Surveyed);
    EXPECT_EQ(LineStatus(history, session.GetLine(1)), SessionHistory::Replayed);
    EXPECT_EQ(LineStatus(history, session.GetLine(2)), SessionHistory::RePlanned);
    EXPECT_EQ(LineStatus(history, session.GetLine(3)), SessionHistory::Planned);
    // The flags are derived from the status, so L100 does not get the surveyed flag in spite of
    // its earlier pass.
    UpdateSurveyedFlags(session, history);
    EXPECT_TRUE(session.GetLine(0)->HasFlag(CSurveyLine::FlagSurveyed));
    EXPECT_FALSE(session.GetLine(2)->HasFlag(CSurveyLine::FlagSurveyed));
    // Planned and Re-Planned lines get nothing.
    EXPECT_EQ(ReplanLines(session, history, {0, 1, 2, 3, 99}), 2);
    // The 2 counted above are L9 and L10, which each got a new entry. L100 was already re-planned,
    // \"Line\" was never done, and 99 lies beyond the twelve lines and is passed over.
    EXPECT_EQ(LineStatus(history, session.GetLine(0)), SessionHistory::RePlanned);
    EXPECT_EQ(LineStatus(history, session.GetLine(1)), SessionHistory::RePlanned);
    // A second call finds both lines re-planned, so repeating the command does not pile up
    // entries.
    EXPECT_EQ(ReplanLines(session, history, {0, 1}), 0);
}

TEST(PlanningOrder, HighlightEveryNthLine)
{
    using V = std::vector<bool>;
    struct sCase
    {
        V before;
        int n;
        V after;
    };
    // Counting starts at the first highlighted row, or at row 0 if there is none, and from there a
    // row is on when its distance to the start divides by n. In the first case the start is 2 and
    // n is 3, so rows 2, 5 and 8 of ten are on and the old marks at 3, 6 and 7 go.
    const sCase cases[] = {
        // From the first highlighted row 2 with n = 3; rows 0 and 1 keep their state.
        {V{false, false, true, true, false, false, true, true, false, false}, 3,
         V{false, false, true, false, false, true, false, false, true, false}},
        // A highlighted row 0 starts there.
        {V{true, true, true, true}, 2, V{true, false, true, false}},
        {V(6, false), 2, V{true, false, true, false, true, false}},
        {V{false, true, true}, 1, V{false, true, true}},
        {V{}, 3, V{}},
    };
    for (const sCase& c : cases)
    {
        V rows = c.before;
        HighlightEveryNth(rows, c.n);
        EXPECT_EQ(rows, c.after);
    }
}

TEST(PlanningOrder, SendWritesTheWaypointFileInTheFolderOfTheStart)
{
    const std::filesystem::path start = std::filesystem::current_path();
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("rux-send-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // The path is settled by the first call and then remembered. This call must therefore come
    // while the temporary folder is current, and before another call in the same process, or the
    // check of the parent folder below fails.
    const std::string path = LineCoordinatesPath();
    std::filesystem::current_path(start); // a later change does not move the file
    EXPECT_EQ(LineCoordinatesPath(), path);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), folder);

    CSession session;
    EXPECT_FALSE(SendLineCoordinates(session)); // nothing selected
    BuildPlanningSession(session);
    // The current directory is the start folder again by now, yet the file has to appear under the
    // remembered path, where the next line reads it.
    ASSERT_TRUE(SendLineCoordinates(session));
    EXPECT_EQ(PlanningFileText(path), PlanningFileText(std::string(RUX_TESTDATA_DIR) + "/line_coordinates_golden.txt"));
    std::filesystem::remove_all(folder);
}

TEST(HistoryRows, RowsSeparatorsTextsAndComments)
{
    CSession session;
    BuildPlanningSession(session);
    SessionHistory::CHistory history;
    BuildPlanningHistory(session, history);
    // Each entry is a session index and whether that line is selected in the list.
    const std::vector<sHistoryLine> lines{{3, true}, {0, true}, {1, false}, {2, true}};
    // Line 3 has no history; line 1 is not selected.
    auto rows = BuildHistoryRows(session, history, lines, false);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].line, 0);
    EXPECT_TRUE(rows[1].IsSeparator());
    EXPECT_EQ(rows[2].line, 2);
    EXPECT_EQ(rows[3].entry, 1);
    EXPECT_EQ(BuildHistoryRows(session, history, lines, true).size(), 6u);

    EXPECT_EQ(HistoryColumns(0), (std::vector<int>{kHistLineName, kHistAction}));
    // The two bits bring in five further columns, so bits and columns do not pair one to one.
    EXPECT_EQ(HistoryColumns(0x40000 | 0x4000), (std::vector<int>{kHistLineName, kHistAction, kHistStartMP, kHistEndMP,
                                                                  kHistStartOfftrack, kHistEndOfftrack, kHistComment}));

    CSessionSetupData data;
    SessionHistory::CLineHistory l100;
    // Entries are kept oldest first: 0 is the survey pass and 1 the re-planning. The two
    // references below point into l100, which has to outlive them.
    ASSERT_TRUE(history.GetLineHistory(session.GetLine(2), l100));
    const auto& surveyed = l100.Entries[0];
    const auto& replanned = l100.Entries[1];
    EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), surveyed, kHistAction), "Surveyed");
    EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), surveyed, kHistSequence), "1");
    EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), surveyed, kHistStartTime), "10:00:00");
    EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), surveyed, kHistFirstFix), "11");
    EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), replanned, kHistAction), "Re-Planned");
    // The loop relies on the column constants from kHistSequence to kHistEndOfftrack being
    // consecutive. A re-planning has no measured values, so all these cells read n/a.
    for (int kind = kHistSequence; kind <= kHistEndOfftrack; ++kind)
        EXPECT_EQ(HistoryCellText(data, *session.GetLine(2), replanned, kind), "n/a") << kind;

    EXPECT_FALSE(SetHistoryComment(history, session.GetLine(0), 0, "first pass")); // unchanged
    // L9 has a single entry, so index 5 does not exist; the call returns false and the comment is
    // not stored anywhere.
    EXPECT_FALSE(SetHistoryComment(history, session.GetLine(0), 5, "x"));
    EXPECT_TRUE(SetHistoryComment(history, session.GetLine(0), 0, "checked"));
    SessionHistory::CLineHistory l9;
    ASSERT_TRUE(history.GetLineHistory(session.GetLine(0), l9));
    EXPECT_EQ(l9.Entries[0].Comment, "checked");
    EXPECT_TRUE(history.GetState() & SessionHistory::CHistory::StateChanged);
}

TEST(MainLines, EditsKeepTheRecordsOtherBytes)
{
    CSession session;
    BuildPlanningSession(session);
    CSession::sAddMainLine raw{};
    // Fills the whole record with a pattern, so that a byte touched by mistake shows up later. The
    // fields that the edits work on then get defined values: no file, record 0 and no offset.
    std::memset(&raw, 0x5A, sizeof raw);
    raw.Type = 1;
    raw.File[0] = 0;
    raw.Record = 0;
    std::memset(raw.Label, 0, sizeof raw.Label);
    raw.OffsetSource = 0;
    raw.Offset = 0.0f;
    session.SetAdditionalMainLine(3, raw);
    // Fetches the record afresh on every call and returns its bytes 288 to 311, 24 in all, which
    // no edit below may change. The offsets depend on the layout of sAddMainLine.
    const auto tail = [&] {
        CSession::sAddMainLine r = session.GetAdditionalMainLine(3);
        return std::vector<unsigned char>(reinterpret_cast<unsigned char*>(&r) + 288,
                                          reinterpret_cast<unsigned char*>(&r) + 312);
    };
    const std::vector<unsigned char> before = tail();
    EXPECT_EQ(before, std::vector<unsigned char>(24, 0x5A));

    const sMainLineChoices choices = BuildMainLineChoices(session);
    // Two line databases are open, so names carry their file; no two names clash, so record
    // numbers are not needed.
    EXPECT_TRUE(choices.fileDecoration);
    EXPECT_FALSE(choices.recordDecoration);
    const auto& singles = ChoicesOfType(choices, 1);
    ASSERT_EQ(singles.size(), 10u);
    EXPECT_EQ(singles[0].text, "<none>");
    EXPECT_EQ(singles[1].text, "7 (Survey)");
    EXPECT_EQ(singles.back().text, "X3 (Survey)");
    const std::int32_t l10 = 2; // session index 1

    struct sStep
    {
        eMainLineField field;
        std::int32_t data;
        std::string text;
        bool refill;
        int message;
    };
    // The steps act on one record in turn. The description is cut to 14 characters, which leaves
    // \"A description \" with its blank at the end. Offset source -1 opens the manual value and so
    // asks for a refill; the number is typed after that.
    const sStep steps[] = {
        {eMainLineField::Name, l10, "", false, 0},
        {eMainLineField::Description, 0, "A description of twenty", false, 0},
        {eMainLineField::Offset, -1, "", true, 0},
        {eMainLineField::Manual, 0, "-12.5", false, 0},
    };
    for (const sStep& s : steps)
    {
        const sMainLineEditResult r = ApplyMainLineEdit(session, 3, {s.field, s.data, s.text});
        EXPECT_EQ(r.refill, s.refill);
        EXPECT_EQ(r.message, s.message);
    }
    CSession::sAddMainLine r = session.GetAdditionalMainLine(3);
    EXPECT_EQ(CSession::GetName(r.File), kPlanFile);
    // This is L10's record number within the plan file, not the choice value, which happens to be
    // 2 as well.
    EXPECT_EQ(r.Record, 2);
    EXPECT_EQ(std::string(r.Label), "A description ");
    EXPECT_EQ(r.OffsetSource, -1);
    EXPECT_EQ(r.Offset, -12.5f);
    const sMainLineRow row = MainLineRow(session, 3);
    EXPECT_EQ(row.lineData, l10);
    EXPECT_EQ(row.manual, "-12.50");
    EXPECT_FALSE(row.manualReadOnly);
    EXPECT_EQ(tail(), before);

    // Beyond the maximum: refused with the message and stored as 0.
    const sMainLineEditResult big = ApplyMainLineEdit(session, 3, {eMainLineField::Manual, 0, "150"});
    // The refused 150 does not leave the earlier -12.5 in place.
    EXPECT_EQ(big.message, kMsgManualOffsetTooLarge);
    EXPECT_EQ(session.GetAdditionalMainLine(3).Offset, 0.0f);
    // A new type clears the line choice; record 0 is never written.
    EXPECT_TRUE(ApplyMainLineEdit(session, 3, {eMainLineField::Type, 2, ""}).refill);
    EXPECT_EQ(session.GetAdditionalMainLine(3).Record, 0);
    EXPECT_EQ(MainLineRow(session, 3).lineData, 0);
    EXPECT_EQ(tail(), before);
    // Entry 0 cannot be edited: the same type change that refilled entry 3 does nothing here, and
    // its row is shown read-only with dashes.
    EXPECT_FALSE(ApplyMainLineEdit(session, 0, {eMainLineField::Type, 2, ""}).refill);
    EXPECT_TRUE(MainLineRow(session, 0).readOnly);
    EXPECT_EQ(MainLineRow(session, 0).manual, "---");
}

TEST(MainLines, NameDecorations)
{
    CSession one;
    one.AddLineCopy(CSurveyLine(sLineInfo{kPlanFile, "B", 1, 1, 0}), false);
    one.AddLineCopy(CSurveyLine(sLineInfo{kPlanFile, "a", 1, 2, 0}), false);
    one.LineDatabases[kPlanFile] = 0;
    auto plain = BuildMainLineChoices(one);
    ASSERT_EQ(plain.byType[1].size(), 3u);
    // The order ignores case: by character code the capital B would come before the small a.
    EXPECT_EQ(plain.byType[1][1].text, "a");
    EXPECT_EQ(plain.byType[1][2].text, "B");
    // \"A\" equals \"a\" when case is ignored, so the two need their record numbers to be told
    // apart. The number is padded to three digits, and record 2 stays ahead of record 3.
    one.AddLineCopy(CSurveyLine(sLineInfo{kPlanFile, "A", 1, 3, 0}), false);
    auto records = BuildMainLineChoices(one);
    EXPECT_TRUE(records.recordDecoration);
    EXPECT_EQ(records.byType[1][1].text, "a (rec002)");
}
