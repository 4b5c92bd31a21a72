// The session object: its stored form against streams written from the
// format's tables, damaged streams, selection rules, the registry form, the
// waypoint file and main lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Core/session/Session.h"
#include "Core/session/tests/session_streams.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/mfc/MemFile.h"

namespace
{
// Turns two digits at a time into a byte, so "07ff" gives 7 and 255. A single digit left at the
// end is dropped, and a pair that does not start with a hex digit makes std::stoi throw.
std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Sets the section flags on the session itself, and they stay set after the call. The bytes serve
// as a snapshot: tests compare two saves to tell whether sessions are equal, which needs the same
// flags on both sides.
std::vector<BYTE> Save(CSession& session, uint32_t flags = 0xFFFF)
{
    session.SectionFlags = flags;
    return session_test::StoreToMemory([&](CArchive& ar) { EXPECT_TRUE(session.Serialize(ar)); });
}

// Returns what Serialize reports, so a refused stream gives false and no test failure of its own.
// That lets tests feed damaged bytes on purpose.
bool Load(CSession& session, std::vector<BYTE> bytes)
{
    return session_test::LoadFromMemory(std::move(bytes), [&](CArchive& ar) { return session.Serialize(ar); });
}

CSurveyLine MakeLine(const std::string& file, int record, const std::string& name, double e1, double n1, double e2,
                     double n2)
{
    sLineInfo info;
    info.fileName = file;
    info.lineName = name;
    info.recordNumber = record;
    info.lineType = 1;
    CSurveyLine line(info);
    line.SetSection(e1, n1, 0, e2, n2, 0, 0, 0, 0, 0, 0);
    line.UpdateLineType();
    return line;
}

// Reads lines from a table the test fills: stands for the readers of the
// line-database files.
class TableReader : public ILineDatabaseReader
{
public:
    // The path is logged before the damage check, so failed reads are counted too. A damaged path
    // leaves the caller's list as it was and gives the text that later shows up in the session's
    // last error.
    bool ReadGeometryBlockFile(const std::string& path, CSurveyLineTransformation*, std::vector<CSurveyLine>& lines,
                               std::string& error) override
    {
        geometryReads.push_back(path);
        if (damaged.count(path))
        {
            error = "damaged at byte 40";
            return false;
        }
        return Fill(path, lines);
    }
    bool ReadProjectFile(const std::string& path, std::vector<CSurveyLine>& lines) override
    {
        projectReads.push_back(path);
        return Fill(path, lines);
    }
    // Appends to the list without clearing it and compares paths exactly, including case. A path
    // without rows gives true and no lines, like a file that is readable but empty.
    bool Fill(const std::string& path, std::vector<CSurveyLine>& lines)
    {
        for (const auto& [file, line] : table)
            if (file == path)
                lines.push_back(line);
        return true;
    }
    // Pairs in a vector let one path have several lines and keep their order. Tests edit the rows
    // by position to imitate a file that changed on disk.
    std::vector<std::pair<std::string, CSurveyLine>> table;
    std::set<std::string> damaged; // geometry block files that cannot be read whole
    // Logs of the paths asked for, newest last. Tests look at the last entry to see which of the
    // two readers the session chose for a file name.
    std::vector<std::string> geometryReads;
    std::vector<std::string> projectReads;
};

// A session over four lines A, B, C, D of one file, all selected in order.
struct SessionFixture
{
    // The file must exist on disk, since adding a missing one yields no lines, but its content is
    // irrelevant because the table supplies the lines. The reader has to be set before the
    // database is added.
    SessionFixture()
    {
        path = folder / "plan.ylm";
        session_test::WriteAll(path, "x");
        const char* names[] = {"A", "B", "C", "D"};
        // Line i runs east from easting 0 to 100 at northing 10 * i and has record number i + 1. C
        // is therefore index 2, record 3, northing 20, figures that the selection and offset tests
        // rely on.
        for (int i = 0; i < 4; ++i)
            reader.table.emplace_back(path, MakeLine(path, i + 1, names[i], 0, i * 10.0, 100, i * 10.0));
        session.SetLineDatabaseReader(&reader);
        EXPECT_EQ(4, session.AddLineDatabase(path.c_str(), true, false));
    }
    // Joins the names of the selected lines, the current one first. The line pointer is not
    // checked, so the selection must hold no entry whose line is missing.
    std::string Order() const
    {
        std::string order;
        for (const auto& entry : session.Selections)
            order += session.GetLine(entry.Index)->GetLineName();
        return order;
    }
    session_test::TempFolder folder;
    std::string path;
    // Declared before the session, which holds a pointer to it: members are destroyed in reverse
    // order, so the reader outlives its user.
    TableReader reader;
    CSession session;
};
} // namespace

TEST(SessionRecords, LayoutsAreTheStoredOnes)
{
    CSession::sAddMainLine record{};
    // The file field has 256 characters and one is kept for the terminator, so 255 fit and 256 are
    // refused instead of being cut.
    EXPECT_TRUE(CSession::SetName(record.File, std::string(255, 'x')));
    EXPECT_FALSE(CSession::SetName(record.File, std::string(256, 'x')));
    EXPECT_EQ(255u, CSession::GetName(record.File).size());
    std::memset(record.File, 'y', sizeof record.File); // no terminator
    // With no terminator in the field, reading the name must stop at the end of the array and not
    // run on into the fields behind it.
    EXPECT_EQ(256u, CSession::GetName(record.File).size());
}

