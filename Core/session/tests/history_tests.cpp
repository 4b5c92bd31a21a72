// The session line history: its binary image, its rules for entries,
// totals and statistics, and its XML file (saved, appended, reloaded and read
// in the older attribute form).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "Core/session/History.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/geometry/SurveyLine.h"
#include "platform/mfc/MemFile.h"

using namespace SessionHistory;

namespace
{
// Store direction. Serialize is the same member that Load calls; the archive handed to the lambda
// decides which way the data moves. That is why history can't be a const reference here.
std::vector<BYTE> Save(CHistory& history)
{
    return session_test::StoreToMemory([&](CArchive& ar) { history.Serialize(ar); });
}

// The bytes come by value and are moved on, so a caller can pass the same image again and again,
// as the truncation loop does. An exception thrown while reading passes through to the test.
void Load(CHistory& history, std::vector<BYTE> bytes)
{
    session_test::LoadFromMemory(std::move(bytes), [&](CArchive& ar) { history.Serialize(ar); });
}

// The date is fixed at Tuesday 5 March 2024, so wDayOfWeek has to stay 2. Only the clock time
// varies, and it is cast to WORD without a range check. The XML tests look for this date as
// literal text.
SYSTEMTIME Utc(int h, int m, int s, int ms = 0)
{
    SYSTEMTIME t{};
    t.wYear = 2024;
    t.wMonth = 3;
    t.wDay = 5;
    t.wDayOfWeek = 2;
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(m);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// Builds a pass that starts at 14:00:00.250 and ends the given number of minutes later, which must
// stay below 60 because no hour is carried. The default of 10 gives 600 s. From (1000, 2000) to
// (1600, 2800) the offsets are 600 and 800, so the length is 1000 m. Zero coordinates stand for a
// position that was not recorded.
CMetaData Pass(int action, int sequence, double e0, double n0, double e1, double n1, int minutes = 10)
{
    CMetaData m;
    m.Action = action;
    m.Sequence = sequence;
    m.Start.Time = Utc(14, 0, 0, 250);
    m.End.Time = Utc(14, minutes, 0, 250);
    m.Start.Fix = 100;
    m.End.Fix = 160;
    m.Start.Easting = e0;
    m.Start.Northing = n0;
    m.End.Easting = e1;
    m.End.Northing = n1;
    m.StorageDb = "run-001.db";
    m.User = "A. Surveyor";
    return m;
}

// Record, name and file are the three parts that make up a line's key, so changing one of them
// gives a different line in the history.
CSurveyLine Line(int record, const std::string& name, const std::string& file = "/plan/lines.pro")
{
    sLineInfo info;
    info.fileName = file;
    info.lineName = name;
    info.recordNumber = record;
    return CSurveyLine(info);
}
} // namespace

// Pins the stored layout byte for byte. The size is 8 + 144 zero bytes plus six 32-bit integers,
// 152 + 24 = 176. A field added, resized or given another default shows up here before it breaks
// stored data.
TEST(History, EmptyImageIs176Bytes)
{
    CHistory history;
    const std::vector<BYTE> bytes = Save(history);
    ASSERT_EQ(176u, bytes.size());
    std::vector<BYTE> expected(8 + 144, 0);
    // The integers that close the image, in stored order. The -1 and 20 values are defaults of a
    // new history, so they can't be folded into the zero-filled part above.
    for (int32_t v : {0, -1, 20, -1, -1, 0})
    {
        // Copying the raw bytes gives the host's byte order, so the expected image matches a
        // little-endian store only on a little-endian machine.
        BYTE b[4];
        std::memcpy(b, &v, 4);
        expected.insert(expected.end(), b, b + 4);
    }
    EXPECT_EQ(expected, bytes);
}

// Follows one line through the replacement rules, then shows that entries are grouped by key and
// that a line disappears together with its last entry.
TEST(History, EntriesReplannedAndRemoval)
{
    CHistory history;
    const CSurveyLine a = Line(12, "L-07", "plan.pro");
    // The key is record, name and file joined by single spaces. The older-file test looks lines up
    // by such a string.
    EXPECT_EQ("12 L-07 plan.pro", CLine(&a).GetKey().str());
    history.AddLineEntry(&a, Pass(Planned, 1, 0, 0, 0, 0));
    history.AddLineEntry(&a, Pass(RePlanned, 2, 0, 0, 0, 0));
    history.AddLineEntry(&a, Pass(RePlanned, 3, 0, 0, 0, 0));
    CLineHistory lh;
    // Sequence 1 stays as the planned entry, while 3 has taken the place of 2, which leaves two
    // entries.
    ASSERT_TRUE(history.GetLineHistory(&a, lh));
    ASSERT_EQ(2u, lh.Entries.size()) << "a second re-planned replaces the first";
    EXPECT_EQ(CLine::HasRePlanned, lh.GetLine().Flags);
    history.AddLineEntry(&a, Pass(Surveyed, 4, 1000, 2000, 1600, 2800));
    // lh is filled by the call, so it has to be fetched again after a change. The list now holds
    // sequences 1 and 4.
    ASSERT_TRUE(history.GetLineHistory(&a, lh));
    ASSERT_EQ(2u, lh.Entries.size()) << "a pass after a re-planned one replaces it";
    EXPECT_EQ(4, lh.Entries[1].Sequence);
    EXPECT_EQ(CHistory::StateChanged, history.GetState());

    // The record number is still 12, but the new name makes the key "12 L-07b plan.pro". The pass
    // therefore opens a second line and does not join the first.
    const CSurveyLine renamed = Line(12, "L-07b", "plan.pro");
    history.AddLineEntry(&renamed, Pass(Planned, 5, 0, 0, 0, 0));
    EXPECT_EQ(2, history.GetCount());
    // The renamed line has a single entry, so index 1 is out of range and is refused without a
    // change. Index 0 then removes that entry, and the count of lines drops from 2 to 1.
    EXPECT_FALSE(history.RemoveEntry(&renamed, 1));
    EXPECT_TRUE(history.RemoveEntry(&renamed, 0));
    EXPECT_EQ(1, history.GetCount());
    EXPECT_FALSE(history.GetLineHistory(&renamed, lh));
    EXPECT_FALSE(history.RemoveEntry(nullptr, 0));
}

// Checks which passes feed the totals of a line, and then how the project statistics are derived
// from lengths, time and speed.
TEST(History, FiguresTotalsAndStatistics)
{
    CLineHistory lh;
    lh.Entries = {Pass(Surveyed, 1, 1000, 2000, 1600, 2800),  // 600 s, 1000 m
                  Pass(Replayed, 2, 1000, 2000, 1600, 2800),  // never counts
                  Pass(Surveyed, 3, 0, 2000, 1600, 2800, 5)}; // 300 s, no distance
    // With an all-zero start time there is no duration. The coordinates alone would add another
    // 1000 m, yet the distance below stays at 1000, so such a pass drops out of the totals
    // completely.
    CMetaData noStart = Pass(Surveyed, 4, 1000, 2000, 1600, 2800);
    noStart.Start.Time = SYSTEMTIME{};
    lh.Entries.push_back(noStart);
    // The entries were put in directly and not through AddLineEntry, so the flags must be brought
    // into step by hand before totals or the last surveyed pass are asked for.
    lh.UpdateFlags();
    double t = 0, d = 0, v = 0;
    lh.GetTotals(t, d, v);
    // 600 s + 300 s. The third pass adds its time although its zero start easting leaves it
    // without a distance, so the mean speed is 1000 / 900, about 1.11.
    EXPECT_DOUBLE_EQ(900.0, t);
    EXPECT_DOUBLE_EQ(1000.0, d);
    EXPECT_NEAR(1000.0 / 900.0, v, 1e-12);
    CMetaData last;
    ASSERT_TRUE(lh.GetLastSurveyed(last));
    // The last surveyed pass is chosen by action and not by usable figures: sequence 4 is returned
    // although it added nothing to the totals.
    EXPECT_EQ(4, last.Sequence);
    // One re-planned entry at the end is enough to reset the line. The surveyed passes are still
    // in the list, but they yield neither totals nor a last surveyed pass.
    lh.Entries.push_back(Pass(RePlanned, 5, 0, 0, 0, 0));
    lh.UpdateFlags();
    lh.GetTotals(t, d, v);
    EXPECT_EQ(0.0, t) << "a re-planned line has no totals";
    EXPECT_FALSE(lh.GetLastSurveyed(last));

    CStats stats;
    stats.Values[CStats::Lines] = 4;
    stats.Values[CStats::LinesDone] = 1;
    stats.Values[CStats::LinesToDo] = 3;
    stats.Values[CStats::Length] = 4000;
    stats.Values[CStats::LengthDone] = 1000;
    stats.Values[CStats::LengthToDo] = 3000;
    stats.Values[CStats::SetSpeed] = 2.0;
    // Zero time spent gives no average speed, and the division has to be avoided: speed, total
    // time and time percentage come out as 0, not as infinity or NaN. The line percentage needs no
    // speed and is still 3 / 4 = 75.
    stats.Update(0.0, 1000.0);
    EXPECT_EQ(0.0, stats.Values[CStats::AverageSpeed]);
    EXPECT_EQ(0.0, stats.Values[CStats::Time]);
    EXPECT_EQ(0.0, stats.Values[CStats::TimeToDoPct]);
    EXPECT_EQ(75.0, stats.Values[CStats::LinesToDoPct]);
    EXPECT_EQ("", stats.FormatTime(0).str());
    stats.SpeedMode = 1;
    // 1000 m in 500 s is a speed of 2.0. The full 4000 m then take 2000 s, the 3000 m left take
    // 1500 s, and the 500 s spent are 25 percent of the total.
    stats.Update(500.0, 1000.0);
    EXPECT_EQ(2.0, stats.Values[CStats::AverageSpeed]);
    EXPECT_EQ(2000.0, stats.Values[CStats::Time]);
    EXPECT_EQ(1500.0, stats.Values[CStats::TimeToDo]);
    EXPECT_EQ(25.0, stats.Values[CStats::TimeSpentPct]);
    EXPECT_FALSE(stats.FormatTime(2).IsEmpty());
}

// Covers a full store and load, and then the rule that a failed load leaves the target as it was,
// whether the stream is cut short or has a wrong version.
TEST(History, BinaryRoundTripAndDamagedStreams)
{
    CHistory history;
    for (int i = 1; i <= 20; ++i)
    {
        // A different record and name on each turn gives twenty separate keys, enough for a change
        // in map order to be noticed in the stored bytes.
        const CSurveyLine line = Line(i, "L" + std::to_string(i));
        history.AddLineEntry(&line, Pass(Surveyed, i, 1000, 2000 + i, 1600, 2800));
    }
    CStats stats;
    stats.Values[CStats::SetSpeed] = 2.5;
    history.SetStats(stats);
    CColors colors;
    colors.Colors[3] = 7;
    history.SetColors(colors);
    const std::vector<BYTE> bytes = Save(history);
    CHistory read;
    Load(read, bytes);
    EXPECT_TRUE(read == history);
    // Equality of the histories alone would not show a different order of lines. Comparing a
    // second store with the first does.
    EXPECT_EQ(bytes, Save(read)) << "the same map order after a load";

    CHistory target;
    const CSurveyLine keep = Line(99, "Keep");
    target.AddLineEntry(&keep, Pass(Planned, 1, 0, 0, 0, 0));
    // A copy taken before the loop serves as the reference. It has to stay independent of target,
    // or a partly applied load would change both and go unseen.
    const CHistory before = target;
    // Steps of 7 make the cuts fall at varying places inside fields. The bound is strict, so the
    // complete image, which would load, is not tried. Length 0 is included: an empty stream also
    // throws.
    for (size_t n = 0; n < bytes.size(); n += 7)
    {
        EXPECT_THROW(Load(target, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(n))),
                     CArchiveException);
        ASSERT_TRUE(target == before) << n;
    }
    // A nested block of another version: reported once, the load fails.
    std::vector<BYTE> other = bytes;
    other[8] = 1; // version of the statistics block
    EXPECT_THROW(Load(target, other), CArchiveException);
    EXPECT_TRUE(target == before);
    // Depends on the failed load just above, which has already reported a CStats mismatch in this
    // process. Moving this check ahead of that load would change what it tests.
    EXPECT_FALSE(ReportVersionMismatch("CStats", 0, 1)) << "one message per program run";

