#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/operations/manager_description.h"

namespace
{

namespace g2 = Rux::geo2;

struct convert_reference_row
{
  bool reverse = false;
  g2::vertex3d input;
  g2::vertex3d expected;
};

// The rows of geo2_convert_reference.txt by description name.
std::map<std::string, std::vector<convert_reference_row>> convert_reference()
{
  std::map<std::string, std::vector<convert_reference_row>> rows;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/geo2_convert_reference.txt");
  std::string line;
  while (std::getline(in, line))
  {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string name;
    int reverse = 0;
    convert_reference_row r;
    fields >> name >> reverse >> r.input.x >> r.input.y >> r.input.z >> r.expected.x >> r.expected.y >> r.expected.z;
    r.reverse = reverse != 0;
    rows[name].push_back(r);
  }
  return rows;
}

std::string convert_description_path(const std::string& name)
{
  return std::string(RUX_TESTDATA_DIR) + "/geo2_convert/" + name + ".json";
}

std::string description_text(const std::string& name)
{
  std::ifstream in(convert_description_path(name));
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the converter with `input` on its standard input; returns its exit status.
int run_geo2_convert(const std::vector<std::string>& arguments, const std::string& input, std::string& output,
                     std::string& errors)
{
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("geo2_convert_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string in_file = (folder / "in.txt").string();
  const std::string out_file = (folder / "out.txt").string();
  const std::string err_file = (folder / "err.txt").string();
  std::ofstream(in_file) << input;
  const pid_t child = ::fork();
  if (child == 0)
  {
    std::vector<std::string> args{RUX_GEO2_CONVERT};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!std::freopen(in_file.c_str(), "r", stdin) || !std::freopen(out_file.c_str(), "w", stdout) ||
        !std::freopen(err_file.c_str(), "w", stderr))
      ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto slurp = [](const std::string& f) {
    std::ifstream s(f);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
  };
  output = slurp(out_file);
  errors = slurp(err_file);
  std::filesystem::remove_all(folder);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool's output a line an entry.
std::vector<std::string> output_lines(const std::string& output)
{
  std::istringstream lines(output);
  std::string line;
  std::vector<std::string> got;
  while (std::getline(lines, line))
    got.push_back(line);
  return got;
}

} // namespace

// Every description against PROJ's cs2cs and cct with the same parameters, within a millimetre.
TEST(Geo2Convert, AgreesWithProjWithinAMillimetre)
{
  const auto reference = convert_reference();
  ASSERT_GE(reference.size(), 6u);
  for (const auto& [name, rows] : reference)
  {
    for (bool reverse : {false, true})
    {
      std::string input;
      std::vector<const convert_reference_row*> used;
      for (const auto& r : rows)
        if (r.reverse == reverse)
        {
          char line[128];
          std::snprintf(line, sizeof line, "%.12f %.12f %.12f\n", r.input.x, r.input.y, r.input.z);
          input += line;
          used.push_back(&r);
        }
      if (used.empty())
        continue;
      SCOPED_TRACE(name + (reverse ? " reverse" : ""));
      std::vector<std::string> args;
      if (reverse)
        args.push_back("--reverse");
      args.push_back(convert_description_path(name));
      std::string output, errors;
      ASSERT_EQ(run_geo2_convert(args, input, output, errors), 0) << errors;
      g2::manager_description description;
      std::string error;
      ASSERT_TRUE(g2::read_manager_description(description_text(name), description, error)) << error;
      const bool to_grid = (description.target_kind == g2::preset_kind::grid) != reverse;
      std::istringstream lines(output);
      for (const convert_reference_row* r : used)
      {
        g2::vertex3d got;
        ASSERT_TRUE(lines >> got.x >> got.y >> got.z);
        // A millimetre on the grid, about one in degrees of latitude for geographic results.
        const double plane = to_grid ? 1e-3 : 9e-9;
        EXPECT_NEAR(got.x, r->expected.x, plane) << r->input.x << " " << r->input.y;
        EXPECT_NEAR(got.y, r->expected.y, plane) << r->input.x << " " << r->input.y;
        EXPECT_NEAR(got.z, r->expected.z, 1e-3) << r->input.x << " " << r->input.y;
      }
    }
  }
}

TEST(Geo2Convert, BadLinesAndFailedPointsKeepTheOutputInStep)
{
  std::string output, errors;
  // Line 7's height is far from the ground: written out in fixed notation its result is some 190
  // digits long (more than a fixed line buffer holds), and the line ends all the same.
  const std::string input = "# a comment\n500000 4649776.22482 0\n\nnot a point\n450000,5000000\n1 2 3 4\n"
                            "500000 4649776.22482 1e150\n450000,5000000\n";
  EXPECT_EQ(run_geo2_convert({convert_description_path("ed50_utm31")}, input, output, errors), 3);
  const std::vector<std::string> got = output_lines(output);
  ASSERT_EQ(got.size(), 6u) << output;
  std::istringstream far(got[4]);
  double lon = 0.0, lat = 0.0, h = 0.0;
  EXPECT_TRUE(far >> lon >> lat >> h) << got[4];
  EXPECT_TRUE((far >> std::ws).eof()) << got[4];
  // cs2cs (as above) at a height of 1e20 m: the datum shift is lost beside it.
  EXPECT_NEAR(lon, 3.0, 1e-9);
  EXPECT_NEAR(lat, 41.9992580614, 1e-9);
  EXPECT_NEAR(h / 1e150, 1.0, 1e-12);
  EXPECT_EQ(got[5], got[2]);
  // cs2cs --3d +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84
  EXPECT_NEAR(std::stod(got[0]), 2.9988737711, 1e-9);
  EXPECT_EQ(got[1], "*\t*\t*");
  EXPECT_NEAR(std::stod(got[2]), 2.3627640043, 1e-9);
  EXPECT_EQ(got[3], "*\t*\t*");
  EXPECT_NE(errors.find("line 4: two or three numbers are expected"), std::string::npos) << errors;
  EXPECT_NE(errors.find("line 6:"), std::string::npos) << errors;
}

// Far off the grid the transverse Mercator has no point: a grid point beyond the reach of its series
// is not converted, where it once came out as a made-up position; a northing past the far pole runs on
// round the globe as PROJ takes it.
TEST(Geo2Convert, GridPointsBeyondTheTransverseMercatorsReachAreNotConverted)
{
  std::string output, errors;
  const std::string input = "-16300000 0 0\n500000 30000000 0\n30000000 5000000 0\n";
  EXPECT_EQ(run_geo2_convert({convert_description_path("ed50_utm31")}, input, output, errors), 3);
  const std::vector<std::string> got = output_lines(output);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "*\t*\t*");
  // cs2cs --3d +proj=utm +zone=31 +ellps=intl +towgs84=-87,-98,-121 +to +proj=longlat +datum=WGS84
  std::istringstream second(got[1]);
  double lon = 0.0, lat = 0.0, h = 0.0;
  second >> lon >> lat >> h;
  EXPECT_NEAR(lon, 1.9409839250, 1e-6);
  EXPECT_NEAR(lat, -89.9548002827, 1e-9);
  EXPECT_NEAR(h, 280.5593491783, 1e-3);
  EXPECT_EQ(got[2], "*\t*\t*");
  EXPECT_NE(errors.find("line 1: the point cannot be converted"), std::string::npos) << errors;
  EXPECT_NE(errors.find("line 3: the point cannot be converted"), std::string::npos) << errors;
}

// The forward the same: a point beyond the transverse Mercator forward's reach, which cct +proj=utm
// refuses ("Point outside of projection domain"), is not converted, where it came out at
// (9872070601.63, -2055320088.16) with exit status 0; one within the reach is.
TEST(Geo2Convert, PointsBeyondTheTransverseMercatorForwardsReachAreNotConverted)
{
  std::string output, errors;
  const std::string input = "91.93772866096566 1.0362493579281322 0\n4 52 0\n";
  EXPECT_EQ(run_geo2_convert({"--reverse", convert_description_path("ed50_utm31")}, input, output, errors), 3);
  const std::vector<std::string> got = output_lines(output);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], "*\t*\t*");
  EXPECT_NE(got[1], "*\t*\t*");
  EXPECT_NE(errors.find("line 1: the point cannot be converted"), std::string::npos) << errors;
}

