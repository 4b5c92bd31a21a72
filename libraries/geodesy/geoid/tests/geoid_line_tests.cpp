// The corridor evaluator and the corridor kinds of the active model: text
// corridor files on analytic planes imported, saved as a project, opened and
// asked for heights (expected values from tools/make_corridor_fixtures.py);
// the record readers on good and hostile lines; the corridor's survey lines
// (names, centre choice, centre built from edges); the boundary; the files.
#include "libraries/geodesy/geoid/GeoidLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <unistd.h>

#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidModel.h"

namespace corridor_test
{

namespace fs = std::filesystem;

std::string Fixture(const std::string& name)
{
    return std::string(RUX_TESTDATA_DIR) + "/corridor/" + name;
}

struct Check
{
    double e, n, h;
};

std::map<std::string, std::vector<Check>> ReadChecks()
{
    std::map<std::string, std::vector<Check>> checks;
    std::ifstream in(Fixture("reference.txt"));
    std::string file;
    Check c{};
    while (in >> file >> c.e >> c.n >> c.h)
        checks[file].push_back(c);
    return checks;
}

// An installation holding the engine's attribute definitions, so that
// points keep their KPs and values; the working directory is an empty folder.
class CorridorInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("geoid_line_" + std::to_string(getpid()));
        fs::create_directories(folder / "work");
        fs::create_directories(folder / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../../../cad/tm/share/Varnoskel.adf",
                      folder / "install/Varnoskel.adf");
        const char* old = std::getenv("RUX_INSTALL_DIR");
        oldInstall = old ? old : "";
        ::setenv("RUX_INSTALL_DIR", (folder / "install").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        oldCwd = fs::current_path();
        fs::current_path(folder / "work");
    }
    void TearDown() override
    {
        fs::current_path(oldCwd);
        if (oldInstall.empty())
            ::unsetenv("RUX_INSTALL_DIR");
        else
            ::setenv("RUX_INSTALL_DIR", oldInstall.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path oldCwd;
    std::string oldInstall;
};

class CorridorModel : public CorridorInstall
{
protected:
    // An active corridor model importing the data file as the definition's option 30 says.
    static void PrepareImport(CGeoidModel& m, const std::string& dataFile)
    {
        m.m_id = 900;
        m.m_kind = 30;
        m.m_fileName = dataFile;
        m.m_definition.DataOption = 30;
        m.m_definition.FileOption = -1;
    }
};

using CorridorLine = CorridorInstall;

TEST_F(CorridorModel, PlaneImportsReproduceThePlane)
{
    const auto checks = ReadChecks();
    ASSERT_EQ(checks.size(), 4u);
    for (const auto& [file, points] : checks)
    {
        SCOPED_TRACE(file);
        CGeoidModel m;
        PrepareImport(m, Fixture(file));
        ASSERT_TRUE(m.ImportLines(nullptr));
        auto* line = static_cast<CGeoidLine*>(m.m_line.get());
        const std::string work = line->WorkFolder();
        EXPECT_FALSE(work.empty());
        EXPECT_TRUE(fs::exists(work + "/CONVERT.PRO") || fs::exists(work));
        EXPECT_EQ(line->m_lineCount, file == "plane.txt" ? 1 : 3);
        // Profil2000 puts its lines straight into the project.
        EXPECT_EQ(line->HasLine(), file != "plane.csv");

        const std::string model = (folder / "route.pro").string();
        m.m_fileName = model;
        EXPECT_GT(m.SaveLines(nullptr, -1, nullptr), 0);
        EXPECT_FALSE(m.m_line);
        EXPECT_FALSE(m.IsValid());
        EXPECT_FALSE(fs::exists(work)) << "the working project outlives its import";

        ASSERT_TRUE(m.OpenLines(-1));
        ASSERT_TRUE(m.IsOpen());
        // The survey lines come back from the project.
        line = static_cast<CGeoidLine*>(m.m_line.get());
        EXPECT_EQ(line->m_lineCount, file == "plane.txt" ? 1 : 3);
        EXPECT_TRUE(line->HasLine());
        // Named after the model file, or by Profil2000 after its data file.
        EXPECT_EQ(line->Line(1 % line->m_lineCount)->GetLineName().substr(0, 6),
                  file == "plane.csv" ? "plane " : "route ");
        for (const Check& c : points)
            EXPECT_NEAR(m.GetHeight(c.e, c.n, 0.0), c.h, 1e-6) << c.e << " " << c.n;
        // Far outside the corridor there is no value.
        EXPECT_EQ(m.GetHeight(points[0].e - 5000.0, points[0].n, 0.0), -999.0);
        // Factor, offset and the sounding's height.
        m.m_line->m_factor = 2.0;
        m.m_line->m_offset = 0.5;
        EXPECT_NEAR(m.GetHeight(points[0].e, points[0].n, 1.0), 2.0 * points[0].h + 0.5 - 1.0, 1e-6);
        m.Close(false);
        EXPECT_EQ(m.GetHeight(points[0].e, points[0].n, 0.0), -999.0);

        // The saved project as a "pro" model (kind 31), opened by the model's
        // own dispatch with the caller's file name as a vessel writes it:
        // backslashes and another letter case.
        std::string field = (folder / "ROUTE.PRO").string();
        std::replace(field.begin(), field.end(), '/', '\\');
        CGeoidModel pro;
        ASSERT_TRUE(pro.Open(7, 31, field.c_str(), 0.0, 0.0, -1));
        EXPECT_EQ(pro.m_kind, 31);
        ASSERT_TRUE(pro.IsOpen());
        for (const Check& c : points)
            EXPECT_NEAR(pro.GetHeight(c.e, c.n, 0.0), c.h, 1e-6) << "pro " << c.e << " " << c.n;
        pro.Close(true);
        EXPECT_FALSE(pro.IsValid());
        fs::remove(model);
    }
    // Nothing of the imports is left in the working directory.
    EXPECT_TRUE(fs::is_empty(folder / "work"));
}

// The import's report: the summary of a cross-section file of five records,
// and the line number of a text line that is not a record.
TEST_F(CorridorModel, ImportReports)
{
    std::string log;
    QLog::EntrySignalType::ScopedConnection connection(QLog::EntrySignal.connect(
        [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { log += text + "\n"; }));
    const int level = QLog::SetLevel(2);
    const int flags = QLog::SetFlags(QLog::FlagSignal);
    const bool boxes = QLog::MessageBoxesEnabled();
    QLog::EnableMessageBoxes(false);
    {
        std::ofstream sz(folder / "five.sz");
        for (int k = 0; k < 5; ++k)
            sz << "SZ2051 " << k * 1000 << "\nSZ2060 100000 200000 100000 206000\nSZ2070 0 125\n";
    }
    CGeoidModel m;
    PrepareImport(m, (folder / "five.sz").string());
    m.m_report = 1;
    EXPECT_TRUE(m.ImportLines(nullptr));
    EXPECT_NE(log.find("Number of points :     10 \n\nNumber of sets   :      5 \nNumber of lines  :      3 \n"),
              std::string::npos)
        << log;

    std::ofstream(folder / "junk.txt") << "1000 5000 12\n1010 5020 12\nnot a record\n1020 5000 12\n";
    CGeoidModel junk;
    PrepareImport(junk, (folder / "junk.txt").string());
    junk.m_report = 1;
    EXPECT_FALSE(junk.ImportLines(nullptr));
    EXPECT_NE(log.find("line 3 is not a record"), std::string::npos) << log;
    EXPECT_FALSE(junk.m_line);
    QLog::EnableMessageBoxes(boxes);
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
}

TEST_F(CorridorModel, ImportsThatTakeNoPoint)
{
    std::ofstream(folder / "survey.xyz") << "1 2 3\n";
    std::ofstream(folder / "junk.txt") << "1000 5000 12\n1010 5020 12\nnot a record\n1020 5000 12\n";
    std::ofstream(folder / "short.txt") << "1000 5000\n";
    std::ofstream(folder / "huge.txt") << "1000 5000 1e999\n";
    std::ofstream(folder / "route.rux") << "anything";
    for (const char* name : {"survey.xyz", "junk.txt", "short.txt", "huge.txt", "route.rux", "missing.txt"})
    {
        CGeoidModel m;
        PrepareImport(m, (folder / name).string());
        EXPECT_FALSE(m.ImportLines(nullptr)) << name;
    }
    EXPECT_TRUE(fs::is_empty(folder / "work"));
}

TEST_F(CorridorLine, FormatsFromExtension)
{
    const std::pair<const char*, int> cases[] = {
        {"a.txt", 30}, {"a.DAT", 30}, {"D:\\Jobs\\route.PRO", 31}, {"a.rux", 32},       {"a.geoid", 33}, {"a.Sz", 34},
        {"a.csv", 35}, {"a.xyz", -1}, {"C:\\a.b\\c", -1},          {"noextension", -1},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(CGeoidLine::FormatFromExtension(path), format) << path;
}

TEST_F(CorridorLine, LinesNamesAndKinds)
{
    CGeoidLine g;
    ASSERT_TRUE(g.InitLines(1));
    EXPECT_EQ(g.m_lineCount, 1);
    EXPECT_EQ(g.Line(0)->GetLineName(), "Center Line ");
    EXPECT_EQ(g.Line(0)->GetColour(), 11);
    ASSERT_TRUE(g.InitLines(5));
    EXPECT_EQ(g.m_lineCount, 3);
    EXPECT_EQ(g.Line(0)->GetLineName(), "Left / Right");
    EXPECT_EQ(g.Line(1)->GetLineName(), "Center Line ");
    EXPECT_EQ(g.Line(2)->GetLineName(), "Right / Left");
    EXPECT_EQ(g.Line(2)->GetRecordNumber(), -1);
    EXPECT_FALSE(g.HasLine());
    EXPECT_EQ(g.CentreLineStatus(), -1);
    EXPECT_FALSE(g.SwapLines(0, 3));
    const int colours[][2] = {{0, 10}, {1, 11}, {2, 10}, {3, 14}, {4, 9}, {5, 12}, {-1, 14}};
    for (const auto& [kind, colour] : colours)
        EXPECT_EQ(CGeoidLine::ColourForKind(kind), colour) << kind;
    EXPECT_EQ(g.LayerForKind(3), -1);
}

// Three lines whose first sections' midpoints lie at eastings 0, 100 and 40:
// the one at 40 is nearest the mean and goes to the centre.
TEST_F(CorridorLine, CentreLineIsTheOneNearestTheMean)
{
    CGeoidLine g;
    g.InitLines(3);
    const double eastings[] = {0.0, 100.0, 40.0};
    for (int i = 0; i < 3; ++i)
    {
        g.Line(i)->AppendVertex(eastings[i], 0.0, 1.0, 0.0, 0.0);
        g.Line(i)->AppendVertex(eastings[i], 100.0, 1.0, 0.0, 0.0);
    }
    EXPECT_EQ(g.FindCentreLine(), 2);
    ASSERT_TRUE(g.FinishLines());
    EXPECT_DOUBLE_EQ(g.Line(1)->GetSection(0)->GetStartEasting(), 40.0);
    EXPECT_DOUBLE_EQ(g.Line(2)->GetSection(0)->GetStartEasting(), 100.0);
    EXPECT_EQ(g.SetCurrentSection(7), 0);
}

// Two edges read from a project: the second becomes the far edge, the longer
// loses its fourth section and the centre holds the averaged points.
TEST_F(CorridorLine, CentreBuiltFromEdgesOfUnequalLength)
{
    CGeoidLine g;
    g.InitLines(3);
    g.m_lineCount = 2;
    for (int k = 0; k <= 4; ++k)
        g.Line(0)->AppendVertex(10.0 * k, 0.0, 2.0, 10.0 * k, 1.0, 1.0);
    for (int k = 0; k <= 3; ++k)
        g.Line(1)->AppendVertex(10.0 * k, 20.0, 4.0, 10.0 * k, 3.0, 3.0);
    ASSERT_TRUE(g.FinishLines());
    EXPECT_EQ(g.m_lineCount, 3);
    EXPECT_EQ(g.Line(0)->GetSectionCount(), 3);
    EXPECT_EQ(g.Line(2)->GetSectionCount(), 3);
    const CSurveyLine& centre = *g.Line(1);
    EXPECT_EQ(centre.GetLineName(), "Center Line ");
    ASSERT_EQ(centre.GetSectionCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ(centre.GetSection(i)->GetEndEasting(), 10.0 * (i + 1));
        EXPECT_DOUBLE_EQ(centre.GetSection(i)->GetEndNorthing(), 10.0);
        EXPECT_DOUBLE_EQ(centre.GetSection(i)->GetEndHeight(), 3.0);
    }
}

TEST_F(CorridorLine, SzRecords)
{
    sTMSegment s{};
    sTMRecInfo info{};
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ2051 123456", s, info));
    EXPECT_DOUBLE_EQ(s.startKP, 1.23456);
    EXPECT_DOUBLE_EQ(s.endKP, 1.23456);
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ2060 100050 200025 300000 400075", s, info));
    EXPECT_DOUBLE_EQ(s.startEasting, 1000.5);
    EXPECT_DOUBLE_EQ(s.startNorthing, 2000.25);
    EXPECT_DOUBLE_EQ(s.endEasting, 3000.0);
    EXPECT_DOUBLE_EQ(s.endNorthing, 4000.75);
    EXPECT_EQ(s.attr1, 2.0);
    EXPECT_EQ(s.attr2, 4.0);
    EXPECT_TRUE(CGeoidLine::ParseSzRecord("SZ2070 9 1234", s, info));
    EXPECT_DOUBLE_EQ(s.startHeight, 12.34);
    EXPECT_DOUBLE_EQ(s.endHeight, 12.34);
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ0001 first", s, info));
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ0100 second", s, info));
    EXPECT_STREQ(info.comment, "SZ0001 first  SZ0100 second");
    EXPECT_FALSE(CGeoidLine::ParseSzRecord("SZ0003 77", s, info));
    EXPECT_EQ(info.value7, 77);
    // The comment stays within its field however long the lines are.
    const std::string longLine = "SZ0100 " + std::string(400, 'x');
    for (int i = 0; i < 3; ++i)
        CGeoidLine::ParseSzRecord(longLine.c_str(), s, info);
    EXPECT_EQ(std::strlen(info.comment), sizeof(info.comment) - 1);
    // Short, foreign and incomplete lines change nothing.
    const sTMSegment before = s;
    for (const char* text :
         {"", "SZ", "SZ2070", "SZ2070 5", "SZ2060 1 2 3", "XY2070 1 2", "SZ2051 nan", "SZ2070 1 inf"})
        EXPECT_FALSE(CGeoidLine::ParseSzRecord(text, s, info)) << text;
    EXPECT_EQ(std::memcmp(&before, &s, sizeof s), 0);
}

TEST_F(CorridorLine, LineAndGeoidRecords)
{
    sTMSegment s{};
    ASSERT_TRUE(CGeoidLine::ParseLineRecord("100 200 3.5 0.25 7 99 98", s));
    ASSERT_TRUE(CGeoidLine::ParseLineRecord("110 210 4.5", s));
    EXPECT_EQ(s.index, 2);
    EXPECT_DOUBLE_EQ(s.startEasting, 100.0);
    EXPECT_DOUBLE_EQ(s.startKP, 0.25);
    EXPECT_DOUBLE_EQ(s.attr1, 7.0);
    EXPECT_DOUBLE_EQ(s.endHeight, 4.5);
    EXPECT_DOUBLE_EQ(s.endKP, 0.0);
    for (const char* text : {"", "   ", "100 200", "abc", "100 200 inf", "1e400 2 3"})
        EXPECT_FALSE(CGeoidLine::ParseLineRecord(text, s)) << text;
    EXPECT_EQ(s.index, 2);

    int line = 0;
    ASSERT_TRUE(CGeoidLine::ParseGeoidRecord("3 0 1.5 6.25 0 0 500 600 7.75", s, &line));
    EXPECT_EQ(line, 3);
    EXPECT_DOUBLE_EQ(s.endKP, 1.5);
    EXPECT_DOUBLE_EQ(s.attr2, 6.25);
    EXPECT_DOUBLE_EQ(s.endEasting, 500.0);
    EXPECT_DOUBLE_EQ(s.endNorthing, 600.0);
    EXPECT_DOUBLE_EQ(s.endHeight, 7.75);
    EXPECT_FALSE(CGeoidLine::ParseGeoidRecord("3 0 1.5 6.25 0 0 500 600", s, &line));
}

TEST_F(CorridorLine, BoundaryWidthHasAFloor)
{
    CGeoidLine g("route.pro");
    ASSERT_TRUE(g.CreateProject());
    g.InitLines(3);
    for (int k = 0; k <= 2; ++k)
    {
        g.Line(0)->AppendVertex(100.0 * k, 0.0, 1.0, 0.0, 0.0);
        g.Line(2)->AppendVertex(100.0 * k, 50.0, 1.0, 0.0, 0.0);
    }
    ASSERT_TRUE(g.FinishLines());
    EXPECT_EQ(g.WriteLines(), 3);
    for (const double width : {0.0, -4.0})
    {
        const int before = g.CountLayerSets(g.m_pointsLayer);
        EXPECT_EQ(g.WriteBoundary(width, 0.0), 1);
        EXPECT_EQ(g.CountLayerSets(g.m_pointsLayer), before + 1);
    }
    // The first boundary point lies 0.01 outside the first edge's start.
    int32_t* records = nullptr;
    const int n = g.m_project->SelectRecords("GEOIDPOINTS", 3, &records);
    std::unique_ptr<int32_t[]> owned(records);
    ASSERT_GE(n, 1);
    sTMPoint p{};
    ASSERT_TRUE(g.m_project->GetSetPoint(records[0], p, 1));
    EXPECT_NEAR(p.easting, 0.0, 1e-9);
    EXPECT_NEAR(p.northing, -0.01, 1e-9);
    EXPECT_EQ(g.CountLayerSets(g.m_linesLayer), 3);
    EXPECT_EQ(g.CountLayerSets(-1), 5);
    const std::string work = g.WorkFolder();
    g.Close();
    EXPECT_FALSE(std::filesystem::exists(work));
}

TEST_F(CorridorLine, CheckFileNeverReads)
{
    const std::string path = Fixture("plane.txt");
    CGeoidLine g;
    g.InitLines(1);
    EXPECT_FALSE(g.CheckFile(path, true));
    EXPECT_FALSE(g.m_lines);
    EXPECT_FALSE(g.CheckFile("", true));
    EXPECT_FALSE(g.ReadProject(path + ".missing.pro", true));
    EXPECT_EQ(g.GetHeight(1000.0, 5000.0, 0.0), -999.0);
}

} // namespace corridor_test
