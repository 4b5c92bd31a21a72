// Surface configurations against a golden file written from the format's element list, python's
// xml.etree (tools/surface_xml_ref.py), the published CUBE defaults and brute-force searches.
#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <json/json.h>

#include "libraries/core/Json.h"
#include "libraries/grids/grid5/Grid5.h"
#include "libraries/kvt2/KVTFileCatalogue.h"
#include "libraries/kvt2/SyntheticSurvey.h"
#include "libraries/kvt2/surface/Surface.h"

namespace fs = std::filesystem;
using namespace Rux::KVT2;
using namespace Rux::KVT2::Surface;

namespace
{

// Owns a new directory for the lifetime of one test and deletes it with all its contents at the
// end, so tests can write under fixed file names without meeting each other's files.
class TempDir
{
public:
    TempDir()
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "surface-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        // With an error code remove_all reports a failed deletion instead of throwing, and an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    fs::path path;
};

// Makes a one-byte file and the folders above it. The content is not a real data file; it serves
// tests that only need a path to exist. The temporary stream closes at the end of the statement,
// so the file is complete on return.
void Touch(const fs::path& p)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

// Returns the bytes unchanged, so two calls can be compared for an exact match. A file that cannot
// be opened gives an empty string.
std::string Text(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content, so a short document written over a longer one leaves no tail of the
// old text behind.
void WriteText(const fs::path& p, const std::string& text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Yields the first interpreter that can import xml.etree, or an empty string when neither can.
// Callers must check for the empty string before they use EtreeRead.
const std::string& Python()
{
    // The static initialiser runs once, so the shell probes are not repeated by later calls.
    static const std::string python = [] {
        for (const char* candidate : {"/usr/bin/python3", "python3"})
            if (std::system((std::string(candidate) + " -c 'import xml.etree' 2>/dev/null").c_str()) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return python;
}

::Json::Value EtreeRead(const std::string& path)
{
    // The script is found two levels above the test data folder: for X/a/b it is
    // X/tools/surface_xml_ref.py.
    const std::string tool =
        (fs::path(RUX_TESTDATA_DIR).parent_path().parent_path() / "tools" / "surface_xml_ref.py").string();
    std::string out;
    // The script runs through the shell, and the single quotes keep paths with spaces in one
    // piece. If the pipe cannot be opened, the parser below gets an empty text.
    if (FILE* p = popen((Python() + " '" + tool + "' '" + path + "'").c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        // The output can be longer than the buffer, so it is collected piece by piece until fread
        // returns 0 at the end of the pipe.
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return Rux::Json::Parse(out);
}

// A configuration document with the given children of "surface".
std::string Document(const std::string& children)
{
    return "<surface>" + children + "</surface>";
}

// The tree P/S/N/N.xml with P/DtmData.
struct SurfaceTree
{
    // The directory member is constructed before this body runs, although it is declared last, so
    // its path can be used here.
    SurfaceTree()
    {
        fs::create_directories(dir.path / "DtmData");
        fs::create_directories(dir.path / "S" / "N");
    }
    std::string Xml() const { return (dir.path / "S" / "N" / "N.xml").string(); }
    TempDir dir;
};

} // namespace

// The parameters published with the estimator: distance exponent 2, median filter length 11,
// quotient limit 30, discount 1, estimate offset 4, Bayes factor threshold 0.135, run length 5,
// capture distance 5 % of depth, horizontal error scale 2.95.
TEST(CubePresets, DefaultIsThePublishedParameterSetAndPresetsApply)
{
    const RuxCubeParams& d = cube_presets[0];
    EXPECT_EQ(d.name, "Default");
    EXPECT_EQ(d.dist_exp, 2.0);
    EXPECT_EQ(d.median_length, 11);
    EXPECT_EQ(d.quotient_limit, 30.0f);
    EXPECT_EQ(d.discount, 1.0f);
    EXPECT_EQ(d.estimate_offset, 4.0f);
    EXPECT_EQ(d.bayes_fac_t, 0.135f);
    EXPECT_EQ(d.runlength_t, 5);
    EXPECT_EQ(d.capture_percent, 5.0f);
    EXPECT_EQ(d.horizontal_error_scale, 2.95f);
    // A default-constructed parameter set has to agree with preset 0, so code that never loads a
    // preset starts from the same estimate offset.
    EXPECT_EQ(RuxCubeParams().estimate_offset, d.estimate_offset);

    // The rows run Deep, Shallow, Default on one settings object. Ending with preset 0 shows that
    // loading it also resets what the others changed, such as the fixed-radius switch going from 1
    // back to 0.
    struct Case
    {
        int preset;
        const char* name;
        float offset, capture, radius;
        int median, resolve, fixed;
    } cases[] = {{1, "Deep", 3.0f, 20.0f, 2.0f, 11, 3, 0},
                 {2, "Shallow", 2.0f, 4.0f, 0.71f, 1, 0, 1},
                 {0, "Default", 4.0f, 5.0f, 0.5f, 11, 3, 0}};
    RuxCubeSettings s;
    // The filter flags are not part of a preset. The value set here must survive all three loads,
    // which the last check in the loop confirms.
    s.pre_filter_flags = 7;
    for (const Case& c : cases)
    {
        s.load_preset(c.preset);
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.estimate_offset, c.offset);
        EXPECT_EQ(s.capture_percent, c.capture);
        EXPECT_EQ(s.fixed_capture_radius, c.radius);
        EXPECT_EQ(s.median_length, c.median);
        EXPECT_EQ(s.resolve_algorithm, c.resolve);
        EXPECT_EQ(s.use_fixed_capture_radius, c.fixed);
        EXPECT_EQ(s.pre_filter_flags, 7u);
    }
    EXPECT_EQ(cube_presets[2].quotient_limit, 255.0f);
}

// One configuration goes through three checks: the written bytes against the golden file, the
// values as an independent XML parser sees them, and the values after reading back. The first two
// catch an error that writer and reader share, which a round trip alone would hide.
TEST(SurfaceXml, GoldenFileEtreeAndRoundTrip)
{
    SurfaceTree t;
    // The file has to exist before the read, since only an existing file can come back in
    // usable_files.
    Touch(t.dir.path / "DtmData" / "sub" / "a.kvt");
    lightweight_surface_configuration c;
    c.name = "Survey A";
    c.origin_x = 100.5;
    c.origin_y = -20.25;
    c.cell_size = 2.0;
    c.auto_update = false;
    c.minimum_z = -50.0f;
    c.maximum_z = 5.0f;
    // The y values are deliberately in the wrong order, 20 before 5. The read below has to return
    // them as 5 and 20.
    c.limit = {0.0, 20.0, 10.0, 5.0};
    c.cube_enabled = true;
    c.cube_configuration_type = 1;
    // Preset 1 supplies the estimate offset of 3 and the capture distance of 20 percent that are
    // checked further down.
    c.cube.load_preset(1);
    c.shade_mode = 1;
    // One path lies under the base folder and exists, the other lies outside it and does not. They
    // cover the relative and the absolute form in the file, and a usable and an unusable entry.
    c.files = {{(t.dir.path / "DtmData" / "sub" / "a.kvt").string(), "Ship"}, {"/elsewhere/b.kvt", ""}};
    c.systems = {3, 1};
    c.external_files_time = 7;
    c.layout = "L";
    c.external_files = {"x.ylm"};
    ASSERT_TRUE(write_surface_configuration(c, t.Xml()));
    EXPECT_EQ(Text(t.Xml()), Text(fs::path(RUX_TESTDATA_DIR) / "golden.xml"));

    // Without a suitable interpreter only this block is skipped; the golden comparison and the
    // round trip still run.
    if (!Python().empty())
    {
        const ::Json::Value e = EtreeRead(t.Xml());
        EXPECT_EQ(e["root"].asString(), "surface");
        // The file holds the capture distance as a fraction, so 20 percent is written as 0.2 and
        // becomes 20 again on reading.
        EXPECT_EQ(std::stod(e["cube/capture_percent"][0].asString()), 0.2);
        // The text is parsed as float because the setting is a float; parsed as double, 0.135
        // would differ from 0.135f.
        EXPECT_EQ(std::stof(e["cube/bayes_fac_t"][0].asString()), 0.135f);
        EXPECT_EQ(std::stof(e["IlluminationV5/ambient"][0].asString()), 0.2f);
        // A file below the base folder is stored relative to it.
        EXPECT_EQ(e["files/file"][0].asString(), "DtmData/sub/a.kvt");
        // The vessel list runs parallel to the file list, with an empty entry for a file that has
        // no vessel.
        EXPECT_EQ(e["vessels"][0].asString(), "Ship");
        EXPECT_EQ(e["vessels"][1].asString(), "");
        EXPECT_EQ(e["systems/system"].size(), 2u);
    }

    lightweight_surface_configuration back;
    ASSERT_TRUE(read_surface_configuration(back, t.Xml()));
    EXPECT_EQ(back.name, c.name);
    EXPECT_EQ(back.origin_x, c.origin_x);
    EXPECT_EQ(back.origin_y, c.origin_y);
    EXPECT_EQ(back.cell_size, c.cell_size);
    EXPECT_EQ(back.auto_update, false);
    EXPECT_EQ(back.minimum_z, c.minimum_z);
    EXPECT_EQ(back.limit, (Box2{0.0, 5.0, 10.0, 20.0}));
    EXPECT_EQ(back.cube.capture_percent, 20.0f);
    EXPECT_EQ(back.cube.bayes_fac_t, c.cube.bayes_fac_t);
    EXPECT_EQ(back.cube.estimate_offset, 3.0f);
    EXPECT_EQ(back.cube_configuration_type, 1);
    EXPECT_EQ(back.shade_mode, 1);
    EXPECT_EQ(back.illumination.ambient, c.illumination.ambient);
    EXPECT_EQ(back.illumination.colour, c.illumination.colour);
    // Equality includes the paths: the relative entry has been made absolute again, and the file
    // that does not exist is still listed.
    EXPECT_EQ(back.files, c.files);
    EXPECT_EQ(back.usable_files, std::vector<std::string>{c.files[0].path});
    EXPECT_EQ(back.systems, c.systems);
    EXPECT_EQ(back.external_files_time, 7);
    EXPECT_EQ(back.external_files, c.external_files);
    EXPECT_EQ(back.file_path, t.Xml());
}

// Each document holds just the elements its case is about, so the checks also show which values
// the reader supplies for absent elements.
TEST(SurfaceXml, ReaderCases)
{
    SurfaceTree t;
    struct Case
    {
        const char* what;
        std::string children;
        std::function<void(const lightweight_surface_configuration&)> check;
    };
    const Case cases[] = {
        {"no cube: Default preset", "<name>x</name>",
         [](auto& c) {
             EXPECT_EQ(c.cube.capture_percent, 5.0f);
             EXPECT_EQ(c.shade_mode, 2);
             EXPECT_EQ(c.layer_name, "undefined");
         }},
        {"capture fraction", "<cube><capture_percent>0.05</capture_percent></cube>",
         [](auto& c) { EXPECT_FLOAT_EQ(c.cube.capture_percent, 5.0f); }},
        {"limit ordered", "<limit><left>10</left><top>20</top><right>0</right><bottom>5</bottom></limit>",
         [](auto& c) {
             // Each axis is ordered by itself: left 10 and right 0 become 0 to 10, top 20 and
             // bottom 5 become 5 to 20.
             EXPECT_EQ(c.limit, (Box2{0, 5, 10, 20}));
         }},
        {"limit of zero width", "<limit><left>10</left><top>20</top><right>10</right><bottom>5</bottom></limit>",
         [](auto& c) {
             // Left and right are both 10, so the area is empty and the whole limit becomes zero,
             // including the y range of 5 to 20 that would be valid alone.
             EXPECT_EQ(c.limit, (Box2{0, 0, 0, 0}));
         }},
        {"V4 over V2",
         "<IlluminationV4><surface>4</surface></IlluminationV4><IlluminationV2><surface>1</surface></IlluminationV2>",
         [](auto& c) { EXPECT_EQ(c.shade_mode, 4); }},
        {"V2 then V4",
         "<IlluminationV2><surface>1</surface></IlluminationV2><IlluminationV4><surface>4</surface></IlluminationV4>",
         [](auto& c) { EXPECT_EQ(c.shade_mode, 4); }},
        {"old element", "<illumination><surface>0</surface></illumination>",
         [](auto& c) { EXPECT_EQ(c.shade_mode, 0); }},
        {"V5 decides",
         "<IlluminationV5><surface>3</surface><red>51</red><ambient>0.5</ambient></IlluminationV5>"
         "<IlluminationV4><surface>4</surface></IlluminationV4><IlluminationV9><surface>9</surface></IlluminationV9>",
         [](auto& c) {
             // The V5 element wins although a V4 and a V9 element follow it, so neither the
             // position in the document nor a higher number overrides it.
             EXPECT_EQ(c.shade_mode, 3);
             // Colour channels are stored as 0 to 255 and held as fractions: 51 / 255 = 0.2.
             EXPECT_FLOAT_EQ(c.illumination.colour[0], 0.2f);
             EXPECT_EQ(c.illumination.ambient, 0.5);
             // The element is absent, so this is the default. It is a float constant widened to
             // double, and a comparison with the double 0.1 would fail.
             EXPECT_EQ(c.illumination.specular, double(0.1f));
         }},
        {"systems count mismatch",
         "<systems><count>3</count><system>1</system><system>1</system><system>2</system></systems>",
         [](auto& c) { EXPECT_TRUE(c.systems.empty()); }},
        {"systems", "<systems><count>2</count><system>5</system><system>2</system></systems>",
         [](auto& c) {
             // Two different numbers match the count of 2. In the case before, the systems 1, 1
             // and 2 are only two different numbers against a count of 3, and the whole list is
             // dropped.
             EXPECT_EQ(c.systems, (std::set<std::int32_t>{2, 5}));
         }},
        {"bad number takes the default",
         "<cellsize>wide</cellsize><external_files><external_file>a</external_file></external_files>",
         [](auto& c) {
             // Text that is not a number does not fail the read; the cell size falls back to 1.
             EXPECT_EQ(c.cell_size, 1.0);
             // The document gives no time for the external files, so it is 0 while the file itself
             // is still listed.
             EXPECT_EQ(c.external_files_time, 0);
             EXPECT_EQ(c.external_files.size(), 1u);
         }},
    };
    // All cases share one path, and each gets a new configuration object so that no value carries
    // over from the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText(t.Xml(), Document(c.children));
        lightweight_surface_configuration configuration;
        ASSERT_TRUE(read_surface_configuration(configuration, t.Xml()));
        c.check(configuration);
    }
    lightweight_surface_configuration c;
    EXPECT_FALSE(read_surface_configuration(c, t.dir.File("missing.xml")));
    // Three ways to fail: tags that do not match, a well-formed document with the wrong root
    // element, and an empty file.
    for (const char* bad : {"<surface><name>x</surface>", "<other/>", ""})
    {
        WriteText(t.Xml(), bad);
        EXPECT_FALSE(read_surface_configuration(c, t.Xml())) << bad;
    }
}

// Which configured files are usable, and where moved files are found again.
TEST(SurfaceXml, DtmDataRelocation)
{
    SurfaceTree t;
    const fs::path p = t.dir.path, data = p / "DtmData";
    Touch(p / "there.kvt");
    Touch(data / "day1" / "moved1.kvt");       // candidate 1: the old parent folder's name
    Touch(data / "Ship" / "moved2.kvt");       // candidate 2: the vessel
    Touch(data / "moved3.kvt");                // candidate 3: directly below
    Touch(data / "deep" / "x" / "moved4.kvt"); // candidate 4: the one found by a walk
    // The same name in two folders makes the walk ambiguous, so neither file may be chosen.
    Touch(data / "a" / "twice.kvt");
    Touch(data / "b" / "twice.kvt");
    Touch(p / "sub" / "rel.kvt");
    std::string files = "<files>";
    // Most entries point to folders that no longer exist, and each relies on a different search
    // step. The two with backslashes check that Windows separators are understood for an absolute
    // and for a relative path.
    const std::pair<std::string, std::string> listed[] = {{(p / "there.kvt").string(), ""},
                                                          {"/old/day1/moved1.kvt", ""},
                                                          {"/old/x/moved2.kvt", "Ship"},
                                                          {"C:\\old\\moved3.kvt", ""},
                                                          {"/old/moved4.kvt", ""},
                                                          {"/old/twice.kvt", ""},
                                                          {"sub\\rel.kvt", ""},
                                                          {"/old/none.kvt", ""}};
    for (const auto& [path, vessel] : listed)
        files += std::string("<file") + (vessel.empty() ? "" : " vessel=\"" + vessel + "\"") + ">" + path + "</file>";
    files += "</files>";
    WriteText(t.Xml(), Document(files));

    lightweight_surface_configuration c;
    ASSERT_TRUE(read_surface_configuration(c, t.Xml()));
    // Usable files keep the order of the configuration. Of the eight entries, twice.kvt
    // (ambiguous) and none.kvt (found nowhere) are left out.
    const std::vector<std::string> usable = {(p / "there.kvt").string(),
                                             (data / "day1" / "moved1.kvt").string(),
                                             (data / "Ship" / "moved2.kvt").string(),
                                             (data / "moved3.kvt").string(),
                                             (data / "deep" / "x" / "moved4.kvt").string(),
                                             (p / "sub" / "rel.kvt").string()};
    EXPECT_EQ(c.usable_files, usable);
    EXPECT_TRUE(c.files_relocated);
    // Entries that could not be found stay in the configured list; only the usable list is
    // shorter.
    ASSERT_EQ(c.files.size(), 8u);
    EXPECT_EQ(c.files[5].path, "/old/twice.kvt"); // two candidates: not relocated, kept
    EXPECT_EQ(c.files[6].path, (p / "sub" / "rel.kvt").string());
    // The stored path is absolute by now, and this call gives it back relative to the base with
    // forward slashes.
    EXPECT_EQ(c.files_relative_to(p.string())[6].path, "sub/rel.kvt");
    EXPECT_TRUE(c.has_file(usable[0]));

    EXPECT_TRUE(c.remove_file(usable[1]));
    EXPECT_FALSE(c.remove_file(usable[1]));
    EXPECT_FALSE(c.has_file(usable[1]));
    EXPECT_EQ(c.files.size(), 7u);
    // The result is false because one of the two names is not listed, yet the other one is still
    // removed: the count goes from 7 to 6.
    EXPECT_FALSE(c.remove_files({usable[2], "/nowhere.kvt"}));
    EXPECT_EQ(c.files.size(), 6u);
    EXPECT_TRUE(c.remove_all_files());
    EXPECT_TRUE(c.files.empty());

    // Without a data folder no file is usable, even one that exists.
    fs::remove_all(data);
    ASSERT_TRUE(read_surface_configuration(c, t.Xml()));
    EXPECT_TRUE(c.usable_files.empty());
}

TEST(SurfaceIndex, InsertRemoveAndQueriesMatchBruteForce)
{
    surface_index index;
    index.insert("a", {0, 0, 1, 1});
    // A second insert under the same name gives the tree a second value, while the map replaces
    // its box. The corners are reversed on purpose to see where they get ordered.
    index.insert("a", {10, 20, 0, 5});
    EXPECT_EQ(index.tree_count(), 2u);
    EXPECT_EQ(index.boxes().at("a"), (Box2{10, 20, 0, 5}));
    // The -1 values are a marker: if removing an unknown name wrote to the output, the next check
    // would notice.
    Box2 out{-1, -1, -1, -1};
    index.remove("b", out);
    EXPECT_EQ(out, (Box2{-1, -1, -1, -1}));
    index.remove("a", out);
    // The map returned the box as it was inserted, but the removed box comes back ordered: x from
    // 10, 0 to 0, 10 and y from 20, 5 to 5, 20.
    EXPECT_EQ(out, (Box2{0, 5, 10, 20}));
    EXPECT_EQ(index.tree_count(), 1u);
    EXPECT_EQ(index.tree().size(), 1u); // the value (B1, a) stays in the tree
    EXPECT_TRUE(index.boxes().empty());

    surface_index many;
    // The fixed seed makes the boxes and queries the same in every run, so a failing query number
    // can be reproduced.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> at(0, 1000), extent(0, 40);
    std::map<std::string, Box2> reference;
    for (int i = 0; i < 2000; ++i)
    {
        const double x = at(random), y = at(random);
        const Box2 b{x, y, x + extent(random), y + extent(random)};
        const std::string name = "f" + std::to_string(i);
        many.insert(name, b);
        reference[name] = b;
    }
    // Removes f0, f3 and so on up to f1998, 667 of the 2000 names. The queries then run on a tree
    // that has also had to shrink.
    for (int i = 0; i < 2000; i += 3)
    {
        Box2 ignored{};
        many.remove("f" + std::to_string(i), ignored);
        reference.erase("f" + std::to_string(i));
    }
    for (int q = 0; q < 50; ++q)
    {
        const double x = at(random), y = at(random);
        const Box2 query{x, y, x + 100, y + 60};
        std::set<std::string> got, expected;
        std::vector<surface_index::value> hits;
        // The intersection test counts boxes that only touch, which is why the brute-force
        // comparison below uses <= on all four sides.
        many.tree().query(boost::geometry::index::intersects(surface_index::to_box(query)), std::back_inserter(hits));
        for (const auto& h : hits)
            got.insert(h.second);
        for (const auto& [name, b] : reference)
            if (b[0] <= query[2] && query[0] <= b[2] && b[1] <= query[3] && query[1] <= b[3])
                expected.insert(name);
        // The tree returns hits in no promised order, so both results are gathered in sets before
        // they are compared.
        EXPECT_EQ(got, expected) << q;
    }
}

TEST(SurfaceFiles, CreateWritesConfigurationAndEmptyGrid)
{
    TempDir dir;
    surface_configuration c;
    c.name = "Bay";
    c.cell_size = 0.5;
    c.origin_x = 1000.25;
    c.coordinate_system = "PROJCS[\"test\"]";
    // The listed file does not exist, and creating the surface must succeed all the same.
    c.files = {{"/nowhere/a.kvt", ""}};
    surface s;
    ASSERT_TRUE(s.create(dir.path.string(), c));
    EXPECT_TRUE(surface_exists(dir.path.string(), "Bay"));
    EXPECT_FALSE(surface_exists(dir.path.string(), ""));
    // The base path has no extension and repeats the name, as folder and as file stem; the
    // configuration and the grid add .xml and .surface to it.
    EXPECT_EQ(s.base_path(), (dir.path / "Bay" / "Bay").string());
    EXPECT_TRUE(configuration_file_exists(s.base_path() + ".surface"));

    lightweight_surface_configuration back;
    ASSERT_TRUE(read_surface_configuration(back, s.base_path() + ".xml"));
    EXPECT_EQ(back.cell_size, 0.5);
    Rux::Grid5::grid g;
    ASSERT_TRUE(g.open(s.base_path() + ".surface", true));
    ASSERT_EQ(g.layers().layers().size(), 1u);
    EXPECT_EQ(g.layers().layers()[0].name, "SURFACE");
    // The cell record layout depends on the estimator: 5 without CUBE here, 6 after the second
    // create with CUBE switched on.
    EXPECT_EQ(g.layers().layers()[0].configuration_id, 5);
    EXPECT_EQ(g.coordinate_system(), c.coordinate_system);
    EXPECT_EQ(g.geometry().origin_x, 1000.25);
    EXPECT_EQ(g.geometry().origin_defined, 1);
    EXPECT_TRUE(g.no_partitions());
    g.close();

    // The folder is reused and both files rewritten; CUBE takes the CUBE cell records.
    c.cube_enabled = true;
    ASSERT_TRUE(s.create(dir.path.string(), c));
    ASSERT_TRUE(g.open(s.base_path() + ".surface", true));
    EXPECT_EQ(g.layers().layers()[0].configuration_id, 6);
    g.close();

    // A grid that another writer holds is left alone.
    const int fd = ::open((s.base_path() + ".surface").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file, not to the process, so this separate descriptor
    // conflicts with any other open of the grid even within this test. LOCK_NB makes a lock that
    // is already taken fail at once instead of hanging the test.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string held = Text(s.base_path() + ".surface");
    EXPECT_FALSE(create_surface_grid_file(s.base_path() + ".surface", c));
    EXPECT_EQ(Text(s.base_path() + ".surface"), held);
    ::close(fd);

    // A cell size of zero is refused. The surface's folder exists afterwards, but no configuration
    // has been written into it.
    surface_configuration flat = c;
    flat.name = "Flat";
    flat.cell_size = 0.0;
    surface f;
    EXPECT_FALSE(f.create(dir.path.string(), flat));
    EXPECT_TRUE(fs::is_directory(dir.path / "Flat"));
    EXPECT_FALSE(fs::exists(dir.path / "Flat" / "Flat.xml"));

    // Names that would leave the base folder, stand for it, add a level or be empty. Both ways of
    // creating the files have to refuse them.
    for (const char* name : {"..", "a/b", "", "."})
    {
        surface_configuration bad = c;
        bad.name = name;
        EXPECT_FALSE(surface().create(dir.path.string(), bad)) << name;
        EXPECT_FALSE(create_surface_files(dir.path.string(), bad)) << name;
    }
    // The base folder itself has to exist already; creation fails when it does not.
    EXPECT_FALSE(surface().create(dir.File("missing"), c));
}

// Reading a configuration fills a surface's index with the selection extents of its files, from
// the file itself or from a catalogue; removing a file takes it out of the index.
TEST(SurfaceIndex, FilledFromTheConfiguredFiles)
{
    SurfaceTree t;
    const std::string kvt = (t.dir.path / "DtmData" / "line.kvt").string();
    {
        // The block ends the survey's lifetime before the file is read, and Finish has to succeed
        // first.
        SyntheticSurvey survey;
        ASSERT_TRUE(survey.Start(kvt));
        // Twenty pings 5 m apart put the last one at 1000 + 5 * 19 = 1095.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(survey.AddPing(1.7e9 + i, 1000.0 + 5.0 * i, 2000.0, 90.0));
        ASSERT_TRUE(survey.Finish());
    }
    // The listed path is wrong on purpose, so the file must first be found in DtmData. The index
    // is then keyed by the path where it was found, not by the one in the document.
    WriteText(t.Xml(), Document("<files><file>/moved/line.kvt</file></files>"));
    KVTFileCatalogue catalogue;
    // The cast gives both list elements the same pointer type; a bare nullptr would keep the list
    // type from being deduced.
    for (KVTFileCatalogue* source : {static_cast<KVTFileCatalogue*>(nullptr), &catalogue})
    {
        surface_configuration c;
        // The catalogue has to be set before the read, because the read is what fills the index.
        c.catalogue = source;
        ASSERT_TRUE(read_surface_configuration(c, t.Xml()));
        ASSERT_EQ(c.index.boxes().count(kvt), 1u);
        const Box2 b = c.index.boxes().at(kvt);
        // Pings from easting 1000 to 1095 with a 60 m swath across a track heading east.
        EXPECT_LE(b[0], 1000.0);
        EXPECT_GE(b[2], 1095.0);
        // The swath reaches 30 m to either side of northing 2000, from 1970 to 2030, and the
        // limits allow half a metre at each edge.
        EXPECT_LE(b[1], 1970.5);
        EXPECT_GE(b[3], 2029.5);
        // The checks above only ask for a box that is large enough; this one rejects one far
        // larger than the 95 m track.
        EXPECT_LT(b[2] - b[0], 200.0);
        EXPECT_TRUE(c.remove_file(kvt));
        EXPECT_TRUE(c.index.boxes().empty());
        EXPECT_EQ(c.index.tree().size(), 0u);
    }
}
