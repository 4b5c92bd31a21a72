// The emergency-hoist alarm: providers over a scripted object source, the
// intrusion test in 2D and 3D, combining providers, reconfiguration, rebuild
// on change with write-back, and the zone export text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/marine/DredgingEMHoist.h"

using namespace Rux::Dredging;

namespace
{
// The number of points decides how an object is delivered: one point goes through ReadPoint, any
// other count is sent as a line of segments.
struct sObject
{
    uint32_t id;
    std::string name;
    std::vector<CRealPolygon::sRealPoint> points; // one point: a point object
};

struct sWrite
{
    std::string layer;
    int isError;
    size_t zones;
};

// What the scripted sources of a test hand over, by the settings' LayerOrObject.
struct sScene
{
    std::vector<sObject> objects;
    // A one-shot flag: HasChanged reports it once and clears it, so a test must raise it again for
    // each change it wants noticed.
    bool changed = false;
    std::vector<sWrite> writes;
};
// Shared by the tests and the scripted sources. Indexing with an unknown key creates an empty
// scene, so a source for an unscripted key delivers nothing instead of failing.
std::map<int, sScene> g_scenes;

// Plays the part of a file or project source. It holds just the key and looks the scene up on each
// call, so a test can edit a scene after the provider was built and have the next load see the
// edit.
class CScriptedSource : public IDredgingEMHoistObjectProvider
{
public:
    explicit CScriptedSource(int key) : m_key(key) {}
    bool ProvideObjects(ITMProjectReader& reader) override
    {
        for (const auto& o : g_scenes[m_key].objects)
        {
            sTMObjectHeader h;
            h.id = o.id;
            // Copies at most size - 1 characters, so a long name is cut and the last byte stays as
            // the header's construction left it.
            std::strncpy(h.name, o.name.c_str(), sizeof h.name - 1);
            if (o.points.size() == 1)
            {
                sTMPointRecord p;
                p.easting = o.points[0].x;
                p.northing = o.points[0].y;
                p.height = o.points[0].z;
                reader.ReadPoint(h, p);
                continue;
            }
            reader.BeginLine(h);
            // n points make n - 1 segments. Writing the bound as i + 1 < size, not i < size - 1,
            // matters because size() is unsigned and would wrap round on an empty list.
            for (size_t i = 0; i + 1 < o.points.size(); ++i)
            {
                sTMVertexRecord v;
                v.objectId = o.id;
                // Vertex numbers start at 1 while the points are indexed from 0.
                v.vertex = static_cast<int32_t>(i + 1);
                v.startEasting = o.points[i].x;
                v.startNorthing = o.points[i].y;
                v.startHeight = o.points[i].z;
                v.endEasting = o.points[i + 1].x;
                v.endNorthing = o.points[i + 1].y;
                v.endHeight = o.points[i + 1].z;
                // The last argument marks the final segment. For the five caisson points i runs
                // from 0 to 3, and the flag is set at i = 3, where 3 + 2 == 5.
                reader.AddLineVertex(h, v, i + 2 == o.points.size());
            }
        }
        return true;
    }
    void WriteZones(const IntrusionZoneList& zones, const CString& layer, int isError) override
    {
        // Records the layer, the error flag and how many zones came, not their geometry. The order
        // of the entries is the order of the calls, which the write-back test relies on.
        g_scenes[m_key].writes.push_back({std::string(layer), isError, zones.size()});
    }
    bool HasChanged() override
    {
        const bool c = g_scenes[m_key].changed;
        // Cleared on reading, so one change leads to one rebuild and the next Refresh finds
        // nothing new.
        g_scenes[m_key].changed = false;
        return c;
    }

private:
    int m_key;
};

// Type 1 leads to a scripted source keyed by LayerOrObject; other types go to the library's own
// factory with an empty context, which is how the test with type 7 ends up without a source.
std::unique_ptr<IDredgingEMHoistObjectProvider> Scripted(const CDredgingEMHoistProviderSettings& s,
                                                         const sObjectProviderContext&)
{
    if (s.Type == 1)
        return std::make_unique<CScriptedSource>(s.LayerOrObject);
    return CreateObjectProvider(s, {});
}

// The clearances are stored warning first, then error. With the defaults a position 12 m from a
// point lies in its warning zone but not in its error zone; a warning of -1 switches the warnings
// off.
CDredgingEMHoistProviderSettings Settings(int scene, int heightMode = 0, double warning = 15.0, double error = 10.0)
{
    CDredgingEMHoistProviderSettings s;
    s.Type = 1;
    s.FileName = "zones.ylmline";
    s.LayerOrObject = scene;
    s.HeightMode = heightMode;
    s.HorizontalClearances = {warning, error};
    s.Enabled = 1;
    return s;
}

std::unique_ptr<CDredgingEMHoist> Engine(const std::vector<CDredgingEMHoistProviderSettings>& settings)
{
    auto engine = std::make_unique<CDredgingEMHoist>();
    // The factory has to be in place before the settings go in: the tests find loaded zones
    // straight after SetProviderSettings, so the sources are created during that call.
    engine->SetObjectProviderFactory(&Scripted);
    engine->SetProviderSettings(settings, "OBJ_RESULTS", nullptr, nullptr, nullptr);
    return engine;
}

class EmergencyHoist : public ::testing::Test
{
protected:
    // Clearing first drops the writes and changed flags of the previous test, as g_scenes outlives
    // the fixture.
    void SetUp() override
    {
        g_scenes.clear();
        // A pile at the origin, a pipeline along y = 100 at height -20, a square
        // caisson around (300, 300).
        g_scenes[1].objects = {{11, "pile", {{0, 0, -5}}}};
        g_scenes[2].objects = {{21, "pipe", {{-100, 100, -20}, {100, 100, -20}}}};
        // The caisson's first corner is repeated at the end, which makes it a closed polygon; the
        // pipe runs straight through its middle at y = 300, 20 m lower, so one position can lie in
        // both.
        g_scenes[3].objects = {
            {31, "caisson", {{280, 280, 0}, {320, 280, 0}, {320, 320, 0}, {280, 320, 0}, {280, 280, 0}}},
            {21, "pipe", {{250, 300, -20}, {350, 300, -20}}}};
    }
};
} // namespace

