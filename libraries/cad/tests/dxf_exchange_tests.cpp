// DXF drawings read, turned into line-database projects and written from
// them. The fixtures and the reading that the results are compared with come
// from tools/dxf_reference.py (ezdxf); arc radii and centres are worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/dxf.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;
namespace dxf = Rux::cad::dxf;
using namespace Rux::tm;

namespace dxf_exchange_tests
{

// Runs the command through the shell and returns its standard output. The exit status is dropped
// and a pipe that cannot be opened gives an empty string, so callers judge a run by its text
// alone.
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

// ezdxf is Debian's python3-ezdxf, installed for the system's python.
bool HaveEzdxf()
{
    // A missing interpreter or module leaves standard output empty, its complaint going to
    // /dev/null, so the tests that need ezdxf are skipped rather than failed.
    return RunCommand("/usr/bin/python3 -c 'import ezdxf; print(1)' 2>/dev/null") == "1\n";
}

// The script's dump of the drawing, the text that Dump has to match. The path stands in single
// quotes for the shell, so it may hold blanks but no single quote.
std::string Reference(const std::string& path)
{
    return RunCommand("/usr/bin/python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/dxf_reference.py dump '" +
                      path + "'");
}

// Nine decimals for all numbers, so that equal values give equal text. The 40 bytes take a sign,
// 28 digits, the point and the decimals.
std::string F(double v)
{
    char b[40];
    // Adding 0.0 turns a negative zero into a plain one; without it -0.0 would print as
    // -0.000000000 and differ from 0.000000000 as text.
    std::snprintf(b, sizeof b, "%.9f", v + 0.0);
    return b;
}

// Our reading in the lines of tools/dxf_reference.py.
std::string Dump(const dxf::Drawing& d)
{
    std::ostringstream out;
    // Layers come first, then entities, both in the drawing's order, so a changed order fails a
    // comparison as a changed value does.
    for (const dxf::Layer& l : d.layers)
        if (l.name != "Defpoints")
            out << "LAYER " << l.name << ' ' << l.colour << '\n';
    for (const dxf::Entity& e : d.entities)
    {
        const dxf::Vertex at = e.vertices.empty() ? dxf::Vertex{} : e.vertices.front();
        auto xyz = [](const dxf::Vertex& v) { return F(v.x) + ' ' + F(v.y) + ' ' + F(v.z); };
        const std::string head = ' ' + e.layer + ' ' + std::to_string(e.colour) + ' ';
        switch (e.kind)
        {
        case dxf::Kind::Point: out << "POINT" << head << xyz(at); break;
        case dxf::Kind::Line: out << "LINE" << head << xyz(e.vertices[0]) << ' ' << xyz(e.vertices[1]); break;
        case dxf::Kind::Polyline:
            out << "POLYLINE" << head << int(e.closed);
            for (const dxf::Vertex& v : e.vertices)
                out << ' ' << xyz(v) << ' ' << F(v.bulge);
            break;
        case dxf::Kind::Arc:
            out << "ARC" << head << xyz(at) << ' ' << F(e.radius) << ' ' << F(e.startAngle) << ' ' << F(e.endAngle);
            break;
        case dxf::Kind::Circle: out << "CIRCLE" << head << xyz(at) << ' ' << F(e.radius); break;
        case dxf::Kind::Text: {
            // A line break inside a text becomes a bar, on this copy, so that one entity stays one
            // line of the dump.
            std::string text = e.text;
            for (char& c : text)
                if (c == '\n')
                    c = '|';
            out << "TEXT" << head << xyz(at) << ' ' << F(e.height) << ' ' << text;
            break;
        }
        case dxf::Kind::Insert: out << "INSERT" << head << e.text << ' ' << xyz(at); break;
        }
        out << '\n';
    }
    return out.str();
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record of a name, -1 when none has it.
int RecordNamed(CTMProjectFile& project, const char* name)
{
    // Record numbers start at 1 and include the count itself. Records whose info cannot be read
    // are passed over, and the first of several equal names wins.
    for (int r = 1; r <= project.GetObjectCount(); ++r)
    {
        sTMRecInfo info{};
        if (project.GetRecInfo(r, info) && std::string(info.name) == name)
            return r;
    }
    return -1;
}

// Gives each test a directory of its own, with an install folder in it, and a message box service
// that reports to the test. SetUp changes the environment and the service for the whole process,
// so TearDown has to undo both.
class DxfExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("dxf_exchange_" + std::to_string(::getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "install");
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "../../tm/share/Varnoskel.adf", m_dir / "install/Varnoskel.adf");
        ::setenv("RUX_INSTALL_DIR", (m_dir / "install").c_str(), 1);
        // The callback holds a pointer to this test object and adds each reported text to boxes,
        // so the service must not outlive the test.
        Rux::SetMessageBoxService(
            std::make_shared<Rux::HeadlessMessageBoxService>([this](const auto& r) { boxes.push_back(r.text); }));
    }
    void TearDown() override
    {
        Rux::SetMessageBoxService(nullptr);
        ::unsetenv("RUX_INSTALL_DIR");
        fs::remove_all(m_dir);
    }
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }
    std::string Fixture(const std::string& name, const std::string& as)
    {
        // Works on a copy, since projects are written beside the drawing and the test data must
        // stay as it is. copy_file throws when the target exists, so a name can be used again only
        // after its file is removed.
        fs::copy_file(fs::path(RUX_TESTDATA_DIR) / "dxf" / name, m_dir / as);
        return Path(as);
    }

    fs::path m_dir;
    std::vector<std::string> boxes;
};

