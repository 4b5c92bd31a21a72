#include "Core/shell/LineProjectFile.h"
#include "Core/shell/tests/shell_test_environment.h"

#include "Core/session/SurveyLineLoader.h"
#include "libraries/cad/TMProjectFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace
{
using Rux::Shell::CLineProjectReader;
namespace fs = std::filesystem;

// A folder with the attribute definitions the projects are read with.
class LineProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir =
            fs::path(shell_test::PrivateHome::Dir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_SHELL_SOURCE_ROOT) / "libraries/cad/tm/share/Varnoskel.adf",
                      m_dir / "install/Varnoskel.adf", fs::copy_options::overwrite_existing);
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
    }
    std::string Path(const char* name) const { return (m_dir / name).string(); }

    // A set of members at (x, y) with KPs in kilometres.
    static int Set(CTMProjectFile& p, const char* name, std::vector<double> x, std::vector<double> y,
                   std::vector<double> kp)
    {
        const std::vector<double> z(x.size(), 0.0);
        const int set = p.NewSet(x.data(), y.data(), z.data(), int(x.size()), name, -1, -1);
        for (int i = 0; set > 0 && i < int(x.size()); ++i)
        {
            sTMPoint point{};
            p.GetSetPoint(set, point, i + 1);
            point.attr.kp = kp[size_t(i)];
            p.PutSetPoint(set, point, i + 1);
        }
        return set;
    }

    fs::path m_dir;
};