TEST(SessionStream, VersionsReadTheirTrailers)
{
    struct Case
    {
        const char* hex;
        int32_t storageName;
        int32_t unique;
    } const cases[] = {{kV5Empty, 3, 1}, {kV6Empty, 1, 1}, {kV7Empty, 2, 42}};
    for (const Case& c : cases)
    {
        CSession session;
        // A value that differs from the cleared one, so that the reset to 1 after the read can be
        // seen.
        session.SequenceNr = 9;
        ASSERT_TRUE(Load(session, FromHex(c.hex))) << c.hex << session.GetLastError();
        EXPECT_EQ(c.storageName, session.PredefinedStorageName) << c.hex;
        EXPECT_EQ(c.unique, session.UniqueCounter) << c.hex;
        EXPECT_EQ(1, session.SequenceNr) << "reading starts from a cleared session";
        EXPECT_EQ(0u, session.SectionFlags);
        // Writing always gives version 7 with three zero words.
        const std::vector<BYTE> saved = Save(session, 0);
        ASSERT_EQ(28u, saved.size());
        EXPECT_EQ(7, saved[0]);
        EXPECT_EQ(std::vector<BYTE>(12, 0), std::vector<BYTE>(saved.end() - 12, saved.end()));
    }
    CSession session;
    ASSERT_TRUE(Load(session, FromHex(kV7Empty)));
    // For a stream that is already version 7 the round trip must be exact to the byte, with the
    // storage name 2 and the counter 42 kept. The streams of versions 5 and 6 are rewritten as
    // version 7, so they cannot be compared this way.
    EXPECT_EQ(FromHex(kV7Empty), Save(session, 0));
}

TEST(SessionStream, LinesGroupWithOverflowingMainLines)
{
    CSession session;
    ASSERT_TRUE(Load(session, FromHex(kV7Lines))) << session.GetLastError();
    ASSERT_EQ(2u, session.Selections.size()) << "the stored entries are taken as they are";
    EXPECT_EQ(4, session.Selections[1].Record);
    // Reading does not drop selection entries whose line is absent, so code that uses the current
    // line must expect null even when the selection is not empty.
    EXPECT_EQ(nullptr, session.GetCurrentLine()) << "an entry without its line is not valid";
    ASSERT_EQ(1u, session.LineDatabases.size());
    EXPECT_EQ(1700000000, session.LineDatabases.at("/data/lines.ylm"));
    ASSERT_EQ(2u, session.MRU.size());
    EXPECT_EQ("/old/two.ylm", session.MRU[1].str());
    ASSERT_EQ(10u, session.MainLines.size());
    EXPECT_STREQ("Current Point", session.MainLines[0].Label);
    EXPECT_STREQ("Wing 9", session.MainLines[9].Label);
    EXPECT_FLOAT_EQ(49.5f, session.MainLines[9].Offset);
    EXPECT_EQ(77, session.MaxWingLineOffset);
    EXPECT_EQ(-12.5, session.Terrains[0].Manual);
    EXPECT_EQ("model.dtm", session.Terrains[1].FileName.str());
    // The key packs two numbers, one in the low 16 bits and one above them: 3 + 2 * 65536 =
    // 131075.
    EXPECT_EQ(3 + 2 * 65536, session.Terrains[1].GetLayerKey());
    EXPECT_EQ(9, session.UniqueCounter);
    // Saved and read again, the session writes the same bytes.
    const std::vector<BYTE> first = Save(session);
    CSession again;
    // The comparison is between two saves and not with the input stream: what has been read and
    // written once must from then on stay the same.
    ASSERT_TRUE(Load(again, first));
    EXPECT_EQ(first, Save(again));
}

// Wing lines are offset by the line-database engine, which reads its
// attribute definitions from the installation folder.
struct EngineDefinitions
{
    // The variable applies to the whole process and replaces any value already set. Tests declare
    // this object ahead of the session, so the definitions are in place before wing lines are
    // computed and the variable goes after the session is destroyed.
    EngineDefinitions() { ::setenv("RUX_INSTALL_DIR", (std::string(RUX_BINARY_DIR) + "/share/rux").c_str(), 1); }
    ~EngineDefinitions() { ::unsetenv("RUX_INSTALL_DIR"); }
};

