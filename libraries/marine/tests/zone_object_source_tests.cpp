// Object sources of the emergency hoist over real line data files: the
// configured layer's points, lines and arcs handed over, missing files,
// change detection, and the zone layers written back and read again.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "libraries/cad/ylm_file.h"
#include "libraries/marine/DredgingEMHoist.h"

using namespace Rux::Dredging;
namespace fs = std::filesystem;

namespace
{
struct sRecorder : public DredgingEMHoistAlarmProvider
{
    IntrusionZoneList& Zones() { return m_errorZones; }
};

class ZoneSources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("rux_zones_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "nogo.ylmline").string();
        CYlmFile f;
        layer = f.AddLayer("NOGO", Rux::color{1, 0, 0, 1});
        const int32_t other = f.AddLayer("OTHER", Rux::color{0, 0, 1, 1});
        sYlmPointInfo pile;
        pile.name = "pile";
        pile.colour = Rux::color{1, 1, 1, 1};
        pile.x = 10;
        pile.y = 20;
        pile.z = -3;
        ASSERT_GT(f.AddPoint(layer, pile), 0);
        sYlmPointInfo far = pile;
        far.name = "elsewhere";
        ASSERT_GT(f.AddPoint(other, far), 0);
        const double px[] = {0, 100, 100}, py[] = {0, 0, 50}, pz[] = {-20, -20, -22};
        ASSERT_GT(f.AddPolyline(layer, px, py, pz, 3, "pipe", Rux::color{1, 0, 0, 1}), 0);
        const double qx[] = {300, 400}, qy[] = {0, 0}, qz[] = {-5, -5};
        ASSERT_GT(f.AddPolyline(layer, qx, qy, qz, 2, "quay", Rux::color{0, 1, 0, 1}), 0);
        ASSERT_TRUE(f.WriteAs(path));
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
    int32_t layer = 0;
};
} // namespace

TEST_F(ZoneSources, ConfiguredLayerIsHandedOver)
{
    CDredgingEMHoistObjectProviderProjectFile source(path.c_str(), layer);
    sRecorder reader;
    ASSERT_TRUE(source.ProvideObjects(reader));
    ASSERT_EQ(reader.Zones().size(), 3u);
    const auto& pile = reader.Zones()[0];
    EXPECT_STREQ(pile.name, "pile");
    EXPECT_EQ(pile.layer, layer);
    EXPECT_EQ(pile.colourIndex, 15); // white
    ASSERT_EQ(pile.source.GetCount(), 1);
    EXPECT_EQ(pile.source[0], CRealPolygon::sRealPoint(10, 20, -3));

    const auto& pipe = reader.Zones()[1];
    EXPECT_STREQ(pipe.name, "pipe");
    ASSERT_EQ(pipe.source.GetCount(), 3);
    EXPECT_EQ(pipe.source[2], CRealPolygon::sRealPoint(100, 50, -22));

    // A two-vertex line is one section: its start and end point.
    const auto& quay = reader.Zones()[2];
    EXPECT_STREQ(quay.name, "quay");
    ASSERT_EQ(quay.source.GetCount(), 2);
    EXPECT_EQ(quay.source[1], CRealPolygon::sRealPoint(400, 0, -5));
}

TEST_F(ZoneSources, MissingFileGivesNothing)
{
    CDredgingEMHoistObjectProviderProjectFile source((dir / "none.ylmline").c_str(), layer);
    sRecorder reader;
    EXPECT_FALSE(source.ProvideObjects(reader));
    EXPECT_FALSE(source.HasChanged());
    EXPECT_TRUE(reader.Zones().empty());
}

TEST_F(ZoneSources, ChangesOnDiskAreReported)
{
    CDredgingEMHoistObjectProviderProjectFile source(path.c_str(), layer);
    EXPECT_FALSE(source.HasChanged());
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_TRUE(source.HasChanged());
    EXPECT_FALSE(source.HasChanged()); // read again: the new time is the reference
}

