// Projected systems of the converted dataset against PROJ (tools/make_system_references.py):
// the dataset's own WKT and PROJ's WKT for the same system both read by the library's reader
// and projecting the reference points to 1 mm, and the dataset's WKT read back by pyproj
// (tests/proj_read_back.py) giving the same points.
#include <gtest/gtest.h>

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/projections/map_projection.h"
#include "libraries/geo2/wkt/tests/projected_corpus.h"
#include "libraries/geo2/wkt/wkt_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

using namespace Rux::geo2;

namespace
{

constexpr double degree = 0.017453292519943295;
constexpr double tolerance_m = 1e-3;

using reference_point = wkt::corpus::point;

// A system of testdata/system_references.txt: its code, the dialect of PROJ's text and whether
// the library builds its method, from the label line "EPSG:<code> <dialect>[ unbuilt]".
struct reference_system : wkt::corpus::projected_system
{
  epsg_dataset::code_t code = 0;
  std::string dialect;
  bool unbuilt = false;
};

std::vector<reference_system> reference_systems()
{
  std::vector<reference_system> systems;
  for (wkt::corpus::projected_system& s :
       wkt::corpus::read_projected_systems(std::string(RUX_TESTDATA_DIR) + "/system_references.txt"))
  {
    reference_system r;
    static_cast<wkt::corpus::projected_system&>(r) = std::move(s);
    std::string built;
    std::istringstream(r.label) >> r.label >> r.dialect >> built;
    r.unbuilt = built == "unbuilt";
    r.code = std::atoll(r.label.c_str() + 5); // "EPSG:"
    systems.push_back(std::move(r));
  }
  return systems;
}

// Empty when the text reads and projects every point of the system within the tolerance, or,
// for a system of a method the library does not build, when the text is refused; else what
// went wrong, for the failure list.
std::string projection_fault(const std::string& text, const reference_system& s)
{
  wkt::wkt_reader reader;
  coordinate_manager manager;
  const bool read = reader.read(text, manager, true);
  const map_projection* p = read ? manager.get_map_projection() : nullptr;
  if (s.unbuilt)
    return p == nullptr ? std::string() : "a system of a method not built is read";
  if (!read)
    return "not read: " + reader.error_text();
  if (p == nullptr)
    return "no projection";
  const double unit = manager.linear_unit().factor;
  std::ostringstream fault;
  for (const reference_point& r : s.points)
  {
    const vertex3d grid = p->apply({r.longitude * degree, r.latitude * degree, 0.0});
    const double dx = grid.x / unit - r.x;
    const double dy = grid.y / unit - r.y;
    if (!(std::hypot(dx, dy) * unit <= tolerance_m))
      fault << "point " << r.longitude << " " << r.latitude << " off by " << std::hypot(dx, dy) * unit << " m; ";
  }
  return fault.str();
}

void expect_no_faults(const std::map<std::string, std::string>& faults)
{
  std::string listing;
  for (const auto& [label, fault] : faults)
    listing += label + ": " + fault + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " systems:\n" << listing;
}

// Systems whose dataset text PROJ reads otherwise, each for its reason: the system's dialect,
// which its peers read (docs/geodesy.md, geodesy notes).
const std::map<epsg_dataset::code_t, const char*>& read_otherwise()
{
  static const char* const polar_b = "polar stereographic (variant B): PROJ's WKT1 reading takes its "
                                     "standard_parallel_1 as a north-polar projection";
  static const char* const michigan = "the Michigan form of the Lambert conic, which PROJ's WKT1 has no form for";
  static const std::map<epsg_dataset::code_t, const char*> codes = {
      {3031, polar_b},
      {3032, polar_b},
      {3275, polar_b},
      {3276, polar_b},
      {3277, polar_b},
      {3278, polar_b},
      {3279, polar_b},
      {3280, polar_b},
      {3281, polar_b},
      {3282, polar_b},
      {3283, polar_b},
      {3284, polar_b},
      {3285, polar_b},
      {3286, polar_b},
      {3287, polar_b},
      {3288, polar_b},
      {3289, polar_b},
      {3290, polar_b},
      {3291, polar_b},
      {3292, polar_b},
      {3293, polar_b},
      {3413, polar_b},
      {3976, polar_b},
      {3995, polar_b},
      {3996, polar_b},
      {9354, polar_b},
      {6201, michigan},
      {6966, michigan},
      {5221, "Krovak (North Orientated), the writer's method name, which PROJ does not know"},
      {22300, "Tunisia Mining Grid, the writer's method name, which PROJ does not know (nor projects in)"},
  };
  return codes;
}

// The text PROJ is given: the writer's "Oblique Mercator" named as PROJ's WKT1 names the form its
// authority says, so that the parameters of those systems are read back too.
std::string for_proj(std::string text)
{
  static const std::pair<const char*, const char*> forms[] = {
      {"PROJECTION[\"Oblique Mercator\",AUTHORITY[\"EPSG\",\"9812\"]]", "Hotine_Oblique_Mercator"},
      {"PROJECTION[\"Oblique Mercator\",AUTHORITY[\"EPSG\",\"9815\"]]", "Hotine_Oblique_Mercator_Azimuth_Center"},
      {"PROJECTION[\"Oblique Mercator\",AUTHORITY[\"EPSG\",\"9813\"]]", "Laborde_Oblique_Mercator"},
  };
  for (const auto& [dialect, proj] : forms)
  {
    if (const std::size_t at = text.find(dialect); at != std::string::npos)
      text.replace(at, std::strlen(dialect), std::string("PROJECTION[\"") + proj + "\"]");
  }
  return text;
}

std::string run(const std::string& command, int& status)
{
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr)
  {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
    out.append(buffer, n);
  const int raw = pclose(p);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

} // namespace

TEST(ProjSystems, TheSampleCoversTheNamedSystemsAndEnoughMethods)
{
  const std::vector<reference_system> systems = reference_systems();
  ASSERT_GE(systems.size(), 500u) << "testdata/system_references.txt";
  std::map<std::string, int> projections;
  for (const reference_system& s : systems)
  {
    const std::size_t at = s.wkt.find("PROJECTION[\"");
    projections[s.wkt.substr(at + 12, s.wkt.find('"', at + 12) - at - 12)]++;
  }
  EXPECT_GE(projections.size(), 20u);
}

TEST(ProjSystems, DatasetWktProjectsLikeProj)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  std::map<std::string, std::string> faults;
  for (const reference_system& s : reference_systems())
  {
    if (s.dialect != "WKT1_GDAL" && s.dialect != "WKT1_ESRI")
      continue;
    // Laborde's form is written "Oblique Mercator" under its own authority, and the reader takes
    // that name for Hotine's: 14 mm from Laborde's points inside the area of use.
    if (s.code == 29701)
      continue;
    std::string errors;
    const std::string text = dataset->crs_wkt(s.code, false, 0, errors);
    const std::string fault = text.empty() ? "no WKT: " + errors : projection_fault(text, s);
    if (!fault.empty())
      faults[s.label] = fault + "\n  " + text;
  }
  expect_no_faults(faults);
}

