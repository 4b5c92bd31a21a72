// The definition as read from and written to its INI file, without windows.
#include "Utilities/Wendrel/InputDefinition.h"
#include "Utilities/Wendrel/tests/wendrel_fixture.h"
#include "libraries/drivers/GenericItem.h"
#include "libraries/drivers/RUXIniFile.h"

using namespace wendrel_test;

namespace
{
// Adds nothing to the base; it only gives these tests their own suite name. The helpers they call,
// such as Write, Path and SharedInput, and the messages list come from the fixture header.
class InputDefinitionTest : public WendrelFolders
{};
} // namespace

// CheckRevision returns 1 for the current revision 3, 0 for an older file it has upgraded in
// memory, and 2 for a newer one. The sign of the revision is ignored: -2 is upgraded like 2, and
// -4 is refused like 4.
TEST_F(InputDefinitionTest, RevisionCheckUpgradesOldFilesAndRefusesNewerOnes)
{
    struct Case
    {
        const char* revision;
        int expected;
        // An upgrade ends at 3, while a refused definition keeps the magnitude it was read with.
        // -2147483648 has no positive int counterpart, so it ends at 2147483647, as does a number
        // too long for an int.
        int revisionAfter;
        // True only below revision 2, an empty revision counting as 0: the item's system 12 then
        // becomes 22, the Type of the file. A revision 2 file is upgraded too, but its item keeps
        // 12.
        bool itemsMoved; // items take the one system of an old file
    } cases[] = {
        {"3", 1, 3, false},
        {"2", 0, 3, false},
        {"-2", 0, 3, false},
        {"1", 0, 3, true},
        {"0", 0, 3, true},
        {"4", 2, 4, false},
        {"-4", 2, 4, false},
        {"", 0, 3, true},
        {"-2147483648", 2, 2147483647, false},
        {"99999999999999999999", 2, 2147483647, false},
    };
    for (const Case& c : cases)
    {
        Write("def.ini",
              Ini({"[General]", (std::string("Revision=") + c.revision).c_str(), "Type=22", "Executable=GenSerial.exe",
                   "[String]", "NumberOfItems=1", "[Item 1]", "SystemId=12", "Field=Tide Value"}));
        CInputDefinition d;
        LoadInputDefinition(Path("def.ini"), d);
        // The list outlives a loop pass, so it is emptied here to hold only what CheckRevision
        // reports for this case.
        messages.clear();
        EXPECT_EQ(d.CheckRevision(), c.expected) << c.revision;
        EXPECT_EQ(d.revision, c.revisionAfter) << c.revision;
        ASSERT_EQ(d.items->GetCount(), 1u);
        EXPECT_EQ(d.items->GetAt(0)->systemType, c.itemsMoved ? 22 : 12) << c.revision;
        // Upgrading and refusing each report one message; only the current revision is silent.
        // This has to be an ASSERT because messages[0] is read below.
        ASSERT_EQ(messages.size(), c.expected == 1 ? 0u : 1u) << c.revision;
        if (c.expected == 2)
        {
            EXPECT_NE(messages[0].find("older than the driver configuration file revision"), std::string::npos);
        }
    }
}

TEST_F(InputDefinitionTest, SlotsCountSlotBearingItemsPerSystem)
{
    struct Case
    {
        const char* type;
        std::vector<std::pair<int, int>> items; // system, item type
        // The position in this list is the quality item and the number is its value item: {-1, 0,
        // -1, -1} makes item 1 the quality of item 0.
        std::vector<int> qualityOf;             // per item: index of its value item, -1 for none
        // One count per system, in the order of the type list, with -1 for a system that has no
        // slot-bearing item. A quality item is counted too, so system 22 in the first case has 2
        // although both its items share slot 0.
        std::string slotCounts;
        // Numbering restarts at 0 for each system. A paired quality item takes the number of its
        // value item, and an item without a slot gets -1.
        std::vector<int> slotNumbers;
    } cases[] = {
        // Tide value with its quality indicator, two values of a miscellaneous system.
        {"22,23", {{22, 12}, {22, 15}, {23, 10}, {23, 10}}, {-1, 0, -1, -1}, "2,2", {0, 0, 0, 1}},
        // The second system has no slot-bearing items.
        {"22,12", {{22, 12}, {12, 45}, {12, 46}}, {-1, -1, -1}, "1,-1", {0, -1, -1}},
        // Angles of a rotation sensor carry no slot.
        {"40", {{40, 100}, {40, 101}, {40, 102}}, {-1, -1, -1}, "-1", {-1, -1, -1}},
        {"", {}, {}, "", {}},
    };
    for (const Case& c : cases)
    {
        CInputDefinition d;
        d.ParseSystemList(c.type);
        for (const auto& [system, field] : c.items)
            d.items->AddNewItem(system, field);
        // Pairs refer to items by index, so all items must be added first, and the pairs must
        // exist before the slots are assigned.
        for (std::size_t i = 0; i < c.qualityOf.size(); ++i)
            if (c.qualityOf[i] >= 0)
                d.items->AddPair(d.items->GetAt(std::size_t(c.qualityOf[i])), d.items->GetAt(i));
        EXPECT_EQ(d.AssignSlotNumbers(), c.slotCounts) << c.type;
        EXPECT_EQ(d.GetSystemIdList(), c.type);
        for (std::size_t i = 0; i < c.slotNumbers.size(); ++i)
            EXPECT_EQ(d.items->GetAt(i)->slotNumber, c.slotNumbers[i]) << c.type << " item " << i;
    }
}

