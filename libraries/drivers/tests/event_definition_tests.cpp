// The event definition model against archives written by an independent
// encoder (tools/event_definition_reference.py): values, byte-identical
// re-saves, the version-1 template's legacy properties, bad schemas and
// damaged counts; and symbols read from files.
#include <gtest/gtest.h>

#include "libraries/drivers/EventDefinition.h"
#include "libraries/drivers/tests/event_archive_helpers.h"
#include "platform/win32/tests/folders_fixture.h"

using namespace Rux::Event;
using rux_test::ArchiveBytes;
using rux_test::EventReference;
using rux_test::LoadObject;
using rux_test::SaveObject;

namespace
{
// Flattens a collection to its descriptions in stored order, so that one vector comparison checks
// which properties are there, how many and in what sequence.
std::vector<CString> PropertyDescriptions(const TemplatePropertyCollection& properties)
{
    std::vector<CString> out;
    for (const TemplateProperty& p : properties.Items())
        out.push_back(p.Description);
    return out;
}
} // namespace

TEST(EventDefinition, ReferenceArchivesLoadAndSaveByteIdentical)
{
    const CByteArray bytes = EventReference("templates");
    TemplateCollection templates;
    ASSERT_EQ(LoadObject(templates, bytes), "");
    EXPECT_EQ(templates.ObservationId, 75);
    ASSERT_EQ(templates.Templates.size(), 2u);
    const Template& fix = templates.Templates[0];
    EXPECT_EQ(fix.ID.EventID, 1);
    EXPECT_EQ(fix.ID.ClassID, 10);
    // The archive holds the accented letter as the single byte E9; the loaded string holds it as
    // the UTF-8 pair C3 A9. Saving has to turn it back, or the byte comparison below fails.
    EXPECT_EQ(fix.ID.Description, "Fix mark \xC3\xA9");
    ASSERT_EQ(fix.Properties.GetCount(), 2);
    const TemplateProperty& depth = fix.Properties.GetAt(1);
    EXPECT_EQ(depth.Type, PropertyCustomFloat);
    EXPECT_FALSE(depth.AllowCustom);
    EXPECT_TRUE(depth.Validation);
    EXPECT_EQ(depth.ValidationLimitMin, -12.5);
    EXPECT_EQ(depth.ValidationLimitMax, 1234.125);
    ASSERT_EQ(depth.PredefinedItems.size(), 3u);
    EXPECT_EQ(depth.PredefinedItems[1], "2.75");
    EXPECT_EQ(depth.PredefinedItems[2].GetLength(), 300); // the long string prefix
    EXPECT_EQ(fix.Type.SupportedTypes, 0x06);
    EXPECT_EQ(fix.Links.EventIDs, (std::vector<int32_t>{7, 5, 7})); // repeats kept as stored
    EXPECT_EQ(fix.Action, 3);
    EXPECT_EQ(fix.SequenceNumber, 4);
    EXPECT_EQ(fix.ASCIILoggingAction, 200);
    EXPECT_EQ(fix.Icon.SymbolName, "fix.ico");
    EXPECT_EQ(fix.Icon.SymbolBinaryData.GetSize(), 770);
    EXPECT_EQ(fix.DrawOptions.Orientation, 2);
    EXPECT_EQ(fix.DrawOptions.AnchorPoint, 3);
    EXPECT_EQ(fix.DrawOptions.FixedHeight, 7.25);
    EXPECT_EQ(fix.DrawOptions.ShowOptions, 0x1003Fu);
    EXPECT_EQ(fix.DrawOptions.Symbol.SymbolType, CSymbol::BlockFile);
    // The second template was written with every default of a new one.
    Template fresh;
    fresh.ID.EventID = 2;
    fresh.ID.ClassID = 10;
    EXPECT_EQ(templates.Templates[1], fresh);
    // Saving must not tidy what was read: dropping the second 7 from the links 7, 5, 7, for
    // example, would change the bytes.
    EXPECT_EQ(ArchiveBytes(SaveObject(templates)), ArchiveBytes(bytes));
    // The argument is an event id, not a position: 2 finds the second template, at index 1, and an
    // id that no template has gives end().
    EXPECT_NE(templates.FindTemplateNode(2), templates.end());
    EXPECT_EQ(templates.FindTemplateNode(3), templates.end());

    const CByteArray classBytes = EventReference("classes");
    TemplateClassCollection classes;
    ASSERT_EQ(LoadObject(classes, classBytes), "");
    ASSERT_EQ(classes.Classes.size(), 2u);
    EXPECT_EQ(classes.Classes[0].ClassId, 10);
    EXPECT_EQ(classes.Classes[0].ClassSequential, 1);
    EXPECT_EQ(classes.Classes[0].ClassName, "Sequential class");
    EXPECT_EQ(classes.Classes[0].ClassIcon.SymbolBinaryData.GetSize(), 40);
    EXPECT_EQ(ArchiveBytes(SaveObject(classes)), ArchiveBytes(classBytes));

    // A copy compares equal until one field of a nested list changes.
    TemplateCollection copy = templates;
    EXPECT_TRUE(EqualEventTemplateSets(copy, templates));
    copy.Templates[0].Properties.GetAt(1).PredefinedItems[0] = "1.6";
    EXPECT_FALSE(EqualEventTemplateSets(copy, templates));
    copy = templates;
    // The change only shows if byte 5 of the reference icon is not already 0. The copy was taken
    // afresh just before, so this byte is the single difference.
    copy.Templates[0].Icon.SymbolBinaryData.SetAt(5, 0);
    EXPECT_FALSE(copy == templates);
}

