// Grid5 files checked against the committed independent reader (tools/grid5_ref.py), which also
// makes the foreign fixtures: partition tables, records behind the georeference, plain regions.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <json/json.h>

#include "libraries/cad/sd_file.h"
#include "libraries/core/Json.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/geo2/crsdb/coordinate_system_database.h"

using namespace Rux::Grid5;

namespace
{

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "grid5-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

std::string Tool()
{
    return (std::filesystem::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "grid5_ref.py").string();
}

// The system's python first: a shim on the path costs seconds per start on a loaded machine.
const std::string& Python()
{
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import json' 2>/dev/null").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

bool HavePython()
{
    return !Python().empty();
}

std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

::Json::Value Dump(const std::string& path)
{
    return Rux::Json::Parse(Run(Python() + " '" + Tool() + "' dump '" + path + "'"));
}

bool Make(const std::string& kind, const std::string& path)
{
    return std::system((Python() + " '" + Tool() + "' make " + kind + " '" + path + "'").c_str()) == 0;
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The record sequence that the surface grid-file creator writes around a new grid.
struct NewGridFile
{
    explicit NewGridFile(const std::string& path)
    {
        file.open(path, "wb+");
        file.write_header();
        file.begin_record(Rux::sd_id::grd5_surface, 800);
        file.finish_record();
        file.begin_record(Rux::sd_id::grd5_data, 1);
    }
    void Finish()
    {
        file.begin_record(Rux::sd_id::end_of_file, 1);
        file.close();
    }
    Rux::sd_file file;
};

#define REQUIRE_PYTHON()                                                                                               \
    if (!HavePython())                                                                                                 \
    GTEST_SKIP() << "python3 is not available"

} // namespace

TEST(Grid5Create, RecordsBlocksOriginAndLayers)
{
    REQUIRE_PYTHON();
    TempDir dir;
    const std::string path = dir.File("new.sd");
    {
        NewGridFile f(path);
        grid g;
        ASSERT_TRUE(g.create(&f.file, 0.5, 0));
        EXPECT_EQ(g.add_layer("Depth", 5), 1);
        EXPECT_TRUE(g.set_origin(10.3, 20.7, true));
        EXPECT_FALSE(g.set_origin(1.0, 1.0, false)); // once only
        EXPECT_EQ(g.add_layer("Depth", 5), -1);
        EXPECT_EQ(g.add_layer("X", 1000), -1);
        EXPECT_EQ(g.add_layer("X", -1), -1);
        EXPECT_EQ(g.add_layer("Other", 5), 2);
        g.close();
        f.Finish();
    }
    const ::Json::Value d = Dump(path);
    const ::Json::Value& r = d["records"];
    ASSERT_EQ(r.size(), 5u);
    const unsigned ids[] = {10635, 1500, 1501, 15000, 999999999};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(r[i]["id"].asUInt(), ids[i]) << i;
    EXPECT_EQ(r[0]["version"].asInt(), 800);
    EXPECT_EQ(r[0]["size"].asInt(), 0);
    const ::Json::Value& lists = d["region"]["header"]["block_lists"];
    EXPECT_EQ(lists[0]["count"].asInt(), 1); // one configuration block for both layers
    EXPECT_EQ(lists[0]["first"].asInt(), 162);
    EXPECT_EQ(lists[0]["last"].asInt(), 162);
    EXPECT_EQ(lists[1]["count"].asInt(), 2);
    EXPECT_EQ(lists[1]["first"].asInt(), 1510);
    EXPECT_EQ(lists[1]["last"].asInt(), 1630);
    EXPECT_EQ(r[1]["size"].asInt(), 1750);
    EXPECT_EQ(d["region"]["layers"][1]["previous"].asInt(), 1510);
    EXPECT_EQ(d["region"]["layers"][0]["next"].asInt(), 1630);
    EXPECT_EQ(d["region"]["layers"][1]["name"].asString(), "Other");
    EXPECT_DOUBLE_EQ(d["region"]["geometry"]["origin_x"].asDouble(), 10.0);
    EXPECT_DOUBLE_EQ(d["region"]["geometry"]["origin_y"].asDouble(), 20.5);
    EXPECT_EQ(d["region"]["geometry"]["origin_defined"].asInt(), 1);
    EXPECT_DOUBLE_EQ(d["region"]["geometry"]["partition_size"].asDouble(), 64.0);
    EXPECT_EQ(d["metadata"]["reserved"].asInt(), 4096);
    EXPECT_GT(d["georef"]["x"][0].asDouble(), d["georef"]["x"][1].asDouble()); // empty without partitions
    EXPECT_EQ(d["georef"]["z"][0].asDouble(), 0.0);
    EXPECT_EQ(d["georef"]["z"][1].asDouble(), 0.0);
    // The widened single-precision defaults, as python reads the text.
    const ::Json::Value& light = d["metadata"]["json"]["IlluminationV5"];
    EXPECT_EQ(light["ambient"].asDouble(), 0.20000000298023224);
    EXPECT_EQ(light["softShadowsMax"].asDouble(), 0.949999988079071);
    EXPECT_EQ(light["sunIntensity"].asDouble(), 0.8);
    EXPECT_TRUE(d["metadata"]["json"]["RangeData"].isMember("varianceMaz"));

    grid back;
    ASSERT_TRUE(back.open(path, true));
    EXPECT_EQ(back.layers().layers().size(), 2u);
    EXPECT_DOUBLE_EQ(back.cell_size(), 0.5);
    EXPECT_FALSE(back.set_origin(0, 0, false));
    EXPECT_EQ(back.add_layer("More", 5), -1);
    EXPECT_FALSE(back.write_header());
}

// Every catalogue configuration stored and read back by the independent reader: packed offsets
// and record sizes (the sizes of the catalogue table).
TEST(Grid5Create, CatalogueConfigurationsPackLikeTheReader)
{
    REQUIRE_PYTHON();
    TempDir dir;
    const std::string path = dir.File("catalogue.sd");
    const int sizes[] = {14, 18, 26, 38, 47, 40, 66, 18, 18, 6};
    {
        NewGridFile f(path);
        grid g;
        ASSERT_TRUE(g.create(&f.file, 1.0, 0));
        for (int id = 0; id < 10; ++id)
            ASSERT_EQ(g.add_layer("L" + std::to_string(id), id), id + 1);
        g.close();
        f.Finish();
    }
    const ::Json::Value configurations = Dump(path)["region"]["configurations"];
    ASSERT_EQ(configurations.size(), 10u);
    grid g;
    ASSERT_TRUE(g.open(path, true));
    for (int id = 0; id < 10; ++id)
    {
        const ::Json::Value& c = configurations[id];
        std::shared_ptr<grid_cell_configuration> ours;
        ASSERT_TRUE(g.get_layer_configuration(id + 1, ours));
        EXPECT_EQ(c["record_size"].asInt(), sizes[id]) << id;
        EXPECT_EQ(ours->record_size(), sizes[id]) << id;
        EXPECT_EQ(ours->name(), c["name"].asString());
        ASSERT_EQ(ours->properties().size(), c["properties"].size());
        for (unsigned i = 0; i < c["properties"].size(); ++i)
        {
            EXPECT_EQ(ours->properties()[i].offset, c["properties"][i]["offset"].asInt()) << id << " " << i;
            EXPECT_EQ(ours->properties()[i].name, c["properties"][i]["name"].asString());
        }
    }
    EXPECT_EQ(configurations[6]["count"].asInt(), 19);
    const auto unknown = make_cell_configuration(12);
    EXPECT_EQ(unknown->id(), 12);
    EXPECT_EQ(unknown->name(), "");
    EXPECT_EQ(unknown->property_count(), 0);
    std::shared_ptr<grid_cell_configuration> none;
    EXPECT_FALSE(g.get_layer_configuration(11, none));
}

TEST(Grid5Open, PartitionTablesChainsAndSkippedEntries)
{
    REQUIRE_PYTHON();
    TempDir dir;
    const std::string path = dir.File("basic.sd");
    ASSERT_TRUE(Make("basic", path));
    // The program's georeference resolver, which files what it is given.
    int resolved = 0;
    Rux::register_sd_crs_resolver([&resolved](const std::string& wkt) {
        ++resolved;
        return Rux::geo2::file_coordinate_system(wkt);
    });
    grid g;
    const bool opened = g.open(path, true);
    Rux::register_sd_crs_resolver({});
    ASSERT_TRUE(opened);
    // The file's system is filed in the catalogue once, by the grid; the grid keeps the
    // catalogue's text of it.
    EXPECT_EQ(resolved, 0);
    EXPECT_TRUE(g.coordinate_system().starts_with("GEOGCS[\"x\","));
    EXPECT_NE(Rux::geo2::coordinate_system_database::instance().find_user_entry_exact(g.coordinate_system()), nullptr);
    EXPECT_FALSE(g.no_partitions());
    const auto& parts = g.partition_container(1).partitions();
    // Five entries: one of a configuration not stored and one of level 9 are left out.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].word_a, 7);
    EXPECT_EQ(parts[0].word_c, 9);
    EXPECT_DOUBLE_EQ(parts[0].value_b, 2.5);
    // Columns 32768 and 32769 share the level-2 slot 8192: the second is chained.
    EXPECT_EQ(parts[1].previous, &parts[0]);
    EXPECT_EQ(parts[0].next, &parts[1]);
    EXPECT_EQ(g.partition_container(1).matrix(2).get(8192, 8192), 0);
    EXPECT_EQ(g.partition_container(1).matrix(0).get(32771, 32769), 2);
    // Level 2, cell 0.5: 256 m partitions from the origin (100, 200).
    EXPECT_DOUBLE_EQ(parts[0].area.x.minimum, 100.0);
    EXPECT_DOUBLE_EQ(parts[0].area.x.maximum, 356.0);
    EXPECT_DOUBLE_EQ(parts[2].area.x.minimum, 100.0 + 3 * 64.0);
    EXPECT_DOUBLE_EQ(parts[2].area.y.minimum, 200.0 + 64.0);
    const box populated = populated_box(g.geometry());
    EXPECT_DOUBLE_EQ(populated.x.maximum, 100.0 + 4 * 64.0);
    EXPECT_DOUBLE_EQ(populated.y.maximum, 200.0 + 2 * 64.0);
}

namespace
{
// The partitions of the grid at path, layer by layer, against the reference reader's entries.
void CheckPartitionsOfLayers(const std::string& path, bool plain)
{
    const ::Json::Value reference = Dump(path)["region"];
    std::map<int, std::vector<::Json::Value>> expected;
    for (const ::Json::Value& p : reference["partitions"])
        if (p["level"].asInt() < level_count && (p["configuration"].asInt() == 5 || p["configuration"].asInt() == 6))
            expected[p["layer"].asInt()].push_back(p);
    ASSERT_EQ(expected.size(), 2u);

    grid g;
    ASSERT_TRUE(g.open(path, true));
    ASSERT_EQ(g.partition_containers().size(), 2u);
    for (const auto& [layer, list] : expected)
        EXPECT_EQ(g.partition_container(layer).partitions().size(), list.size()) << layer;
    g.close();

    // A plain region is never written: its origin stays.
    ASSERT_TRUE(g.open(path, plain));
    if (!plain)
    {
        ASSERT_TRUE(g.set_origin(1000.0, 2000.0, false));
    }
    for (const auto& [layer, list] : expected)
    {
        const grid_partition_container& container = g.partition_container(layer);
        const auto& parts = container.partitions();
        ASSERT_EQ(parts.size(), list.size()) << layer;
        std::map<std::tuple<int, int, int>, std::size_t> first;
        for (std::size_t i = 0; i < list.size(); ++i)
        {
            const ::Json::Value& e = list[i];
            const grid_partition& p = parts[i];
            const int level = e["level"].asInt(), column = e["column"].asInt(), row = e["row"].asInt();
            EXPECT_EQ(p.word_a, e["a"].asInt()) << layer << " " << i;
            EXPECT_EQ(p.layer_id, layer);
            EXPECT_EQ(p.level, level);
            EXPECT_EQ(p.column, column);
            EXPECT_EQ(p.row, row);
            EXPECT_EQ(p.data_offset, e["offset"].asInt64());
            EXPECT_EQ(p.configuration_id, e["configuration"].asInt());
            // Cell 2, origin (10, 20) as at the open: 256 m partitions at level 0.
            const double size = 256.0 * level_factor(level);
            EXPECT_DOUBLE_EQ(p.area.x.minimum, 10.0 + (column - 32768) / level_factor(level) * size) << i;
            EXPECT_DOUBLE_EQ(p.area.y.minimum, 20.0 + (row - 32768) / level_factor(level) * size) << i;
            const auto slot = std::make_tuple(level, column / level_factor(level), row / level_factor(level));
            const auto [held, fresh] = first.try_emplace(slot, i);
            EXPECT_EQ(container.matrix(level).get(std::get<1>(slot), std::get<2>(slot)), int(held->second));
            if (!fresh)
            {
                EXPECT_NE(p.previous, nullptr) << i;
            }
        }
    }
    grid_partition added;
    added.column = 40000;
    added.row = 40000;
    ASSERT_TRUE(g.partition_container(2).add(std::move(added)));
    EXPECT_EQ(g.partition_container(2).partitions().size(), expected[2].size() + 1);
    EXPECT_EQ(g.partition_container(2).partitions()[expected[2].size()].column, 40000);
    EXPECT_EQ(g.partition_container(2).matrix(0).get(40000, 40000), int(expected[2].size()));
}
} // namespace

// Partitions of two layers mixed over several tables: each layer has the entries the reference
// reader lists for it, less those of a configuration not stored and of level 8, in the order the
// table list names the tables, known by count before any is made and made as they stood at the
// open (the origin set after the open moves none of them). The tables come in file order, out of
// it between other blocks (one named twice, the region's last among them), and so in a plain
// region that ends with its last table. A partition added later comes after them; a grid closed
// before any partition was asked for closes cleanly.
TEST(Grid5Open, PartitionsOfSeveralLayersAsTheTablesListThem)
{
    REQUIRE_PYTHON();
    TempDir dir;
    for (const std::string kind : {"layers", "scattered", "scatteredplain"})
    {
        SCOPED_TRACE(kind);
        const std::string path = dir.File(kind + ".sd");
        ASSERT_TRUE(Make(kind, path));
        CheckPartitionsOfLayers(path, kind == "scatteredplain");
    }
}

TEST(Grid5Open, RefusedAndPlainFiles)
{
    REQUIRE_PYTHON();
    TempDir dir;
    const std::string nolayers = dir.File("nolayers.sd"), plain = dir.File("plain.grd"), bad = dir.File("bad.sd");
    ASSERT_TRUE(Make("nolayers", nolayers));
    ASSERT_TRUE(Make("plain", plain));
    ASSERT_TRUE(Make("badmeta", bad));
    grid g;
    EXPECT_FALSE(g.open(nolayers, true));
    EXPECT_FALSE(g.open(dir.File("missing.sd"), true));
    EXPECT_THROW(g.open(bad, true), Rux::Json::Parse_error);

    // A plain region: read with the default metadata, never written.
    ASSERT_TRUE(g.open(plain, false));
    EXPECT_EQ(g.partition_container(1).partitions().size(), 3u);
    EXPECT_EQ(g.metadata()["IlluminationV5"]["type"].asString(), "Precomputed");
    const std::string before = Bytes(plain);
    EXPECT_EQ(g.add_layer("New", 5), -1);
    EXPECT_FALSE(g.set_origin(0, 0, false));
    g.set_modified();
    g.close();
    EXPECT_EQ(Bytes(plain), before);

    // Cut files: every prefix of a container file is refused or opened, never read beyond.
    const std::string whole = Bytes(dir.File("nolayers.sd"));
    ASSERT_TRUE(Make("basic", bad));
    const std::string basic = Bytes(bad);
    for (std::size_t cut :
         {std::size_t(30), std::size_t(100), std::size_t(5000), basic.size() - 200, std::size_t(40000)})
    {
        std::ofstream(bad, std::ios::binary | std::ios::trunc).write(basic.data(), std::streamsize(cut));
        EXPECT_FALSE(g.open(bad, true)) << cut;
    }
}

// A metadata text beyond its reserved area grows the area by half and moves the records behind
// the georeference; a second save of the same text moves nothing; appended blocks never
// overwrite those records.
TEST(Grid5Save, MetadataGrowthKeepsForeignRecords)
{
    REQUIRE_PYTHON();
    TempDir dir;
    const std::string path = dir.File("tail.sd");
    ASSERT_TRUE(Make("tail", path));
    const ::Json::Value original = Dump(path);
    ASSERT_EQ(original["tail"].size(), 1u);

    {
        grid g;
        ASSERT_TRUE(g.open(path, false));
        g.set_modified();
        g.close();
    }
    ::Json::Value d = Dump(path);
    EXPECT_EQ(d["tail"], original["tail"]);
    EXPECT_EQ(d["size"], original["size"]); // saved without growth: nothing moved, one end record
    EXPECT_EQ(d["records"].size(), original["records"].size());

    {
        grid g;
        ASSERT_TRUE(g.open(path, false));
        const std::string base = g.metadata_text();
        g.metadata()["Pad"] = std::string(5000 - base.size() - 9, 'p'); // ,"Pad":"" adds 9
        ASSERT_EQ(g.metadata_text().size(), 5000u);
        g.set_modified();
        g.close();
    }
    d = Dump(path);
    EXPECT_EQ(d["metadata"]["reserved"].asInt(), 7500);
    EXPECT_EQ(d["metadata"]["length"].asInt(), 5000);
    EXPECT_EQ(d["records"][2]["size"].asInt(), 8 + 7500);
    EXPECT_EQ(d["tail"], original["tail"]);
    EXPECT_EQ(d["records"][d["records"].size() - 1]["id"].asUInt(), 999999999u);
    const std::string grown = Bytes(path);
    {
        grid g;
        ASSERT_TRUE(g.open(path, false));
        g.set_modified();
        g.close();
    }
    EXPECT_EQ(Bytes(path), grown);

    {
        grid g;
        ASSERT_TRUE(g.open(path, false));
        EXPECT_EQ(g.add_layer("Second", 6), 2);
        g.close();
    }
    d = Dump(path);
    EXPECT_EQ(d["tail"], original["tail"]);
    EXPECT_EQ(d["region"]["layers"].size(), 2u);
    EXPECT_EQ(d["region"]["configurations"].size(), 2u);
    grid g;
    ASSERT_TRUE(g.open(path, true));
    EXPECT_EQ(g.partition_container(1).partitions().size(), 3u);
}

TEST(Grid5SparseMatrix, LevelShapes)
{
    struct Case
    {
        int size, branching, leaf;
        int shifts[4];
        int masks[4];
    };
    const Case cases[] = {
        {65536, 16, 16, {12, 8, 4, 0}, {0xF000, 0xF00, 0xF0, 0xF}},
        {32768, 16, 8, {11, 7, 3, 0}, {0x7800, 0x780, 0x78, 0x7}},
        {16384, 16, 4, {10, 6, 2, 0}, {0x3C00, 0x3C0, 0x3C, 0x3}},
        {8192, 8, 16, {10, 7, 4, 0}, {0x1C00, 0x380, 0x70, 0xF}},
        {4096, 8, 8, {9, 6, 3, 0}, {0xE00, 0x1C0, 0x38, 0x7}},
        {2048, 8, 4, {8, 5, 2, 0}, {0x700, 0xE0, 0x1C, 0x3}},
        {1024, 8, 2, {7, 4, 1, 0}, {0x380, 0x70, 0xE, 0x1}},
        {512, 4, 8, {7, 5, 3, 0}, {0x180, 0x60, 0x18, 0x7}},
    };
    for (const Case& c : cases)
    {
        grid_sparse_matrix m;
        ASSERT_TRUE(m.configure(c.size, c.size, 4, -1));
        EXPECT_EQ(m.branching_x(), c.branching) << c.size;
        EXPECT_EQ(m.leaf_width(), c.leaf) << c.size;
        EXPECT_EQ(m.shifts_x(), std::vector<int>(c.shifts, c.shifts + 4)) << c.size;
        EXPECT_EQ(m.masks_y(), std::vector<int>(c.masks, c.masks + 4)) << c.size;
    }
    grid_sparse_matrix refused;
    EXPECT_FALSE(refused.configure(1, 512, 4, -1));
    EXPECT_FALSE(refused.configure(8, 8, 4, -1)); // log2(8) = 3 < 4 levels
    EXPECT_FALSE(refused.configure(512, 512, 1, -1));
}

TEST(Grid5SparseMatrix, MatchesAMap)
{
    grid_sparse_matrix m;
    ASSERT_TRUE(m.configure(512, 512, 4, -1));
    EXPECT_EQ(m.get(10, 10), -1);
    EXPECT_TRUE(m.set(10, 10, 3));
    EXPECT_EQ(m.get(10, 10), 3);
    EXPECT_EQ(m.count(), 1);
    EXPECT_TRUE(m.set(10, 10, -1));
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.get(512, 0), -1);
    EXPECT_FALSE(m.set(512, 0, 1));
    EXPECT_FALSE(m.set(-1, 0, 1));

    std::map<std::pair<int, int>, int> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 520), value(-1, 5);
    for (int i = 0; i < 5000; ++i)
    {
        const int x = coordinate(random), y = coordinate(random), v = value(random);
        const bool inside = x < 512 && y < 512;
        EXPECT_EQ(m.set(x, y, v), inside);
        if (inside)
            reference[{x, y}] = v;
    }
    int differing = 0;
    for (const auto& [key, v] : reference)
        differing += v != -1;
    EXPECT_EQ(m.count(), differing);
    for (int x = 0; x < 520; x += 3)
        for (int y = 0; y < 520; y += 5)
        {
            const auto it = reference.find({x, y});
            EXPECT_EQ(m.get(x, y), it == reference.end() ? -1 : it->second);
        }
}

