#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/wkt/tests/projected_corpus.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geo2/wkt/wkt_writer.h"

extern char** environ;

using namespace Rux::geo2;
using namespace Rux::geo2::wkt;

namespace
{

// Read -> write -> read -> write: the two written texts must be equal.
struct round_trip
{
  explicit round_trip(const std::string& text)
  {
    read_first = reader.read(text, first, false);
    first_text = wkt_writer(0).crs_text(first, false);
    read_second = reader.read(first_text, second, false);
    second_text = wkt_writer(0).crs_text(second, false);
  }
  wkt_reader reader;
  coordinate_manager first;
  coordinate_manager second;
  bool read_first = false;
  bool read_second = false;
  std::string first_text;
  std::string second_text;
};

// cs2cs projecting points with one projected WKT text: "x y" per point, or nothing when cs2cs is
// not there or refuses the text. Run without a shell: the text goes as one argument, the points
// through standard input.
std::vector<std::pair<double, double>> cs2cs_project(const std::string& wkt, const std::vector<corpus::point>& points)
{
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string stem = (dir / ("wkt_writer_cs2cs_" + std::to_string(getpid()))).string();
  const std::string input = stem + ".in";
  const std::string output = stem + ".out";
  {
    std::ofstream out(input);
    out.precision(12);
    for (const corpus::point& p : points)
      out << p.longitude << ' ' << p.latitude << '\n';
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"cs2cs", "-I", "-f", "%.6f", wkt};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  std::vector<std::pair<double, double>> rows;
  const int spawned = posix_spawnp(&pid, "cs2cs", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
  {
    std::ifstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
      std::istringstream fields(line);
      double x = 0;
      double y = 0;
      if (fields >> x >> y)
        rows.emplace_back(x, y);
    }
  }
  std::remove(input.c_str());
  std::remove(output.c_str());
  return rows;
}

bool have_cs2cs()
{
  return !cs2cs_project(R"(PROJCS["t",GEOGCS["g",DATUM["d",SPHEROID["s",6378137,298.257223563]],)"
                        R"(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)"
                        R"(PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",3],UNIT["metre",1]])",
                        {{3, 0, 0, 0}})
              .empty();
}

} // namespace

TEST(WktWriterRoundTrip, EveryProjectedSystemOfTheCorpusWritesTheSameTextTwice)
{
  const std::vector<corpus::projected_system> systems = corpus::projected_systems();
  ASSERT_GE(systems.size(), 660u);
  int compared = 0;
  for (const corpus::projected_system& s : systems)
  {
    if (s.wkt.find("Krovak") != std::string::npos)
      continue;
    SCOPED_TRACE(s.label + " " + s.wkt);
    round_trip trip(s.wkt);
    ASSERT_TRUE(trip.read_first) << trip.reader.error_text();
    ASSERT_TRUE(trip.read_second) << trip.first_text << "\n" << trip.reader.error_text();
    ASSERT_NE(trip.first_text, "");
    EXPECT_EQ(trip.first_text, trip.second_text);
    const map_projection* a = trip.first.get_map_projection();
    const map_projection* b = trip.second.get_map_projection();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(trip.first.linear_unit().factor, trip.second.linear_unit().factor);
    for (const corpus::point& r : s.points)
    {
      const vertex3d geographic{r.longitude * corpus::degree, r.latitude * corpus::degree, 0.0};
      const vertex3d pa = a->apply(geographic);
      const vertex3d pb = b->apply(geographic);
      EXPECT_NEAR(pa.x, pb.x, 1e-3) << trip.first_text;
      EXPECT_NEAR(pa.y, pb.y, 1e-3) << trip.first_text;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1300);
}

TEST(WktWriterRoundTrip, WrittenProjectedTextsProjectLikeCs2cs)
{
  if (!have_cs2cs())
    GTEST_SKIP() << "cs2cs (proj-bin) is not installed";
  int compared = 0;
  for (const corpus::projected_system& s : corpus::projected_systems())
  {
    // The EPSG systems cover every method; the state-plane list adds nothing but time here.
    if (s.label.rfind("EPSG:", 0) != 0 || s.points.empty())
      continue;
    SCOPED_TRACE(s.label);
    round_trip trip(s.wkt);
    ASSERT_TRUE(trip.read_first);
    // Three method names of the dialect that cs2cs does not take: the Swiss oblique cylindrical
    // and the Hotine variant B under their own names (PROJ refuses the text), and the polar
    // stereographic variant B, whose standard_parallel_1 PROJ passes over for a latitude of
    // origin of 0. The round trip above covers them through this library's reader.
    if (trip.first_text.find("Swiss Oblique Cylindrical") != std::string::npos ||
        trip.first_text.find("PROJECTION[\"Oblique Mercator\"]") != std::string::npos ||
        trip.first_text.find("Polar Stereographic (Variant B)") != std::string::npos)
      continue;
    const map_projection* p = trip.first.get_map_projection();
    ASSERT_NE(p, nullptr);
    const std::vector<std::pair<double, double>> reference = cs2cs_project(trip.first_text, s.points);
    EXPECT_EQ(reference.size(), s.points.size()) << trip.first_text;
    if (reference.size() != s.points.size())
      continue;
    const double unit = trip.first.linear_unit().factor;
    for (std::size_t i = 0; i < s.points.size(); ++i)
    {
      const corpus::point& r = s.points[i];
      const vertex3d grid = p->apply({r.longitude * corpus::degree, r.latitude * corpus::degree, 0.0});
      EXPECT_NEAR(grid.x / unit, reference[i].first, 1e-3 / unit) << trip.first_text;
      EXPECT_NEAR(grid.y / unit, reference[i].second, 1e-3 / unit) << trip.first_text;
      ++compared;
    }
  }
  EXPECT_GT(compared, 60);
}

// The equidistant cylindrical defined by its latitude of origin holds that latitude as its
// standard parallel too; written twice over, the text stayed the same only from the second save.
TEST(WktWriterRoundTrip, EquidistantCylindricalIsStable)
{
  for (const char* parameter : {"standard_parallel_1", "latitude_of_origin"})
  {
    round_trip trip(std::string(R"w(PROJCS["World Equidistant Cylindrical (Sphere)",GEOGCS["Sphere",)w"
                                R"w(DATUM["Not_specified",SPHEROID["GRS 1980 Authalic Sphere",6371007,0]],)w"
                                R"w(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)w"
                                R"w(PROJECTION["Equirectangular"],PARAMETER[")w") +
                    parameter +
                    R"w(",30],PARAMETER["central_meridian",0],PARAMETER["false_easting",0],)w"
                    R"w(PARAMETER["false_northing",0],UNIT["metre",1]])w");
    ASSERT_TRUE(trip.read_first);
    ASSERT_TRUE(trip.read_second);
    EXPECT_EQ(trip.first_text, trip.second_text) << parameter;
    const vertex3d p{10 * corpus::degree, 45 * corpus::degree, 0};
    const vertex3d a = trip.first.get_map_projection()->apply(p);
    const vertex3d b = trip.second.get_map_projection()->apply(p);
    EXPECT_NEAR(a.x, b.x, 1e-6) << parameter;
    EXPECT_NEAR(a.y, b.y, 1e-6) << parameter;
  }
}

