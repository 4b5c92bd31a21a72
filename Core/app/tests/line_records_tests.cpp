/*
 * Checks how FillLineRecord turns a survey line, or the lack of one, into the fixed steered-line
 * record, and that a document fills its ten records accordingly. A helper builds the line from a
 * file name, colour and type, so the table of cases varies just those. The second test reuses one
 * record across calls, so its steps depend on their order.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/worker/LineRecords.h"
#include "libraries/geometry/SurveyLine.h"

using namespace Rux::App;

namespace
{
CSurveyLine TwoSectionLine(const char* file, int32_t colour, int type)
{
    sLineInfo info;
    info.fileName = file;
    info.lineName = "Line A";
    info.lineType = type;
    info.recordNumber = 7;
    info.colour = colour;
    CSurveyLine line(info);
    // The section runs 200 to the east, and the same 200 as KP comes back as 0.2 in endKPkm.
    line.SetSection(100, 200, 0, 300, 200, 0, 0, 200, 0, 1.5, 2.5);
    line.SetFlags(CSurveyLine::FlagIncreasingKP);
    return line;
}
} // namespace

TEST(LineRecords, FilledFromTheLine)
{
    struct Case
    {
        const char* file;
        int32_t colour;
        int type;
        int index;
        const char* label;
        // A .ylm colour becomes a palette index, a .lin colour stays as given. Pure red (255, 0,
        // 0) lies 85 from entry 4 (170, 0, 0) but about 120 from the bright red (255, 85, 85).
        int32_t expectedColour;
    } cases[] = {
        {"/lines/a.ylm", 0x000000ff, 1, 0, "Current Line", 4}, // pure red: the nearer red entry
        {"/lines/a.lin", 0x000000ff, 1, 0, "Current Line", 0x000000ff},
        {"/lines/a.ylm", 0x00ffffff, 1, 0, "Current Line", 15},
        {"/lines/a.lin", 5, 1, 3, "", 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const CSurveyLine line = TwoSectionLine(c.file, c.colour, c.type);
        sSteeredLine record{};
        char label[16]; // stored without a terminator when full
        std::memcpy(label, "Main label ABCDEF", sizeof label);
        FillLineRecord(record, c.index, &line, label, sizeof label, 1, true);
        EXPECT_STREQ(record.path, c.file);
        EXPECT_STREQ(record.name, "Line A");
        EXPECT_EQ(record.kind, c.type);
        EXPECT_EQ(record.recordNumber, 7);
        EXPECT_EQ(record.sectionCount, 1);
        EXPECT_EQ(record.flag4, 1);
        EXPECT_EQ(record.index, c.index);
        EXPECT_EQ(record.startEasting, 100.0);
        EXPECT_EQ(record.endEasting, 300.0);
        EXPECT_EQ(record.endKPkm, 0.2);
        EXPECT_EQ(record.value1, 1.5);
        EXPECT_EQ(record.value2, 2.5);
        EXPECT_EQ(record.colour, c.expectedColour);
        // Index 0 takes its label from the kind and ignores the one passed; index 3 keeps the
        // first 14 of the 16 characters given.
        EXPECT_EQ(std::string(record.label), c.index == 0 ? c.label : "Main label ABC");
    }
}

// Without a line an online record says "Noname"; a replay record keeps its
// contents.
TEST(LineRecords, WithoutALine)
{
    sSteeredLine record{};
    std::strcpy(record.name, "Kept");
    FillLineRecord(record, 2, nullptr, "Lbl", 3, 1, false);
    EXPECT_STREQ(record.name, "Kept");
    FillLineRecord(record, 2, nullptr, "Lbl", 3, 2, true);
    EXPECT_STREQ(record.name, "Noname");
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.index, 2);
    EXPECT_STREQ(record.label, "Lbl");

    const std::pair<int, const char*> labels[] = {
        {0, "Current Point"}, {1, "Current Line"}, {2, "Current Route"}, {5, ""}};
    for (const auto& [kind, label] : labels)
    {
        // A null label will do at index 0, where the text follows from the kind; kind 5 has none.
        FillLineRecord(record, 0, nullptr, nullptr, 0, kind, true);
        EXPECT_STREQ(record.label, label) << kind;
    }

    CControllerDoc doc;
    doc.SetRunMode(RunModeOnline);
    doc.Lines().UpdateLineRecords();
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(DocAccess::lineRecords(doc)[i].name, "Noname") << i;
        EXPECT_EQ(DocAccess::lineRecords(doc)[i].index, i);
    }
}
