// River cross-sections of a Profil2000 file imported into a line-database
// project. The corridor is compared with tools/profil2000_corridor.py; the
// other values are read off the fixture by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "libraries/cad/Profil2000.h"
#include "libraries/core/RUXRegistry.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace profil2000_tests
{

// Runs the command through the shell and gathers its standard output until end of file. The exit
// status is not looked at, so a command that fails shows up as missing or different text in the
// caller's comparison.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

const std::string kFixture = std::string(RUX_TESTDATA_DIR) + "/profil2000/weser.txt";

// Gives each test its own directory, settings and empty project. The importer gets a bare pointer
// to the project, so the tests keep it in an inner block that ends before the project is searched
// for results, and before TearDown destroys the project.
class Profil2000 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time apart; the removal below
        // clears what an aborted run with the same id may have left.
        m_dir = fs::temp_directory_path() / ("profil2000_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        // The callback does nothing, so a message box raised by the code under test does not wait
        // for a user.
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        // Comes after the environment variables and the message box service, so that they are
        // already in place when the project is constructed.
        project = std::make_unique<CTMProjectFile>((m_dir / "corridor.pro").c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project->m_nStatus, 0);
    }
    void TearDown() override
    {
        // The project goes first, while its directory, the install path and the message box
        // service still exist.
        project.reset();
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(m_dir);
    }
    // Every line of the fixture, as the caller passes them; the answers.
    std::vector<bool> Import(CProfil2000& importer)
    {
        // The stem of this path turns up in the corridor names, as in "weser - area", and the
        // whole path is the hyperlink of a cross-section.
        importer.m_strSourceFile = "D:\\Peilungen\\weser.txt";
        // Binary mode leaves line ends untouched: getline removes the line feed, and a carriage
        // return before it would reach ParseLine.
        std::ifstream in(kFixture, std::ios::binary);
        std::vector<bool> answers;
        for (std::string line; std::getline(in, line);)
            answers.push_back(importer.ParseLine(line.c_str()));
        return answers;
    }
    // Searches the records from 1 upwards and returns the first whose whole name matches, or -1.
    // Callers assert a result above 0 before using it as a record number.
    int Named(const char* name)
    {
        for (int r = 1; r <= project->GetObjectCount(); ++r)
        {
            sTMRecInfo info{};
            if (project->GetRecInfo(r, info) && std::string(info.name) == name)
                return r;
        }
        return -1;
    }
    // The points of a set as the python script prints them.
    std::string SetPoints(const char* tag, int set)
    {
        std::string out;
        for (int k = 1; k <= project->GetPointCount(set); ++k)
        {
            sTMPoint p{};
            EXPECT_TRUE(project->GetSetPoint(set, p, k));
            char b[160];
            // The text is compared with the script's output character by character, so tag,
            // spacing and the six decimals must stay the same on both sides.
            std::snprintf(b, sizeof b, "%s %.6f %.6f %.6f\n", tag, p.easting, p.northing, p.height);
            out += b;
        }
        return out;
    }

    fs::path m_dir;
    std::unique_ptr<CTMProjectFile> project;
};