TEST(DxfRead, FixturesReadAsEzdxfReadsThem)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    // The exchange fixtures hold paper space, which is not read, 2D
    // polylines at an elevation and, before R2007, \U+XXXX escapes.
    for (const char* name :
         {"routes_r12.dxf", "routes_r2018.dxf", "exchange_r12.dxf", "exchange_r2000.dxf", "exchange_r2018.dxf"})
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(RUX_TESTDATA_DIR) + "/dxf/" + name;
        dxf::Drawing d;
        std::string error;
        ASSERT_TRUE(dxf::ReadFile(path, d, error)) << error;
        EXPECT_EQ(Dump(d), Reference(path));
    }
}

// What the R12 writer makes of the drawings ezdxf wrote reads back in ezdxf as
// we read them, its auditor finding nothing, apart from the characters that
// have no Windows-1252 byte: '?' in texts, '_' in layer names.
TEST(DxfWrite, R12OfEzdxfDrawingsReadsBackInEzdxf)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const fs::path dir = fs::temp_directory_path() / ("dxf_r12_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {"routes_r12.dxf", "exchange_r12.dxf", "exchange_r2000.dxf", "exchange_r2018.dxf"})
    {
        SCOPED_TRACE(name);
        dxf::Drawing d;
        std::string error;
        ASSERT_TRUE(dxf::ReadFile(std::string(RUX_TESTDATA_DIR) + "/dxf/" + name, d, error)) << error;
        const std::string out = (dir / name).string();
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the script opens it.
        std::ofstream(out, std::ios::binary) << dxf::WriteR12(d);
        EXPECT_EQ(RunCommand("/usr/bin/python3 " + std::string(RUX_TESTDATA_DIR) +
                             "/../../tools/dxf_reference.py audit '" + out + "'"),
                  "errors 0 fixes 0\n");
        std::string expected = Dump(d);
        // Makes the same replacements in our own dump of the source drawing. The search resumes at
        // the place of the last replacement and still ends, because no replacement contains the
        // text it stands for.
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"Trasse→Nord", "Trasse_Nord"}, {"≥", "?"}, {"Ω", "?"}})
            for (size_t at = 0; (at = expected.find(from, at)) != std::string::npos;)
                expected.replace(at, from.size(), to);
        EXPECT_EQ(Reference(out), expected);
    }
    fs::remove_all(dir);
}