// The spherical equidistant cylinder on its auxiliary sphere (the fuzz round trip's figure check
// trapped on it): read, it stands on the sphere of that radius, not on the datum's figure, and
// is written back the same.
TEST(WktWriterRoundTrip, SphericalEquidistantCylinderOnItsAuxiliarySphereIsStable)
{
  round_trip trip(
      R"w(PROJCS["World Equidistant Cylindrical (Sphere)",GEOGCS["WGS 84",DATUM["WGS_1984",)w"
      R"w(SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)w"
      R"w(PROJECTION["Equidistant Cylindrical (Spherical)"],PARAMETER["latitude_of_origin",0],)w"
      R"w(PARAMETER["central_meridian",0],PARAMETER["radius_of_auxiliary_sphere",6371007],)w"
      R"w(PARAMETER["false_easting",0],PARAMETER["false_northing",0],UNIT["metre",1]])w");
  ASSERT_TRUE(trip.read_first) << trip.reader.error_text();
  ASSERT_TRUE(trip.read_second) << trip.reader.error_text();
  EXPECT_EQ(trip.first_text, trip.second_text);
  const map_projection* p = trip.first.get_map_projection();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ellipsoid().a, 6371007.0);
  EXPECT_EQ(p->ellipsoid().b, 6371007.0);
  EXPECT_EQ(trip.first.get_survey_datum()->ellipsoid.a, 6378137.0);
}

// Translations alone carry no matrix variant (it orders rotations): the reader takes none for
// them, so the writer writes none, where a written one was lost at the next read and every save
// of the system changed it.
TEST(WktWriterRoundTrip, TranslationsAloneWriteNoVariant)
{
  const std::string geogcs = R"(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,)"
                             R"(297]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],GEOGCS["WGS 84",)"
                             R"(DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],)"
                             R"(UNIT["degree",0.0174532925199433]])";
  for (const char* variant : {"helmert_ra", "variant_rc"})
  {
    SCOPED_TRACE(variant);
    round_trip trip(R"(TRANSFORM["t",)" + geogcs + R"(,PARAM_MT["position_vector",PARAMETER["matrix",")" + variant +
                    R"("],PARAMETER["dx",-87],PARAMETER["dy",-98],PARAMETER["dz",-121]]])");
    ASSERT_TRUE(trip.read_first) << trip.reader.error_text();
    ASSERT_TRUE(trip.read_second) << trip.reader.error_text();
    EXPECT_EQ(trip.first_text, trip.second_text);
    EXPECT_NE(trip.first_text.find("geocentric_translation"), std::string::npos) << trip.first_text;
    EXPECT_EQ(trip.first_text.find("matrix"), std::string::npos) << trip.first_text;
  }
}