TEST_F(InputDefinitionTest, SystemListKeepsEmptyAndNonNumericTokens)
{
    CInputDefinition d;
    EXPECT_EQ(d.ParseSystemList(""), 0);
    // Each call appends to systemIds and returns the new total, not the number just added. The
    // empty middle token is kept as 0, so this call adds three entries and the next one makes
    // four.
    EXPECT_EQ(d.ParseSystemList("12,,22"), 3);
    EXPECT_EQ(d.ParseSystemList("x"), 4);
    EXPECT_EQ(d.systemIds, (std::vector<int>{12, 0, 22, 0}));
}

TEST_F(InputDefinitionTest, ReadDefaultsOfMissingKeys)
{
    Write("def.ini", Ini({"[General]", "Executable=GenSerial.exe", "[String]", "NumberOfItems=1", "[Item 1]",
                          "SystemId=5", "Field=Gyro Value"}));
    CInputDefinition d;
    LoadInputDefinition(Path("def.ini"), d);
    EXPECT_EQ(d.terminationChar, 10);
    EXPECT_EQ(d.separationChar, 0);
    EXPECT_TRUE(d.separated);
    EXPECT_EQ(d.useSystemDate, 1);
    ASSERT_EQ(d.items->GetCount(), 1u);
    // Without an ObsName key the item takes the text of its Field key as its name.
    EXPECT_EQ(d.items->GetAt(0)->obsName, "Gyro Value");
}

TEST_F(InputDefinitionTest, GapsInTheItemSectionsAreClosedOnSave)
{
    // [Item 2] is missing and [Item 4] has no system: both go, and the file
    // written back has no gaps. A count far beyond the sections reads only those.
    Write(SharedInput("Gaps.ini"),
          Ini({"[General]", "Revision=3", "Description=Gaps", "Type=23", "Executable=GenSerial.exe", "[String]",
               "NumberOfItems=2000000000", "[Item 1]", "SystemId=23", "Field=Value", "ObsName=First", "[Item 3]",
               "SystemId=23", "Field=Value", "ObsName=Third", "[Item 4]", "SystemId=0", "Field=Value"}));
    CInputDefinition d;
    LoadInputDefinition(Path(SharedInput("Gaps.ini")), d);
    ASSERT_EQ(d.items->GetCount(), 2u);
    std::string path;
    // The save is given no target: the file name comes from the description, "Gaps", which leads
    // back to the file just loaded, and path receives the result.
    ASSERT_TRUE(SaveInputDefinition(d, path));
    EXPECT_EQ(path, Path(SharedInput("Gaps.ini")));
    CRUXIniFile ini(path, false);
    EXPECT_EQ(ini.ReadNumberOfItems(), 2);
    EXPECT_EQ(ini.ReadItem(1)->obsName, "First");
    EXPECT_EQ(ini.ReadItem(2)->obsName, "Third");
    EXPECT_EQ(ini.ReadItem(3), nullptr);
    // The raw text is searched as well, since a reader that stops at NumberOfItems could hide a
    // leftover section.
    EXPECT_EQ(Read(SharedInput("Gaps.ini")).find("[Item 3]"), std::string::npos);
}

