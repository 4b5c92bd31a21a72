/*
 * Checks the definition of a replay: which part of a database is played, by fixes in mode 1 or by
 * times in mode 2. SetDatabaseBounds fits the chosen range to the database and may drop the mode
 * to 0, the entire database, so a test that needs a certain mode sets it after that call. The
 * remaining tests cover the texts shown to the user and the two stored forms, archive and
 * registry.
 */
#include <gtest/gtest.h>

#include "Core/session/ReplayDef.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/core/RUXRegistry.h"

using session_test::TempFolder;

namespace
{
const CRUXTime kReplayStart(2024, 5, 1, 10, 0, 0.0);
const CRUXTime kEnd(2024, 5, 1, 12, 30, 0.0);

// Stands in for the mode list of a dialog and records what is filled in. AddString returns the
// index of the new entry, which SetItemData then needs.
class ListCombo : public IModeCombo
{
public:
    void ResetContent() override { items.clear(); }
    int AddString(const CString& text) override
    {
        items.emplace_back(text, 0);
        return static_cast<int>(items.size()) - 1;
    }
    void SetItemData(int index, DWORD data) override { items[static_cast<size_t>(index)].second = data; }
    int GetCount() const override { return static_cast<int>(items.size()); }
    std::vector<std::pair<CString, DWORD>> items;
};
} // namespace