// Two systems of one datum name hold one datum, and so one shift to WGS 84: a second shift that
// differs from the first (testdata/towgs84_pairs.csv, tools/make_shift_pair_references.py: how
// far apart cs2cs puts 52N 3E through the two) is refused, as two figures of one name are, where
// it was read and written with the second shift only. The same shift written otherwise is one
// shift, and what is read is written back so.
TEST(WktWriterRoundTrip, TwoShiftsOfOneDatumNameAreRefused)
{
  const auto geogcs = [](const std::string& shift) {
    return "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297],TOWGS84[" +
           shift + "]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
  };
  const auto projcs = [&](const std::string& shift) {
    return "PROJCS[\"ED50 / UTM zone 31N\"," + geogcs(shift) +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
           "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
           "PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";
  };
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/towgs84_pairs.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  std::getline(in, line);
  size_t refused = 0, taken = 0;
  while (std::getline(in, line))
  {
    SCOPED_TRACE(line);
    std::vector<std::string> f;
    std::stringstream fields(line);
    for (std::string field; std::getline(fields, field, ';');)
      f.push_back(field);
    ASSERT_EQ(f.size(), 3u);
    for (std::string* shift : {&f[0], &f[1]})
      std::replace(shift->begin(), shift->end(), ' ', ',');
    for (const std::string& text : {geogcs(f[0]) + "," + projcs(f[1]), projcs(f[0]) + "," + geogcs(f[1])})
    {
      if (std::stod(f[2]) > 0.0)
      {
        wkt_reader reader;
        coordinate_manager manager;
        EXPECT_FALSE(reader.read(text, manager, false));
        EXPECT_NE(reader.error_text().find("of one name with different shifts to WGS 84"), std::string::npos)
            << reader.error_text();
        ++refused;
        continue;
      }
      round_trip trip(text);
      ASSERT_TRUE(trip.read_first) << trip.reader.error_text();
      ASSERT_TRUE(trip.read_second) << trip.reader.error_text();
      EXPECT_EQ(trip.first_text, trip.second_text);
      // The one shift is the projected system's own.
      round_trip alone(projcs(f[1]));
      EXPECT_EQ(trip.first_text, alone.first_text);
      ++taken;
    }
  }
  EXPECT_GT(refused, 0u);
  EXPECT_GT(taken, 0u);
}

// A spheroid of no size would leave the auxiliary sphere's radius not a number
// and be written with a number that reads back as another: the system is
// refused, now already by the reader, which takes no figure of no size; the same
// system on a real spheroid is written.
TEST(WktWriterRoundTrip, ASystemWithANumberTheTextCannotHoldIsRefused)
{
  const auto text = [](const char* axis) {
    return std::string(R"w(PROJCS["p",GEOGCS["g",DATUM["WGS_1984",SPHEROID["s",)w") + axis +
           R"w(,298.25723]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)w"
           R"w(PROJECTION["Equidistant Cylindrical (Spherical)"],PARAMETER["standard_parallel_1",0],)w"
           R"w(PARAMETER["central_meridian",0],PARAMETER["false_easting",0],PARAMETER["false_northing",0],)w"
           R"w(UNIT["metre",1]])w";
  };
  wkt_reader reader;
  coordinate_manager empty, sized;
  EXPECT_FALSE(reader.read(text("0"), empty, false));
  EXPECT_NE(reader.error_text().find(unusable_figure_message), std::string::npos);
  EXPECT_EQ(wkt_writer(0).crs_text(empty, false).find("PROJCS"), std::string::npos);
  ASSERT_TRUE(reader.read(text("6378137"), sized, false));
  EXPECT_NE(wkt_writer(0).crs_text(sized, false).find("radius_of_auxiliary_sphere"), std::string::npos);
}

namespace
{

struct dialect_entry
{
  std::string label;
  std::string text;
};

// testdata/writer_dialect_corpus.txt: one system of each kind the dialect holds, written by hand
// from the forms of the dialect.
std::vector<dialect_entry> dialect_corpus()
{
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/writer_dialect_corpus.txt");
  std::vector<dialect_entry> entries;
  std::string label;
  std::string text;
  while (std::getline(in, label) && std::getline(in, text))
  {
    entries.push_back({label, text});
    std::string separator;
    std::getline(in, separator);
  }
  return entries;
}

// Read -> write -> read -> write with the METADATA the reader found. The managers are not built
// before writing: building adds the WGS 84 datum and its null transformation, which are then part
// of the system and written too. The TOWGS84 entry is built: its matrix to WGS 84 is found on the
// built graph.
struct dialect_trip
{
  explicit dialect_trip(const dialect_entry& entry)
  {
    const bool matrix = entry.label == "towgs84";
    wkt_reader reader;
    read_first = reader.read(entry.text, first, matrix);
    error = reader.error_text();
    if (!read_first)
      return;
    wkt_writer w1(0);
    w1.context = reader.context();
    if (entry.text.find("METADATA") == std::string::npos)
      w1.context.name.clear();
    first_text = w1.crs_text(first, matrix);
    wkt_reader again;
    read_second = again.read(first_text, second, matrix);
    error = again.error_text();
    wkt_writer w2(0);
    w2.context = again.context();
    if (entry.text.find("METADATA") == std::string::npos)
      w2.context.name.clear();
    second_text = w2.crs_text(second, matrix);
  }
  coordinate_manager first;
  coordinate_manager second;
  bool read_first = false;
  bool read_second = false;
  std::string first_text;
  std::string second_text;
  std::string error;
};

} // namespace

