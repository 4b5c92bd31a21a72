/*
 * Builds header lists in memory from words placed at literal offsets and checks which record the
 * lookups return, along with the record id, link and event number they report. LookupWords and
 * LookupSet make a payload, LookupAdd stores it, and the pointer that comes back serves as the
 * record's identity in later comparisons. System makes the search key for lookups that take a
 * system definition. Later tests cover functions that change the list itself, such as the summary
 * and the counts, and read the changed words back with LookupWord. A change of a record layout
 * must be repeated in the offsets used here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrSubList.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

using LookupRec = std::vector<BYTE>;

// The type of v decides how many bytes are written: 1.5f fills four, 0.5 fills eight. Copying with
// memcpy lets the offset be unaligned for T. Nothing checks the bounds, so offset + sizeof v must
// stay within r.
template <typename T> void LookupSet(LookupRec& r, size_t offset, T v)
{
    std::memcpy(r.data() + offset, &v, sizeof v);
}
int32_t LookupWord(const void* p, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, 4);
    return v;
}

// Starts from size zero bytes, so a word that is not listed reads as 0. With size 52 and {{0, 4},
// {4, 5}}, bytes 0 to 7 hold the two words and the other 44 stay zero. An empty word list allows
// sizes below four bytes.
LookupRec LookupWords(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words)
{
    LookupRec r(size, 0);
    for (auto [off, v] : words)
        LookupSet(r, off, v);
    return r;
}

// The tests keep the returned pointer while adding more records, so they rely on a stored payload
// staying at its address. A link of -1 stands for a record without a link.
void* LookupAdd(CHdrList& list, int id, const LookupRec& r, int link = -1)
{
    return list.AddRecord(id, int(r.size()), r.data(), link);
}

// Value-initialisation clears the fields not set here, so a match cannot depend on stray values.
// k3 stays 0 for the systems that are searched by two keys or by id alone.
sSysDef System(int type, int id, int k1, int k2, int k3 = 0)
{
    sSysDef s{};
    s.type = type;
    s.id = id;
    s.headerKey1 = k1;
    s.headerKey2 = k2;
    s.headerKey3 = k3;
    return s;
}

} // namespace

TEST(HdrLookups, GnssPositionEventIdsAndSystemId)
{
    // The first word of a 258 selects the reported event: -3 gives 98, 0 gives 165 and 2 gives
    // 259.
    struct Case
    {
        int selector;
        int event;
    } cases[] = {{-3, 98}, {0, 165}, {2, 259}};
    for (const Case& c : cases)
    {
        CHdrList list;
        // This 205 comes first but differs in its third key, 4 instead of 3. If it were taken by
        // mistake, the link would be 11 instead of 22. A 205 holds its keys at 0, 4 and 8, a 258
        // at 8, 12 and 16.
        LookupAdd(list, 205, LookupWords(664, {{0, 1}, {4, 2}, {8, 4}}), 11);
        void* rec = LookupAdd(list, 258, LookupWords(712, {{0, c.selector}, {8, 1}, {12, 2}, {16, 3}}), 22);
        const sSysDef sys = System(12, 77, 1, 2, 3);
        int recId = -1, link = 0, event = 0;
        // A reader of a list it does not own finds the same record and leaves it unmarked.
        EXPECT_EQ(FindGnssPositionRecord(std::as_const(list), &sys, &recId), rec);
        EXPECT_EQ(recId, 258);
        EXPECT_EQ(LookupWord(rec, 4), 0);
        EXPECT_EQ(FindGnssPositionRecord(list, &sys, &recId, &link, &event), rec);
        EXPECT_EQ(recId, 258);
        EXPECT_EQ(link, 22);
        EXPECT_EQ(event, c.event);
        // The overload for a list that may be changed stores sys.id at offset 4, the word that was
        // still 0 after the const call.
        EXPECT_EQ(LookupWord(rec, 4), 77);
    }
    CHdrList list;
    // Now the third key matches and there is no 258, so the search falls back to the 205.
    void* r205 = LookupAdd(list, 205, LookupWords(664, {{0, 1}, {4, 2}, {8, 3}}), 5);
    const sSysDef sys = System(12, 77, 1, 2, 3);
    int recId = -1, link = 0, event = 0;
    EXPECT_EQ(FindGnssPositionRecord(list, &sys, &recId, &link, &event), r205);
    EXPECT_EQ(recId, 205);
    EXPECT_EQ(event, 165);
    EXPECT_EQ(LookupWord(r205, 4), 2); // only a 258 gets the system id
    // The Ex variant gives no such fallback: with only a 205 in the list it returns null.
    EXPECT_EQ(FindGnssPositionRecordEx(list, &sys, &link, &event), nullptr);
    // Same keys but type 3 instead of 12, so the type alone rules the record out. The failed
    // search also sets recId to 0 instead of leaving the 205 of the call before.
    const sSysDef other = System(3, 77, 1, 2, 3);
    EXPECT_EQ(FindGnssPositionRecord(list, &other, &recId, nullptr, nullptr), nullptr);
    EXPECT_EQ(recId, 0);
    EXPECT_EQ(FindGnssPositionRecord(list, nullptr, &recId, nullptr, nullptr), nullptr);
}

// The walk needs more than a 202: alone it yields null. Once a 195 with the same keys exists, that
// record is returned. Of several matches the last 202 is handed out, but the first 195.
TEST(HdrLookups, UsblSystemWalk)
{
    const sSysDef sys = System(2, 1, 4, 5);
    {
        CHdrList list;
        LookupAdd(list, 202, LookupWords(52, {{0, 4}, {4, 5}}));
        int recId = -1;
        EXPECT_EQ(FindUsblSystemRecord(list, &sys, &recId, nullptr, nullptr), nullptr);
        EXPECT_EQ(recId, 0);
    }
    CHdrList list;
    LookupAdd(list, 202, LookupWords(52, {{0, 4}, {4, 5}}), 1);
    void* second202 = LookupAdd(list, 202, LookupWords(52, {{0, 4}, {4, 5}, {8, 99}}), 2);
    void* r195 = LookupAdd(list, 195, LookupWords(72, {{0, 4}, {4, 5}}), 3);
    LookupAdd(list, 195, LookupWords(72, {{0, 4}, {4, 5}}), 4);
    int recId = 0, link = 0, event = 0;
    const void *s202 = nullptr, *s195 = nullptr;
    EXPECT_EQ(FindUsblSystemRecord(list, &sys, &recId, &link, &event, &s202, &s195), r195);
    EXPECT_EQ(s202, second202);
    EXPECT_EQ(s195, r195);
    EXPECT_EQ(link, 3);
    // The id reported is 128 although the returned pointer is that of the 195 record, so recId
    // must not be used to tell the layout of the result.
    EXPECT_EQ(recId, 128);
    EXPECT_EQ(event, 86);
    // A 260 carries a leading word, so its keys 4 and 5 stand at offsets 4 and 8. It wins over the
    // 202 and 195 records that are still in the list, and the 7 at offset 12 does not prevent the
    // match with a third key of 0.
    LookupAdd(list, 260, LookupWords(72, {{0, 1}, {4, 4}, {8, 5}, {12, 7}}), 9);
    EXPECT_NE(FindUsblSystemRecord(list, &sys, &recId, &link, &event), nullptr);
    EXPECT_EQ(recId, 260);
    EXPECT_EQ(event, 261);
    EXPECT_NE(FindUsblRecord(list, &sys, &recId, &link, &event), nullptr);
    EXPECT_EQ(recId, 260);
    EXPECT_EQ(link, 9);
}

// The records are matched in different ways. The 219 and 226 hold the two header keys at 4 and 8,
// while the 220 and 221 hold the system id at 4 and the 173 holds it at 0. That is why the last
// three definitions can leave their keys at 0. Distinct links, 31 to 35, show which record was
// found.
TEST(HdrLookups, SystemRecordsByType)
{
    CHdrList list;
    void* sb = LookupAdd(list, 219, LookupWords(352, {{0, 1}, {4, 6}, {8, 7}}), 31);
    void* mb = LookupAdd(list, 220, LookupWords(360, {{0, 0}, {4, 42}}), 32);
    void* mt = LookupAdd(list, 221, LookupWords(336, {{0, 5}, {4, 43}}), 33);
    void* ss = LookupAdd(list, 173, LookupWords(40, {{0, 44}}), 34);
    void* prh = LookupAdd(list, 226, LookupWords(312, {{0, 0}, {4, 6}, {8, 7}}), 35);
    int link = 0, event = 0;
    const sSysDef mag = System(35, 1, 6, 7);
    EXPECT_EQ(FindSinglebeamRecord(list, &mag, &link, &event), sb);
    EXPECT_EQ(event, 222);
    EXPECT_EQ(link, 31);
    const sSysDef prhSys = System(3, 1, 6, 7);
    EXPECT_EQ(FindPrhRecord(list, &prhSys, &link, &event), prh);
    EXPECT_EQ(event, 87);
    const sSysDef mbSys = System(20, 42, 0, 0);
    EXPECT_EQ(FindMultibeamRecord(list, &mbSys, &link, &event), mb);
    EXPECT_EQ(event, 145);
    const sSysDef mtSys = System(26, 43, 0, 0);
    EXPECT_EQ(FindMultitransducerRecord(list, &mtSys, &link, &event), mt);
    EXPECT_EQ(event, 224);
    const sSysDef ssSys = System(27, 44, 0, 0);
    EXPECT_EQ(FindSidescanRecord(list, &ssSys, &link, &event), ss);
    EXPECT_EQ(event, 175);
    // A definition of another type finds nothing.
    EXPECT_EQ(FindMultibeamRecord(list, &mtSys, &link, &event), nullptr);
    // A failed search resets the link, so the 34 left by the sidescan lookup does not survive.
    EXPECT_EQ(link, -1);
}

TEST(HdrLookups, NumberedRecords)
{
    CHdrList list;
    void* first = LookupAdd(list, 166, LookupWords(28080, {{40, 3}}));
    void* second = LookupAdd(list, 166, LookupWords(28080, {{40, 5}}));
    // -1 asks for the first record whatever its number; another number must equal the word at
    // offset 40.
    EXPECT_EQ(FindObject(list, -1), first);
    EXPECT_EQ(FindObject(list, 5), second);
    EXPECT_EQ(FindObject(list, 6), nullptr);
    void* node = LookupAdd(list, 201, LookupWords(56, {{4, 12}, {28, 3}}));
    // Node numbers are compared modulo 10000, so 10012 finds the node stored as 12.
    EXPECT_EQ(FindVariableNode(list, 10012), node);
    EXPECT_EQ(FindVariableNodeAt(list, 3, 0.0f, 0.0f, 0.0f), node);
    EXPECT_EQ(FindVariableNodeAt(list, 4, 0.0f, 0.0f, 0.0f), nullptr);
    LookupAdd(list, 207, LookupWords(552, {{0, 1}, {44, 3}}));
    void* latest = LookupAdd(list, 207, LookupWords(552, {{0, 2}, {44, 9}}));
    // Ties with the previous record at offset 44. The expected result is the earlier one, so a
    // later record must be greater, not equal, to replace it.
    LookupAdd(list, 207, LookupWords(552, {{0, 3}, {44, 9}}));
    EXPECT_EQ(FindLatestDredgingSystem(list), latest);
    EXPECT_EQ(FindDredgingSystem(list, 2), latest);
    EXPECT_EQ(FindDredgingSystem(list, -1), FindFirstDredgingSystem(list));
    void* gnss = LookupAdd(list, 258, LookupWords(712, {{12, 4}, {16, 2}}));
    // 10004 is reduced to 4, and -1 accepts whatever stands at offset 16. The next call asks for 3
    // there and fails, as the record holds 2.
    EXPECT_EQ(FindGnssPosition(list, 10004, -1), gnss);
    EXPECT_EQ(FindGnssPosition(list, 4, 3), nullptr);
    LookupAdd(list, 210, LookupWords(64, {{4, 8}, {8, 1}}));
    LookupAdd(list, 210, LookupWords(64, {{4, 9}}));
    LookupAdd(list, 210, LookupWords(40, {{4, 8}, {8, 2}})); // short record copied with zeros
    CHdrSubList links;
    CollectDredgingLinks(list, 8, links);
    ASSERT_EQ(links.GetCount(), 2);
    EXPECT_EQ(links.GetLengthAt(1), 64);
    EXPECT_EQ(LookupWord(links.GetAt(1), 8), 2);
    // A record too short for the key word never matches.
    LookupAdd(list, 197, LookupWords(2, {}));
    // The payload is only two zero bytes. Reading a key from it regardless of its size could give
    // 0 and a false match.
    EXPECT_EQ(FindReferencePointByNumber(list, 0), nullptr);
}

TEST(HdrLookups, NodeLinks)
{
    CHdrList list;
    void* a = LookupAdd(list, 230, LookupWords(112, {{0, 5}, {4, 7}}));
    void* b = LookupAdd(list, 230, LookupWords(112, {{0, 8}, {4, 5}}));
    // The number after the node picks the end of the link: 1 is the word at 0, 2 the word at 4,
    // and -1 means either. Node 5 is at the second end only in b. Node 7 is at the second end of
    // a, so asking for it at the first end fails.
    EXPECT_TRUE(IsNodeLinked(list, 5, 2, nullptr));
    EXPECT_TRUE(IsNodeLinked(list, 10007, 2, nullptr));
    EXPECT_FALSE(IsNodeLinked(list, 7, 1, nullptr));
    // The result is the node at the opposite end: 7 through a, or 8 when 5 must be the second end.
    // 3 names no end and gives -1.
    EXPECT_EQ(GetLinkedNode(list, 5, -1), 7);
    EXPECT_EQ(GetLinkedNode(list, 5, 2), 8);
    EXPECT_EQ(GetLinkedNode(list, 5, 3), -1);
    EXPECT_EQ(FindNodeLink(list, 5, 2), b);
    EXPECT_EQ(FindNodeLink(list, 7, -1), a);

    // A sublist passed in is searched instead of the list. Record b would satisfy the first check,
    // but this sublist has node 5 only at the first end.
    CHdrSubList only;
    // The payload vector is a temporary destroyed at the end of this statement, so the checks
    // below rely on AddTail having copied its bytes.
    only.AddTail(LookupWords(112, {{0, 5}, {4, 7}}).data(), 112);
    EXPECT_FALSE(IsNodeLinked(list, 5, 2, &only));
    EXPECT_TRUE(IsNodeLinked(list, 5, 1, &only));
}

TEST(HdrLookups, SubListSearches)
{
    CHdrSubList items;
    items.AddTail(LookupWords(16, {{0, 1}, {4, 2}, {8, 3}, {12, 4}}).data(), 16);
    items.AddTail(LookupWords(16, {{0, 10000}, {4, 5}, {8, 6}, {12, 7}}).data(), 16);
    items.AddTail(LookupWords(8, {{0, 9}, {4, 9}}).data(), 8);
    EXPECT_EQ(FindInSubListByFirst(items, 10000), items.GetAt(1));
    EXPECT_EQ(FindInSubListByNumber(items, 10000), nullptr);
    EXPECT_EQ(FindInSubListByPair(items, 1, 2), items.GetAt(0));
    // The third number is also reduced, 10003 to 3, and -1 leaves it open.
    EXPECT_EQ(FindInSubListByTriple(items, 1, 2, 10003), items.GetAt(0));
    EXPECT_EQ(FindInSubListByTriple(items, 1, 2, -1), items.GetAt(0));
    EXPECT_EQ(FindUsblInSubList(items, 5, 6, 7), items.GetAt(1));
    EXPECT_EQ(FindInSubListBySecond(items, 9), items.GetAt(2));
    EXPECT_EQ(FindInSubListBySecond(items, 0), nullptr);
    EXPECT_EQ(FindInSubListBySecondAndThird(items, 5, 6), items.GetAt(1));
    EXPECT_EQ(FindInSubListByFourth(items, 4, -1), items.GetAt(0));
    EXPECT_EQ(FindInSubListByFourth(items, 4, 6), nullptr);
    const int third = 6;
    EXPECT_EQ(FindInSubListByThird(items, &third), items.GetAt(1));
    // The arguments come in reverse order of storage: 3 is the word at offset 8 and 2 the word at
    // offset 4.
    EXPECT_EQ(FindInSubListByThirdAndSecond(items, 3, 2), items.GetAt(0));
    // LookupWords beyond a short item are never read.
    EXPECT_EQ(FindInSubListByThirdAndSecond(items, 0, 9), nullptr);
}

TEST(HdrLookups, ValuesNamesAndSettings)
{
    CHdrList list;
    LookupRec mb = LookupWords(360, {{4, 3}, {76, 1}});
    LookupSet(mb, 80, 1.5f);
    LookupAdd(list, 220, mb);
    LookupRec ss = LookupWords(40, {{0, 4}, {8, 0}});
    LookupSet(ss, 12, 9.0f);
    LookupAdd(list, 173, ss);
    // The word before each float tells whether the value counts. It is 1 in the 220, so 1.5 is
    // returned, but 0 in the 173, so the stored 9.0 is ignored in favour of the default. System 5
    // has no record and also gives the default.
    EXPECT_EQ(GetSystemValue(list, 3, -1.0), 1.5);
    EXPECT_EQ(GetSystemValue(list, 4, -1.0), -1.0);
    EXPECT_EQ(GetSystemValue(list, 5, -2.0), -2.0);

    EXPECT_EQ(GetLineNumber(list), -1);
    EXPECT_EQ(GetLineName(list), "");
    LookupRec line = LookupWords(120, {{84, 17}});
    std::strcpy(reinterpret_cast<char*>(line.data()), "L-017");
    LookupAdd(list, 176, line);
    EXPECT_EQ(GetLineNumber(list), 17);
    EXPECT_EQ(GetLineName(list), "L-017");

    // Stores one setting with its key at 0, name at 8 and value at 68. The name, with its
    // terminator, must fit the 60 bytes before the value.
    auto setting = [&](int key, const char* name, const char* value) {
        LookupRec r = LookupWords(152, {{0, key}});
        std::strcpy(reinterpret_cast<char*>(r.data()) + 8, name);
        std::strcpy(reinterpret_cast<char*>(r.data()) + 68, value);
        LookupAdd(list, 256, r);
    };
    setting(1, "Port", "COM1");
    setting(2, "Port", "COM2");
    setting(1, "Baud", "9600");
    setting(1, "Port", "COM3");
    // Key 1 has three records but two names. In the map the later "Port" replaces the earlier one,
    // giving COM3, while the single lookup below stops at the first and gives COM1.
    const auto map = GetDriverSettings(list, 1);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("Port"), "COM3");
    EXPECT_EQ(GetDriverSetting(list, "Port", 1), "COM1");
    EXPECT_EQ(GetDriverSetting(list, "Parity", 1), "");

    LookupAdd(list, 128, LookupWords(36, {{0, 1}, {4, 2}, {8, 3}}));
    // The first three words identify the record to overwrite. The update agrees in all three,
    // whereas the miss has 4 instead of 3 in the last of them and changes nothing.
    LookupRec update = LookupWords(36, {{0, 1}, {4, 2}, {8, 3}, {20, 55}});
    EXPECT_TRUE(UpdateUsblRecord(list, update.data()));
    EXPECT_EQ(LookupWord(list.FindRecord(128, 1), 20), 55);
    LookupRec miss = LookupWords(36, {{0, 1}, {4, 2}, {8, 4}});
    EXPECT_FALSE(UpdateUsblRecord(list, miss.data()));
}

TEST(HdrLookups, PpsAndWaterColumn)
{
    CHdrList list;
    LookupAdd(list, 241, LookupWords(72, {{4, 3}, {8, 41}}));
    LookupAdd(list, 251, LookupWords(80, {{8, 3}, {12, 51}}));
    BYTE wc[72], tag[80], pulse[80];
    // There is no record for this buffer, so the 0xFF fill proves that it is cleared, not skipped.
    // The flags likewise start opposite to their expected values.
    std::memset(tag, 0xFF, sizeof tag);
    bool f1 = false, f2 = true, f3 = false;
    GetPpsAndWaterColumn(list, 3, wc, &f1, tag, &f2, pulse, &f3);
    EXPECT_TRUE(f1);
    EXPECT_FALSE(f2);
    EXPECT_TRUE(f3);
    EXPECT_EQ(LookupWord(wc, 8), 41);
    EXPECT_EQ(LookupWord(tag, 0), 0);
    EXPECT_EQ(LookupWord(pulse, 12), 51);
}

TEST(HdrLookups, SummaryCounts)
{
    CHdrList list;
    LookupAdd(list, 166, LookupWords(28080, {{40, 1}}));
    LookupAdd(list, 267, LookupWords(76, {{40, 12}}));
    LookupAdd(list, 201, LookupWords(56, {{28, 10}}));
    LookupAdd(list, 201, LookupWords(56, {{28, 5}}));
    LookupAdd(list, 204, LookupWords(688, {}));
    LookupAdd(list, 13, LookupWords(72, {{0, 1}}));
    LookupRec unit(48, 0);
    LookupSet(unit, 40, 0.5); // neither metres nor the second unit constant
    void* unitRec = LookupAdd(list, 153, unit);
    UpdateSummary(list);
    const void* s = list.FindRecord(24, 1);
    ASSERT_NE(s, nullptr);
    // The entry for offset 20 follows the unit factor: 25 for the 0.5 above, and 1 once the factor
    // equals GetConvToMeters(2).
    const int32_t expected[7] = {1, 1, 2, 1, 1, 25, 0};
    for (size_t k = 0; k < 7; ++k)
        EXPECT_EQ(LookupWord(s, 4 * k), expected[k]) << k;
    const double second = GetConvToMeters(2);
    std::memcpy(static_cast<BYTE*>(unitRec) + 40, &second, 8);
    UpdateSummary(list); // rewritten, not duplicated
    EXPECT_EQ(list.CountRecords(24), 1);
    EXPECT_EQ(LookupWord(list.FindRecord(24, 1), 20), 1);
}

TEST(HdrLookups, ObjectAndGunArrayCounts)
{
    CHdrList list;
    // The 99 is a stale count; the update must replace it with 1, not add to it.
    LookupAdd(list, 166, LookupWords(28080, {{40, 2}, {44, 99}}));
    LookupAdd(list, 167, LookupWords(28072, {{44, 2}}));
    LookupAdd(list, 168, LookupWords(28068, {{40, 6}, {44, 2}}));
    LookupAdd(list, 169, LookupWords(28064, {{44, 6}}));
    LookupAdd(list, 201, LookupWords(56, {{4, 30}, {28, 2}}));
    LookupAdd(list, 201, LookupWords(56, {{4, 31}, {28, 6}}));
    // This record names node 30, not an object. The 201 numbered 30 ties it to object 2 through
    // the word at offset 28, just as node 31 leads to 6.
    LookupAdd(list, 220, LookupWords(360, {{32, 30}}));
    LookupAdd(list, 219, LookupWords(352, {{4, 2}}));
    LookupAdd(list, 205, LookupWords(664, {{12, 2}}));
    LookupAdd(list, 65, LookupWords(104, {{0, 20}, {28, 31}}));
    LookupAdd(list, 57, LookupWords(40, {{4, 6}}));
    UpdateObjectCounts(list);
    const void* obj = list.FindRecord(166, 1);
    const int32_t expected[8] = {1, 1, 0, 2, 0, 0, 1, 1};
    for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(LookupWord(obj, 44 + 4 * k), expected[k]) << k;
    UpdateGunArrayCounts(list);
    const void* gun = list.FindRecord(168, 1);
    EXPECT_EQ(LookupWord(gun, 48), 1);
    EXPECT_EQ(LookupWord(gun, 52), 1); // the type-20 observation on its variable node
    EXPECT_EQ(LookupWord(gun, 56), 1);
    EXPECT_EQ(LookupWord(gun, 60), 1);
}

TEST(HdrLookups, CorrectionSources)
{
    CHdrList list;
    LookupAdd(list, 140, LookupWords(40, {{0, 4}, {16, 9}, {32, 9}, {36, 9}}));
    LookupAdd(list, 140, LookupWords(40, {{0, 5}, {16, 9}}));
    // Ties the sources to correction 4: its 11 leads to the 204 whose word at 672 is 70, and its 3
    // leads to the 141 records. Of these the one starting with 1 is used, giving 81 and 82, and
    // the one starting with 0 is passed over.
    LookupAdd(list, 65, LookupWords(104, {{0, 1}, {28, 11}, {32, 3}, {44, 4}}));
    LookupAdd(list, 204, LookupWords(688, {{0, 11}, {672, 70}}));
    LookupAdd(list, 141, LookupWords(16, {{0, 1}, {4, 3}, {8, 81}, {12, 82}}));
    LookupAdd(list, 141, LookupWords(16, {{0, 0}, {4, 3}, {8, 91}, {12, 92}}));
    UpdateCorrectionSources(list);
    const void* a = list.FindRecord(140, 1);
    EXPECT_EQ(LookupWord(a, 16), 70);
    EXPECT_EQ(LookupWord(a, 32), 81);
    EXPECT_EQ(LookupWord(a, 36), 82);
    // No observation refers to correction 5, so its old 9 is cleared to 0.
    EXPECT_EQ(LookupWord(list.FindRecord(140, 2), 16), 0);
}