TEST(ReplayDef, FixBoundsAreCorrectedInBothDirections)
{
    // A bad bound is replaced by the database's own, not swapped or moved to the nearest fix: 250
    // in a database of 100 to 200 becomes 100, and an end of 120 before a start of 150 becomes
    // 200. Such a correction takes mode 1 back to 0. With first above last the order is reversed,
    // so 150 to 120 is valid there. A single fix leaves no range to choose, which also ends mode
    // 1.
    struct Case
    {
        const char* what;
        int32_t first, last, mode, from, to, fromFix, toFix;
        int32_t expectFrom, expectTo, expectMode;
    } const cases[] = {
        {"from beyond the end", 100, 200, 1, 1, 0, 250, 0, 100, 200, 0},
        {"inside stays", 100, 200, 1, 1, 1, 120, 180, 120, 180, 1},
        {"to before from", 100, 200, 1, 1, 1, 150, 120, 150, 200, 0},
        {"running down, inside", 200, 100, 1, 1, 1, 150, 120, 150, 120, 1},
        {"running down, to above from", 200, 100, 1, 1, 1, 150, 160, 150, 100, 0},
        {"mode 2 keeps its mode on fix corrections", 100, 200, 2, 1, 1, 250, 0, 100, 200, 2},
        {"unset bounds take the database", 100, 200, 0, 0, 0, 130, 170, 100, 200, 0},
        {"single fix", 100, 100, 1, 1, 1, 100, 100, 100, 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CReplayDef def;
        def.Mode = c.mode;
        def.From = c.from;
        def.To = c.to;
        def.FromFix = c.fromFix;
        def.ToFix = c.toFix;
        // Both times lie a minute inside the database, so a change of mode can only come from the
        // fixes.
        def.FromTime = kReplayStart + 60;
        def.ToTime = kEnd - 60;
        def.SetDatabaseBounds(c.first, c.last, kReplayStart, kEnd);
        EXPECT_EQ(c.expectFrom, def.FromFix);
        EXPECT_EQ(c.expectTo, def.ToFix);
        EXPECT_EQ(c.expectMode, def.Mode);
    }
}

TEST(ReplayDef, TimeBoundsAreCorrected)
{
    CReplayDef def;
    def.Mode = 2;
    def.From = def.To = 1;
    def.FromFix = 120;
    def.ToFix = 130;
    def.FromTime = kReplayStart + 600;
    def.ToTime = kEnd + 600; // beyond the end
    def.SetDatabaseBounds(100, 200, kReplayStart, kEnd);
    // The valid start is kept while the end is pulled back to the database's end. One corrected
    // time is enough to leave mode 2.
    EXPECT_EQ(kReplayStart + 600, def.FromTime);
    EXPECT_EQ(kEnd, def.ToTime);
    EXPECT_EQ(0, def.Mode);
    EXPECT_FALSE(def.IsModeAvailable(3));
    EXPECT_TRUE(def.IsModeAvailable(2));
    // One fix and no duration: neither a fix range nor a timespan can be chosen, and mode 0
    // remains.
    def.SetDatabaseBounds(100, 100, kReplayStart, kReplayStart);
    EXPECT_FALSE(def.IsModeAvailable(1));
    EXPECT_FALSE(def.IsModeAvailable(2));
    EXPECT_TRUE(def.IsModeAvailable(0));
}

TEST(ReplayDef, DescriptionsFollowTheSwitches)
{
    CReplayDef def;
    def.SetDatabaseBounds(100, 200, kReplayStart, kEnd);
    // Mode 1 with both switches off still plays everything, and the text says so. Once To is on,
    // the start it shows is 100, the bound taken from the database.
    def.Mode = 1;
    EXPECT_EQ(CString("Replay Entire Database"), def.GetDescription());
    def.To = 1;
    def.ToFix = 180;
    EXPECT_EQ(CString("Partial Replay between Fixnumber 100 and 180"), def.GetDescription());
    def.From = 1;
    def.FromTime = kReplayStart + 3600;
    // The argument describes another mode without switching to it. 10:00 plus 3600 s gives 11:00,
    // and the end is the one SetDatabaseBounds filled in.
    EXPECT_EQ(CString("Partial Replay between 11:00:00 and 12:30:00"), def.GetDescription(2));
    EXPECT_EQ(CString(""), def.GetDescription(5));
    ListCombo combo;
    combo.AddString("stale");
    // The stale entry is gone, so the list is emptied before the three modes go in. The item data
    // carries the mode number.
    EXPECT_EQ(3, CReplayDef::FillModeCombo(combo));
    EXPECT_EQ(CString("Partial (Timespan)"), combo.items[2].first);
    EXPECT_EQ(2u, combo.items[2].second);
}

TEST(ReplayDef, BinaryFormKeepsInvalidTimesAndChecksTheSchema)
{
    TempFolder folder;
    const std::string path = folder / "replay.bin";
    CReplayDef def;
    def.Mode = 2;
    def.From = 1;
    def.FromFix = -3;
    def.ToTime = CRUXTime(2024, 5, 1, 12, 30, 15.0);
    def.Flags = 0x40;
    std::string bytes = session_test::Store(path, [&](CArchive& ar) { def.Serialize(ar); });
    // The schema takes 4 bytes, mode, switches and fixes five words of 4, each time 16, and the
    // flags 4: 60 in all. The start time therefore begins at offset 24 and the end time at 40.
    ASSERT_EQ(4u + 20 + 16 + 16 + 4, bytes.size());
    // An invalid start time is eight zero words; the end time starts with its day.
    EXPECT_EQ(std::string(16, '\0'), bytes.substr(24, 16));
    EXPECT_EQ(1, bytes[40]);

    CReplayDef loaded;
    session_test::Load(path, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_FALSE(loaded.FromTime.IsValid());
    EXPECT_EQ(def.ToTime, loaded.ToTime);
    EXPECT_FALSE(loaded != def);

    // A schema number the reader does not accept. The load throws, and the object, which held mode
    // 2 and flags 0x40, is back at its defaults rather than keeping the old values.
    bytes[0] = 2;
    session_test::WriteAll(path, bytes);
    session_test::Load(path, [&](CArchive& ar) { EXPECT_THROW(loaded.Serialize(ar), CArchiveException); });
    EXPECT_EQ(0, loaded.Mode);
    EXPECT_EQ(0, loaded.Flags);
}

TEST(ReplayDef, RegistryKeepsValuesOfOtherModes)
{
    // Clears what an earlier run may have left, before the key is opened for this one.
    DeleteRegistrySettings("Projects\\ReplayTest", 0, 0);
    CRUXRegistry settings("Projects\\ReplayTest", 0, 0);
    CReplayDef def;
    def.Mode = 1;
    def.From = def.To = 1;
    def.FromFix = 110;
    def.ToFix = 190;
    def.WriteRegistry(settings);
    def.Mode = 0;
    def.From = def.To = 0;
    def.FromFix = def.ToFix = 0;
    // Writing in mode 0 stores the mode but leaves the switches and fixes of mode 1 alone. That is
    // why 110 and 190 can still be read although the object now holds zeros, and the user finds
    // the range again on going back to mode 1.
    def.WriteRegistry(settings);

    CReplayDef read;
    EXPECT_EQ(1, read.ReadRegistry(settings));
    EXPECT_EQ(0, read.Mode);
    EXPECT_EQ(1, read.From);
    EXPECT_EQ(110, read.FromFix);
    EXPECT_EQ(190, read.ToFix);

    def.Mode = 2;
    def.FromTime = kReplayStart;
    def.WriteRegistry(settings);
    EXPECT_EQ(1, read.ReadRegistry(settings));
    EXPECT_EQ(kReplayStart, read.FromTime);
    // The end time was never set, and it comes back as invalid rather than as some date.
    EXPECT_FALSE(read.ToTime.IsValid());
}