TEST(EventDefinition, VersionOneTemplateTurnsTypeBitsIntoProperties)
{
    Template old;
    ASSERT_EQ(LoadObject(old, EventReference("template-v1")), "");
    EXPECT_EQ(PropertyDescriptions(old.Properties),
              (std::vector<CString>{"Comment", "Length", "Width", "Height", "Location"}));
    // The five legacy kinds are bits 0, 3, 4, 5 and 6, together 0x79, the value passed to
    // AddLegacyProperties below. Bits 1 and 2, the 0x06 left here, stay type bits and do not
    // become properties.
    EXPECT_EQ(old.Type.SupportedTypes, 0x06);
    EXPECT_EQ(old.ASCIILoggingAction, 0);
    EXPECT_EQ(old.Action, 9);
    // Saving does not write the version-1 layout back, so the result is compared with a second
    // reference and not with the bytes that were read.
    EXPECT_EQ(ArchiveBytes(SaveObject(old)), ArchiveBytes(EventReference("v1-as-read")));

    // A kind already held is not added twice; the order of the table holds.
    TemplatePropertyCollection held;
    // This property has the type of a legacy kind but its own description. It stays first and no
    // "Length" is added, so kinds are matched by Type and not by text.
    TemplateProperty length;
    length.Type = PropertyTargetLength;
    length.Description = "Own length";
    held.Add(length);
    held.AddLegacyProperties(0x79);
    EXPECT_EQ(PropertyDescriptions(held),
              (std::vector<CString>{"Own length", "Comment", "Width", "Height", "Location"}));
    const TemplateProperty& comment = held.GetAt(1);
    EXPECT_EQ(comment.Type, PropertyComment);
    EXPECT_TRUE(comment.AllowCustom);
    EXPECT_FALSE(comment.Validation);
}

