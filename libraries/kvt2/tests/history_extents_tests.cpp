// Fixes, history and system extents against the reference bytes.
#include <gtest/gtest.h>

#include "libraries/kvt2/History.h"
#include "libraries/kvt2/SystemExtents.h"
#include "libraries/kvt2/tests/survey_reference.h"

using namespace Rux::KVT2;
using kvt2_test::Hex;
using kvt2_test::ReadError;
using kvt2_test::Save;
using kvt2_test::SurveyCases;
using kvt2_test::ToHex;

namespace
{

const Json::Value& History()
{
    return SurveyCases()["history"];
}

CRUXTime Mjd(int32_t day, double seconds)
{
    return CRUXTime(sMjdTime{day, seconds});
}

} // namespace

TEST(FixData, VersionsFromReference)
{
    // The time is given in seconds, here day 59000 times 86400 plus 1.5.
    CFixData fix(42, 59000 * 86400.0 + 1.5);
    fix.x = 1000.25;
    fix.y = -2000.5;
    fix.z = 3.75;
    EXPECT_EQ(ToHex(Save(fix)), History()["fix2"].asString());
    // The size is 1 byte of version, 4 of fix number, 8 of time and 3 * 8 of position, 37 in all.
    EXPECT_EQ(Save(fix).size(), 37u);
    // Version 1 has no position: the one held stays.
    Rux::deserialize_from_bytes(fix, Hex(History()["fix1"].asString()));
    EXPECT_EQ(fix.fix_number, 41);
    EXPECT_EQ(fix.time, 123.5);
    EXPECT_EQ(fix.x, 1000.25);
    // A new object read from the same bytes shows the other side: with no earlier position to
    // keep, x stays at its default of 0.
    CFixData fresh;
    Rux::deserialize_from_bytes(fresh, Hex(History()["fix1"].asString()));
    EXPECT_EQ(fresh.x, 0.0);
    auto bad = Hex(History()["fix2"].asString());
    // The first byte is the version, and 3 is one above the newest fix version.
    bad[0] = 3;
    std::string text;
    EXPECT_EQ(ReadError(fresh, bad, text), 7);
    EXPECT_NE(text.find("KVT FIX"), std::string::npos);
}

TEST(HistoryItem, FixedWidthTextsCutAtCharacters)
{
    CHistoryItem item(1, Mjd(59000, 10.0), Mjd(59000, 20.5), "anna", History()["item3_long"]["comment"].asString());
    // At 60 bytes the comment fits its field whole, so this case is about the plain layout and not
    // about cutting.
    item.comment.resize(60);
    EXPECT_EQ(ToHex(Save(item)), History()["item3"].asString());

    // A long comment whose 128th byte is inside a two-byte character.
    CHistoryItem longer(5, Mjd(59000, 10.0), Mjd(59000, 20.5), "bob", History()["item3_long"]["comment"].asString());
    EXPECT_EQ(ToHex(Save(longer)), History()["item3_long"]["hex"].asString());
    CHistoryItem back;
    Rux::deserialize_from_bytes(back, Save(longer));
    // The text read back is the shortened one from the reference: writing version 3 loses the end
    // of a long comment.
    EXPECT_EQ(back.comment, History()["item3_long"]["read"].asString());

    std::vector<char> v2;
    Rux::ByteVectorArchive out(v2);
    longer.action = 7;
    longer.user = "anna";
    // The version is passed to the writer. Version 2 has no such cut, so the same long comment
    // comes back complete, and the item remembers the version it was read from.
    longer.serialize_to(out, 2);
    EXPECT_EQ(ToHex(v2), History()["item2"].asString());
    Rux::deserialize_from_bytes(back, v2);
    EXPECT_EQ(back.comment, longer.comment);
    EXPECT_EQ(back.version, 2);

    std::vector<char> refused;
    Rux::ByteVectorArchive bad(refused);
    // An item cannot be written as version 1, and asking for it throws.
    EXPECT_THROW(longer.serialize_to(bad, 1), Rux::IArchiveException);
    // Action names exist up to 11. Numbers outside the range, here 0 and 12, give an empty string
    // and not a null pointer, so callers can print the result directly.
    EXPECT_STREQ(CHistoryItem::GetActionName(0), "");
    EXPECT_STREQ(CHistoryItem::GetActionName(12), "");
    EXPECT_STREQ(CHistoryItem::GetActionName(11), "KVT Recording Format");
}