    // Reserved doubles of an event are skipped whatever they hold.
    CLineEvent e;
    // Non-zero members make the comparison at the end meaningful: an event that came back merely
    // default-constructed would fail it.
    e.Fix = 7;
    e.Across = -1.5;
    std::vector<BYTE> event = session_test::StoreToMemory([&](CArchive& ar) { e.Serialize(ar); });
    ASSERT_EQ(88u, event.size());
    // The reserved part is the last two doubles, offsets 72 to 87 of 88. Filling it with a
    // non-zero pattern proves that the reader moves past it without letting it into the event.
    std::memset(event.data() + 72, 0x5A, 16);
    // The file works directly on the vector's memory, so event must outlive both the file and the
    // archive, and must not be resized meanwhile.
    CMemFile in(event.data(), static_cast<UINT>(event.size()));
    CArchive ar(&in, CArchive::load);
    CLineEvent back;
    back.Serialize(ar);
    EXPECT_TRUE(back == e);
}

// A stream whose passes hold coordinates that are not numbers (found by the
// fuzzer): they are stored bit for bit, and the history read again from the
// stored form equals the first read.
TEST(History, UnnumberedCoordinatesSurviveAStore)
{
    // Test input held as hexadecimal text, two digits for each byte. It must stay unaltered, since
    // a changed digit may turn it into a different input.
    static const char* const kEventCoordinateNan =
        "0000000001000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000001000000000000000000000000000000000000000000000000000000000000000000000000000004400100"
        "000000000000ffffffff14000000ffffffffffffffff020000000a33204c3120612e796c6d00000000000000000000000005"
        "612e796c6d024c3103000000010000000300000001000000010000000000000000000000010000000700000000000000e807"
        "0300020005000e0007000900fa00ffff14000000ffffffffffffffff020000000a33204c3120612e796c6d00000000000000"
        "000000000005612e796c6d024c31030000000100000003000000010000000100000000000000000000000100000007000000"
        "00000000e8070300020005000e0007000900fa00640000000000000000408f400000000000409f40cdcccccccc0c4a403333"
        "333333331140000000000000240000000000000004742e646204732e646205642e64746d05672e677264046e6f7465047573"
        "65720a34204c3220612e796c6d00000000000000000000000005612e796c6d024c3204000000010000000300000001000000"
        "010000000000000000000000010000000700000000000000e8070300020005000e0007000900fa0064000000000000000040"
        "8f400000000000409f40cdcccccccc0c4a4033333333333311400000000000002440000000000000e0bf0000000000000000"
        "000000000000000000000000e8070300020005000e0007000900fa00a000000000000000000099400000000000e0a540cdcc"
        "cccccc0c4a4033333333333311400000000000002440000000000000e0bf0000000000000000000000000000000004742e64"
        "6204732e646205642e64746d05672e677264046e6f74650475736572";
    std::vector<BYTE> bytes;
    // Converts one pair of digits per turn. std::stoi throws on a pair that doesn't start with a
    // hexadecimal digit, so badly damaged text ends the test instead of passing quietly.
    for (size_t i = 0; i + 1 < std::strlen(kEventCoordinateNan); i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(std::string(kEventCoordinateNan + i, 2), nullptr, 16)));
    CHistory first;
    ASSERT_NO_THROW(Load(first, bytes));
    // Guards the test itself: if no coordinate were NaN after the load, the comparisons below
    // would pass without having tried the case.
    bool anyNan = false;
    for (const auto& [key, lines] : first.GetEntries())
        for (const CMetaData& e : lines->Entries)
            for (double v : {e.Start.Easting, e.Start.Northing, e.End.Easting, e.End.Northing})
                anyNan = anyNan || std::isnan(v);
    ASSERT_TRUE(anyNan) << "the reproducer carries a coordinate that is not a number";
    const std::vector<BYTE> stored = Save(first);
    CHistory again;
    ASSERT_NO_THROW(Load(again, stored));
    // Under IEEE rules NaN is unequal to itself, so a plain == on the doubles would report a
    // difference here. The byte comparison that follows shows that the stored form is stable as
    // well.
    EXPECT_TRUE(again == first);
    EXPECT_TRUE(Save(again) == stored);

    // Coordinates still compare by value: a changed one is a different pass.
    CMetaData a = Pass(Surveyed, 1, 1000, 2000, 1600, 2800);
    // Works through the comparison in turn: equal numbers match, NaN against a number differs, NaN
    // on both sides matches, and a difference in another coordinate still counts while MP is NaN.
    CMetaData b = a;
    EXPECT_TRUE(a == b);
    b.End.MP = std::nan("");
    EXPECT_FALSE(a == b);
    a.End.MP = std::nan("");
    EXPECT_TRUE(a == b);
    b.Start.Across = 0.5;
    EXPECT_FALSE(a == b);
}

