// Generic items (numbers, slots, quality pairs) and generic events (ids,
// links and sequences kept in step by the list operations).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "libraries/drivers/GenericEvent.h"
#include "libraries/drivers/GenericItem.h"

namespace
{

// Lookups from a name match case exactly, and a miss gives a different result in each table: 0 for
// a mask, -1 for a field. Lookups from a code to its name answer with an empty text where the code
// has none.
TEST(GenericItem, NewItemsAndCodeTables)
{
    const CGenericItem tide(22, 12);
    EXPECT_EQ(tide.obsName, "Tide Value");
    EXPECT_EQ(tide.factor, 1.0);
    EXPECT_EQ(tide.position, 1);
    EXPECT_EQ(tide.slotNumber, -1);

    CGenericItem item;
    struct Mask
    {
        const char* name;
        int code;
    };
    // The lowercase "hhmmssnxs" misses while "HHMMSSnxs" gives 10. A miss gives the same 0 as
    // "NONE", so the mask alone can't tell an unknown name from no mask.
    for (const Mask& m : {Mask{"NONE", 0}, Mask{"hhmmssnxs", 0}, Mask{"HHMMSSnxs", 10}, Mask{"YYYY-DD-MM", 53},
                          Mask{"MMMMM.nxm", 99}, Mask{"", 0}})
    {
        item.SetMaskFromName(m.name);
        EXPECT_EQ(item.mask, m.code) << m.name;
    }
    item.SetFieldFromName("Magnetic Field [nanoTesla]");
    EXPECT_EQ(item.field, 70);
    // The field held 70 from the lookup before, so -1 shows that a miss overwrites the old value
    // rather than keeping it.
    item.SetFieldFromName("depth");
    EXPECT_EQ(item.field, -1);
    item.SetEncodingFromName("Sine of Angle");
    EXPECT_EQ(item.encoding, 4);
    EXPECT_EQ(CGenericItem::GetFieldName(2), "");
    EXPECT_EQ(CGenericItem::GetFieldName(105), "Quality Indicator Angle Z");
    // Mask 0 has no name of its own, so "NONE" doesn't survive a trip to its code and back.
    EXPECT_EQ(CGenericItem::GetMaskName(0), "");
    EXPECT_EQ(CGenericItem::GetEncodingName(6), "");
    EXPECT_TRUE(CGenericItem::IsMultiObservationSystem(31));
    EXPECT_FALSE(CGenericItem::IsValueSystemNarrow(31));
    EXPECT_TRUE(CGenericItem::IsSlotField(19));
    EXPECT_FALSE(CGenericItem::IsSlotField(11));
    EXPECT_FALSE(CGenericItem::IsNumericField(44));
    EXPECT_TRUE(CGenericItem::IsNumericField(45));
}

// The number is set by hand, so a test can leave gaps such as 1, 7. The default slot of -1 is also
// what a new item starts with.
std::unique_ptr<CGenericItem> Item(int number, int systemType, int field, int position = 1, int slot = -1)
{
    auto item = std::make_unique<CGenericItem>(systemType, field);
    item->number = number;
    item->position = position;
    item->slotNumber = slot;
    return item;
}

TEST(GenericItemList, NumbersAndSlots)
{
    CGenericItemList list;
    list.AddItem(Item(1, 10, 10, 5));
    list.AddItem(Item(7, 10, 10, 2));
    // AddNewItem returns an index into the list, not an item number: here index 2, holding number
    // 8, one past the 7 before it.
    EXPECT_EQ(list.GetAt(list.AddNewItem(10, 10))->number, 8);
    list.GetAt(2)->position = 9;
    list.AddItem(Item(9, 10, 30, 1, 4));
    // Slots count from 0 in order of position, not of number or list place. Positions 2, 5 and 9
    // belong to items 7, 1 and 8, which get slots 0, 1 and 2. Item 9 has another field, so its
    // count starts afresh and its preset slot 4 becomes 0.
    list.AssignSlots();
    EXPECT_EQ(list.FindItem(1)->slotNumber, 1);
    EXPECT_EQ(list.FindItem(7)->slotNumber, 0);
    EXPECT_EQ(list.FindItem(8)->slotNumber, 2);
    EXPECT_EQ(list.FindItem(9)->slotNumber, 0);

    EXPECT_TRUE(list.RemoveItem(7));
    EXPECT_FALSE(list.RemoveItem(7));
    // Items 1, 8 and 9 are left and become 1, 2 and 3.
    list.Renumber();
    EXPECT_EQ(list.GetLastItemNumber(), 3);
    EXPECT_EQ(list.FindItemPosition(3), 2u);
    // The last number outlives the items: it stays 3 in an empty list, so it is no measure of what
    // the list holds.
    list.RemoveAllItems();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetLastItemNumber(), 3);
}