// The height models need the geoid evaluators, which the library's start-up installs.
class WktWriterDialectRoundTrip : public ::testing::Test
{
protected:
  void SetUp() override
  {
    geoid_evaluator_registry::destroy_registry();
    geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  }
  void TearDown() override
  {
    geoid_evaluator_registry::set_filler(nullptr);
    geoid_evaluator_registry::destroy_registry();
  }
};

TEST_F(WktWriterDialectRoundTrip, DialectCorpusReadsWritesAndReadsTheSame)
{
  const std::vector<dialect_entry> entries = dialect_corpus();
  ASSERT_EQ(entries.size(), 18u);
  for (const dialect_entry& entry : entries)
  {
    SCOPED_TRACE(entry.label);
    dialect_trip trip(entry);
    ASSERT_TRUE(trip.read_first) << trip.error;
    ASSERT_TRUE(trip.read_second) << trip.first_text << "\n" << trip.error;
    EXPECT_EQ(trip.first_text, trip.second_text);
    // The grid steps and the height models are all written back, not dropped on both saves alike.
    if (entry.label == "grid with projection steps")
    {
      for (const char* part : {"CONCAT_MT[PARAM_MT[\"Transverse Mercator\"", "PARAM_MT[\"grid_shift\"",
                               "INVERSE_MT[\"Transverse_Mercator\""})
        EXPECT_NE(trip.first_text.find(part), std::string::npos) << part << "\n" << trip.first_text;
    }
    if (entry.label == "height models")
    {
      for (const char* part :
           {"TRANSFORM[\"ED50 to MSL\",CONCAT_MT[PARAM_MT[\"Geoid_Height_Model\"",
            "PARAM_MT[\"Vertical_Offset\",PARAMETER[\"vertical_offset\",0.25", "VERT_CS[\"MSL height\""})
        EXPECT_NE(trip.first_text.find(part), std::string::npos) << part << "\n" << trip.first_text;
    }
    if (entry.label == "metadata")
    {
      EXPECT_NE(trip.first_text.find(",METADATA[\"ED50\",PARAMETER[\"version\",2],PARAMETER[\"source\",\"EPSG\"],"
                                     "PARAMETER[\"code\",-1],PARAMETER[\"timestamp\",\"20261215T152059\"]"),
                std::string::npos)
          << trip.first_text;
    }
    EXPECT_EQ(trip.first.datum_count(), trip.second.datum_count());
    // Both managers carry a table of points alike: into every datum, and through the projection.
    for (const vertex3d& p :
         {vertex3d{2 * corpus::degree, 48 * corpus::degree, 100}, vertex3d{-3 * corpus::degree, 40 * corpus::degree, 0},
          vertex3d{9 * corpus::degree, 60 * corpus::degree, -20}})
      for (int d = 0; d < trip.first.datum_count(); ++d)
      {
        trip.first.make_coordinate(p, 0, coordinate_kind::geographic);
        trip.second.make_coordinate(p, 0, coordinate_kind::geographic);
        const vertex3d a = trip.first.get_point(d, coordinate_kind::geographic);
        const vertex3d b = trip.second.get_point(d, coordinate_kind::geographic);
        EXPECT_NEAR(a.x, b.x, 1e-12) << d;
        EXPECT_NEAR(a.y, b.y, 1e-12) << d;
        EXPECT_NEAR(a.z, b.z, 1e-6) << d;
        if (const map_projection* m = trip.first.get_map_projection())
        {
          const vertex3d ga = m->apply(p);
          const vertex3d gb = trip.second.get_map_projection()->apply(p);
          EXPECT_NEAR(ga.x, gb.x, 1e-6);
          EXPECT_NEAR(ga.y, gb.y, 1e-6);
        }
      }
  }
}
// Found by the round-trip fuzz entry: every GEOGCS shows the manager's angular unit, and it kept
// the entry's own authority beside the other unit's factor, which read back as the authority's unit.
TEST(WktWriterRoundTrip, AngularUnitIsWrittenWithItsOwnIdentity)
{
  round_trip trip(R"w(PROJCS["p",GEOGCS["A",DATUM["D",SPHEROID["S",6378137,298.257223563]],PRIMEM["Greenwich",0],)w"
                  R"w(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9102"]]],PROJECTION["Transverse_Mercator"],)w"
                  R"w(PARAMETER["central_meridian",3],UNIT["metre",1]],GEOGCS["B",DATUM["E",SPHEROID["S",6378137,)w"
                  R"w(298.257223563]],PRIMEM["Greenwich",0],UNIT["",0.0174]])w");
  ASSERT_TRUE(trip.read_first);
  ASSERT_TRUE(trip.read_second) << trip.first_text;
  EXPECT_EQ(trip.first_text, trip.second_text);
  EXPECT_EQ(trip.first_text.find("0.0174,AUTHORITY"), std::string::npos) << trip.first_text;
}