TEST_F(EmergencyHoist, ErrorOfALaterProviderWinsOverAnEarlierWarning)
{
    g_scenes[4].objects = {{41, "buoy", {{0, 13, 0}}}};
    // Provider 1: the pile, 12 m away (inside its 15 m warning only); provider 2:
    // the buoy 1 m away (inside its error zone).
    auto engine = Engine({Settings(1), Settings(4)});
    const sEMHoistResult r = engine->Evaluate(0, 12, 0);
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.zoneId, 41u);
    EXPECT_EQ(std::string(r.zoneName), "error_zone_buoy");
    // Two objects, each with a warning and an error zone.
    EXPECT_EQ(r.zoneCount, 4);

    // Now 25 m from the buoy and 12 m from the pile, so the pile's warning is the sole hit.
    const sEMHoistResult w = engine->Evaluate(0, -12, 0);
    EXPECT_EQ(w.level, 1);
    EXPECT_EQ(std::string(w.zoneName), "warning_zone_pile");
    // The result also carries the position that was evaluated.
    EXPECT_EQ(w.x, 0.0);
    EXPECT_EQ(w.y, -12.0);
}

TEST_F(EmergencyHoist, WarningsSwitchedOff)
{
    auto engine = Engine({Settings(1, 0, -1.0, 10.0)});
    DredgingEMHoistAlarmProvider* p = engine->GetProvider(0);
    EXPECT_FALSE(p->AreWarningsEnabled());
    EXPECT_TRUE(p->GetWarningZones().empty());
    const sEMHoistResult r = engine->Evaluate(0, 12, 0);
    EXPECT_EQ(r.level, 0);
    // Just the pile's error zone is left. At 12 m nothing is hit, where the default settings would
    // give a warning; at 9 m the 10 m error zone still answers.
    EXPECT_EQ(r.zoneCount, 1);
    EXPECT_EQ(engine->Evaluate(0, 9, 0).level, 2);
}

TEST_F(EmergencyHoist, CorridorInPlaneAndInHeight)
{
    // The probe at y = 104 is 4 m beside the pipe axis, inside the 10 m error corridor in each
    // case, so the differing levels come from the height handling alone. The second case shows
    // that isLineZone is set even when the vertical test clears, while the profile height then
    // stays 0.
    struct
    {
        int heightMode;
        double z;
        int level, isLine;
        double profile;
    } cases[] = {
        {0, 500.0, 2, 0, 0.0},   // 2D: any height inside the corridor
        {1, -12.0, 0, 1, 0.0},   // 3D: 8 m above the pipe, clearance 5
        {1, -17.0, 2, 1, -20.0}, // 3D: 3 m above it
    };
    for (const auto& c : cases)
    {
        // The provider's own answer: the engine passes on alarms only.
        auto engine = Engine({Settings(2, c.heightMode)});
        const sEMHoistResult r = engine->GetProvider(0)->Evaluate(10, 104, c.z);
        EXPECT_EQ(r.level, c.level) << c.z;
        EXPECT_EQ(r.isLineZone, c.isLine) << c.z;
        EXPECT_NEAR(r.profileHeight, c.profile, 1e-9) << c.z;
    }
    // In 3D the vertical test falls back to the warning corridor when the error corridor clears.
    auto engine = Engine({Settings(2, 1)});
    // 12 m beside the axis: outside the 10 m error corridor, inside the 15 m warning one, and 3 m
    // above the pipe, which is within the vertical clearance.
    const sEMHoistResult r = engine->Evaluate(10, 112, -17);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(std::string(r.zoneName), "warning_zone_pipe");
}

