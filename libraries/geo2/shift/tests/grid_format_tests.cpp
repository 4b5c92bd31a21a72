/*
 * Writes small grid files from fixture bytes into a temporary folder, opens them through the
 * loaders and compares what comes back with the fixture functions value_x and value_y. Most tests
 * follow one path: Save puts the bytes on disk, create picks a loader by format name, initialize
 * reads the header, and read_data or a window read fetches the values. Settings, the loader
 * registry and the list of missing files are shared by the whole process, so the fixture resets
 * them around the tests. The later tests feed in damaged, refused or shortened files and expect a
 * false result or a definite exception instead of values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/shift/grid_2d_loader.h"
#include "libraries/geo2/shift/grid_formats.h"
#include "libraries/geo2/shift/tests/grid_fixtures.h"
#include "platform/win32/tests/folders_fixture.h"

namespace fs = std::filesystem;
using namespace Rux::geo2;
namespace gf = grid_fixture;

namespace
{

// Gives each test its own folder tree, default settings and a newly built registry, so tests can
// run in any order. The base SetUp runs first and the base TearDown last, because the steps
// between them work inside the tree that the base class manages.
class GridFiles : public rux_test::TempTree
{
protected:
  void SetUp() override
  {
    TempTree::SetUp();
    settings::install(settings_store{});
    // PROJ_DATA points to an empty folder, so the variable's value on the machine running the
    // tests has no influence on them.
    SetEnv("PROJ_DATA", MakeDir("proj"));
    loader_registry::destroy();
    // The list of missing files is static and is compared as a whole in one test, so names left by
    // an earlier test would break that comparison.
    loader::clear_missing_files();
  }
  void TearDown() override
  {
    settings::install(settings_store{});
    loader_registry::destroy();
    TempTree::TearDown();
  }

  std::string Save(const std::string& name, const gf::bytes& b)
  {
    const std::string path = Path(name);
    // The name may contain folders, as in "second/Shift/grid.gsb", so the parent folders are
    // created before the file is written.
    fs::create_directories(fs::path(path).parent_path());
    b.save(path);
    return path;
  }

  // Expected whole-grid arrays (increasing x inside increasing y) of the fixture values.
  static std::vector<double> Expected(const gf::grid_shape& s, double (*value)(uint32_t, uint32_t), double factor)
  {
    std::vector<double> out;
    // Each value is narrowed to float before the factor is applied in double, because the files
    // hold 32-bit values. Scaling first would round at a different point and miss the tight
    // tolerances used below.
    for (uint32_t r = 0; r < s.rows; ++r)
      for (uint32_t c = 0; c < s.columns; ++c)
        out.push_back(double(float(value(c, r))) * factor);
    return out;
  }

  static void ExpectLimits(const grid_limits& l, double minimum, double maximum, double step)
  {
    EXPECT_NEAR(l.minimum, minimum, 1e-9);
    EXPECT_NEAR(l.maximum, maximum, 1e-9);
    EXPECT_NEAR(l.step, step, 1e-12);
  }
};

// A fatal assertion leaves only this helper and not the calling test. Comparing the sizes first
// keeps the loop from indexing past the end of the shorter array.
void expect_arrays_near(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], tolerance) << "node " << i;
}

// Every window of the grid must equal the whole read at the same nodes.
void expect_windows_match_whole(grid_2d_loader& front, bool pairs, const std::vector<double>& whole_x,
                                const std::vector<double>& whole_y)
{
  const uint32_t columns = front.column_count(), rows = front.row_count();
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c)
    {
      std::vector<double> x, y;
      // With a second loader or a two-value format, both components are read together; a
      // single-value grid is read through its first loader, and y stays empty.
      if (pairs || front.second())
      {
        ASSERT_TRUE(front.read_data(c, r, x, y)) << c << "," << r;
      }
      else
      {
        ASSERT_TRUE(front.first()->read_values_around(c, r, x));
      }
      const grid_loader& l = *front.first();
      const uint32_t w = l.window_width;
      // Windows are square, even in grids with more rows than columns, so w * w is the full count.
      ASSERT_EQ(x.size(), size_t(w) * w);
      for (uint32_t k = 0; k < x.size(); ++k)
      {
        // Turns a position in the window into a node of the whole grid. With 8 columns, a window 3
        // wide starting at column 2 and row 1, and k = 4, the node is (1 + 1) * 8 + 2 + 1 = 19.
        const size_t node = size_t(l.window_row + k / w) * columns + l.window_column + k % w;
        // Exact equality is intended: both ways of reading start from the same stored bytes and
        // must apply the same scaling.
        EXPECT_EQ(x[k], whole_x[node]);
        if (pairs || front.second())
        {
          EXPECT_EQ(y[k], whole_y[node]);
        }
      }
    }
}

} // namespace

TEST_F(GridFiles, RegistryHoldsTheBuiltInFormats)
{
  auto& registry = loader_registry::instance();
  for (const char* name : {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"})
    EXPECT_TRUE(registry.is_registered(name)) << name;
  // A lookup that finds nothing gives a null pointer. Names are case sensitive, so "NTV2" does not
  // find "ntv2".
  EXPECT_EQ(registry.find_grid_loader(""), nullptr);
  EXPECT_EQ(registry.find_grid_loader("NTV2"), nullptr);
  EXPECT_EQ(grid_format_name(21), "");
  // The first registration of a name keeps its prototype.
  const grid_loader* before = registry.find_grid_loader("gtx");
  // A loader of another type is offered under a taken name. Both the unchanged pointer and the
  // dynamic type show that the gtx prototype stayed in place.
  registry.register_grid_loader("gtx", ngs_loader());
  EXPECT_EQ(registry.find_grid_loader("gtx"), before);
  EXPECT_NE(dynamic_cast<const gtx_loader*>(before), nullptr);
  gtx_loader().register_prototype();
  EXPECT_EQ(registry.find_grid_loader("gtx"), before);

  registry.add_grid_loader("mine", ngs_loader());
  // Destroying the registry drops the added "mine"; the next instance() builds a new one that
  // holds the built-in formats again.
  loader_registry::destroy();
  EXPECT_FALSE(loader_registry::instance().is_registered("mine"));
  EXPECT_TRUE(loader_registry::instance().is_registered("ntv2"));
}

TEST_F(GridFiles, MissingFilesQuietOrThrown)
{
  ngs_loader quiet;
  quiet.open("nowhere.bin");
  EXPECT_FALSE(quiet.exists);
  EXPECT_FALSE(quiet.read_header_and_size());
  EXPECT_FALSE(quiet.read_header_and_size());
  // Named once, however often it is met.
  EXPECT_EQ(loader::missing_files(), std::vector<std::string>{"nowhere.bin"});

  settings::set_value("loader_quiet_fail", "0");
  ngs_loader loud;
  // Opening a missing file does not throw, even with quiet failure switched off. The exception
  // comes from the header read.
  loud.open("nowhere.bin");
  EXPECT_FALSE(loud.exists);
  try
  {
    loud.read_header_and_size();
    FAIL() << "no exception";
  }
  catch (const file_not_found& e)
  {
    EXPECT_EQ(std::string(e.what()), "geo2::error: file 'nowhere.bin' cannot be found");
  }
  settings::set_value("loader_quiet_fail", "1");
  // quiet_fail() is static, so it describes all loaders and not this object. It is checked once a
  // loader has been constructed with the setting back at 1.
  ngs_loader again;
  EXPECT_TRUE(loader::quiet_fail());
}

TEST_F(GridFiles, OpenFindsTheFileInTheSecondFolder)
{
  // The first search folder exists but holds no grid, so the search has to go on to the second.
  // The header is not read here, which is why the sub-grid can have an empty shape.
  MakeDir("first/Shift");
  Save("second/Shift/grid.gsb", gf::ntv2_file({{"ONE", "NONE", {}}}));
  settings::set_paths({{path_project, Path("first")}, {path_public, Path("second")}});
  settings::set_directories({{directory_shift, "Shift"}});
  ntv2_loader l;
  // The request is in capitals while the file on disk is in lower case; file_name() must still
  // give the lower-case path.
  l.open("GRID.GSB");
  EXPECT_TRUE(l.exists);
  EXPECT_EQ(l.file_name(), Path("second/Shift/grid.gsb"));
}

TEST_F(GridFiles, Ntv2SubgridsWholeAndWindowed)
{
  // The three shapes differ in size, origin and step, so limits or counts kept from the previously
  // selected sub-grid would show up. The parent covers x 2.0 to 5.5 and y 40.0 to 42.5, with the
  // child inside it.
  const gf::grid_shape parent{8, 6, 2.0, 40.0, 0.5, 0.5};
  const gf::grid_shape child{5, 3, 3.0, 41.0, 0.25, 0.25};
  const gf::grid_shape other{3, 4, -4.0, 30.0, 1.0, 1.0};
  const std::string path = Save(
      "three.gsb", gf::ntv2_file({{"PARENT", "NONE", parent}, {"CHILD1", "PARENT", child}, {"OTHER", "NONE", other}}));
  grid_2d_loader front;
  front.create("ntv2", path);
  ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
  EXPECT_EQ(front.subgrid_count(), 3);
  EXPECT_EQ(front.subgrid_name(), "PARENT");
  EXPECT_EQ(front.source_ellipsoid().a, 6378249.2);
  EXPECT_TRUE(front.matches_target_ellipsoid(ellipsoid::from_semi_minor_axis(6378137.0, 6356752.314140356), 1e-4));

  // Sub-grid 0 comes last, although initialize has already selected it, so that going back to an
  // earlier part of the file is tested too. A parent stored as "NONE" is reported as an empty
  // string.
  struct row
  {
    int32_t index;
    const char* name;
    const char* parent;
    gf::grid_shape s;
  } rows[] = {{1, "CHILD1", "PARENT", child}, {2, "OTHER", "", other}, {0, "PARENT", "", parent}};
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.name);
    front.select_subgrid(r.index);
    EXPECT_EQ(front.subgrid_name(), r.name);
    EXPECT_EQ(front.parent_name(), r.parent);
    ExpectLimits(front.x_limits(), r.s.x0, r.s.x0 + (r.s.columns - 1) * r.s.dx, r.s.dx);
    ExpectLimits(front.y_limits(), r.s.y0, r.s.y0 + (r.s.rows - 1) * r.s.dy, r.s.dy);
    ASSERT_EQ(front.column_count(), r.s.columns);
    ASSERT_EQ(front.row_count(), r.s.rows);
    std::vector<double> x, y;
    ASSERT_TRUE(front.read_data(x, y));
    // Longitude shift in seconds positive west, latitude shift negated, both in degrees.
    expect_arrays_near(x, Expected(r.s, gf::value_x, 1.0 / 3600.0), 1e-15);
    expect_arrays_near(y, Expected(r.s, gf::value_y, -1.0 / 3600.0), 1e-15);
    // The edge sets the size of the window. It goes back to 16 after the comparison, so the next
    // sub-grid does not inherit the small value.
    front.set_cell_edge(1);
    expect_windows_match_whole(front, true, x, y);
    front.set_cell_edge(16);
  }
  // Out of range: nothing changes.
  front.select_subgrid(3);
  front.select_subgrid(-1);
  EXPECT_EQ(front.subgrid_name(), "PARENT");
}

TEST_F(GridFiles, Ntv2UnitsOtherThanSeconds)
{
  const gf::grid_shape s{3, 3, 1.0, 2.0, 1.0, 1.0};
  for (const char* type : {"MINUTES", "DEGREES"})
  {
    grid_2d_loader front;
    front.create("ntv2", Save(std::string(type) + ".gsb", gf::ntv2_file({{"A", "NONE", s}}, type)));
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    // For both unit names the factors are bare signs, without the 1/3600 used for seconds. The
    // minus sign belongs to the latitude shift, which comes first in the scale array.
    EXPECT_EQ(front.first()->scale[0], -1.0);
    EXPECT_EQ(front.first()->scale[1], 1.0);
    ExpectLimits(front.x_limits(), 1.0, 3.0, 1.0);
  }
}

TEST_F(GridFiles, GtxBothByteOrdersAndVertcon)
{
  // 361 columns of one degree run from -180 to 180, so the first and last columns lie on the same
  // meridian and both must be kept.
  const gf::grid_shape s{361, 2, -180.0, -1.0, 1.0, 2.0};
  // The first and third files have identical bytes and differ only in name, so the factor -0.001
  // can come only from the file name. "VERTCON" in capitals and "vcn" inside a longer name both
  // trigger it.
  struct row
  {
    const char* name;
    bool big;
    double factor;
  } rows[] = {{"geoid_le.gtx", false, 1.0},
              {"geoid_be.gtx", true, 1.0},
              {"VERTCON_w.gtx", false, -0.001},
              {"my_vcn.gtx", true, -0.001}};
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.name);
    grid_2d_loader front;
    front.create("gtx", Save(r.name, gf::gtx_file(s, r.big)));
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    // A byte order of -1 marks a file stored in big-endian order, and 0 one that is read as it
    // stands.
    EXPECT_EQ(front.first()->byte_order, r.big ? -1 : 0);
    EXPECT_EQ(front.column_count(), 361u);
    EXPECT_EQ(front.null_value(), -88.8888);
    std::vector<double> v;
    ASSERT_TRUE(front.first()->read_all_values(v));
    expect_arrays_near(v, Expected(s, gf::value_x, r.factor), 1e-12);
  }
}

TEST_F(GridFiles, SingleValueFormats)
{
  const gf::grid_shape s{5, 4, 10.0, 50.0, 0.5, 0.25};
  struct row
  {
    const char* format;
    gf::bytes file;
  } rows[] = {{"ngs", gf::ngs_file(s)}, {"dsbb", gf::dsbb_file(s, 0.0, 7.0)}, {"gtx", gf::gtx_file(s, false)}};
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.format);
    grid_2d_loader front;
    front.create(r.format, Save(std::string("single.") + r.format, r.file));
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    ExpectLimits(front.x_limits(), 10.0, 12.0, 0.5);
    ExpectLimits(front.y_limits(), 50.0, 50.75, 0.25);
    std::vector<double> v;
    ASSERT_TRUE(front.first()->read_all_values(v));
    expect_arrays_near(v, Expected(s, gf::value_x, 1.0), 1e-12);
    // DSBB with z low 0 keeps no value range.
    EXPECT_FALSE(front.has_value_range());
    front.set_cell_edge(1);
    // No second loader exists for these formats, so the helper never compares y, and v is passed
    // again only to fill the parameter.
    expect_windows_match_whole(front, false, v, v);
  }

  grid_2d_loader ranged;
  ranged.create("dsbb", Save("ranged.dsbb", gf::dsbb_file(s, -2.0, 9.0)));
  // The two ends of the range take different factors: the minimum uses the first, -2 * 2 = -4, and
  // the maximum the second, 9 * 3 = 27.
  ASSERT_TRUE(ranged.initialize(0, {2, 3, 1}, 0.0));
  EXPECT_EQ(ranged.value_min(), -4.0);
  EXPECT_EQ(ranged.value_max(), 27.0);
}

TEST_F(GridFiles, PairFormatsWithRowsFromTheNorth)
{
  const gf::grid_shape s{4, 5, 2.0, 48.0, 0.5, 0.25};
  struct row
  {
    const char* format;
    gf::bytes file;
    double factor;
  } rows[] = {{"eednnd", gf::float_pairs_file(s, false), 1.0},
              {"lldlld", gf::float_pairs_file(s, true), 1.0},
              {"nrcan", gf::nrcan_file(s, 2.0), 4.0}};
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.format);
    grid_2d_loader front;
    front.create(r.format, Save(std::string("pairs.") + r.format, r.file));
    ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
    // Without a unit flag the limits stay in the unit of the format. For lldlld and nrcan that is
    // seconds, so x runs from 2.0 * 3600 = 7200 to 3.5 * 3600 = 12600; eednnd limits come back as
    // written.
    const double unit = std::string(r.format) == "eednnd" ? 1.0 : 3600.0;
    ExpectLimits(front.x_limits(), 2.0 * unit, 3.5 * unit, 0.5 * unit);
    ExpectLimits(front.y_limits(), 48.0 * unit, 49.0 * unit, 0.25 * unit);
    std::vector<double> x, y;
    ASSERT_TRUE(front.read_data(x, y));
    // The files store the northern row first, while the expected arrays start in the south, so
    // this passes only if the loader turns the rows round.
    expect_arrays_near(x, Expected(s, gf::value_x, r.factor), 1e-12);
    expect_arrays_near(y, Expected(s, gf::value_y, r.factor), 1e-12);
    std::vector<value_pair> pairs;
    ASSERT_TRUE(front.read_data(pairs));
    ASSERT_EQ(pairs.size(), x.size());
    // Node 7 is the last column of the second row, 1 * 4 + 3, so it shows that the pairs use the
    // same order as the separate arrays.
    EXPECT_EQ(pairs[7].first, x[7]);
    front.set_cell_edge(1);
    expect_windows_match_whole(front, true, x, y);
  }
  // The NRCan multiplier also sets the null value.
  grid_2d_loader nrcan;
  nrcan.create("nrcan", Save("m.nrcan", gf::nrcan_file(s, 2.0)));
  ASSERT_TRUE(nrcan.initialize(0, {1, 1, 1}, 0.0));
  EXPECT_EQ(nrcan.null_value(), 19998.0);
}

TEST_F(GridFiles, NadconAsTwoFiles)
{
  // Two columns: the first row starts at byte 12 and every row is 12 bytes long (it overlaps the header).
  const gf::grid_shape narrow{2, 3, -100.0, 30.0, 0.25, 0.25};
  nadcon_loader offsets;
  offsets.open(Save("narrow.las", gf::nadcon_file(narrow, false)));
  ASSERT_TRUE(offsets.read_header_and_size());
  // A row holds one leading number and then its values, 4 bytes each: (1 + 2) * 4 = 12. The header
  // takes up whole rows, so the first data row starts one row length into the file.
  EXPECT_EQ(offsets.data_offset, 12);
  // The lead is counted in values and not in bytes.
  EXPECT_EQ(offsets.row_lead, 1);

  // Wide enough for the rows to follow the 96-byte header record.
  const gf::grid_shape s{24, 3, -100.0, 30.0, 0.25, 0.25};
  const std::string las = Save("conus.las", gf::nadcon_file(s, false));
  const std::string los = Save("conus.los", gf::nadcon_file(s, true));
  grid_2d_loader front;
  // The first file supplies x and the second y, so the order of the two names matters.
  front.create("nadcon", las, los);
  ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
  // With 24 columns a row takes (1 + 24) * 4 = 100 bytes, which is enough to contain the header,
  // so the data starts at byte 100.
  EXPECT_EQ(front.first()->data_offset, 100);
  std::vector<double> x, y;
  ASSERT_TRUE(front.read_data(x, y));
  expect_arrays_near(x, Expected(s, gf::value_x, 1.0), 1e-12);
  expect_arrays_near(y, Expected(s, gf::value_y, 1.0), 1e-12);
  front.set_cell_edge(1);
  expect_windows_match_whole(front, true, x, y);

  // Two components of different sizes do not pair.
  const gf::grid_shape bigger{24, 4, -100.0, 30.0, 0.25, 0.25};
  grid_2d_loader uneven;
  uneven.create("nadcon", las, Save("other.los", gf::nadcon_file(bigger, true)));
  // Each header is valid by itself, so initialize succeeds. The difference between 3 and 4 rows is
  // noticed only when the values are to be paired, and the output then stays empty.
  ASSERT_TRUE(uneven.initialize(0, {1, 1, 1}, 0.0));
  std::vector<value_pair> pairs;
  EXPECT_FALSE(uneven.read_data(pairs));
  EXPECT_TRUE(pairs.empty());

  // Both headers must be accepted.
  grid_2d_loader half;
  half.create("nadcon", Save("bad.las", gf::nadcon_file(s, false, 2)), los);
  EXPECT_FALSE(half.initialize(0, {1, 1, 1}, 0.0));
}

TEST_F(GridFiles, NullValuesAndUnits)
{
  const gf::grid_shape s{3, 2, 0.0, 0.0, 1.0, 1.0};
  grid_2d_loader front;
  front.create("eednnd", Save("null.grd", gf::float_pairs_file(s, false)));
  // value_y(2, 0) is -1: that node's x is valid but both outputs become the null value.
  ASSERT_TRUE(front.initialize(0, {2, 2, 1}, -1.0));
  std::vector<double> x, y;
  ASSERT_TRUE(front.read_data(x, y));
  // The null value is written out as it is. The factor 2 applies to valid nodes only, otherwise -2
  // would appear here; node 1 below shows the scaled case.
  EXPECT_EQ(x[2], -1.0);
  EXPECT_EQ(y[2], -1.0);
  EXPECT_EQ(x[1], 2.0 * gf::value_x(1, 0));

  // With the degrees bit the limits come in radians; values only with one of the four lowest bits too.
  grid_2d_loader radians;
  radians.create("gtx", Save("rad.gtx", gf::gtx_file(s, false)));
  // 0x200 has none of the four lowest bits set, so the x maximum of 2 degrees becomes about 0.0349
  // radians while the node values stay unconverted.
  ASSERT_TRUE(radians.initialize(0x200, {1, 1, 1}, 0.0));
  EXPECT_NEAR(radians.x_limits().maximum, 2.0 * M_PI / 180.0, 1e-15);
  std::vector<double> v;
  ASSERT_TRUE(radians.first()->read_all_values(v));
  EXPECT_EQ(v[1], double(float(gf::value_x(1, 0))));
}

TEST_F(GridFiles, FrontEndWithoutLoader)
{
  grid_2d_loader front;
  // An empty file name is not an error: the front end just stays without a loader. Simple queries
  // then return false or zero, while calls that need the grid throw.
  front.create("ntv2", "");
  EXPECT_FALSE(front.has_loader());
  EXPECT_FALSE(front.in_window(0, 0));
  EXPECT_EQ(front.column_count(), 0u);
  std::vector<double> x, y;
  // The messages carry the name of the called method, so each row checks both that the call throws
  // and that it names itself. The lambdas share one front by reference, and none of the calls may
  // give it a loader.
  struct row
  {
    const char* message;
    std::function<void()> call;
  } rows[] = {
      {"grid_2d_loader::x_limits - No loader exists for grid file!", [&] { front.x_limits(); }},
      {"grid_2d_loader::y_limits_loaded - No loader exists for grid file!", [&] { front.y_limits_loaded(); }},
      {"grid_2d_loader::initialize - No loader exists for grid file!",
       [&] {
         front.initialize(0, {1, 1, 1}, 0);
       }},
      {"grid_2d_loader::read_data - No loader exists for grid file!", [&] { front.read_data(x, y); }},
      {"grid_2d_loader::read_data_around - No loader exists for grid file!",
       [&] { front.read_data_around(0, 0, x, y); }},
      {"grid_2d_loader::target_ellipsoid - No loader exists for grid file!", [&] { front.target_ellipsoid(); }},
      {"grid_2d_loader::create - Could not create loader for format: 'tiff'", [&] { front.create("tiff", "a.tif"); }},
  };
  for (const auto& r : rows)
  {
    try
    {
      r.call();
      // ADD_FAILURE lets the loop go on, so one call that does not throw does not hide the results
      // of the remaining rows.
      ADD_FAILURE() << "no exception: " << r.message;
    }
    catch (const geo_error& e)
    {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

TEST_F(GridFiles, HostileHeadersAreRefused)
{
  // The bytes are taken by value, so a patch changes a copy and one valid file can serve several
  // rows. The offset must lie inside the file, since memcpy does not check it, and the number is
  // written in the byte order of the machine.
  auto patch_i32 = [](gf::bytes b, size_t at, int32_t v) {
    std::memcpy(b.data.data() + at, &v, 4);
    return b;
  };
  auto patch_f64 = [](gf::bytes b, size_t at, double v) {
    std::memcpy(b.data.data() + at, &v, 8);
    return b;
  };
  // min keeps resize from lengthening the file, which would append zero bytes instead of cutting.
  auto cut = [](gf::bytes b, size_t n) {
    b.data.resize(std::min(n, b.data.size()));
    return b;
  };
  // Twelve nodes. A GTX file with this shape has a 40-byte header and 12 * 4 bytes of data, so the
  // cut at 40 + 4 * 11 loses just the last node and the cut at 39 the last header byte.
  const gf::grid_shape s{4, 3, 1.0, 2.0, 0.5, 0.5};
  const gf::bytes ntv2 = gf::ntv2_file({{"A", "NONE", s}});
  const gf::grid_shape one_wide{1, 3, 1.0, 2.0, 0.5, 0.5};
  // Wide enough for 100-byte NADCON rows. The complete file has 100 + 3 * 100 = 400 bytes, and the
  // cut to 100 + 200 + 99 = 399 removes a single byte from the last row.
  const gf::grid_shape wide{24, 3, 1.0, 2.0, 0.5, 0.5};
  // Each row damages one property of an otherwise well-formed file. In the NTv2 rows the overview
  // header takes 176 bytes and the sub-grid header another 176, so nodes of 16 bytes begin at 352.
  // Offset 176 + 168 is the value of the last sub-grid header record, the node count, where both
  // 100000 and 5 contradict the 12 nodes. Cutting at 352 + 16 * 5 leaves five of them.
  struct row
  {
    const char* what;
    const char* format;
    gf::bytes file;
  } rows[] = {
      {"gtx negative rows", "gtx", patch_i32(gf::gtx_file(s, false), 32, -3)},
      {"gtx huge columns", "gtx", patch_i32(gf::gtx_file(s, false), 36, 60000)},
      {"gtx zero step", "gtx", patch_f64(gf::gtx_file(s, false), 24, 0.0)},
      {"gtx negative step", "gtx", patch_f64(gf::gtx_file(s, false), 16, -0.5)},
      {"gtx NaN origin", "gtx", patch_f64(gf::gtx_file(s, false), 0, std::nan(""))},
      {"gtx truncated data", "gtx", cut(gf::gtx_file(s, false), 40 + 4 * 11)},
      {"gtx short header", "gtx", cut(gf::gtx_file(s, false), 39)},
      {"ngs kind 2", "ngs", gf::ngs_file(s, 2)},
      {"ngs rows past the end", "ngs", patch_i32(gf::ngs_file(s), 32, 1 << 30)},
      {"dsbb one node wide", "dsbb", gf::dsbb_file(one_wide, 0, 0)},
      {"nadcon z count 2", "nadcon", gf::nadcon_file(wide, false, 2)},
      {"nadcon row lead past the end", "nadcon", cut(gf::nadcon_file(wide, false), 100 + 25 * 4 * 2 + 99)},
      {"nadcon columns huge", "nadcon", patch_i32(gf::nadcon_file(wide, false), 64, 1 << 28)},
      {"nrcan value bytes 2", "nrcan", gf::nrcan_file(s, 2.0, 2)},
      {"ntv2 NUM_FILE past the end", "ntv2", patch_i32(ntv2, 40, 1000)},
      {"ntv2 NUM_FILE negative", "ntv2", patch_i32(ntv2, 40, -1)},
      {"ntv2 GS_COUNT past the end", "ntv2", patch_i32(ntv2, 176 + 168, 100000)},
      {"ntv2 GS_COUNT below the nodes", "ntv2", patch_i32(ntv2, 176 + 168, 5)},
      {"ntv2 zero step", "ntv2", patch_f64(ntv2, 176 + 152, 0.0)},
      {"ntv2 overview only", "ntv2", cut(ntv2, 200)},
      {"ntv2 truncated nodes", "ntv2", cut(ntv2, 352 + 16 * 5)},
      {"empty file", "ntv2", gf::bytes{}},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.what);
    grid_2d_loader front;
    front.create(r.format, Save(std::string("hostile.") + r.format, r.file));
    EXPECT_FALSE(front.initialize(0, {1, 1, 1}, 0.0));
    // A refused header must also leave the loader marked as unread, because the read below relies
    // on that to return false instead of using sizes from the bad header.
    EXPECT_FALSE(front.first()->header_read);
    std::vector<double> x, y;
    EXPECT_FALSE(front.read_data(x, y));
  }
}

// An NTv2 file whose only sub-grid is refused (limits beyond any grid) has no header; selecting
// that sub-grid again is refused as well and must not mark the header read, or the refused limits
// become a node count (found by fuzzing a shift definition: class, settings, point and split bytes,
// then the file).
TEST_F(GridFiles, RefusedSubgridLeavesTheHeaderUnread)
{
  const std::string hex =
      "02000000000000000000000000f03f000000000000f03f000000000000f03f00000000000000000000000000001a4000"
      "00000000c04640ff4e554d5f4f5245430b000000000000004e554d5f535245430b000000000000004e554d5f46494c45"
      "020000000000000047535f54595045585858585858585858585858585858585858585858585858585858585858585858"
      "5858585858585858585858434f554e54090000000000000000000000000000000ad7233c0ad7233c000000000000803f"
      "0ad7233c0ad7233c00000000000000400ad7233c0ad7233c0000400000803f0ad7233c0ad7233c00000040000000400a"
      "d7233c0ad7233c454e4420202020200000000000000000803f0ad7233cd7233c00000040000000400ad7233c0ad7233c"
      "454e442020202020000000000000803f000000400ad7000000400ad7233c0ad73c0ad7233c00000ad7233c0ad7233c00"
      "0000400000803f0ad7233c0ad7233c00000040000000400ad7233c0ad7233c454e442020202020000000000000000080"
      "3f0ad7233c0ad7233c00000040000000400ad7233c0ad7233c454e442020202020000000000000000000000000000000"
      "0ad7233c0ad7233c0000803f000000400ad7233c0ad7233c0000003c0ad7233c000000400000803f0ad7233c0ad7233c"
      "00000040000000400ad7233c0ad7233c454e4420202020200000000000000000803f0ad7233c0ad7233c000000400000"
      "00400ad7233c0ad7233c454e442020202020000000000000d7233c0ad740000000400ad7233c0ad7233c454e44202020"
      "2020000000000000";
  gf::bytes file;
  // Two hex digits make one byte, and the condition i + 1 < size keeps the second digit inside the
  // string.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    file.u8(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  // The first 56 bytes are the definition that precedes the grid file in the recorded input, so
  // only the rest is saved.
  file.data.erase(file.data.begin(), file.data.begin() + 56);
  grid_2d_loader front;
  front.create("ntv2", Save("refused.gsb", file));
  EXPECT_FALSE(front.initialize(0, {1, 1, 1}, 0.0));
  // Index 0 is within the count, so this gets past the range check and really reads the refused
  // sub-grid header again.
  front.select_subgrid(0);
  EXPECT_FALSE(front.first()->header_read);
  EXPECT_FALSE(front.first()->read_header_and_size());
  std::vector<double> x, y;
  EXPECT_FALSE(front.read_data(x, y));
}

TEST_F(GridFiles, FileShortenedAfterTheHeaderFailsTheRead)
{
  const gf::grid_shape s{6, 6, 1.0, 2.0, 0.5, 0.5};
  const std::string path = Save("shrinks.gtx", gf::gtx_file(s, false));
  grid_2d_loader front;
  front.create("gtx", path);
  ASSERT_TRUE(front.initialize(0, {1, 1, 1}, 0.0));
  // The header was accepted with 36 nodes, and now only 20 remain. Node (5, 5) is number 35, so
  // the window read needs missing bytes just as the whole read does.
  fs::resize_file(path, 40 + 4 * 20);
  std::vector<double> v;
  EXPECT_FALSE(front.first()->read_all_values(v));
  EXPECT_FALSE(front.first()->read_values_around(5, 5, v));
  // After failed reads the grid must not count as loaded, or the partly filled values could be
  // used.
  EXPECT_FALSE(front.is_loaded());
}

TEST_F(GridFiles, WindowPlacement)
{
  const gf::grid_shape s{10, 10, 0.0, 0.0, 1.0, 1.0};
  const gf::grid_shape narrow{3, 10, 0.0, 0.0, 1.0, 1.0};
  // With a cell edge of 2 the window is 2 * 2 + 1 = 5 nodes wide. It starts at the node minus
  // width / 2, moved to stay within the grid: column 4 gives 2, column 9 would give 7 but is held
  // at 10 - 5 = 5, and row -7 gives 0. In the grid with 3 columns the width drops to 3 in both
  // directions, so row 5 starts at 5 - 1 = 4.
  struct row
  {
    const char* what;
    gf::grid_shape grid;
    int64_t column, row;
    uint32_t first_column, first_row, width;
  } rows[] = {
      {"at column 0", s, 0, 5, 0, 3, 5},
      {"at the last column", s, 9, 5, 5, 3, 5},
      {"beyond the grid", s, 40, -7, 5, 0, 5},
      {"inside", s, 4, 6, 2, 4, 5},
      {"narrower than the window", narrow, 1, 5, 0, 4, 3},
  };
  for (const auto& r : rows)
  {
    SCOPED_TRACE(r.what);
    gtx_loader l;
    l.open(Save("window.gtx", gf::gtx_file(r.grid, false)));
    ASSERT_TRUE(l.read_header_and_size());
    l.set_cell_edge(2);
    std::vector<double> v;
    ASSERT_TRUE(l.read_values_around(r.column, r.row, v));
    EXPECT_EQ(l.window_column, r.first_column);
    EXPECT_EQ(l.window_row, r.first_row);
    EXPECT_EQ(l.window_width, r.width);
    EXPECT_EQ(v.size(), size_t(r.width) * r.width);
    EXPECT_EQ(v[0], double(float(gf::value_x(r.first_column, r.first_row))));
    // The grid starts at 0 with a step of 1, so coordinates equal column numbers, and the loaded
    // limits can be compared with the window's first and last columns.
    EXPECT_EQ(l.x_loaded.minimum, double(r.first_column));
    EXPECT_EQ(l.x_loaded.maximum, double(r.first_column + r.width - 1));
  }
}

TEST_F(GridFiles, RectanglesWalkEitherWay)
{
  const gf::grid_shape s{4, 3, 0.0, 0.0, 1.0, 1.0};
  gtx_loader l;
  l.open(Save("rect.gtx", gf::gtx_file(s, false)));
  ASSERT_TRUE(l.read_header_and_size());
  std::vector<double> v;
  // The numbers are first and end column, then first and end row, with the end left out. {3, 0, 2,
  // 0} walks columns 3, 2, 1 inside rows 2, 1 and gives six values.
  l.read_values_rect({3, 0, 2, 0}, v);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], double(float(gf::value_x(3, 2))));
  EXPECT_EQ(v[2], double(float(gf::value_x(1, 2))));
  EXPECT_EQ(v[3], double(float(gf::value_x(3, 1))));
  // A start node and a count. Node 5 is 1 * 4 + 1, column 1 of row 1, and the next node is column
  // 2. The earlier six values are replaced, not extended.
  l.read_values_range(5, 2, v);
  EXPECT_EQ(v, (std::vector<double>{double(float(gf::value_x(1, 1))), double(float(gf::value_x(2, 1)))}));
  // Nodes beyond the grid are a read error, not foreign bytes.
  EXPECT_THROW(l.read_values_range(10, 5, v), Rux::file_read_error);
}