TEST_F(Profil2000, ImportOutsideGeoidMode)
{
    {
        CProfil2000 importer(project.get(), false);
        const std::vector<bool> answers = Import(importer);
        // Header, a point at easting 0 (accepted, nothing added), and the rest.
        EXPECT_EQ(answers, std::vector<bool>(13, true));
        EXPECT_EQ(importer.m_nHeaderLines, 1);
        EXPECT_EQ(importer.m_nPoints, 1);
        EXPECT_EQ(importer.m_nSections, 3);
        EXPECT_EQ(importer.m_nGeoidSections, 0);
        EXPECT_EQ(importer.m_nRoutes, 1);
        EXPECT_EQ(importer.m_nRouteVertices, 4);
        EXPECT_FALSE(importer.ParseLine("a;b;c"));                     // fewer than 5 fields
        EXPECT_FALSE(importer.ParseLine(";X;1;2;3;4;5;6;7;8;9;10;7")); // Typ 7
    }
    // Default settings were written on the first construction.
    CRUXRegistry settings("Controller\\Settings\\Profil2000", 2, 5);
    int value = 0;
    ASSERT_TRUE(settings.ReadInt("LinkAcross", value));
    EXPECT_EQ(value, 10);
    ASSERT_TRUE(settings.ReadInt("LinkAngle", value));
    EXPECT_EQ(value, 160);
    CString layer;
    ASSERT_TRUE(settings.ReadString("LayerRoutes", layer));
    EXPECT_EQ(layer.str(), "FAHRRINNEN");

    // The single point: decimal commas, code and station as its values.
    const int points = project->FindLayer("EINZELPUNKTE");
    ASSERT_GE(points, 0);
    // Exactly one point must exist here, because the loop below would check nothing, and still
    // pass, on an empty layer.
    EXPECT_EQ(project->CountPoints("EINZELPUNKTE", TRUE, FALSE), 1);
    for (int r = 1; r <= project->GetObjectCount(); ++r)
    {
        sTMRecInfo info{};
        sTMPoint p{};
        if (project->GetRecInfo(r, info) && info.layer == points && project->GetPointRecord(r, info, p))
        {
            // Exact comparison works because 400150.5, 1.25 and 12.5 have exact binary forms; the
            // kilometres further down, such as 10.1, do not and need a tolerance.
            EXPECT_EQ(p.easting, 400150.5);
            EXPECT_EQ(p.height, 1.25);
            EXPECT_EQ(p.attr.attr1, 3);
            EXPECT_EQ(p.attr.attr2, 12.5);
        }
    }

    // The first cross-section and its comment.
    const int q1 = Named("Q1");
    ASSERT_GT(q1, 0);
    sTMRecInfo info{};
    ASSERT_TRUE(project->GetRecInfo(q1, info));
    EXPECT_EQ(info.layer, project->FindLayer("PROFILLINIEN"));
    EXPECT_STREQ(info.hyperlink, "D:\\Peilungen\\weser.txt");
    EXPECT_STREQ(info.comment, "Name:      Q1\r\nAbschnitt: Querprofil\r\nRWN: 1.000 - 2.000\r\nTiefe:  3.25\r\n"
                               "Station: 7.50\r\nCode: 5 - 6");

    // The 2-3-3-4 fairway: chainage from each point's kilometre to the next.
    const int f1 = Named("F1");
    ASSERT_GT(f1, 0);
    ASSERT_TRUE(project->GetRecInfo(f1, info));
    EXPECT_EQ(info.layer, project->FindLayer("FAHRRINNEN"));
    ASSERT_EQ(project->GetPointCount(f1), 4);
    const double kms[] = {10.0, 10.1, 10.2, 10.3};
    for (int k = 1; k <= 4; ++k)
    {
        sTMPoint p{};
        // Set points count from 1 and the array from 0, so point 2 is compared with kms[1], 10.1.
        ASSERT_TRUE(project->GetSetPoint(f1, p, k));
        EXPECT_NEAR(p.attr.kp, kms[k - 1], 1e-9) << k;
    }
}