// The length of a string takes one byte when short. From 255 characters on, a 0xFF marker comes
// first and a 16-bit length follows, low byte first.
TEST(History, LongStringPrefix)
{
    CLine line;
    line.Name = CString(std::string(300, 'n').c_str());
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    line.Serialize(ar);
    // Closing flushes the archive's buffer into the memory file. Detaching earlier could return
    // memory that lacks the last bytes.
    ar.Close();
    // Detach passes ownership of the block to the caller, so the file will no longer release it
    // and the test must free it.
    BYTE* data = file.Detach();
    // 300 is 0x012C, hence the marker, then 0x2C and 0x01. The index 9 depends on what the line
    // stores ahead of its name.
    EXPECT_EQ(0xFF, data[9]);
    EXPECT_EQ(0x2C, data[10]);
    EXPECT_EQ(0x01, data[11]);
    std::free(data);
}

// GoogleTest builds a new fixture object for each test, so files from one test can't reach
// another. The histories keep to the address of settings, which is destroyed after the locals of
// the test body.
class HistoryXml : public ::testing::Test
{
protected:
    session_test::TempFolder folder;
    CProjectSettings settings{false};
};

TEST_F(HistoryXml, SaveAppendReload)
{
    CSessionHistoryXml history(&settings);
    // The angle brackets, the ampersand and the quotes in the comment are special in XML. They
    // must be escaped on save and restored on load for the comparison below to hold.
    const CSurveyLine a = Line(3, "Main <1>");
    const CSurveyLine b = Line(4, "Cross & 2");
    CMetaData first = Pass(Surveyed, 1, 1000, 2000, 1600, 2800);
    first.Start.Latitude = 52.123456789;
    first.Start.Longitude = 4.5;
    first.Comment = "first \"pass\"";
    history.AddLineEntry(&a, first);
    history.AddLineEntry(&b, Pass(Planned, 2, 0, 0, 0, 0));
    const std::string path = folder / "Session.History.P1.xml";
    ASSERT_TRUE(history.Save(path.c_str()));
    const std::string text = session_test::ReadAll(path);
    EXPECT_EQ(0u, text.find(CQMarkup::kHeader));
    EXPECT_NE(std::string::npos, text.find("Time=\"2024-03-05T14:00:00.250+00:00\""));
    EXPECT_NE(std::string::npos, text.find("Latitude=\"52.123456789\""));
    EXPECT_NE(std::string::npos, text.find("Easting=\"1000.00\"")) << "two decimals before the first latitude";
    EXPECT_NE(std::string::npos, text.find("<START Time=\"2024-03-05T14:00:00.250+00:00\" Fix=\"100\"/>"))
        << "a start at zero coordinates carries time and fix only";

    CSessionHistoryXml reader(&settings);
    ASSERT_TRUE(reader.Load(path.c_str()));
    EXPECT_EQ(0, reader.GetState()) << "a load leaves nothing to save";
    // history was filled by hand while reader was loaded, so their state flags can differ. Setting
    // this one to 0, as checked for reader, leaves the content to decide the comparison.
    history.SetState(0);
    // The casts select the comparison of the base class, which covers the history data and not
    // what belongs to the XML class.
    EXPECT_TRUE(static_cast<CHistory&>(reader) == static_cast<CHistory&>(history))
        << "the statistics, colours and entries come back";

    // Appends go into the loaded file; a reload merges the LINE elements.
    reader.AppendLineEntry(&a, Pass(RePlanned, 3, 0, 0, 0, 0));
    // Pass 4 takes the place of re-planned pass 3. The same rule has to apply when the file is
    // read again, so memory and file both end with sequences 1 and 4.
    ASSERT_TRUE(reader.AppendLineEntry(&a, Pass(Surveyed, 4, 1000, 2000, 1000, 2500)));
    CSessionHistoryXml again(&settings);
    ASSERT_TRUE(again.Load(path.c_str()));
    CLineHistory lh;
    ASSERT_TRUE(again.GetLineHistory(&a, lh));
    ASSERT_EQ(2u, lh.Entries.size());
    EXPECT_EQ(4, lh.Entries[1].Sequence);
    CLineHistory expected;
    ASSERT_TRUE(reader.GetLineHistory(&a, expected));
    EXPECT_TRUE(lh == expected);

    EXPECT_FALSE(again.Load((folder / "missing.xml").c_str()));
    EXPECT_EQ(2, again.GetCount()) << "a failed load keeps the history";
    session_test::WriteAll(folder / "broken.xml", "<root><HISTORY><SESSION>");
    EXPECT_FALSE(again.Load((folder / "broken.xml").c_str()));
    // Save doesn't create missing folders; it reports failure through its result.
    EXPECT_FALSE(again.Save((folder / "no/such/dir/x.xml").c_str()));
}