TEST(SessionStream, LinesSelectionAndMainLinesFromTheStream)
{
    EngineDefinitions definitions;
    CSession session;
    ASSERT_TRUE(Load(session, FromHex(kV7TwoLines))) << session.GetLastError();
    ASSERT_EQ(2, session.GetLineCount());
    EXPECT_EQ("B", session.GetCurrentLineName().str());
    EXPECT_EQ(2, session.GetCurrentLineType());
    EXPECT_STREQ("Current Route", session.MainLines[0].Label) << "entry 0 follows the current line";
    // No explicit route update is made here: reading the stream is enough to compute the wing
    // geometry.
    const CSurveyLine* wing = session.GetMainLineGeometry(1);
    ASSERT_NE(nullptr, wing);
    EXPECT_NEAR(-5.0, wing->GetSection(0)->GetStartNorthing(), 1e-9) << "line A shifted 5 m to its right";
    EXPECT_EQ(2, session.UniqueCounter);
    const std::vector<BYTE> saved = Save(session);
    CSession again;
    ASSERT_TRUE(Load(again, saved));
    EXPECT_EQ(saved, Save(again));
}

TEST(SessionStream, EleventhTerrainStopsTheRead)
{
    CSession session;
    EXPECT_FALSE(Load(session, FromHex(kV7ElevenTerrains)));
    EXPECT_FALSE(session.GetLastError().empty());
    // Unlike a truncated stream, this failure leaves what was read so far in the session: the ten
    // terrains that fit, T0 to T9 by position, are not rolled back, while the counter keeps its
    // cleared value of 1.
    EXPECT_EQ("T9", session.Terrains[9].Description.str());
    EXPECT_EQ(1, session.UniqueCounter) << "the trailer after the terrains is not read";
}

TEST(SessionStream, UnknownVersionLeavesAClearedSession)
{
    // The fixture starts with four lines so that the clearing is visible. An unknown version
    // empties the session, whereas a stream cut short leaves it alone.
    SessionFixture f;
    std::vector<BYTE> bytes = FromHex(kV7Empty);
    bytes[0] = 8;
    EXPECT_FALSE(Load(f.session, bytes));
    EXPECT_EQ(0, f.session.GetLineCount());
    EXPECT_TRUE(Load(f.session, FromHex(kV7Empty))) << "still readable afterwards";
}

TEST(SessionStream, TruncatedStreamsLeaveTheSessionUnchanged)
{
    SessionFixture f;
    // Rules, terrains and the list of recent files are filled so that the cuts below also fall
    // inside those parts of the stream, not just among the lines.
    f.session.AutoSurvey.Type = 2;
    sAreaRule rule;
    rule.Where.File = "plan.ylm";
    f.session.AutoSurvey.AddAreaRule(rule);
    f.session.Terrains[3].Description = "Rock";
    f.session.MRU.push_back("/x/removed.ylm");
    // Reading refreshes the main line entry that follows the current line. Without the same
    // refresh before saving, the bytes saved after the load could differ from these.
    f.session.UpdateCurrentRouteInfo(); // as reading does
    const std::vector<BYTE> full = Save(f.session);

    CSession target;
    target.SequenceNr = 77;
    target.UserFormat = "keep";
    const std::vector<BYTE> before = Save(target);
    // Tries every proper prefix, from the empty stream to one byte short. The same target serves
    // all of them, because a failed read must not leave anything behind for the next one to build
    // on.
    for (size_t n = 0; n < full.size(); ++n)
    {
        ASSERT_FALSE(Load(target, std::vector<BYTE>(full.begin(), full.begin() + static_cast<long>(n)))) << n;
        const std::vector<BYTE> after = Save(target);
        ASSERT_EQ(before.size(), after.size()) << "changed by a stream cut at " << n;
        ASSERT_TRUE(before == after) << "changed by a stream cut at " << n;
    }
    ASSERT_TRUE(Load(target, full));
    EXPECT_EQ(4, target.GetLineCount());
    EXPECT_EQ("ABCD", [&] {
        std::string order;
        for (const auto& entry : target.Selections)
            order += target.GetLine(entry.Index)->GetLineName();
        return order;
    }());
    const std::vector<BYTE> again = Save(target);
    // The sizes must match before the contents are compared, since std::mismatch is given no end
    // for the second range and would read past it if that were shorter.
    ASSERT_EQ(full.size(), again.size());
    EXPECT_EQ(full.end(), std::mismatch(full.begin(), full.end(), again.begin()).first)
        << "first difference at " << (std::mismatch(full.begin(), full.end(), again.begin()).first - full.begin());
}

// A line name whose four-byte count claims far more than the stream holds: the read
// stops at the end of the stream instead of growing the name to the claimed length.
TEST(SessionStream, LineNameCountPastTheEndFailsTheRead)
{
    static const char* const kLineNameCountPastTheEnd = "07000000010000000200000005000000082f702f612e79ffffffffffffffff"
                                                        "ffffffffffffffffffffffffffffffffffffffffffffffffff"
                                                        "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
                                                        "6c6d01410100000001000000000000000d1000000100000003"
                                                        "00000000000000000000000000000000000000000000000000000000000000"
                                                        "00005940000000000000000000000000000000000000000000"
                                                        "00000000005940000000000000244000000000000000000000000000000000"
                                                        "00000000000000000000000000005940000000000000000000"
                                                        "0000000000009d000000000003000000000000000000594000000000000024"
                                                        "40000000000000000000000000000059400000000000004e40"
                                                        "00000000000000000000f7000000000000000000000059400000000000c062"
                                                        "40000000000000000000000000000000000000000000000000"
                                                        "000024402d02000000010000002f702f612e796c6d00000000000000000000"
                                                        "00000000000000000000000000000000000000000000000000"
                                                        "00000000060000ff0100000000000000000000000000010000000000000000"
                                                        "00000100000000060000ff0100000000010000000000000000";
    CSession session;
    session.SequenceNr = 77;
    // Saving sets the section flags, so the snapshot is taken before the load; the save afterwards
    // then differs only if the failed read changed something.
    const std::vector<BYTE> before = Save(session);
    EXPECT_FALSE(Load(session, FromHex(kLineNameCountPastTheEnd)));
    EXPECT_TRUE(before == Save(session)) << "a failed read leaves the session as it was";
}

