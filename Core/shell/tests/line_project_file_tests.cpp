#include "Core/shell/LineProjectFile.h"
#include "Core/shell/tests/shell_test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
using Rux::Shell::CLineProjectReader;
using Rux::Shell::ParseLineProject;

const char* const kDemoLines = "Version=7\n"
                               "; a comment\n"
                               "PRO=elsewhere.pro\n"
                               "L, 1, 500000, 6000000, 500000, 6001000, 0, 1000, Line 1, \n"
                               "R, 3, 500100, 6000000, 500100, 6000500, 0, 0.5, Route A, \n"
                               "R, 0, 500100, 6000500, 500300, 6000700, 0.5, 0.783, , \n"
                               "P, 4, 500200.5, 6000200.25, , , , , , Buoy\n"
                               "EOF\n"
                               "L, 9, 0, 0, 1, 1, 0, 1, after the end\n";

TEST(LineProjectFile, ReadsPointsLinesAndRoutesUpToTheEnd)
{
    std::vector<CSurveyLine> lines;
    ASSERT_TRUE(ParseLineProject(kDemoLines, "/p/Demo.pro", lines));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].GetLineName(), "Line 1");
    EXPECT_EQ(lines[0].GetLineType(), CSurveyLine::SingleLine);
    EXPECT_EQ(lines[0].GetFileName(), "/p/Demo.pro");
    EXPECT_EQ(lines[0].GetSections()[0].GetEndNorthing(), 6001000);
    EXPECT_EQ(lines[1].GetLineName(), "Route A");
    EXPECT_EQ(lines[1].GetRecordNumber(), 3);
    EXPECT_EQ(lines[1].GetLineType(), CSurveyLine::Route);
    ASSERT_EQ(lines[1].GetSectionCount(), 2);
    EXPECT_DOUBLE_EQ(lines[1].GetSections()[1].GetEndKP(), 783); // kilometres in the file
    EXPECT_EQ(lines[2].GetLineType(), CSurveyLine::Point);
    EXPECT_DOUBLE_EQ(lines[2].GetSections()[0].GetStartEasting(), 500200.5);
}

TEST(LineProjectFile, SkipsUnusableRecords)
{
    struct Case
    {
        const char* record;
        const char* why;
    };
    const Case cases[] = {
        {"L, 1, 0, 0, 0, 10, 0, 10, \n", "no name"},
        {"L, 0, 0, 0, 0, 10, 0, 10, zero record\n", "record 0 is a route's further section"},
        {"L, -2, 0, 0, 0, 10, 0, 10, negative\n", "record below 1"},
        {"L, 99999999999, 0, 0, 0, 10, 0, 10, overflow\n", "record out of range"},
        {"L, 5, 0, 0, 0, 0, 0, 0, zero length\n", "no section of any length"},
        {"L, 5, 0, nan, 0, 10, 0, 10, not a number\n", "not finite"},
        {"L, 5, 0, 1e999, 0, 10, 0, 10, too large\n", "out of range"},
        {"L, 5, 0, 0x10, 0, 10, 0, 10, hex\n", "not a decimal number"},
        {"R, 5, 0, 0, 0, 10, 0, 1e306, far route\n", "kilometres beyond any metres"},
        {"L, 5, 0, 0, 0\n", "too few columns"},
        {"P, 5, 1\n", "point without northing"},
        {"R, 0, 0, 0, 0, 10, 0, 1, \n", "a further section without a route"},
        {"X, 5, 0, 0, 0, 10, 0, 10, unknown kind\n", "unknown kind"},
    };
    for (const Case& c : cases)
    {
        std::vector<CSurveyLine> lines;
        EXPECT_TRUE(ParseLineProject(c.record, "f.pro", lines)) << c.why;
        EXPECT_TRUE(lines.empty()) << c.why;
    }
    // A record number already used keeps the first record.
    std::vector<CSurveyLine> lines;
    ParseLineProject("P, 2, 1, 2, , , , , , first\nP, 2, 3, 4, , , , , , second\n", "f.pro", lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].GetLineName(), "first");
}

