/*
 * Checks how an item finds its field from a stored name and which formats, unit, level, flags and
 * translation rules its property takes from that field. Items are built from a field id or a name,
 * which configures the property, and the tests then read the result or reconfigure it to see what
 * the user's settings outlive. Template defaults, unit factors, fixed texts and copies follow. The
 * unit test changes the unit set by SetUnit, which reaches beyond a single property, and therefore
 * sets metres again before it goes on.
 */
#include <gtest/gtest.h>

#include "libraries/ascii/output/FieldCatalogue.h"
#include "libraries/ascii/output/TaboluItem.h"
#include "libraries/database/EnumTexts.h"
#include "platform/suite/UnitLibrary.h"

// The 23 older field names and what they read as today; the old names are
// compared exactly, the catalogue names without regard to case.
TEST(TaboluItem, OlderFieldNamesAreRenamed)
{
    // The horizontal and slant variants of a range now share one field name, so the slant column
    // checks that the difference lives on in a property flag and is not lost by the renaming.
    struct Case
    {
        const char* stored;
        const char* current;
        bool slant;
    } cases[] = {
        {"Position Calc Mode", "Position Solution Mode", false},
        {"Node Result Pos Mode", "Node Result Solution Mode", false},
        {"Line DSOL", "Line Distance Along", false},
        {"Line DEOL", "Line Distance Remain", false},
        {"Line DX", "Line Distance Across", false},
        {"Mainline Bearing", "Mainline SOL Bearing", false},
        {"Height Result Sd", "Height Result Height Sd", false},
        {"Event Abbrevation", "Event Abbreviation", false},
        {"Height Result MSL", "Height Result MWL Model", false},
        {"Height Result MSL Status", "Height Result MWL Model Status", false},
        {"USBL Horizontal Range", "USBL Range", false},
        {"USBL Slant Range", "USBL Range", true},
        {"Layback Horizontal Range", "Layback Range", false},
        {"Layback Slant Range", "Layback Range", true},
        {"Bargetrack Layback Horizontal Range", "Bargetrack Layback Range", false},
        {"Bargetrack Layback Slant Range", "Bargetrack Layback Range", true},
        {"Dredge Result Emergency Hoist Alarm", "Dredge Result Intrusion Alarm", false},
        {"Vertical Datum Name", "Chart Datum Name", false},
        {"Vertical Datum Height Offset", "Chart Datum Height Offset", false},
        {"Node Result Vertical Datum Height", "Node Result Chart Datum Height", false},
        {"KVT Depth", "KVT Transducer Depth", false},
        {"Grid Result Sounding Grid", "Grid Result Source", false},
        {"SBE Draft Correction", "SBE Draft", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        CTaboluItem item;
        item.SetFieldFromName(c.stored);
        // The lines below need a valid id, hence ASSERT. It leaves the whole test, so the rows
        // after a failing one are not run.
        ASSERT_GE(item.m_id, 0);
        EXPECT_EQ(GetFieldName(item.m_id), CString(c.current));
        EXPECT_EQ((item.m_property.m_flags & CTaboluProperty::kSlantRange) != 0, c.slant);
    }
    // The catalogue name of field 663 ends in a blank, and the blank counts: "MONITORING " is
    // found, "Monitoring" is not. "layback slant range" fails because an older name is renamed
    // only in its exact letter case, and it is no catalogue name itself.
    struct Lookup
    {
        const char* stored;
        int id;
    } lookups[] = {
        {"", -1},           {"No Such Field", -1},       {"vessel comment", 50}, {"General", 23}, {"MONITORING ", 663},
        {"Monitoring", -1}, {"layback slant range", -1}, {"Layback Range", 302}};
    for (const Lookup& l : lookups)
    {
        CTaboluItem item;
        item.SetFieldFromName(l.stored);
        EXPECT_EQ(item.m_id, l.id) << l.stored;
    }
}

// The formats a field gets from its catalogue flags, with its defaults.
TEST(TaboluItem, ConfigureForFieldGivesTheFormatsOfTheFlags)
{
    // The four flags after the field id tell which format pointers must be set. A configured field
    // in this table gets exactly one format and the other three stay null, so code that reads a
    // format has to check its pointer first.
    struct Case
    {
        int field;
        bool text, number, geo, time;
        bool longitude;
        int unit;
        uint32_t level;
    } cases[] = {
        {50, true, false, false, false, false, 0, 0},    // comment
        {62, false, false, true, false, false, 0, 0},    // latitude: no level, geographic
        {63, false, false, true, false, true, 0, 0},     // longitude
        {64, false, true, false, false, false, 0, 0x20}, // a height starts at chart datum
        {97, false, true, false, false, false, 13, 0},   // bearing in degrees
        {367, false, true, false, false, false, 18, 0},  // rate of turn
        {208, false, true, false, false, false, 9, 0},   // speed
        {539, false, true, false, false, false, 23, 0},  // production
        {71, false, false, false, true, false, 0, 0},    // time
        {-1, false, false, false, false, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        CTaboluItem item(c.field);
        const CTaboluProperty& p = item.m_property;
        EXPECT_EQ(p.m_textFormat != nullptr, c.text);
        EXPECT_EQ(p.m_nrFormat != nullptr, c.number);
        EXPECT_EQ(p.m_geoFormat != nullptr, c.geo);
        EXPECT_EQ(p.m_timeFormat != nullptr, c.time);
        EXPECT_EQ(p.m_translator != nullptr, c.field != -1); // a new item without a field is not configured
        // Only a geographic field has this format, so the pointer may be followed only here.
        if (c.geo)
        {
            EXPECT_EQ((p.m_geoFormat->m_flags & CTaboluGeoFormat::kLongitude) != 0, c.longitude);
        }
        EXPECT_EQ(p.m_unit, c.unit);
        // Compares the whole level group and not one bit, so that a second level set by mistake
        // would show.
        EXPECT_EQ(p.m_flags & CTaboluProperty::kLevelMask, c.level);
    }
    CTaboluItem integer(52); // "Vessel Id"
    ASSERT_NE(integer.m_property.m_nrFormat, nullptr);
    EXPECT_EQ(integer.m_property.m_nrFormat->m_pattern, CString("%d"));
    EXPECT_EQ(integer.m_property.m_nrFormat->m_kind, 1);
    // The flags are compared as a whole: an integer field starts with kInteger and no other number
    // flag.
    EXPECT_EQ(integer.m_property.m_nrFormat->m_flags, CTaboluNrFormat::kInteger);
}

TEST(TaboluItem, FieldDefaults)
{
    CTaboluItem kp(421);
    EXPECT_EQ(kp.m_property.m_nrFormat->m_pattern, CString("%.3lf"));
    EXPECT_EQ(kp.m_property.m_nrFormat->m_kind, 4);
    CTaboluItem disk(130);
    // Three divisions in a row turn 1073741824, which is 1024 * 1024 * 1024, into 1.
    EXPECT_EQ(disk.m_property.m_nrFormat->GetOperatorsText(), CString("DIV 1024,DIV 1024,DIV 1024"));
    CTaboluItem clock(700);
    EXPECT_EQ(clock.m_property.m_nrFormat->GetOperatorsText(), CString("MUL 1000"));
    EXPECT_EQ(clock.m_property.m_nrFormat->m_kind, 2);
    CTaboluItem date(72);
    // Fields 72 and 435 both get a time format; the kind in it, 6 or 10, is what tells them apart.
    EXPECT_EQ(date.m_property.m_timeFormat->m_kind, 6);
    CTaboluItem span(435);
    EXPECT_EQ(span.m_property.m_timeFormat->m_kind, 10);
    // The temporary item lives until the end of the full expression, which is long enough to read
    // a number from it; a pointer or reference kept from it would dangle.
    EXPECT_EQ(CTaboluItem(42).m_property.m_parameter, 9);
    EXPECT_EQ(CTaboluItem(330).m_property.m_parameter, 13);
    EXPECT_EQ(CTaboluItem(708).m_property.m_source, 1);
    EXPECT_EQ(CTaboluItem(718).m_property.m_attribute, 3);
    CTaboluItem kvt(720);
    EXPECT_EQ(kvt.m_property.m_source, 3);
    EXPECT_TRUE(kvt.m_property.m_flags & CTaboluProperty::kNorthTrue);

    // An s52 of -1 means that the rule brings no colour. Field 672 has a colour for "1" but none
    // for its catch-all text "Unknown". Field 451 has no matching rule, so its value "1" passes
    // through unchanged.
    struct Translation
    {
        int field;
        const char* value;
        const char* text;
        int s52;
    } translations[] = {
        {73, "9", "No timetags received", -1},
        {73, "6", "No matching timetag found", -1},
        {74, "4", "Replaying", -1},
        {136, "7", "ON LOW BATTERY", -1},
        {186, "2", "PROFILE", -1},
        {672, "1", "Warning", 22},
        {672, "9", "Unknown", -1},
        {710, "8", "ABOVE DESIGN", -1},
        {710, "11", "unknown status", -1},
        {451, "1", "1", -1},
    };
    for (const Translation& t : translations)
    {
        SCOPED_TRACE(t.field);
        CTaboluItem item(t.field);
        CTaboluViewProperty view;
        // Translate replaces the text in place and puts the colour into the view, so each row
        // needs its own copy of the value and a new view.
        CString value = t.value;
        item.m_property.m_translator->Translate(value, &view, 4);
        EXPECT_EQ(value, CString(t.text));
        EXPECT_EQ(view.m_translatedS52, t.s52);
    }
    // The tide status texts come from the resource texts of the database's table.
    CTaboluItem tide(475);
    // Thirteen rules for the codes 0 to 12 and one last rule for anything else. The loop and the
    // checks after it index the rules directly, hence ASSERT.
    ASSERT_EQ(tide.m_property.m_translator->Rules().size(), 14u);
    for (int code = 0; code <= 12; ++code)
        EXPECT_EQ(tide.m_property.m_translator->Rules()[code].output, GetOutputChoiceText(code));
    // The "*" rule matches any input, so it has to come after the rules for single codes; its text
    // is the one that the table gives for the code -1.
    EXPECT_EQ(tide.m_property.m_translator->Rules()[13].input, CString("*"));
    EXPECT_EQ(tide.m_property.m_translator->Rules()[13].output, GetOutputChoiceText(-1));
}

// A user's format survives a change to a field of the same kind.
TEST(TaboluItem, ReconfiguringKeepsTheUsersFormat)
{
    CTaboluItem item(421);
    // An edited pattern that differs from the default "%.3lf" of this field, so a reset to the
    // default would be noticed.
    item.m_property.m_nrFormat->m_pattern = "%.1lf";
    // The return value tells whether the format was replaced. Fields 421 and 566 both use a number
    // format, so the answer is false and the user's pattern stays.
    EXPECT_FALSE(item.m_property.ConfigureForField(566, true));
    EXPECT_EQ(item.m_property.m_nrFormat->m_pattern, CString("%.1lf"));
    // To a time field: the number format goes, the time defaults apply.
    EXPECT_TRUE(item.m_property.ConfigureForField(435, true));
    EXPECT_EQ(item.m_property.m_nrFormat, nullptr);
    EXPECT_EQ(item.m_property.m_timeFormat->m_kind, 10);
    // A view is kept across a change.
    item.m_property.m_view = std::make_unique<CTaboluViewProperty>();
    item.m_property.m_view->m_row = 4;
    // Field 50 takes a text format in place of the time format, yet the view with its row must
    // outlive the change.
    item.m_property.ConfigureForField(50, false);
    ASSERT_NE(item.m_property.m_view, nullptr);
    EXPECT_EQ(item.m_property.m_view->m_row, 4);
}

TEST(TaboluItem, TemplateDefaultsForANewItem)
{
    // One property is filled with a number, a time and a text format, so that it can act as the
    // template for items of different kinds. An item should take from it only what its own field
    // uses.
    CTaboluProperty defaults;
    defaults.ConfigureForField(421, false); // a number format
    defaults.m_nrFormat->m_pattern = "%.4lf";
    // All three flags are set together; the items below show that a field picks up the flag that
    // concerns it and ignores the others. The bearing takes kNorthTrue but not kApplyCmO.
    defaults.m_flags = CTaboluProperty::kNorthTrue | CTaboluProperty::kApplyCmO | CTaboluProperty::kDeskew;
    defaults.m_timeFormat = std::make_unique<CTaboluTimeFormat>();
    defaults.m_timeFormat->m_pattern = "%H%M";
    defaults.m_textFormat = std::make_unique<CTaboluTextFormat>();
    defaults.m_textFormat->m_pattern = "<%s>";

    CTaboluItem bearing(97, &defaults); // north-reference default
    EXPECT_TRUE(bearing.m_property.m_flags & CTaboluProperty::kNorthTrue);
    EXPECT_FALSE(bearing.m_property.m_flags & CTaboluProperty::kApplyCmO);
    EXPECT_EQ(bearing.m_property.m_nrFormat->m_pattern, CString("%.4lf"));
    CTaboluItem mru(266, &defaults); // computed-minus-observed default
    EXPECT_TRUE(mru.m_property.m_flags & CTaboluProperty::kApplyCmO);
    CTaboluItem node(343, &defaults); // deskew default
    EXPECT_TRUE(node.m_property.m_flags & CTaboluProperty::kDeskew);
    // The field's own "%.3lf" wins over the template's "%.4lf", unlike for the bearing above.
    CTaboluItem kp(566, &defaults); // KP keeps its three decimals
    EXPECT_EQ(kp.m_property.m_nrFormat->m_pattern, CString("%.3lf"));
    // Pattern and operators are taken separately: the pattern comes from the template, the three
    // divisions from the field.
    CTaboluItem disk(130, &defaults); // its operators stay
    EXPECT_EQ(disk.m_property.m_nrFormat->m_pattern, CString("%.4lf"));
    EXPECT_EQ(disk.m_property.m_nrFormat->m_operators.size(), 3u);
    // A floating-point pattern such as "%.4lf" does not suit an integer value, so the template
    // must not reach these fields.
    CTaboluItem id(52, &defaults); // integers keep "%d"
    EXPECT_EQ(id.m_property.m_nrFormat->m_pattern, CString("%d"));
    CTaboluItem span(111, &defaults);
    EXPECT_EQ(span.m_property.m_timeFormat->m_pattern, CString("%H%M"));
    // The template gives the pattern, but the kind stays the field's own 10.
    EXPECT_EQ(span.m_property.m_timeFormat->m_kind, 10);
    CTaboluItem name(51, &defaults); // a text field takes the text defaults
    EXPECT_EQ(name.m_property.m_textFormat->m_pattern, CString("<%s>"));
    CTaboluItem comment(50, &defaults); // a comment does not
    EXPECT_EQ(comment.m_property.m_textFormat->m_pattern, CString("%s"));
}

TEST(TaboluItem, UnitsLevelsAndHeadings)
{
    // The factors convert from the unit set here, so with feet the "Feet" row has the factor 1 and
    // "Millimeters" 304.8.
    SetUnit(UNIT_FEET);
    // Angles and turn rates do not depend on the length unit. They start from degrees and degrees
    // per second: 360 degrees are 400 grads, and one degree per second is 60 / 360 = 1/6 turn per
    // minute. For speed, 1 foot per second is 0.3048 * 3600 / 1852, about 0.59 knots.
    struct Unit
    {
        const char* text;
        int code;
        double factor;
    } units[] = {
        {"knots", 8, 0.3048 * 3600 / 1852},
        {"Millimeters", 1, 304.8},
        {"Nautical Miles", 7, 0.3048 / 1852},
        {"Feet", 5, 1.0},
        {"Grads", 15, 400.0 / 360.0},
        {"RADIANS/MINUTE", 20, 3.14159265358979323846 / 180 * 60},
        {"RPM", 21, 1.0 / 6.0},
        {"meters/second\xC2\xB2", 22, 0.3048},
        {"In Situ (m\xC2\xB3/sec)", 23, 1.0},
        {"Furlongs", 0, 1.0},
    };
    for (const Unit& u : units)
    {
        SCOPED_TRACE(u.text);
        CTaboluProperty p;
        // A preset other than 0 shows that an unknown unit such as "Furlongs" resets the code to
        // 0, with the factor 1.
        p.m_unit = 3;
        p.SetUnitFromText(u.text);
        EXPECT_EQ(p.m_unit, u.code);
        EXPECT_NEAR(p.m_unitFactor, u.factor, 1e-12);
        // Code 0 has no text, so only known units can be read back. Letter case is ignored because
        // the table spells some units differently on purpose.
        if (u.code)
        {
            EXPECT_EQ(CTaboluProperty::GetUnitText(u.code).CompareNoCase(u.text), 0);
        }
    }
    // The unit outlives the loop's properties, so metres must be set again or later checks would
    // go on in feet.
    SetUnit(UNIT_METERS);
    EXPECT_EQ(CTaboluProperty::GetUnitText(0), CString());
    EXPECT_EQ(CTaboluProperty::GetUnitText(30), CString());

    CTaboluProperty p;
    p.SetLevelFromText("Chart");
    // The second level has to replace the first. If the bits were only added, chart and WGS84
    // would both be set and the comparison of the masked group would fail.
    p.SetLevelFromText("wgs84");
    EXPECT_EQ(p.m_flags & CTaboluProperty::kLevelMask, CTaboluProperty::kLevelWgs84);
    // The survey level is the absence of level bits, so choosing it means clearing the group.
    // "Hdg" below does the same in the heading group.
    p.SetLevelFromText("Survey");
    EXPECT_EQ(p.m_flags & CTaboluProperty::kLevelMask, 0u);
    p.SetOrientationFromText("hdg+mru");
    EXPECT_EQ(p.m_flags & CTaboluProperty::kHeadingMask, CTaboluProperty::kHeadingMru);
    p.SetOrientationFromText("Hdg");
    EXPECT_EQ(p.m_flags & CTaboluProperty::kHeadingMask, 0u);
    p.SetNorthReferenceFromText("true");
    EXPECT_EQ(CTaboluProperty::GetNorthReferenceText(p.m_flags & CTaboluProperty::kNorthTrue), CString("True"));
    EXPECT_EQ(CTaboluProperty::GetPpsStatusText(12), CString("Unknown"));
}

TEST(TaboluItem, FixedTextAndCopies)
{
    CTaboluItem file(77); // "Storage Db": a file path
    // Without kFullPath only the part after the last backslash is kept. The flag is looked at when
    // the text is set, so the path must be set again after the flag changes.
    file.SetFixedText("D:\\Jobs\\Survey\\run.db");
    EXPECT_EQ(file.m_fixedText, CString("run.db"));
    file.m_property.m_textFormat->m_flags |= CTaboluTextFormat::kFullPath;
    file.SetFixedText("D:\\Jobs\\Survey\\run.db");
    EXPECT_EQ(file.m_fixedText, CString("D:\\Jobs\\Survey\\run.db"));
    EXPECT_EQ(file.m_property.m_valueType, 4);

    // Field 74 has translation rules but no text format, and without a text format the fixed text
    // stays empty.
    CTaboluItem status(14 + 60); // "Recording Status": translated, no text format
    status.SetFixedText("1");
    EXPECT_EQ(status.m_fixedText, CString());
    CTaboluItem comment(24);
    comment.m_property.m_textFormat->m_kind = 2;
    comment.m_property.m_textFormat->SetPattern("[#S]");
    // The rule's input carries the brackets of the pattern, so it can match only if the pattern is
    // applied before the translation. "abc" is put in place of #S first, and the bracketed result
    // then becomes "found".
    comment.m_property.m_translator->AddRuleFromValues(0, "[ABC]", "found", 3, -1);
    // The view receives the colour of the matching rule; m_colourApplied below shows that it
    // arrived.
    comment.m_property.m_view = std::make_unique<CTaboluViewProperty>();
    comment.SetFixedText("abc");
    EXPECT_EQ(comment.m_fixedText, CString("found"));
    EXPECT_TRUE(comment.m_property.m_view->m_colourApplied);

    comment.m_subItems.push_back(std::make_unique<CTaboluItem>(50));
    comment.m_subItems.back()->m_uid = 12;
    CTaboluItem copy;
    copy = comment;
    ASSERT_EQ(copy.m_subItems.size(), 1u);
    // The item owns its sub items and formats, so a copy needs objects of its own. Different
    // addresses with equal content prove that; a shared object would let an edit in the copy
    // change its source.
    EXPECT_NE(copy.m_subItems[0].get(), comment.m_subItems[0].get());
    EXPECT_EQ(copy.m_subItems[0]->m_uid, 12);
    EXPECT_NE(copy.m_property.m_textFormat.get(), comment.m_property.m_textFormat.get());
    EXPECT_EQ(copy.m_property.m_textFormat->m_pattern, CString("[#S]"));
    copy.Reset();
    EXPECT_TRUE(copy.m_subItems.empty());
    EXPECT_EQ(copy.m_ids[CTaboluItem::kNodeId1], -1);
    EXPECT_EQ(copy.m_ids[CTaboluItem::kStrategyId], -1);
    EXPECT_EQ(copy.m_ids[CTaboluItem::kAdjId2], -1);
    // The slots do not share one empty value: the three ids above go back to -1, this one to 0.
    EXPECT_EQ(copy.m_ids[CTaboluItem::kObjId1], 0);
}