TEST_F(EmergencyHoist, PolygonDecidesBeforeTheVerticalTest)
{
    auto engine = Engine({Settings(3, 1)});
    // Inside both the caisson and, high above it, the pipe's corridor.
    const sEMHoistResult r = engine->Evaluate(300, 302, 100);
    // The position is 120 m above the pipe, which the vertical test would clear. The closed
    // polygon raises the error without regard to height, and the result names the caisson, not the
    // line.
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.isLineZone, 0);
    EXPECT_EQ(r.zoneId, 31u);
    // Outside every bounding rectangle the result stays as it started.
    const sEMHoistResult none = engine->Evaluate(-1000, -1000, 0);
    EXPECT_EQ(none.level, 0);
    EXPECT_EQ(none.isLineZone, 0);
    EXPECT_TRUE(none.zoneName.IsEmpty());
}

TEST_F(EmergencyHoist, NearestCentroidChoosesAmongPlaneZones)
{
    // With a 10 m clearance the two zones overlap roughly between x = -4 and x = 4. At x = 1 both
    // contain the point, but east is 5 m away and west 7 m, so the list order must not decide.
    g_scenes[5].objects = {{51, "west", {{-6, 0, 0}}}, {52, "east", {{6, 0, 0}}}};
    auto engine = Engine({Settings(5)});
    EXPECT_EQ(engine->Evaluate(1, 0, 0).zoneId, 52u);
    EXPECT_EQ(engine->Evaluate(-1, 0, 0).zoneId, 51u);
    EXPECT_EQ(engine->Evaluate(0, 0, 0).zoneId, 51u); // equal distance: the earlier one
}

TEST_F(EmergencyHoist, ProvidersFollowTheEnabledEntriesByPosition)
{
    CDredgingEMHoistProviderSettings off = Settings(2);
    off.Enabled = 0;
    auto engine = Engine({Settings(1), off, Settings(3)});
    // The disabled entry gets no provider but stays in the settings list, so the two indices drift
    // apart: provider 1 belongs to settings entry 2.
    ASSERT_EQ(engine->GetProviderCount(), 2u);
    EXPECT_EQ(engine->GetProvider(1)->GetSettings().LayerOrObject, 3);
    EXPECT_EQ(engine->GetProviderSettings().size(), 3u);
    // The first position held scene 1 and now gets scene 3. The two error zones, caisson and pipe,
    // prove that the kept position was reloaded and did not hold on to the pile.
    engine->SetProviderSettings({Settings(3)}, "", nullptr, nullptr, nullptr);
    ASSERT_EQ(engine->GetProviderCount(), 1u);
    EXPECT_EQ(engine->GetProvider(0)->GetSettings().LayerOrObject, 3);
    EXPECT_EQ(engine->GetProvider(0)->GetErrorZones().size(), 2u);
}

TEST_F(EmergencyHoist, UpdateTakesOnlyChangesThatMatter)
{
    DredgingEMHoistAlarmProvider p(&Scripted);
    CDredgingEMHoistProviderSettings s = Settings(1);
    EXPECT_TRUE(p.Update(s, {}));
    CDredgingEMHoistProviderSettings save = s;
    save.SaveToFile = 1;
    // A change of SaveToFile alone is refused as a whole: Update returns false, the held settings
    // keep the old value and nothing is written.
    EXPECT_FALSE(p.Update(save, {}));
    EXPECT_EQ(p.GetSettings().SaveToFile, 0);
    EXPECT_TRUE(g_scenes[1].writes.empty());

    // An unknown source type leaves the provider without a source; it keeps its zones.
    CDredgingEMHoistProviderSettings unknown = s;
    unknown.Type = 7;
    EXPECT_TRUE(p.Update(unknown, {}));
    EXPECT_FALSE(p.HasObjectSource());
    EXPECT_EQ(p.GetErrorZones().size(), 1u);
    // Without a source there is nothing to ask for changes, so Refresh reports no rebuild.
    EXPECT_FALSE(p.Refresh());
}