// A Swiss oblique system whose grid is turned by other than a right angle (a Hotine centred on the
// initial line's east azimuth is one) is written under the Swiss name with its rectified grid
// angle; reading that name back took the angle as 90° and moved every point on the first save.
TEST(WktWriterRoundTrip, SwissObliqueKeepsItsRectifiedGridAngle)
{
  for (const char* method :
       {"Hotine_Oblique_Mercator_Azimuth_Center", "Swiss Oblique Cylindrical", "Hotine Oblique Mercator (variant C)"})
  {
    SCOPED_TRACE(method);
    round_trip trip(
        std::string(R"w(PROJCS["turned",GEOGCS["CH1903",DATUM["D",SPHEROID["Bessel 1841",6377397.155,)w"
                    R"w(299.1528128]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],PROJECTION[")w") +
        method +
        R"w("],PARAMETER["latitude_of_center",46.95240555555556],)w"
        R"w(PARAMETER["longitude_of_center",7.439583333333333],PARAMETER["azimuth",90],)w"
        R"w(PARAMETER["rectified_grid_angle",45],PARAMETER["scale_factor",1],)w"
        R"w(PARAMETER["false_easting",600000],PARAMETER["false_northing",200000],UNIT["metre",1]])w");
    ASSERT_TRUE(trip.read_first) << trip.reader.error_text();
    ASSERT_TRUE(trip.read_second) << trip.first_text << "\n" << trip.reader.error_text();
    EXPECT_EQ(trip.first_text, trip.second_text);
    EXPECT_NE(trip.first_text.find("Swiss Oblique Cylindrical"), std::string::npos) << trip.first_text;
    const map_projection* a = trip.first.get_map_projection();
    const map_projection* b = trip.second.get_map_projection();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(a->rectified_grid_angle(), 45 * corpus::degree, 1e-12);
    EXPECT_NEAR(b->rectified_grid_angle(), 45 * corpus::degree, 1e-12);
    const vertex3d p{8.5 * corpus::degree, 47.3 * corpus::degree, 0};
    EXPECT_NEAR(a->apply(p).x, b->apply(p).x, 1e-3); // the writer's precision
    EXPECT_NEAR(a->apply(p).y, b->apply(p).y, 1e-3);
  }
  // Without the parameter the Swiss name keeps its right angle.
  round_trip plain(R"w(PROJCS["plain",GEOGCS["CH1903",DATUM["D",SPHEROID["Bessel 1841",6377397.155,299.1528128]],)w"
                   R"w(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)w"
                   R"w(PROJECTION["Swiss Oblique Cylindrical"],PARAMETER["latitude_of_center",46.95240555555556],)w"
                   R"w(PARAMETER["longitude_of_center",7.439583333333333],PARAMETER["false_easting",600000],)w"
                   R"w(PARAMETER["false_northing",200000],UNIT["metre",1]])w");
  ASSERT_TRUE(plain.read_first);
  EXPECT_NEAR(plain.first.get_map_projection()->rectified_grid_angle(), 90 * corpus::degree, 1e-12);
  EXPECT_EQ(plain.first_text, plain.second_text);
}

// Found by the round-trip fuzz entry: the WGS 84 datum a TOWGS84 adds has the catalogue degree,
// which its TRANSFORM wrote while its own GEOGCS showed the manager's unit; read back, the datum
// took the latter and the second text differed.
TEST(WktWriterRoundTrip, TransformStatesTheManagersAngularUnit)
{
  round_trip trip(R"w(GEOGCS["ED50",DATUM["European_Datum_1950",SPHEROID["International 1924",6378388,297],)w"
                  R"w(TOWGS84[-87,-98,-121,0,0,0,0]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925]])w");
  ASSERT_TRUE(trip.read_first);
  ASSERT_TRUE(trip.read_second) << trip.first_text;
  EXPECT_NE(trip.first_text.find("TRANSFORM["), std::string::npos) << trip.first_text;
  EXPECT_EQ(trip.first_text, trip.second_text);
}

// A grid transformation whose grid names no file cannot be written whole. Written without the
// grid it left projection steps the reader refuses (the whole system lost at the next open), and
// left out it would quietly drop the transformation: the save is refused with the reason.
TEST_F(WktWriterDialectRoundTrip, GridThatCannotBeWrittenRefusesTheSave)
{
  std::string text;
  for (const dialect_entry& e : dialect_corpus())
    if (e.label == "grid with projection steps")
      text = e.text;
  ASSERT_FALSE(text.empty());
  const std::pair<std::string, std::string> variants[] = {
      {"whole", text},
      {"no files", std::string(text).replace(text.find(",PARAMETER[\"easting_difference_file\""),
                                             std::string(",PARAMETER[\"easting_difference_file\",\"e.grd\"],"
                                                         "PARAMETER[\"northing_difference_file\",\"n.grd\"]")
                                                 .size(),
                                             "")}};
  for (const auto& [label, input] : variants)
  {
    SCOPED_TRACE(label);
    coordinate_manager manager;
    wkt_reader reader;
    ASSERT_TRUE(reader.read(input, manager, false)) << reader.error_text();
    wkt_writer writer(0);
    writer.context.name.clear();
    const std::string written = writer.crs_text(manager, false);
    if (label == "whole")
    {
      EXPECT_NE(written, "");
      EXPECT_EQ(writer.error_text(), "");
      continue;
    }
    EXPECT_EQ(written, "");
    EXPECT_NE(writer.error_text().find("\"ED50 to WGS 84 (grid)\""), std::string::npos) << writer.error_text();
  }
}