TEST(EventDefinition, UnknownVersionsRaiseTheClassesBadSchema)
{
    // Each object saved, its leading version replaced by 9.
    const auto refused = [](auto object) {
        CByteArray bytes = SaveObject(object);
        // One byte is enough: the version comes first, low byte first, and the other bytes of a
        // small version are zero.
        bytes.SetAt(0, 9);
        return LoadObject(object, bytes);
    };
    // The 7 is the badSchema cause of CArchiveException, put in front by LoadObject. The text is
    // compared whole, so its double space counts, as does the trailing space after Template below.
    EXPECT_EQ(refused(CSymbol()), "7:Bad Schema  Rux::Event::CSymbol");
    EXPECT_EQ(refused(CEventTemplateId()), "7:Bad Schema  Rux::Event::CEventTemplateId");
    EXPECT_EQ(refused(TemplateProperty()), "7:Bad Schema  Rux::Event::TemplateProperty");
    EXPECT_EQ(refused(TemplatePropertyCollection()), "7:Bad Schema  Rux::Event::TemplatePropertyCollection");
    EXPECT_EQ(refused(CType()), "7:Bad Schema  Rux::Event::CType");
    EXPECT_EQ(refused(CLinks()), "7:Bad Schema  Rux::Event::CLinks");
    EXPECT_EQ(refused(CDrawOptions()), "7:Bad Schema  Rux::Event::CDrawOptions");
    EXPECT_EQ(refused(Template()), "7:Bad Schema  Rux::Event::Template ");
    EXPECT_EQ(refused(Class()), "7:Bad Schema  Rux::Event::Class");
    EXPECT_EQ(refused(TemplateCollection()), "7:Bad Schema  Rux::Event::TemplateCollection");
    EXPECT_EQ(refused(TemplateClassCollection()), "7:Bad Schema  Rux::Event::TemplateClassCollection");

    // The collection keeps the templates read before the bad one.
    TemplateCollection two;
    two.Templates.resize(2);
    CByteArray bytes = SaveObject(two);
    // The collection's own header takes 12 bytes and the rest splits into two equal halves, so
    // this is the first byte of the second template, the low byte of its version. Templates with
    // different contents would move it.
    const int second = 12 + (bytes.GetSize() - 12) / 2; // both templates are alike
    bytes.SetAt(second, 7);
    TemplateCollection read;
    EXPECT_EQ(LoadObject(read, bytes), "7:Bad Schema  Rux::Event::Template ");
    // A failed load leaves the target partly filled: the first template was added before the
    // second was refused. Code that catches the exception cannot take the object as unchanged.
    EXPECT_EQ(read.Templates.size(), 1u);
}

TEST(EventDefinition, DamagedCountsAndShortArchivesAreRefused)
{
    const CByteArray full = EventReference("templates");
    // Every cut of the archive ends in the end-of-file error, never in a crash.
    for (int cut = 0; cut < full.GetSize(); cut += 7)
    {
        // Starting at 0 covers the empty archive. As 7 is odd, the cuts also fall inside 4-byte
        // values, at remainders 0, 3, 2 and 1 in turn, and not only between them.
        CByteArray part(full);
        part.SetSize(cut);
        TemplateCollection templates;
        EXPECT_EQ(LoadObject(templates, part).substr(0, 2), "3:") << cut;
    }
    struct Case
    {
        const char* name;
        int offset; // of an int32 in the archive
        int32_t value;
        const char* cause;
    };
    // Cause 3 is end of file, 5 a bad index and 7 a bad schema. The first template starts at 12
    // and its id at 16. The id takes 12 bytes for its version and two numbers, then three strings
    // with one length byte each: 4 + 2 + 11. These 29 bytes end at 45, the property collection's
    // version fills 45 to 48, and its count starts at 49.
    const Case cases[] = {
        {"template count huge", 8, 0x7FFFFFFF, "3:"},
        {"template count negative", 8, -1, "5:"},
        // The first template's id (version, two ids, "FIX", "F", "Fix mark \xE9")
        // runs from 16 to 45; the property collection's version, then its count.
        {"property count huge", 49, 0x7FFFFFFF, "7:"}, // the next object read as a property
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CByteArray bytes(full);
        std::memcpy(bytes.GetData() + c.offset, &c.value, 4);
        TemplateCollection templates;
        EXPECT_EQ(LoadObject(templates, bytes).substr(0, 2), c.cause);
    }
}

