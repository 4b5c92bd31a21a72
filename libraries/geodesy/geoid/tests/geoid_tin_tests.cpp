// The network evaluator and the TIN kind of the active model: a vertical
// offset model written as a geometry block file, heights against the
// reference blend worked out by tools/make_tin_reference.py, positions outside
// the network, the model's file rules (same file kept, other file replaced,
// project names redirected, Windows paths) and the format codes.
#include "libraries/geodesy/geoid/GeoidTIN.h"

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/geo2/shift/loader.h"
#include "libraries/geodesy/geoid/GeoidModel.h"

namespace tin_test
{

namespace fs = std::filesystem;

struct Query
{
    double x, y, expected;
};

struct Reference
{
    std::vector<Rux::cad::point3> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<Query> queries;
};

Reference ReadReference()
{
    Reference r;
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/tin/tin_reference.txt");
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream s(line.substr(1));
        if (line[0] == 'V')
        {
            Rux::cad::point3 p{};
            s >> p.x >> p.y >> p.z;
            r.vertices.push_back(p);
        }
        else if (line[0] == 'T')
        {
            std::array<std::uint32_t, 3> t{};
            s >> t[0] >> t[1] >> t[2];
            r.triangles.push_back(t);
        }
        else if (line[0] == 'Q')
        {
            Query q{};
            s >> q.x >> q.y >> q.expected;
            r.queries.push_back(q);
        }
    }
    return r;
}

class GeoidTin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("geoid_tin_" + std::to_string(getpid()));
        fs::create_directories(folder);
        reference = ReadReference();
        ASSERT_EQ(reference.triangles.size(), 8u);
    }
    void TearDown() override
    {
        Rux::geo2::loader_registry::destroy();
        fs::remove_all(folder);
    }
    // The network on the layer the geodetic settings name, as the block writer stores it.
    std::string WriteModel(const std::string& name)
    {
        Rux::cad::group root;
        auto layer = std::make_unique<Rux::cad::group>();
        layer->string_properties.set(Rux::cad::tag("name"), std::string("GEOIDPOINTS"));
        auto mesh = std::make_unique<Rux::cad::triangle_mesh>();
        mesh->mesh.vertices = reference.vertices;
        mesh->mesh.triangles = reference.triangles;
        layer->push_back(std::move(mesh));
        root.push_back(std::move(layer));
        const std::string path = (folder / name).string();
        Rux::ylm::write_file(path, root);
        return path;
    }

    fs::path folder;
    Reference reference;
};

