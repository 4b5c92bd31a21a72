// Identification of WKT reference systems on the dataset converted from proj.db. The
// expected codes are read off proj.db's tables, and the reference corpus's codes come
// from PROJ's `projinfo --identify` (tools/identify_reference.sh).
#include <gtest/gtest.h>

#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/converted_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"
#include "libraries/geo2/wkt/tests/projected_corpus.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Rux::geo2;
using code_t = epsg_dataset::code_t;

namespace
{

std::string record_text(const epsg_crs_codes& c)
{
  std::ostringstream out;
  out << "geographic " << c.geographic_code << ", projected " << c.projected_code << ", compound " << c.compound_code
      << ", vertical " << c.vertical_code << ", datum " << c.datum_code << ", method " << c.method_code
      << ", horizontal unit " << c.horizontal_unit_code << ", vertical datum " << c.vertical_datum_code
      << ", vertical unit " << c.vertical_unit_code << ", area " << c.area_code << ", geocentric " << c.geocentric_code
      << ", flags " << c.vertical_found << c.horizontal_found << c.complete << c.fitted;
  return out.str();
}

epsg_crs_codes codes_record(code_t geographic, code_t projected, code_t compound, code_t vertical, code_t datum,
                            code_t method, code_t horizontal_unit, code_t vertical_datum, code_t vertical_unit,
                            code_t area, code_t geocentric, bool vertical_found, bool horizontal_found, bool complete,
                            bool fitted)
{
  return {geographic, projected,       compound,         vertical,      datum,
          method,     horizontal_unit, vertical_datum,   vertical_unit, area,
          geocentric, vertical_found,  horizontal_found, complete,      fitted};
}

const char* const wgs84_datum = R"(DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]],PRIMEM["Greenwich",0])";
const char* const osgb_datum =
    R"(DATUM["Ordnance Survey of Great Britain 1936",SPHEROID["Airy 1830",6377563.396,299.3249646]],PRIMEM["Greenwich",0])";
const char* const degree_unit = R"(UNIT["degree",0.0174532925199433])";

std::string geogcs_text(const std::string& name, const std::string& datum, const std::string& tail = "")
{
  return "GEOGCS[\"" + name + "\"," + datum + "," + degree_unit + tail + "]";
}

} // namespace