// The file is the project's only account of its passes: one there that
// cannot be read (cut short, damaged) is kept byte for byte by the save and
// by the append of a pass; a missing or empty file is written.
TEST_F(HistoryXml, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const CSurveyLine main = Line(3, "Main");
    CSessionHistoryXml whole(&settings);
    whole.AddLineEntry(&main, Pass(Surveyed, 1, 1000, 2000, 1600, 2800));
    const std::string source = folder / "whole.xml";
    ASSERT_TRUE(whole.Save(source.c_str()));
    const std::string saved = session_test::ReadAll(source);
    // Makes sure that half of the text is a real cut through the content and not a few characters
    // of header.
    ASSERT_GT(saved.size(), 400u);

    struct sCase
    {
        const char* what;
        std::string bytes; // empty with `present` false: no file
        bool present;
        // Expected both from IsUnreadable and, negated, from Save: a file judged unreadable is one
        // that a save must refuse to replace.
        bool kept;
    };
    // The cuts go from half the text down to losing just the closing root tag, which is already
    // enough to count as unreadable. The last case passes its length explicitly because the
    // literal contains zero bytes, where a plain C string would end.
    const sCase cases[] = {
        {"no file", "", false, false},
        {"an empty file", "", true, false},
        {"cut short", saved.substr(0, saved.size() / 2), true, true},
        {"cut before its root closes", saved.substr(0, saved.rfind("</root>")), true, true},
        {"not XML", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 16), true, true},
    };
    const CSurveyLine line = Line(4, "Cross");
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "Session.History.case.xml";
        // The cases share one path, so a file left by an earlier turn has to go before a case that
        // expects none.
        std::filesystem::remove(path);
        if (c.present)
            session_test::WriteAll(path, c.bytes);
        EXPECT_EQ(CSessionHistoryXml::IsUnreadable(path.c_str()), c.kept);
        CSessionHistoryXml history(&settings);
        history.AddLineEntry(&line, Pass(Surveyed, 7, 0, 0, 0, 0));
        EXPECT_EQ(history.Save(path.c_str()), !c.kept);
        if (c.kept)
        {
            EXPECT_EQ(session_test::ReadAll(path), c.bytes) << "written over";
            continue;
        }
        CSessionHistoryXml reader(&settings);
        ASSERT_TRUE(reader.Load(path.c_str()));
        EXPECT_EQ(reader.GetCount(), 1);
    }

    // A pass appended to a file that was read, but cut since, keeps it too.
    CSessionHistoryXml appending(&settings);
    // Loads while the file is still whole, then shortens it on disk. The append therefore has to
    // judge the file as it is now and can't rely on the earlier successful load.
    ASSERT_TRUE(appending.Load(source.c_str()));
    const std::string cut = saved.substr(0, saved.size() / 2);
    session_test::WriteAll(source, cut);
    EXPECT_FALSE(appending.AppendLineEntry(&line, Pass(Surveyed, 8, 0, 0, 0, 0)));
    EXPECT_EQ(session_test::ReadAll(source), cut);
    // Puts the whole text back, because the last check needs a readable file at the same path.
    session_test::WriteAll(source, saved);

    // A file read whole takes the appended pass as before.
    CSessionHistoryXml reader(&settings);
    ASSERT_TRUE(reader.Load(source.c_str()));
    ASSERT_TRUE(reader.AppendLineEntry(&main, Pass(Surveyed, 2, 1000, 2000, 1600, 2800)));
    EXPECT_GT(session_test::ReadAll(source).size(), saved.size());
}

