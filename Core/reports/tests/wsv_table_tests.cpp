// The WSV code lists: which file is read and how its entries are taken.
#include <gtest/gtest.h>

#include "Core/reports/WSVTable.h"
#include "Core/reports/tests/vrx_test_support.h"

using namespace vrx_test;

namespace
{
// Besides good entries the table holds awkward ones: an entry before the lists, one without
// value2, one without an id, an id used twice and an entry outside any list after Default.
const char* kTable = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<WSV>
  <Entry id="1" value1="early" value2="ignored"/>
  <Lists>
    <LageStatus>
      <Entry id="100" value1="DHDN" value2="Gauss-Kr&#252;ger" value3="3" combobox="own text"/>
      <Entry id="200" value1="ETRS89" value2="UTM"/>
      <Entry id="300" value1="no second"/>
      <Entry value1="no id" value2="x"/>
      <Entry id="200" value1="ETRS89" value2="UTM 32"/>
    </LageStatus>
    <HoehenStatus>
      <Entry id="160" value1="DHHN92" value2="NHN"/>
    </HoehenStatus>
    <Default combobox="value2 - value1"/>
    <Entry id="5" value1="after default" value2="ignored"/>
    <SchwingerFrequenz><Entry id="210" value2="210 kHz"/></SchwingerFrequenz>
    <OrtungsVerfahren><Entry id="4" value2="DGPS"/></OrtungsVerfahren>
    <BeschickungsVerfahren><Entry id="-7" value2="Pegel"/></BeschickungsVerfahren>
  </Lists>
</WSV>
)";
} // namespace

TEST(WsvTable, EntriesOfTheFiveLists)
{
    Project project("Weser 2021");
    const fs::path program = project.root / "program";
    // In the program folder the file lies in an XML subfolder; in the settings folder it lies
    // directly.
    WriteAll(program / "XML" / CWSVTable::kFileName, kTable);
    const CWSVTable table("", program.string());
    EXPECT_EQ(table.m_source, CWSVTable::kProgramFolder);

    // Five entries leave two: 300 has no value2, one has no id, and both entries for 200 share one
    // place.
    ASSERT_EQ(table.m_lageStatus.size(), 2u);
    const CWSVTable::Entry& first = table.m_lageStatus.at(100);
    EXPECT_EQ(first.value1, "DHDN");
    // The character reference 252 arrives as the two UTF-8 bytes C3 BC, although the file declares
    // ISO-8859-1.
    EXPECT_EQ(first.value2, "Gauss-Kr\xC3\xBCger");
    EXPECT_EQ(first.value3, "3");
    EXPECT_EQ(first.combobox, "own text");
    EXPECT_EQ(table.m_lageStatus.at(200).value2, "UTM 32"); // the later one wins
    // Entries without their own display text get the template itself, the
    // one in force at the end of the file.
    EXPECT_EQ(table.m_lageStatus.at(200).combobox, "value2 - value1");
    EXPECT_EQ(table.m_hoehenStatus.at(160).combobox, "value2 - value1");
    // This entry has no value1 and is still kept; only the id and value2 are required.
    EXPECT_EQ(CWSVTable::Value2(table.m_schwingerFrequenz, 210), "210 kHz");
    EXPECT_EQ(CWSVTable::Value2(table.m_ortungsVerfahren, 4), "DGPS");
    EXPECT_EQ(CWSVTable::Value2(table.m_beschickungsVerfahren, -7), "Pegel");
    // An id that is not in the list gives empty text. Id 1 does occur in the file, but outside the
    // lists.
    EXPECT_EQ(CWSVTable::Value2(table.m_lageStatus, 1), "");
    for (const auto* list : {&table.m_schwingerFrequenz, &table.m_ortungsVerfahren})
        EXPECT_EQ(list->size(), 1u); // the entry after Default went nowhere
}

// The settings folder's file wins, also when it cannot be read; a file
// whose root is not WSV gives empty lists.
TEST(WsvTable, WhichFileIsRead)
{
    Project project("Weser 2021");
    const fs::path settings = project.root / "settings";
    const fs::path program = project.root / "program";
    // The program folder holds a good file in each case, so falling back to it would show as two
    // entries instead of none.
    WriteAll(program / "XML" / CWSVTable::kFileName, kTable);
    fs::create_directories(settings);

    struct Case
    {
        const char* settingsFile; // null: none
        int source;
        size_t lageEntries;
    };
    // The second case has its list directly under WSV, without the Lists element of the table
    // above, and it is read all the same.
    const Case cases[] = {
        {nullptr, CWSVTable::kProgramFolder, 2},
        {"<WSV><LageStatus><Entry id=\"9\" value2=\"own\"/></LageStatus></WSV>", CWSVTable::kSettingsFolder, 1},
        {"<WSV><LageStatus><Entry id=", CWSVTable::kSettingsFolder, 0},
        {"<Other><LageStatus><Entry id=\"9\" value2=\"own\"/></LageStatus></Other>", CWSVTable::kSettingsFolder, 0},
    };
    for (const Case& c : cases)
    {
        // The cases share one folder, so the previous file goes first; removing a file that is not
        // there is no error.
        fs::remove(settings / CWSVTable::kFileName);
        if (c.settingsFile)
            WriteAll(settings / CWSVTable::kFileName, c.settingsFile);
        // The constructor does the reading, so the file must be in place before this line.
        const CWSVTable table(settings.string(), program.string());
        // m_source tells where a file was found, not whether it gave any entries.
        EXPECT_EQ(table.m_source, c.source) << (c.settingsFile ? c.settingsFile : "none");
        EXPECT_EQ(table.m_lageStatus.size(), c.lageEntries) << (c.settingsFile ? c.settingsFile : "none");
    }
    // Folders that do not exist are no error either: the table reports kNoFile and its list stays
    // empty.
    const CWSVTable none((project.root / "nowhere").string(), (project.root / "nowhere").string());
    EXPECT_EQ(none.m_source, CWSVTable::kNoFile);
    EXPECT_TRUE(none.m_lageStatus.empty());
}
