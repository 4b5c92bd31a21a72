// "wsvheader.bin" and the code lists for drop-down lists, each compared with
// tools/wsv_reference.py (python struct and xml.etree).
#include <gtest/gtest.h>

#include "Core/reports/WSVTable.h"
#include "Core/reports/WsvUserHeader.h"
#include "Core/reports/tests/vrx_test_support.h"

#include <cstdio>
#include <sstream>

using namespace vrx_test;

namespace
{
// Runs the Python reference tool through the shell and returns what it prints. A failed popen
// gives an empty string and the exit status is ignored, so callers have to check the result or the
// file the tool wrote before they compare against it.
std::string Reference(const std::string& args)
{
    // Two steps up from the test data folder, then into tools: /x/a/b gives
    // /x/tools/wsv_reference.py. A trailing slash on the macro would use up one of the two steps.
    const std::string tool =
        (fs::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "wsv_reference.py").string();
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    std::string text;
    if (FILE* p = popen((python + " '" + tool + "' " + args).c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            text.append(buffer, n);
        pclose(p);
    }
    return text;
}
} // namespace

TEST(WsvUserHeader, WrittenBytesEqualThePythonRecord)
{
    Project project("Elbe");
    const fs::path support = project.folder / "Support";
    fs::create_directories(support);
    sWsvUserHeader h = CWSV::NewHeader();
    h.waterway = 3901;
    h.office = 17;
    // The literal is split before the last letter because a hex escape takes every hex digit that
    // follows: \x9Fe would be read as one escape, not as the byte 9F and an e.
    CWSV::SetText(h.jobName, sizeof h.jobName,
                  "Peilung Stra\xC3\x9F"
                  "e");
    CWSV::SetText(h.subDistrict, sizeof h.subDistrict, "Hamburg");
    h.positionStatus = 100;
    h.heightStatus = 160;
    h.frequency = 210.0;
    h.positioningMethod = 4;
    h.reductionMethod = 7;
    ASSERT_TRUE(CWSV::WriteUserDefinedWsvHeaderInformation(h, support.string()));
    const fs::path expected = project.root / "expected.bin";
    Reference("header '" + expected.string() +
              "' waterway=3901 office=17 'job=Peilung Stra\xC3\x9F"
              "e' sub=Hamburg pos=100 height=160 freq=210 "
              "method=4 reduction=7");
    // The size is asserted first, so that a reference the tool failed to write cannot pass as a
    // match.
    ASSERT_EQ(ReadAll(expected).size(), 476u);
    EXPECT_EQ(ReadAll(support / "wsvheader.bin"), ReadAll(expected));

    // Read back: the texts come back as UTF-8 and the run-time block is cleared.
    std::string bytes = ReadAll(expected);
    // Bytes 188 to 211 are the run-time block. Filling them with a non-zero value shows that the
    // reader clears them, which zeros already in the file would not.
    std::memset(bytes.data() + 188, 0x5A, 24);
    WriteAll(support / "wsvheader.bin", bytes);
    sWsvUserHeader r = CWSV::NewHeader();
    ASSERT_TRUE(CWSV::ReadUserDefinedWsvHeaderInformation(r, support.string()));
    EXPECT_EQ(CWSV::GetText(r.jobName, sizeof r.jobName), "Peilung Stra\xC3\x9F"
                                                          "e");
    const int32_t waterway = r.waterway;
    EXPECT_EQ(waterway, 3901);
    for (unsigned char b : r.runTime)
        EXPECT_EQ(b, 0);
}

TEST(WsvUserHeader, LongFileKeepsItsTailShortFileLeavesTheDefaults)
{
    Project project("Weser");
    const fs::path support = project.folder / "Support";
    const fs::path file = support / "wsvheader.bin";
    std::string bytes(500, '\0');
    // Multiplying by 7 makes neighbouring bytes differ and repeats only after 256 bytes, so
    // shifted data shows up. Byte 188 becomes 36 (1316 modulo 256), and no byte of the run-time
    // block is zero before the rewrite.
    for (int i = 0; i < 500; ++i)
        bytes[size_t(i)] = char(i * 7);
    WriteAll(file, bytes);
    sWsvUserHeader h = CWSV::NewHeader();
    ASSERT_TRUE(CWSV::ReadUserDefinedWsvHeaderInformation(h, support.string()));
    // One field is changed between reading and writing. The comparison of the first 20 bytes below
    // holds only if waterway lies behind them.
    h.waterway = 1;
    ASSERT_TRUE(CWSV::WriteUserDefinedWsvHeaderInformation(h, support.string()));
    const std::string after = ReadAll(file);
    ASSERT_EQ(after.size(), 500u);
    EXPECT_EQ(after.substr(476), bytes.substr(476)) << "the 24-byte tail stays";
    EXPECT_EQ(after.substr(0, 20), bytes.substr(0, 20));
    EXPECT_EQ(after.substr(188, 24), std::string(24, '\0')) << "the run-time block is not carried";

    // One byte less than the 476-byte record: the read must fail and leave the values from
    // NewHeader in place.
    WriteAll(file, bytes.substr(0, 475));
    sWsvUserHeader d = CWSV::NewHeader();
    EXPECT_FALSE(CWSV::ReadUserDefinedWsvHeaderInformation(d, support.string()));
    const double frequency = d.frequency;
    EXPECT_EQ(frequency, 4130.0);
    const int32_t r388 = d.reserved388;
    EXPECT_EQ(r388, 1);
    // A text that fills its field is cut to leave the terminator.
    CWSV::SetText(d.jobName, sizeof d.jobName, std::string(50, 'J'));
    // 50 characters come back as 39, so the field holds 40 bytes and the last one is the
    // terminator.
    EXPECT_EQ(CWSV::GetText(d.jobName, sizeof d.jobName), std::string(39, 'J'));
    // A folder that cannot be written is reported.
    std::string error;
    EXPECT_FALSE(CWSV::WriteUserDefinedWsvHeaderInformation(d, "/nonexistent/folder", &error));
    EXPECT_FALSE(error.empty());
}

TEST(WsvTable, ComboListingMatchesTheReferenceWalk)
{
    // Nested and flat sections, Default ending a section and giving the
    // template, duplicate ids, entries without value2 or id, and ids whose
    // text order is not their numeric order.
    const char* kTable = R"(<?xml version="1.0" encoding="UTF-8"?>
<WSV>
  <Entry id="3" value2="outside every section"/>
  <LageStatus>
    <Entry id="12" value1="twelve" value2="b"/>
    <Entry id="9" value1="nine" value2="a"/>
    <Entry id="9999" value1="last" value2="c"/>
    <Entry id="10000" value1="big" value2="d"/>
    <Entry id="1001" value1="mid" value2="e"/>
    <Entry id="-5" value1="minus" value2="f"/>
    <Entry id="-1" value1="no id" value2="g"/>
    <Entry value1="missing id" value2="h"/>
    <Entry id="4" value1="missing value2"/>
    <Entry id="12" value1="twelve again" value2="b2" combobox="id: value1 / value2"/>
  </LageStatus>
  <HoehenStatus/>
  <Entry id="7" value1="flat" value2="x" value3="z"/>
  <Default/>
  <Entry id="8" value1="after default" value2="y"/>
  <SchwingerFrequenz><Entry id="210" value1="210" value2="kHz"/></SchwingerFrequenz>
  <OrtungsVerfahren><Entry id="3" value1="DGPS" value2="Code"/></OrtungsVerfahren>
  <Default combobox="id - value1"/>
</WSV>
)";
    Project project("Ems");
    const fs::path settings = project.root / "settings";
    WriteAll(settings / CWSVTable::kFileName, kTable);
    // The second folder does not exist, so the table can come only from the settings folder; the
    // check of m_source confirms it.
    const CWSVTable table(settings.string(), "/nonexistent/");
    ASSERT_EQ(table.m_source, CWSVTable::kSettingsFolder);
    std::ostringstream ours;
    // One line per entry in the form type|id|text, the same form the reference prints, so the
    // whole listing is compared as one string.
    for (int t = 0; t < 5; ++t)
    {
        std::vector<CString> texts;
        std::vector<int32_t> ids;
        table.GetComboEntries(texts, ids, t);
        ASSERT_EQ(texts.size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            ours << t << '|' << ids[i] << '|' << texts[i].GetString() << '\n';
    }
    const std::string reference = Reference("table '" + (settings / CWSVTable::kFileName).string() + "'");
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(ours.str(), reference);
    // Hand-checked points of the same listing.
    EXPECT_NE(reference.find("0|-5|-5 - minus\n0|9| 9 - nine\n0|12|"), std::string::npos) << reference;
    EXPECT_NE(reference.find("0|10000|10000 - big\n0|1001|1001 - mid\n"), std::string::npos);
    // The second entry with id 12 is listed as well, formatted by its own combobox template
    // instead of the one from Default.
    EXPECT_NE(reference.find("0|12|12: twelve again / b2\n"), std::string::npos);
    // A flat entry after the empty HoehenStatus section still counts for type 1, because Default
    // has not yet ended that section.
    EXPECT_NE(reference.find("1|7| 7 - flat\n"), std::string::npos);
    std::vector<CString> texts;
    std::vector<int32_t> ids;
    // Type 5 is one past the last list and must give two empty vectors.
    table.GetComboEntries(texts, ids, 5);
    EXPECT_TRUE(texts.empty() && ids.empty());
}
