// Filling the current line from the document's line record.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/session/SurveyLineLoader.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/geometry/SurveyLine.h"

namespace
{
// Zeroing the struct and copying one byte less than each buffer holds keeps both names terminated,
// however long the path is. The end points lie 300 apart in northing, which is the distance the
// length checks expect.
sLineReference Reference(int type, const std::string& file = "/none/lines.pro")
{
    sLineReference r{};
    std::strncpy(r.FileName, file.c_str(), sizeof r.FileName - 1);
    std::strncpy(r.LineName, "Ref", sizeof r.LineName - 1);
    r.LineType = type;
    r.StartEasting = 1000;
    r.StartNorthing = 2000;
    r.EndEasting = 1000;
    r.EndNorthing = 2300;
    r.StartKPkm = 0.1;
    r.EndKPkm = 0.35;
    r.Colour = 0x00FF00;
    r.RecordNumber = 17;
    return r;
}
} // namespace

TEST(SurveyLineLoader, ReferenceKinds)
{
    struct Case
    {
        const char* name;
        int type;
        bool readFile, pointAsLine;
        int status, sections, lineType;
        double length;
    } const cases[] = {
        {"point", 0, false, false, 1, 1, 0, 0.0},
        {"point as line", 0, false, true, 1, 1, 1, 0.01},
        {"single line", 1, false, false, 1, 1, 1, 300.0},
        {"route without file", 2, false, false, 1, 2, 2, 300.01},
        {"route, file missing", 2, true, false, 2, 1, 1, 300.0},
        {"unknown type", 3, false, false, 0, 0, 3, 0.0},
    };
    // Name, line type and record number are checked for the unknown type too, so the loader has to
    // fill them in even where it reports status 0 and creates no section.
    for (const Case& c : cases)
    {
        CSurveyLine line;
        CSurveyLineLoader loader(line, Reference(c.type), c.readFile, c.pointAsLine);
        EXPECT_EQ(c.status, loader.GetStatus()) << c.name;
        EXPECT_EQ(c.sections, line.GetSectionCount()) << c.name;
        EXPECT_EQ(c.lineType, line.GetLineType()) << c.name;
        EXPECT_NEAR(c.length, line.GetTotalLength(), 1e-9) << c.name;
        EXPECT_EQ("Ref", line.GetLineName()) << c.name;
        EXPECT_EQ(17, line.GetRecordNumber()) << c.name;
    }
    CSurveyLine line;
    CSurveyLineLoader loader(line, Reference(1), false, false);
    // The reference gives its KPs in kilometres while the section returns metres, so 0.1 becomes
    // 100 and 0.35 becomes 350.
    EXPECT_DOUBLE_EQ(100.0, line.GetSection(0)->GetStartKP());
    EXPECT_DOUBLE_EQ(350.0, line.GetSection(0)->GetEndKP());
    CSurveyLine point;
    CSurveyLineLoader asLine(point, Reference(0), false, true);
    EXPECT_NEAR(2000.0, (point.GetSection(0)->GetStartNorthing() + point.GetSection(0)->GetEndNorthing()) / 2, 1e-9)
        << "centred on the point";
}

TEST(SurveyLineLoader, RouteSectionsFromTheProjectFile)
{
    session_test::TempFolder folder;
    const std::string file = folder / "lines.pro";
    // This content holds no sections; the ones checked below come from the reader passed to the
    // loader.
    session_test::WriteAll(file, "x");
    int asked = 0;
    auto reader = [&](const std::string& path, int32_t record, std::vector<CSurveyLineLoader::SectionRecord>& out) {
        ++asked;
        EXPECT_EQ(file, path);
        EXPECT_EQ(17, record);
        out.push_back({0, 0, 0, 0, 100, 0, 0, 0, 0.1, 0, 1, 2});
        // The ninth number is the end KP in kilometres, checked below as 200 metres, and the
        // eleventh is the section's first value, 3.
        out.push_back({0, 100, 0, 0, 100, 100, 0, 0.1, 0.2, 0, 3, 4});
        return true;
    };
    CSurveyLine line;
    CSurveyLineLoader loader(line, Reference(2, file), true, false, reader);
    // Loading happens inside the constructor, so the count can be checked straight away.
    EXPECT_EQ(1, asked);
    EXPECT_EQ(1, loader.GetStatus());
    ASSERT_EQ(2, line.GetSectionCount());
    EXPECT_DOUBLE_EQ(200.0, line.GetSection(1)->GetEndKP());
    EXPECT_DOUBLE_EQ(3.0, line.GetSection(1)->GetValue1());

    auto failing = [](const std::string&, int32_t, std::vector<CSurveyLineLoader::SectionRecord>&) { return false; };
    CSurveyLine fallback;
    CSurveyLineLoader second(fallback, Reference(2, file), true, false, failing);
    // A reader that returns false ends like the missing file in the table above, with status 2 and
    // one section.
    EXPECT_EQ(2, second.GetStatus());
    EXPECT_EQ(1, fallback.GetSectionCount());
}