TEST(EventDefinition, DefaultsAndLinks)
{
    const Template t;
    EXPECT_EQ(t.ID.Code, "undef");
    EXPECT_EQ(t.ID.Abbreviation, "undef");
    EXPECT_EQ(t.ID.Description, "undef");
    EXPECT_EQ(t.Icon.SymbolType, CSymbol::IconFile);
    EXPECT_EQ(t.DrawOptions.Symbol.SymbolType, CSymbol::NoFileKind);
    EXPECT_EQ(t.DrawOptions.FixedHeight, 5.0);
    EXPECT_EQ(Class().ClassId, -1);

    CLinks links;
    // AddUnique skips an id already held and keeps the order of first arrival; 0 is taken like the
    // other ids. Loading an archive differs, as it keeps repeats.
    for (int32_t id : {7, 5, 7, 0, 5})
        links.AddUnique(id);
    EXPECT_EQ(links.EventIDs, (std::vector<int32_t>{7, 5, 0}));
}

class EventSymbolFile : public rux_test::TempTree
{};

TEST_F(EventSymbolFile, LoadFromFileByExtension)
{
    const std::string icon = Write("icons/Mark.Ico", "ICONBYTES");
    const std::string block = Write("icons/anchor.PRO", "PRO");
    const std::string other = Write("icons/pic.bmp", "BM");
    const std::string empty = Write("icons/empty.ico", "");
    struct Case
    {
        std::string path;
        // The extension demanded, without a dot and in any letter case: "ico" accepts Mark.Ico. An
        // empty string demands none.
        const char* required;
        bool result;
        int32_t type;
        const char* name;
        int bytes;
    };
    // Each case starts from a symbol of kind 9 named "before" with one byte.
    const Case cases[] = {
        {icon, "", true, CSymbol::IconFile, "Mark.Ico", 9},
        {icon, "ico", true, CSymbol::IconFile, "Mark.Ico", 9},
        {block, "", true, CSymbol::BlockFile, "anchor.PRO", 3},
        {other, "", true, CSymbol::NoFileKind, "pic.bmp", 2},
        {block, "ico", false, 9, "before", 1},                 // wrong kind: nothing changes
        {Path("icons/gone.ico"), "", false, 9, "gone.ico", 1}, // missing: only the name
        {empty, "", false, 9, "", 0},                          // empty: name and bytes emptied
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path + " " + c.required);
        // Name, kind and bytes start with marker values so that each failure shows how far it got.
        // A false result does not mean an untouched symbol: a missing file has already replaced
        // the name, and an empty file clears name and bytes but leaves the kind at 9.
        CSymbol symbol(9);
        symbol.SymbolName = "before";
        const BYTE one = 1;
        symbol.SetData(&one, 1);
        EXPECT_EQ(symbol.LoadFromFile(c.path.c_str(), c.required), c.result);
        EXPECT_EQ(symbol.SymbolType, c.type);
        EXPECT_EQ(symbol.SymbolName, c.name);
        EXPECT_EQ(symbol.SymbolBinaryData.GetSize(), c.bytes);
    }

    CSymbol symbol;
    ASSERT_TRUE(symbol.LoadFromFile(icon.c_str(), ""));
    EXPECT_TRUE(symbol.SaveToFile(Path("out.ico").c_str()));
    CSymbol again;
    ASSERT_TRUE(again.LoadFromFile(Path("out.ico").c_str(), "ICO"));
    EXPECT_EQ(again.SymbolBinaryData, symbol.SymbolBinaryData);
    EXPECT_FALSE(CSymbol().SaveToFile(Path("none.ico").c_str()));
    EXPECT_FALSE(symbol.SaveToFile(Path("no/such/folder/x.ico").c_str()));
}