// Reads a file with a different root name, times and fixes as attributes of EVENT, and settings
// outside their range, to show what is corrected, inherited or left out.
TEST_F(HistoryXml, OlderAndIrregularFiles)
{
    const std::string path = folder / "old.xml";
    session_test::WriteAll(path, R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<other>
 <SETTINGS><STATS SpeedMode="2" Speed="1.75"/><COLORS Planned="99" Surveyed="-5" Replayed="4"/></SETTINGS>
 <HISTORY><SESSION>
  <LINE Name="A" Rec="7" File="f.pro" Type="1" Color="3">
   <EVENT Action="1" Sequence="1" User="u" StartTime="2024-03-05T10:00:00.000+00:00" EndTime="2024-03-05T10:30:00.000+00:00" StartFix="5" EndFix="9" StorageDb="s.db"/>
  </LINE>
  <LINE Name="B" Rec="8">
   <EVENT Action="0" Sequence="2"><START Time="2024-03-05T11:00:00.000+00:00" Fix="1"/><FILES Template="t.db"/></EVENT>
   <EVENT Action="1" Sequence="3"><START Fix="2"/><END Fix="3"/></EVENT>
  </LINE>
 </SESSION></HISTORY>
</other>)");
    CSessionHistoryXml history(&settings);
    ASSERT_TRUE(history.Load(path.c_str()));
    // Tests just the changed bit: values corrected during the load must not mark the history as
    // needing a save, while other state bits are left open.
    EXPECT_EQ(0, history.GetState() & CHistory::StateChanged);
    // Mode 2 is not accepted and falls back to 0, while the speed beside it is kept.
    EXPECT_EQ(0, history.GetStats().SpeedMode);
    EXPECT_EQ(1.75, history.GetStats().Values[CStats::SetSpeed]);
    // Colours are limited to -1 through 23: 99 becomes 23, -5 becomes -1, and 4 is within range
    // and unchanged.
    EXPECT_EQ(23, history.GetColors().Colors[0]);
    EXPECT_EQ(-1, history.GetColors().Colors[1]);
    EXPECT_EQ(4, history.GetColors().Colors[2]);
    CLineHistory lh;
    ASSERT_TRUE(history.GetLineHistory(CString("7 A f.pro"), lh));
    ASSERT_EQ(1u, lh.Entries.size());
    EXPECT_EQ(9, lh.Entries[0].End.Fix);
    EXPECT_EQ("s.db", lh.Entries[0].StorageDb.str());
    EXPECT_EQ(10, lh.Entries[0].Start.Time.wHour);
    // B takes file, type and colour from the LINE before it; its second event
    // has no FILES and is not entered.
    ASSERT_TRUE(history.GetLineHistory(CString("8 B f.pro"), lh));
    ASSERT_EQ(1u, lh.Entries.size());
    EXPECT_EQ(3, lh.GetLine().Colour);
    EXPECT_EQ("t.db", lh.Entries[0].TemplateDb.str());
    // The event has no END element, so its end keeps the default fix of 0.
    EXPECT_EQ(0, lh.Entries[0].End.Fix);
}

