// Editing the event templates of a definition: renumbering with links, moves,
// link repair, sequences, the texts of the event list and the property list,
// and the custom show bits. Expected values are worked out by hand from the
// rules, event by event.
#include <gtest/gtest.h>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/GenericEvent.h"

using namespace Rux::Event;

namespace
{
// The code is built from the id given here and renumbering does not touch it, so Shape can still
// tell which event it was: Event(9) that becomes id 2 prints as code9=2.
Template Event(int32_t id, std::vector<int32_t> links = {}, int32_t types = 0, int32_t classId = 1)
{
    Template t;
    t.ID.EventID = id;
    t.ID.ClassID = classId;
    t.ID.Code = ("code" + std::to_string(id)).c_str();
    t.Type.SupportedTypes = types;
    t.Links.EventIDs = std::move(links);
    return t;
}

// "id:links;..." in list order, with the codes to show which event moved.
std::string Shape(const TemplateCollection& c)
{
    std::string out;
    for (const Template& t : c.Templates)
    {
        out += std::string(t.ID.Code.GetString()) + "=" + std::to_string(t.ID.EventID) + ":";
        for (int32_t l : t.Links.EventIDs)
            out += std::to_string(l) + ",";
        out += ";";
    }
    return out;
}

TemplateProperty Property(int32_t type, bool validation = false, int items = 0)
{
    TemplateProperty p;
    p.Type = type;
    p.Validation = validation;
    for (int i = 0; i < items; ++i)
        p.PredefinedItems.push_back(std::to_string(i).c_str());
    return p;
}
} // namespace

TEST(EventEditing, RenumberRemoveAndDanglingLinks)
{
    struct Case
    {
        const char* what;
        std::vector<Template> events;
        std::vector<int32_t> remove;
        const char* expected;
        int32_t next;
    };
    // RenumberIds gives ids from 1 in list order and takes the links along: 4 and 9 become 1 and
    // 2, so the link to 9 becomes a link to 2. It returns the next free id, here 2 events + 1 = 3.
    const Case cases[] = {
        {"ids 4 and 9 linking each other", {Event(4, {9}), Event(9, {4})}, {}, "code4=1:2,;code9=2:1,;", 3},
        {"middle one removed, links to it dropped",
         {Event(1, {2, 3}), Event(2, {1}), Event(3, {2, 1})},
         {2},
         "code1=1:2,;code3=2:1,;",
         3},
        {"two dangling links in a row",
         {Event(1, {2, 3, 4}), Event(2), Event(3), Event(4, {1})},
         {2, 3},
         "code1=1:2,;code4=2:1,;",
         3},
        {"unknown id removes nothing", {Event(1), Event(2)}, {5}, "code1=1:;code2=2:;", 3},
    };
    for (const Case& c : cases)
    {
        TemplateCollection col;
        col.Templates = c.events;
        for (int32_t id : c.remove)
            col.RemoveById(id);
        // Dangling links have to go before the renumbering. In the second case event 3 takes over
        // id 2, so a leftover link to the removed 2 would then point at code3.
        col.RemoveDanglingLinks();
        const int32_t next = col.RenumberIds();
        EXPECT_EQ(Shape(col), c.expected) << c.what;
        EXPECT_EQ(next, c.next) << c.what;
    }
}

TEST(EventEditing, MovesKeepIdsByPositionAndCarryLinks)
{
    struct Case
    {
        const char* what;
        bool up;
        int32_t id;
        bool moved;
        const char* expected;
    };
    // A (1) and B (2), C (3) linking to A.
    const Case cases[] = {
        {"A below B", false, 1, true, "codeB=1:;codeA=2:;codeC=3:2,;"},
        {"B above A", true, 2, true, "codeB=1:;codeA=2:;codeC=3:2,;"},
        {"first up", true, 1, false, "codeA=1:;codeB=2:;codeC=3:1,;"},
        {"last down", false, 3, false, "codeA=1:;codeB=2:;codeC=3:1,;"},
        {"unknown id", false, 7, false, "codeA=1:;codeB=2:;codeC=3:1,;"},
    };
    // Moving A below B swaps the two and numbers them by place again, so A goes from 1 to 2 and
    // C's link to it changes from 1 to 2. Moving B above A is the same swap. A refused move
    // changes nothing.
    for (const Case& c : cases)
    {
        TemplateCollection col;
        col.Templates = {Event(1), Event(2), Event(3, {1})};
        col.Templates[0].ID.Code = "codeA";
        col.Templates[1].ID.Code = "codeB";
        col.Templates[2].ID.Code = "codeC";
        EXPECT_EQ(c.up ? col.MoveUp(c.id) : col.MoveDown(c.id), c.moved) << c.what;
        EXPECT_EQ(Shape(col), c.expected) << c.what;
    }
    TemplateCollection one;
    one.Templates = {Event(1)};
    EXPECT_FALSE(one.MoveUp(1));
    EXPECT_FALSE(one.MoveDown(1));

    // A list that links to both moved events keeps its links as they were.
    TemplateCollection both;
    // Replacing each link by its event's new id would give {2, 1}. The same events are linked
    // either way, but the order within the list is held fixed here.
    both.Templates = {Event(1), Event(2), Event(3, {1, 2})};
    EXPECT_TRUE(both.MoveDown(1));
    EXPECT_EQ(both.Templates[2].Links.EventIDs, (std::vector<int32_t>{1, 2}));
}

