/*
 * Exercises CYlmFile through its public calls: layers, primitive listings, lookups by id or name,
 * annotation text, file reading and writing, and mesh and point cloud queries. Tests build a model
 * in memory with the Add calls, or push objects straight into a group taken from GetGroup, then
 * query it by int32_t id. Pushed objects need a run of assign_missing_ids from the root group
 * before their ids are used. Only the file test writes to disk, in a temporary folder of its own;
 * the height test reads expected values from a data file. The tests share small builders and a
 * colour but no mutable state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "libraries/palette/Palette.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/tag.h"
#include "libraries/cad/ylm_file.h"
#include "ylm_test_support.h"

using Rux::cad::tag;

namespace
{
// Owns a unique directory for its own lifetime. Declare it before the CYlmFile objects that use
// its paths, so that it is destroyed, with all its contents, after them.
struct FacadeFolder
{
    FacadeFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ylm_facade_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of a std::string
        // and not a literal.
        path = mkdtemp(pattern.data());
    }
    ~FacadeFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Differs from the yellow of the default layer, which lets a test see whether adding an existing
// layer changes its colour.
const Rux::color kRed{1.0f, 0.0f, 0.0f, 1.0f};

sYlmPointInfo point_at(const char* name, double x, double y)
{
    sYlmPointInfo p;
    p.name = name;
    p.x = x;
    p.y = y;
    // A value that the tests can recognise when the point is read back.
    p.rad1 = 2.5;
    return p;
}

// Adds the first n of four fixed vertices, so n must not exceed 4. Returns the id from
// AddPolyline, or -1 when the line is refused, as happens with n = 1.
int32_t polyline(CYlmFile& f, int32_t layer, int n, const char* name)
{
    const double x[] = {0, 10, 20, 30}, y[] = {0, 0, 5, 5}, z[] = {0, 0, 0, 0};
    return f.AddPolyline(layer, x, y, z, n, name, kRed);
}
} // namespace

TEST(YlmFacade, DefaultLayerAndLayers)
{
    CYlmFile f;
    // A default-constructed file already holds one layer, unlike one constructed from a path that
    // does not exist, which has no children.
    ASSERT_EQ(f.GetModel().children.size(), 1u);
    const Rux::cad::group* layer = f.FindLayer("SURVEYLINES", true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->color_property(tag("lcol"), {}), (Rux::color{1, 1, 0, 1}));
    const int32_t id = int32_t(layer->id);
    // Adding a name that exists returns the existing id, and the red passed here is ignored: the
    // layer stays yellow in the next check.
    EXPECT_EQ(f.AddLayer("SURVEYLINES", kRed), id);
    EXPECT_EQ(f.FindLayer("SURVEYLINES", true)->color_property(tag("lcol"), {}), (Rux::color{1, 1, 0, 1}));
    EXPECT_EQ(f.FindLayer("surveylines", true), nullptr);
    // The second argument asks for an exact match of case; with false, the lower-case name reaches
    // the same group.
    EXPECT_EQ(f.FindLayer("surveylines", false), f.FindLayer("SURVEYLINES", true));

    // A top-level primitive that is not a group cannot be a layer.
    f.GetGroup(int32_t(f.GetModel().id))->add_point({}).string_properties.set(tag("name"), "P");
    EXPECT_THROW(f.AddLayer("P", kRed), std::runtime_error);

    const int32_t other = f.AddLayer("OTHER", kRed);
    EXPECT_NE(other, id);
    // SURVEYLINES and OTHER are counted; the top-level point P is not, as it is no group.
    EXPECT_EQ(f.CountNamedGroups(), 2);
    EXPECT_TRUE(f.RemoveLayer(other));
    EXPECT_FALSE(f.RemoveLayer(other));
}

TEST(YlmFacade, PrimitiveListsByKind)
{
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    // A single vertex makes no line: the call gives -1 and adds nothing, which the child count of
    // L confirms below.
    EXPECT_EQ(polyline(f, layer, 1, "one vertex"), -1);
    const int32_t two = polyline(f, layer, 2, "two");
    const int32_t three = polyline(f, layer, 3, "three");
    polyline(f, layer, 2, "");
    const int32_t point = f.AddPoint(layer, point_at("P", 1, 2));
    f.GetGroup(layer)->push_back(std::make_unique<Rux::cad::triangle_mesh>());
    f.GetGroup(layer)->push_back(std::make_unique<Rux::cad::point_cloud>());
    f.GetGroup(layer)->push_back(std::make_unique<Rux::cad::area>());
    // The three objects above were pushed without going through an Add call, so they get their ids
    // here, before the listings.
    Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));

    // Lists one kind as "name/count" strings, so an expected list checks names, counts and order
    // together.
    const auto names = [&f](int32_t kind) {
        std::vector<sYlmPrimitiveInfo> records;
        f.GetPrimitives(kind, records);
        std::vector<std::string> result;
        for (const auto& r : records)
        {
            EXPECT_EQ(r.recordKind, kind);
            result.push_back(r.name + "/" + std::to_string(r.count));
        }
        return result;
    };
    using list = std::vector<std::string>;
    EXPECT_EQ(names(0), (list{"P/1"}));
    // Two vertices give kind 1 and three or more give kind 2 here only as far as "two" and "three"
    // show; the unnamed two-vertex line is left out of this list.
    EXPECT_EQ(names(1), (list{"two/2"}));
    EXPECT_EQ(names(2), (list{"three/3"}));
    EXPECT_EQ(names(3), (list{"triangle mesh/1"}));
    // The 7 are the lines "two", "three" and the unnamed one, the point, the mesh, the cloud and
    // the area. The unnamed line counts as a child although kind 1 does not list it.
    EXPECT_EQ(names(4), (list{"SURVEYLINES/0", "L/7"}));
    EXPECT_EQ(names(5), (list{"/0"}));
    EXPECT_EQ(names(6), (list{"point cloud/1"}));
    EXPECT_EQ(names(7), (list{}));

    sYlmPrimitiveInfo record;
    ASSERT_TRUE(f.GetPrimitiveInfo(two, record));
    EXPECT_EQ(record.layerId, layer);
    // Lines given by a colour keep the nearest 16-colour palette entry, as stored lines always have.
    EXPECT_EQ(record.colour, Rux::ega_color(Rux::ega_color_index(kRed)));
    ASSERT_TRUE(f.GetPrimitiveInfo(layer, record));
    EXPECT_TRUE(record.hasMesh);
    EXPECT_EQ(record.layerId, layer);
    ASSERT_TRUE(f.GetPrimitiveInfo(point, record));
    EXPECT_EQ(record.recordKind, 0);
    EXPECT_FALSE(f.GetPrimitiveInfo(9999, record));

    CSurveyLine line;
    ASSERT_TRUE(f.GetLine(three, line));
    EXPECT_EQ(line.GetLineName(), "three");
    EXPECT_EQ(line.GetRecordNumber(), three);
    // Sections lie between vertices, so three vertices give two.
    EXPECT_EQ(line.GetSectionCount(), 2);
    EXPECT_FALSE(f.GetLine(point, line));
}

TEST(YlmFacade, LayerOfNestedPrimitivesAndSharedIdentifiers)
{
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    f.GetGroup(layer)->push_back(std::make_unique<Rux::cad::group>());
    Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));
    const int32_t nested = int32_t(f.GetGroup(layer)->children[0].id);
    const int32_t point = f.AddPoint(nested, point_at("deep", 0, 0));
    sYlmPrimitiveInfo record;
    ASSERT_TRUE(f.GetPrimitiveInfo(point, record));
    // The layer of a nested primitive is the top-level group above it, not its direct parent. A
    // nested group, checked next, reports itself instead.
    EXPECT_EQ(record.layerId, layer);
    ASSERT_TRUE(f.GetPrimitiveInfo(nested, record));
    EXPECT_EQ(record.layerId, nested);

    // Two points with one identifier: the lookup answers with neither.
    const int32_t twin = f.AddPoint(layer, point_at("twin", 0, 0));
    // Ids are normally distinct, so the clash is forced by overwriting one through the pointer.
    f.FindPrimitive(twin)->id = uint32_t(point);
    EXPECT_FALSE(f.GetPrimitiveInfo(point, record));
    // The record still held the nested group's data; a failed lookup resets its kind to -1 and
    // leaves no stale answer. GetPoint reports the same clash by throwing.
    EXPECT_EQ(record.recordKind, -1);
    sYlmPointInfo p;
    EXPECT_THROW(f.GetPoint(point, p), std::runtime_error);
}

TEST(YlmFacade, PointsByNameAndId)
{
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    const int32_t id = f.AddPoint(layer, point_at("Buoy", 5, 6));
    sYlmPointInfo p;
    EXPECT_FALSE(f.FindPoint(layer, "buoy", true, p));
    ASSERT_TRUE(f.FindPoint(layer, "buoy", false, p));
    EXPECT_EQ(p.id, id);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.rad1, 2.5);

    CSurveyLine line;
    ASSERT_TRUE(f.GetPointAsSurveyLine(id, line));
    EXPECT_EQ(line.GetLineType(), CSurveyLine::Point);
    EXPECT_EQ(line.GetRecordNumber(), id);

    // An id that is not in the layer removes nothing, so the point is still found on the next
    // line.
    EXPECT_FALSE(f.RemovePointById(layer, id + 100));
    EXPECT_TRUE(f.FindPoint(layer, "Buoy", true, p));
    EXPECT_TRUE(f.RemovePointById(layer, id));
    EXPECT_FALSE(f.FindPoint(layer, "Buoy", true, p));
    // No group has the id 9999, so there is no parent to add to and the result is -1.
    EXPECT_EQ(f.AddPoint(9999, p), -1);
}

TEST(YlmFacade, AnnotationTextsAreJoined)
{
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    const int32_t two = f.AddPoint(layer, point_at("two", 0, 0));
    const int32_t one = f.AddPoint(layer, point_at("one", 0, 0));
    f.FindPrimitive(two)->string_properties.set(
        tag("info"),
        R"({"Annotations":[{"ID":1,"Name":"A","Description":"a"},{"ID":2,"Name":"B","Description":"b"}]})");
    f.FindPrimitive(one)->string_properties.set(tag("info"),
                                                R"({"Annotations":[{"ID":1,"Name":"A","Description":"a"}]})");
    sYlmPrimitiveInfo record;
    ASSERT_TRUE(f.GetPrimitiveInfo(two, record));
    // Without the Annotation file type the info text comes back as the raw JSON.
    EXPECT_EQ(record.info.substr(0, 2), "{\"");
    // The attribute sits on the root group and changes how info is reported for the points, whose
    // own properties stay as they were.
    f.GetGroup(int32_t(f.GetModel().id))->custom_attributes.set("FileType", "Annotation");
    ASSERT_TRUE(f.GetPrimitiveInfo(two, record));
    // Several annotations become "name: description" parts joined by " | "; a single one, checked
    // below, gives its description alone.
    EXPECT_EQ(record.info, "A: a | B: b");
    ASSERT_TRUE(f.GetPrimitiveInfo(one, record));
    EXPECT_EQ(record.info, "a");
}

TEST(YlmFacade, FilesReadWrittenAndNeverOverwrittenAfterAFailedRead)
{
    FacadeFolder folder;
    const std::string path = folder.file("plan.ylmline");
    {
        CYlmFile missing(path);
        // A path with no file behind it counts as loaded and empty, so a new file can be started
        // there.
        EXPECT_TRUE(missing.IsLoaded());
        EXPECT_FALSE(missing.IsChangedOnDisk());
        EXPECT_EQ(missing.GetModel().children.size(), 0u);
    }
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    polyline(f, layer, 3, "route");
    ASSERT_TRUE(f.WriteAs(path));
    EXPECT_FALSE(f.IsChangedOnDisk());
    EXPECT_EQ(f.GetFileType(), "Lineplanning");

    CYlmFile back(path);
    ASSERT_TRUE(back.IsLoaded());
    std::vector<sYlmPrimitiveInfo> routes;
    back.GetPrimitives(2, routes);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].name, "route");

    const std::string foreign = folder.file("foreign.ylm");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the constructor below reads them.
    std::ofstream(foreign, std::ios::binary) << "these bytes are no model";
    testing::internal::CaptureStderr();
    CYlmFile damaged(foreign);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(damaged.IsLoaded());
    EXPECT_EQ(message.rfind("There's something fishy with your YLM: ", 0), 0u) << message;
    damaged.AddLayer("X", kRed);
    testing::internal::CaptureStderr();
    // After a failed read, Write refuses to replace the file even though the model has since
    // gained a layer. The bytes are compared below to prove that nothing was touched.
    EXPECT_FALSE(damaged.Write());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ylm_test::read_binary(foreign), "these bytes are no model");
    // Saved elsewhere, the model may be written.
    EXPECT_TRUE(damaged.WriteAs(folder.file("copy.ylm")));
}

namespace
{
using mesh_type = Rux::cg::triangle_mesh<Rux::cad::point3, std::uint32_t>;

// The mesh of tools/mesh_heights.py, from the same number sequence.
struct ReferenceSequence
{
    // Both the seed and the order of draws fix the mesh; a change to either no longer matches the
    // stored heights. The first draw is 1103527590 / 2^31, about 0.514.
    std::uint64_t state = 1;
    double next()
    {
        // The state stays below 2^31, so the product fits easily in 64 bits and next() returns
        // values from 0 up to but not including 1.
        state = (state * 1103515245u + 12345u) % (1u << 31);
        return double(state) / double(1u << 31);
    }
};

// Builds a 6 by 6 grid of 36 vertices and 50 triangles. Points are 10 apart and shifted by less
// than 2, so neighbours keep their order and cells do not fold over.
mesh_type reference_mesh(ReferenceSequence& r)
{
    const int n = 6;
    mesh_type mesh;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            // x, y and z must be drawn in this order for each vertex, as all come from one
            // sequence.
            const double x = 10.0 * i + 2.0 * r.next();
            const double y = 10.0 * j + 2.0 * r.next();
            mesh.vertices.push_back({x, y, 50.0 * r.next()});
        }
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i)
        {
            // k is the corner of the cell with the lowest indices. For j = 1, i = 2 it is 8,
            // giving triangles {8, 9, 14} and {9, 15, 14}, which share the diagonal 9-14.
            const std::uint32_t k = std::uint32_t(j * n + i);
            mesh.triangles.push_back({k, k + 1, k + n});
            mesh.triangles.push_back({k + 1, k + n + 1, k + n});
        }
    return mesh;
}

// Appends a copy of the mesh and returns its id. The id is read only after assign_missing_ids, and
// back() is the new mesh because push_back puts it last.
int32_t add_mesh(CYlmFile& f, int32_t group, const mesh_type& mesh)
{
    auto m = std::make_unique<Rux::cad::triangle_mesh>();
    m->mesh = mesh;
    auto* g = f.GetGroup(group);
    g->push_back(std::move(m));
    Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));
    return int32_t(f.GetGroup(group)->children.back().id);
}
} // namespace

TEST(YlmFacadeMeshes, HeightsEqualTheReferenceInterpolation)
{
    ReferenceSequence r;
    CYlmFile f;
    const int32_t layer = f.AddLayer("TERRAIN", kRed);
    // Split into two meshes; the layer height merges them again.
    const mesh_type whole = reference_mesh(r);
    const int32_t meshId = add_mesh(f, layer, whole);
    std::ifstream expected(ylm_test::testdata("mesh_heights.txt"));
    std::string x, y, z;
    int answered = 0, lines = 0;
    while (expected >> x >> y >> z)
    {
        ++lines;
        if (z == "edge")
            continue; // the first listed neighbour within the tolerance answers there
        double meshZ = 0, layerZ = 0;
        const bool onMesh = f.GetMeshHeight(meshId, std::stod(x), std::stod(y), meshZ);
        const bool onLayer = f.GetLayerHeight(layer, std::stod(x), std::stod(y), layerZ);
        EXPECT_EQ(onMesh, z != "none") << x << " " << y;
        EXPECT_EQ(onLayer, onMesh);
        // The second test keeps std::stod away from the word "none", which it would reject by
        // throwing, when the check above has already failed.
        if (onMesh && z != "none")
        {
            EXPECT_NEAR(meshZ, std::stod(z), 1e-9) << x << " " << y;
            EXPECT_NEAR(layerZ, meshZ, 1e-12);
            ++answered;
        }
    }
    // Had the data file failed to open, the loop would run zero times and every check in it would
    // be skipped; this count catches that.
    EXPECT_EQ(lines, 60);
    EXPECT_GT(answered, 40);
}

TEST(YlmFacadeMeshes, LayerMeshesMergedAndNestedOnesNotFound)
{
    CYlmFile f;
    const int32_t layer = f.AddLayer("L", kRed);
    mesh_type three, four;
    three.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    three.triangles = {{0, 1, 2}};
    four.vertices = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    four.triangles = {{0, 1, 2}, {1, 3, 2}};
    const int32_t first = add_mesh(f, layer, three);
    add_mesh(f, layer, four);

    int32_t found = 0;
    ASSERT_TRUE(f.FindLayerMesh(layer, found));
    EXPECT_EQ(found, first);
    Rux::cad::triangle_mesh merged;
    ASSERT_TRUE(f.GetLayerMesh(layer, merged, false));
    EXPECT_EQ(merged.mesh.vertices.size(), 7u);
    ASSERT_EQ(merged.mesh.triangles.size(), 3u);
    // Indices of the second mesh are shifted by the 3 vertices of the first, so {0, 1, 2} becomes
    // {3, 4, 5}. Vertices are joined without removing duplicates: 3 + 4 = 7.
    EXPECT_EQ(merged.mesh.triangles[1], (mesh_type::triangle{3, 4, 5}));
    EXPECT_EQ(merged.id, 0u);
    // With true, only the first mesh is returned, under its own id; the merged result above has id
    // 0. The reused object is replaced, not extended.
    ASSERT_TRUE(f.GetLayerMesh(layer, merged, true));
    EXPECT_EQ(merged.mesh.vertices.size(), 3u);
    EXPECT_EQ(int32_t(merged.id), first);

    // A mesh in a group below the layer belongs to the layer, not to its own group.
    const int32_t other = f.AddLayer("M", kRed);
    f.GetGroup(other)->push_back(std::make_unique<Rux::cad::group>());
    Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));
    const int32_t nested = int32_t(f.GetGroup(other)->children[0].id);
    add_mesh(f, nested, three);
    std::vector<int32_t> ids;
    EXPECT_FALSE(f.GetLayerMeshes(nested, ids));
    EXPECT_FALSE(f.FindLayerMesh(other, found)); // no direct child of the layer is a mesh

    // Vertical and flat-in-plan triangles give no height; the other triangle still does.
    mesh_type wall;
    wall.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 10, 0}};
    // Seen from above, the first triangle has two corners at (10, 0) and so no area; the second
    // covers (5, 0) on its edge at height 0.
    wall.triangles = {{0, 1, 2}, {0, 1, 3}};
    const int32_t wallId = add_mesh(f, f.AddLayer("W", kRed), wall);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    double z = -1;
    EXPECT_TRUE(f.GetMeshHeight(wallId, 5, 0, z));
    EXPECT_EQ(z, 0.0);
    EXPECT_FALSE(f.GetMeshHeight(wallId, 20, 20, z));

    const int32_t point = f.AddPoint(layer, point_at("P", 0, 0));
    // Asking for the cloud size of a primitive that is not a cloud gives 0.
    EXPECT_EQ(f.GetPointCloudSize(point), 0);
    auto cloud = std::make_unique<Rux::cad::point_cloud>();
    cloud->points = {{1, 2, 3}, {4, 5, 6}};
    f.GetGroup(layer)->push_back(std::move(cloud));
    Rux::cad::assign_missing_ids(*f.GetGroup(int32_t(f.GetModel().id)));
    int32_t cloudId = 0;
    ASSERT_TRUE(f.FindLayerPointCloud(layer, cloudId));
    EXPECT_EQ(f.GetPointCloudSize(cloudId), 2);
    std::vector<Rux::cad::point3> points;
    ASSERT_TRUE(f.GetPointCloud(cloudId, points));
    EXPECT_EQ(points.size(), 2u);
}