// A character without a Windows-1252 byte costs only itself.
TEST(DxfWrite, CharactersWithoutAByteAreReplacedAlone)
{
    dxf::Drawing d;
    d.layers.push_back({"Düker→Süd", 3});
    dxf::Entity e;
    e.kind = dxf::Kind::Text;
    e.layer = "Düker→Süd";
    e.text = "KP ≥ 1.5 – Ω€";
    e.vertices.push_back({});
    d.entities.push_back(e);
    const std::string bytes = dxf::WriteR12(d);
    // Group 2 holds the name in the layer table, with ü as the single byte FC. The literal is
    // split because the d after the second FC would otherwise be read as a further hex digit.
    EXPECT_NE(bytes.find("\n2\nD\xfc"
                         "ker_S\xfc"
                         "d\n"),
              std::string::npos);
    // Group 8, the entity's layer, must get the same replacement as the name in the table, or the
    // text would refer to a layer that is not defined.
    EXPECT_NE(bytes.find("\n8\nD\xfc"
                         "ker_S\xfc"
                         "d\n"),
              std::string::npos);
    // The dash and the euro sign have Windows-1252 bytes, 96 and 80, and are kept; ≥, three bytes
    // in UTF-8, and Ω, two bytes, give one question mark each.
    EXPECT_NE(bytes.find("\n1\nKP ? 1.5 \x96 ?\x80\n"), std::string::npos);
    const dxf::Drawing back = dxf::Read(bytes);
    ASSERT_EQ(back.entities.size(), 1u);
    EXPECT_EQ(back.entities[0].layer, "Düker_Süd");
    EXPECT_EQ(back.entities[0].text, "KP ? 1.5 – ?€");
}

// Escapes: upper or lower case digits; one that names no character stays.
TEST(DxfRead, UnicodeEscapesAndPaperSpace)
{
    // AC1015 is R2000, a version in which texts use the escapes. The vertex of the paper space
    // polyline has no group 67 of its own, so it has to be dropped together with its polyline; a
    // group 67 of 0 means model space.
    const std::string bytes = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                              "0\nSECTION\n2\nENTITIES\n"
                              "0\nTEXT\n8\nL\\U+00E4\n1\n\\U+03a9 \\U+0000 \\U+D800 \\U+12 \\U+2192\n"
                              "0\nPOINT\n67\n1\n8\nSHEET\n"
                              "0\nPOLYLINE\n67\n1\n66\n1\n0\nVERTEX\n10\n1\n0\nSEQEND\n"
                              "0\nPOINT\n67\n0\n8\nMODEL\n"
                              "0\nENDSEC\n0\nEOF\n";
    const dxf::Drawing d = dxf::Read(bytes);
    ASSERT_EQ(d.entities.size(), 2u);
    EXPECT_EQ(d.entities[0].layer, "Lä");
    // 03a9 and 2192 name characters and are decoded. 0000 is the zero character, D800 is half of a
    // surrogate pair and 12 has two digits instead of four, so these three stay as written.
    EXPECT_EQ(d.entities[0].text, "Ω \\U+0000 \\U+D800 \\U+12 →");
    EXPECT_EQ(d.entities[1].layer, "MODEL");
    EXPECT_EQ(d.skipped, 0u);
}

