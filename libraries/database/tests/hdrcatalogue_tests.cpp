/*
 * Checks the lookups that describe header and event records by id: names, sizes, event ids, times,
 * keys, labels and grouping. Most tests fill a zeroed byte buffer at known offsets, call one
 * lookup and compare the result, so the offsets here spell out the layouts the lookups rely on.
 * Ids outside the table and records without the asked-for property must give a neutral answer such
 * as 0, -1 or an invalid time.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "platform/win32/SystemTime.h"

namespace
{

// The type of the argument decides how many bytes are written, so callers spell it out:
// uint16_t(3) touches two bytes and int32_t(3) four. The offset is not checked against the buffer.
template <typename T> void CatPutAt(std::vector<uint8_t>& b, size_t offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

} // namespace

TEST(HdrCatalogue, NamesAndSizes)
{
    // TRUE asks for the short code and FALSE for the descriptive name. Ids on either side of the
    // table still give a text that contains the number, and two ids may share a code, as 96 and 97
    // do.
    EXPECT_STREQ(GetHdrRecordName(0, TRUE), "undef");
    EXPECT_STREQ(GetHdrRecordName(0, FALSE), "Undefined");
    EXPECT_STREQ(GetHdrRecordName(273, FALSE), "Unsupported (273)");
    EXPECT_STREQ(GetHdrRecordName(-1, TRUE), "Unsupported (-1)");
    EXPECT_STREQ(GetHdrRecordName(266, TRUE), "iQ9005n");
    EXPECT_STREQ(GetHdrRecordName(272, FALSE), "WKT1");
    EXPECT_STREQ(GetHdrRecordName(96, TRUE), "iE55nn");
    EXPECT_STREQ(GetHdrRecordName(97, TRUE), "iE55nn");

    const struct
    {
        int id, size;
    } sizes[] = {{0, 0},  {94, 0},     {272, 4},  {166, 28080}, {169, 28064}, {74, 3}, {47, 75},
                 {3, 53}, {270, 2060}, {153, 48}, {139, 4},     {273, 0},     {-5, 0}, {122, 0}};
    for (const auto& c : sizes)
        EXPECT_EQ(GetHdrRecordSize(c.id), c.size) << c.id;

    // Every event, time-tag and comment record has catalogue size 0.
    for (int id = 0; id < kHdrRecordIdCount; ++id)
    {
        // The second letter of the code gives the record's class, as in iE55nn. Id 0 reads
        // "undef", whose second letter is n, so it is passed over.
        const char cls = static_cast<const char*>(GetHdrRecordName(id, TRUE))[1];
        if (cls == 'E' || cls == 'T' || cls == 'C')
        {
            EXPECT_EQ(GetHdrRecordSize(id), 0) << id;
        }
    }
}

TEST(HdrCatalogue, EventRecordIds)
{
    const struct
    {
        int rec, word, event;
    } cases[] = {{258, 0, 165}, {258, -1, 98}, {258, 2, 259}, {65, 60, 152}, {65, 3, 94}, {219, 0, 85},
                 {219, 1, 222}, {220, 0, 145}, {220, 1, 223}, {254, 1, 255}, {34, 5, 85}, {1, 0, 0}};
    // The same record can lead to different events by its format word: 258 gives 165 for 0, 98 for
    // -1 and 259 for 2. Record 1 has no event and gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(GetEventRecordIdFor(c.rec, c.word), c.event) << c.rec << "/" << c.word;

    CHdrList list;
    int32_t word = 2;
    std::vector<uint8_t> payload(712, 0);
    CatPutAt(payload, 0, word);
    list.AddRecord(258, 712, payload.data(), -1);
    EXPECT_EQ(GetEventRecordId(list.FindEntry(258, 1)), 259);
    // Record 34 has no format word: its word 0 is not read.
    std::vector<uint8_t> p34(72, 0);
    CatPutAt(p34, 0, int32_t(1));
    list.AddRecord(34, 72, p34.data(), -1);
    EXPECT_EQ(GetEventRecordId(list.FindEntry(34, 1)), 85);
}

TEST(HdrCatalogue, EventFormatTexts)
{
    // The last argument picks the form: 1 puts the number before the code, -1 puts it after, and 0
    // leaves it out. A record without format names, such as 100, falls back to the bare number.
    EXPECT_STREQ(GetEventFormatText(219, 0, 1), "0 (E14n0)");
    EXPECT_STREQ(GetEventFormatText(219, 2, -1), "E1475 (2)");
    EXPECT_STREQ(GetEventFormatText(219, 2, 0), "E1475");
    EXPECT_STREQ(GetEventFormatText(100, 7, 1), "7");
    EXPECT_STREQ(GetEventFormatText(245, -1, 0), "Initial");
    EXPECT_STREQ(GetEventFormatText(245, 0, 0), "Suffix");
    EXPECT_STREQ(GetEventFormatText(258, 0, 0), "E62nn");
    EXPECT_STREQ(GetEventFormatText(258, -3, 0), "E620n");
}

TEST(HdrCatalogue, EventSizesWithTails)
{
    std::vector<uint8_t> rec(400, 0);
    CatPutAt(rec, 20, uint16_t(3));
    // A count of 3 at offset 20 adds 96 bytes to the fixed 40, which is 32 for each item. Without
    // a payload there is no count to read, so the fixed size is returned.
    EXPECT_EQ(GetEventRecordTotalSize(145, rec.data()), 136);
    EXPECT_EQ(GetEventRecordTotalSize(145, nullptr), 40);

    // Starting both at -1 shows that the call writes them even for a record without an event,
    // where both become 0.
    int fixed = -1, tail = -1;
    GetEventRecordSize(148, &fixed, &tail);
    EXPECT_EQ(fixed, 136);
    EXPECT_EQ(tail, 1);
    GetEventRecordSize(1, &fixed, &tail);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(tail, 0);

    // Gun controller: 136 + 4 * (9 * guns + extra).
    std::vector<uint8_t> gun(136, 0);
    CatPutAt(gun, 80, uint32_t(2));
    CatPutAt(gun, 76, uint32_t(5));
    EXPECT_EQ(GetEventRecordTotalSize(148, gun.data()), 136 + 4 * (18 + 5));

    // A tail formula below the fixed part counts as no tail.
    std::vector<uint8_t> mb(112, 0);
    CatPutAt(mb, 28, uint32_t(10));
    EXPECT_EQ(GetEventRecordTotalSize(223, mb.data()), 112);
    CatPutAt(mb, 28, uint32_t(200));
    // 232 is 120 bytes above the fixed 112, so now the tail counts.
    EXPECT_EQ(GetEventRecordTotalSize(223, mb.data()), 232);

    // A huge announced tail cannot wrap round.
    std::vector<uint8_t> raw(88, 0);
    CatPutAt(raw, 80, uint32_t(0xFFFFFFFFu));
    EXPECT_EQ(GetEventRecordTotalSize(239, raw.data()), INT_MAX);
}

TEST(HdrCatalogue, EventTimesRoundTrip)
{
    CRUXTime t;
    // 3723.25 seconds are 01:02:03.250 on a leap day. A quarter second is exact both in binary and
    // in milliseconds, so the comparison for equality holds.
    t.SetDate(2020, 2, 29, 3723.25);
    for (int id : {83, 148, 211, 227, 235, 86, 94, 152, 250, 98, 102, 115, 116, 146, 165, 178, 242})
    {
        std::vector<uint8_t> rec(400, 0);
        CatPutAt(rec, 4, uint32_t(1)); // for 242: the time is an sMjdTime
        SetEventRecordTime(id, rec.data(), t);
        EXPECT_TRUE(GetEventRecordTime(id, rec.data()) == t) << id;
    }
    // Records with a SYSTEMTIME copy get it filled.
    std::vector<uint8_t> rec(400, 0);
    SetEventRecordTime(148, rec.data(), t);
    SYSTEMTIME st;
    std::memcpy(&st, rec.data() + 24, sizeof st);
    EXPECT_EQ(st.wYear, 2020);
    EXPECT_EQ(st.wMonth, 2);
    EXPECT_EQ(st.wDay, 29);
    EXPECT_EQ(st.wHour, 1);
    EXPECT_EQ(st.wMinute, 2);
    EXPECT_EQ(st.wSecond, 3);
    EXPECT_EQ(st.wMilliseconds, 250);

    EXPECT_FALSE(GetEventRecordTime(1, rec.data()).IsValid());
}

TEST(HdrCatalogue, PpsEventWithSystemTime)
{
    std::vector<uint8_t> rec(152, 0);
    // The third member is the day of the week. Its 0 means Sunday, which 15 June 2021 was not, so
    // the expected time also shows that this member is ignored. The zero word at 4 selects this
    // form of the time.
    SYSTEMTIME st{2021, 6, 0, 15, 12, 30, 45, 500};
    std::memcpy(rec.data() + 48, &st, sizeof st);
    CRUXTime expect;
    expect.SetDate(2021, 6, 15, 12 * 3600 + 30 * 60 + 45.5);
    EXPECT_TRUE(GetEventRecordTime(242, rec.data()) == expect);
}

TEST(HdrCatalogue, ExtraTimes)
{
    // The 0xAB filling makes a write outside the 16 bytes from 88 to 103 visible at 87 and 104.
    std::vector<uint8_t> rec(400, 0xAB);
    EXPECT_TRUE(ClearEventRecordExtraTime(98, rec.data()));
    for (int i = 88; i < 104; ++i)
        EXPECT_EQ(rec[size_t(i)], 0);
    EXPECT_EQ(rec[87], 0xAB);
    EXPECT_EQ(rec[104], 0xAB);
    EXPECT_FALSE(ClearEventRecordExtraTime(83, rec.data()));
}

TEST(HdrCatalogue, KeysAndLabels)
{
    std::vector<uint8_t> p(688, 0);
    // Word i holds 100 + i, so a returned key names the word it came from: 109 means word 9, at
    // byte 36.
    for (int i = 0; i < 12; ++i)
        CatPutAt(p, size_t(4 * i), int32_t(100 + i));
    int k1, k2, k3;
    GetHdrRecordKeys(204, p.data(), &k1, &k2, &k3);
    EXPECT_EQ(k1, 100);
    EXPECT_EQ(k2, 109);
    EXPECT_EQ(k3, -1);
    // A caller that wants fewer keys passes null for the others.
    GetHdrRecordKeys(204, p.data(), &k1, nullptr, nullptr);
    EXPECT_EQ(k1, 100);
    GetHdrRecordKeys(258, p.data(), &k1, &k2, &k3);
    EXPECT_EQ(k1, 102);
    EXPECT_EQ(k2, 103);
    EXPECT_EQ(k3, 104);
    GetHdrRecordKeys(65, p.data(), &k1, &k2, &k3);
    EXPECT_EQ(k1, 101);
    EXPECT_EQ(k2, 111);
    GetHdrRecordKeys(1, p.data(), &k1, &k2, &k3);
    EXPECT_EQ(k1, -1);
    EXPECT_EQ(k2, -1);
    EXPECT_EQ(k3, -1);

    std::vector<uint8_t> obs(104, 0);
    std::memcpy(obs.data() + 8, "Gyro 1", 7);
    EXPECT_STREQ(GetHdrRecordLabel(65, obs.data()), "Gyro 1");
    // A label without a terminator ends at the record's size.
    std::vector<uint8_t> full(104, 'x');
    // The label starts at 8 in a record of 104 bytes, so 96 characters are the most it can give.
    EXPECT_EQ(GetHdrRecordLabel(65, full.data()).GetLength(), 104 - 8);
    std::vector<uint8_t> pps(80, 0);
    CatPutAt(pps, 4, int32_t(3));
    EXPECT_STREQ(GetHdrRecordLabel(249, pps.data()), "PPS timetag 3");
    EXPECT_STREQ(GetHdrRecordLabel(151, nullptr), "--- Version Info");
    // A record without a label of its own is labelled with its short code.
    EXPECT_STREQ(GetHdrRecordLabel(2, obs.data()), "iH0001");
}

TEST(HdrCatalogue, GeodeticRecordsAndGrouping)
{
    EXPECT_TRUE(IsGeodeticHdrRecord(272));
    EXPECT_FALSE(IsGeodeticHdrRecord(14));
    EXPECT_TRUE(IsGeodeticHdrRecord(15));

    CHdrList list;
    list.AddRecord(13, 72, nullptr, -1);
    list.AddRecord(2, 60, nullptr, -1);
    list.AddRecord(13, 72, nullptr, -1);
    const auto all = GroupHdrRecordsById(list);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(13).size(), 2u);
    // The groups hold the list's own payload pointers in list order, not copies, so they are of
    // use only while the list keeps those records.
    EXPECT_EQ(all.at(13)[1], list.FindRecord(13, 2));
    const auto geo = GroupGeodeticHdrRecords(list);
    EXPECT_EQ(geo.size(), 1u);
}

TEST(HdrCatalogue, NamedIdsAgreeWithTheTable)
{
    // The named ids are generated from the table; a table edited without
    // regenerating them shows here as a code that no longer matches.
    for (const HdrId::NamedId& named : HdrId::kNamedIds)
        EXPECT_STREQ(GetHdrRecordName(named.id, TRUE), named.code) << named.id;
    // Together with the loop above, the equal count catches a table that grew without a matching
    // named id.
    EXPECT_EQ(std::size(HdrId::kNamedIds), size_t(kHdrRecordIdCount));
}