TEST(EventEditing, SyncLinksAndStartEndValidation)
{
    TemplateCollection col;
    col.Templates = {Event(1, {}, TypeStart), Event(2, {1}, TypeEnd), Event(3, {}, 0)};
    // The value -1 is neither result, so both calls are seen to write it: the id of an event that
    // fails, or 0 on success. Start event 1 fails while it links to nothing; event 3 has no type
    // and passes without links.
    int32_t failed = -1;
    EXPECT_FALSE(col.ValidateStartEndLinks(failed));
    EXPECT_EQ(failed, 1);

    // End event 4 links to start 1: 1 links back.
    Template end = Event(4, {1}, TypeEnd);
    col.Templates.push_back(end);
    // SyncLinks works from the one event it is given. Event 2 links to 1 as well, but 1 gets only
    // 4 here, and gets 2 after that event's own call.
    col.SyncLinks(col.Templates.back());
    EXPECT_EQ(col.Templates[0].Links.EventIDs, (std::vector<int32_t>{4}));
    EXPECT_TRUE(col.ValidateStartEndLinks(failed));
    EXPECT_EQ(failed, 0);
    // 2 is synced: 1 gets 2 as well.
    col.SyncLinks(col.Templates[1]);
    EXPECT_EQ(col.Templates[0].Links.EventIDs, (std::vector<int32_t>{4, 2}));
    // 4 drops its link: 1 loses 4.
    col.Templates[3].Links.EventIDs.clear();
    col.SyncLinks(col.Templates[3]);
    EXPECT_EQ(col.Templates[0].Links.EventIDs, (std::vector<int32_t>{2}));
}

TEST(EventEditing, SequencesPerClass)
{
    TemplateClassCollection classes;
    classes.Classes.resize(2);
    classes.Classes[0].ClassId = 1;
    classes.Classes[0].ClassSequential = 1;
    classes.Classes[1].ClassId = 2;
    TemplateCollection col;
    col.Templates = {Event(1, {}, 0, 1), Event(2, {}, 0, 2), Event(3, {}, 0, 1), Event(4, {}, 0, 9)};
    col.Templates[1].SequenceNumber = 5;
    col.Templates[3].SequenceNumber = 7;
    // Class 1 is sequential, so its events 1 and 3 get 1 and 2 in list order. Class 2 is not, and
    // the 5 there is reset to 0. Class 9 is not in the class list, and event 4 keeps its 7.
    col.RenumberSequences(classes);
    std::vector<int32_t> seq;
    for (const Template& t : col.Templates)
        seq.push_back(t.SequenceNumber);
    EXPECT_EQ(seq, (std::vector<int32_t>{1, 0, 2, 7}));
}