TEST(GeoidTinFormats, FromExtension)
{
    const std::pair<const char*, int> cases[] = {
        {"model.tin", 40},           {"D:\\Jobs\\model.PRO", 41}, {"model.ylm", 42},
        {"C:\\a\\MODEL.YLMVOM", 42}, {"C:\\jobs.v2\\model", -1},  {"model", -1},
        {"model.xyz", -1},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(CGeoidTIN::FormatFromExtension(path), format) << path;
}

// Through the active model as the chart datum asks it: kind 32, the model's
// factor and offset, the sounding's height subtracted.
TEST_F(GeoidTin, ModelHeightsMatchTheReferenceBlend)
{
    const std::string path = WriteModel("local.ylmvom");
    CGeoidModel m;
    m.m_report = 1;
    ASSERT_TRUE(m.Open(900, 32, path.c_str(), 2.0, 0.5, -1));
    ASSERT_TRUE(m.IsValid());
    ASSERT_TRUE(m.IsOpen());
    auto* tin = static_cast<CGeoidTIN*>(m.m_tin.get());
    EXPECT_EQ(tin->m_triangleCount, 8);
    for (const Query& q : reference.queries)
    {
        const double h = m.GetHeight(q.x, q.y, 1.25);
        if (q.expected == -999.0)
        {
            EXPECT_EQ(h, -999.0) << q.x << " " << q.y;
            EXPECT_EQ(tin->FindTriangle(q.x, q.y), -1);
        }
        else
        {
            EXPECT_NEAR(h, 2.0 * q.expected + 0.5 - 1.25, 1e-9) << q.x << " " << q.y;
            const int32_t t = tin->FindTriangle(q.x, q.y);
            EXPECT_GE(t, 0);
            EXPECT_LT(t, 8);
        }
    }
    m.Close(false);
    EXPECT_FALSE(m.IsOpen());
    EXPECT_EQ(m.GetHeight(1050.0, 5050.0, 0.0), -999.0);
}

TEST_F(GeoidTin, ModelFileRules)
{
    const std::string first = WriteModel("first.ylmvom");
    const std::string second = WriteModel("second.ylm");
    CGeoidModel m;
    ASSERT_TRUE(m.Open(900, 32, first.c_str(), 0.0, 0.0, -1));
    const CGeoidFile* kept = m.m_tin.get();
    ASSERT_TRUE(m.Open(900, 32, first.c_str(), 0.0, 0.0, -1));
    EXPECT_EQ(m.m_tin.get(), kept);
    ASSERT_TRUE(m.Open(900, 32, second.c_str(), 0.0, 0.0, -1));
    EXPECT_EQ(m.m_tin->m_path, second);
    EXPECT_NEAR(m.GetHeight(1050.0, 5050.0, 0.0), 40.75, 1e-9);

    // A project name is read from the geometry file beside it.
    CGeoidModel pro;
    ASSERT_TRUE(pro.Open(900, 32, (folder / "first.pro").c_str(), 0.0, 0.0, -1));
    EXPECT_EQ(pro.GetFileName(), (folder / "first.ylmvom").string());

    // A path written on a vessel: backslashes and another case.
    std::string field = (folder / "FIRST.YLMVOM").string();
    std::replace(field.begin(), field.end(), '/', '\\');
    CGeoidModel windows;
    ASSERT_TRUE(windows.Open(900, 32, field.c_str(), 0.0, 0.0, -1));
    EXPECT_NEAR(windows.GetHeight(1000.0, 5000.0, 0.0), 40.0, 1e-9);

    // No network: a tin extension, a missing file, a file that is not a network.
    fs::copy_file(first, folder / "model.tin");
    std::ofstream(folder / "junk.ylmvom") << "not a geometry file";
    for (const char* name : {"model.tin", "missing.ylmvom", "junk.ylmvom"})
    {
        CGeoidModel none;
        EXPECT_FALSE(none.Open(900, 32, (folder / name).c_str(), 0.0, 0.0, -1)) << name;
        EXPECT_FALSE(none.m_tin) << name;
        EXPECT_EQ(none.GetHeight(1050.0, 5050.0, 0.0), -999.0);
    }
    // One geometry-file loader in the registry, however often networks are opened.
    const auto* registered = Rux::geo2::loader_registry::instance().find_tin_loader("ylm");
    ASSERT_NE(registered, nullptr);
    ASSERT_TRUE(m.Open(900, 32, first.c_str(), 0.0, 0.0, -1));
    EXPECT_EQ(Rux::geo2::loader_registry::instance().find_tin_loader("ylm"), registered);

    // A TIN model has no import and no prepared file of its own.
    EXPECT_FALSE(m.ImportTin(nullptr));
    EXPECT_EQ(m.SaveTin(nullptr, -1, nullptr), 0);
}

// A network kept in a line-database project: the evaluator links the geoid
// layer's points and gives their own heights back at every point.
TEST_F(GeoidTin, ProjectNetwork)
{
    const std::string path = (folder / "local.pro").string();
    {
        CTMProjectFile project(path.c_str(), FALSE, FALSE, FALSE);
        ASSERT_EQ(project.m_nStatus, 0);
        const int layer = project.FindOrCreateLayer("GEOIDPOINTS");
        for (const auto& v : reference.vertices)
            ASSERT_TRUE(project.NewPoint(v.x, v.y, v.z, nullptr, 0.0, FALSE, layer));
        ASSERT_TRUE(project.SaveProject(nullptr, 0, FALSE));
    }
    CGeoidTIN tin(path.c_str());
    ASSERT_EQ(tin.m_format, 41);
    ASSERT_TRUE(tin.Read(nullptr, 0));
    EXPECT_TRUE(tin.IsOpen());
    EXPECT_GT(tin.m_triangleCount, 0);
    for (const auto& v : reference.vertices)
        EXPECT_NEAR(tin.GetHeight(v.x, v.y, 0.0), v.z, 1e-9) << v.x << " " << v.y;
    EXPECT_EQ(tin.GetHeight(500.0, 500.0, 0.0), -999.0);
    tin.Close();
    EXPECT_FALSE(tin.IsOpen());
    EXPECT_EQ(tin.GetHeight(1050.0, 5050.0, 0.0), -999.0);
}

} // namespace tin_test