// A latitude beyond a pole is no position: cct +proj=utm refuses it ("Invalid latitude"), where it once
// came out as a northing of 10109614 m with exit status 0. One within the rounding margin of the pole
// (1e-12 rad) is the pole, as cct takes it.
TEST(Geo2Convert, LatitudesBeyondAPoleAreNotConverted)
{
  std::string output, errors;
  const std::string input = "3 91 0\n3 -90.0000001 0\n3 180 0\n3 90.000000000001 0\n";
  EXPECT_EQ(run_geo2_convert({"--reverse", convert_description_path("etrs89_utm32_helmert")}, input, output, errors),
            3);
  const std::vector<std::string> got = output_lines(output);
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(got[i], "*\t*\t*") << i;
    EXPECT_NE(errors.find("line " + std::to_string(i + 1) + ": the point cannot be converted"), std::string::npos)
        << errors;
  }
  // cs2cs +proj=longlat +datum=WGS84 +to +proj=utm +zone=32 +ellps=GRS80
  // +towgs84=0.52,-0.31,0.83,0.2,-0.1,0.3,0.05 of the pole, and of the point within the margin.
  std::istringstream pole(got[3]);
  double e = 0.0, n = 0.0;
  pole >> e >> n;
  EXPECT_NEAR(e, 500005.9908, 0.01);
  EXPECT_NEAR(n, 9997961.4013, 0.01);
}