TEST_F(ZoneSources, EngineWritesZoneLayersBackAndDoesNotReadThem)
{
    CDredgingEMHoistProviderSettings s;
    s.Type = 1;
    s.FileName = path.c_str();
    s.LayerOrObject = layer;
    s.Enabled = 1;
    s.SaveToFile = 1;
    CDredgingEMHoist engine;
    engine.SetProviderSettings({s}, "", nullptr, nullptr, nullptr);
    ASSERT_EQ(engine.GetProviderCount(), 1u);
    EXPECT_EQ(engine.GetProvider(0)->GetErrorZones().size(), 3u);
    EXPECT_EQ(engine.Evaluate(12, 22, 0).level, 2);

    CYlmFile back(path);
    ASSERT_TRUE(back.IsLoaded());
    for (const char* name : {"DREDGE_ERROR", "DREDGE_WARNING"})
    {
        Rux::cad::group* g = back.FindLayer(name, true);
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->children.size(), 3u) << name;
    }
    std::vector<sYlmPrimitiveInfo> lines;
    back.GetPrimitives(CYlmFile::KindRoute, lines);
    bool named = false;
    for (const auto& l : lines)
        named = named || l.name == "error_zone_pile";
    EXPECT_TRUE(named);

    // Our own write triggers no rebuild, and the file is not written again.
    const auto ownWrite = fs::last_write_time(path);
    EXPECT_FALSE(engine.Refresh());
    EXPECT_EQ(fs::last_write_time(path), ownWrite);
    // Another program's change does: the rebuild reads the same three objects, not the zone layers.
    fs::last_write_time(path, ownWrite + std::chrono::seconds(5));
    EXPECT_TRUE(engine.Refresh());
    EXPECT_EQ(engine.GetProvider(0)->GetErrorZones().size(), 3u);
    EXPECT_FALSE(engine.Refresh());
}

TEST_F(ZoneSources, WriteBackGoesBesideAnotherExtension)
{
    sRecorder reader;
    CDredgingEMHoistObjectProviderProjectFile source(path.c_str(), layer);
    source.ProvideObjects(reader);
    DredgingEMHoistAlarmProvider::BuildZones(reader.Zones(), 5.0);
    const std::string other = (dir / "survey.pro").string();
    CDredgingEMHoistObjectProvider::WriteZonesToFile(reader.Zones(), "DREDGE_ERROR", other.c_str());
    CYlmFile beside((dir / "survey.ylmline").string());
    ASSERT_TRUE(beside.IsLoaded());
    ASSERT_NE(beside.FindLayer("DREDGE_ERROR", true), nullptr);
    EXPECT_EQ(beside.FindLayer("DREDGE_ERROR", true)->children.size(), 3u);
    EXPECT_FALSE(fs::exists(other));

    // A damaged file is left alone rather than replaced by the zone layer.
    const std::string damaged = (dir / "damaged.ylmline").string();
    {
        std::FILE* f = std::fopen(damaged.c_str(), "wb");
        std::fputs("not a line data file", f);
        std::fclose(f);
    }
    CDredgingEMHoistObjectProvider::WriteZonesToFile(reader.Zones(), "DREDGE_ERROR", damaged.c_str());
    EXPECT_EQ(fs::file_size(damaged), 20u);
}

TEST_F(ZoneSources, UnknownSourceTypeIsRefused)
{
    CDredgingEMHoistProviderSettings s;
    s.Type = 5;
    EXPECT_THROW(CreateObjectProvider(s, {}), CDredgingEMHoistObjectProviderCreationException);
    s.Type = 1;
    s.FileName = path.c_str();
    EXPECT_NE(CreateObjectProvider(s, {}), nullptr);
}

// The arc is written by the CAD library's independent encoder
// (tools/make_zone_fuzz_seeds.py arc), so it reaches the source as an arc and
// not as the polyline a write through CYlmFile would leave.
TEST(ZoneSourceArcs, ArcIsHandedOverAsChordsOfAtMostTwoDegrees)
{
    const std::string path = std::string(RUX_TESTDATA_DIR) + "/zone_arc.ylm";
    CDredgingEMHoistObjectProviderProjectFile source(path.c_str(), 2);
    sRecorder reader;
    ASSERT_TRUE(source.ProvideObjects(reader));
    ASSERT_EQ(reader.Zones().size(), 1u);
    const auto& points = reader.Zones()[0].source.GetPoints();
    // The approach's two vertices, then a quarter circle in 45 chords of 2 degrees.
    ASSERT_EQ(points.size(), 2u + 45u);
    EXPECT_EQ(points[0], CRealPolygon::sRealPoint(250, 50, -5));
    const double cx = 400.0, cy = 50.0, r = 50.0;
    double swept = 0.0;
    for (size_t i = 1; i < points.size(); ++i)
    {
        const auto& p = points[i];
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1e-9) << i;
        if (i > 1)
        {
            const auto& q = points[i - 1];
            const double a = std::atan2(q.x - cx, q.y - cy), b = std::atan2(p.x - cx, p.y - cy);
            double step = std::remainder(b - a, 2.0 * M_PI) * 180.0 / M_PI;
            EXPECT_GT(step, 0.0) << i; // clockwise seen from above
            EXPECT_LE(step, 2.0 + 1e-9) << i;
            swept += step;
        }
        // The height falls evenly with the angle swept.
        EXPECT_NEAR(p.z, -5.0 - 2.0 * swept / 90.0, 1e-9) << i;
    }
    EXPECT_NEAR(swept, 90.0, 1e-9);
    EXPECT_NEAR(points.back().x, 400.0, 1e-9);
    EXPECT_NEAR(points.back().y, 100.0, 1e-9);
}