TEST(SessionCopy, DeepCopyAndSelfAssignment)
{
    SessionFixture f;
    CSession copy(f.session);
    EXPECT_EQ(Save(f.session), Save(copy));
    // The copy must own its lines. With shared pointers between the two, a change made through one
    // session would show in the other.
    EXPECT_NE(f.session.GetLine(0), copy.GetLine(0));
    // The reference names the same object, so the next statement is a self-assignment. An operator
    // that cleared its target before copying would lose the four lines here.
    CSession& self = copy;
    copy = self;
    EXPECT_EQ(4, copy.GetLineCount());
}

TEST(SessionSelection, OrderOperations)
{
    struct Case
    {
        const char* name;
        void (*apply)(CSession&);
        const char* order;
        int result;
    };
    // The table holds plain function pointers, and a lambda with captures does not convert to one.
    // A static variable can be used without capture, so it carries the result out; entries whose
    // operation returns nothing set it to 0 themselves.
    static int last = 0;
    // All cases start from ABCD. Rotating to C keeps the cyclic order and gives CDAB, while
    // swapping exchanges C with the current A and gives CBAD. A result of 0 beside an unchanged
    // order means that nothing had to be done.
    const Case cases[] = {
        {"cycle forward", [](CSession& s) { last = s.CycleSelections(true); }, "BCDA", 1},
        {"cycle backward", [](CSession& s) { last = s.CycleSelections(false); }, "DABC", 1},
        {"cycle dynamic",
         [](CSession& s) {
             s.AutoSurvey.NextLineSelType = 2;
             last = s.CycleSelections(true);
         },
         "ABCD", 0},
        {"make current rotating",
         [](CSession& s) { last = s.MakeCurrentLine(s.GetLine(2)->GetFileName().c_str(), 3, true); }, "CDAB", 1},
        {"make current swapping",
         [](CSession& s) {
             // The path is given in upper case: files are matched without regard to case, as the
             // expected order with C in front shows.
             last = s.MakeCurrentLine(CString(s.GetLine(2)->GetFileName().c_str()).MakeUpper(), 3, false);
         },
         "CBAD", 1},
        {"rotate by -1", [](CSession& s) { last = s.RotateSelections(-1); }, "DABC", 0},
        {"swap",
         [](CSession& s) {
             s.SwapSelections(1, 3);
             last = 0;
         },
         "ADCB", 0},
        {"nearest line", [](CSession& s) { last = s.SelectNearestLine(50, 21); }, "CBAD", 1},
        {"nearest is current", [](CSession& s) { last = s.SelectNearestLine(50, 1); }, "ABCD", 0},
        {"sort by name descending",
         [](CSession& s) {
             s.SortSelections(0, false);
             last = 0;
         },
         "DCBA", 0},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each case, since the operations change the order and one of them also
        // changes the survey settings.
        SessionFixture f;
        c.apply(f.session);
        EXPECT_EQ(c.order, f.Order()) << c.name;
        EXPECT_EQ(c.result, last) << c.name;
    }
}

TEST(SessionSelection, FirstNumberInNames)
{
    // The large value is the greatest float and marks a text without a usable number, which puts
    // such names last in an ascending sort; "7" alone gives it too. A minus sign counts only
    // directly before the digits: "X-12.5a" gives -12.5, "a-b3" gives 3.
    struct Case
    {
        const char* text;
        double number;
    } const cases[] = {{"L10", 10},        {"L9", 9},   {"Line", 3.4028234663852886e38}, {"7", 3.4028234663852886e38},
                       {"X-12.5a", -12.5}, {"a-b3", 3}, {"", 3.4028234663852886e38}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.number, CSession::FirstNumberInText(c.text)) << c.text;

    SessionFixture f;
    f.session.GetLine(0)->SetLineName("Line");
    f.session.GetLine(1)->SetLineName("L10");
    f.session.GetLine(2)->SetLineName("L9");
    f.session.GetLine(3)->SetLineName("L9b");
    // Key 3 sorts by the number in the name, so L9 comes before L10, which a comparison of the
    // text would turn round. L9 and L9b both give 9 and stay in their earlier order; Line has no
    // number and goes last.
    f.session.SortSelections(3, true);
    EXPECT_EQ("L9L9bL10Line", f.Order()) << "equal keys keep their order";
}