// Found by the round-trip fuzz entry: the horizontal system of a vertical TRANSFORM was written
// with its datum's own angular unit while the system's GEOGCS stated the manager's; read back, the
// datum took the latter and the second text differed.
TEST(WktWriterRoundTrip, VerticalTransformStatesTheManagersAngularUnit)
{
  round_trip trip(R"w(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],)w"
                  R"w(PRIMEM["Greenwich",0],UNIT["degree",1]],TRANSFORM["t",VERT_CS["MSL height",)w"
                  R"w(VERT_DATUM["Mean Sea Level",2005],UNIT["metre",1]],)w"
                  R"w(PARAM_MT["Fixed_Height_Offset",PARAMETER["vertical_offset",10]]])w");
  ASSERT_TRUE(trip.read_first);
  ASSERT_TRUE(trip.read_second) << trip.first_text;
  EXPECT_NE(trip.first_text.find("TRANSFORM[\"t\""), std::string::npos) << trip.first_text;
  EXPECT_EQ(trip.first_text, trip.second_text);
}

// Found by the round-trip fuzz entry: a polynomial whose AREA box is inverted kept that box, which
// the writer leaves out; read back without it the polynomial took the world and the second text
// gained an AREA. An inverted box is no area of use, as for every other area.
TEST(WktWriterRoundTrip, PolynomialWithAnInvertedAreaIsStable)
{
  const std::string polynomial =
      R"w(TRANSFORM["t",GEOGCS["A",DATUM["A",SPHEROID["Airy Modified 1849",6377340.189,299.3249646]],)w"
      R"w(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],GEOGCS["WGS 84",DATUM["WGS_1984",)w"
      R"w(SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]],)w"
      R"w(PARAM_MT["polynomial_transformation",PARAMETER["A0",1],PARAMETER["Au1v2",3],PARAMETER["Bu0v1",2],)w"
      R"w(PARAMETER["dim",3],PARAMETER["x_offset",-7.7],PARAMETER["y_offset",53.5],PARAMETER["src_factor",0.1],)w"
      R"w(PARAMETER["tgt_factor",3600],AREA["Ireland",BBOX[-10.55,-5.33,BOX]]]])w";
  const std::pair<const char*, const char*> boxes[] = {{"inverted", "51,.38,55.42"}, {"whole", "51.38,55.42"}};
  for (const auto& [label, box] : boxes)
  {
    SCOPED_TRACE(label);
    std::string text = polynomial;
    text.replace(text.find("BOX]"), 3, box);
    round_trip trip("GEOGCS[\"A\",DATUM[\"A\",SPHEROID[\"Airy Modified 1849\",6377340.189,299.3249646]],"
                    "PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]," +
                    text);
    ASSERT_TRUE(trip.read_first);
    ASSERT_TRUE(trip.read_second) << trip.first_text;
    EXPECT_NE(trip.first_text.find("AREA[\"Ireland\""), std::string::npos) << trip.first_text;
    EXPECT_EQ(trip.first_text, trip.second_text);
  }
}

// The plate carree has no parameters and is written without any: its system reads back. Any other
// method without parameters is still refused.
TEST(WktWriterRoundTrip, PlateCarreeWithoutParametersReadsBack)
{
  const std::string geogcs = R"w(GEOGCS["g",DATUM["WGS 84",SPHEROID["WGS 84",6378137,298.257223563]],)w"
                             R"w(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])w";
  wkt_reader reader;
  coordinate_manager first, second, mercator;
  ASSERT_TRUE(
      reader.read(R"w(PROJCS["c",)w" + geogcs + R"w(,PROJECTION["Plate_Carree"],UNIT["metre",1]])w", first, false));
  const std::string written = wkt_writer(0).crs_text(first, false);
  ASSERT_NE(written.find(R"w(PROJECTION["Plate Carree"])w"), std::string::npos) << written;
  EXPECT_EQ(written.find("PARAMETER"), std::string::npos) << written;
  ASSERT_TRUE(reader.read(written, second, false)) << written;
  EXPECT_EQ(wkt_writer(0).crs_text(second, false), written);
  EXPECT_FALSE(reader.read(R"w(PROJCS["t",)w" + geogcs + R"w(,PROJECTION["Transverse_Mercator"],UNIT["metre",1]])w",
                           mercator, false));
}