// A file whose pass has a line position (MP) but no grid position (found by
// the fuzzer: the position was dropped on save). It survives a save and a
// load, and a pass without either still writes time and fix only.
TEST_F(HistoryXml, LinePositionWithoutGridPositionSurvivesASave)
{
    static const char* const kLinePositionOnly =
        "3c3f786d6c2076657273696f6e3d22312e302220656e636f64696e673d2249534f2d383835392d31223f3e0a3c726f6f743e"
        "3c50524f4a454354204e616d653d225031222f3e3c53455454494e47533e3c53544154532053706565644d6f64653d223122"
        "2053706565643d22322e303030303030222f3e3c434f4c4f525320506c616e6e65643d222d31222053757276657965643d22"
        "323022205265706c617965643d222d3122205265706c616e6e65643d222d31222f3e3c2f53455454494e47533e0a3c484953"
        "544f52593e3c53455353494f4e3e3c4c494e45204e616d653d224c3122205265633d2233222046696c653d22612e796c6d22"
        "20547970653d22312220436f6c6f723d2232223e3c4556454e5420416374696f6e3d2231222053657175656e63653d223422"
        "20557365723d2275223e0a3c53544152542054696d653d22b23032342d30332d30355431343a30303a30302e3235302b3030"
        "3a303022204669783d22312220456173745374313375726e74696d655f6572726f72696e673d2232302e303022204d503d22"
        "352e303022204163726f73733d22302e3030222f3e0a3c454e445420696d653d22323032342d30332d30355431343a31303a"
        "30302e3235302b30303a303022204669783d2239222f3e3c46494c45532054656d706c6174653d222220536e6f726167653d"
        "22732e6462222044746d3d222220477269643d22222f3e3c2f4556454e543e3c2f4c494e453e3c2f53455353494f4e3e3c2f"
        "484953544f52593e3c2f726f6f743e0a";
    std::string text;
    for (size_t i = 0; i + 1 < std::strlen(kLinePositionOnly); i += 2)
        text.push_back(static_cast<char>(std::stoi(std::string(kLinePositionOnly + i, 2), nullptr, 16)));
    const std::string path = folder / "line-position.xml";
    session_test::WriteAll(path, text);
    CSessionHistoryXml history(&settings);
    ASSERT_TRUE(history.Load(path.c_str()));
    // Must hold before front() is called below, which is undefined on an empty container.
    ASSERT_EQ(1, history.GetCount());
    // Points into history, so it is valid only while that history isn't reloaded or changed.
    const CLineHistory* lines = history.GetEntries().front().second;
    ASSERT_EQ(1u, lines->Entries.size());
    EXPECT_EQ(5.0, lines->Entries[0].Start.MP);
    EXPECT_EQ(0.0, lines->Entries[0].Start.Easting);

    const std::string saved = folder / "line-position-saved.xml";
    ASSERT_TRUE(history.Save(saved.c_str()));
    // MP and Across are written as a pair with two decimals, so Across appears even at zero once
    // MP is set.
    EXPECT_NE(std::string::npos, session_test::ReadAll(saved).find("MP=\"5.00\" Across=\"0.00\""));
    CSessionHistoryXml again(&settings);
    ASSERT_TRUE(again.Load(saved.c_str()));
    // Takes over the state of the reloaded history, so that flags can't make two histories with
    // the same content compare unequal.
    history.SetState(again.GetState());
    EXPECT_TRUE(static_cast<CHistory&>(again) == static_cast<CHistory&>(history));
}