TEST(Identify, CascadeStepsAndFlags)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  // proj.db: 4326 WGS 84 (area 1262, geocentric 4978, 3D 4979); 4277 OSGB36 on datum
  // 6277 (area 4390, no geocentric); 27700 on 4277 by conversion 19916 (method 9807,
  // area 4390); 26915 NAD83 / UTM zone 15N on 4269 by 16015 (9807, area 3114); 7405 =
  // 27700 + 5701 (area 2792); 5498 = 4269 + 5703 NAVD88 height (area 3664); 6360 NAVD88
  // height (ftUS); datum 1036 carries two current geographic 2D systems; 3823 is the one
  // geographic 3D system on geocentric 3822.
  const std::string utm15 = R"(PROJCS["Some UTM",GEOGCS["NAD83",DATUM["North_American_Datum_1983",
      SPHEROID["GRS 1980",6378137,298.257222101]],PRIMEM["Greenwich",0],UNIT["degree",0.0174532925199433],
      AUTHORITY["EPSG","4269"]],PROJECTION["Transverse_Mercator"],PARAMETER["latitude_of_origin",0],
      PARAMETER["central_meridian",-93],PARAMETER["scale_factor",0.9996],PARAMETER["false_easting",500000],
      PARAMETER["false_northing",0],UNIT["metre",1]])";
  const std::string navd = R"(VERT_CS["my height",VERT_DATUM["NAVD88",2005],UNIT["metre",1],AXIS["Up",UP]])";
  const std::string navd_ft =
      R"(VERT_CS["my height",VERT_DATUM["NAVD88",2005],UNIT["US survey foot",0.304800609601219],AXIS["Up",UP]])";
  const std::string nad83 =
      geogcs_text("NAD83", R"(DATUM["x",SPHEROID["GRS 1980",6378137,298.257222101]])", R"(,AUTHORITY["EPSG","4269"])");
  struct identify_case
  {
    const char* what;
    std::string wkt;
    epsg_crs_codes expected;
  };
  const identify_case cases[] = {
      {"authority", geogcs_text("WGS 84", wgs84_datum, R"(,AUTHORITY["EPSG","4326"])"),
       codes_record(4326, 0, 0, 0, 0, 0, 9102, 0, 0, 1262, 4978, false, true, true, false)},
      {"name cache", geogcs_text("OSGB36", wgs84_datum),
       codes_record(4277, 0, 0, 0, 0, 0, 9102, 0, 0, 4390, 0, false, true, true, false)},
      {"single system of the datum", geogcs_text("My OSGB", osgb_datum),
       codes_record(4277, 0, 0, 0, 6277, 0, 9102, 0, 0, 4390, 0, false, true, true, false)},
      {"datum with two systems",
       geogcs_text("My Mayotte",
                   R"(DATUM["Reseau Geodesique de Mayotte 2004",SPHEROID["GRS 1980",6378137,298.257222101]])"),
       codes_record(0, 0, 0, 0, 1036, 0, 9102, 0, 0, 0, 0, false, false, false, false)},
      {"geocentric only", R"(GEOCCS["WGS 84",)" + std::string(wgs84_datum) + R"(,AUTHORITY["EPSG","4978"]])",
       codes_record(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4978, false, false, false, false)}, // 4327, 4329, 4979: no single 3D
      {"geocentric with one 3D system", R"(GEOCCS["TWD97",DATUM["x",SPHEROID["GRS 1980",6378137,298.257222101]],
          AUTHORITY["EPSG","3822"]])",
       codes_record(3823, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3822, false, false, false, false)},
      {"projected by authority on an unknown base",
       R"(PROJCS["x",)" + geogcs_text("Unknown", R"(DATUM["unknown",SPHEROID["s",1,1]])") +
           R"(,PROJECTION["Transverse_Mercator"],UNIT["metre",1,AUTHORITY["EPSG","9001"]],AUTHORITY["EPSG","27700"]])",
       codes_record(4277, 27700, 0, 0, 0, 9807, 9001, 0, 0, 4390, 0, false, true, true, false)},
      {"projected by its parameters", utm15,
       codes_record(4269, 26915, 0, 0, 0, 9807, 9001, 0, 0, 3114, 0, false, true, true, false)},
      {"projected on an unidentified base keeps only its method",
       R"(PROJCS["Some UTM",)" + geogcs_text("Unknown", R"(DATUM["unknown",SPHEROID["s",1,1]])") +
           R"(,PROJECTION["Transverse_Mercator"],PARAMETER["central_meridian",-93],UNIT["metre",1]])",
       codes_record(0, 0, 0, 0, 0, 9807, 9001, 0, 0, 0, 0, false, false, false, false)},
      {"compound by authority",
       R"(COMPD_CS["x",PROJCS["y",)" + geogcs_text("z", osgb_datum) +
           R"(,PROJECTION["Transverse_Mercator"],UNIT["metre",1]],)" + navd + R"(,AUTHORITY["EPSG","7405"]])",
       codes_record(4277, 27700, 7405, 5701, 6277, 9807, 9001, 0, 9001, 2792, 0, true, true, true, false)},
      {"compound from its vertical keywords", R"(COMPD_CS["unknown",)" + nad83 + "," + navd + "]",
       codes_record(4269, 0, 5498, 5703, 0, 0, 9102, 5103, 9001, 3664, 0, true, true, true, false)},
      {"compound without an EPSG compound", R"(COMPD_CS["unknown",)" + nad83 + "," + navd_ft + "]",
       codes_record(4269, 0, 0, 6360, 0, 0, 9102, 5103, 9003, 0, 0, true, true, false, false)},
      {"vertical outside a compound", geogcs_text("WGS 84", wgs84_datum, "," + navd),
       codes_record(4326, 0, 0, 0, 0, 0, 9102, 0, 9001, 1262, 4978, false, true, true, false)},
      {"vertical first", navd, codes_record(0, 0, 0, 0, 0, 0, 0, 0, 9001, 0, 0, false, false, false, false)},
      {"fitted",
       R"(FITTED_CS["f",PARAM_MT["Affine"],)" + geogcs_text("WGS 84", wgs84_datum, R"(,AUTHORITY["EPSG","4326"])") +
           "]",
       codes_record(4326, 0, 0, 0, 0, 0, 9102, 0, 0, 1262, 4978, false, true, false, true)},
      {"empty", "", {}},
      {"unparsable", R"(GEOGCS["WGS 84",AUTHORITY["EPSG","4326"])", {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    epsg_crs_codes codes;
    codes.projected_code = 99; // cleared at the start
    EXPECT_EQ(dataset->identify_crs(c.wkt, codes), c.expected.complete);
    EXPECT_EQ(record_text(codes), record_text(c.expected));
  }
}

