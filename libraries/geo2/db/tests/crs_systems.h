/*
 * Builds small coordinate systems in memory as header blocks and hands them out by name through
 * systems(). Each builder takes no argument and returns a fresh block, so a caller can alter one
 * without touching the next. The ED50 variants are layered: an unshifted base, then the Helmert
 * record, then a record or two for epochs, a rotation point or a local grid. Slot 1 holds the
 * system's own datum and slot 2 holds WGS 84, and the shift records refer to those two numbers, so
 * they must stay in step.
 */
#pragma once
// The coordinate systems of the parser's reference table as geodetic header records, one
// builder per name of tools/make_crs_references.py: the parser's tests convert them against
// PROJ, the formatter's tests write them back, and the geo transform's tests, benchmark and
// fuzz entry point run on ED50 / UTM 31N.
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "libraries/geo2/db/tests/header_records.h"

namespace db_test
{

inline constexpr double kUsFoot = 0.3048006096012192;
// Order matters: shift() puts the first three values in the translation, the next three in the
// rotation and the last in the scale.
inline const double kEd50Helmert[7] = {-89.5, -93.8, -123.1, 0.4, -0.3, -0.156, 1.2};
inline const double kZero[7] = {0, 0, 0, 0, 0, 0, 0};

// ED50 / UTM zone 31N in metres with WGS 84 beside it, without a shift between them.
inline header_block ed50_utm31_unshifted()
{
  header_block b;
  b.add(153, survey_unit("metre", 1.0));
  b.add(13, datum(1, "ED50", "International 1924", 6378388.0, 297.0));
  b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
  b.add(16, projection(1, "UTM zone 31N"));
  sHdrTransverseMercatorRecord tm{};
  tm.utmZone = 31;
  tm.latitudeOfOrigin = lat(0.0);
  tm.centralMeridian = lon(3.0);
  tm.falseEasting = 500000.0;
  tm.scaleFactor = 0.9996;
  b.add(17, tm);
  return b;
}

// The same with the Helmert shift from ED50 to WGS 84.
inline header_block ed50_utm31()
{
  // Starting from the unshifted block keeps the two systems identical except for record 206.
  header_block b = ed50_utm31_unshifted();
  b.add(206, shift(1, 2, kEd50Helmert));
  return b;
}

// A system on one datum tied to WGS 84 by a null shift, projected by `parameters`.
template <class T>
inline header_block on_datum(const sHdrEllipsoidRecord& d, int32_t type, int32_t parameter_id, const T& parameters,
                             double unit = 1.0)
{
  // The caller must give `d` slot 1, because the shift below runs from 1 to 2, and `parameters`
  // must be the plain record that belongs to `parameter_id`, because its bytes are stored as they
  // are.
  header_block b;
  // The comparison is exact and anything but 1.0 is named a US survey foot, so pass either the
  // default or kUsFoot.
  b.add(153, survey_unit(unit == 1.0 ? "metre" : "US survey foot", unit));
  b.add(13, d);
  b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
  b.add(16, projection(type, "grid", unit));
  b.add(parameter_id, parameters);
  b.add(206, shift(1, 2, kZero));
  return b;
}

// The false origin is the sole difference between the callers: zeros for one form of the
// projection, an offset for the other.
inline sHdrObliqueMercatorRecord timbalai(double fe, double fn)
{
  sHdrObliqueMercatorRecord r{};
  r.latitudeOfCentre = lat(4.0);
  r.longitudeOfCentre = lon(115.0);
  r.azimuth = 53.31582047222222;
  r.skewAngle = 53.13010236111111;
  r.falseEasting = fe;
  r.falseNorthing = fn;
  r.scaleFactor = 0.99984;
  return r;
}

// Slot 1, as on_datum() needs.
inline const sHdrEllipsoidRecord kEverest = datum(1, "Timbalai 1948", "Everest 1830 (1967)", 6377298.556, 300.8017);

inline std::map<std::string, std::function<header_block()>> systems()
{
  std::map<std::string, std::function<header_block()>> s;
  s["ed50_utm31_helmert"] = ed50_utm31;
  s["ed50_utm31_epoch"] = [] {
    header_block b = ed50_utm31();
    // Record 246 has the layout of record 206 but carries the yearly rates of the seven values.
    b.add(246, shift(1, 2, {0.01, -0.02, 0.03, 0.001, 0.002, -0.003, 0.01}));
    sHdrDatumEpochExtensionRecord e{};
    e.sourceDatum = 1;
    e.targetDatum = 2;
    e.epochKind = 1;
    e.referenceEpoch = 2010.0;
    e.epochOfKind1 = 2020.0;
    b.add(247, e);
    return b;
  };
  // The rotation point travels in its own record 188, keyed by the same datum pair as the Helmert
  // record, and counts when rotationPointSet is 1.
  s["ed50_utm31_badekas"] = [] {
    header_block b = ed50_utm31();
    sHdrDatumShiftExtensionRecord e{};
    e.sourceDatum = 1;
    e.targetDatum = 2;
    e.rotationPointSet = 1;
    e.rotationPoint[0] = 4200000.0;
    e.rotationPoint[1] = 200000.0;
    e.rotationPoint[2] = 4700000.0;
    b.add(188, e);
    return b;
  };
  s["tm_us_feet"] = [] {
    sHdrTransverseMercatorRecord tm{};
    tm.latitudeOfOrigin = lat(31.0);
    tm.centralMeridian = lon(-100.5);
    tm.falseEasting = 700000.0;
    tm.falseNorthing = 3000000.0;
    tm.scaleFactor = 0.9999;
    return on_datum(datum(1, "NAD83", "GRS 1980", 6378137.0, 298.257222101), 3, 17, tm, kUsFoot);
  };
  s["lcc_west"] = [] {
    sHdrLambertRecord l{};
    l.latitudeOfOrigin = lat(18.0);
    l.longitudeOfOrigin = lon(-77.0);
    l.falseEasting = 250000.0;
    l.falseNorthing = 150000.0;
    l.scaleFactor = 1.0;
    return on_datum(datum(1, "Jamaica 1969", "Clarke 1866", 6378206.4, 294.9786982), 20, 19, l);
  };
  s["hom_a"] = [] { return on_datum(kEverest, 13, 20, timbalai(0.0, 0.0)); };
  s["hom_b"] = [] { return on_datum(kEverest, 9, 20, timbalai(590476.87, 442857.65)); };
  // Built by hand because on_datum() would tie the datum to WGS 84 with zeros, while this system
  // needs a real seven-parameter shift.
  s["pseudo_rd"] = [] {
    header_block b;
    b.add(153, survey_unit("metre", 1.0));
    b.add(13, datum(1, "Amersfoort", "Bessel 1841", 6377397.155, 299.1528128));
    b.add(13, datum(2, "WGS 84", "WGS 84", 6378137.0, 298.257223563));
    b.add(16, projection(14, "RD New"));
    sHdrStereographicRecord st{};
    st.latitudeOfOrigin = lat(52.15616055555555);
    st.longitudeOfOrigin = lon(5.38763888888889);
    st.falseEasting = 155000.0;
    st.falseNorthing = 463000.0;
    st.scaleFactor = 0.9999079;
    b.add(22, st);
    b.add(206, shift(1, 2, {565.417, 50.3319, 465.552, -0.398957, 0.343988, -1.8774, 4.0725}));
    return b;
  };
  s["local_1001"] = [] {
    header_block b = ed50_utm31();
    sHdrLocalGridRecord g{};
    g.kind = 1001;
    g.metresPerUnit = 1.0;
    put_text(g.name, "Site grid");
    // Local origin, its rotation and scales (a zero y scale takes x), then the projected ones.
    const double v[12] = {1000.0,   2000.0,    0.0, 10.0, 1.2, 0.0, //
                          500000.0, 4600000.0, 0.0, 40.0, 0.0, 0.0};
    std::copy(std::begin(v), std::end(v), g.values);
    b.add(236, g);
    return b;
  };
  s["local_1002"] = [] {
    header_block b = ed50_utm31();
    sHdrLocalGridRecord g{};
    g.kind = 1002;
    g.metresPerUnit = 1.0;
    put_text(g.name, "Site grid");
    // The values are two point pairs, projected then local. The second projected point lies 10000
    // m east and north of the first; turned by 30 degrees and scaled by 1.5, that offset becomes
    // (5490.38, 20490.38), which puts the second local point near (6490.38, 22490.38).
    const double s = 1.5, a = 30.0 * M_PI / 180.0, d = 10000.0;
    const double v[12] = {500000.0,
                          4600000.0,
                          0.0,
                          1000.0,
                          2000.0,
                          0.0,
                          510000.0,
                          4610000.0,
                          0.0,
                          1000.0 + s * (d * std::cos(a) - d * std::sin(a)),
                          2000.0 + s * (d * std::sin(a) + d * std::cos(a)),
                          0.0};
    std::copy(std::begin(v), std::end(v), g.values);
    b.add(236, g);
    return b;
  };
  return s;
}

} // namespace db_test