// The pairing of a list read from a file, against the rule written as a
// plain search (each value item takes the first item of its system and slot,
// in list order, that is in no pair yet), on lists of mixed items.
TEST(GenericItemList, PairingFollowsThePlainRule)
{
    auto isQuality = [](int field) { return field == 15 || (field >= 103 && field <= 105); };
    // A fixed seed, so that a failing round can be run again.
    unsigned seed = 7;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The high bits are used because the low bits of such a generator repeat after short
        // cycles.
        return (seed >> 16) % n;
    };
    const int fields[] = {10, 15, 12, 103, 30, 15};
    for (int round = 0; round < 40; ++round)
    {
        CGenericItemList list;
        const int count = 1 + int(next(30));
        // Two systems and the slots -1, 0 and 1 give only six groups for up to 30 items, so many
        // items compete for the same partner.
        for (int n = 1; n <= count; ++n)
            list.AddItem(Item(n, 22 + int(next(2)), fields[next(6)], 1, int(next(3)) - 1));
        std::vector<std::pair<const CGenericItem*, const CGenericItem*>> expected;
        auto paired = [&](const CGenericItem* item) {
            for (const auto& p : expected)
                if (p.first == item || p.second == item)
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < list.GetCount(); ++i)
        {
            const CGenericItem* q = list.GetAt(i);
            // A quality item never heads a pair, and a value item already taken as a partner can't
            // head one either.
            if (isQuality(q->field) || paired(q))
                continue;
            for (std::size_t k = 0; k < list.GetCount(); ++k)
            {
                const CGenericItem* s = list.GetAt(k);
                // The partner may be a value item too, and may stand before q in the list. Slot -1
                // matches -1 like any other slot.
                if (s != q && !paired(s) && s->systemType == q->systemType && s->slotNumber == q->slotNumber)
                {
                    expected.emplace_back(q, s);
                    break;
                }
            }
        }
        list.PairItems();
        // Copied into a vector so that the order of the pairs is compared as well as their
        // members.
        std::vector<std::pair<const CGenericItem*, const CGenericItem*>> got(list.GetPairs().begin(),
                                                                             list.GetPairs().end());
        EXPECT_EQ(got, expected) << "round " << round;
    }
}

TEST(GenericItemList, QualityPairs)
{
    CGenericItemList list;
    list.AddItem(Item(1, 23, 15, 1, 0)); // quality indicator first: never heads a pair
    list.AddItem(Item(2, 23, 30, 1, 0)); // depth
    list.AddItem(Item(3, 23, 31, 1, 0)); // signal quality
    list.AddItem(Item(4, 24, 31, 1, 0)); // other system type
    // Depth takes item 1, the first other item of system 23 and slot 0. That leaves signal alone,
    // since item 4 is of system 24.
    list.PairItems();
    CGenericItem* quality = list.FindItem(1);
    CGenericItem* depth = list.FindItem(2);
    CGenericItem* signal = list.FindItem(3);
    EXPECT_TRUE(list.IsPairedWith(depth, quality));
    EXPECT_FALSE(list.IsPairedWith(quality, depth));
    EXPECT_EQ(list.FindPair(quality)->first, depth);
    EXPECT_FALSE(list.IsPaired(signal)); // the first match was taken
    list.AddPair(depth, signal);         // depth already heads a pair
    EXPECT_TRUE(list.IsPairedWith(depth, quality));
    // A pair made by hand may join items of different systems, which PairItems would not do.
    list.AddPair(list.FindItem(4), signal);
    signal->slotNumber = 5;
    list.FindItem(4)->slotNumber = 2;
    // The slot goes from the head of the pair to its partner: signal's 5 becomes the 2 of item 4.
    list.CopyPairSlots();
    EXPECT_EQ(signal->slotNumber, 2);

    // Removing the head dissolves the pair but leaves the partner in the list.
    EXPECT_TRUE(list.RemoveItem(2));
    EXPECT_TRUE(list.HasItem(1));
    EXPECT_FALSE(list.IsPaired(list.FindItem(1)));
    // The pair is found through its second member, and the result tells how many pairs went.
    EXPECT_EQ(list.RemovePair(signal), 1);
    EXPECT_EQ(list.RemovePair(signal), 0);
    list.AddPair(list.FindItem(4), signal);
    list.RemoveAllItems();
    EXPECT_TRUE(list.GetPairs().empty());
}

