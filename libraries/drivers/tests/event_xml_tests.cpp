// The event-definition file: what Save writes read back by python's
// xml.etree (tools/event_xml_reference.py) and by coreutils base64, files with
// byte-order marks, the reader's leniency and strictness element by element,
// and where definition files are found.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "libraries/drivers/EventStorageXml.h"
#include "libraries/drivers/tests/drivers_fixture.h"
#include "platform/mfc/Archive.h"

using namespace Rux::Event;

namespace
{
// Returns what the command prints, or an empty string if it can't be started. The exit status is
// not looked at, so a failing tool shows up as text that differs from the expected one.
std::string RunText(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        // A line longer than the buffer arrives in pieces, which appending joins again.
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

std::string Hex(const CByteArray& bytes)
{
    std::string out;
    // Two digits and the terminator: a byte needs no more, and "%02x" keeps the leading zero, so
    // 10 gives "0a".
    char buf[3];
    for (int i = 0; i < bytes.GetSize(); ++i)
    {
        std::snprintf(buf, sizeof buf, "%02x", bytes[i]);
        out += buf;
    }
    return out;
}

std::string SymbolLine(const CSymbol& s)
{
    return std::to_string(s.SymbolType) + "," + s.SymbolName.GetString() + "," + Hex(s.SymbolBinaryData);
}

// Three decimals are what the file keeps, so -12.5 becomes "-12.500" on both sides of the
// comparison.
std::string Fixed3(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// The lines tools/event_xml_reference.py prints, made from the model.
std::string Dump(const TemplateCollection& templates, const TemplateClassCollection& classes)
{
    // The order is the version, the classes, then for each template its event line, its draw line
    // and its property lines. The result is compared as one string, so a change to order,
    // separators or number format has to be made in the Python script too.
    std::string out = "version|1\n";
    for (const Class& c : classes.Classes)
        out += "class|" + std::to_string(c.ClassId) + "|" + c.ClassCode.GetString() + "|" +
               std::to_string(c.ClassSequential) + "|" + c.ClassName.GetString() + "|" + SymbolLine(c.ClassIcon) + "\n";
    for (const Template& t : templates.Templates)
    {
        std::string links;
        for (int32_t id : t.Links.EventIDs)
            links += (links.empty() ? "" : ",") + std::to_string(id);
        out += "event|" + std::to_string(t.ID.EventID) + "|" + std::to_string(t.ID.ClassID) + "|" +
               t.ID.Code.GetString() + "|" + t.ID.Abbreviation.GetString() + "|" + t.ID.Description.GetString() + "|" +
               std::to_string(t.Action) + "|" + std::to_string(t.ASCIILoggingAction) + "|" +
               std::to_string(t.SequenceNumber) + "|" + std::to_string(t.Type.SupportedTypes) + "|" + links + "|" +
               SymbolLine(t.Icon) + "\n";
        const CDrawOptions& d = t.DrawOptions;
        out += "draw|" + std::to_string(d.Type) + "|" + std::to_string(d.Orientation) + "|" +
               std::to_string(d.AnchorPoint) + "|" + std::to_string(d.ScalingMode) + "|" + Fixed3(d.FixedHeight) + "|" +
               std::to_string(d.ShowOptions) + "|" + SymbolLine(d.Symbol) + "\n";
        // Properties come out in stored order, with their predefined items joined by semicolons
        // because the bar already separates fields.
        for (const TemplateProperty& p : t.Properties.Items())
        {
            std::string items;
            for (const CString& i : p.PredefinedItems)
                items += (items.empty() ? "" : ";") + std::string(i.GetString());
            out += "property|" + std::to_string(p.Type) + "|" + p.Description.GetString() + "|" +
                   std::to_string(p.AllowCustom ? 1 : 0) + "|" + std::to_string(p.Validation ? 1 : 0) + "|" +
                   Fixed3(p.ValidationLimitMin) + "|" + Fixed3(p.ValidationLimitMax) + "|" + items + "\n";
        }
    }
    return out;
}

// Gives repeatable bytes: Pattern(5, 3) is 3, 40, 77, 114, 151. As 37 is odd, 256 bytes in a row
// hold each byte value once, so the 770-byte icon exercises the whole range, zero included.
CByteArray Pattern(int n, int seed)
{
    CByteArray b;
    for (int i = 0; i < n; ++i)
        b.Add(static_cast<BYTE>((i * 37 + seed) & 0xFF));
    return b;
}

// Pairs one fully filled class and template with one left almost at its defaults, so the round
// trip covers both set and empty fields. Numbers with decimals need at most three here, or the
// model read back would not equal the one saved.
void Sample(TemplateCollection& templates, TemplateClassCollection& classes)
{
    Class c;
    c.ClassId = 10;
    c.ClassCode = "SEQ";
    c.ClassSequential = 1;
    // The angle brackets and the ampersand must be escaped in XML, and the accented letters must
    // turn from UTF-8 in memory into Latin-1 in the file.
    c.ClassName = "Pipe <joints> & \xC3\xA9l\xC3\xA9ments";
    c.ClassIcon.SymbolType = CSymbol::IconFile;
    c.ClassIcon.SymbolName = "class.ico";
    c.ClassIcon.SetData(Pattern(57, 1)); // 76 characters: one full line
    classes.Classes.push_back(c);
    classes.Classes.push_back(Class());

    Template t;
    t.ID.EventID = 1;
    t.ID.ClassID = 10;
    t.ID.Code = "FIX";
    t.ID.Abbreviation = "F";
    t.ID.Description = "Fix \xC3\xA9";
    t.Action = 3;
    // 200 lies above 127, so passing it through a signed byte would bring back -56.
    t.ASCIILoggingAction = 200;
    t.SequenceNumber = 4;
    t.Icon.SymbolName = "fix.ico";
    // 770 bytes make 1028 base64 characters: 13 full lines of 76 and a last one of 40. This is the
    // short-last-line case, against the class icon's single full line.
    t.Icon.SetData(Pattern(770, 2));
    t.Type.SupportedTypes = 0x06;
    TemplateProperty p;
    p.Type = PropertyCustomFloat;
    p.Description = "Depth";
    p.AllowCustom = false;
    p.Validation = true;
    p.ValidationLimitMin = -12.5;
    p.ValidationLimitMax = 1234.125;
    p.PredefinedItems = {"1.5", "2 < 3"};
    t.Properties.Add(p);
    TemplateProperty comment;
    comment.Type = PropertyComment;
    comment.Description = "Comment";
    t.Properties.Add(comment);
    // Deliberately not in ascending order, so sorting the links on the way would show.
    t.Links.EventIDs = {7, 5};
    t.DrawOptions.Type = 2;
    t.DrawOptions.Orientation = 3;
    t.DrawOptions.FixedHeight = 7.25;
    // The top bit is set, so the value exceeds the largest signed 32-bit integer and would be lost
    // in a signed parse that stops there.
    t.DrawOptions.ShowOptions = 0x8000103Fu;
    t.DrawOptions.Symbol.SymbolType = CSymbol::BlockFile;
    t.DrawOptions.Symbol.SymbolName = "block.pro";
    t.DrawOptions.Symbol.SetData(Pattern(5, 3));
    templates.Templates.push_back(t);
    Template plain;
    plain.ID.EventID = 2;
    templates.Templates.push_back(plain);
}

// Supplies small hand-written documents, so the reader can be tested on input that Save would not
// produce.
class EventXml : public rux_test::DriverFolders
{
protected:
    // A file with one class and one event whose parts the cases change.
    static std::string Document(const std::string& event, const std::string& order = "CE")
    {
        // The class has id 4, the same as the ClassID in kEvent, so an unchanged event refers to a
        // class that exists.
        const std::string classes = "<Classes><Class><ClassVersion>1</ClassVersion><ClassId>4</ClassId>"
                                    "<ClassCode>C</ClassCode><ClassName>N</ClassName></Class></Classes>";
        const std::string events = "<Events><Event>" + event + "</Event></Events>";
        // The event text goes in as it is, so a case can also leave elements out. An order other
        // than "CE" puts the events first.
        return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Root><Event_Definition_Version>1"
               "</Event_Definition_Version>" +
               (order == "CE" ? classes + events : events + classes) + "</Root>";
    }
    // This event passes the reader's checks. The cases find and replace exact pieces of it, so a
    // change to the wording or order here must be carried into their search strings.
    static constexpr const char* kEvent =
        "<EventVersion>2</EventVersion><Action>1</Action><SequenceNumber>2</SequenceNumber>"
        "<Icon><SymbolType>1</SymbolType><SymbolName>a.ico</SymbolName><SymbolBinaryData>QUJD</SymbolBinaryData>"
        "</Icon><ID><EventID>9</EventID><ClassID>4</ClassID><Code>c</Code><Abbreviation>a</Abbreviation>"
        "<Description>d</Description></ID><Type><SupportedTypes>2</SupportedTypes></Type>"
        "<Properties></Properties><Links><LinkCount>2</LinkCount><Link1>7</Link1><Link2>5</Link2></Links>"
        "<DrawOptions><Type>1</Type><FixedHeight>5.5</FixedHeight>"
        "<Symbol><SymbolType>0</SymbolType><SymbolName></SymbolName><SymbolBinaryData></SymbolBinaryData>"
        "</Symbol></DrawOptions>";
};
} // namespace

TEST_F(EventXml, SavedFileReadsTheSameInPythonAndBack)
{
    TemplateCollection templates;
    TemplateClassCollection classes;
    Sample(templates, classes);
    const std::string file = Path("defs.xml");
    StorageXml writer(templates, classes);
    ASSERT_TRUE(writer.Save(file));

    // Python reads the file without any of the code under test, so a mistake made alike in Save
    // and Load can't cancel itself out.
    const std::string python =
        RunText(std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_TOOLS + "/event_xml_reference.py " + file);
    EXPECT_EQ(python, Dump(templates, classes));

    // The symbols are coreutils' base64 with CR LF line ends: a full last line
    // keeps its break, a short one has none.
    const std::string text = Read("defs.xml");
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", 0), 0u);
    EXPECT_NE(text.find("\xE9l\xE9ments"), std::string::npos); // Latin-1 in the file
    // One icon ends in a full line and the other in a short one, which covers both rules for the
    // last break.
    for (const CSymbol* s : {&classes.Classes[0].ClassIcon, &templates.Templates[0].Icon})
    {
        const std::string source =
            Write("symbol.bin", std::string(reinterpret_cast<const char*>(s->SymbolBinaryData.GetData()),
                                            s->SymbolBinaryData.GetSize()));
        std::string expected;
        for (char ch : RunText("base64 -w 76 " + source))
            expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        // A full line takes 76 characters plus CR LF, 78 in all. The 57-byte icon gives exactly 78
        // and keeps its break; the 770-byte one gives 13 * 78 + 42 = 1056, which leaves a
        // remainder of 42, so the final two characters go.
        if (expected.size() % 78 != 0) // a short last line has no break
            expected.resize(expected.size() - 2);
        EXPECT_NE(text.find("<SymbolBinaryData>" + expected + "</SymbolBinaryData>"), std::string::npos);
    }

    TemplateCollection readTemplates;
    TemplateClassCollection readClasses;
    // The observation id is not part of the file, so Load must leave it alone. It goes back to 0
    // below because the saved model has 0 and the comparison would otherwise fail.
    readTemplates.ObservationId = 33;
    StorageXml reader(readTemplates, readClasses);
    ASSERT_TRUE(reader.Load(file));
    EXPECT_EQ(readClasses, classes);
    EXPECT_EQ(readTemplates.ObservationId, 33);
    readTemplates.ObservationId = 0;
    EXPECT_EQ(readTemplates, templates);

    // Doubles keep three decimals; a second load replaces, not appends.
    templates.Templates[0].DrawOptions.FixedHeight = 1.23456;
    // The writer was made before the height changed, and the new value must still reach the file,
    // so Save works from the live collections and not from a copy taken at construction.
    ASSERT_TRUE(writer.Save(file));
    ASSERT_TRUE(reader.Load(file));
    // Two templates rather than four show that the second load cleared the first one's result.
    ASSERT_EQ(readTemplates.Templates.size(), 2u);
    EXPECT_EQ(readTemplates.Templates[0].DrawOptions.FixedHeight, 1.235);
}

TEST_F(EventXml, FilesWithByteOrderMarksLoad)
{
    TemplateCollection templates;
    TemplateClassCollection classes;
    Sample(templates, classes);
    ASSERT_TRUE(StorageXml(templates, classes).Save(Path("latin1.xml")));
    // The text changes its encoding but the XML declaration inside still names ISO-8859-1. Both
    // files therefore load correctly only if the byte-order mark outranks the declaration.
    const std::string utf8 = MfcArchiveText::Windows1252ToUtf8(Read("latin1.xml"));
    const std::u16string wide = MfcArchiveText::Utf8ToUtf16(utf8);
    Write("utf8.xml", "\xEF\xBB\xBF" + utf8);
    std::string utf16 = "\xFF\xFE";
    // The mark FF FE announces low byte first, so each unit is written that way: the letter U+00E9
    // becomes E9 00. Bytes are appended singly because the text is full of zero bytes.
    for (char16_t c : wide)
    {
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    Write("utf16.xml", utf16);
    for (const char* name : {"utf8.xml", "utf16.xml"})
    {
        SCOPED_TRACE(name);
        TemplateCollection t;
        TemplateClassCollection c;
        ASSERT_TRUE(StorageXml(t, c).Load(Path(name)));
        EXPECT_EQ(t, templates);
        EXPECT_EQ(c, classes);
    }
}

TEST_F(EventXml, ReaderKeepsWhatPassesItsChecks)
{
    struct Case
    {
        const char* name;
        std::string from, to; // a change of the base event
        size_t events;
        std::string links;      // of the event read
        std::string properties; // kinds of the event read
        int supportedTypes;
    };
    // An event that lacks a required part is dropped whole, while a missing icon is tolerated.
    // Without a Properties element the type bits turn into properties: 9 is 1 + 8, giving kinds
    // 100 and 101, and the bits end at 0; an empty element is enough to keep them. Missing links
    // read as 0 and repeats are dropped, so 7, 7 and a missing third give "7,0", and a count of
    // 2000000000 adds a single 0.
    const Case cases[] = {
        {"base", "", "", 1, "7,5", "", 2},
        {"no properties: type bits become them", "<SupportedTypes>2</SupportedTypes></Type><Properties></Properties>",
         "<SupportedTypes>9</SupportedTypes></Type>", 1, "7,5", "100,101,", 0},
        {"type 9 with properties", "<SupportedTypes>2<", "<SupportedTypes>9<", 1, "7,5", "", 9},
        {"ID without abbreviation", "<Abbreviation>a</Abbreviation>", "", 0, "", "", 0},
        {"no links", "<Links><LinkCount>2</LinkCount><Link1>7</Link1><Link2>5</Link2></Links>", "", 0, "", "", 0},
        {"no draw options", "DrawOptions>", "Other>", 0, "", "", 0},
        {"no fixed height", "<FixedHeight>5.5</FixedHeight>", "", 0, "", "", 0},
        {"icon without data", "<SymbolBinaryData>QUJD</SymbolBinaryData>", "", 0, "", "", 0},
        {"no icon", "Icon>", "NoIcon>", 1, "7,5", "", 2},
        {"empty kind-0 symbol without name", "<SymbolName></SymbolName><SymbolBinaryData></", "<SymbolBinaryData></", 0,
         "", "", 0},
        {"links repeat and run short", "<LinkCount>2</LinkCount><Link1>7</Link1><Link2>5</Link2>",
         "<LinkCount>3</LinkCount><Link1>7</Link1><Link2>7</Link2>", 1, "7,0", "", 2},
        {"link count beyond the elements", "<LinkCount>2</LinkCount>", "<LinkCount>2000000000</LinkCount>", 1, "7,5,0",
         "", 2},
        {"leaves in any order", "<Action>1</Action><SequenceNumber>2</SequenceNumber>",
         "<SequenceNumber>2</SequenceNumber><Action>1</Action>", 1, "7,5", "", 2},
        {"property without description is dropped", "<Properties></Properties>",
         "<Properties><Property><Type>1</Type></Property><Property><Type>2</Type><Description>x</Description>"
         "<PredefinedItems><PredefItem><PredefItemLabel>a</PredefItemLabel></PredefItem></PredefinedItems>"
         "</Property></Properties>",
         1, "7,5", "2,", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Checking that the search string occurs keeps a case from passing on an unchanged event
        // after kEvent is edited.
        std::string event = kEvent;
        // Every occurrence, so that a renamed element keeps its end tag in step.
        ASSERT_TRUE(c.from.empty() || event.find(c.from) != std::string::npos);
        // The search resumes behind the inserted text. "NoIcon>" itself contains "Icon>", so
        // resuming at the same place would find it again and never end.
        for (size_t at = c.from.empty() ? std::string::npos : event.find(c.from); at != std::string::npos;
             at = event.find(c.from, at + c.to.size()))
            event.replace(at, c.from.size(), c.to);
        Write("case.xml", Document(event));
        TemplateCollection templates;
        TemplateClassCollection classes;
        // Load succeeds even where the event is dropped, because the class was read.
        EXPECT_TRUE(StorageXml(templates, classes).Load(Path("case.xml")));
        EXPECT_EQ(classes.Classes.size(), 1u);
        // This must stop the test on a mismatch, since the first template is accessed below.
        ASSERT_EQ(templates.Templates.size(), c.events);
        if (c.events == 0)
            continue;
        const Template& t = templates.Templates[0];
        std::string links, kinds;
        for (int32_t id : t.Links.EventIDs)
            links += (links.empty() ? "" : ",") + std::to_string(id);
        for (const TemplateProperty& p : t.Properties.Items())
            kinds += std::to_string(p.Type) + ",";
        EXPECT_EQ(links, c.links);
        EXPECT_EQ(kinds, c.properties);
        EXPECT_EQ(t.Type.SupportedTypes, c.supportedTypes);
        // The event without an Icon element must also end up with this type, which then comes from
        // the template and not from the file.
        EXPECT_EQ(t.Icon.SymbolType, CSymbol::IconFile);
    }
}

TEST_F(EventXml, DocumentLevelChecks)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool result;
        size_t classes, events;
    };
    const std::string good = Document(kEvent);
    // Changes the first occurrence only. The search string must be present, as replace throws when
    // given npos.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Order matters: an event placed ahead of its class is not read, though the load still
    // succeeds. A version that is no number passes, but -1 is refused. In the last case 24 is the
    // length of the removed ClassCode element, which moves the cut to just before Events, leaving
    // one class without a code and nothing to read.
    const Case cases[] = {
        {"good", good, true, 1, 1},
        {"events before classes", Document(kEvent, "EC"), true, 1, 0},
        {"version abc", with(">1</Event_Definition_Version>", ">abc</Event_Definition_Version>"), true, 1, 1},
        {"version -1", with(">1</Event_Definition_Version>", ">-1</Event_Definition_Version>"), false, 0, 0},
        {"no version", with("Event_Definition_Version>", "Other>").replace(0, 0, ""), false, 0, 0},
        {"not well-formed", good.substr(0, good.size() - 20), false, 0, 0},
        {"nothing readable", with("<ClassCode>C</ClassCode>", "").substr(0, good.find("<Events>") - 24) + "</Root>",
         false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Write("doc.xml", c.text);
        TemplateCollection templates;
        TemplateClassCollection classes;
        templates.Templates.resize(3); // emptied by every load
        // The sizes are checked for failed loads as well: they must leave both collections empty,
        // even when a good class comes before the broken end.
        EXPECT_EQ(StorageXml(templates, classes).Load(Path("doc.xml")), c.result);
        EXPECT_EQ(classes.Classes.size(), c.classes);
        EXPECT_EQ(templates.Templates.size(), c.events);
    }
    TemplateCollection templates;
    TemplateClassCollection classes;
    EXPECT_FALSE(StorageXml(templates, classes).Load(Path("missing.xml")));
}

TEST_F(EventXml, DefinitionFilesAreFoundInTheLastFolderFirst)
{
    // Both.xml is put into the two folders so that the search order decides; Shipped.xml exists in
    // the install folder alone and shows the fallback.
    Write(Inst("XML/Eventing/Both.xml"), "shipped");
    Write(Inst("XML/Eventing/Shipped.xml"), "shipped");
    Write(Data("Eventing/Both.xml"), "machine");
    std::string path;
    ASSERT_TRUE(FindDefinitionFile("Both.xml", path, false));
    EXPECT_EQ(path, Path(Data("Eventing/Both.xml")));
    ASSERT_TRUE(FindDefinitionFile("Shipped.xml", path, false));
    EXPECT_EQ(path, Path(Inst("XML/Eventing/Shipped.xml")));
    EXPECT_FALSE(FindDefinitionFile("None.xml", path, false));

    // With the last argument true a file that doesn't exist yet still gets a path, in the data
    // folder. With false it has to exist.
    ASSERT_TRUE(FindDefinitionFile("New.xml", path, true));
    EXPECT_EQ(path, Path(Data("Eventing/New.xml")));

    // Names from the survey database stay inside the folders.
    Write("outside.xml", "x");
    for (const char* name : {"../../../outside.xml", "sub/Both.xml", "..\\Both.xml", "..", ""})
    {
        SCOPED_TRACE(name);
        // The preset text reveals any write to the output: a refused name must leave the caller's
        // path as it was, in both modes.
        path = "unchanged";
        EXPECT_FALSE(FindDefinitionFile(name, path, false));
        EXPECT_FALSE(FindDefinitionFile(name, path, true));
        EXPECT_EQ(path, "unchanged");
    }
}