namespace
{

struct reference_row
{
  std::string source; // file:line
  code_t reference = 0;
  std::string wkt;
};

std::vector<reference_row> reference_rows(const std::string& file)
{
  std::vector<reference_row> rows;
  std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/identification/" + file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
  {
    const auto tab1 = line.find('\t');
    const auto tab2 = line.find('\t', tab1 + 1);
    if (tab1 == std::string::npos || tab2 == std::string::npos)
      continue;
    rows.push_back({file + ":" + std::to_string(number), std::stoll(line.substr(0, tab1)), line.substr(tab2 + 1)});
  }
  return rows;
}

// The code that answers "which system is this": the most complete one found.
code_t top_candidate(const std::string& wkt, const epsg_crs_codes& c)
{
  if (c.compound_code != 0)
    return c.compound_code;
  if (c.projected_code != 0)
    return c.projected_code;
  if (wkt.rfind("GEOCCS", 0) == 0)
    return c.geocentric_code;
  return c.geographic_code;
}

} // namespace

TEST(Identify, AgreesWithTheReferenceOnForeignTexts)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  // Rows where we answer differently, each with its reason: source, our code, reason.
  std::map<std::string, std::pair<code_t, std::string>> known;
  {
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/identification/disagreements.tsv");
    std::string line;
    while (std::getline(in, line))
    {
      if (line.empty() || line[0] == '#')
        continue;
      std::istringstream fields(line);
      std::string source, ours, reference, reason;
      std::getline(fields, source, '\t');
      std::getline(fields, ours, '\t');
      std::getline(fields, reference, '\t');
      std::getline(fields, reason);
      known[source] = {std::stoll(ours), reason};
    }
  }
  int rows = 0;
  int agreeing = 0;
  for (const char* file : {"esri_stateplane.tsv", "projinfo_wkt1.tsv"})
  {
    for (const auto& row : reference_rows(file))
    {
      ++rows;
      epsg_crs_codes codes;
      dataset->identify_crs(row.wkt, codes);
      const code_t ours = top_candidate(row.wkt, codes);
      const auto listed = known.find(row.source);
      if (ours == row.reference)
      {
        ++agreeing;
        EXPECT_EQ(listed, known.end()) << row.source << " agrees now: remove it from disagreements.tsv";
        continue;
      }
      if (listed == known.end())
        ADD_FAILURE() << row.source << "\t" << ours << "\t" << row.reference << "\t" << row.wkt.substr(0, 120);
      else
        EXPECT_EQ(listed->second.first, ours) << row.source;
    }
  }
  EXPECT_EQ(rows, 674);
  std::cout << agreeing << " of " << rows << " texts agree with the reference\n";
}

TEST(Identify, AuthoritiesFromTheCodes)
{
  struct authorities_case
  {
    const char* what;
    const char* wkt;
    epsg_crs_codes codes;
    const char* expected;
  };
  const auto codes = [](code_t geographic, code_t projected, code_t compound, code_t vertical) {
    epsg_crs_codes c;
    c.geographic_code = geographic;
    c.projected_code = projected;
    c.compound_code = compound;
    c.vertical_code = vertical;
    return c;
  };
  const authorities_case cases[] = {
      {"every kind", R"(COMPD_CS["c",PROJCS["p",GEOGCS["g"]],VERT_CS["v"]])", codes(4277, 27700, 7405, 5701),
       R"(COMPD_CS["c",PROJCS["p",GEOGCS["g",AUTHORITY["EPSG","4277"]],AUTHORITY["EPSG","27700"]],)"
       R"(VERT_CS["v",AUTHORITY["EPSG","5701"]],AUTHORITY["EPSG","7405"]])"},
      {"an authority in place stays", R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])", codes(4277, 0, 0, 0),
       R"(GEOGCS["g",AUTHORITY["EPSG","4326"]])"},
      {"code 0 adds nothing", R"(PROJCS["p",GEOGCS["g"]])", codes(0, 0, 0, 0), R"(PROJCS["p",GEOGCS["g"]])"},
      {"the same system twice", R"(GEOGCS["g"],GEOGCS["g"])", codes(4326, 0, 0, 0),
       R"(GEOGCS["g",AUTHORITY["EPSG","4326"]],GEOGCS["g",AUTHORITY["EPSG","4326"]])"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    wkt::wkt_object tree(c.wkt);
    EXPECT_TRUE(epsg_dataset::add_authorities(&tree, c.codes));
    EXPECT_EQ(tree.to_string(false), c.expected);
  }
}

// The dataset's own text of a system whose conversion stores its angles in grads or its lengths
// in a unit other than the axes', without the system's authority: found again by its projection
// (current systems only: a deprecated one gives way to its successor).
TEST(Identify, OwnTextsInTheAxisUnitAreFoundByTheirProjection)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  for (const code_t code : {26191, 22391, 30491, 3167, 3407, 3404, 27700})
  {
    SCOPED_TRACE(code);
    std::string errors;
    std::string text = dataset->crs_wkt(code, false, 0, errors);
    const std::string authority = ",AUTHORITY[\"EPSG\",\"" + std::to_string(code) + "\"]]";
    ASSERT_EQ(text.substr(text.size() - authority.size()), authority);
    text = text.substr(0, text.size() - authority.size()) + "]";
    epsg_crs_codes codes;
    dataset->identify_crs(text, codes);
    EXPECT_EQ(codes.projected_code, code) << text;
  }
}