TEST(SessionSelection, ValidationAndShownFlags)
{
    SessionFixture f;
    // Selecting a line twice is not refused. The extra entry raises the count to 5 until the
    // validation removes it.
    f.session.SelectLine(1, false); // a second entry for B
    EXPECT_EQ(5, f.session.GetSelectionCount());
    f.session.ValidateSelections();
    EXPECT_EQ("ABCD", f.Order());
    f.session.DeselectLine(2);
    EXPECT_FALSE(f.session.GetLine(2)->HasFlag(CSurveyLine::FlagShow));
    EXPECT_EQ("ABD", f.Order());
    // Record 3 is C, which was just deselected. It comes back at the front and so becomes the
    // current line; an unknown record gives 0.
    EXPECT_EQ(1, f.session.SelectLineByRecord(3, f.path.c_str(), true));
    EXPECT_EQ("CABD", f.Order());
    EXPECT_EQ(0, f.session.SelectLineByRecord(99, f.path.c_str(), true));
    // Four entries are selected, so the valid positions are 0 to 3 and position 4 throws. A
    // rotation by 5 is more than the number of entries and throws as well.
    EXPECT_THROW(f.session.SwapSelections(0, 4), CInvalidArgException);
    EXPECT_THROW(f.session.RotateSelections(5), CInvalidArgException);
    f.session.DeselectAllLines();
    // With nothing selected the getters still answer: null for the line, a fixed name and the type
    // -1. Callers of the pointer form have to check it.
    EXPECT_EQ(nullptr, f.session.GetCurrentLine());
    EXPECT_EQ("Noname", f.session.GetCurrentLineName().str());
    EXPECT_EQ(-1, f.session.GetCurrentLineType());
}

TEST(SessionSelection, AutoDirection)
{
    // Rule 0 never turns the line here. Rule 1 compares the heading with the line's bearing of 90:
    // 210 is 120 degrees off and reverses it, 170 is 80 degrees off and does not. Rule 2 goes by
    // position: (95, 1) is near the end at (100, 0), so the line is reversed to start there.
    struct Case
    {
        int rule;
        double e, n, heading;
        bool reversed;
    } const cases[] = {
        {0, 0, 0, 270, false}, {1, 0, 0, -999.9, false}, {1, 0, 0, 210, true}, {1, 0, 0, 170, false},
        {1, 0, 0, 90, false},  {2, 95, 1, 0, true},      {2, 5, 1, 0, false},
    };
    for (const Case& c : cases)
    {
        SessionFixture f; // line A runs east from (0, 0) to (100, 0)
        f.session.AutoSurvey.LineBearingType = c.rule;
        EXPECT_EQ(c.reversed, f.session.AutoDirectCurrentLine(c.e, c.n, c.heading)) << c.rule << " " << c.heading;
        EXPECT_EQ(c.reversed, f.session.GetCurrentLine()->HasFlag(CSurveyLine::FlagReversed));
    }
}

TEST(SessionLineDatabases, MergeRefreshAndRemove)
{
    SessionFixture f;
    EXPECT_EQ(0, f.session.RefreshLineDatabases(false, false)) << "unchanged files are not read";
    EXPECT_EQ(1, f.session.RefreshLineDatabases(false, true));
    // The map holds a file time for each path. Moving the stored value back by 10 makes it differ
    // from the one on disk without touching the file; the refresh that follows stores the current
    // time again.
    f.session.LineDatabases.begin()->second -= 10; // as if the file changed since
    EXPECT_TRUE(f.session.HasLineDatabaseChanged(f.path.c_str()));
    EXPECT_EQ(1, f.session.RefreshLineDatabases(false, false));
    EXPECT_FALSE(f.session.HasLineDatabaseChanged(f.path.c_str()));
    f.session.GetLine(1)->Reverse(false);
    // Read again: nothing new, selection and reversal kept.
    EXPECT_EQ(0, f.session.AddLineDatabase(f.path.c_str(), false, false));
    EXPECT_EQ("ABCD", f.Order());
    EXPECT_TRUE(f.session.GetLine(1)->HasFlag(CSurveyLine::FlagReversed));
    // C leaves the file, A changes in place.
    f.reader.table.erase(f.reader.table.begin() + 2);
    // Row 0 is still A after the erase. The add returns 0 although one line went and another was
    // renamed, because the result counts new lines and not changes.
    f.reader.table[0].second.SetLineName("A2");
    EXPECT_EQ(0, f.session.AddLineDatabase(f.path.c_str(), false, false));
    EXPECT_EQ("A2BD", f.Order());
    // Upper-case extension: still a geometry block file.
    const std::string upper = f.folder / "PLAN2.YLM";
    // The name contains ".ylm" but its extension is ".db", so it must go to the project reader. A
    // search for the text anywhere in the name would pick the wrong one.
    const std::string project = f.folder / "plan.ylmx.db";
    session_test::WriteAll(upper, "x");
    session_test::WriteAll(project, "x");
    f.session.AddLineDatabase(upper.c_str(), false, false);
    f.session.AddLineDatabase(project.c_str(), false, false);
    EXPECT_EQ(upper, f.reader.geometryReads.back());
    EXPECT_EQ(project, f.reader.projectReads.back());
    EXPECT_EQ(0, f.session.AddLineDatabase((f.folder / "missing.ylm").c_str(), true, false));

    // The names were never loaded, yet removing them puts them on the list of recent files. It
    // holds ten with the newest first, so after eleven removals number 0 has dropped out, 10 is in
    // front and 1 is last.
    for (int i = 0; i < 11; ++i)
        f.session.RemoveLineDatabase(("/gone/" + std::to_string(i) + ".ylm").c_str());
    ASSERT_EQ(10u, f.session.MRU.size());
    EXPECT_EQ("/gone/10.ylm", f.session.MRU.front().str());
    EXPECT_EQ("/gone/1.ylm", f.session.MRU.back().str());
    // Removal also ignores case. It takes the lines of the file out of the selection too, since
    // entries left behind would point at lines that are gone.
    f.session.RemoveLineDatabase(CString(f.path.c_str()).MakeUpper());
    EXPECT_EQ(0, f.session.GetLineCount());
    EXPECT_TRUE(f.session.Selections.empty());
}

