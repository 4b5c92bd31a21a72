// The datum-shift step of the zlt formatter: the first usable transformation of the manager as
// records 206, 188, 246 and 247, with the datum records renumbered so that its datums are slots
// 1 and 2, HARN datums marked, and datum records that no written shift connects dropped.
#include <cmath>
#include <iostream>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geo2/db/zlt_formatter.h"
#include "libraries/geo2/db/zlt_formatter_detail.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/transformations/geographic_transformation.h"
#include "libraries/geo2/transformations/norway_offshore_transformation.h"
#include "libraries/geo2/transformations/polynomial_transformation.h"
#include "libraries/geo2/transformations/transformation_grid.h"
#include "libraries/geo2/transformations/transformation_matrix.h"
#include "libraries/geo2/transformations/transformation_matrix_epoch.h"

namespace Rux::geo2::db
{

using namespace detail;

namespace
{

// Absolute limit for the reference point and the two scales in equal_polynomials; the coefficients
// must match exactly.
constexpr double kNormalisationTolerance = 1.5696105811844187e-05;

// The pair a transformation variant is written as: `code` for the record's shiftCode and `method`
// for its shiftMethod. A value of -1 means there is none, and the handlers of matrix, geographic,
// polynomial and Norway shifts refuse such a variant.
struct shift_code
{
  int32_t code = -1;
  int32_t method = -1;
};

// Lets one table answer both questions, so code and method of a variant cannot drift apart.
int32_t pick(const shift_code& c, bool method)
{
  return method ? c.method : c.code;
}

// Variants 0 to 2 share one pair. Variant 3 is the ten-parameter form (method 10), for which
// handle_transformations also stores the rotation point.
shift_code code_of_matrix(int32_t v)
{
  if (v >= 0 && v <= 2)
    return {0, 0};
  if (v == 3)
    return {100, 10};
  if (v == 11)
    return {159, 19};
  return {};
}

// Variants 1 and 2 give method 20, the time-dependent seven-parameter form, and 3 gives method 30,
// the ten-parameter one.
shift_code code_of_matrix_epoch(int32_t v)
{
  if (v == 0)
    return {0, 0};
  if (v == 1 || v == 2)
    return {60, 20};
  if (v == 3)
    return {160, 30};
  return {};
}

shift_code code_of_geographic(int32_t v)
{
  return v == 2 || v == 3 ? shift_code{61, 11} : shift_code{};
}

// Variants 1 to 3 have a method but no fixed code. That suits handle_transform_grid, which asks
// for the method here and takes the code from the transformation's authority.
shift_code code_of_grid(int32_t v)
{
  switch (v)
  {
  case 1: return {-1, 2};
  case 2: return {-1, 3};
  case 3: return {-1, 12};
  case 11: return {53, 6};
  case 12: return {55, 16};
  case 13: return {59, 9};
  default: return {};
  }
}

shift_code code_of_polynomial(int32_t v)
{
  return v == 11 ? shift_code{54, 7} : shift_code{};
}

// The three variants share method 1 and differ by code alone: 1, 101 and 201.
shift_code code_of_norway_offshore(int32_t v)
{
  switch (v)
  {
  case 0: return {1, 1};
  case 1: return {101, 1};
  case 2: return {201, 1};
  default: return {};
  }
}

// Equal values of two vectors, x first.
bool same(const vertex3d& a, const vertex3d& b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Decides whether two polynomials are interchangeable: variant, degree and coefficients exactly,
// reference point and scales within the tolerance, and the accompanying matrix by its seven
// parameters and pivot.
bool equal_polynomials(const transformation_polynomial& a, const transformation_polynomial& b)
{
  if (a.variant != b.variant || a.degree != b.degree)
    return false;
  const double na[4] = {a.reference_point.x, a.reference_point.y, a.input_scale, a.output_scale};
  const double nb[4] = {b.reference_point.x, b.reference_point.y, b.input_scale, b.output_scale};
  // The negated comparison also treats NaN as a difference; a plain >= test would let it pass.
  for (int i = 0; i < 4; ++i)
    if (!(std::fabs(na[i] - nb[i]) < kNormalisationTolerance))
      return false;
  if (a.coefficients_a != b.coefficients_a || a.coefficients_b != b.coefficients_b)
    return false;
  const auto* ha = dynamic_cast<const transformation_matrix*>(a.accompanying.get());
  const auto* hb = dynamic_cast<const transformation_matrix*>(b.accompanying.get());
  // An accompanying object that is no transformation_matrix counts like a missing one: two such
  // sides are equal, while a matrix on one side alone is a difference.
  if (!ha || !hb)
    return !ha && !hb;
  return same(ha->translation, hb->translation) && same(ha->rotation, hb->rotation) && same(ha->pivot, hb->pivot) &&
         ha->scale_difference == hb->scale_difference;
}

// Copies at most the size of the record, so a shorter payload leaves the remaining fields zero and
// bytes beyond the record are ignored.
sHdrEllipsoidRecord datum_at(const std::vector<uint8_t>& payload)
{
  sHdrEllipsoidRecord r{};
  std::memcpy(&r, payload.data(), std::min(payload.size(), sizeof r));
  return r;
}

void store(std::vector<uint8_t>& payload, const sHdrEllipsoidRecord& r)
{
  payload = record_bytes(r);
}

// Changes the stored number but not the position in the list. After a call the two may differ, so
// code that looks for a slot has to compare `number`.
void set_slot(std::vector<uint8_t>& payload, int32_t slot)
{
  sHdrEllipsoidRecord r = datum_at(payload);
  r.number = slot;
  store(payload, r);
}

} // namespace

// With `method` true the result is the shift method, otherwise the shift code. A null pointer or
// another class gives -1, because dynamic_cast yields null for both; the five functions below
// follow the same rule.
int32_t shift_code_of_matrix(const transformation* t, bool method)
{
  const auto* m = dynamic_cast<const transformation_matrix*>(t);
  return m ? pick(code_of_matrix(m->transformation_variant()), method) : -1;
}

int32_t shift_code_of_matrix_epoch(const transformation* t, bool method)
{
  const auto* m = dynamic_cast<const transformation_matrix_epoch*>(t);
  return m ? pick(code_of_matrix_epoch(m->transformation_variant()), method) : -1;
}

int32_t shift_code_of_geographic(const transformation* t, bool method)
{
  const auto* g = dynamic_cast<const transformation_geographic*>(t);
  return g ? pick(code_of_geographic(g->transformation_variant()), method) : -1;
}

int32_t shift_code_of_grid(const transformation* t, bool method)
{
  const auto* g = dynamic_cast<const transformation_grid*>(t);
  return g ? pick(code_of_grid(g->transformation_variant()), method) : -1;
}

int32_t shift_code_of_polynomial(const transformation* t, bool method)
{
  const auto* p = dynamic_cast<const transformation_polynomial*>(t);
  return p ? pick(code_of_polynomial(p->transformation_variant()), method) : -1;
}

int32_t shift_code_of_norway_offshore(const transformation* t, bool method)
{
  const auto* n = dynamic_cast<const norway_offshore_transformation*>(t);
  return n ? pick(code_of_norway_offshore(n->transformation_variant()), method) : -1;
}

// Tries the transformation classes in turn and passes on the answer of the first that fits.
// handle_transformations uses it to recognise HARN shifts: method 3 comes from grid variant 2 and
// from no other table entry.
int32_t shift_code_of_transformation(const transformation* t, bool method)
{
  if (dynamic_cast<const transformation_matrix*>(t))
    return shift_code_of_matrix(t, method);
  if (dynamic_cast<const transformation_geographic*>(t))
    return shift_code_of_geographic(t, method);
  if (dynamic_cast<const transformation_grid*>(t))
    return shift_code_of_grid(t, method);
  if (dynamic_cast<const transformation_polynomial*>(t))
    return shift_code_of_polynomial(t, method);
  if (dynamic_cast<const norway_offshore_transformation*>(t))
    return shift_code_of_norway_offshore(t, method);
  return -1;
}

// Display text for a method number, used here in error messages; a number without an entry, such
// as -1, reads "UNSUPPORTED".
std::string shift_method_name(int32_t method)
{
  switch (method)
  {
  case 0: return "7-Parameter Transformation";
  case 1: return "WGS84 to ED50 via ED87";
  case 2: return "NAD27 to NAD83 using NADCON ";
  case 3: return "NAD83 HARN shift using NADCON";
  case 4: return "ETRS89 to RD (RDNAPTRANS 2000)";
  case 5: return "ETRS89 to RD (RDNAPTRANS 2004)";
  case 6: return "ETRS89 to OSGB36 Grid (OSTN02)";
  case 7: return "ETRS89 to Irish Grid (OSi/OSNI)";
  case 8: return "ETRS89 to RD (RDNAPTRANS 2008)";
  case 9: return "ETRS89 to RD (RDNAPTRANS 2018)";
  case 10: return "10-Parameter Transformation";
  case 11: return "Abridged Molodensky";
  case 12: return "Interpolation in GSB Grid File";
  case 15: return "Interpolation in ENH Grid File";
  case 16: return "ETRS89 to OSGB36 Grid (OSTN15)";
  case 19: return "ETRS89 to Pseudo-RD (2018)";
  case 20: return "Time-Dependent 7-Parameter";
  case 30: return "Time-Dependent 10-Parameter";
  case 8900: return "Prime Meridian Longitude Offset";
  default: return "UNSUPPORTED";
  }
}

// Turns a transformation's authority into the model id stored in the records. A "RUX" code is the
// id itself, an "EPSG" code is looked up in the shift model catalogue, and another name fails. The
// names are compared exactly, including case.
bool zlt_formatter::get_shift_model_info(const geo2::authority& a, int32_t& id)
{
  // Set first, so that a caller sees -1 after each failing path.
  id = -1;
  if (a.name == "RUX")
  {
    id = a.code;
    return true;
  }
  if (a.name != "EPSG")
    return false;
  shift_model_list* list = default_shift_model_list();
  const auto entry = list ? list->from_transformation_code(a.code) : nullptr;
  if (!entry)
    return false;
  id = catalogue_number(entry->id);
  return true;
}

// Drops the records whose number equals `slot`, which is the datum index plus one.
bool zlt_formatter::remove_datum_record(int32_t slot, const std::string& reason, zlt_record_map& out)
{
  return remove_datum_records([slot](int32_t s) { return s == slot; }, reason, out);
}

// The opposite selection of the overload above: both slots given are kept and the other datum
// records go.
bool zlt_formatter::remove_datum_record(int32_t keep_a, int32_t keep_b, const std::string& reason, zlt_record_map& out)
{
  return remove_datum_records([keep_a, keep_b](int32_t s) { return s != keep_a && s != keep_b; }, reason, out);
}

// Erases the datum records whose slot number satisfies `drop` and logs each one; the result tells
// whether at least one went. An emptied list stays in the map, because handle_transformations
// holds a reference to it until its end.
bool zlt_formatter::remove_datum_records(const std::function<bool(int32_t)>& drop, const std::string& reason,
                                         zlt_record_map& out)
{
  auto it = out.find(kRecordEllipsoid);
  if (it == out.end())
    return false;
  bool erased = false;
  auto& list = it->second;
  for (auto p = list.begin(); p != list.end();)
  {
    const sHdrEllipsoidRecord r = datum_at(*p);
    if (!drop(r.number))
    {
      ++p;
      continue;
    }
    // The name may fill its field without a terminating zero, so its length is bounded by the
    // field size.
    const std::string name(r.datumName, strnlen(r.datumName, sizeof r.datumName));
    // The log shows the zero-based datum index, hence number - 1; slot 2 is logged as 1.
    log_line("remove_datum_record",
             ": dropping geodetic_datum: " + name + ":" + std::to_string(r.number - 1) + " (" + reason + ")");
    // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
    p = list.erase(p);
    erased = true;
  }
  return erased;
}

// Copies the pivot of a matrix into record 188. A pivot of exactly (0, 0, 0) means no rotation
// point; one nonzero coordinate is enough to set it, so (0, 0, 5) is stored with rotationPointSet
// = 1.
bool zlt_formatter::update_shift_record(const transformation_matrix& m, sHdrDatumShiftExtensionRecord& p)
{
  const bool set = !(m.pivot.x == 0.0 && m.pivot.y == 0.0 && m.pivot.z == 0.0);
  p.rotationPointSet = set ? 1 : 0;
  p.rotationPoint[0] = set ? m.pivot.x : 0.0;
  p.rotationPoint[1] = set ? m.pivot.y : 0.0;
  p.rotationPoint[2] = set ? m.pivot.z : 0.0;
  return true;
}

// Appends one entry to each of the four lists in a single step, so entries at the same position
// describe the same shift. The fields they share are copied from `s`, which must therefore be
// complete before the call.
bool zlt_formatter::add_shift_records(sHdrDatumShiftRecord& s, sHdrDatumShiftExtensionRecord& p,
                                      sHdrDatumEpochRecord& r, sHdrDatumEpochExtensionRecord& e, zlt_record_map& out)
{
  p.sourceDatum = r.sourceDatum = e.sourceDatum = s.sourceDatum;
  p.targetDatum = r.targetDatum = e.targetDatum = s.targetDatum;
  r.flags = s.flags;
  r.rotationUnit = s.rotationUnit;
  r.shiftCode = s.shiftCode;
  r.shiftMethod = s.shiftMethod;
  r.variant = s.variant;
  out[kRecordDatumShift].push_back(record_bytes(s));
  out[kRecordShiftExtension].push_back(record_bytes(p));
  out[kRecordEpochRates].push_back(record_bytes(r));
  out[kRecordEpochExtension].push_back(record_bytes(e));
  return true;
}

// Fills method and code of a grid shift. The method comes from the variant table, the code from
// the authority; without a usable code the step fails and `s` keeps its previous values.
bool zlt_formatter::handle_transform_grid(const transformation& t, const geo2::authority& a, sHdrDatumShiftRecord& s)
{
  static constexpr const char* op = "handle_transform_grid";
  const int32_t m = shift_code_of_grid(&t, true);
  const std::string authority = ":" + a.name + ":" + std::to_string(a.code);
  if (m == -1)
    error_line(op, ": We encountered an unknown shift model (type: -1): " + shift_method_name(-1) + authority);
  int32_t id = -1;
  if (!get_shift_model_info(a, id))
  {
    error_line(op, ": We encountered an unsupported shift model (type: " + std::to_string(m) +
                       "): " + shift_method_name(m) + authority);
    return false;
  }
  // A successful lookup can still deliver -1, since a "RUX" code is passed through unchecked.
  if (id == -1)
  {
    error_line(op, ": We encountered an unknown shift model (type: " + std::to_string(m) +
                       " id: -1): " + shift_method_name(m) + authority);
    return false;
  }
  s.shiftMethod = m;
  s.shiftCode = id;
  return true;
}

// The part common to static and time-dependent matrices: codes, rotation convention, matrix
// variant and angle unit. `texts` carries the caller's name and messages. On failure `s` may be
// partly filled, so the caller has to discard it.
bool zlt_formatter::matrix_fields(const transformation_matrix& m, int32_t code, int32_t method,
                                  const matrix_texts& texts, sHdrDatumShiftRecord& s)
{
  s.shiftMethod = method;
  s.shiftCode = code;
  if (code == -1 || method == -1)
  {
    error_line(texts.op, texts.variant + std::to_string(m.transformation_variant()));
    return false;
  }
  // Convention 0 sets the coordinate frame flag and convention 1 leaves it clear. The flag is
  // combined with |= so that other flags in the record survive.
  if (m.rotation_conv() == 0)
    s.flags |= kHdrCoordinateFrameFlag;
  else if (m.rotation_conv() != 1)
  {
    error_line(texts.op, texts.convention + std::to_string(m.rotation_conv()));
    return false;
  }
  if (m.matrix_variant() < 0 || m.matrix_variant() > 2)
  {
    error_line(texts.op, texts.matrix_variant + std::to_string(m.matrix_variant()));
    return false;
  }
  s.variant = m.matrix_variant();
  // The rotations are copied without conversion, so this field has to name their unit: 1 for
  // microradians, 0 for arcseconds. Another unit cannot be expressed and is refused.
  if (m.angle_unit().is_equivalent(unit_of_measure::microradian()))
    s.rotationUnit = 1;
  else if (m.angle_unit().is_equivalent(unit_of_measure::arcsecond()))
    s.rotationUnit = 0;
  else
  {
    error_line(texts.op, texts.angle_unit);
    return false;
  }
  return true;
}

namespace
{

// Plain copy in the units of the matrix; matrix_fields has to record the angle unit for the
// rotations to be readable.
void seven_values(const transformation_matrix& m, sHdrDatumShiftRecord& s)
{
  s.translation[0] = m.translation.x;
  s.translation[1] = m.translation.y;
  s.translation[2] = m.translation.z;
  s.rotation[0] = m.rotation.x;
  s.rotation[1] = m.rotation.y;
  s.rotation[2] = m.rotation.z;
  s.scale = m.scale_difference;
}

} // namespace

// Writes a static matrix to record 206. The scale difference has to be in parts per million,
// because this handler stores no scale unit.
bool zlt_formatter::handle_transform_matrix(const transformation_matrix& m, sHdrDatumShiftRecord& s)
{
  static const matrix_texts texts{"handle_transform_matrix",
                                  ": We encountered an unsupported transformation_matrix variant: ",
                                  ": transformation_matrix().rotation_conv() returned a unsupported value: ",
                                  ": transformation_matrix().matrix_variant() returned a unsupported value: ",
                                  ": transformation_matrix().angle_unit() returned a unsupported value."};
  if (!matrix_fields(m, shift_code_of_matrix(&m, false), shift_code_of_matrix(&m, true), texts, s))
    return false;
  seven_values(m, s);
  if (!m.scale_unit().is_equivalent(unit_of_measure::part_per_million()))
  {
    error_line(texts.op, ": transformation_matrix().scale_unit() returned a unsupported value.");
    return false;
  }
  return true;
}

// Spreads a time-dependent matrix over three records: the base values go to `s`, their yearly or
// other rates to `r` and the epochs to `e`. The caller must pass zeroed records, since fields that
// a type does not use are left alone.
bool zlt_formatter::handle_transform_matrix_epoch(const transformation_matrix_epoch& m, sHdrDatumShiftRecord& s,
                                                  sHdrDatumEpochRecord& r, sHdrDatumEpochExtensionRecord& e)
{
  static const matrix_texts texts{"handle_transform_matrix_epoch",
                                  ": We encountered an unsupported transformation_matrix_epoch variant:",
                                  ": transform_matrix_epoch().rotation_conv() returned a unsupported value: ",
                                  ": transformation_matrix_epoch().matrix_variant() returned a unsupported value: ",
                                  ": transform_matrix_epoch().angle_unit() returned a unsupported value."};
  if (!matrix_fields(m, shift_code_of_matrix_epoch(&m, false), shift_code_of_matrix_epoch(&m, true), texts, s))
    return false;
  // The type decides where the transformation epoch goes: type 1 and type 2 have a field each, and
  // type 3 stores the reference epoch alone.
  switch (m.type)
  {
  case 1:
    e.epochKind = 1;
    e.referenceEpoch = m.reference_epoch;
    e.epochOfKind1 = m.transformation_epoch;
    break;
  case 2:
    e.epochKind = 2;
    e.referenceEpoch = m.reference_epoch;
    e.epochOfKind2 = m.transformation_epoch;
    break;
  case 3:
    e.epochKind = 3;
    e.referenceEpoch = m.reference_epoch;
    break;
  default:
    error_line(texts.op,
               ": transformation_matrix_epoch() seems to be of an unknown epoch type: " + std::to_string(m.type));
    return false;
  }
  // Record 206 holds the values at the reference epoch and record 246 their rates; the matrix's
  // own values are those evaluated at the effective epoch.
  s.translation[0] = m.base_translation.x;
  s.translation[1] = m.base_translation.y;
  s.translation[2] = m.base_translation.z;
  s.rotation[0] = m.base_rotation.x;
  s.rotation[1] = m.base_rotation.y;
  s.rotation[2] = m.base_rotation.z;
  s.scale = m.base_scale_difference;
  // The rates keep the order and signs of the base values, so component i of record 246 belongs to
  // component i of record 206.
  r.translation[0] = m.translation_rates.x;
  r.translation[1] = m.translation_rates.y;
  r.translation[2] = m.translation_rates.z;
  r.rotation[0] = m.rotation_rates.x;
  r.rotation[1] = m.rotation_rates.y;
  r.rotation[2] = m.rotation_rates.z;
  r.scale = m.scale_rate;
  if (!m.scale_unit().is_equivalent(unit_of_measure::part_per_million()) &&
      !m.scale_unit().is_equivalent(unit_of_measure::part_per_billion()))
  {
    error_line(texts.op, ": transform_matrix_epoch().scale_unit() returned a unsupported value.");
    return false;
  }
  return true;
}

// Writes a polynomial shift by its codes and, when a matrix accompanies it, by that matrix. No
// coefficient is stored.
bool zlt_formatter::handle_transform_poly(const transformation_polynomial& t, sHdrDatumShiftRecord& s,
                                          sHdrDatumShiftExtensionRecord& p)
{
  static constexpr const char* op = "handle_transform_poly";
  if (const auto* h = dynamic_cast<const transformation_matrix*>(t.accompanying.get()))
  {
    // Since the coefficients are not written, the polynomial must be the one that
    // make_osi_polynomial_transformation builds from the same matrix; a different one would be
    // lost silently and is refused instead.
    const std::unique_ptr<transformation_polynomial> expected = make_osi_polynomial_transformation(h);
    if (!expected || !equal_polynomials(*expected, t))
    {
      error_line(op, ": We encountered an unsupported transformation_polynomial()");
      return false;
    }
    if (!handle_transform_matrix(*h, s))
    {
      error_line(op, ": We encountered an error while executing handle_transform_matrix()");
      return false;
    }
    update_shift_record(*h, p);
  }
  // Has to follow handle_transform_matrix, which puts the matrix's own codes into `s`. A matrix of
  // variant 0 leaves 0 and 0 there, and polynomial variant 11 replaces them by method 7 and code
  // 54.
  s.shiftMethod = shift_code_of_polynomial(&t, true);
  s.shiftCode = shift_code_of_polynomial(&t, false);
  if (s.shiftMethod == -1 || s.shiftCode == -1)
  {
    error_line(op, ": We encountered an unsupported transformation_polynomial variant: " +
                       std::to_string(t.transformation_variant()));
    return false;
  }
  return true;
}

// Goes through the manager's transformations once: HARN shifts become marks on datum records, null
// and implicit ones are dropped, and the first remaining one is written as a shift. Afterwards
// datum records without a connecting shift are removed. The datum records must already be in `out`
// in the order of the manager's datums, because indexes are used as list positions. A false result
// can leave earlier changes in `out`.
bool zlt_formatter::handle_transformations(coordinate_manager& manager, zlt_record_map& out)
{
  static constexpr const char* op = "handle_transformations";
  const int d = manager.datum_count();
  const int t = manager.transformation_count();
  if (d == 0)
  {
    error_line(op, ": coordinate_manager::datum_count() returned zero geodetic datums");
    return false;
  }
  // A chain of d datums has d - 1 transformations. A mismatch is reported, but the step goes on
  // with what is there.
  if (d != t + 1)
    error_line(op, ": Unexpected number of transformations found (transformation_count: " + std::to_string(t) +
                       ") (datum_count: " + std::to_string(d) + ")");

  // operator[] creates the list when it is missing, which is why an empty one is erased at the
  // end.
  auto& datums = out[kRecordEllipsoid];
  // Gives the datum records at positions `moved` and 1 the slots 2 and moved + 1.
  const auto exchange = [&](int moved) {
    // `moved` is greater than 1 at both calls, so this test also covers position 1. The payloads
    // stay in place and just their numbers change: exchange(3) gives position 3 the number 2 and
    // position 1 the number 4.
    if (int(datums.size()) > moved)
    {
      set_slot(datums[size_t(moved)], 2);
      set_slot(datums[1], moved + 1);
    }
  };

  // Counts the transformation chosen for writing; HARN, null and implicit ones are passed over
  // before the count and do not use up the place.
  int written = 0;
  for (int i = 0; i < t; ++i)
  {
    const transformation_definition* def = manager.transformation_at(i);
    const transformation* T = def ? def->get_transformation() : nullptr;
    if (!T)
      continue;
    // Zero-based datum indexes; the records use slots, which are one higher.
    int src = def->source_datum.index;
    int tgt = def->target_datum.index;
    const geo2::authority& A = def->authority;
    const std::string pair = def->source_datum.name + ":" + std::to_string(src) + " => " + def->target_datum.name +
                             ":" + std::to_string(tgt);

    // A HARN shift gets no record of its own. The datum with the lower index is marked with the
    // model id and method 3, and the marks are read again after the loop. Between datums 0 and 1
    // the mark goes to position 0.
    if (shift_code_of_transformation(T, true) == 3)
    {
      int32_t id = -1;
      if (get_shift_model_info(A, id))
      {
        const int at = std::min(src, tgt);
        if (at >= 0 && at < int(datums.size()))
        {
          sHdrEllipsoidRecord r = datum_at(datums[size_t(at)]);
          r.shiftReference = static_cast<int16_t>(id);
          r.shiftMethod = 3;
          store(datums[size_t(at)], r);
        }
      }
      else
        error_line(op,
                   ": get_shift_model_info() failed to find HARN shift for " + A.name + ":" + std::to_string(A.code));
      continue;
    }
    if (dynamic_cast<const null_transformation*>(T))
    {
      // A null transformation makes its two datums equivalent, so the one with the higher index is
      // dropped: for 0 => 1 this is slot 2.
      remove_datum_record(std::max(src, tgt) + 1, "null transform", out);
      log_line(op, ": dropping transformation: " + pair + " (null transform)");
      continue;
    }
    if (T->status == status_implicit)
    {
      log_line(op, ": dropping transformation: " + pair + " (status added)");
      continue;
    }

    // Only the first usable shift is written. A later one stops the loop before it renumbers:
    // giving its datums slots 1 and 2 would move the written shift onto a datum it does not
    // connect.
    if (written >= 1)
      break;
    ++written;

    // Brings both ends down to index 0 or 1, since the written shift must connect slots 1 and 2.
    // For 0 => 3, exchange(3) gives the target's record number 2 and tgt becomes 1, so the shift
    // is written as 1 to 2.
    if (tgt > 1)
    {
      if (src != 0)
        tgt = 0;
      else
      {
        exchange(tgt);
        tgt = 1;
      }
    }
    // Runs after the target was reduced and relies on its new value. For 3 => 0 the source's
    // record gets number 2 and the shift is written as 2 to 1, which keeps its direction.
    if (src > 1)
    {
      if (tgt != 0)
        src = 0;
      else
      {
        exchange(src);
        src = 1;
      }
    }
    // Zeroed for this shift, so parts that its handler does not fill are written as zeros, for
    // example the epoch records of a static matrix.
    sHdrDatumShiftRecord S{};
    sHdrDatumShiftExtensionRecord P{};
    sHdrDatumEpochRecord R{};
    sHdrDatumEpochExtensionRecord E{};
    S.sourceDatum = src + 1;
    S.targetDatum = tgt + 1;

    bool ok = true;
    // Names the step in the error message after the chain; the branches that can fail set it.
    const char* handler = nullptr;
    if (dynamic_cast<const transformation_grid*>(T))
    {
      handler = "handle_transform_grid()";
      ok = handle_transform_grid(*T, A, S);
    }
    else if (const auto* g = dynamic_cast<const transformation_geographic*>(T))
    {
      handler = "handle_transform_geo()";
      // An abridged Molodensky shift has three translations; rotation and scale stay zero.
      S.translation[0] = g->dx;
      S.translation[1] = g->dy;
      S.translation[2] = g->dz;
      S.shiftMethod = shift_code_of_geographic(T, true);
      S.shiftCode = shift_code_of_geographic(T, false);
      if (S.shiftMethod == -1 || S.shiftCode == -1)
      {
        std::cerr << kFormatterPrefix << "handle_transform_geo"
                  << ": We encountered an unsupported transformation_geographic variant: "
                  << g->transformation_variant() << '\n';
        ok = false;
      }
    }
    else if (dynamic_cast<const norway_offshore_transformation*>(T))
    {
      handler = "handle_transform_norway()";
      S.shiftMethod = shift_code_of_norway_offshore(T, true);
      S.shiftCode = shift_code_of_norway_offshore(T, false);
      if (S.shiftMethod == -1 || S.shiftCode == -1)
      {
        std::cerr << kFormatterPrefix << "handle_transform_norway"
                  << ": We encountered an unsupported norway_offshore_transformation variant: "
                  << T->transformation_variant() << '\n';
        ok = false;
      }
    }
    else if (const auto* poly = dynamic_cast<const transformation_polynomial*>(T))
    {
      handler = "handle_transform_poly()";
      ok = handle_transform_poly(*poly, S, P);
    }
    else if (const auto* me = dynamic_cast<const transformation_matrix_epoch*>(T))
    {
      // The time-dependent test must stand before the plain matrix one: a
      // transformation_matrix_epoch is also a transformation_matrix, and the later branch would
      // write it without rates and epochs.
      if (me->transformation_variant() == 3)
        update_shift_record(*me, P);
      handler = "handle_transform_matrix_epoch()";
      ok = handle_transform_matrix_epoch(*me, S, R, E);
    }
    else if (const auto* m = dynamic_cast<const transformation_matrix*>(T))
    {
      // The rotation point belongs to the ten-parameter variant; for other variants record 188
      // keeps rotationPointSet = 0.
      if (m->transformation_variant() == 3)
        update_shift_record(*m, P);
      handler = "handle_transform_matrix()";
      ok = handle_transform_matrix(*m, S);
    }
    else
      continue; // a type without a record: counted as written, nothing appended

    if (!ok)
    {
      // A failing handler ends the whole step before its half-filled records are appended.
      error_line(op, std::string(": We encountered an error while executing ") + handler);
      return false;
    }
    add_shift_records(S, P, R, E, out);
  }

  // count is asked first, because operator[] alone would leave an empty shift list in the map.
  const size_t shifts = out.count(kRecordDatumShift) ? out[kRecordDatumShift].size() : 0;
  // Two or more datums but no shift written. If one of the first two carries a HARN mark, a shift
  // with zero values is added to connect them; otherwise the one with the higher number is
  // dropped, so numbers 1 and 2 leave 1.
  if (datums.size() >= 2 && shifts == 0)
  {
    const sHdrEllipsoidRecord d1 = datum_at(datums[0]);
    const sHdrEllipsoidRecord d2 = datum_at(datums[1]);
    if (d1.shiftMethod == 3 || d2.shiftMethod == 3)
    {
      sHdrDatumShiftRecord S{};
      sHdrDatumShiftExtensionRecord P{};
      sHdrDatumEpochRecord R{};
      sHdrDatumEpochExtensionRecord E{};
      // Taken from the records themselves rather than from their positions, because set_slot may
      // have changed the numbers.
      S.sourceDatum = d1.number;
      S.targetDatum = d2.number;
      add_shift_records(S, P, R, E, out);
    }
    else
      remove_datum_record(std::max(d1.number, d2.number), "no transform", out);
  }
  else if (datums.size() > 2 && shifts == 1)
  {
    sHdrDatumShiftRecord S{};
    std::memcpy(&S, out[kRecordDatumShift][0].data(), sizeof S);
    // Keeps the two datums that the single shift connects. With four records numbered 1 to 4 and a
    // shift 0 => 3, the exchange left the numbers 1, 4, 3, 2; slots 4 and 3 go and the shift's own
    // two remain.
    if (S.sourceDatum <= 2 && S.targetDatum <= 2)
      remove_datum_record(S.sourceDatum, S.targetDatum, "missing transform", out);
  }
  // Must come last, because erasing the entry ends the life of the list that `datums` refers to.
  // Without it an empty datum list would stay in the map.
  if (datums.empty())
    out.erase(kRecordEllipsoid);
  return true;
}

} // namespace Rux::geo2::db