TEST(Geo2Convert, ArgumentsAndUnreadableDescriptions)
{
  std::string output, errors;
  EXPECT_EQ(run_geo2_convert({}, "", output, errors), 2);
  EXPECT_EQ(run_geo2_convert({"--bogus", convert_description_path("ed50_utm31")}, "", output, errors), 2);
  EXPECT_EQ(run_geo2_convert({"/nonexistent/description.json"}, "", output, errors), 1);
  EXPECT_NE(errors.find("cannot be read"), std::string::npos) << errors;
}

// A description that cannot be used is refused with a message naming the member at fault.
TEST(ManagerDescription, BadDescriptionsGetAClearError)
{
  const std::string datums = R"("datums": [{"name": "ED50", "ellipsoid": {"epsg": 7022}},
                                           {"name": "WGS 84", "ellipsoid": {"epsg": 7030}}])";
  struct
  {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "not valid JSON"},
      {"{\"datums\": [", "not valid JSON"},
      {"[1, 2]", "description: an object is expected"},
      {"{\"name\": \"x\"}", "description: \"datums\" is missing"},
      {"{\"datums\": []}", "datums: a list of 1 to 64 datums"},
      {"{\"datums\": [{\"name\": \"A\", \"ellipsoid\": {\"epsg\": 4326}}]}",
       "datums[0].ellipsoid.epsg: an ellipsoid code"},
      {"{\"datums\": [{\"name\": \"A\", \"ellipsoid\": {\"name\": \"Potato\"}}]}",
       "datums[0].ellipsoid.name: no ellipsoid"},
      {"{\"datums\": [{\"name\": \"A\", \"ellipsoid\": {\"semi_major_axis\": -5, \"inverse_flattening\": 300}}]}",
       "datums[0].ellipsoid.semi_major_axis: must lie between"},
      {"{\"datums\": [{\"name\": \"A\", \"ellipsoid\": {\"semi_major_axis\": 6378137, \"inverse_flattening\": 1}}]}",
       "datums[0].ellipsoid.inverse_flattening"},
      {"{\"datums\": [{\"name\": \"A\", \"ellipsoid\": {\"epsg\": 7022}}, {\"name\": \"a\", \"ellipsoid\": {\"epsg\": "
       "7022}}]}",
       "datums[1].name: \"a\" is named twice"},
      {"{" + datums + ", \"colour\": 3}", "description: unknown member \"colour\""},
      {"{" + datums + ", \"survey_datum\": \"NAD27\"}", "survey_datum: no datum is named \"NAD27\""},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "WGS 84", "method": "molodensky",
                        "translation": [1, 2, 3]}]})",
       "transformations[0].method"},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "WGS 84", "method": "helmert",
                        "translation": [1, 2]}]})",
       "transformations[0].translation: three numbers are expected"},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "NAD27", "method": "helmert",
                        "translation": [1, 2, 3]}]})",
       "transformations[0]: no datum is named \"NAD27\""},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "ed50", "method": "helmert",
                        "translation": [1, 2, 3]}]})",
       "source and target are the same datum"},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "WGS 84", "method": "helmert",
                        "translation": [1, 2, 3], "epoch": 2020}]})",
       "transformations[0].epoch: belongs to a time-dependent Helmert"},
      {"{" + datums + R"(, "transformations": [{"source": "ED50", "target": "WGS 84",
                        "method": "time_dependent_helmert", "translation": [1, 2, 3], "epoch": 2020}]})",
       "transformations[0]: \"reference_epoch\" is missing"},
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 61}})",
       "projection.zone: must lie between 1 and 60"},
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 31.5}})", "projection.zone: a whole zone number"},
      {"{" + datums + R"(, "projection": {"method": "mercator"}})", "projection.method"},
      {"{" + datums + R"(, "projection": {"method": "lambert_conic_conformal", "standard_parallel_1": 30,
                        "standard_parallel_2": -30}})",
       "must not mirror each other"},
      {"{" + datums + R"(, "projection": {"method": "lambert_conic_conformal", "standard_parallel_1": 30,
                        "standard_parallel_2": 60, "scale_factor": 1}})",
       "either both standard parallels or a scale factor"},
      {"{" + datums + R"(, "projection": {"method": "transverse_mercator", "latitude_of_origin": 91}})",
       "projection.latitude_of_origin: must lie between -90 and 90"},
      {"{" + datums + R"(, "local_grid": {"local": [[0, 0], [1, 1]], "projected": [[0, 0], [1, 1]]}})",
       "local_grid: a local grid lies over a projection"},
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 31},
                        "local_grid": {"local": [[0, 0], [0, 0]], "projected": [[0, 0], [1, 1]]}})",
       "local_grid: the two points of each side must be apart"},
      {"{" + datums + R"(, "vertical_offset": "high"})", "description.vertical_offset: a number is expected"},
      {"{" + datums + R"(, "from": {"kind": "sideways"}})", "from.kind"},
      {"{" + datums + R"(, "to": {"datum": "NAD27"}})", "to.datum: no datum is named \"NAD27\""},
      // Only the survey datum is projected: a grid elsewhere would fail at every point.
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 31}, "to": {"datum": "WGS 84", "kind": "grid"}})",
       "to.kind: \"WGS 84\" has no grid: the projection is on the survey datum \"ED50\""},
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 31}, "survey_datum": "WGS 84",
                        "from": {"datum": "ED50", "kind": "grid"}})",
       "from.kind: \"ED50\" has no grid: the projection is on the survey datum \"WGS 84\""},
      {"{" + datums + R"(, "from": {"kind": "grid"}})", "from.kind: there is no grid, since no projection is given"},
      // Two listed datums with nothing between them: no path, either way.
      {"{" + datums + R"(, "projection": {"method": "utm", "zone": 31}})",
       "to.datum: no transformation links \"ED50\" and \"WGS 84\""},
      {"{" + datums + R"(, "from": {"kind": "geographic"}, "to": {"kind": "grid"}})",
       "to.kind: there is no grid, since no projection is given"},
      // Deep nesting is refused by the parser before it can exhaust the stack.
      {std::string(5000, '[') + std::string(5000, ']'), "not valid JSON"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text.substr(0, 120));
    g2::manager_description d;
    std::string error;
    EXPECT_FALSE(g2::read_manager_description(c.text, d, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  g2::manager_description d;
  std::string error;
  EXPECT_FALSE(g2::read_manager_description(std::string(g2::manager_description_max_size + 1, ' '), d, error));
  EXPECT_NE(error.find("longer than 1 MiB"), std::string::npos);
}

TEST(ManagerDescription, DefaultEndsAreTheSurveyGridAndWgs84)
{
  const std::string text = description_text("etrs89_lcc");
  g2::manager_description d;
  std::string error;
  ASSERT_TRUE(g2::read_manager_description(text, d, error)) << error;
  EXPECT_EQ(d.source_datum, "ETRS89");
  EXPECT_EQ(d.source_kind, g2::preset_kind::grid);
  // The system had no WGS 84 datum: the manager added one tied to ETRS89.
  EXPECT_EQ(d.target_datum, "WGS 84");
  EXPECT_EQ(d.target_kind, g2::preset_kind::geographic);
  EXPECT_TRUE(d.manager.is_built());
}

// A system with no transformation to WGS 84 reaches it through the WGS 84 datum the manager adds,
// tied by a null geocentric shift (cs2cs's +towgs84=0,0,0): the Controller's presets between the
// grid and WGS 84 take it both ways, as geo2-convert does with either description.
TEST(Geo2Convert, ASystemWithNoTransformationConvertsTheSameBothWays)
{
  g2::manager_description d;
  std::string error;
  ASSERT_TRUE(g2::read_manager_description(description_text("bessel_utm21s"), d, error)) << error;
  EXPECT_EQ(d.target_datum, "WGS 84");
  g2::manager_description to_grid;
  ASSERT_TRUE(g2::read_manager_description(description_text("bessel_utm21s_to_grid"), to_grid, error)) << error;
  EXPECT_EQ(to_grid.source_datum, "WGS 84");
  EXPECT_EQ(to_grid.target_datum, "Bessel 1841");
  EXPECT_EQ(to_grid.target_kind, g2::preset_kind::grid);

  const auto rows = convert_reference().at("bessel_utm21s");
  for (bool reverse : {false, true})
  {
    SCOPED_TRACE(reverse ? "WGS 84 to the grid" : "the grid to WGS 84");
    g2::coordinate_transform transform;
    transform.use_manager(d.manager);
    ASSERT_TRUE(reverse ? transform.set_up_wgs84_to_grid() : transform.set_up_grid_to_wgs84());
    for (const convert_reference_row& r : rows)
    {
      if (r.reverse != reverse)
        continue;
      const g2::vertex3d got = transform.apply(r.input);
      ASSERT_TRUE(transform.succeeded()) << r.input.x << " " << r.input.y;
      const double plane = reverse ? 1e-3 : 9e-9;
      EXPECT_NEAR(got.x, r.expected.x, plane) << r.input.x << " " << r.input.y;
      EXPECT_NEAR(got.y, r.expected.y, plane) << r.input.x << " " << r.input.y;
      EXPECT_NEAR(got.z, r.expected.z, 1e-3) << r.input.x << " " << r.input.y;
    }
  }
}