// Events with ids 1..n; links given as (a, b), made symmetric.
CGenericEventList Events(int count, std::initializer_list<std::pair<int, int>> links, int firstId = 1, int step = 1)
{
    CGenericEventList list;
    for (int i = 0; i < count; ++i)
    {
        auto e = std::make_unique<CGenericEvent>();
        e->id = firstId + i * step;
        // The text keeps the place an event was created in, so tests can still recognise it once
        // ids have changed.
        e->description = "event " + std::to_string(i + 1);
        list.AddEvent(std::move(e));
    }
    for (auto [a, b] : links)
    {
        // AddLink changes one side only, hence both calls. The ids must be among those created
        // above, as the found events are used unchecked.
        list.FindEvent(a)->AddLink(b);
        list.FindEvent(b)->AddLink(a);
    }
    return list;
}

TEST(GenericEventList, RemoveAndRenumberKeepLinks)
{
    CGenericEventList list = Events(3, {{1, 3}});
    // Event 3 moves up to id 2, and the link event 1 had to 3 must follow it.
    EXPECT_TRUE(list.RemoveEvent(2));
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetAt(1)->description, "event 3");
    EXPECT_EQ(list.GetAt(0)->linkedIds, std::vector<int>{2});
    EXPECT_EQ(list.GetAt(1)->linkedIds, std::vector<int>{1});

    // Links to a deleted event go with it instead of naming its successor.
    CGenericEventList linked = Events(3, {{1, 2}});
    EXPECT_TRUE(linked.RemoveEvent(2));
    EXPECT_TRUE(linked.GetAt(0)->linkedIds.empty());
    EXPECT_TRUE(linked.GetAt(1)->linkedIds.empty());

    CGenericEventList sparse = Events(2, {{4, 7}}, 4, 3);
    // No event has id 5, yet the call still closes the gaps: ids 4 and 7 become 1 and 2, and the
    // links change with them.
    EXPECT_FALSE(sparse.RemoveEvent(5));
    EXPECT_EQ(sparse.GetAt(0)->id, 1);
    EXPECT_EQ(sparse.GetAt(1)->id, 2);
    EXPECT_EQ(sparse.GetAt(0)->linkedIds, std::vector<int>{2});
    EXPECT_EQ(sparse.GetAt(1)->linkedIds, std::vector<int>{1});
    EXPECT_EQ(sparse.GetCounter(), 2);
}

TEST(GenericEventList, MoveUpAndDown)
{
    CGenericEventList list = Events(3, {{1, 3}});
    // Ids belong to places, so the two events swap ids as they swap places, and event 1's link to
    // 3 becomes 2 to name the same event.
    EXPECT_TRUE(list.MoveUp(3));
    EXPECT_EQ(list.GetAt(1)->description, "event 3");
    EXPECT_EQ(list.GetAt(1)->id, 2);
    EXPECT_EQ(list.GetAt(2)->description, "event 2");
    EXPECT_EQ(list.GetAt(2)->id, 3);
    EXPECT_EQ(list.GetAt(0)->linkedIds, std::vector<int>{2});
    EXPECT_EQ(list.GetAt(1)->linkedIds, std::vector<int>{1});

    EXPECT_FALSE(list.MoveUp(1));
    EXPECT_FALSE(list.MoveDown(3));
    EXPECT_FALSE(list.MoveDown(42));
    EXPECT_EQ(list.GetAt(0)->description, "event 1");
    EXPECT_TRUE(list.MoveDown(2));
    EXPECT_EQ(list.GetAt(2)->description, "event 3");
    EXPECT_EQ(list.GetAt(0)->linkedIds, std::vector<int>{3});
}