TEST_F(EmergencyHoist, RefreshRebuildsAndWritesBack)
{
    CDredgingEMHoistProviderSettings s = Settings(1, 0, -1.0, 10.0);
    s.SaveToFile = 1;
    DredgingEMHoistAlarmProvider p(&Scripted);
    EXPECT_TRUE(p.Update(s, {}));
    // The warning layer is written, empty, although warnings are off.
    ASSERT_EQ(g_scenes[1].writes.size(), 2u);
    EXPECT_EQ(g_scenes[1].writes[0].layer, "DREDGE_WARNING");
    EXPECT_EQ(g_scenes[1].writes[0].isError, 0);
    EXPECT_EQ(g_scenes[1].writes[0].zones, 0u);
    EXPECT_EQ(g_scenes[1].writes[1].layer, "DREDGE_ERROR");
    EXPECT_EQ(g_scenes[1].writes[1].zones, 1u);

    // The scene's changed flag is down, so no reload takes place and the write count stays at two.
    EXPECT_FALSE(p.Refresh());
    g_scenes[1].objects.push_back({12, "dolphin", {{50, 0, 0}}});
    g_scenes[1].changed = true;
    EXPECT_TRUE(p.Refresh());
    EXPECT_EQ(p.GetErrorZones().size(), 2u);
    // The rebuild writes the warning and the error layer again, two more entries on top of the
    // first two.
    EXPECT_EQ(g_scenes[1].writes.size(), 4u);
    // 2 m from the dolphin at x = 50 and far from the pile, so the added object is really being
    // evaluated.
    EXPECT_EQ(p.Evaluate(52, 0, 0).zoneId, 12u);

    // Rebuilding the geometry alone grows the held sources again without reloading.
    g_scenes[1].objects.clear();
    p.RebuildGeometry();
    EXPECT_EQ(p.GetErrorZones().size(), 2u);
    // Naming runs again on names that already carry the prefix, so each geometry rebuild adds
    // another one.
    EXPECT_STREQ(p.GetErrorZones()[0].name, "error_zone_error_zone_pile");
}

TEST_F(EmergencyHoist, ExportWritesOnePointPerLine)
{
    auto engine = Engine({Settings(1, 0, -1.0, 10.0)});
    engine->CollectExportZones();
    ASSERT_EQ(engine->GetExportZones().size(), 1u);
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("rux_hoist_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "zones.txt").string();
    {
        // The inner block closes the stream before the export, so the old text is on disk and the
        // comparison below proves that the file is replaced, not appended to.
        std::ofstream old(path);
        old << "older content that must go\n";
    }
    // These flags select the bounding rectangle: four corners of the 10 m zone plus the repeated
    // first one, at height 0. The leading 1 starts a new figure and 0 continues it.
    engine->ExportZones(path, false, false, true);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1,error_zone_pile,-10.000,10.000,0.000\n"
                          "0,error_zone_pile,10.000,10.000,0.000\n"
                          "0,error_zone_pile,10.000,-10.000,0.000\n"
                          "0,error_zone_pile,-10.000,-10.000,0.000\n"
                          "0,error_zone_pile,-10.000,10.000,0.000\n");

    engine->ExportZones(path, true, true, false);
    std::ifstream in2(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in2, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 26u); // 25 outline points and the one source point
    EXPECT_EQ(lines[0], "1,error_zone_pile,0.000,-10.000,-5.000");
    EXPECT_EQ(lines[1].substr(0, 2), "0,");
    // The source point starts a figure of its own, hence the leading 1 again; its height is the
    // pile's -5, as on the outline.
    EXPECT_EQ(lines[25], "1,error_zone_pile,0.000,0.000,-5.000");
    engine->ClearExportZones();
    EXPECT_TRUE(engine->GetExportZones().empty());
    std::filesystem::remove_all(dir);
}

TEST_F(EmergencyHoist, ReservedLayerNames)
{
    // The entry put in beforehand must be gone afterwards: the call replaces the list, otherwise
    // four names would come back.
    std::vector<CString> names = {"stale"};
    CDredgingEMHoist::GetReservedLayerNames(names);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(std::string(names[0]), "DREDGE_ERROR");
    EXPECT_EQ(std::string(names[1]), "DREDGE_WARNING");
    EXPECT_EQ(std::string(names[2]), "RUX_HOIST_AVOID");
}