TEST(EventEditing, ListTexts)
{
    struct TypeCase
    {
        int32_t types;
        std::vector<int32_t> properties;
        const char* expected;
    };
    // The start text wins when both type bits are set, and property codes come in a fixed order,
    // not in the order added: location, float, length gives "UF,LN,LC". "None" stands for neither
    // type nor property.
    const TypeCase typeCases[] = {
        {TypeEnd, {PropertyComment, PropertyCustomText}, "E,US,C"},
        {0, {}, "None"},
        {TypeStart | TypeEnd, {}, "S"},
        {0, {PropertyTargetLocation, PropertyCustomFloat, PropertyTargetLength}, "UF,LN,LC"},
    };
    for (const TypeCase& c : typeCases)
    {
        Template t = Event(1, {}, c.types);
        for (int32_t p : c.properties)
            t.Properties.Add(Property(p));
        EXPECT_STREQ(t.GetTypeText().GetString(), c.expected);
    }

    struct SummaryCase
    {
        TemplateProperty p;
        const char* expected;
    };
    // The text is a name, then "|Val" when validation is on, then the number of items, with the
    // singular for 1. Type 0 is named "unknown", while 55 has an empty name, so its text starts
    // with the separator.
    const SummaryCase summaries[] = {
        {Property(PropertyCustomInteger, true, 3), "Custom Integer|Val|3 options"},
        {Property(PropertyComment), "Comment"},
        {Property(PropertyCustomText, false, 1), "Custom Text|1 option"},
        {Property(0), "unknown"},
        {Property(55, true), "|Val"},
    };
    for (const SummaryCase& c : summaries)
        EXPECT_STREQ(c.p.GetSummaryText().GetString(), c.expected);

    struct ActionCase
    {
        int32_t action, logging;
        const char* expected;
    };
    // Action and logging texts are joined by a slash when both are set, and a 0 on one side drops
    // out. "Not Used" appears when both are 0. An action without a text gives "Not supported", but
    // logging value 3 gives an empty text.
    const ActionCase actions[] = {
        {0, 0, "Not Used"},
        {3, 0, "Start recording"},
        {0, 2, "End ASCII Logging"},
        {15, 1, "Select main line and start recording/Start ASCII Logging"},
        {14, 0, "Not supported"},
        {2, 0, "Not supported"},
        {0, 3, ""},
    };
    for (const ActionCase& c : actions)
        EXPECT_STREQ(GetEventActionText(c.action, c.logging).GetString(), c.expected) << c.action << "/" << c.logging;

    struct KindCase
    {
        int32_t type;
        int kind;
    };
    for (const KindCase& c : {KindCase{1, 1}, KindCase{100, 1}, KindCase{104, 1}, KindCase{2, 2}, KindCase{3, 3},
                              KindCase{101, 3}, KindCase{103, 3}, KindCase{99, 0}})
        EXPECT_EQ(Property(c.type).GetValueKind(), c.kind) << c.type;
}

TEST(EventEditing, CustomShowBits)
{
    CDrawOptions d;
    d.ShowOptions = 0x21;
    d.SetCustomShown(0, true);
    d.SetCustomShown(19, true);
    d.SetCustomShown(20, true);
    // Custom field n has bit 12 + n. Field 19 lands on bit 31, the last of 32, so field 20 has no
    // place and setting it changes nothing. The low 12 bits, here 0x21, are not custom fields and
    // have to survive the calls below.
    EXPECT_EQ(d.ShowOptions, 0x21u | 0x1000u | (0x1000u << 19));
    EXPECT_TRUE(d.IsCustomShown(19));
    EXPECT_FALSE(d.IsCustomShown(20));
    d.SetCustomShown(0, false);
    EXPECT_FALSE(d.IsCustomShown(0));
    d.SetAllCustomShown(false);
    EXPECT_EQ(d.ShowOptions, 0x21u);
    d.SetAllCustomShown(true);
    EXPECT_TRUE(d.IsCustomShown(7));
    EXPECT_EQ(d.ShowOptions & 0xFFFu, 0x21u);
}

// The INI event lists follow the same rules: a list removal renumbers and
// drops the links to the removed event exactly as the template collection.
TEST(EventEditing, IniListsShareTheRules)
{
    CGenericEventList list;
    TemplateCollection col;
    const std::vector<std::vector<int>> links = {{2, 3}, {1}, {2, 1}};
    for (int i = 0; i < 3; ++i)
    {
        auto e = std::make_unique<CGenericEvent>();
        e->id = i + 1;
        e->linkedIds = links[size_t(i)];
        list.AddEvent(std::move(e));
        col.Templates.push_back(Event(i + 1, links[size_t(i)]));
    }
    // One RemoveEvent call is held against three calls on the collection. Removing 2 turns the
    // links {2, 3} of event 1 into {3} and then {2}, as event 3 moves up to id 2; {2, 1} of event
    // 3 becomes {1}.
    list.RemoveEvent(2);
    col.RemoveById(2);
    col.RemoveDanglingLinks();
    col.RenumberIds();
    // The counts must agree before the loop, which indexes both lists up to the first one's count.
    ASSERT_EQ(list.GetCount(), col.Templates.size());
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        EXPECT_EQ(list.GetAt(i)->linkedIds, col.Templates[i].Links.EventIDs);
}