// A geometry block file that cannot be read whole changes nothing: its lines
// stay as they were, selected as they were, and the add says which file.
TEST(SessionLineDatabases, DamagedFileKeepsItsLinesAndIsReported)
{
    SessionFixture f;
    f.reader.table.erase(f.reader.table.begin() + 1, f.reader.table.end()); // the part before the damage
    f.reader.damaged.insert(f.path);
    // The result 0 alone does not tell a failure from a file without new lines; the last error
    // does.
    EXPECT_EQ(0, f.session.AddLineDatabase(f.path.c_str(), false, false));
    EXPECT_EQ(4, f.session.GetLineCount());
    EXPECT_EQ("ABCD", f.Order());
    EXPECT_EQ(f.session.GetLastError(), "The line database " + f.path + " could not be read whole: damaged at byte 40");
    f.session.RefreshLineDatabases(false, true);
    EXPECT_EQ(4, f.session.GetLineCount());
    // Read whole again, the error is gone.
    f.reader.damaged.clear();
    // Now that the read succeeds, the file's content counts again: B, C and D are no longer in the
    // table and leave the session, and nothing new is added.
    EXPECT_EQ(0, f.session.AddLineDatabase(f.path.c_str(), false, false));
    EXPECT_EQ("A", f.Order());
    EXPECT_TRUE(f.session.GetLastError().empty());
}

TEST(SessionLineDatabases, AddLineAtPositions)
{
    SessionFixture f;
    // Position -1 stores the line without selecting it, so the count grows while the order stays.
    f.session.AddLine(MakeLine("/mob/points", 9, "MOB", 1, 1, 2, 2), -1);
    EXPECT_EQ(5, f.session.GetLineCount());
    EXPECT_EQ("ABCD", f.Order());
    // C is in the session already, with the same file and record. Adding it again creates no
    // second line but moves its entry from third place to the front; the count of 5 below confirms
    // it.
    f.session.AddLine(*f.session.GetLine(2), 0);
    EXPECT_EQ("CDAB", f.Order());
    f.session.AddLine(MakeLine(std::string(300, 'p'), 5, "Long", 0, 0, 1, 1), 0);
    EXPECT_EQ(5, f.session.GetLineCount()) << "a name that does not fit the records is refused";
    EXPECT_FALSE(f.session.GetLastError().empty());
}

TEST(SessionRegistry, RoundTripKeepsReversedFlagsWithTheirLines)
{
    SessionFixture f;
    // Settings outlive the process that wrote them, so remains of an earlier run are deleted
    // before anything is written.
    DeleteRegistrySettings("Projects\\SessionTest", 0, 0);
    {
        // The inner block ends the life of this settings object before another one is opened on
        // the same key for reading.
        CRUXRegistry settings("Projects\\SessionTest", 0, 0);
        f.session.GetLine(2)->Reverse(false); // C reversed
        f.session.OptionFlags |= CSession::OptionWaterColumn;
        f.session.MRU.push_back("/x/old.ylm");
        f.session.Terrains[2].Type = 2;
        f.session.Terrains[2].FileName = "grid.bin";
        CSession::sAddMainLine wing{};
        wing.Type = 1;
        CSession::SetName(wing.File, f.path);
        // Record 4 is D. The wing names its line by file and record, so it still finds it after B
        // has gone and the positions have moved.
        wing.Record = 4;
        std::strcpy(wing.Label, "Wing");
        f.session.SetAdditionalMainLine(1, wing);
        f.session.UpdateCurrentRouteInfo();
        f.session.WriteRegistry(settings);
    }
    // B is gone from the file by the time the project is opened again.
    f.reader.table.erase(f.reader.table.begin() + 1);
    CSession read;
    // Must be set before the registry is read: the lines themselves come from the files again,
    // through this reader.
    read.SetLineDatabaseReader(&f.reader);
    CRUXRegistry settings("Projects\\SessionTest", 0, 0);
    ASSERT_EQ(1, read.ReadRegistry(settings));
    std::string order;
    for (const auto& entry : read.Selections)
    {
        const CSurveyLine* line = read.GetLine(entry.Index);
        order += line->GetLineName();
        if (line->HasFlag(CSurveyLine::FlagReversed))
            order += "r";
    }
    EXPECT_EQ("ACrD", order);
    EXPECT_TRUE(read.OptionFlags & CSession::OptionWaterColumn);
    EXPECT_EQ("/x/old.ylm", read.MRU.back().str());
    EXPECT_EQ("grid.bin", read.Terrains[2].FileName.str());
    EXPECT_STREQ("Wing", read.MainLines[1].Label);
    // Entry 0 follows the current line and is not counted, so the wing in entry 1 is the only one.
    EXPECT_EQ(1, read.CountAdditionalMainLines());
    EXPECT_STREQ("Current Line", read.MainLines[0].Label);

    DeleteRegistrySettings("Projects\\SessionTestEmpty", 0, 0);
    CRUXRegistry empty("Projects\\SessionTestEmpty", 0, 0);
    // The session still holds three lines at this point. Reading a key without settings returns 0
    // and also empties the session, so nothing of the previous project remains.
    EXPECT_EQ(0, read.ReadRegistry(empty));
    EXPECT_EQ(0, read.GetLineCount());

    CRUXRegistry naming("Projects\\SessionNaming", 0, 0);
    read.PredefinedStorageName = 2;
    read.PublishStorageNaming(naming);
    // Both start at 9, a value that is not expected back, so a setting that was never written
    // would be noticed.
    DWORD line = 9, prefix = 9;
    naming.ReadDWord("LineDbName", line);
    naming.ReadDWord("PrefixDbName", prefix);
    EXPECT_EQ(0u, line);
    EXPECT_EQ(1u, prefix);
}