TEST(History, ListsLookupsAndVersions)
{
    CHistory h;
    Rux::deserialize_from_bytes(h, Hex(History()["list_v1"].asString()));
    ASSERT_EQ(h.items.size(), 2u);
    EXPECT_EQ(h.items[1].action, 1);
    EXPECT_EQ(h.items[1].start, Mjd(59001, 1.0));
    EXPECT_TRUE(h.items[0].user.empty());

    CHistory written;
    written.items = {CHistoryItem(1, Mjd(59000, 10.0), Mjd(59000, 20.5), "anna", "first"),
                     CHistoryItem(3, Mjd(59000, 10.0), Mjd(59000, 20.5))};
    EXPECT_EQ(ToHex(Save(written)), History()["list_v2"].asString());
    std::vector<char> v1;
    Rux::ByteVectorArchive out(v1);
    written.serialize_to(out, 1);
    CHistory back;
    Rux::deserialize_from_bytes(back, v1);
    EXPECT_EQ(back.version, 1);
    // A list written as version 1 reads back with items of version 2, and with contents equal to
    // those written.
    EXPECT_EQ(back.items[0].version, 2);
    EXPECT_EQ(back, written);

    CHistory lookups;
    for (int i = 0; i < 3; ++i)
        lookups.items.push_back(CHistoryItem(4, Mjd(59000, i), Mjd(59000, i + 0.5)));
    lookups.items.push_back(CHistoryItem(2, Mjd(59000, 9), Mjd(59000, 9)));
    // The second argument counts the items of one action from 1, so 2 finds the second. A number
    // past the end, here 5 with three items, gives the last one, as does -1. An action that does
    // not occur gives null.
    EXPECT_EQ(lookups.FindItem(4, 2), &lookups.items[1]);
    EXPECT_EQ(lookups.FindItem(4, 5), &lookups.items[2]);
    EXPECT_EQ(lookups.FindItem(4, -1), &lookups.items[2]);
    EXPECT_EQ(lookups.FindItem(7, 1), nullptr);
    CRUXTime t;
    // No item has action 7, so the time stays invalid. Callers have to test IsValid before they
    // use it.
    lookups.GetItemTime(t, 7, 1, -1);
    EXPECT_FALSE(t.IsValid());
    lookups.GetItemTime(t, 4, 2, 1);
    // 0.5 is the end of the first item with action 4, which started at 0. The last argument picks
    // the item, counted from 1, and the 2 before it picks the end time.
    EXPECT_EQ(t, Mjd(59000, 0.5));
    // SetItem overwrites the last item with the same action instead of appending: the list keeps
    // four items, three of them with action 4.
    lookups.SetItem(CHistoryItem(4, Mjd(59000, 100), Mjd(59000, 200)));
    EXPECT_EQ(lookups.items.size(), 4u);
    EXPECT_EQ(lookups.items[2].start, Mjd(59000, 100));
    EXPECT_EQ(lookups.CountItems(4), 3);

    auto bad = Hex(History()["list_v2"].asString());
    bad[0] = 3;
    std::string text;
    EXPECT_EQ(ReadError(back, bad, text), 7);
    EXPECT_NE(text.find("KVT HISTORY"), std::string::npos);
    // A count beyond what the record holds is refused before anything is allocated.
    bad = Hex(History()["list_v2"].asString());
    // Bytes 4 to 7 hold the count, low byte first. They become 0x7FFFFFFF, the largest positive
    // 32-bit value, so a check for negative counts alone would not catch it.
    bad[4] = bad[5] = bad[6] = char(0xFF);
    bad[7] = 0x7F;
    EXPECT_EQ(ReadError(back, bad, text), 7);
}

TEST(SystemExtents, UnionsSelectionAndTotals)
{
    const auto& ref = SurveyCases()["extents"];
    SystemExtentsContainer c;
    Rux::deserialize_from_bytes(c, Hex(ref["container"].asString()));
    ASSERT_EQ(c.entries.size(), 4u);
    EXPECT_EQ(ToHex(Save(c)), ref["container"].asString()); // the version-1 entry stays version 1
    EXPECT_EQ(c.entries[3].version, 1);
    // The version 1 entry reports an extra count of 0.
    EXPECT_EQ(c.entries[3].extra_count, 0u);
    // The six values are compared without a tolerance, so every bound must be the same double as
    // in the reference.
    auto expectBox = [](const Box& box, const Json::Value& want, const char* what) {
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(box[size_t(i)], want[i].asDouble()) << what << " " << i;
    };
    expectBox(c.GetRawBounds(), ref["raw"], "raw");
    expectBox(c.GetValidatedBounds(), ref["validated"], "validated");
    expectBox(c.GetExtraBounds(), ref["extra"], "extra");
    expectBox(c.GetSelectionBounds(), ref["selection"], "selection");
    EXPECT_EQ(c.GetRawFootprintTotal(), ref["totals"][0].asUInt64());
    EXPECT_EQ(c.GetValidatedFootprintTotal(), ref["totals"][1].asUInt64());
    // The used total is the sum of the validated and the extra footprints.
    EXPECT_EQ(c.GetUsedFootprintTotal(), ref["totals"][1].asUInt64() + ref["totals"][2].asUInt64());
    // Both lookups return a pointer to the entry inside the container, not to a copy, so it is
    // good only while the entries stay in place. An unknown system gives null.
    EXPECT_EQ(c.FindTransducer(1, 2), &c.entries[1]);
    EXPECT_EQ(c.FindSystem(4), &c.entries[2]);
    EXPECT_EQ(c.FindSystem(5), nullptr);

    SystemExtentsContainer empty;
    EXPECT_EQ(ToHex(Save(empty)), ref["empty"].asString());
    Json::Value zeros(Json::arrayValue);
    for (int i = 0; i < 6; ++i)
        zeros.append(0.0);
    // A container without entries has a selection box of six zeros, so callers never see the
    // inverted limits a union might start from.
    expectBox(empty.GetSelectionBounds(), zeros, "empty");

    std::string text;
    // Version 0 is refused just like 3, one above the newest. Each round damages a new copy of the
    // reference bytes.
    for (char v : {char(0), char(3)})
    {
        auto bad = Hex(ref["container"].asString());
        bad[0] = v;
        EXPECT_EQ(ReadError(empty, bad, text), 7);
        EXPECT_NE(text.find("System EXTENTS CONTAINER"), std::string::npos);
    }
    auto badEntry = Hex(ref["container"].asString());
    // Byte 5 is the version of the first entry, after the container's own version byte and a
    // 4-byte count. The container itself is well formed here, so the error carries the tag of the
    // entry.
    badEntry[5] = 3;
    EXPECT_EQ(ReadError(empty, badEntry, text), 7);
    EXPECT_NE(text.find("System EXTENTS - "), std::string::npos);
}