// A text of two systems in different angular units: the projected system's GEOGCS is written in
// the manager's unit (that of the last one read), and its angles must be written in that unit too,
// or the projection reads back moved. The same system alone keeps its own unit.
TEST(WktWriterRoundTrip, ProjectionAnglesFollowTheUnitOfTheirWrittenGeogcs)
{
  const std::string projected =
      R"w(PROJCS["p",GEOGCS["g",DATUM["d",SPHEROID["s",6378137,298.257223563]],PRIMEM["Greenwich",0],)w"
      R"w(UNIT["grad",0.015707963267949]],PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",10],)w"
      R"w(PARAMETER["latitude_of_origin",5],UNIT["metre",1]])w";
  const std::string second = R"w(,GEOGCS["w",DATUM["WGS 84",SPHEROID["WGS 84",6378137,298.257223563]],)w"
                             R"w(PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433]])w";
  for (const std::string& text : {projected + second, projected})
  {
    round_trip trip(text);
    ASSERT_TRUE(trip.read_first);
    ASSERT_TRUE(trip.read_second) << trip.first_text;
    EXPECT_EQ(trip.first_text, trip.second_text);
    const vertex3d p{0.2, 0.8, 0};
    const vertex3d a = trip.first.get_map_projection()->apply(p);
    const vertex3d b = trip.second.get_map_projection()->apply(p);
    EXPECT_NEAR(a.x, b.x, 1e-6) << trip.first_text;
    EXPECT_NEAR(a.y, b.y, 1e-6) << trip.first_text;
  }
}
// A geographic offset is 3D when it has a height offset: one that the text rounds to nothing reads
// back as 2D, so it is written as 2D, and the next save writes the same.
TEST(WktWriterRoundTrip, GeographicOffsetMethodFollowsTheHeightOffsetAsWritten)
{
  struct Case
  {
    const char* dz; // with its unit
    const char* method;
  };
  const Case cases[] = {{"2.5,UNIT[\"metre\",1]", "\"geographic_offset_3d\""},
                        {"0.0000001,UNIT[\"metre\",1]", "\"geographic_offset_3d\""},
                        {"0.000012,UNIT[\"metre\",1]", "\"geographic_offset_2d\""}, // written as 0
                        {"0,UNIT[\"metre\",1]", "\"geographic_offset_2d\""}};
  const std::string geogcs =
      "GEOGCS[\"ED50\",DATUM[\"European_Datum_1950\",SPHEROID[\"International 1924\",6378388,297]],"
      "UNIT[\"degree\",0.0174532925199433]],GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
      "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.dz);
    const std::string text = "TRANSFORM[\"t\"," + geogcs +
                             ",PARAM_MT[\"geographic_offset_3d\",PARAMETER[\"ex\",5.4,UNIT[\"arc-second\","
                             "4.84813681109536e-06]],PARAMETER[\"ey\",-1.8,UNIT[\"arc-second\",4.84813681109536e-06]],"
                             "PARAMETER[\"dz\"," +
                             c.dz + "]]]";
    wkt_reader reader;
    coordinate_manager first;
    ASSERT_TRUE(reader.read(text, first, false));
    const std::string written = wkt_writer(0).crs_text(first, false);
    EXPECT_NE(written.find(std::string("PARAM_MT[") + c.method), std::string::npos) << written;
    const bool three_d = std::string(c.method).find("3d") != std::string::npos;
    EXPECT_NE(written.find(three_d ? "AUTHORITY[\"EPSG\",\"9660\"]]]" : "AUTHORITY[\"EPSG\",\"9619\"]]]"),
              std::string::npos)
        << written;
    coordinate_manager second;
    ASSERT_TRUE(reader.read(written, second, false));
    EXPECT_EQ(wkt_writer(0).crs_text(second, false), written);
  }
}

// A false easting just above 1e8 m is written in scientific notation with four decimals, and
// 100000005 rounds onto 1e8, a number the next save writes in fixed notation: it is written so
// at once. Numbers that keep their own digits keep their notation.
TEST(WktWriterRoundTrip, NumberRoundingOntoTheFixedRangeIsWrittenFixed)
{
  struct Case
  {
    const char* false_easting;
    const char* written;
  };
  const Case cases[] = {{"100000005", "PARAMETER[\"false_easting\",100000000]"},
                        {"100000000", "PARAMETER[\"false_easting\",100000000]"},
                        {"123456789", "PARAMETER[\"false_easting\",1.2346e+08]"},
                        {"99999999.99999", "PARAMETER[\"false_easting\",100000000]"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.false_easting);
    const std::string text =
        std::string(
            "PROJCS[\"WGS 84 / UPS North (E,N)\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\","
            "6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
            "PROJECTION[\"Polar_Stereographic\"],PARAMETER[\"latitude_of_origin\",90],"
            "PARAMETER[\"central_meridian\",0],PARAMETER[\"scale_factor\",0.994],PARAMETER[\"false_easting\",") +
        c.false_easting + "],PARAMETER[\"false_northing\",2000000],UNIT[\"metre\",1]]";
    wkt_reader reader;
    coordinate_manager first;
    ASSERT_TRUE(reader.read(text, first, false));
    const std::string written = wkt_writer(0).crs_text(first, false);
    EXPECT_NE(written.find(c.written), std::string::npos) << written;
    coordinate_manager second;
    ASSERT_TRUE(reader.read(written, second, false));
    EXPECT_EQ(wkt_writer(0).crs_text(second, false), written);
  }
}