TEST(SessionMainLines, OffsetsAndMissingLines)
{
    EngineDefinitions definitions;
    SessionFixture f;
    // Positive offsets go to the right, which is south for a line running east: 30 - 10 = 20, and
    // -5 gives 35. Source 0 ignores the offset and leaves 30, while 150 from source -1 also leaves
    // the line in place.
    struct Case
    {
        int source;
        float offset;
        double northing; // of the geometry's start; line D runs at 30
    } const cases[] = {{-1, 150.f, 30.0}, {-1, 0.f, 30.0}, {-1, 10.f, 20.0}, {0, 10.f, 30.0}, {7, -5.f, 35.0}};
    for (const Case& c : cases)
    {
        CSession::sAddMainLine wing{};
        CSession::SetName(wing.File, f.path);
        wing.Record = 4;
        wing.OffsetSource = c.source;
        wing.Offset = c.offset;
        std::strcpy(wing.Label, "W");
        f.session.SetAdditionalMainLine(3, wing);
        // Setting an entry does not by itself show the result; the geometry is read after this
        // update, which also keeps the observation flag in line with the source.
        f.session.UpdateCurrentRouteInfo();
        const CSurveyLine* geometry = f.session.GetMainLineGeometry(3);
        ASSERT_NE(nullptr, geometry);
        EXPECT_NEAR(c.northing, geometry->GetSection(0)->GetStartNorthing(), 1e-9) << c.offset;
        EXPECT_EQ(c.source > 0, (f.session.OptionFlags & CSession::OptionObservationOffset) != 0);
    }
    f.session.RemoveLineDatabase(f.path.c_str());
    f.session.UpdateCurrentRouteInfo();
    const CSession::sAddMainLine gone = f.session.GetAdditionalMainLine(3);
    // When the line is gone the entry loses its record and file but keeps its label. Entry 0
    // returns to "Current Point", its label when there is no current line.
    EXPECT_EQ(0, gone.Record);
    EXPECT_STREQ("", gone.File);
    EXPECT_STREQ("W", gone.Label);
    EXPECT_STREQ("Current Point", f.session.GetAdditionalMainLine(0).Label);
    // The two getters treat a high index differently: for the entry, 12 answers with the same
    // record as the last one, 9, whereas the geometry for 10 is null.
    EXPECT_EQ(f.session.GetAdditionalMainLine(9).Record, f.session.GetAdditionalMainLine(12).Record);
    EXPECT_EQ(nullptr, f.session.GetMainLineGeometry(10));
}