// What the file takes it gives back: far coordinates are written with every
// digit, never cut, and read again as the same values.
TEST(LineProjectFile, FarValuesReadBackWhole)
{
    const char* const text = "L, 1, 1e60, -1.5e200, 2e60, 10, 0, 1e300, far line\n"
                             "R, 2, 0, 0, 0, 10, 1e300, 1.7e305, far route\n"
                             "P, 3, 1.7976931348623157e308, 1, , , , , , largest\n";
    std::vector<CSurveyLine> lines;
    ASSERT_TRUE(ParseLineProject(text, "f.pro", lines));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<CSurveyLine> back;
    ASSERT_TRUE(ParseLineProject(Rux::Shell::FormatLineProject(lines), "f.pro", back));
    ASSERT_EQ(back.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const CSection& a = lines[i].GetSections()[0];
        const CSection& b = back[i].GetSections()[0];
        EXPECT_EQ(back[i].GetLineName(), lines[i].GetLineName());
        EXPECT_EQ(b.GetStartEasting(), a.GetStartEasting()) << i;
        EXPECT_EQ(b.GetStartNorthing(), a.GetStartNorthing()) << i;
        EXPECT_EQ(b.GetEndEasting(), a.GetEndEasting()) << i;
        EXPECT_DOUBLE_EQ(b.GetEndKP(), a.GetEndKP()) << i; // a route's metres go through kilometres
    }
}

TEST(LineProjectFile, RefusesAFileAboveItsLimit)
{
    std::vector<CSurveyLine> lines;
    EXPECT_FALSE(ParseLineProject(std::string(Rux::Shell::kLineProjectMaxBytes + 1, ';'), "f.pro", lines));
}

// The session reads a file through the reader, selects its lines and exports
// them with its own writer; the export read back gives the same lines.
TEST(LineProjectFile, TheSessionsExportReadsBackAsTheSameLines)
{
    const std::filesystem::path dir = shell_test::PrivateHome::Dir();
    const std::string source = (dir / "Demo.pro").string(), exported = (dir / "Export.pro").string();
    std::ofstream(source) << kDemoLines;
    CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);
    ASSERT_EQ(session.AddLineDatabase(CString(source.c_str()), true, false), 3);
    ASSERT_NE(session.GetCurrentLine(), nullptr);
    EXPECT_EQ(session.GetCurrentLine()->GetLineName(), "Line 1");
    ASSERT_TRUE(session.ExportSelectedLines(CString(exported.c_str())));

    std::vector<CSurveyLine> back;
    ASSERT_TRUE(reader.ReadProjectFile(exported, back));
    ASSERT_EQ(back.size(), 3u);
    for (std::size_t i = 0; i < back.size(); ++i)
    {
        const CSurveyLine& line = *session.GetLine(int(i));
        EXPECT_EQ(back[i].GetLineName(), line.GetLineName());
        EXPECT_EQ(back[i].GetRecordNumber(), line.GetRecordNumber());
        EXPECT_EQ(back[i].GetLineType(), line.GetLineType());
        ASSERT_EQ(back[i].GetSectionCount(), line.GetSectionCount());
        for (int s = 0; s < line.GetSectionCount(); ++s)
        {
            EXPECT_NEAR(back[i].GetSections()[s].GetEndEasting(), line.GetSections()[s].GetEndEasting(), 0.005);
            EXPECT_NEAR(back[i].GetSections()[s].GetEndKP(), line.GetSections()[s].GetEndKP(), 0.5);
        }
    }
    EXPECT_FALSE(reader.ReadProjectFile((dir / "missing.pro").string(), back));
    back.clear();
    EXPECT_TRUE(reader.ReadGeometryBlockFile(source, nullptr, back)); // not a model: no lines
    EXPECT_TRUE(back.empty());
}
} // namespace