// A claim stores only into a slot that holds the default, and reports what the slot held.
TEST(Grid5SparseMatrix, ClaimTakesOnlyEmptySlots)
{
    grid_sparse_matrix m;
    ASSERT_TRUE(m.configure(512, 512, 4, -1));
    EXPECT_EQ(m.claim(3, 4, 8), -1);
    EXPECT_EQ(m.get(3, 4), 8);
    EXPECT_EQ(m.claim(3, 4, 9), 8);
    EXPECT_EQ(m.get(3, 4), 8);
    EXPECT_EQ(m.claim(512, 4, 9), -1); // outside: nothing stored
    EXPECT_EQ(m.claim(-1, 4, 9), -1);
    EXPECT_EQ(m.count(), 1);
}

// Many partitions of one level, over several chunks of the partition list: each keeps its
// place, the index holds the first of its slot and the later ones are chained behind it.
TEST(Grid5Partitions, ManyKeepOrderIndexAndChains)
{
    grid_partition_container container;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> column(0, 199), row(0, 99);
    std::map<std::pair<int, int>, int> first, last;
    std::vector<std::pair<int, int>> slots;
    std::vector<int> previous;
    for (int i = 0; i < 30000; ++i)
    {
        grid_partition p;
        p.column = 32768 + column(random);
        p.row = 32768 + row(random);
        p.word_a = i;
        const std::pair<int, int> slot{p.column, p.row};
        slots.push_back(slot);
        previous.push_back(last.count(slot) ? last[slot] : -1);
        first.try_emplace(slot, i);
        last[slot] = i;
        ASSERT_TRUE(container.add(std::move(p)));
    }
    const auto& parts = container.partitions();
    ASSERT_EQ(parts.size(), slots.size());
    EXPECT_EQ(container.matrix(0).count(), int(first.size()));
    int wrong = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
    {
        const grid_partition& p = parts[i];
        wrong += p.word_a != int(i) || p.column != slots[i].first || p.row != slots[i].second;
        wrong += p.previous != (previous[i] < 0 ? nullptr : &parts[std::size_t(previous[i])]);
        wrong += previous[i] >= 0 && parts[std::size_t(previous[i])].next != &p;
        wrong += container.matrix(0).get(p.column, p.row) != first.at(slots[i]);
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Grid5Geometry, BoxesAndLevels)
{
    EXPECT_EQ(level_factor(3), 8);
    EXPECT_EQ(level_factor(8), 1);
    EXPECT_EQ(level_cell_size(0.5, 2), 2.0);
    EXPECT_EQ(level_cell_size(0.0, 2), 0.0);
    EXPECT_EQ(level_cell_size(1.0, 8), 0.0);
    EXPECT_EQ(illumination_key(), "IlluminationV5");
    // West of the origin: truncation towards zero keeps level-1 partitions on even columns.
    const box b = partition_box(0.0, 0.0, 1, 32765, 32768, 1.0);
    EXPECT_DOUBLE_EQ(b.x.minimum, -2 * 128.0);
    EXPECT_DOUBLE_EQ(b.x.maximum, 0.0);
    const box nonsense = partition_box(0.0, 0.0, 0, 32768, 32768, 0.0);
    EXPECT_DOUBLE_EQ(nonsense.x.minimum, -1.0);
    EXPECT_TRUE(make_box(std::nan(""), 0, 1, 1).empty());
    EXPECT_FALSE(make_box(1, 3, 0, 2).empty());
}
