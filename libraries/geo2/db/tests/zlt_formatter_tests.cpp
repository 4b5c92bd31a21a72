// The zlt formatter: coordinate managers written back as geodetic header records. Round trips
// over the parser's reference systems (records -> manager -> records, and manager -> records ->
// manager converting as PROJ does), and the records of single cases against bytes packed by
// tools/make_formatter_references.py.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geo2/db/tests/formatter_reference_records.h"
#include "libraries/geo2/db/zlt_formatter.h"
#include "libraries/geo2/operations/vertical_model.h"
#include "libraries/geo2/db/zlt_parser.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/projections/lambert_conic_conformal.h"
#include "libraries/geo2/projections/mercator.h"
#include "libraries/geo2/projections/transverse_mercator.h"
#include "libraries/geo2/shift/shift_definition.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace
{
using namespace db_test;
namespace g2 = Rux::geo2;
namespace gdb = Rux::geo2::db;

// Captures one of the standard streams for the life of the object.
class captured_stream
{
public:
  // Members are initialised in the order they are declared, so `text_` already exists when its
  // buffer is handed to the stream. Moving `old_` above `text_` would use a string stream that is
  // not yet built.
  explicit captured_stream(std::ostream& stream) : stream_(stream), old_(stream.rdbuf(text_.rdbuf())) {}
  // The body runs before the members are destroyed, so the stream never points at a dead buffer.
  ~captured_stream() { stream_.rdbuf(old_); }
  std::string text() const { return text_.str(); }

private:
  std::ostream& stream_;
  std::ostringstream text_;
  std::streambuf* old_;
};

// The records come back even when the conversion fails, so callers have to check `ok` themselves.
gdb::zlt_record_map format(const g2::coordinate_manager& manager, bool& ok)
{
  gdb::zlt_formatter f;
  gdb::zlt_record_map out;
  ok = f.convert_geo_hdrlist(manager, out);
  return out;
}

// Entries come out grouped by id, in the map's order, and not in the order they were first stored.
// The parser reads them through an index by id, so just the order within one id has to be kept.
// The payloads are copied, so the block does not depend on the map.
header_block block_of(const gdb::zlt_record_map& records)
{
  header_block b;
  for (const auto& [id, payloads] : records)
    for (const auto& p : payloads)
      b.add_raw(id, p);
  return b;
}

// Comparing text and not byte vectors makes a failure readable and lets it be matched by eye to
// the references. The high half of each byte comes first, so 0x1f becomes "1f".
std::string hex(const std::vector<uint8_t>& bytes)
{
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes)
  {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// The projection classes take their angles in radians, while the tests state them in degrees.
constexpr double kDeg = M_PI / 180.0;

// The payloads of one id, empty when there are none.
const std::vector<std::vector<uint8_t>>& of(const gdb::zlt_record_map& out, int32_t id)
{
  // Static, because a reference to it is returned. In the other case the reference points into
  // `out`, which must outlive its use.
  static const std::vector<std::vector<uint8_t>> none;
  const auto it = out.find(id);
  return it == out.end() ? none : it->second;
}

template <class T> T as(const std::vector<uint8_t>& bytes)
{
  // Copying avoids reading a record from an unaligned address. A payload shorter than the record
  // leaves the rest zero, and a longer one is cut off, so check the size separately where it
  // matters.
  T r{};
  std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
  return r;
}

g2::geodetic_datum make_datum(const std::string& name,
                              const g2::datum_ellipsoid& e = {"International 1924", 6378388.0, 297.0})
{
  return g2::geodetic_datum(name, e, g2::datum_meridian::greenwich());
}

std::unique_ptr<g2::map_projection> utm31(const g2::datum_ellipsoid& e)
{
  // Both points are given with the easting or longitude first: 3 degrees east on the equator, then
  // a false easting of 500000 m.
  auto p = std::make_unique<g2::transverse_mercator>(e, g2::vertex3d{3.0 * kDeg, 0.0, 0.0},
                                                     g2::vertex3d{500000.0, 0.0, 0.0}, 0.9996);
  p->set_linear_unit(g2::unit_of_measure::metre());
  return p;
}

// A manager of `datums` (the first is the survey datum) projected by `p`, in `unit`.
std::unique_ptr<g2::coordinate_manager> make_manager(const std::vector<g2::geodetic_datum>& datums,
                                                     std::unique_ptr<g2::map_projection> p,
                                                     const g2::unit_of_measure& unit = g2::unit_of_measure::metre())
{
  // `datums` must not be empty, because its first element names the survey datum and supplies the
  // ellipsoid of the default projection.
  auto m = std::make_unique<g2::coordinate_manager>();
  m->set_linear_unit(g2::unit_of_measure::resolve(unit, g2::unit_type::linear));
  for (const auto& d : datums)
    m->add_geodetic_datum(d);
  m->set_survey_datum_name(datums.front().name);
  if (!p)
    p = utm31(datums.front().ellipsoid);
  // release() gives up the pointer, so from here on it is the manager that holds the projection.
  m->set_map_projection(p.release(), false);
  return m;
}

std::string reference(const std::string& name)
{
  // at() throws for an unknown name, so a misspelt reference fails the test at once and does not
  // compare against an empty string.
  return kFormatterReferenceRecords.at(name);
}

} // namespace

// Records -> manager -> records over the parser's reference systems. The written form is the
// records' normal form: every record the system stored comes back (same ids, same counts), and a
// second pass through the parser and the formatter gives the same bytes again. Where the first
// pass differs from what was stored it states what the stored record left implicit: the survey
// unit's catalogue name, Greenwich named by its EPSG code (8901, method 8900) in the datum
// records, the UTM name and zone, the time-dependent and Molodensky-Badekas shift codes (60/20,
// 100/10), the hemisphere letters of zero angles, a one-parallel Lambert's parallel, and the
// stated scales of a local grid. The shift values of records 206, 246, 188 and 247 come back
// exactly.
TEST(ZltFormatterRoundTrip, RecordsComeBackInTheirNormalForm)
{
  for (const auto& [name, build] : systems())
  {
    SCOPED_TRACE(name);
    const header_block original = build();
    g2::coordinate_manager first;
    gdb::init(original.index(), &first, true);
    bool ok = false;
    const gdb::zlt_record_map once = format(first, ok);
    EXPECT_TRUE(ok);

    // Kept in a variable because the index taken from it below points into its payloads.
    const header_block written = block_of(once);
    g2::coordinate_manager second;
    gdb::init(written.index(), &second, true);
    const gdb::zlt_record_map twice = format(second, ok);
    EXPECT_TRUE(ok);
    // The first output is compared with the second and not with the stored records, because the
    // first pass may legitimately spell out things the stored form left implicit.
    EXPECT_EQ(once, twice);

    for (const auto& [id, views] : original.index())
    {
      SCOPED_TRACE(id);
      // This has to be an assertion: the lines below take the first payload of the id and would
      // read past the end of an empty list.
      ASSERT_EQ(of(once, id).size(), views.size());
      const std::vector<uint8_t> stored(views[0].data, views[0].data + views[0].size);
      const std::vector<uint8_t>& back = of(once, id)[0];
      if (id == 206 || id == 246)
      {
        // The first 24 bytes are skipped because the formatter may fill in shift codes there that
        // the stored record lacked; the shift values behind them must match bit for bit.
        EXPECT_EQ(hex({back.begin() + 24, back.end()}), hex({stored.begin() + 24, stored.end()}));
      }
      if (id == 188 || id == 247)
      {
        // Neither the rotation point nor the epochs have a normal form of their own, so these two
        // records must match from the first byte.
        EXPECT_EQ(hex(back), hex(stored));
      }
    }
  }
}

// Manager -> records -> manager converts WGS 84 points into the grid as PROJ does (1 mm).
TEST(ZltFormatterRoundTrip, WrittenSystemsConvertAsProjDoes)
{
  const auto builders = systems();
  for (const CrsReferenceRow& row : kCrsReferenceRows)
  {
    const auto builder = builders.find(row.crs);
    if (builder == builders.end())
      continue; // the catalogue systems of the parser's tests
    SCOPED_TRACE(row.crs);
    g2::coordinate_manager source;
    // The block is a temporary and the index points into it, but it lives until the end of the
    // full expression and so covers the init call. Storing the index in a variable first would
    // leave it dangling.
    gdb::init(builder->second().index(), &source, true);
    bool ok = false;
    const header_block written = block_of(format(source, ok));
    EXPECT_TRUE(ok);
    g2::coordinate_manager manager;
    gdb::init(written.index(), &manager, true);
    if (std::string(row.crs) == "pseudo_rd")
    {
      // Without the national grid's correction files the system converts as the bare projection.
      EXPECT_NE(dynamic_cast<const g2::shift_rdnaptrans*>(manager.get_shift_grid()), nullptr);
      manager.set_shift_grid(nullptr, false);
      // The operations were built with the shift grid in place, so they have to be rebuilt after
      // it is removed and before the transform takes up the manager.
      manager.build_operations();
    }
    g2::coordinate_transform t;
    // Success is 0 here, whereas the set-up call on the next line returns true.
    ASSERT_EQ(t.use_manager(manager), 0);
    ASSERT_TRUE(t.set_up_wgs84_to_grid());
    const g2::vertex3d r = t.apply({row.lon, row.lat, row.h});
    EXPECT_TRUE(t.succeeded());
    // One millimetre is about 0.00328 US survey feet, the unit of this system's results. The same
    // tolerance serves the height.
    const double tolerance = std::string(row.crs) == "tm_us_feet" ? 0.001 / kUsFoot : 0.001;
    EXPECT_NEAR(r.x, row.x, tolerance);
    EXPECT_NEAR(r.y, row.y, tolerance);
    EXPECT_NEAR(r.z, row.z, tolerance);
  }
}

TEST(ZltFormatterDatums, RecordsAgainstPackedReferences)
{
  struct row
  {
    const char* reference;
    g2::geodetic_datum datum;
    g2::unit_of_measure unit;
  };
  g2::geodetic_datum ntf("NTF (Paris)", {"Clarke 1880 (IGN)", 6378249.2, 293.4660212936269},
                         g2::datum_meridian::from_code(8903));
  // The cases cover a sphere stored with inverse flattening 0, a survey unit other than the metre,
  // names of 25 letters and a prime meridian other than Greenwich.
  const row rows[] = {
      {"datum_sphere", make_datum("Sphere", {"Sphere", 6371000.0, 0.0}), g2::unit_of_measure::metre()},
      {"datum_us_feet", make_datum("NAD83", {"GRS 1980", 6378137.0, 298.257222101}),
       g2::unit_of_measure::us_survey_foot()},
      {"datum_long_names", make_datum("ABCDEFGHIJKLMNOPQRSTUVWXY", {"abcdefghijklmnopqrstuvwxy", 6378388.0, 297.0}),
       g2::unit_of_measure::metre()},
      {"datum_ntf_paris", ntf, g2::unit_of_measure::metre()},
  };
  for (const row& r : rows)
  {
    SCOPED_TRACE(r.reference);
    // With no projection given, the manager gets UTM 31N on the row's own ellipsoid. Just the
    // datum record is compared, so the projection does not affect the result.
    const auto m = make_manager({r.datum}, nullptr, r.unit);
    gdb::zlt_formatter f;
    gdb::zlt_record_map out;
    EXPECT_TRUE(f.convert_geo_hdrlist(*m, out));
    ASSERT_EQ(of(out, 13).size(), 1u);
    EXPECT_EQ(hex(of(out, 13)[0]), reference(r.reference));
  }
}

TEST(ZltFormatterDatums, HarnSuffixAndImplicitDatumsAreLeftOut)
{
  g2::geodetic_datum implicit = make_datum("WGS 84", g2::datum_ellipsoid::wgs84());
  // The status must be set before make_manager(), which is handed the datum as it stands in the
  // list.
  implicit.set_status(g2::status_implicit);
  const auto m = make_manager({make_datum("NAD83 (HARN)"), implicit, make_datum("Third")}, nullptr);
  gdb::zlt_formatter f;
  gdb::zlt_record_map out;
  // Started right before the step so that the log holds this step's output and nothing else.
  captured_stream log(std::clog);
  EXPECT_TRUE(f.handle_geodetic_datums(*m, out));
  ASSERT_EQ(of(out, 13).size(), 2u);
  const auto first = as<sHdrEllipsoidRecord>(of(out, 13)[0]);
  const auto third = as<sHdrEllipsoidRecord>(of(out, 13)[1]);
  EXPECT_EQ(first.number, 1);
  // The suffix that the parser adds on reading is taken off again on writing.
  EXPECT_STREQ(first.datumName, "NAD83");
  // A slot is the datum's position in the manager plus one. Dropping the second datum leaves a gap
  // here, because it is the transformation step that renumbers the records.
  EXPECT_EQ(third.number, 3);
  // The whole text is compared, so a second message would fail the test as well. The number after
  // the name counts from 0, unlike the slots.
  EXPECT_EQ(log.text(),
            "Rux::geo2::db::zlt_formatter::handle_geodetic_datums: dropping geodetic_datum: WGS 84:1 (status added)\n");
}

TEST(ZltFormatterProjections, RecordsAgainstPackedReferences)
{
  const g2::datum_ellipsoid intl("International 1924", 6378388.0, 297.0);
  // Longitude comes before latitude in the arguments as well. A central meridian of 4.5 degrees
  // belongs to no UTM zone, which makes that case the counterpart of the zone 31 row.
  const auto tm = [&](double lon0, double lat0, double k, const g2::unit_of_measure& unit) {
    auto p = std::make_unique<g2::transverse_mercator>(intl, g2::vertex3d{lon0 * kDeg, lat0 * kDeg, 0.0},
                                                       g2::vertex3d{500000.0, 0.0, 0.0}, k);
    p->set_linear_unit(unit);
    p->set_name("TM 4.5");
    return p;
  };
  const auto lcc = [&](std::unique_ptr<g2::map_projection> p) {
    p->set_linear_unit(g2::unit_of_measure::metre());
    return p;
  };
  // The two Michigan rows differ in the scale factor alone, 1.0000382 against 1.00004, and have
  // separate references because the formatter must keep them apart.
  const auto michigan = [&](double k) {
    auto p = std::make_unique<g2::lambert_conic_conformal_2sp_michigan>(
        intl, g2::vertex3d{-84.36666666666666 * kDeg, 43.31666666666667 * kDeg, 0.0}, 6000000.0, 0.0, k,
        44.18333333333333 * kDeg, 45.7 * kDeg);
    return lcc(std::move(p));
  };
  struct row
  {
    const char* projection_reference; // record 16, or null when not compared
    int32_t id;
    const char* parameters_reference;
    std::unique_ptr<g2::map_projection> p;
  };
  // Filled with push_back because a row owns its projection through a unique_ptr, and a braced
  // list of rows would have to copy it.
  std::vector<row> rows;
  rows.push_back({"projection_utm31n", 17, "tm_utm31n", utm31(intl)});
  rows.push_back({"projection_tm_4_5", 17, "tm_4_5", tm(4.5, 0.0, 0.9996, g2::unit_of_measure::metre())});
  rows.push_back({nullptr, 17, "tm_us_feet", tm(-100.5, 31.0, 0.9999, g2::unit_of_measure::us_survey_foot())});
  rows.push_back({nullptr, 19, "lcc_west",
                  lcc(std::make_unique<g2::lambert_conic_conformal_1sp_west>(
                      intl, g2::vertex3d{-77.0 * kDeg, 18.0 * kDeg, 0.0}, -100000.0, 150000.0, 1.0))});
  rows.push_back({nullptr, 19, "lcc_1sp",
                  lcc(std::make_unique<g2::lambert_conic_conformal_1sp>(
                      intl, g2::vertex3d{3.0 * kDeg, 46.5 * kDeg, 0.0}, 600000.0, 0.0, 0.99987742))});
  rows.push_back({nullptr, 19, "lcc_michigan_k", michigan(1.0000382)});
  rows.push_back({nullptr, 19, "lcc_michigan_other", michigan(1.00004)});
  for (row& r : rows)
  {
    SCOPED_TRACE(r.parameters_reference);
    // The projection moves into the manager here, so `r.p` is empty for the rest of the loop.
    const auto m = make_manager({make_datum("ED50")}, std::move(r.p));
    gdb::zlt_formatter f;
    gdb::zlt_record_map out;
    // The projection step runs by itself, without the datum step before it.
    EXPECT_TRUE(f.handle_map_projection(*m, out));
    ASSERT_EQ(of(out, 16).size(), 1u);
    ASSERT_EQ(of(out, r.id).size(), 1u);
    if (r.projection_reference)
    {
      EXPECT_EQ(hex(of(out, 16)[0]), reference(r.projection_reference));
    }
    EXPECT_EQ(hex(of(out, r.id)[0]), reference(r.parameters_reference));
  }
}

TEST(ZltFormatterProjections, UtmZonesOfMeridians)
{
  // Zone n has its central meridian at 6n - 183 degrees, so 3 gives 31 and 177 gives 60. 183 is
  // the same meridian as -177 and gives zone 1, while -181 and 361 fold to 179 and 1, where no
  // zone is centred. The tolerance lies between 0.0005 and 0.002 degrees, and 0 means no zone.
  const struct
  {
    double longitude;
    int32_t zone;
  } rows[] = {{3.0, 31},    {-177.0, 1}, {177.0, 60}, {183.0, 1}, {4.5, 0},
              {3.0005, 31}, {3.002, 0},  {-181.0, 0}, {361.0, 0}};
  for (const auto& r : rows)
    EXPECT_EQ(gdb::utm_zone_of_meridian(r.longitude), r.zone) << r.longitude;
}

TEST(ZltFormatterProjections, PseudoMercatorIsRefusedWithoutProjectionRecords)
{
  const auto m =
      make_manager({make_datum("WGS 84", g2::datum_ellipsoid::wgs84())}, std::make_unique<g2::pseudo_mercator>());
  gdb::zlt_formatter f;
  gdb::zlt_record_map out;
  captured_stream err(std::cerr);
  // One refused step makes the whole conversion report failure, but it does not end it early.
  EXPECT_FALSE(f.convert_geo_hdrlist(*m, out));
  EXPECT_EQ(of(out, 16).size(), 0u);
  // A search and not a comparison, so further messages on the stream do not matter.
  EXPECT_NE(err.text().find("coordinate_manager::get_map_projection returned unknown map_projection.\n"),
            std::string::npos);
  // The other steps still ran.
  EXPECT_EQ(of(out, 13).size(), 1u);
  EXPECT_EQ(of(out, 228).size(), 1u);
}

namespace
{

// The same translations, rotations and scale as the ED50 shift of the reference systems, in
// metres, arcseconds and parts per million.
const g2::vertex3d kT{-89.5, -93.8, -123.1};
const g2::vertex3d kR{0.4, -0.3, -0.156};

std::unique_ptr<g2::transformation> helmert(uint32_t convention)
{
  return std::make_unique<g2::transformation_matrix>(kT, kR, 1.2, g2::unit_of_measure::metre(),
                                                     g2::unit_of_measure::arcsecond(),
                                                     g2::unit_of_measure::part_per_million(), convention, 0);
}

// The convention is fixed to the coordinate frame here, while helmert() leaves it to the caller.
std::unique_ptr<g2::transformation> badekas(const g2::vertex3d& point)
{
  return std::make_unique<g2::transformation_matrix>(
      kT, kR, point, 1.2, g2::unit_of_measure::metre(), g2::unit_of_measure::arcsecond(),
      g2::unit_of_measure::part_per_million(), g2::rotation_convention::coordinate_frame, 0);
}

// The scale unit is the one thing that varies: the formatter converts parts per billion, so a
// scale of 5.0 stands for 0.005 parts per million, and it refuses units it does not know.
std::unique_ptr<g2::transformation> epoch(const g2::unit_of_measure& scale)
{
  g2::transformation_matrix_epoch::units u;
  u.scale = scale;
  return std::make_unique<g2::transformation_matrix_epoch>(
      g2::epoch_type::dependent_stated, 2010.0, 2020.0, g2::vertex3d{1.0, 2.0, 3.0}, g2::vertex3d{0.1, 0.2, 0.3}, 5.0,
      g2::vertex3d{0.01, 0.02, 0.03}, g2::vertex3d{0.001, 0.002, 0.003}, 0.5, u,
      g2::rotation_convention::position_vector, 0);
}

// The second argument is null, so these tests need no grid file on disk.
std::unique_ptr<g2::transformation> grid(int32_t variant)
{
  return std::make_unique<g2::transformation_grid>(variant, nullptr);
}

struct definition
{
  // Indices into the datums that with_shifts() names, counted from 0: 0 is D0. An authority
  // without a name leaves the transformation's own authority in place.
  int source, target;
  std::unique_ptr<g2::transformation> t;
  g2::authority authority{};
};

// Datums named D0, D1, ... (D0 the survey datum) with the given definitions.
std::unique_ptr<g2::coordinate_manager> with_shifts(int datums, std::vector<definition> definitions)
{
  std::vector<g2::geodetic_datum> list;
  for (int i = 0; i < datums; ++i)
    list.push_back(make_datum("D" + std::to_string(i)));
  auto m = make_manager(list, nullptr);
  for (definition& d : definitions)
  {
    // The definition still owns the transformation and is destroyed when this function returns, so
    // the manager must not be left holding this pointer.
    const int at =
        m->add_transformation("D" + std::to_string(d.source), "D" + std::to_string(d.target), d.t.get(), true);
    // A negative position means that the pair was not added. The authority is set on the manager's
    // object, because changing the definition's at this point would come too late.
    if (at >= 0 && !d.authority.name.empty())
      m->transformation_at(at)->set_authority(d.authority);
  }
  return m;
}

struct shift_result
{
  bool ok = false;
  gdb::zlt_record_map out;
  std::string err, log;
};

shift_result run_datums_and_shifts(g2::coordinate_manager& m)
{
  shift_result r;
  captured_stream err(std::cerr);
  captured_stream log(std::clog);
  gdb::zlt_formatter f;
  // The order is required: the transformation step edits the datum records already in `r.out`,
  // dropping those without a written shift, renumbering the others and marking HARN datums.
  f.handle_geodetic_datums(m, r.out);
  r.ok = f.handle_transformations(m, r.out);
  // The texts are copied out while both captures are still alive; when the function returns, the
  // streams get their own buffers back.
  r.err = err.text();
  r.log = log.text();
  return r;
}

// Slot and name of each datum record, in order: "1 D0, 2 D3".
std::string datum_slots(const gdb::zlt_record_map& out)
{
  std::string s;
  for (const auto& p : of(out, 13))
  {
    const auto r = as<sHdrEllipsoidRecord>(p);
    s += (s.empty() ? "" : ", ") + std::to_string(r.number) + " " + r.datumName;
  }
  return s;
}

} // namespace

TEST(ZltFormatterShifts, RecordsAgainstPackedReferences)
{
  struct row
  {
    const char* name;
    std::unique_ptr<g2::transformation> t;
    // A null reference leaves a record uncompared, except for the epochs, where the datum pair and
    // an epoch kind of 0 are checked instead.
    const char *shift, *point, *rates, *epochs; // null: the pair and zeros
  };
  std::vector<row> rows;
  rows.push_back({"helmert", helmert(g2::rotation_convention::position_vector), "shift_helmert", "point_helmert",
                  "rates_helmert", nullptr});
  rows.push_back(
      {"badekas", badekas({3900000.0, 300000.0, 5000000.0}), "shift_badekas", "point_badekas", nullptr, nullptr});
  rows.push_back({"epoch in parts per billion", epoch(g2::unit_of_measure::part_per_billion()), "shift_epoch_ppb",
                  nullptr, "rates_epoch_ppb", "epochs_epoch_ppb"});
  for (row& r : rows)
  {
    SCOPED_TRACE(r.name);
    std::vector<definition> defs;
    defs.push_back({0, 1, std::move(r.t)});
    const auto m = with_shifts(2, std::move(defs));
    const shift_result result = run_datums_and_shifts(*m);
    EXPECT_TRUE(result.ok) << result.err;
    // A matrix shift writes one of each of these four records, even a plain Helmert that has
    // neither a rotation point nor rates.
    for (int32_t id : {206, 188, 246, 247})
      ASSERT_EQ(of(result.out, id).size(), 1u) << id;
    EXPECT_EQ(hex(of(result.out, 206)[0]), reference(r.shift));
    if (r.point)
    {
      EXPECT_EQ(hex(of(result.out, 188)[0]), reference(r.point));
    }
    if (r.rates)
    {
      EXPECT_EQ(hex(of(result.out, 246)[0]), reference(r.rates));
    }
    if (r.epochs)
      EXPECT_EQ(hex(of(result.out, 247)[0]), reference(r.epochs));
    else
    {
      const auto e = as<sHdrDatumEpochExtensionRecord>(of(result.out, 247)[0]);
      // The datums D0 and D1 appear under their slots, which count from 1.
      EXPECT_EQ(e.sourceDatum, 1);
      EXPECT_EQ(e.targetDatum, 2);
      EXPECT_EQ(e.epochKind, 0);
    }
  }
  // A rotation point at the origin is not in force.
  std::vector<definition> defs;
  // Without this rule the formatter would write a rotation about the geocentre as a rotation
  // point, although it is the same as a plain Helmert.
  defs.push_back({0, 1, badekas({0.0, 0.0, 0.0})});
  const auto m = with_shifts(2, std::move(defs));
  const shift_result result = run_datums_and_shifts(*m);
  ASSERT_EQ(of(result.out, 188).size(), 1u);
  EXPECT_EQ(as<sHdrDatumShiftExtensionRecord>(of(result.out, 188)[0]).rotationPointSet, 0);
}

TEST(ZltFormatterShifts, DatumSlotsAndDropsFollowTheWrittenShift)
{
  struct row
  {
    const char* name;
    int datums;
    // A function and not a finished vector: the definitions own their transformations and cannot
    // be copied into the table, so each row builds them when it runs.
    std::function<std::vector<definition>()> definitions;
    const char* slots;            // datum records after the step
    int32_t source, target, code; // the one record 206, or source 0 for none
    const char* log;              // a line the log holds, or null
  };
  // The inner lambda captures by value because it runs long after this call has ended and its
  // parameters are gone.
  const auto one = [](int s, int t, std::function<std::unique_ptr<g2::transformation>()> make, g2::authority a = {}) {
    return [=] {
      std::vector<definition> d;
      d.push_back({s, t, make(), a});
      return d;
    };
  };
  const auto pv = [] { return helmert(g2::rotation_convention::position_vector); };
  // In the first row the shift joins D0 and D3, so D1 and D2 are dropped and D3 moves from slot 4
  // to slot 2. A null transformation writes no shift, so its target datum goes too. In the last
  // row both shifts could be written, but just the first is, and D2 is dropped with the second.
  const row rows[] = {
      {"renumbered to slots 1 and 2", 4, one(0, 3, pv), "1 D0, 2 D3", 1, 2, 0,
       "remove_datum_record: dropping geodetic_datum: D1:3 (missing transform)"},
      {"third datum without a shift", 3, one(0, 1, pv), "1 D0, 2 D1", 1, 2, 0,
       "remove_datum_record: dropping geodetic_datum: D2:2 (missing transform)"},
      {"null transformation", 2, one(0, 1, [] { return std::make_unique<g2::null_transformation>(0x1011); }), "1 D0", 0,
       0, 0, "handle_transformations: dropping transformation: D0:0 => D1:1 (null transform)"},
      {"grid by RUX code 17", 2, one(0, 1, [] { return grid(g2::grid_variant::ntv2); }, {"RUX", 17}), "1 D0, 2 D1", 1,
       2, 17, nullptr},
      {"HARN grid marks its datum", 2, one(0, 1, [] { return grid(g2::grid_variant::nadcon_hpgn); }, {"RUX", 710}),
       "1 D0, 2 D1", 1, 2, 0, nullptr},
      {"two usable shifts: the first", 3,
       [] {
         std::vector<definition> d;
         d.push_back({0, 1, helmert(g2::rotation_convention::position_vector)});
         d.push_back({0, 2, badekas({1.0, 2.0, 3.0})});
         return d;
       },
       "1 D0, 2 D1", 1, 2, 0, "(missing transform)"},
  };
  for (const row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const auto m = with_shifts(r.datums, r.definitions());
    const shift_result result = run_datums_and_shifts(*m);
    EXPECT_TRUE(result.ok) << result.err;
    EXPECT_EQ(datum_slots(result.out), r.slots);
    // Source 0 cannot be a real slot, since slots start at 1, so it marks the row that must leave
    // no shift record.
    if (r.source == 0)
      EXPECT_EQ(of(result.out, 206).size(), 0u);
    else
    {
      ASSERT_EQ(of(result.out, 206).size(), 1u);
      const auto s = as<sHdrDatumShiftRecord>(of(result.out, 206)[0]);
      EXPECT_EQ(s.sourceDatum, r.source);
      EXPECT_EQ(s.targetDatum, r.target);
      EXPECT_EQ(s.shiftCode, r.code);
    }
    if (r.log)
    {
      EXPECT_NE(result.log.find(r.log), std::string::npos) << result.log;
    }
  }
}

// The HARN grid is recorded on the source datum as reference 710 and method 3, the method the
// parser recognises on reading. The shift record is still written to tie the two datums together,
// but with method and code 0, so the grid is not stated twice.
TEST(ZltFormatterShifts, HarnDatumIsMarkedAndGetsAnEmptyShift)
{
  std::vector<definition> defs;
  defs.push_back({0, 1, grid(g2::grid_variant::nadcon_hpgn), {"RUX", 710}});
  const auto m = with_shifts(2, std::move(defs));
  const shift_result result = run_datums_and_shifts(*m);
  // at() throws when the record is absent, where an index would read past the end.
  const auto d0 = as<sHdrEllipsoidRecord>(of(result.out, 13).at(0));
  EXPECT_EQ(d0.shiftReference, 710);
  EXPECT_EQ(d0.shiftMethod, 3);
  const auto s = as<sHdrDatumShiftRecord>(of(result.out, 206).at(0));
  EXPECT_EQ(s.shiftMethod, 0);
  EXPECT_EQ(s.shiftCode, 0);
}

TEST(ZltFormatterShifts, UnsupportedFormsFailWithTheirMessages)
{
  struct row
  {
    const char* name;
    std::function<std::unique_ptr<g2::transformation>()> make;
    g2::authority authority;
    const char* message;
  };
  // The two invented units have a factor but no usable code, and the grid carries an authority the
  // formatter does not know. Each fails in a different handler, which the message names.
  const row rows[] = {
      {"parts per thousand",
       [] { return epoch(g2::unit_of_measure("ppt", "", g2::unit_type::scale, 0.001, -1)); },
       {},
       "handle_transform_matrix_epoch: transform_matrix_epoch().scale_unit() returned a unsupported value."},
      {"milliradians",
       [] {
         return std::make_unique<g2::transformation_matrix>(
             kT, kR, 1.2, g2::unit_of_measure::metre(),
             g2::unit_of_measure("mrad", "", g2::unit_type::angular, 0.001, -1),
             g2::unit_of_measure::part_per_million(), 1, 0);
       },
       {},
       "handle_transform_matrix: transformation_matrix().angle_unit() returned a unsupported value."},
      {"grid of an unknown authority",
       [] { return grid(g2::grid_variant::ntv2); },
       {"XYZ", 5},
       "handle_transform_grid: We encountered an unsupported shift model (type: 12): Interpolation in GSB Grid "
       "File:XYZ:5"},
  };
  for (const row& r : rows)
  {
    SCOPED_TRACE(r.name);
    std::vector<definition> defs;
    defs.push_back({0, 1, r.make(), r.authority});
    const auto m = with_shifts(2, std::move(defs));
    const shift_result result = run_datums_and_shifts(*m);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.err.find(std::string("Rux::geo2::db::zlt_formatter::") + r.message), std::string::npos)
        << result.err;
    // A failure is reported twice, by the handler that met it and by the step that called it, and
    // both lines are expected.
    EXPECT_NE(result.err.find(": We encountered an error while executing handle_transform_"), std::string::npos);
    // A refused transformation must leave no partly filled shift record behind.
    EXPECT_EQ(of(result.out, 206).size(), 0u);
  }
}