// The geographic position of a pass survives a save whenever either of its
// values is set (found by the fuzzer: a latitude without a longitude was
// dropped), with or without a grid position; a pass without one writes none.
TEST_F(HistoryXml, GeographicPositionSurvivesASave)
{
    struct Case
    {
        const char* position;
        double latitude, longitude;
        // Whether the saved file must contain a latitude. It is true for a longitude alone too,
        // since the two are written together and the missing one is stored as 0.
        bool written;
    } cases[] = {
        {"Easting=\"10.00\" Northing=\"20.00\" Latitude=\"52.5\" Longitude=\"4.25\"", 52.5, 4.25, true},
        {"Easting=\"10.00\" Latitude=\"20.00\"", 20.0, 0.0, true},
        {"Northing=\"20.00\" Longitude=\"-1.5\"", 0.0, -1.5, true},
        {"Latitude=\"0.5\" Longitude=\"0.25\"", 0.5, 0.25, true},
        {"Easting=\"10.00\" Northing=\"20.00\"", 0.0, 0.0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        const std::string text = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<root><PROJECT "
                                             "Name=\"P1\"/><SETTINGS><STATS SpeedMode=\"0\" Speed=\"2.000000\"/>"
                                             "</SETTINGS><HISTORY><SESSION>"
                                             "<LINE Name=\"L1\" Rec=\"3\" File=\"a.ylm\" Type=\"1\" Color=\"2\">"
                                             "<EVENT Action=\"1\" Sequence=\"4\" User=\"u\">"
                                             "<START Time=\"2024-03-05T14:00:00.250+00:00\" Fix=\"1\" ") +
                                 c.position +
                                 "/><END Time=\"2024-03-05T14:10:00.250+00:00\" Fix=\"9\"/><FILES Storage=\"s.db\"/>"
                                 "</EVENT></LINE></SESSION></HISTORY></root>\n";
        const std::string path = folder / "geographic.xml";
        session_test::WriteAll(path, text);
        CSessionHistoryXml history(&settings);
        ASSERT_TRUE(history.Load(path.c_str()));
        ASSERT_EQ(1, history.GetCount());
        const CLineEvent& start = history.GetEntries().front().second->Entries.at(0).Start;
        // Exact comparison works because values such as 52.5, 4.25 and -1.5 have exact binary
        // forms. An attribute missing from the text must read as 0.
        EXPECT_EQ(c.latitude, start.Latitude);
        EXPECT_EQ(c.longitude, start.Longitude);

        const std::string saved = folder / "geographic-saved.xml";
        ASSERT_TRUE(history.Save(saved.c_str()));
        // Searching the whole text is enough: the file holds one pass, and its END has no
        // position, so a match can come only from START.
        EXPECT_EQ(c.written, session_test::ReadAll(saved).find("Latitude=") != std::string::npos);
        CSessionHistoryXml again(&settings);
        ASSERT_TRUE(again.Load(saved.c_str()));
        history.SetState(again.GetState());
        EXPECT_TRUE(static_cast<CHistory&>(again) == static_cast<CHistory&>(history));
    }
}