TEST(GenericEventList, SequencesLinksAndTypes)
{
    CGenericEventClassList classes;
    auto sequential = std::make_unique<CGenericEventClass>();
    sequential->id = 1;
    sequential->sequential = true;
    classes.AddClass(std::move(sequential));
    auto plain = std::make_unique<CGenericEventClass>();
    plain->id = 2;
    classes.AddClass(std::move(plain));

    CGenericEventList list = Events(5, {});
    for (int id : {1, 3, 5})
        list.FindEvent(id)->classId = 1;
    list.FindEvent(2)->classId = 2;
    list.FindEvent(2)->sequenceNr = 9;
    list.FindEvent(4)->classId = 7; // in no class: keeps its number
    list.FindEvent(4)->sequenceNr = 4;
    // Events 1, 3 and 5 are numbered in list order. The class of event 2 is not sequential, so its
    // 9 is reset to 0.
    list.AssignSequenceNumbers(classes);
    EXPECT_EQ(list.FindEvent(1)->sequenceNr, 1);
    EXPECT_EQ(list.FindEvent(3)->sequenceNr, 2);
    EXPECT_EQ(list.FindEvent(5)->sequenceNr, 3);
    EXPECT_EQ(list.FindEvent(2)->sequenceNr, 0);
    EXPECT_EQ(list.FindEvent(4)->sequenceNr, 4);
    EXPECT_EQ(list.FindNextInSequence(1, 1)->id, 3);
    // The search wraps: after the last number, 3, comes the first event again. A number that no
    // event of the class holds, such as 0, gives null instead of a start.
    EXPECT_EQ(list.FindNextInSequence(1, 3)->id, 1);
    EXPECT_EQ(list.FindNextInSequence(1, 0), nullptr);
    EXPECT_EQ(list.FindNextInSequence(2, 1), nullptr);

    int failed = -1;
    EXPECT_TRUE(list.CheckStartEndLinks(failed));
    EXPECT_EQ(failed, 0);
    // An event of this type without links fails the check, and its id is reported; success writes
    // 0.
    list.FindEvent(4)->type = CGenericEvent::TypeE;
    EXPECT_FALSE(list.CheckStartEndLinks(failed));
    EXPECT_EQ(failed, 4);

    // This is a copy, so the links set on it don't reach the list's own event 4 directly.
    CGenericEvent x = *list.FindEvent(4);
    x.linkedIds = {1, 2};
    list.FindEvent(5)->AddLink(4);
    // The other events are brought into line with x: 1 and 2 gain a link to 4, and 5 loses its
    // link because x doesn't name it.
    list.ApplyLinksOf(x);
    EXPECT_TRUE(list.FindEvent(1)->IsLinked(4));
    EXPECT_TRUE(list.FindEvent(2)->IsLinked(4));
    EXPECT_FALSE(list.FindEvent(5)->IsLinked(4));

    list.FindEvent(3)->linkedIds = {1, 99, 5};
    // Only 99 goes, since no event has that id. The link to 1 stays although event 1 doesn't link
    // back.
    list.RemoveDanglingLinks();
    EXPECT_EQ(list.FindEvent(3)->linkedIds, (std::vector<int>{1, 5}));
    EXPECT_EQ(list.FindEvent(3)->RemoveLink(5), 1);
    // Unlike RemovePair, the result fits the number of links left, not removed: one link remains
    // after either call.
    EXPECT_EQ(list.FindEvent(3)->RemoveLink(5), 1);
    EXPECT_FALSE(list.HasAction());
    list.FindEvent(3)->action = 2;
    EXPECT_TRUE(list.HasAction());

    struct Type
    {
        int type;
        const char* text;
        bool test;
    };
    // Types are sums of flags: 11 is 1 + 2 + 8, read as "C,S,LN", while 256 adds no text. The flag
    // test is not decided by one bit: 8 passes alone and within 11, but 12, which is 4 + 8, fails.
    for (const Type& t : {Type{0, "None", false}, Type{6, "S,E", false}, Type{64, "LC", true}, Type{11, "C,S,LN", true},
                          Type{12, "E,LN", false}, Type{8, "LN", true}, Type{256, "", false}, Type{256 + 1, "C", true}})
    {
        CGenericEvent e;
        e.type = t.type;
        EXPECT_EQ(e.GetTypeText(), t.text) << t.type;
        EXPECT_EQ(e.TypeFlagTest(), t.test) << t.type;
    }

    CGenericEventList copy;
    copy.CopyFrom(&list);
    EXPECT_EQ(copy.GetCount(), 5u);
    EXPECT_EQ(copy.GetCounter(), 5);
    // A change in the copy must not show in the source, so the events themselves are duplicated,
    // not shared.
    copy.FindEvent(1)->description = "changed";
    EXPECT_EQ(list.FindEvent(1)->description, "event 1");
    CGenericEventClassList classCopy;
    classCopy.CopyFrom(&classes);
    EXPECT_TRUE(classCopy.RemoveClass(2));
    EXPECT_FALSE(classCopy.RemoveClass(2));
    EXPECT_TRUE(classes.HasClass(2));
}

} // namespace