namespace
{

// PROJ's WKT1_GDAL texts of the systems tools/make_system_references.py wrote, of the methods
// the library builds.
struct proj_text
{
  code_t code = 0;
  std::string label;
  std::string wkt;
};

std::vector<proj_text> proj_gdal_texts()
{
  std::vector<proj_text> texts;
  for (auto& s : wkt::corpus::read_projected_systems(std::string(RUX_TESTDATA_DIR) + "/system_references.txt"))
  {
    if (s.label.find("WKT1_GDAL") != std::string::npos && s.label.find("unbuilt") == std::string::npos)
      texts.push_back({std::atoll(s.label.c_str() + 5), s.label, std::move(s.wkt)}); // "EPSG:<code> ..."
  }
  return texts;
}

} // namespace

// PROJ's texts of the systems on a base in grads (tools/make_system_references.py), without the
// projected system's name and code: the angles, given in grads, are compared as the degrees the
// candidates' parameters come in.
TEST(Identify, SystemsOnABaseInGradsByTheirParameters)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  int checked = 0;
  for (const proj_text& s : proj_gdal_texts())
  {
    if (s.wkt.find("UNIT[\"grad\"") == std::string::npos)
      continue;
    const code_t code = s.code;
    wkt::wkt_object tree(s.wkt);
    wkt::wkt_object* projcs = tree.child_at(0);
    ASSERT_NE(projcs, nullptr);
    projcs->set_value(0, "unnamed");
    projcs->remove(projcs->child("AUTHORITY"));
    epsg_crs_codes codes;
    dataset->identify_crs(tree.to_string(false), codes);
    SCOPED_TRACE(s.label);
    // A deprecated system is answered by the current one of the same definition; Laborde's grid
    // has the parameters of its Hotine approximation, and the shorter name.
    const code_t current = code >= 27581 && code <= 27584 ? code - 10 : code == 29702 ? 29701 : code;
    EXPECT_EQ(codes.projected_code, current);
    ++checked;
  }
  EXPECT_GE(checked, 14);
}

// PROJ's texts of systems whose conversion stores its lengths in another unit than their axes
// (tools/make_system_references.py), without any authority: the linear unit is part of the
// match. Each is the deprecated system it was written from, in its own unit, where the current
// system of the name or of the parameters is in another one (26814, in metres, has the name of
// 26847 in US feet and the parameters of 26983 in metres; 3359 in feet has a replacement in US
// feet; 3366 in metres one in Clarke's feet).
TEST(Identify, TheLinearUnitIsPartOfTheMatch)
{
  epsg_dataset* dataset = epsg_test::converted_dataset();
  if (!dataset)
    GTEST_SKIP() << "no converted dataset";
  int checked = 0;
  for (const proj_text& s : proj_gdal_texts())
  {
    const code_t code = s.code;
    if (!((code >= 26814 && code <= 26833) || code == 3359 || code == 3366))
      continue;
    SCOPED_TRACE(s.label);
    std::string text = s.wkt;
    for (std::size_t at; (at = text.find(",AUTHORITY[")) != std::string::npos;)
      text.erase(at, text.find(']', at) - at + 1);
    epsg_crs_codes codes;
    EXPECT_TRUE(dataset->identify_crs(text, codes));
    EXPECT_EQ(codes.projected_code, code);
    ++checked;
  }
  EXPECT_GE(checked, 15);

  // A name whose system is in another unit than the text's is no match: PROJ's ESRI text of
  // 3366 (in metres, under the name of 3407 in Clarke's feet) has no system.
  const std::string hong_kong =
      R"(PROJCS["Hong_Kong_1963_Grid_System",GEOGCS["GCS_Hong_Kong_1963",DATUM["D_Hong_Kong_1963",)"
      R"(SPHEROID["Clarke_1858",6378293.64520876,294.260676369261]],PRIMEM["Greenwich",0.0],)"
      R"(UNIT["Degree",0.0174532925199433]],PROJECTION["Cassini"],PARAMETER["False_Easting",40243.5777560424],)"
      R"(PARAMETER["False_Northing",19069.9335151258],PARAMETER["Central_Meridian",114.178555555556],)"
      R"(PARAMETER["Scale_Factor",1.0],PARAMETER["Latitude_Of_Origin",22.3121333333333],UNIT["Meter",1.0]])";
  epsg_crs_codes codes;
  dataset->identify_crs(hong_kong, codes);
  EXPECT_EQ(codes.projected_code, 0);
  EXPECT_EQ(codes.horizontal_unit_code, 9001);
}