// The records of a project and what the session's reader makes of them.
TEST_F(LineProject, ReaderTakesNamedPointsAndSetsAsLines)
{
    {
        CTMProjectFile project(Path("Lines.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0);
        Set(project, "Line 1", {500000, 500000}, {6000000, 6001000}, {0, 1.0});                          // record 3
        Set(project, "Route A", {500100, 500100, 500300}, {6000000, 6000500, 6000700}, {0, 0.5, 0.783}); // 7
        project.NewPoint(500200.5, 6000200.25, 0, "Buoy");                                               // 8
        project.NewPoint(1, 2, 0, "");                                                                   // 9: unnamed
        Set(project, "", {0, 1}, {0, 1}, {0, 0.001});                                                    // 12: unnamed
        const double one[] = {7.0};
        Set(project, "Single", {7}, {7}, {0}); // 14: one point
        (void)one;
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    CLineProjectReader reader;
    std::vector<CSurveyLine> lines;
    ASSERT_TRUE(reader.ReadProjectFile(Path("Lines.pro"), lines));
    struct Expected
    {
        const char* name;
        int32_t record;
        int32_t type;
        int sections;
        double endKP; // metres, of the last section
    };
    // The members of the sets are points of a set and are not lines of their own;
    // unnamed records and a set without a section give no line.
    const Expected expected[] = {
        {"Line 1", 3, CSurveyLine::SingleLine, 1, 1000.0},
        {"Route A", 7, CSurveyLine::Route, 2, 783.0},
        {"Buoy", 8, CSurveyLine::Point, 1, 1.0},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const Expected& e = expected[i];
        EXPECT_EQ(lines[i].GetLineName(), e.name);
        EXPECT_EQ(lines[i].GetRecordNumber(), e.record) << e.name;
        EXPECT_EQ(lines[i].GetLineType(), e.type) << e.name;
        EXPECT_EQ(lines[i].GetFileName(), Path("Lines.pro"));
        ASSERT_EQ(lines[i].GetSectionCount(), e.sections) << e.name;
        EXPECT_DOUBLE_EQ(lines[i].GetSections().back().GetEndKP(), e.endKP) << e.name;
    }
    EXPECT_DOUBLE_EQ(lines[2].GetSections()[0].GetStartEasting(), 500200.5);

    // A file that does not open changes nothing.
    std::ofstream(Path("Text.pro")) << "P, 1, 2, 3, , , , , , old text form\n";
    std::vector<CSurveyLine> none;
    EXPECT_FALSE(reader.ReadProjectFile(Path("Text.pro"), none));
    EXPECT_FALSE(reader.ReadProjectFile(Path("missing.pro"), none));
    EXPECT_TRUE(none.empty());
}

// Through the session: the lines come in with the first one current, and a
// re-read after another program changed the project brings in what was added
// and drops what is gone.
TEST_F(LineProject, SessionRereadsTheProjectAfterAChange)
{
    const std::string path = Path("Plan.pro");
    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        Set(project, "First", {0, 100}, {0, 0}, {0, 0.1});
        project.NewPoint(5, 5, 0, "Anchor");
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    CLineProjectReader reader;
    CSession session;
    session.SetLineDatabaseReader(&reader);
    ASSERT_EQ(session.AddLineDatabase(CString(path.c_str()), true, false), 2);
    ASSERT_NE(session.GetCurrentLine(), nullptr);
    EXPECT_EQ(session.GetCurrentLine()->GetLineName(), "First");

    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        Set(project, "Second", {0, 0}, {0, 50}, {0, 0.05});
        project.DeleteRecord(4); // the anchor
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    // The modification time is kept to the second: force the re-read.
    session.RefreshLineDatabases(true, true);
    std::vector<std::string> names;
    for (int i = 0; i < session.GetLineCount(); ++i)
        names.push_back(session.GetLine(i)->GetLineName());
    EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
}

// The document's loader reads a route's sections from the project instead of
// falling back to its end points.
TEST_F(LineProject, RouteLoadsItsSectionsFromTheProject)
{
    const std::string path = Path("Routes.pro");
    int route = 0;
    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        route = Set(project, "Dog leg", {0, 0, 300}, {0, 400, 400}, {1.0, 1.4, 1.7});
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    sLineReference reference{};
    std::snprintf(reference.FileName, sizeof reference.FileName, "%s", path.c_str());
    std::snprintf(reference.LineName, sizeof reference.LineName, "%s", "Dog leg");
    reference.LineType = CSurveyLine::Route;
    reference.EndEasting = 300;
    reference.EndNorthing = 400;
    reference.RecordNumber = route;
    CSurveyLine line;
    CSurveyLineLoader loader(line, reference, true, false, CSurveyLineLoader::ProjectSectionReader());
    EXPECT_EQ(loader.GetStatus(), CSurveyLineLoader::Loaded);
    ASSERT_EQ(line.GetSectionCount(), 2);
    EXPECT_EQ(line.GetSections()[0].GetEndNorthing(), 400);
    EXPECT_DOUBLE_EQ(line.GetSections()[0].GetStartKP(), 1000);
    EXPECT_DOUBLE_EQ(line.GetSections()[1].GetEndKP(), 1700);

    // Without the file the route falls back to its end points.
    std::snprintf(reference.FileName, sizeof reference.FileName, "%s", Path("gone.pro").c_str());
    CSurveyLine fallback;
    CSurveyLineLoader missing(fallback, reference, true, false, CSurveyLineLoader::ProjectSectionReader());
    EXPECT_EQ(missing.GetStatus(), CSurveyLineLoader::LoadedFromEndPoints);
}

// The demonstration writes its lines as a project; read back they are the same lines.
TEST_F(LineProject, WrittenLinesReadBackTheSame)
{
    std::vector<CSurveyLine> lines;
    CSurveyLine point(sLineInfo{"", "Buoy", CSurveyLine::Point, 1, 3});
    point.SetPoint(10, 20, 0, 1.5, 2.5, 4.0);
    lines.push_back(point);
    const std::vector<sSectionRecord> route{{0, 0, 0, 0, 600, 0, 0, 0, 600, 0, 0},
                                            {0, 600, 0, 200, 800, 0, 0, 600, 882.843, 0, 0}};
    CSurveyLine dogLeg(sLineInfo{"", "Route A", CSurveyLine::Route, 2, 5});
    dogLeg.SetSections(&route);
    lines.push_back(dogLeg);
    // A right-hand quarter circle of radius 100 between two straights.
    const std::vector<sSectionRecord> bend{{0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0},
                                           {0, 100, 0, 100, 200, 0, 100, 100, 257.08, 0, 0},
                                           {100, 200, 0, 200, 200, 0, 0, 257.08, 357.08, 0, 0}};
    CSurveyLine arc(sLineInfo{"", "Bend", CSurveyLine::Route, 3, 6});
    arc.SetSections(&bend);
    lines.push_back(arc);
    ASSERT_TRUE(Rux::Shell::WriteLineProject(Path("Written.pro"), lines));

    std::vector<CSurveyLine> back;
    ASSERT_TRUE(CLineProjectReader().ReadProjectFile(Path("Written.pro"), back));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].GetLineName(), "Buoy");
    EXPECT_EQ(back[0].GetColour(), 3);
    EXPECT_EQ(back[0].GetSections()[0].GetRadius(), 4.0);
    EXPECT_EQ(back[0].GetSections()[0].GetValue2(), 2.5);
    EXPECT_EQ(back[1].GetLineName(), "Route A");
    EXPECT_EQ(back[1].GetColour(), 5);
    ASSERT_EQ(back[1].GetSectionCount(), 2);
    EXPECT_NEAR(back[1].GetSections()[1].GetEndKP(), 882.843, 1e-9);
    EXPECT_EQ(back[1].GetSections()[1].GetEndEasting(), 200);
    // The arc comes back an arc.
    EXPECT_EQ(back[2].GetLineName(), "Bend");
    ASSERT_EQ(back[2].GetSectionCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const CSection& s = back[2].GetSections()[size_t(i)];
        EXPECT_NEAR(s.GetRadius(), bend[size_t(i)].radius, 1e-6);
        EXPECT_NEAR(s.GetEndEasting(), bend[size_t(i)].endEasting, 1e-9);
        EXPECT_NEAR(s.GetEndNorthing(), bend[size_t(i)].endNorthing, 1e-9);
    }
}
} // namespace