TEST(SessionMainLines, ParallelOfARouteWithAnArcOnEitherSide)
{
    EngineDefinitions definitions;
    CSession session;
    sLineInfo info;
    info.fileName = "/plan/route.ylm";
    info.lineName = "R";
    info.recordNumber = 2;
    info.lineType = 2;
    CSurveyLine route(info);
    // East 100 m, a left-hand quarter arc of radius 50 about (100, 50) to
    // (150, 50), then north 100 m and a right-hand corner to the east.
    std::vector<sSectionRecord> records(4);
    records[0] = {0, 0, 0, 100, 0, 0, 0, 0, 100, 0, 0};
    // The negative radius marks a left-hand arc. Its length is 50 * pi / 2 = 78.54, so the KP runs
    // from 100 to 178.54.
    records[1] = {100, 0, 0, 150, 50, 0, -50, 100, 178.54, 0, 0};
    records[2] = {150, 50, 0, 150, 150, 0, 0, 178.54, 278.54, 0, 0};
    records[3] = {150, 150, 0, 250, 150, 0, 0, 278.54, 378.54, 0, 0};
    route.SetSections(&records);
    session.AddLine(route, -1);
    // Worked by hand: to the right (+10) the left-hand arc widens to 60 and
    // the right-hand corner's lines meet at (160, 140); to the left it
    // tightens to 40 and the corner lies at (140, 160).
    const struct
    {
        float offset;
        double arcEndE, radius, cornerE, cornerN;
    } cases[] = {{10.f, 160, -60, 160, 140}, {-10.f, 140, -40, 140, 160}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        CSession::sAddMainLine wing{};
        CSession::SetName(wing.File, info.fileName);
        wing.Record = 2;
        wing.OffsetSource = -1;
        wing.Offset = c.offset;
        session.SetAdditionalMainLine(1, wing);
        session.UpdateCurrentRouteInfo();
        const CSurveyLine* parallel = session.GetMainLineGeometry(1);
        ASSERT_NE(nullptr, parallel);
        ASSERT_EQ(4, parallel->GetSectionCount());
        EXPECT_EQ("R", parallel->GetLineName());
        EXPECT_EQ(2, parallel->GetRecordNumber());
        // The first section runs east, so a shift to the right lowers the northing: +10 gives -10.
        // Its end stays at easting 100, because the arc begins at a right angle to the radius
        // there.
        EXPECT_NEAR(-c.offset, parallel->GetSection(0)->GetStartNorthing(), 1e-6);
        EXPECT_NEAR(100.0, parallel->GetSection(0)->GetEndEasting(), 1e-6);
        EXPECT_NEAR(c.radius, parallel->GetSection(1)->GetRadius(), 1e-6);
        EXPECT_NEAR(c.arcEndE, parallel->GetSection(1)->GetEndEasting(), 1e-6);
        // The arc ends due east of its centre at (100, 50), so a change of radius moves its end in
        // easting alone.
        EXPECT_NEAR(50.0, parallel->GetSection(1)->GetEndNorthing(), 1e-6);
        EXPECT_NEAR(c.cornerE, parallel->GetSection(2)->GetEndEasting(), 1e-6);
        EXPECT_NEAR(c.cornerN, parallel->GetSection(2)->GetEndNorthing(), 1e-6);
        EXPECT_NEAR(c.cornerN, parallel->GetSection(3)->GetStartNorthing(), 1e-6);
        // KPs stay those of the planned line.
        EXPECT_NEAR(178.54, parallel->GetSection(2)->GetStartKP(), 1e-6);
    }
    // Above the maximum wing-line offset the line stays where it is.
    CSession::sAddMainLine wide{};
    CSession::SetName(wide.File, info.fileName);
    wide.Record = 2;
    wide.OffsetSource = -1;
    // One metre above the limit, taken from the session so that the test does not depend on its
    // value. The offset is dropped altogether and not cut down to the maximum.
    wide.Offset = static_cast<float>(session.MaxWingLineOffset) + 1.f;
    session.SetAdditionalMainLine(1, wide);
    session.UpdateCurrentRouteInfo();
    EXPECT_NEAR(0.0, session.GetMainLineGeometry(1)->GetSection(0)->GetStartNorthing(), 1e-9);
}

TEST(SessionWaypoints, OrderCheckAndFile)
{
    SessionFixture f;
    // Bearings 90, 270, 91.5 pass; 90, 90 do not.
    f.session.GetLine(1)->Reverse(false);
    f.session.GetLine(2)->SetSection(0, 20, 0, 100, 22.6186, 0, 0, 0, 0, 0, 0);
    f.session.DeselectLine(3);
    EXPECT_EQ(0, f.session.CheckSelectedLineOrder());
    // Reversing B a second time turns it back to east, the same direction as A before it, and this
    // is what raises the warning.
    f.session.GetLine(1)->Reverse(false);
    EXPECT_EQ(CSession::kOrderWarningSinglesOnly, f.session.CheckSelectedLineOrder());

    // Position 99 lies far past the three selected lines and simply appends. The line comes from
    // another file, which makes the export below start a second group.
    f.session.AddLine(MakeLine("/other/db.ylm", 7, "P1", 5, 6, 5, 6), 99);
    const std::string out = f.folder / "DpCoordinates.rux";
    ASSERT_TRUE(f.session.ExportSelectedLines(out.c_str()));
    const std::string text = session_test::ReadAll(out);
    EXPECT_NE(std::string::npos, text.find("Version=7\n\n; Column1:"));
    // A PRO line names the database of the lines under it, and a change of file starts a new group
    // after an empty line. Without it a reader could not tell which file a record number belongs
    // to.
    EXPECT_NE(std::string::npos, text.find("PRO=" + f.path + "\nL,   1, 0.00, 0.00, 100.00, 0.00,"));
    EXPECT_NE(std::string::npos, text.find("\n\nPRO=/other/db.ylm\n"));
    EXPECT_EQ("EOF\n", text.substr(text.size() - 4));
    EXPECT_FALSE(f.session.ExportSelectedLines((f.folder / "no/such/folder/x.rux").c_str()))
        << "a file that cannot be created is reported";
}