// Damaged and foreign files are refused whole; none may crash the reader.
TEST(DxfRead, DamagedFilesAreRefused)
{
    // The undamaged form is read first, so that a refusal below comes from the damage and not from
    // the short form, which has no header or tables.
    const std::string ok = "0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\nA\n10\n1\n20\n2\n30\n3\n0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(dxf::Read(ok).entities.size(), 1u);
    // 1e999 is past the range of a double and 99999999999 past that of a 32-bit integer, while nan
    // is accepted by many number parsers but is no coordinate.
    const struct
    {
        const char* what;
        // A string with a length rather than a char pointer, since the binary case ends in a zero
        // byte: 18 characters, CR, LF, 1A and the zero make its 22.
        std::string bytes;
    } cases[] = {
        {"no end of file", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n0\nENDSEC\n"},
        {"code not a number", "0\nSECTION\n2\nENTITIES\n0\nPOINT\nX\n1\n0\nENDSEC\n0\nEOF\n"},
        {"code without value", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10"},
        {"not a finite number", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\nnan\n0\nENDSEC\n0\nEOF\n"},
        {"number with trailing text", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1.5m\n0\nENDSEC\n0\nEOF\n"},
        {"huge exponent", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1e999\n0\nENDSEC\n0\nEOF\n"},
        {"arc without radius", "0\nSECTION\n2\nENTITIES\n0\nARC\n10\n1\n40\n0\n0\nENDSEC\n0\nEOF\n"},
        {"negative radius", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\n-2\n0\nENDSEC\n0\nEOF\n"},
        {"polyline without SEQEND",
         "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n8\n0\nVERTEX\n10\n1\n0\nENDSEC\n0\nEOF\n"},
        {"section without name", "0\nSECTION\n0\nEOF\n"},
        {"header ending at the version's name", "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n"},
        {"open section", "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n"},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22)},
        {"empty", ""},
        {"colour out of range", "0\nSECTION\n2\nENTITIES\n0\nPOINT\n62\n99999999999\n0\nENDSEC\n0\nEOF\n"},
    };
    for (const auto& c : cases)
        EXPECT_THROW(dxf::Read(c.bytes), dxf::error) << c.what;
}

TEST_F(DxfExchange, DrawingBecomesAProjectBesideIt)
{
    // The extension in capitals checks that a drawing is recognised whatever its case.
    const std::string drawing = Fixture("routes_r12.dxf", "Routes.DXF");
    {
        // The project lives in a block of its own, so that it is gone before the drawing is opened
        // again below and that opening has to rely on the file on disk.
        CTMProjectFile project(drawing.c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0) << project.m_strMessage.str();
        // The extension is replaced, the rest keeps its case.
        EXPECT_EQ(std::string(project.m_szProjectFile), Path("Routes.pro"));
        EXPECT_TRUE(fs::is_regular_file(Path("Routes.pro")));
        const int routes = project.FindLayer("ROUTES");
        const int points = project.FindLayer("POINTS");
        ASSERT_GE(routes, 0);
        ASSERT_GE(points, 0);
        // By plain distance in RGB the dark red is 85 off and the bright red (255, 85, 85) about
        // 120, so the dark one is nearer; the greens work out alike.
        EXPECT_EQ(project.GetLayerColour(routes), 4); // ACI 1 (255, 0, 0): nearest EGA red (170, 0, 0)
        EXPECT_EQ(project.GetLayerColour(points), 2); // ACI 3 (0, 255, 0): nearest EGA green (0, 170, 0)

        // Sets by name, with their segments: start, end, radius.
        struct Expected
        {
            // Objects are named after their layer and a number that runs on across kinds: POINTS 1
            // is the point, POINTS 2 the circle.
            const char* name;
            std::vector<std::array<double, 7>> segments; // e0 n0 z0 e1 n1 z1 radius
        };
        // The sign of the radius gives the side of the centre, negative for left, which is a
        // counter-clockwise arc; 0 is a straight line. The arc from (150, 100) to (100, 150) has
        // its centre (100, 100) on the left, hence -50. The circle about (200, 200) becomes four
        // quarter arcs, each starting where the one before ends, the last one back at (205, 200).
        const Expected expected[] = {
            {"ROUTES 1", {{500000, 6000000, 1, 500100, 6000000, 2, 0}}},
            {"ROUTES 2", {{0, 0, 1, 10, 0, 2, 0}, {10, 0, 2, 10, 10, 3, 0}}},
            // The counter-clockwise quarter circle has its centre (10, 30)
            // to the left: a negative radius.
            {"ROUTES 3", {{0, 20, 0, 10, 20, 0, 0}, {10, 20, 0, 20, 30, 0, -10}, {20, 30, 0, 20, 40, 0, 0}}},
            {"ROUTES 4", {{150, 100, 0, 100, 150, 0, -50}}},
            {"POINTS 2",
             {{205, 200, 0, 200, 205, 0, -5},
              {200, 205, 0, 195, 200, 0, -5},
              {195, 200, 0, 200, 195, 0, -5},
              {200, 195, 0, 205, 200, 0, -5}}},
        };
        for (const Expected& e : expected)
        {
            SCOPED_TRACE(e.name);
            const int set = RecordNamed(project, e.name);
            ASSERT_GT(set, 0);
            // GetRecordPoints allocates the array and hands it over; the caller frees it with
            // delete[].
            sTMSegment* segments = nullptr;
            const int n = project.GetRecordPoints(set, &segments);
            ASSERT_EQ(n, static_cast<int>(e.segments.size()));
            for (int i = 0; i < n; ++i)
            {
                const sTMSegment& s = segments[i];
                const double got[7] = {s.startEasting, s.startNorthing, s.startHeight, s.endEasting,
                                       s.endNorthing,  s.endHeight,     s.radius};
                for (int k = 0; k < 7; ++k)
                    EXPECT_NEAR(got[k], e.segments[static_cast<size_t>(i)][static_cast<size_t>(k)], 1e-9)
                        << "segment " << i << " value " << k;
            }
            delete[] segments;
        }
        sTMRecInfo info{};
        sTMPoint point{};
        const int pointRecord = RecordNamed(project, "POINTS 1");
        ASSERT_GT(pointRecord, 0);
        ASSERT_TRUE(project.GetPointRecord(pointRecord, info, point));
        EXPECT_EQ(point.easting, 500100.0);
        EXPECT_EQ(point.northing, 6000200.0);
        EXPECT_EQ(point.height, -12.5);
        EXPECT_EQ(project.CountRecords("POINTS", 4), 1); // texts
    }

    // Opening the drawing again opens the project made from it, unwritten.
    const std::string before = Bytes(Path("Routes.pro"));
    CTMProjectFile again(drawing.c_str(), TRUE, FALSE, TRUE);
    EXPECT_EQ(again.m_nStatus, 0) << again.m_strMessage.str();
    EXPECT_EQ(std::string(again.m_szProjectFile), Path("Routes.pro"));
    EXPECT_GT(RecordNamed(again, "ROUTES 3"), 0);
    EXPECT_EQ(Bytes(Path("Routes.pro")), before);
}

// A drawing opened again (by a new project object, as after a restart) gives
// its lines: the project made from it while the drawing is as it was, a fresh
// import otherwise, written beside it only over a project that holds nothing
// but the last import.
TEST_F(DxfExchange, DrawingOpenedAgainGivesItsLines)
{
    const struct
    {
        const char* what;
        bool changeDrawing; // the drawing is replaced by another one
        int projectWork;    // 0 none, 1 a point added and saved, 2 a project not made from a drawing
        bool projectWritten;
        // The name shows which source was used: ROUTES 3 comes from the first drawing, Kabel 1
        // from the one that replaces it and Work from the project saved with an added point.
        const char* line; // a record the opening gives
    } cases[] = {
        {"unchanged", false, 0, false, "ROUTES 3"},       {"worked on, drawing unchanged", false, 1, false, "Work"},
        {"drawing changed", true, 0, true, "Kabel 1"},    {"worked on, drawing changed", true, 1, false, "Kabel 1"},
        {"foreign project", false, 2, false, "ROUTES 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole test, so each round clears the files of the round before;
        // Fixture cannot copy over an existing drawing.
        fs::remove(Path("d.dxf"));
        fs::remove(Path("d.pro"));
        fs::remove(Path("d.dxf.pro"));
        const std::string drawing = Fixture("routes_r12.dxf", "d.dxf");
        if (c.projectWork == 2)
        {
            // Makes and saves d.pro before the drawing is opened, so it holds no import. Opening
            // the drawing must then give a fresh import and leave this file alone.
            CTMProjectFile other(Path("d.pro").c_str(), TRUE, FALSE, TRUE);
            ASSERT_TRUE(other.NewPoint(1, 2, 3, "Other", 0.0, FALSE, -1));
            ASSERT_TRUE(other.SaveProject(nullptr, 0, FALSE));
        }
        else
        {
            CTMProjectFile first(drawing.c_str(), TRUE, FALSE, TRUE);
            ASSERT_EQ(first.m_nStatus, 0) << first.m_strMessage.str();
            if (c.projectWork == 1)
            {
                ASSERT_TRUE(first.NewPoint(1, 2, 3, "Work", 0.0, FALSE, -1));
                ASSERT_TRUE(first.SaveProject(nullptr, 0, FALSE));
            }
        }
        if (c.changeDrawing)
        {
            fs::remove(drawing);
            Fixture("exchange_r12.dxf", "d.dxf");
        }
        // Read after the drawing was exchanged and just before it is opened, so a difference can
        // come from this opening alone.
        const std::string before = Bytes(Path("d.pro"));
        CTMProjectFile again(drawing.c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(again.m_nStatus, 0) << again.m_strMessage.str();
        EXPECT_GT(RecordNamed(again, c.line), 0);
        EXPECT_EQ(Bytes(Path("d.pro")) != before, c.projectWritten);
        // A project kept for its work is never saved over.
        if (c.projectWork != 0 && c.changeDrawing)
        {
            // Just one case gets here, worked on with the drawing changed. Saving reports success,
            // yet d.pro must keep its bytes and with them the added point.
            EXPECT_TRUE(again.SaveProject(nullptr, 0, FALSE));
            EXPECT_EQ(Bytes(Path("d.pro")), before);
        }
    }
}

TEST_F(DxfExchange, LongArcsAreSplitAndTextsBecomeUtf8)
{
    const std::string drawing = Fixture("routes_r2018.dxf", "r2018.dxf");
    CTMProjectFile project(drawing.c_str(), TRUE, FALSE, TRUE);
    ASSERT_EQ(project.m_nStatus, 0) << project.m_strMessage.str();
    EXPECT_GE(project.FindLayer("Düker"), 0);
    // The clockwise three-quarter turn about (10, 100) is kept as two arcs of
    // radius 10, centre to the right, meeting at the turn's middle, 135
    // degrees on from the start.
    const int set = RecordNamed(project, "0 2");
    ASSERT_GT(set, 0);
    sTMSegment* segments = nullptr;
    const int n = project.GetRecordPoints(set, &segments);
    ASSERT_EQ(n, 2);
    // The turn starts at (0, 100), at 180 degrees seen from the centre. 135 degrees clockwise lead
    // to 45 degrees, where sine and cosine are both 1/sqrt(2), so the arcs meet at about (17.071,
    // 107.071).
    const double mid = 10.0 / std::sqrt(2.0);
    EXPECT_NEAR(segments[0].radius, 10.0, 1e-9);
    EXPECT_NEAR(segments[1].radius, 10.0, 1e-9);
    EXPECT_NEAR(segments[0].endEasting, 10.0 + mid, 1e-9);
    EXPECT_NEAR(segments[0].endNorthing, 100.0 + mid, 1e-9);
    EXPECT_NEAR(segments[1].endEasting, 10.0, 1e-9);
    EXPECT_NEAR(segments[1].endNorthing, 90.0, 1e-9);
    delete[] segments;
    // The closed square ends where it starts.
    EXPECT_TRUE(project.SetGeometry().IsSetClosed(RecordNamed(project, "0 1"), TRUE));
}

TEST_F(DxfExchange, ExportReadsBackInEzdxf)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string path = Path("Plan.pro");
    {
        CTMProjectFile project(path.c_str(), TRUE, FALSE, TRUE);
        ASSERT_EQ(project.m_nStatus, 0);
        const int layer = project.FindOrCreateLayer("ROUTE");
        // The first easting uses all nine decimals of the dump, so the export must not round to
        // fewer; a double near 500000 still resolves about 6e-11.
        const double x[] = {500000.123456789, 500100.5, 500200.25}, y[] = {6000000.5, 6000000.5, 6000100.75},
                     z[] = {-1.5, -2.5, -3.5};
        ASSERT_GT(project.NewSet(x, y, z, 3, "Straight", layer, -1), 0);
        // A right-hand quarter circle of radius 100 between (0, 0) and (100, 100).
        const double ax[] = {0, 100}, ay[] = {0, 100}, az[] = {0, 0};
        // Made straight at first; the steps after it turn it into an arc. With a positive radius
        // the centre lies to the right of the way, at (100, 0).
        const int arc = project.NewSet(ax, ay, az, 2, "Bend", layer, -1);
        sTMPoint p{};
        // The point is read, changed and put back whole, so that its other values stay.
        // UpdateRadiusPoints follows once the new radius is stored.
        ASSERT_TRUE(project.GetSetPoint(arc, p, 1));
        p.attr.radius1 = 100.0;
        ASSERT_TRUE(project.PutSetPoint(arc, p, 1));
        ASSERT_TRUE(project.UpdateRadiusPoints(arc));
        ASSERT_TRUE(project.NewPoint(10.5, 20.25, 3.125, "Buoy", 0.0, FALSE, layer));
        ASSERT_TRUE(project.NewText(1, 2, 0, "Jetty", layer));

        // Without a target the project's path takes the extension.
        ASSERT_TRUE(project.Exchange().ExportDwg(1, nullptr, 0, TRUE)) << project.m_strMessage.str();
        // The extension is added to the full name, giving Plan.pro.dxf, and not put in place of
        // .pro.
        EXPECT_EQ(project.m_strMessage.str(), "Successfully exported to DXF File " + path + ".dxf");
        EXPECT_TRUE(boxes.empty());
    }
    // The lines below are searched with their line end, so each must match to its last character,
    // while their order is left open. Colour 256 means by layer; the text has a colour of its own,
    // 7.
    const std::string dump = Reference(path + ".dxf");
    // The right-hand bend turns clockwise: bulge -tan(90/4 degrees).
    for (const std::string& line :
         {std::string(
              "POLYLINE ROUTE 256 0 500000.123456789 6000000.500000000 -1.500000000 0.000000000 500100.500000000 "
              "6000000.500000000 -2.500000000 0.000000000 500200.250000000 6000100.750000000 -3.500000000 "
              "0.000000000"),
          std::string("POLYLINE ROUTE 256 0 0.000000000 0.000000000 0.000000000 -0.414213562 100.000000000 "
                      "100.000000000 0.000000000 0.000000000"),
          std::string("POINT ROUTE 256 10.500000000 20.250000000 3.125000000"),
          std::string("TEXT ROUTE 7 1.000000000 2.000000000 0.000000000 3.000000000 Jetty")})
        EXPECT_NE(dump.find(line + "\n"), std::string::npos) << line << "\nin\n" << dump;

    // The exported file reads back with our reader as ezdxf reads it.
    dxf::Drawing back;
    std::string error;
    ASSERT_TRUE(dxf::ReadFile(path + ".dxf", back, error)) << error;
    EXPECT_EQ(Dump(back), dump);
}

TEST_F(DxfExchange, DwgAndDgnAreNotSupported)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {{"route.dwg", "DWG drawings are not supported on this system"},
                 {"route.DGN", "DGN drawings are not supported on this system"}};
    for (const auto& c : cases)
    {
        std::ofstream(Path(c.name)) << "not read";
        CTMProjectFile project(Path(c.name).c_str(), TRUE, FALSE, TRUE);
        EXPECT_EQ(project.m_nStatus, -1) << c.name;
        EXPECT_EQ(project.m_strMessage.str(), c.text);
        EXPECT_FALSE(fs::exists(Path("route.pro")));
    }
    // The calls below are made on a sound project, so their failure comes from the format; the
    // exports must also leave the status at -1.
    CTMProjectFile project(Path("p.pro").c_str(), TRUE, FALSE, TRUE);
    ASSERT_EQ(project.m_nStatus, 0);
    EXPECT_FALSE(project.Exchange().ExportDwg(0, Path("x.DWG").c_str(), 0, TRUE));
    EXPECT_EQ(project.m_nStatus, -1);
    EXPECT_FALSE(project.Exchange().ExportDgn(Path("x.dgn").c_str(), "", ""));
    EXPECT_EQ(project.m_nStatus, -1);
    EXPECT_FALSE(project.Exchange().ImportDwg(0, Path("x.dwg").c_str()));
    EXPECT_FALSE(project.Exchange().ImportDgn(Path("x.dgn").c_str(), "", 1, 0, 1, 0));
    EXPECT_FALSE(fs::exists(Path("x.dwg")));
}

TEST_F(DxfExchange, DamagedDrawingMakesNoProject)
{
    // Cut off inside a line entity: its second end, ENDSEC and EOF are absent.
    std::ofstream(Path("bad.dxf")) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n1\n";
    CTMProjectFile project(Path("bad.dxf").c_str(), TRUE, FALSE, TRUE);
    EXPECT_EQ(project.m_nStatus, TM_ERR_FOREIGN);
    EXPECT_NE(project.m_strMessage.str().find("bad.dxf"), std::string::npos);
    EXPECT_FALSE(fs::exists(Path("bad.pro")));
    // A file that only ends like a drawing is opened as a project.
    std::ofstream(Path("a.dxf.bak")) << "x";
    // The last extension counts, here .bak, so this is not read as a drawing. Its one byte is no
    // project either, hence a status other than 0.
    CTMProjectFile other(Path("a.dxf.bak").c_str(), TRUE, FALSE, TRUE);
    EXPECT_NE(other.m_nStatus, 0);
    EXPECT_FALSE(fs::exists(Path("a.dxf.pro")));
}

} // namespace dxf_exchange_tests