// The manager holds one projection, on its survey datum, the first datum read. A text with a
// geographic system before a projected one on another datum was read with the projection moved
// onto the first system, and saved so ("WGS 84 / UTM zone 31N" on ED50); on a first system
// with an axis of 0 the saved text no longer read. Such a text, a second projected system and
// two systems of one name on different figures are refused, saying why. What the reader takes
// it writes back with the same meaning: the projection projects as cs2cs projects the text's
// own projected system.
TEST(WktWriterRoundTrip, AProjectedSystemTheManagerCannotHoldIsRefused)
{
  const auto geogcs = [](const char* name, const char* spheroid) {
    return std::string("GEOGCS[\"") + name + "\",DATUM[\"" + name + "\",SPHEROID[" + spheroid +
           "]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]]";
  };
  const std::string ed50 = geogcs("ED50", "\"International 1924\",6378388,297");
  const std::string wgs84 = geogcs("WGS 84", "\"WGS 84\",6378137,298.257223563");
  const auto projcs = [](const std::string& base) {
    return "PROJCS[\"WGS 84 / UTM zone 31N\"," + base +
           ",PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],"
           "PARAMETER[\"central_meridian\",3],PARAMETER[\"scale_factor\",0.9996],"
           "PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],UNIT[\"metre\",1]]";
  };
  const struct
  {
    const char* what;
    std::string text;
    const char* why;
  } refused[] = {
      {"projected system on another datum", ed50 + "," + projcs(wgs84), "on another datum than the first CRS read"},
      {"first system with an axis of 0", geogcs("zero", "\"zero\",0,0") + "," + projcs(wgs84), unusable_figure_message},
      {"two projected systems", projcs(wgs84) + "," + projcs(wgs84), "A second projected CRS"},
      // A PROJCS wherever it stands: inside a height transformation's vertical system (found by
      // fuzzing the round trip) or in the transformation itself, in a compound or local system.
      {"projected system on another datum in a height transformation's VERT_CS",
       ed50 + ",TRANSFORM[\"t\",VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005]," + projcs(wgs84) +
           ",UNIT[\"metre\",1]],PARAM_MT[\"Vertical Offset\",PARAMETER[\"vertical_offset\",1.25]]]",
       "on another datum than the first CRS read"},
      {"projected system on another datum in a height transformation",
       ed50 + ",TRANSFORM[\"t\"," + projcs(wgs84) +
           ",VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005],UNIT[\"metre\",1]],"
           "PARAM_MT[\"Vertical Offset\",PARAMETER[\"vertical_offset\",1.25]]]",
       "on another datum than the first CRS read"},
      {"projected system on another datum in a compound system",
       ed50 + ",COMPD_CS[\"c\"," + projcs(wgs84) +
           ",VERT_CS[\"MSL height\",VERT_DATUM[\"Mean Sea Level\",2005],UNIT[\"metre\",1]]]",
       "on another datum than the first CRS read"},
      {"second projected system in a local system", projcs(wgs84) + ",FITTED_CS[\"f\"," + projcs(wgs84) + "]",
       "A second projected CRS"},
      {"one name, two figures", geogcs("WGS 84", "\"International 1924\",6378388,297") + "," + projcs(wgs84),
       "of one name on different figures"},
  };
  for (const auto& c : refused)
  {
    SCOPED_TRACE(c.what);
    wkt_reader reader;
    coordinate_manager manager;
    EXPECT_FALSE(reader.read(c.text, manager, false));
    EXPECT_NE(reader.error_text().find(c.why), std::string::npos) << reader.error_text();
  }

  // The same two systems with the projected one first: the survey datum is WGS 84, and ED50 is
  // held beside it.
  round_trip trip(projcs(wgs84) + "," + ed50);
  ASSERT_TRUE(trip.read_first);
  ASSERT_TRUE(trip.read_second);
  EXPECT_EQ(trip.first_text, trip.second_text);
  EXPECT_NE(trip.first_text.find("PROJCS[\"WGS 84 / UTM zone 31N\",GEOGCS[\"WGS 84\""), std::string::npos)
      << trip.first_text;
  const map_projection* p = trip.second.get_map_projection();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ellipsoid().a, 6378137.0);
  if (!have_cs2cs())
    return;
  const std::vector<corpus::point> points = {{3.0, 45.0, 0, 0}, {-1.5, 60.25, 0, 0}, {8.75, -33.5, 0, 0}};
  const std::vector<std::pair<double, double>> reference = cs2cs_project(projcs(wgs84), points);
  ASSERT_EQ(reference.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    const vertex3d grid = p->apply({points[i].longitude * corpus::degree, points[i].latitude * corpus::degree, 0.0});
    EXPECT_NEAR(grid.x, reference[i].first, 1e-3);
    EXPECT_NEAR(grid.y, reference[i].second, 1e-3);
  }
}
