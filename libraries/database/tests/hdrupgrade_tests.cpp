/*
 * Writes small databases whose block 33 holds records in older layouts, loads them through
 * HdrUpgrade::LoadUpgraded and checks the records that take their place. The fixture's Load does
 * the writing and loading from UpgradeRec values, and the results are read from its list with Word
 * and Text. Payloads are built with Zero, Set and SetText, or from hex fragments where whole
 * records are compared. The outcome often depends on three inputs: whether the file also has a
 * block 7, whether a record carries a link, and the mode. The version tests work on lists
 * directly, without a database.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/database/tests/hdr_hex_fixture.h"
#include "platform/mfc/File.h"
#include "platform/suite/UnitLibrary.h"

using namespace dbtest;

namespace
{

// One record to be written to block 33. The default link of -1 means no link; several upgrade
// steps treat a linked record differently, so tests set it only when that matters.
struct UpgradeRec
{
    int32_t id;
    Bytes payload;
    int32_t link = -1;
};

// The size comes from the record catalogue, not from a literal. Tests that depend on a far offset
// therefore assert the size before they write there.
Bytes Zero(int recId)
{
    return Bytes(size_t(GetHdrRecordSize(recId)), 0);
}

// T fixes the number of bytes written, which is why most calls name it instead of leaving it to
// the literal. The caller must keep offset + sizeof(T) inside the payload.
template <class T> void Set(Bytes& b, size_t offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof(T));
}

// Writes the terminator as well, so the text needs one byte more than its length. The field width
// is not checked.
void SetText(Bytes& b, size_t offset, const std::string& s)
{
    std::memcpy(b.data() + offset, s.c_str(), s.size() + 1);
}

int32_t Word(const void* p, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, 4);
    return v;
}

// Reads up to the first zero byte, so it suits only fields that are terminated inside the record.
std::string Text(const void* p, size_t offset)
{
    return static_cast<const char*>(p) + offset;
}

// Writes a database holding the records (and a block 7 when asked) and loads
// it through the upgrading loader.
class HdrUpgradeTest : public ::testing::Test
{
protected:
    // Puts all records into a single block 33 in the given order, which is the order the upgrade
    // finds them in. The content of block 7 is mere filler; its presence is what the tests vary. A
    // failed ASSERT_TRUE leaves only this method, and the calling test goes on.
    void Load(const std::vector<UpgradeRec>& recs, bool withEvents, int mode = 1)
    {
        Bytes data;
        for (const UpgradeRec& r : recs)
            PutRecord33(data, r.id, r.payload, 0, r.link);
        DbBuilder b;
        b.Add(33, data);
        if (withEvents)
            b.Add(7, Filled(64, 3));
        // The file object lives only for this call, so a test can load repeatedly under the same
        // name.
        CFile file(dir.Write("u.db", b.Image()).c_str(), CFile::modeRead);
        ASSERT_TRUE(HdrUpgrade::LoadUpgraded(list, file, FALSE, mode));
    }

    TempDir dir;
    // Filled by Load and kept between loads within one test, hence the RemoveAll at the start of
    // loops. Each test gets a fresh fixture and so an empty list.
    CHdrList list;
};

} // namespace

TEST(HdrVersion, DerivedValues)
{
    // record adds a version record 151 with the words a and b; other adds an unrelated record 2.
    // Both false leaves the list empty.
    struct Case
    {
        bool record;
        bool other;
        int32_t a, b;
        int version;
        unsigned build;
        const char* text;
    };
    // An empty list counts as current, while a list with records but no 151 counts as version 0.
    // The old form keeps major and minor apart, so 6 and 20 become 6 * 100 + 20 = 620, here with
    // build 2. In the current form the first word is the version already and the second is the
    // build. The text splits 650 and 3 into "6.50.0003".
    const Case cases[] = {
        {false, false, 0, 0, 700, 18, "7.00.0018"},   // empty list
        {false, true, 0, 0, 0, 0, "< 6.20.0000"},     // records but no version
        {true, false, 6, 20, 620, 2, "6.20.0002"},    // old form
        {true, false, 700, 18, 700, 18, "7.00.0018"}, // current form
        {true, false, 650, 3, 650, 3, "6.50.0003"},
    };
    for (const Case& c : cases)
    {
        CHdrList list;
        if (c.other)
            list.AddRecord(2, GetHdrRecordSize(2), nullptr, -1);
        if (c.record)
        {
            const int32_t words[2] = {c.a, c.b};
            list.AddRecord(151, 8, words, -1);
        }
        EXPECT_EQ(HdrUpgrade::GetVersion(list), c.version) << c.text;
        EXPECT_EQ(HdrUpgrade::GetBuild(list), c.build) << c.text;
        EXPECT_STREQ(HdrUpgrade::GetVersionText(list).GetString(), c.text);
    }
}

// The return value tells whether the list was changed. With FALSE the current version is only
// added when there is none, so the 650 set in between stays; with TRUE it is replaced. The count
// of 1 at the end shows that the record is rewritten, not added again.
TEST(HdrVersion, SetCurrentAndSetVersion)
{
    CHdrList list;
    EXPECT_TRUE(HdrUpgrade::SetCurrentVersion(list, FALSE)); // appended
    EXPECT_EQ(list.CountRecords(151), 1);
    EXPECT_FALSE(HdrUpgrade::SetCurrentVersion(list, TRUE)); // already current

    EXPECT_TRUE(HdrUpgrade::SetVersion(list, 650, 3));
    EXPECT_FALSE(HdrUpgrade::SetVersion(list, 650, 3));
    EXPECT_FALSE(HdrUpgrade::SetCurrentVersion(list, FALSE));
    EXPECT_EQ(HdrUpgrade::GetVersion(list), 650);
    EXPECT_TRUE(HdrUpgrade::SetCurrentVersion(list, TRUE));
    EXPECT_EQ(HdrUpgrade::GetVersion(list), 700);
    EXPECT_EQ(HdrUpgrade::GetBuild(list), 18u);
    EXPECT_EQ(list.CountRecords(151), 1);
}

TEST(HdrVersion, MetaDataVersion)
{
    struct Case
    {
        const char* text;
        double expected;
    };
    // The number runs up to the second dot, so "7.1.3" gives 7.1. A text without a dot gives 0.0,
    // even when it is a plain number such as "7".
    const Case cases[] = {{"7.1.3", 7.1}, {"8.25", 8.25}, {"7", 0.0}, {"", 0.0}};
    for (const Case& c : cases)
    {
        CHdrList list;
        Bytes p = Zero(233);
        ASSERT_GT(p.size(), 620u);
        SetText(p, 608, c.text);
        list.AddRecord(233, int(p.size()), p.data(), -1);
        EXPECT_DOUBLE_EQ(HdrUpgrade::GetMetaDataVersion(list), c.expected) << c.text;
    }
    EXPECT_DOUBLE_EQ(HdrUpgrade::GetMetaDataVersion(CHdrList()), 0.0);

    CHdrList bad;
    Bytes p = Zero(233);
    // Has a dot but does not start with a number, which raises an exception instead of giving 0.0.
    SetText(p, 608, "x.1");
    bad.AddRecord(233, int(p.size()), p.data(), -1);
    EXPECT_THROW(HdrUpgrade::GetMetaDataVersion(bad), std::invalid_argument);

    // A text filling the record to its end is read within the payload.
    CHdrList full;
    Bytes q = Zero(233);
    // Fills the field with nines up to the last byte, leaving no terminator, so the reader must
    // stop at the record's size. With the dot put at 609 the text reads 9.999 and so on, which is
    // above 9.0.
    std::memset(q.data() + 608, '9', q.size() - 608);
    q[609] = '.';
    full.AddRecord(233, int(q.size()), q.data(), -1);
    EXPECT_GT(HdrUpgrade::GetMetaDataVersion(full), 9.0);
}

// Mode 0 loads the records without changing their layout.
TEST_F(HdrUpgradeTest, ModeZeroLeavesOldRecords)
{
    Load({{125, Zero(125)}}, false, 0);
    EXPECT_EQ(list.CountRecords(125), 1);
    EXPECT_EQ(list.CountRecords(215), 0);
}

TEST_F(HdrUpgradeTest, FixRecordWithoutLinkBecomesCurrentFix)
{
    // Both old records collapse into a single 215, whose payload is one word with the value 0.
    Load({{125, Zero(125)}, {125, Zero(125)}}, false);
    EXPECT_EQ(list.CountRecords(125), 0);
    ASSERT_EQ(list.CountRecords(215), 1);
    EXPECT_EQ(list.FindEntry(215, 1)->Size, 4u);
    EXPECT_EQ(Word(list.FindRecord(215, 1), 0), 0);
}

TEST_F(HdrUpgradeTest, FixRecordWithLinkStays)
{
    // Differs from the test above in the link and in the presence of block 7, and the old record
    // is kept.
    Load({{125, Zero(125), 16}}, true);
    EXPECT_EQ(list.CountRecords(125), 1);
    EXPECT_EQ(list.CountRecords(215), 0);
}

TEST_F(HdrUpgradeTest, LineNameMovesIntoWiderFields)
{
    Bytes p = Zero(1);
    SetText(p, 0, "LINE-0001");
    Set<int32_t>(p, 20, 42);
    // With its terminator the text fills bytes 24 to 55, up to the very end of the old 56-byte
    // record. In the new one the number moves from 20 to 84 and the text from 24 to 88.
    SetText(p, 24, "a comment that is long enough!!"); // 31 characters
    Load({{1, p}}, true);
    ASSERT_EQ(list.CountRecords(176), 1);
    EXPECT_EQ(list.CountRecords(1), 0);
    const void* r = list.FindRecord(176, 1);
    EXPECT_EQ(Text(r, 0), "LINE-0001");
    EXPECT_EQ(Word(r, 84), 42);
    EXPECT_EQ(Text(r, 88), "a comment that is long enough!!");
}

namespace
{

// Makes an old object with its point count at 76 and 28-byte points from 80 on. Byte k of point i
// is i * 3 + k, cut to eight bits, so shifted or swapped points show up; point 36 starts with 108.
// The 2880-byte record has room for (2880 - 80) / 28 = 100 points, and a larger count would write
// past its end.
Bytes OldObject(int32_t number, int32_t points)
{
    Bytes p = Zero(25);
    Set(p, 0, number);
    SetText(p, 4, "Barge");
    for (int i = 0; i < 9; ++i)
        Set<int32_t>(p, 40 + size_t(i) * 4, number + i); // offset 40 repeats the number
    Set(p, 76, points);
    for (int32_t i = 0; i < points; ++i)
        for (int k = 0; k < 28; ++k)
            p[80 + size_t(i) * 28 + size_t(k)] = uint8_t(i * 3 + k);
    return p;
}

} // namespace

TEST_F(HdrUpgradeTest, ObjectKeepsPointsWithEvents)
{
    Load({{25, OldObject(4, 37)}}, true);
    EXPECT_EQ(list.CountRecords(25), 0);
    ASSERT_EQ(list.CountRecords(166), 1);
    EXPECT_EQ(list.FindEntry(166, 1)->Size, 28080u);
    const BYTE* r = static_cast<const BYTE*>(list.FindRecord(166, 1));
    EXPECT_EQ(Word(r, 76), 37);
    EXPECT_EQ(Text(r, 4), "Barge");
    const Bytes old = OldObject(4, 37);
    // Compares 37 * 28 = 1036 bytes of points. The byte after them must be zero, as no further
    // point was counted.
    EXPECT_EQ(0, std::memcmp(r + 80, old.data() + 80, 37 * 28));
    EXPECT_EQ(r[80 + 37 * 28], 0);
}

TEST_F(HdrUpgradeTest, ObjectBecomesCompactWithShape)
{
    // Mode 1 runs without block 7 and mode 2 with it, and both give the compact record. The test
    // above shows that mode 1 with block 7 keeps the full one.
    for (int mode : {1, 2})
    {
        list.RemoveAll();
        Load({{25, OldObject(4, 37)}}, mode == 2, mode);
        EXPECT_EQ(list.CountRecords(166), 0) << mode;
        ASSERT_EQ(list.CountRecords(267), 1) << mode;
        const void* r = list.FindRecord(267, 1);
        EXPECT_EQ(Word(r, 0), 4);
        EXPECT_EQ(Word(r, 40), 4);
        EXPECT_EQ(Text(r, 4), "Barge");
        // The compact record holds no points. They are fetched from the list by the object's
        // number, 4, and the last one must start with 36 * 3 = 108.
        std::vector<sShapePoint> points;
        list.GetObjectShape(4, points);
        ASSERT_EQ(points.size(), 37u) << mode;
        EXPECT_EQ(points[36].bytes[0], uint8_t(36 * 3));
    }
}

TEST_F(HdrUpgradeTest, OutlineCountBeyondRoomIsBounded)
{
    // A damaged count must not read or write past either record.
    Load({{25, OldObject(4, 100)},
          {26,
           [] {
               // Offset 68 holds the point count of a 26. Its 2872 bytes leave room for (2872 -
               // 72) / 28 = 100 points, and the new 28072-byte record for 1000, so 5000 exceeds
               // both. The 100 in the object above is the largest count that still fits.
               Bytes p = Zero(26);
               Set<int32_t>(p, 68, 5000);
               return p;
           }()}},
         true);
    EXPECT_EQ(list.CountRecords(166), 1);
    EXPECT_EQ(list.CountRecords(167), 1);
}

// The outline records written out by hand: number 4, a name filling its
// 36-byte field without a terminator, object number 300 at 40, the last
// carried word 11 just before the count, two points, and a stray byte where a
// third point would be. The new record holds the name cut to 35 characters,
// the words and the two counted points at the same places, and nothing else.
TEST_F(HdrUpgradeTest, OutlineRecordsToStoredBytes)
{
    using hdrhex::SparseRecord;
    const char* fullName = "303132333435363738396162636465666768696a6b6c6d6e6f707172737475767778797a";
    const char* cutName = "303132333435363738396162636465666768696a6b6c6d6e6f70717273747576777879 00";
    const char* twoPoints = "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c"
                            "2122232425262728292a2b2c2d2e2f303132333435363738393a3b3c";
    // The four kinds differ in where the count stands, and their sizes follow from it: countAt + 4
    // bytes of head plus 100 points of 28 bytes in the old record and 1000 in the new one. For the
    // 25 that is 80 + 2800 = 2880 and 80 + 28000 = 28080.
    const struct
    {
        int oldId, newId;
        size_t oldSize, newSize, countAt;
    } cases[] = {
        {25, 166, 2880, 28080, 76},
        {26, 167, 2872, 28072, 68},
        {27, 168, 2868, 28068, 64},
        {28, 169, 2864, 28064, 60},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.oldId);
        list.RemoveAll();
        const size_t pointsAt = c.countAt + 4;
        // The fragment at countAt - 4 holds two words, the last carried one and the count of 2.
        // The points take 2 * 28 = 56 bytes, so the stray byte lies directly behind them.
        const Bytes old = SparseRecord(c.oldSize, {{0, "04000000"},
                                                   {4, fullName},
                                                   {40, "2c010000 01000000"},
                                                   {c.countAt - 4, "0b000000 02000000"},
                                                   {pointsAt, twoPoints},
                                                   {pointsAt + 56, "ff"}});
        const Bytes want = SparseRecord(c.newSize, {{0, "04000000"},
                                                    {4, cutName},
                                                    {40, "2c010000 01000000"},
                                                    {c.countAt - 4, "0b000000 02000000"},
                                                    {pointsAt, twoPoints}});
        Load({{c.oldId, old}}, true);
        EXPECT_EQ(list.CountRecords(c.oldId), 0);
        const sHdrEntry* e = list.FindEntry(c.newId, 1);
        ASSERT_NE(e, nullptr);
        // Comparing the whole payload also checks its size and shows any byte that was carried
        // over by mistake.
        EXPECT_EQ(Bytes(e->data(), e->data() + e->Size), want);
    }
}

// Without events the object record turns compact: the head and the words up
// to the count are kept byte for byte, the counted points become its shape.
TEST_F(HdrUpgradeTest, CompactObjectToStoredBytes)
{
    using hdrhex::FromHex;
    using hdrhex::SparseRecord;
    const char* twoPoints = "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c"
                            "2122232425262728292a2b2c2d2e2f303132333435363738393a3b3c";
    // Object 9 named "Tow", object number 9, words 5 and 6 at 44 and 72.
    const Bytes object = SparseRecord(
        28080,
        {{0, "09000000 546f7700"}, {40, "09000000 05000000"}, {72, "06000000 02000000"}, {80, twoPoints}, {136, "ee"}});
    // The input is already a 166, so this covers the compacting step by itself, without the
    // conversion from a 25.
    Load({{166, object}}, false);
    EXPECT_EQ(list.CountRecords(166), 0);
    const sHdrEntry* e = list.FindEntry(267, 1);
    ASSERT_NE(e, nullptr);
    // The 76 bytes end just before the point count, so neither the 2 nor the points remain in the
    // record. The stray byte at 136 = 80 + 2 * 28 would belong to a third point, and the shape
    // must have only two.
    EXPECT_EQ(Bytes(e->data(), e->data() + e->Size),
              SparseRecord(76, {{0, "09000000 546f7700"}, {40, "09000000 05000000"}, {72, "06000000"}}));
    std::vector<sShapePoint> points;
    list.GetObjectShape(9, points);
    ASSERT_EQ(points.size(), 2u);
    const Bytes raw = FromHex(twoPoints);
    EXPECT_TRUE(std::equal(points[0].bytes.begin(), points[0].bytes.end(), raw.begin()));
    EXPECT_TRUE(std::equal(points[1].bytes.begin(), points[1].bytes.end(), raw.begin() + 28));
}

TEST_F(HdrUpgradeTest, DatumShiftUnpacksFlags)
{
    Bytes p = Zero(14);
    Set<int32_t>(p, 0, 3);
    Set<int32_t>(p, 4, 5);
    Set<uint32_t>(p, 8, 0x0000AB0Bu); // bit 0 set, bits 1-7 = 5, bits 8-15 = 0xAB
    // These 48 bytes move as a block from 16 to 32, so the first and last of them are checked at
    // 32 and 79. The double behind them moves from 64 to 80.
    for (int i = 0; i < 48; ++i)
        p[16 + size_t(i)] = uint8_t(i + 1);
    Set<double>(p, 64, 1.25);
    Load({{14, p}}, true);
    EXPECT_EQ(list.CountRecords(14), 0);
    // Finds the record by its first word, so the check does not depend on where it stands among
    // the 206 records.
    const sHdrEntry* e = HdrWords::FirstOf(list, 206, [](const sHdrEntry& r) { return HdrWords::IntIs(r, 0, 3); });
    ASSERT_NE(e, nullptr);
    const BYTE* r = e->data();
    EXPECT_EQ(Word(r, 4), 5);
    EXPECT_EQ(Word(r, 8), 1);
    EXPECT_EQ(Word(r, 16), 5);
    EXPECT_EQ(Word(r, 20), 0xAB);
    EXPECT_EQ(r[32], 1);
    EXPECT_EQ(r[79], 48);
    double d;
    std::memcpy(&d, r + 80, 8);
    EXPECT_EQ(d, 1.25);
}

TEST_F(HdrUpgradeTest, SquatModelCodes)
{
    // Pairs of old and new code. Even codes 0, 2 and 4 become 1, 2 and 3, the odd codes 1 and 3
    // become 101 and 102, and 9, which has no counterpart, becomes 0.
    const std::pair<int32_t, int32_t> table[] = {{0, 1}, {1, 101}, {2, 2}, {3, 102}, {4, 3}, {9, 0}};
    std::vector<UpgradeRec> recs;
    for (auto [oldCode, ignored] : table)
    {
        Bytes p = Zero(162);
        // A tag that differs for each source record; old code 3 gets 13. It must arrive unchanged,
        // which proves that the order was kept.
        Set<int32_t>(p, 0, oldCode + 10);
        Set<int32_t>(p, 28, oldCode);
        recs.push_back({162, p});
    }
    Bytes t = Zero(163);
    Set<int32_t>(t, 0, 7);
    Set<double>(t, 8, 2.5);
    Set<double>(t, 16, 3.5);
    recs.push_back({163, t});
    Load(recs, true);
    ASSERT_EQ(list.CountRecords(213), 6);
    for (int i = 0; i < 6; ++i)
    {
        const void* r = list.FindRecord(213, i + 1);
        EXPECT_EQ(Word(r, 0), table[i].first + 10);
        EXPECT_EQ(Word(r, 28), table[i].second) << table[i].first;
    }
    ASSERT_EQ(list.CountRecords(214), 1);
    const BYTE* r = static_cast<const BYTE*>(list.FindRecord(214, 1));
    EXPECT_EQ(Word(r, 0), 7);
    // The old record has no such setting; the upgrade supplies 1. The double at 16 stays where it
    // was.
    EXPECT_EQ(Word(r, 40), 1);
    double d;
    std::memcpy(&d, r + 16, 8);
    EXPECT_EQ(d, 3.5);
}

// The two old layouts meet in one new one. A 29 has its value at 4 and its name at 8, a 182 has
// them at 12 and 16, and a 197 at 12 and 32. The second word exists only in the 182, so the record
// made from a 29 gets 0 there.
TEST_F(HdrUpgradeTest, ReferencePointsFromBothOldForms)
{
    Bytes a = Zero(29);
    Set<int32_t>(a, 0, 11);
    Set<float>(a, 4, 1.5f);
    SetText(a, 8, "Bow");
    Bytes b = Zero(182);
    Set<int32_t>(b, 0, 12);
    Set<int32_t>(b, 4, 3);
    Set<float>(b, 12, 2.5f);
    SetText(b, 16, "Stern");
    Load({{29, a}, {182, b}}, true);
    ASSERT_EQ(list.CountRecords(197), 2);
    const BYTE* r1 = static_cast<const BYTE*>(list.FindRecord(197, 1));
    const BYTE* r2 = static_cast<const BYTE*>(list.FindRecord(197, 2));
    EXPECT_EQ(Word(r1, 0), 11);
    EXPECT_EQ(Word(r1, 4), 0);
    float f;
    std::memcpy(&f, r1 + 12, 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(Text(r1, 32), "Bow");
    EXPECT_EQ(Word(r2, 4), 3);
    std::memcpy(&f, r2 + 12, 4);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(Text(r2, 32), "Stern");
}

TEST_F(HdrUpgradeTest, RawDataAndEventing)
{
    Bytes existing = Zero(238);
    Set<int32_t>(existing, 4, 5);
    const auto old = [](int32_t n) {
        Bytes p = Zero(157);
        Set(p, 0, n);
        return p;
    };
    Bytes ev = Zero(177);
    Set<int32_t>(ev, 0, 8);
    // One existing record and three old ones give only three 238s: number 5 is already present, so
    // the 157 with that number is dropped without a duplicate. Numbers 6 and 7 follow in list
    // order.
    Load({{238, existing}, {157, old(5)}, {157, old(6), 32}, {157, old(7)}, {177, ev}}, true);
    EXPECT_EQ(list.CountRecords(157), 0);
    EXPECT_EQ(list.CountRecords(177), 0);
    ASSERT_EQ(list.CountRecords(238), 3);
    // The existing record without link is marked current; the one made from a
    // linked record keeps the older format and the link.
    EXPECT_EQ(Word(list.FindRecord(238, 1), 0), 1);
    int link = 0;
    const void* six = list.FindRecordEx(238, 2, link);
    EXPECT_EQ(Word(six, 4), 6);
    EXPECT_EQ(Word(six, 0), 0);
    EXPECT_EQ(link, 32);
    EXPECT_EQ(Word(list.FindRecord(238, 3), 4), 7);
    EXPECT_EQ(Word(list.FindRecord(238, 3), 0), 1);
    ASSERT_EQ(list.CountRecords(254), 1);
    EXPECT_EQ(Word(list.FindRecord(254, 1), 4), 8);
    EXPECT_EQ(Word(list.FindRecord(254, 1), 0), 1);
}

TEST_F(HdrUpgradeTest, SubBottomProfiler)
{
    Bytes p = Zero(257);
    Set<int32_t>(p, 4, 9);
    Set<int32_t>(p, 8, 77);
    Set<int32_t>(p, 12, 55);
    // The old record is split in two. The 55 at offset 12 goes to a 266 of its own, together with
    // the system number 9 to tie it back, and a 1 takes its place in the 265.
    Load({{257, p, 24}}, true);
    EXPECT_EQ(list.CountRecords(257), 0);
    ASSERT_EQ(list.CountRecords(265), 1);
    int link = 0;
    const void* r = list.FindRecordEx(265, 1, link);
    EXPECT_EQ(link, 24);
    // Marked current in spite of its link, unlike the linked raw-data record in the test above.
    EXPECT_EQ(Word(r, 0), 1);
    EXPECT_EQ(Word(r, 4), 9);
    EXPECT_EQ(Word(r, 8), 77);
    EXPECT_EQ(Word(r, 12), 1);
    ASSERT_EQ(list.CountRecords(266), 1);
    EXPECT_EQ(Word(list.FindRecord(266, 1), 0), 55);
    EXPECT_EQ(Word(list.FindRecord(266, 1), 4), 9);
}

TEST_F(HdrUpgradeTest, UsblRecordsFollowEventFormatRule)
{
    for (bool linked : {false, true})
    {
        list.RemoveAll();
        Bytes p = Zero(128);
        Set<int32_t>(p, 0, 4);
        Set<int32_t>(p, 4, 2);
        // The first pass has no link, no block 7 and mode 1, the second has a link, block 7 and
        // mode 2. Only the first record carries the link, and it is the one checked: its leading
        // word is 0 when linked and 1 otherwise. That new word shifts the old ones by four bytes,
        // so the 4 moves from offset 0 to 4.
        Load({{128, p, linked ? 40 : -1}, {128, p}}, linked, linked ? 2 : 1);
        EXPECT_EQ(list.CountRecords(128), 0);
        ASSERT_EQ(list.CountRecords(260), 2);
        const int32_t expected = linked ? 0 : 1;
        EXPECT_EQ(Word(list.FindRecord(260, 1), 0), expected) << linked;
        EXPECT_EQ(Word(list.FindRecord(260, 1), 4), 4);
    }
}

// A dredging system used to name nodes, and its records now refer to reference points. System 3
// names nodes 10001 and 2. The first is reduced to 1, whose 201 holds 20, and the second leads to
// 21. The records of the system are therefore needed once for point 20 and once for point 21.
TEST_F(HdrUpgradeTest, DredgingSystemMovesToReferencePoints)
{
    Bytes sys = Zero(207);
    Set<int32_t>(sys, 0, 3);
    Set<int32_t>(sys, 8, 10001); // node numbers compare modulo 10000
    Set<int32_t>(sys, 12, 2);
    const auto node = [](int32_t object, int32_t number) {
        Bytes p = Zero(201);
        Set(p, 0, object);
        Set(p, 4, number);
        return p;
    };
    const auto ref = [](int32_t number) {
        Bytes p = Zero(197);
        Set(p, 0, number);
        Set<int32_t>(p, 4, 5);
        return p;
    };
    Bytes d208 = Zero(208);
    Set<int32_t>(d208, 4, 3);
    SetText(d208, 28, "old");
    Bytes d210 = Zero(210);
    Set<int32_t>(d210, 4, 3);
    Bytes other = Zero(210);
    Set<int32_t>(other, 4, 4);
    Load({{207, sys},
          {201, node(20, 1)},
          {201, node(21, 2)},
          {197, ref(20)},
          {197, ref(21)},
          {208, d208},
          {210, d210},
          {210, other}},
         true);
    EXPECT_EQ(Word(list.FindRecord(207, 1), 4), 1);
    // Both reference points had 5 in this word; being used by the system turns it into 12.
    EXPECT_EQ(Word(list.FindRecord(197, 1), 4), 12);
    EXPECT_EQ(Word(list.FindRecord(197, 2), 4), 12);
    ASSERT_EQ(list.CountRecords(208), 2);
    EXPECT_EQ(Word(list.FindRecord(208, 1), 4), 20);
    EXPECT_EQ(Text(list.FindRecord(208, 1), 28), "Upgraded System 3");
    EXPECT_EQ(Word(list.FindRecord(208, 2), 4), 21);
    EXPECT_EQ(Text(list.FindRecord(208, 2), 28), "Upgraded System 3(2)");
    // The record of system 3 is rewritten in place for point 20, the one of system 4 keeps its
    // position, and the copy for point 21 is appended behind both.
    ASSERT_EQ(list.CountRecords(210), 3);
    EXPECT_EQ(Word(list.FindRecord(210, 1), 4), 20);
    EXPECT_EQ(Word(list.FindRecord(210, 2), 4), 4); // another system's record
    EXPECT_EQ(Word(list.FindRecord(210, 3), 4), 21);
}

TEST_F(HdrUpgradeTest, ObservationType60BecomesGnssHeight)
{
    // The observation and its detail record share the number 8 at offset 4. The 2 at offset 32
    // names the node, from which the new 78 takes the object 30 and the name; the 66 at offset 44
    // goes to its offset 12.
    Bytes obs = Zero(65);
    Set<int32_t>(obs, 0, 60);
    Set<int32_t>(obs, 4, 8);
    Set<int32_t>(obs, 32, 2);
    Set<int32_t>(obs, 44, 66);
    Bytes detail = Zero(68);
    Set<int32_t>(detail, 4, 8);
    // An unset -1 is replaced by 25. The test of the pair flags shows that a value such as 7 is
    // kept for other types.
    Set<int32_t>(detail, 24, -1);
    detail[62] = 255;
    Bytes node = Zero(201);
    Set<int32_t>(node, 0, 30);
    Set<int32_t>(node, 4, 2);
    SetText(node, 8, "Antenna");
    Load({{65, obs}, {68, detail}, {201, node}}, true);
    ASSERT_EQ(list.CountRecords(78), 1);
    const void* h = list.FindRecord(78, 1);
    EXPECT_EQ(Word(h, 4), 30);
    EXPECT_EQ(Word(h, 8), 2);
    EXPECT_EQ(Word(h, 12), 66);
    EXPECT_EQ(Text(h, 24), "Antenna");
    EXPECT_EQ(Word(list.FindRecord(65, 1), 0), 97);
    const BYTE* d = static_cast<const BYTE*>(list.FindRecord(68, 1));
    EXPECT_EQ(Word(d, 0), 97);
    EXPECT_EQ(Word(d, 24), 25);
    EXPECT_EQ(d[62], 0);
}

// The same type 60 as before, but with a link: the type stays and no height record is made.
TEST_F(HdrUpgradeTest, LinkedType60IsLeftAlone)
{
    Bytes obs = Zero(65);
    Set<int32_t>(obs, 0, 60);
    Load({{65, obs, 12}}, true);
    EXPECT_EQ(Word(list.FindRecord(65, 1), 0), 60);
    EXPECT_EQ(list.CountRecords(78), 0);
}

TEST_F(HdrUpgradeTest, ObservationPairFlags)
{
    struct Case
    {
        int32_t type;
        uint8_t flag;
        uint8_t expected;
    };
    // For type 51 both 0 and 255 become 1; for type 12 a 255 becomes 0 and a 0 stays. Other
    // values, here 2 and 4, are kept for either type.
    const Case cases[] = {{51, 0, 1}, {51, 255, 1}, {51, 2, 2}, {12, 255, 0}, {12, 0, 0}, {12, 4, 4}};
    for (const Case& c : cases)
    {
        list.RemoveAll();
        Bytes obs = Zero(65);
        Set<int32_t>(obs, 0, c.type);
        Set<int32_t>(obs, 4, 3);
        // Stands before the matching detail and has another number, so pairing the records by
        // position instead of by number would change the wrong one.
        Bytes other = Zero(68);
        Set<int32_t>(other, 4, 4);
        Bytes detail = Zero(68);
        Set<int32_t>(detail, 4, 3);
        Set<int32_t>(detail, 24, 7);
        detail[62] = c.flag;
        Load({{65, obs}, {68, other}, {68, detail}}, true);
        const BYTE* d = static_cast<const BYTE*>(list.FindRecord(68, 2));
        EXPECT_EQ(Word(d, 0), c.type);
        EXPECT_EQ(Word(d, 24), 7);
        EXPECT_EQ(d[62], c.expected) << c.type << " " << int(c.flag);
        EXPECT_EQ(Word(list.FindRecord(68, 1), 0), 0); // another observation's detail
    }
}

TEST_F(HdrUpgradeTest, QualityPairMovesBehindTheOthers)
{
    const auto q = [](int32_t a, int32_t b) {
        Bytes p(8);
        Set(p, 0, a);
        Set(p, 4, b);
        return p;
    };
    Load({{129, q(1, 2)}, {129, q(5, 33)}, {129, q(7, 8)}}, true);
    ASSERT_EQ(list.CountRecords(129), 3);
    // The pair with 33 is rewritten to 1 and moved to the end, while the other two keep their
    // values and order.
    const std::pair<int32_t, int32_t> expected[] = {{1, 2}, {7, 8}, {5, 1}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Word(list.FindRecord(129, i + 1), 0), expected[i].first);
        EXPECT_EQ(Word(list.FindRecord(129, i + 1), 4), expected[i].second);
    }
}

TEST_F(HdrUpgradeTest, SecondRunChangesNothing)
{
    Load({{25, OldObject(4, 3)}, {125, Zero(125)}, {1, Zero(1)}}, false);
    const int before = list.GetCount();
    // Runs the upgrade once more with the same arguments on the upgraded list. The number of
    // records must not change; their contents are not compared.
    HdrUpgrade::UpgradeList(list, false, 1);
    EXPECT_EQ(list.GetCount(), before);
}

TEST_F(HdrUpgradeTest, SoundVelocityRecords)
{
    struct Case
    {
        int32_t word;
        int32_t at76, at80;
    };
    // A positive word moves to offset 80 and leaves -1 at 76; zero or a negative one stays at 76
    // with -1 at 80. So 4 gives -1 and 4, while -3 gives -3 and -1.
    const Case cases[] = {{0, 0, -1}, {-3, -3, -1}, {1, -1, 1}, {4, -1, 4}};
    for (const Case& c : cases)
    {
        list.RemoveAll();
        Bytes p = Zero(35);
        for (int i = 0; i < 76; ++i)
            p[size_t(i)] = uint8_t(i + 1);
        Set(p, 76, c.word);
        // Longer than the new record keeps: 28 characters arrive and the last letter is lost.
        SetText(p, 80, "Probe with a rather long name"); // 29 characters
        Bytes t = Zero(36);
        // Words 10 to 14. The last one is expected twice in the new record, at 16 and again at 20,
        // followed by 0.
        for (int i = 0; i < 5; ++i)
            Set<int32_t>(t, size_t(i) * 4, 10 + i);
        Load({{35, p}, {36, t}}, true);
        ASSERT_EQ(list.CountRecords(193), 1);
        const BYTE* r = static_cast<const BYTE*>(list.FindRecord(193, 1));
        EXPECT_EQ(0, std::memcmp(r, p.data(), 76));
        EXPECT_EQ(Word(r, 76), c.at76) << c.word;
        EXPECT_EQ(Word(r, 80), c.at80) << c.word;
        EXPECT_EQ(Word(r, 84), -1);
        EXPECT_EQ(Word(r, 88), -1);
        EXPECT_EQ(Word(r, 92), 0);
        EXPECT_EQ(Text(r, 100), "Probe with a rather long nam");
        ASSERT_EQ(list.CountRecords(194), 1);
        const void* q = list.FindRecord(194, 1);
        EXPECT_EQ(Word(q, 16), 14);
        EXPECT_EQ(Word(q, 20), 14);
        EXPECT_EQ(Word(q, 24), 0);
    }
}

TEST_F(HdrUpgradeTest, VariableNodeDefaults)
{
    for (bool depth : {false, true})
    {
        list.RemoveAll();
        Bytes n = Zero(64);
        Set<int32_t>(n, 0, 2);
        Set<int32_t>(n, 4, 10003);
        SetText(n, 8, "Transponder 1234567"); // cut to 16 characters
        Set<float>(n, 32, 1.5f);
        Bytes summary = Zero(24);
        // The word at offset 16 of the summary steers one default. With 0 the second of the three
        // new deviations is the standard one for type 8; with 1 it is converted for type 38 like
        // its neighbours.
        Set<int32_t>(summary, 16, depth ? 0 : 1);
        Load({{24, summary}, {64, n}}, true);
        ASSERT_EQ(list.CountRecords(201), 1);
        const BYTE* r = static_cast<const BYTE*>(list.FindRecord(201, 1));
        EXPECT_EQ(Word(r, 4), 10003);
        EXPECT_EQ(Text(r, 8), "Transponder 1234");
        float f[4];
        // The 1.5 stays at offset 32. The three deviations at 44, 48 and 52 are not in the old
        // record, so they are checked against the functions that supply them.
        std::memcpy(f, r + 32, 4);
        EXPECT_EQ(f[0], 1.5f);
        std::memcpy(f + 1, r + 44, 12);
        EXPECT_EQ(f[1], ConvertObsStdDev(37, 0, 0.0));
        EXPECT_EQ(f[2], depth ? GetObsTypeDefaultStdDev(8) : ConvertObsStdDev(38, 0, 0.0));
        EXPECT_EQ(f[3], ConvertObsStdDev(39, 0, 0.0));
    }
}

TEST_F(HdrUpgradeTest, LoadAppliesSurveyUnit)
{
    Bytes u = Zero(153);
    ASSERT_GE(u.size(), 48u);
    SetText(u, 0, "Feet");
    Set<double>(u, 40, 0.3048);
    Load({{153, u}}, true);
    EXPECT_DOUBLE_EQ(GetConvToMeters(), 0.3048);
    EXPECT_EQ(GetAngUnit(), ANGUNIT_DEGREES);

    // The unit factor lives outside the list, so each call changes what the next check sees. A
    // list without a 153 returns false and resets the factor to 1.0. Applying the loaded list in
    // between brings back 0.3048, so the last check proves that a null record resets it too. The
    // test thus ends with a factor of 1.0.
    CHdrList none;
    EXPECT_FALSE(HdrUpgrade::ApplySurveyUnit(none));
    EXPECT_DOUBLE_EQ(GetConvToMeters(), 1.0);
    EXPECT_TRUE(HdrUpgrade::ApplySurveyUnit(list));
    EXPECT_DOUBLE_EQ(GetConvToMeters(), 0.3048);
    EXPECT_FALSE(HdrUpgrade::ApplyUnitRecord(nullptr, 1));
    EXPECT_DOUBLE_EQ(GetConvToMeters(), 1.0);
}

TEST_F(HdrUpgradeTest, ChartDatumWithBothModelsIsCopied)
{
    Bytes p = Zero(203);
    ASSERT_EQ(p.size(), 1184u);
    Set<int32_t>(p, 0, 2);
    Set<int32_t>(p, 4, 6);
    // A word near the end, chosen because the shift is not the same throughout: the first words
    // move by four bytes, from 0 to 4 and 4 to 8, but this one moves by eight, from 1160 to 1168.
    Set<int32_t>(p, 1160, 9);
    Load({{203, p}}, true);
    EXPECT_EQ(list.CountRecords(203), 0);
    ASSERT_EQ(list.CountRecords(228), 1);
    const void* r = list.FindRecord(228, 1);
    EXPECT_EQ(list.FindEntry(228, 1)->Size, 1192u);
    EXPECT_EQ(Word(r, 4), 2);
    EXPECT_EQ(Word(r, 8), 6);
    EXPECT_EQ(Word(r, 1168), 9);
}

TEST_F(HdrUpgradeTest, GnssPositionPathDependsOnEvents)
{
    Bytes p = Zero(73);
    // Fills the seven words with 6 to 12 so that each can be traced. In the 205 the fourth, 9,
    // stays at 12, the fifth, 10, moves from 16 to 592 and the seventh, 12, from 24 to 600.
    for (int i = 0; i < 7; ++i)
        Set<int32_t>(p, size_t(i) * 4, 6 + i);
    SetText(p, 28, "Primary GNSS");

    // With events the record keeps its link and goes to the intermediate layout.
    Load({{73, p, 20}}, true);
    EXPECT_EQ(list.CountRecords(73), 0);
    ASSERT_EQ(list.CountRecords(205), 1);
    int link = 0;
    const void* r = list.FindRecordEx(205, 1, link);
    EXPECT_EQ(link, 20);
    EXPECT_EQ(Word(r, 12), 9);
    EXPECT_EQ(Word(r, 592), 10);
    EXPECT_EQ(Word(r, 600), 12);
    EXPECT_EQ(Text(r, 616), "Primary GNSS");
    float sd;
    std::memcpy(&sd, static_cast<const BYTE*>(r) + 604, 4);
    // The old record has no deviation, so the upgrade fills in the converted default.
    EXPECT_EQ(sd, ConvertObsStdDev(30, 0, 0.0));

    // Without events it ends in the current layout, marked current.
    list.RemoveAll();
    Load({{73, p}}, false);
    EXPECT_EQ(list.CountRecords(73) + list.CountRecords(205), 0);
    ASSERT_EQ(list.CountRecords(258), 1);
    const void* c = list.FindRecord(258, 1);
    // The leading 1 marks the current layout. The first old word is now at offset 8, and the name
    // has moved on from 616 to 632.
    EXPECT_EQ(Word(c, 0), 1);
    EXPECT_EQ(Word(c, 8), 6);
    EXPECT_EQ(Text(c, 632), "Primary GNSS");
}

// Without events both older GNSS position records end as 258s, the 205s
// already in the list first and then those made from 73s (a 73 becomes a 205
// behind them before the 205s move on), whatever their order in the list:
// the system lookups take the first match.
TEST_F(HdrUpgradeTest, MixedGnssPositionsFollowTheStepOrder)
{
    Bytes from73 = Zero(73);
    Set<int32_t>(from73, 0, 6);
    SetText(from73, 28, "Old GNSS");
    Bytes from205 = Zero(205);
    Set<int32_t>(from205, 0, 4);
    SetText(from205, 616, "Newer GNSS");
    for (bool oldFirst : {true, false})
    {
        SCOPED_TRACE(oldFirst);
        list.RemoveAll();
        if (oldFirst)
            Load({{73, from73}, {205, from205}}, false);
        else
            Load({{205, from205}, {73, from73}}, false);
        ASSERT_EQ(list.CountRecords(258), 2);
        // Both older layouts keep this word at offset 0, so the 4 identifies the record made from
        // the 205 and the 6 below the one made from the 73, in either pass.
        EXPECT_EQ(Word(list.FindRecord(258, 1), 8), 4);
        EXPECT_EQ(Text(list.FindRecord(258, 1), 632), "Newer GNSS");
        EXPECT_EQ(Word(list.FindRecord(258, 2), 8), 6);
        EXPECT_EQ(Text(list.FindRecord(258, 2), 632), "Old GNSS");
    }
}

// Records of older layouts and what the upgrade makes of them, all written
// out by hand in stored form.
TEST_F(HdrUpgradeTest, OldLayoutsToStoredBytes)
{
    using hdrhex::SparseRecord;
    // Line "L1", number 7, text "Survey".
    const Bytes line1 = SparseRecord(56, {{0, "4c3100"}, {20, "07000000 53757276657900"}});
    // Shift from ellipsoid 1 to 2, packed word 0x0305 (convention 1, settings 2
    // and 3), translations 1, 2, 3 and scale 0.5.
    const Bytes shift14 = SparseRecord(72, {{0, "01000000 02000000 05030000"},
                                            {16, "000000000000f03f 0000000000000040 0000000000000840"},
                                            {64, "000000000000e03f"}});
    // Reference point 5 with the value 1.5, named "Point".
    const Bytes point29 = SparseRecord(80, {{0, "05000000 0000c03f 506f696e7400"}});
    // Squat model of object 9, a setting byte 0x11, old method 3.
    const Bytes squat162 = SparseRecord(32, {{0, "09000000 11"}, {28, "03000000"}});
    // Sound velocity: a setting byte 0x22, number 4, name "SV1".
    const Bytes sound35 = SparseRecord(112, {{0, "22"}, {76, "04000000 53563100"}});
    // Raw-data system 6; sub-bottom profiler 3 with the words 8 and 12.
    const Bytes raw157 = SparseRecord(4, {{0, "06000000"}});
    const Bytes sub257 = SparseRecord(96, {{4, "03000000 08000000 0c000000"}});
    // One record of each kind, loaded together without links or block 7, so the results with a
    // format word are marked current.
    Load({{1, line1}, {14, shift14}, {29, point29}, {162, squat162}, {35, sound35}, {157, raw157}, {257, sub257}},
         false);

    // Each entry is a complete record, so its size and every zero byte count too. The packed
    // 0x0305 is split as follows: bit 0 of 05 is 1 and goes to offset 8, its upper bits give 2 at
    // 16, and 03 goes to 20. The positive number 4 of the sound velocity moves to 80 and leaves -1
    // at 76. The last two entries share the number 3, as both come from the one 257.
    const struct
    {
        int id;
        Bytes want;
    } cases[] = {
        {176, SparseRecord(120, {{0, "4c3100"}, {84, "07000000 53757276657900"}})},
        {206, SparseRecord(88, {{0, "01000000 02000000 01000000 00000000 02000000 03000000"},
                                {32, "000000000000f03f 0000000000000040 0000000000000840"},
                                {80, "000000000000e03f"}})},
        {197, SparseRecord(104, {{0, "05000000"}, {12, "0000c03f"}, {32, "506f696e7400"}})},
        {213, SparseRecord(32, {{0, "09000000 11"}, {28, "66000000"}})}, // method 3 is now 102
        {193, SparseRecord(136, {{0, "22"}, {76, "ffffffff 04000000 ffffffff ffffffff"}, {100, "53563100"}})},
        {238, SparseRecord(88, {{0, "01000000 06000000"}})},
        {265, SparseRecord(96, {{0, "01000000 03000000 08000000 01000000"}})},
        {266, SparseRecord(24, {{0, "0c000000 03000000"}})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const sHdrEntry* e = list.FindEntry(c.id, 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Bytes(e->data(), e->data() + e->Size), c.want);
    }
    // The new records replace the old ones, so none of the source ids may remain beside them.
    for (int old : {1, 14, 29, 162, 35, 157, 257})
        EXPECT_EQ(list.CountRecords(old), 0);
}