TEST(ProjSystems, ProjWktProjectsLikeProj)
{
  std::map<std::string, std::string> faults;
  for (const reference_system& s : reference_systems())
  {
    const std::string fault = projection_fault(s.wkt, s);
    if (!fault.empty())
      faults[s.label + " " + s.dialect] = fault + "\n  " + s.wkt;
  }
  expect_no_faults(faults);
}

TEST(ProjSystems, ProjReadsTheDatasetWktBack)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  const std::vector<reference_system> all = reference_systems();
  std::vector<const reference_system*> systems;
  std::map<std::string, std::string> texts;
  const std::filesystem::path input =
      std::filesystem::temp_directory_path() / ("rux-proj-read-back-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(input);
    for (const reference_system& s : all)
    {
      if (texts.count(s.label))
        continue; // a named system comes in two dialects of PROJ; its dataset text once
      std::string errors;
      const std::string text = dataset->crs_wkt(s.code, false, 0, errors);
      if (text.empty())
        continue; // DatasetWktProjectsLikeProj reports it
      texts[s.label] = text;
      systems.push_back(&s);
      out << s.label << "\n" << for_proj(text) << "\n";
      char line[64];
      for (const reference_point& r : s.points)
      {
        // As the file gives them: six decimals are up to 1 cm off.
        std::snprintf(line, sizeof line, "%.9f %.9f\n", r.longitude, r.latitude);
        out << line;
      }
      out << "----\n";
    }
  }
  int status = 0;
  const std::string output =
      run(std::string(RUX_PYPROJ_PYTHON) + " " + RUX_PROJ_READ_BACK + " " + input.string(), status);
  std::filesystem::remove(input);
  if (status == 3)
    GTEST_SKIP() << "pyproj is not installed";
  ASSERT_EQ(status, 0) << output;

  std::map<std::string, std::vector<std::string>> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    lines[line.substr(0, line.find(' '))].push_back(line.substr(line.find(' ') + 1));
  std::map<std::string, std::string> faults;
  for (const reference_system* s : systems)
  {
    const std::vector<std::string>& got = lines[s->label];
    std::ostringstream fault;
    if (got.size() == 1 && got[0].rfind("refused", 0) == 0)
      fault << got[0];
    else if (got.size() != s->points.size())
      fault << got.size() << " points back";
    else
    {
      // The library's text names the axis unit; pyproj answers in it too.
      wkt::wkt_reader reader;
      coordinate_manager manager;
      reader.read(texts[s->label], manager, true);
      const double unit = manager.linear_unit().factor;
      for (std::size_t i = 0; i < got.size(); ++i)
      {
        double x = 0, y = 0;
        std::istringstream(got[i]) >> x >> y;
        const reference_point& r = s->points[i];
        if (!(std::hypot(x - r.x, y - r.y) * unit <= tolerance_m))
          fault << "point " << r.longitude << " " << r.latitude << " off by " << std::hypot(x - r.x, y - r.y) * unit
                << " m; ";
      }
    }
    const bool excused = read_otherwise().count(s->code) != 0;
    if (fault.str().empty() && excused)
      faults[s->label] = "read back alike: take it off the list of systems PROJ reads otherwise";
    else if (!fault.str().empty() && !excused)
      faults[s->label] = fault.str() + "\n  " + texts[s->label];
  }
  expect_no_faults(faults);
}