TEST(ZltFormatterVertical, ChartDatumOfAFixedOffsetInTheSurveyUnit)
{
  struct row
  {
    const char* name;
    g2::unit_of_measure unit;
    double offset_m, accuracy_m;
  };
  const row rows[] = {{"metres", g2::unit_of_measure::metre(), 1.5, 0.02},
                      {"US survey feet", g2::unit_of_measure::us_survey_foot(), 1.5, 0.02}};
  for (const row& r : rows)
  {
    SCOPED_TRACE(r.name);
    const auto m = make_manager({make_datum("ED50")}, nullptr, r.unit);
    // The returned model belongs to the manager, so setting the accuracy through this pointer
    // changes what the formatter reads below.
    g2::vertical_model* model = m->add_fixed_offset("ED50", r.offset_m);
    ASSERT_NE(model, nullptr);
    model->set_transformation_accuracy(r.accuracy_m, false);
    gdb::zlt_formatter f;
    gdb::zlt_record_map out;
    EXPECT_TRUE(f.handle_vertical_datums(*m, out));
    ASSERT_EQ(of(out, 228).size(), 1u);
    const auto c = as<sHdrChartDatumRecord>(of(out, 228)[0]);
    EXPECT_EQ(c.head[2], -999);
    const double u = m->linear_unit().factor;
    EXPECT_EQ(c.datumDefs[0].horizontal_datum, 0);
    EXPECT_EQ(c.datumDefs[0].geoid_model, 1);
    EXPECT_EQ(c.datumDefs[0].level_model, 1000);
    // Offsets are kept in metres in the manager and in the survey unit in the record: 1.5 m is
    // written as about 4.92125 US survey feet.
    EXPECT_DOUBLE_EQ(c.datumDefs[0].fixed_offset, r.offset_m / u);
    // The written accuracy joins the model's own with another 0.1 m as a root of squares:
    // sqrt(0.0004 + 0.01) is about 0.102 m, or about 0.3346 US survey feet.
    EXPECT_DOUBLE_EQ(c.datumDefs[0].accuracy, std::sqrt(r.accuracy_m * r.accuracy_m + 0.01) / u);
    // Both definitions must be equal byte for byte, including any padding, so the formatter has to
    // copy or clear the whole structure and not just set its fields.
    EXPECT_EQ(0, std::memcmp(&c.datumDefs[0], &c.datumDefs[1], sizeof(sDatumDef)));
  }
  // Without a vertical datum: the initialised record only.
  const auto plain = make_manager({make_datum("ED50")}, nullptr);
  gdb::zlt_formatter f;
  gdb::zlt_record_map out;
  EXPECT_TRUE(f.handle_vertical_datums(*plain, out));
  const auto c = as<sHdrChartDatumRecord>(of(out, 228).at(0));
  // Geoid model 0 with level model 1000 is the form the parser side treats as no vertical datum,
  // so reading this record back makes none.
  EXPECT_EQ(c.datumDefs[1].geoid_model, 0);
  EXPECT_EQ(c.datumDefs[1].level_model, 1000);
  EXPECT_EQ(of(out, 236).size(), 0u);
}