TEST_F(InputDefinitionTest, FileNamesFromDescriptions)
{
    // Spaces are dropped and characters unfit for a file name become underscores. Dots survive
    // beside other characters, but a name of dots alone comes out empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Echo Sounder 1", "EchoSounder1"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {" . ", ""},
        {"..", ""},
        {"   ", ""},
        {"../../etc/x", ".._.._etc_x"},
    };
    for (const auto& [description, name] : cases)
        EXPECT_EQ(DefinitionFileName(description), name) << description;
    CInputDefinition d;
    d.description = "..";
    std::string path;
    // A description that yields no file name makes the save fail.
    EXPECT_FALSE(SaveInputDefinition(d, path));
}

TEST_F(InputDefinitionTest, NodeReferences)
{
    struct Case
    {
        const char* text;
        char separator;
        const char* identifier;
        // Leading digits are enough, so "7abc" gives 7. Text without digits, or a number beyond
        // the int range, gives 0 and leaves the identifier type at 0 as well.
        int ns;
        int type;
        const char* name;
        // Validity needs both a non-empty identifier and a non-zero namespace: "Depth;0" fails on
        // the second, ";3;n" on the first.
        bool valid;
    } cases[] = {
        {"Depth;2;Water depth", ';', "Depth", 2, 1, "Water depth", true},
        {"Depth;2", ';', "Depth", 2, 1, "", true},
        {"Depth;0", ';', "Depth", 0, 1, "", false},
        {"Depth;x", ';', "Depth", 0, 0, "", false},
        {"Depth", ';', "", 0, 0, "", false},
        {";3;n", ';', "", 3, 1, "n", false},
        {"Depth,7abc,n", ',', "Depth", 7, 1, "n", true},
        {"Depth;99999999999", ';', "Depth", 0, 0, "", false},
    };
    for (const Case& c : cases)
    {
        OpcNodeRef n;
        n.Parse(c.text, c.separator);
        EXPECT_EQ(n.identifier, c.identifier) << c.text;
        EXPECT_EQ(n.namespaceIndex, c.ns) << c.text;
        EXPECT_EQ(n.identifierType, c.type) << c.text;
        EXPECT_EQ(n.name, c.name) << c.text;
        EXPECT_EQ(n.IsValid(), c.valid) << c.text;
    }
    // The members are initialised in the order name, type, identifier, namespace, which differs
    // from the text form of identifier, namespace, name.
    OpcNodeRef n{"Depth", 1, "ns=2;s=Depth", 2};
    EXPECT_EQ(n.GetKey(), "ns=2;s=Depth;2");
    EXPECT_EQ(n.Format(), "ns=2;s=Depth;2;Depth");
}

// What a save writes reads back as the same definition: a value that a read
// would take otherwise (a line break in it, or a real of more digits than a
// read takes) is refused by name, never written.
TEST_F(InputDefinitionTest, ASaveWritesNothingThatReadsBackOtherwise)
{
    struct Case
    {
        const char* name;
        std::function<void(CInputDefinition&)> change;
        // Every refused value is listed as its section and key, in file order, so [String] comes
        // before [Item 1].
        std::vector<std::string> refused;
    } cases[] = {
        {"as read", [](CInputDefinition&) {}, {}},
        {"a real of 307 digits", [](CInputDefinition& d) { d.items->GetAt(0)->factor = 1e300; }, {"[Item 1] Factor"}},
        {"a line break", [](CInputDefinition& d) { d.version = "1\r2"; }, {"[General] Version"}},
        {"both",
         [](CInputDefinition& d) {
             d.startChars = "$\n";
             d.items->GetAt(0)->maximumValue = -1e299;
         },
         {"[String] StartChars", "[Item 1] MaximumValue"}},
    };
    Write("def.ini", Ini({"[General]", "Revision=3", "Description=Gyro", "Type=5", "Executable=GenSerial.exe",
                          "[String]", "NumberOfItems=1", "[Item 1]", "SystemId=5", "Field=Gyro Value", "Factor=2"}));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Loaded afresh for each case, so that one case's change does not carry into the next.
        CInputDefinition d;
        LoadInputDefinition(Path("def.ini"), d);
        c.change(d);
        const sInputDefinitionBytes saved = InputDefinitionBytes(d);
        EXPECT_EQ(saved.refused, c.refused);
        std::string path, why;
        // One refused value is enough to fail the whole save; why then names at least the first of
        // them.
        EXPECT_EQ(SaveInputDefinition(d, path, &why), c.refused.empty()) << why;
        if (!c.refused.empty())
        {
            EXPECT_NE(why.find(c.refused.front()), std::string::npos) << why;
        }
    }
}