TEST_F(Profil2000, GeoidCorridorsAsTheScriptWorksThem)
{
    const std::string script = std::string(RUX_TESTDATA_DIR) + "/../../tools/profil2000_corridor.py";
    // Both passes use the same project, so the second also tests importing over an earlier result.
    for (int along : {10, 0})
    {
        SCOPED_TRACE(along);
        {
            // The block closes the settings before the importer is constructed. Only LinkAlong is
            // written; LinkAcross keeps its default of 10, the figure also handed to the script.
            CRUXRegistry settings("Controller\\Settings\\Profil2000", 2, 5);
            settings.WriteInt("LinkAlong", along);
        }
        // Declared outside the block because the count is checked after the importer is gone.
        int sections = 0;
        {
            CProfil2000 importer(project.get(), true);
            Import(importer);
            sections = importer.m_nGeoidSections;
            ASSERT_EQ(importer.Sections().size(), 3u);
            // The first section reaches 10 m beyond both surveyed ends.
            const CProfil2000::CSection& s = importer.Sections()[0];
            // The surveyed ends lie at 400000 and 400100, so 10 m outwards gives 399990 and
            // 400110. The section runs due east, which leaves the northing at 5000000.
            EXPECT_NEAR(s.startX, 399990, 1e-9);
            EXPECT_NEAR(s.endX, 400110, 1e-9);
            EXPECT_NEAR(s.startY, 5000000, 1e-9);
        }
        EXPECT_EQ(sections, 3);
        const int area = Named("weser - area");
        ASSERT_GT(area, 0);
        EXPECT_EQ(project->GetPointCount(area), along > 0 ? 11 : 7);
        // The four sets are joined in the order in which the script prints them.
        const std::string ours = SetPoints("AREA", area) + SetPoints("LEFT", Named("weser - left")) +
                                 SetPoints("CENTER", Named("weser - center")) +
                                 SetPoints("RIGHT", Named("weser - right"));
        EXPECT_EQ(ours, RunCommand("python3 " + script + " " + kFixture + " 10 " + std::to_string(along)));
        const int geoid = project->FindLayer("GEOIDPOINTS");
        EXPECT_TRUE(project->IsLayerLinked(geoid));
        // The cross-sections' DTM is linked and gives the heights of its points.
        int handle = -1;
        EXPECT_TRUE(project->Dtm().HasDtmLayer(geoid));
        // Must succeed before the loop, which passes the handle to each height query.
        ASSERT_TRUE(project->CheckDtm(geoid, &handle));
        for (int k = 1; k <= project->GetPointCount(area); ++k)
        {
            sTMPoint p{};
            ASSERT_TRUE(project->GetSetPoint(area, p, k));
            double z = 0;
            EXPECT_TRUE(project->GetDtmElevation(handle, p.easting, p.northing, &z)) << k;
            EXPECT_NEAR(z, p.height, 1e-6) << k;
        }
        // A second import replaces what the first put on "GEOIDPOINTS".
        project->DeleteLayer("SURVEYLINES", FALSE);
    }
}

// The points of Typ 2 and Typ 4 complete one section. It is counted and stored under its name, yet
// no area is made from it.
TEST_F(Profil2000, OneCrossSectionMakesNoCorridor)
{
    {
        CProfil2000 importer(project.get(), true);
        importer.m_strSourceFile = "one.txt";
        ASSERT_TRUE(importer.ParseLine("Name;StromKm;Rechtsw;Hochw;Hoehe;Typ"));
        ASSERT_TRUE(importer.ParseLine("A;1;100;200;1;2"));
        ASSERT_TRUE(importer.ParseLine("A;1;200;200;1;4"));
        EXPECT_EQ(importer.m_nGeoidSections, 1);
    }
    EXPECT_EQ(Named("one - area"), -1);
    EXPECT_GT(Named("A"), 0);
}

TEST_F(Profil2000, ShortDataLineStopsTheImportWithoutACorridor)
{
    {
        CProfil2000 importer(project.get(), true);
        importer.m_strSourceFile = "short.txt";
        ASSERT_TRUE(importer.ParseLine("Name;StromKm;Rechtsw;Hochw;Hoehe;Typ"));
        // Two complete sections, one more than in the test above, precede the faulty line.
        for (const char* line : {"A;1;100;200;1;2", "A;1;200;200;1;4", "B;1;100;300;1;2", "B;1;200;300;1;4"})
            ASSERT_TRUE(importer.ParseLine(line));
        try
        {
            importer.ParseLine("C;1;100;400;1");
            FAIL() << "no error";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find("line 6"), std::string::npos) << e.what();
        }
        // Texts longer than their fields are cut.
        const std::string longName(200, 'N');
        // The importer still accepts lines after the exception, and these two complete another
        // section.
        EXPECT_TRUE(importer.ParseLine((longName + ";1;100;500;1;2").c_str()));
        EXPECT_TRUE(importer.ParseLine((longName + ";1;200;500;1;4").c_str()));
    }
    EXPECT_EQ(Named("short - area"), -1);
    // Named compares whole names, so the 200 letters must have been cut to exactly 80.
    EXPECT_GT(Named(std::string(80, 'N').c_str()), 0);
}

} // namespace profil2000_tests
