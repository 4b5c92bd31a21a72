/*
 * Writes WKT text for EPSG coordinate transformations, mostly by reading an operation's row and
 * parameter rows from the dataset's SQLite tables and turning them into nested elements. Each
 * writer appends in a fixed order, since the brackets opened by form_keyword and method_block are
 * closed by hand near its end. Values pass through a unit conversion and a key lookup into a
 * parameter map, which the shared elements part renders. Messages are appended to the caller's
 * errors string and never cleared here, so text can come back together with messages. An empty
 * result means that no transformation was written.
 */
#include "libraries/geo2/epsg/epsg_transformation_wkt.h"
#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/epsg/method_codes.h"
#include "libraries/geo2/transformations/angle_text.h"

#include <cctype>
#include <limits>
#include <sqlite3.h>

namespace Rux::geo2
{

// Only references are kept, so the store, caches and other parts must outlive this object. Nothing
// is read from the database here.
epsg_transformation_wkt::epsg_transformation_wkt(epsg_store& store, const epsg_names& names, epsg_caches& caches,
                                                 epsg_naming& naming, epsg_lookups& lookups, epsg_elements& elements,
                                                 epsg_crs_wkt& crs_wkt)
    : store_(store), names_(names), caches_(caches), naming_(naming), lookups_(lookups), elements_(elements),
      crs_wkt_(crs_wkt)
{}

namespace
{

using code_t = epsg_transformation_wkt::code_t;

// One row of the operation table. SQLite returns 0 for a NULL number, so an operation stored
// without an accuracy or a system code reads the same as one stored with 0.
struct operation_row
{
  std::string name;
  code_t source = 0;
  code_t target = 0;
  code_t method = 0;
  double accuracy = 0.0;
};

// One parameter of an operation, either a number with its unit or a reference to a grid file. The
// writers decide by the file text: when it is not empty, value and unit are ignored.
struct parameter_row
{
  code_t code = 0;
  double value = 0.0;
  std::string file;
  code_t unit = 0;
};

// The transformation's row; false (with a failed prepare recorded) when it is not a
// transformation of the dataset.
bool operation_of(epsg_store& store, code_t code, operation_row& row)
{
  // query_rows reports whether the query could run, not whether it matched, so the callback sets a
  // flag of its own. An unknown code gives a completed query with found still false.
  bool found = false;
  const bool complete =
      query_rows(store,
                 "SELECT coord_op_name,source_crs_code,target_crs_code,area_of_use_code,coord_op_method_code,"
                 "coord_op_accuracy FROM epsg_coordoperation WHERE coord_op_type='transformation' AND coord_op_code=" +
                     std::to_string(code) + ";",
                 nullptr, [&](sqlite3_stmt* st) {
                   row.name = epsg_store::column_text(st, 0);
                   row.source = sqlite3_column_int(st, 1);
                   row.target = sqlite3_column_int(st, 2);
                   // The indexes follow the SELECT list, where column 3 is the area of use that
                   // this row does not keep. Adding or moving a selected column means renumbering
                   // these reads.
                   row.method = sqlite3_column_int(st, 4);
                   row.accuracy = sqlite3_column_double(st, 5);
                   found = true;
                 });
  return found && complete;
}

// All parameter rows of the operation, read before any is evaluated; false when the
// statement cannot be prepared.
bool parameters_of(epsg_store& store, code_t code, std::vector<parameter_row>& rows)
{
  // Rows are appended to whatever the vector already holds, so callers pass an empty one. An
  // operation without parameters still returns true and leaves it empty.
  return query_rows(store,
                    "SELECT parameter_code,parameter_value,param_value_file_ref,uom_code FROM "
                    "epsg_coordoperationparamvalue WHERE coord_op_code=" +
                        std::to_string(code) + " ORDER BY parameter_code;",
                    nullptr, [&](sqlite3_stmt* st) {
                      parameter_row row;
                      row.code = sqlite3_column_int(st, 0);
                      row.value = sqlite3_column_double(st, 1);
                      row.file = epsg_store::column_text(st, 2);
                      row.unit = sqlite3_column_int(st, 3);
                      rows.push_back(std::move(row));
                    });
}

std::string lowered(std::string text)
{
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF, which a plain char outside ASCII can be.
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool file_ends_with(const std::string& text, const char* end)
{
  // The size is compared first because the subtraction is unsigned and would wrap for a text
  // shorter than the ending. The match is case-sensitive, so "grid.GSB" does not end with ".gsb".
  const std::string tail(end);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The unit a Helmert value is written in, 0 for values that keep theirs.
code_t geographic_target_unit(code_t parameter)
{
  // The ranges give metres, arc-seconds and ppm in turn. The coordinates of an evaluation point
  // are lengths too and also go to metres. The final 0 tells converted to leave the value in its
  // stored unit.
  if (parameter >= 8605 && parameter <= 8607)
    return 9001;
  if (parameter >= 8608 && parameter <= 8610)
    return 9104;
  if (parameter == 8611)
    return 9202;
  if (parameter == 8617 || parameter == 8618 || parameter == 8667)
    return 9001;
  return 0;
}

// Adds the target units of the yearly rates and the reference epoch to those of the plain Helmert
// values. A rate has to end up in its value's unit per year, because time_dependent_helmert_wkt
// multiplies it by years and adds it directly. Codes outside 1040 to 1047 fall through to the
// geographic table.
code_t geocentric_target_unit(code_t parameter)
{
  if (parameter >= 1040 && parameter <= 1042)
    return 1042;
  if (parameter >= 1043 && parameter <= 1045)
    return 1043;
  if (parameter == 1046)
    return 1041;
  if (parameter == 1047)
    return 1029;
  return geographic_target_unit(parameter);
}

// The offsets of the geographic-offset methods: the reader takes a bare latitude or
// longitude offset in degrees under "ey" and "ex" and a height offset in metres under
// "dz"; under their dataset names, or in arc-seconds, they would read as no shift.
bool is_geographic_offset(code_t method, code_t parameter)
{
  return (method == 9619 || method == 9660) && (parameter == 8601 || parameter == 8602 || parameter == 8603);
}

// Valid only after is_geographic_offset has accepted the parameter, as every code other than 8603
// is taken for an angle. A translation such as 8605 would be given degrees here.
code_t offset_target_unit(code_t parameter)
{
  return parameter == 8603 ? 9001 : 9102;
}

// Under the same precondition as offset_target_unit, but with the opposite default: here every
// code other than 8601 and 8602 becomes the height key.
const char* offset_key(code_t parameter)
{
  return parameter == 8601 ? "ey" : parameter == 8602 ? "ex" : "dz";
}

// The magnitude of a signed code; 0 (no operation) for the one code without one.
code_t absolute_code(code_t code)
{
  // Negating the smallest value overflows, which is undefined behaviour for signed integers, so it
  // is caught before the negation.
  if (code == std::numeric_limits<code_t>::min())
    return 0;
  return code < 0 ? -code : code;
}

// These parameters locate the point a transformation turns about and are not shifts. Reversing a
// transformation must keep them as they are, as a negated coordinate would name a different point.
bool is_evaluation_point(code_t parameter)
{
  return parameter == 8617 || parameter == 8618 || parameter == 8667;
}

// Opens the outermost element, which the caller must close. Pass only the two defined forms: any
// other value would open TRANSFORM and PARAM_MT here, while the callers close PARAM_MT only for
// transform_form.
const char* form_keyword(int form)
{
  return form == epsg_transformation_wkt::geogtran_form ? "GEOGTRAN[" : "TRANSFORM[";
}

// The two forms nest differently. METHOD is complete at once and the parameters follow it as
// siblings, whereas PARAM_MT stays open so that the parameters fall inside it, and the caller
// closes it after the accuracy and the method's authority.
std::string method_block(int form, const std::string& method)
{
  return form == epsg_transformation_wkt::geogtran_form ? "METHOD[" + epsg_authority::quote_string(method) + "],"
                                                        : "PARAM_MT[" + epsg_authority::quote_string(method) + ",";
}

} // namespace

// The value in the target unit; as stored when either unit is unknown.
static double converted(const epsg_caches& caches, double value, code_t from, code_t to)
{
  // A target of 0 means keep the value, and equal units return early without a rounding step.
  // Otherwise the stored factor goes to the common base unit and the target's factor divides it
  // out: 500 millimetres to metres is 500 * 0.001 / 1 = 0.5.
  if (to == 0 || from == to)
    return value;
  const auto f = caches.units().find(from);
  const auto t = caches.units().find(to);
  if (f == caches.units().end() || t == caches.units().end())
    return value;
  return value * f->second.factor / t->second.factor;
}

std::string epsg_transformation_wkt::transformation_wkt(code_t code, int form, std::string& errors, code_t crs)
{
  // The direction has to be taken before the next line drops the sign. From there on the code is
  // only a database key, and sign decides the order of the systems and the sign of the shifts.
  const double sign = code < 0 ? -1.0 : 1.0;
  code = absolute_code(code);
  std::string text;
  operation_row op;
  if (operation_of(store_, code, op))
  {
    const std::string name = epsg_names::sanitized_name("", op.name, naming_.name_case());
    // A system on a shifted prime meridian stands for its Greenwich partner.
    const auto rotated = [&](code_t system) {
      const auto found = caches_.rotation_sources().find(system);
      return found == caches_.rotation_sources().end() ? code_t(0) : found->second;
    };
    if (crs != 0 && crs == op.source)
      op.source = rotated(op.source);
    if (crs != 0 && crs == op.target)
      op.target = rotated(op.target);
    // Geocentric-domain methods need other method names and the unit table that knows rates, so
    // they leave before any parameter is read. The other method reads the operation row again from
    // its code.
    if (geocentric_method_codes.count(op.method))
      return geocentric_transformation_wkt(code, form, errors);
    std::vector<parameter_row> rows;
    const auto method_name = caches_.method_names().find(op.method);
    if (parameters_of(store_, code, rows) && method_name != caches_.method_names().end())
    {
      text = form_keyword(form) + epsg_authority::quote_string(name) + ",";
      // A reversed transformation names its target first. This swap and the negated values below
      // belong together: with only one of them the text would describe a shift in the wrong
      // direction.
      const code_t first = sign < 0 ? op.target : op.source;
      const code_t second = sign < 0 ? op.source : op.target;
      text += crs_wkt_.crs_wkt(first, false, 0, errors) + ",";
      text += crs_wkt_.crs_wkt(second, false, 0, errors) + ",";
      std::string method;
      // These methods get fixed names; the others use the dataset's own method name after
      // sanitizing.
      switch (op.method)
      {
      case 9603: method = "geocentric_translation"; break;
      case 9606: method = "position_vector"; break;
      case 9607: method = "coordinate_frame"; break;
      case 9636: method = "molodensky_badekas"; break;
      case 1063: method = "molodensky_badekas_position_vector"; break;
      default: method = epsg_names::sanitized_name("", method_name->second, 0); break;
      }
      text += method_block(form, method);
      parameter_map parameters;
      bool file_written = false;
      for (const parameter_row& row : rows)
      {
        if (row.file.empty())
        {
          const auto wkt_name = caches_.parameter_wkt_names().find(row.code);
          // A numeric parameter without a WKT name is left out without a message.
          if (wkt_name == caches_.parameter_wkt_names().end())
            continue;
          double value = row.value;
          // A packed sexagesimal value is in degrees once unpacked; converted with the
          // packed unit's factor it would be wrong by that factor.
          code_t unit = row.unit;
          // Packed values hold digits, not a decimal fraction: 12.3045 in unit 9110 is 12 degrees
          // 30 minutes 45 seconds, or 12.5125 degrees. The tiny factor lifts a number stored just
          // below its decimal form, which could otherwise lose its last digit when split into
          // fields.
          if (row.unit == 9110)
            value = packed_dms_to_degrees(value * (1.0 + 5e-16)); // DDD.MMSSsss
          else if (row.unit == 9121)
            value = packed_dms_int_to_degrees(value * (1.0 + 5e-16)); // DDDMMSS.sss
          if (row.unit == 9110 || row.unit == 9121)
            unit = 9102;
          // Offsets need degrees where the Helmert table would leave their unit alone. A latitude
          // offset of 3.6 arc-seconds becomes 3.6 / 3600 = 0.001 degrees, and -0.001 when the
          // transformation is reversed.
          const bool offset = is_geographic_offset(op.method, row.code);
          value =
              converted(caches_, value, unit, offset ? offset_target_unit(row.code) : geographic_target_unit(row.code));
          std::string key = wkt_name->second;
          if (form == transform_form)
          {
            // The offset test comes before the general key table so that its bare keys win.
            // GEOGTRAN keeps the dataset's WKT name, and so does a TRANSFORM parameter without an
            // entry in the table.
            const auto found = names_.parameter_keys().find(key);
            if (offset)
              key = offset_key(row.code);
            else if (found != names_.parameter_keys().end())
              key = found->second;
          }
          if (!is_evaluation_point(row.code))
            value *= sign;
          parameters[key] = value;
        }
        else if (form == geogtran_form)
        {
          // GEOGTRAN carries the file reference as the parameter's name with a placeholder value
          // of 0. It goes through the map, so it is written with the numeric parameters after the
          // loop.
          parameters[row.file] = 0.0;
        }
        else
        {
          // TRANSFORM needs a keyword saying what the grid holds. The parameter's WKT name decides
          // first, and the file's ending only when there is none. The file has no sign to flip, so
          // a reversed grid transformation differs only in the order of its systems.
          std::string file_name;
          const auto wkt_name = caches_.parameter_wkt_names().find(row.code);
          if (wkt_name != caches_.parameter_wkt_names().end())
            file_name = epsg_names::sanitized_name("", wkt_name->second, 2);
          else if (file_ends_with(row.file, ".las"))
            file_name = "latitude_difference_file";
          else if (file_ends_with(row.file, ".los"))
            file_name = "longitude_difference_file";
          else if (file_ends_with(row.file, ".gsb") || file_ends_with(row.file, ".bin"))
            file_name = "latitude_and_longitude_difference_file";
          if (file_name.empty())
          {
            // The row is skipped but the transformation is still written, so the caller learns of
            // the gap only from errors.
            errors += "Parameter not found. ";
          }
          else
          {
            text += "PARAMETER[" + epsg_authority::quote_string(file_name) + "," +
                    epsg_authority::quote_string(row.file) + "],";
            file_written = true;
          }
        }
      }
      // A grid transformation has its file and needs no numeric value.
      if (!parameters.empty() || !file_written)
        text += elements_.parameters_wkt(parameters, errors, false);
      // Accuracy and the method's authority are the last items inside PARAM_MT, and the "],"
      // closes it. GEOGTRAN has no open block at this point.
      if (form == transform_form)
        text += "PARAMETER[\"transformation_accuracy\"," + naming_.writer().format_number(op.accuracy, -1) + "]," +
                epsg_authority::authority_wkt(op.method) + "],";
    }
  }
  // The text is started only once the operation, its parameters and its method name have all been
  // found, so empty covers a failure of any of them.
  if (text.empty())
  {
    errors += "No transform found. ";
    return text;
  }
  // The authority carries the code without its sign. A reversed transformation therefore has the
  // same authority as the forward one.
  return text + epsg_authority::authority_wkt(code) + "]";
}

bool epsg_transformation_wkt::transformation_info(code_t code, std::string& description, std::string& accuracy,
                                                  std::string& area_name, std::string& wkt, std::string& errors,
                                                  code_t& method)
{
  // The sign is kept apart because the query and the description use the positive code, while the
  // WKT request needs the direction back.
  const code_t sign = code < 0 ? -1 : 1;
  code = absolute_code(code);
  bool found = false;
  // The row is read first and the WKT written after the statement is done.
  std::string name, version;
  code_t area = 0;
  double accuracy_value = 0.0;
  const bool complete = query_rows(
      store_,
      "SELECT coord_op_name,coord_tfm_version,area_of_use_code,coord_op_method_code,coord_op_accuracy,remarks,"
      "deprecated FROM epsg_coordoperation WHERE coord_op_type='transformation' AND coord_op_code=" +
          std::to_string(code) + ";",
      nullptr, [&](sqlite3_stmt* st) {
        name = epsg_store::column_text(st, 0);
        version = epsg_store::column_text(st, 1);
        area = sqlite3_column_int(st, 2);
        method = sqlite3_column_int(st, 3);
        accuracy_value = sqlite3_column_double(st, 4);
        found = true;
      });
  if (!found || !complete)
    return false;
  description = "EPSG Code " + std::to_string(code) + " : " + name + " : " + version;
  area_of_use_degrees found_area;
  // An area that cannot be found leaves area_name as the caller passed it and does not make the
  // call fail.
  if (lookups_.find_area(area, found_area))
    area_name = found_area.name;
  accuracy = epsg_names::number_text(accuracy_value);
  // The result of this step does not affect the return value: the method returns true even when
  // wkt is empty, with the reason in errors.
  wkt = transformation_wkt(sign * code, transform_form, errors, 0);
  return true;
}

std::string epsg_transformation_wkt::geocentric_transformation_wkt(code_t code, int form, std::string& errors)
{
  code = absolute_code(code);
  std::string text;
  operation_row op;
  std::vector<parameter_row> rows;
  // The order of the tests matters, as op.method is filled only once operation_of has succeeded
  // and the name lookup depends on it.
  if (operation_of(store_, code, op) && parameters_of(store_, code, rows) && caches_.method_names().count(op.method))
  {
    text = form_keyword(form) +
           epsg_authority::quote_string(epsg_names::sanitized_name("", op.name, naming_.name_case())) + ",";
    text += crs_wkt_.crs_wkt(op.source, false, 0, errors) + ",";
    text += crs_wkt_.crs_wkt(op.target, false, 0, errors) + ",";
    std::string method;
    switch (op.method)
    {
    case 1031: method = "geocentric_translation"; break;
    case 1032: method = "coordinate_frame"; break;
    case 1033: method = "position_vector"; break;
    // The reader needs a name for every method it is handed.
    case 1034: method = "molodensky_badekas"; break;
    case 1061: method = "molodensky_badekas_position_vector"; break;
    case 1053: method = "time_dependent_position_vector"; break;
    case 1056: method = "time_dependent_coordinate_frame"; break;
    default: break;
    }
    text += method_block(form, method);
    parameter_map parameters;
    for (const parameter_row& row : rows)
    {
      const auto wkt_name = caches_.parameter_wkt_names().find(row.code);
      std::string key = wkt_name == caches_.parameter_wkt_names().end() ? std::string() : wkt_name->second;
      if (form == transform_form)
      {
        const auto found = names_.parameter_keys().find(key);
        // Without a short key the WKT name is used in lower case, unlike in transformation_wkt,
        // which keeps its case.
        key = found != names_.parameter_keys().end() ? found->second : lowered(key);
      }
      parameters[key] = converted(caches_, row.value, row.unit, geocentric_target_unit(row.code));
    }
    text += elements_.parameters_wkt(parameters, errors, false);
    if (form == transform_form)
      text += "PARAMETER[\"transformation_accuracy\"," + naming_.writer().format_number(op.accuracy, -1) + "]," +
              epsg_authority::authority_wkt(op.method) + "],";
  }
  if (text.empty())
  {
    errors += "No transform found. ";
    return text;
  }
  return text + epsg_authority::authority_wkt(code) + "]";
}

std::string epsg_transformation_wkt::time_dependent_helmert_wkt(code_t code, int form, double epoch,
                                                                std::string& errors)
{
  // An epoch before 1980 gives an empty text without any message, so callers have to test the text
  // and not errors.
  if (epoch < 1980.0)
    return {};
  code = absolute_code(code);
  std::string text;
  operation_row op;
  std::vector<parameter_row> rows;
  if (operation_of(store_, code, op) && parameters_of(store_, code, rows) && caches_.method_names().count(op.method))
  {
    text = form_keyword(form) +
           epsg_authority::quote_string(epsg_names::sanitized_name("", op.name, naming_.name_case())) + ",";
    text += crs_wkt_.crs_wkt(op.source, false, 0, errors) + ",";
    text += crs_wkt_.crs_wkt(op.target, false, 0, errors) + ",";
    text += method_block(form, op.method == 1053 ? "Position_Vector" : op.method == 1056 ? "Coordinate_Frame" : "");
    // Every row is read before any value is evaluated: the rates and the reference
    // epoch may come after the values they apply to.
    std::map<code_t, double> values;
    double years = 0.0;
    for (const parameter_row& row : rows)
    {
      values[row.code] = converted(caches_, row.value, row.unit, geocentric_target_unit(row.code));
      // Years since the reference epoch, negative for an earlier date. The stored value is used
      // unconverted, so it must be a decimal year like epoch. Without a 1047 row years stays 0 and
      // the rates have no effect.
      if (row.code == 1047)
        years = epoch - row.value;
    }
    parameter_map parameters;
    for (const parameter_row& row : rows)
    {
      // Rates and the reference epoch are used up in the sums below and must not appear as
      // parameters, since the text describes a plain Helmert transformation at one epoch.
      if (row.code <= 1047)
        continue;
      const auto wkt_name = caches_.parameter_wkt_names().find(row.code);
      std::string key = wkt_name == caches_.parameter_wkt_names().end() ? std::string() : wkt_name->second;
      if (form == transform_form)
      {
        const auto found = names_.parameter_keys().find(key);
        if (found != names_.parameter_keys().end())
          key = found->second;
      }
      // A value's rate has the code 7565 lower. An evaluation point such as 8617 maps to 1052,
      // outside the rates, and so stays constant. With a value of 0.5, a rate of 0.01 a year, a
      // reference epoch of 2000 and an epoch of 2010, the result is 0.5 + 0.01 * 10 = 0.6.
      const auto rate = values.find(row.code - 7565); // 8605 -> 1040 ... 8611 -> 1046
      parameters[key] = values[row.code] + (rate != values.end() ? rate->second : 0.0) * years;
    }
    text += elements_.parameters_wkt(parameters, errors, false);
    if (form == transform_form)
      text += "PARAMETER[\"transformation_accuracy\"," + naming_.writer().format_number(op.accuracy, -1) + "]," +
              epsg_authority::authority_wkt(op.method) + "],";
  }
  if (text.empty())
  {
    errors += "No transform found. ";
    return text;
  }
  return text + epsg_authority::authority_wkt(code) + "]";
}

std::string epsg_transformation_wkt::method_template_wkt(const std::string& name, int form, code_t method,
                                                         code_t source, code_t target, std::string& errors)
{
  const std::string method_name = epsg_transformation_search::wkt_method_name(method);
  // Both this test and the query below fail before any text is started, so a template is never
  // returned half written.
  if (method_name.empty())
  {
    errors += "No transform found. ";
    return {};
  }
  std::vector<code_t> codes;
  if (!query_rows(store_,
                  "SELECT parameter_code FROM epsg_coordoperationparamusage WHERE coord_op_method_code=" +
                      std::to_string(method) + ";",
                  nullptr, [&](sqlite3_stmt* st) { codes.push_back(sqlite3_column_int(st, 0)); }))
  {
    errors += "No transform found. ";
    return {};
  }
  std::string text = form_keyword(form) + epsg_authority::quote_string(name) + ",";
  text += crs_wkt_.crs_wkt(source, false, 0, errors) + ",";
  text += crs_wkt_.crs_wkt(target, false, 0, errors) + ",";
  text += method_block(form, method_name);
  parameter_map parameters;
  for (const code_t parameter : codes)
  {
    const auto wkt_name = caches_.parameter_wkt_names().find(parameter);
    if (wkt_name == caches_.parameter_wkt_names().end())
      continue;
    std::string key = wkt_name->second;
    if (form == transform_form)
    {
      const auto found = names_.parameter_keys().find(key);
      key = found != names_.parameter_keys().end() ? found->second : lowered(key);
    }
    // The template only lists which parameters the method takes; the zeros are there to be filled
    // in. Parameters without a WKT name were skipped above without a message.
    parameters[key] = 0.0;
  }
  text += elements_.parameters_wkt(parameters, errors, false);
  // The two brackets close PARAM_MT and TRANSFORM. A template stands for no dataset operation, so
  // only its method has an authority.
  if (form == transform_form)
    return text + "PARAMETER[\"transformation_accuracy\",0]," + epsg_authority::authority_wkt(method) + "]]";
  // The last element's comma would leave the text unreadable.
  if (text.back() == ',')
    text.pop_back();
  return text + "]";
}

std::string epsg_transformation_wkt::null_transformation_wkt(int form, code_t source, code_t target,
                                                             std::string& errors)
{
  // A system needs no transformation to itself. The text is empty and errors is left alone, so
  // this case can be told from a failed lookup.
  if (source == target)
    return {};
  const std::string name = epsg_names::sanitized_name(
      "", lookups_.crs_name(source) + "_TO_" + lookups_.crs_name(target), naming_.name_case());
  std::string text = form_keyword(form) + epsg_authority::quote_string(name) + ",";
  text += crs_wkt_.crs_wkt(source, false, 1, errors) + ",";
  text += crs_wkt_.crs_wkt(target, false, 1, errors) + ",";
  if (form == transform_form)
  {
    // Three zero translations state that the systems coincide. The method is fixed, so no
    // operation row is read, and the parameter names are spelled out for each form.
    text += "PARAM_MT[\"geocentric_translation\",";
    text += elements_.parameters_wkt({{"dx", 0.0}, {"dy", 0.0}, {"dz", 0.0}}, errors, false);
    text += "PARAMETER[\"transformation_accuracy\",0]," + epsg_authority::authority_wkt(9603) + "]]";
  }
  else
  {
    text += "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",0],"
            "PARAMETER[\"Y_Axis_Translation\",0],PARAMETER[\"Z_Axis_Translation\",0]]";
  }
  return text;
}

std::string epsg_transformation_wkt::vertical_transformation_wkt(code_t code, int form, bool geographic_2d,
                                                                 std::string& errors)
{
  double sign = code < 0 ? -1.0 : 1.0;
  code = absolute_code(code);
  std::string text;
  operation_row op;
  if (operation_of(store_, code, op))
  {
    const std::string name = epsg_names::sanitized_name("", op.name, naming_.name_case());
    if (geographic_2d)
    {
      const code_t base =
          store_.select_code("source_geogcrs_code", op.source, "coord_ref_sys_code", "epsg_coordinatereferencesystem",
                             "coord_ref_sys_kind='geographic 2D' AND coord_ref_sys_code<32767");
      // Failing to find a 2D system is not fatal: the original source stays, a message is added
      // and the text is still written.
      if (base != 0)
        op.source = base;
      else
        errors += "No corresponding geographic 2d CRS was found. ";
    }
    std::vector<parameter_row> rows;
    const auto method_name = caches_.method_names().find(op.method);
    if (parameters_of(store_, code, rows) && method_name != caches_.method_names().end())
    {
      text = form_keyword(form) + epsg_authority::quote_string(name) + ",";
      std::string method = epsg_names::sanitized_name("", method_name->second, 0);
      // The dataset has several methods of this kind under different names, and the common part of
      // the name maps them to one. The test runs on the sanitized name, which is why it looks for
      // an underscore.
      if (method.find("Geographic3D_to") != std::string::npos)
        method = "Geoid_Height_Model";
      // Only a fixed height offset can be reversed, by negating one number. For other methods sign
      // is reset to 1, and that must happen before the values and the order of systems are worked
      // out below.
      if (op.method == 9616)
      {
        method = "Fixed_Height_Offset";
      }
      else if (sign < 0)
      {
        errors += "Not Reversible. Original order used. ";
        sign = 1.0;
      }
      text += method_block(form, method);
      parameter_map parameters;
      std::string grid_format;
      bool file_written = false;
      for (const parameter_row& row : rows)
      {
        if (row.file.empty())
        {
          const auto wkt_name = caches_.parameter_wkt_names().find(row.code);
          if (wkt_name == caches_.parameter_wkt_names().end())
            continue;
          std::string key = wkt_name->second;
          double value = row.value;
          // An offset of 0.3 metres requested with a negative code becomes -0.3, and the target
          // system is then written first.
          if (row.code == 8603)
          {
            key = "vertical_offset";
            value = converted(caches_, value, row.unit, 9001) * sign;
          }
          if (form == transform_form)
          {
            const auto found = names_.parameter_keys().find(key);
            if (found != names_.parameter_keys().end())
              key = found->second;
          }
          parameters[key] = value;
        }
        else if (form == geogtran_form)
        {
          parameters[row.file] = 0.0;
        }
        else
        {
          // The ending selects the format name the reader is given. An unknown ending adds a
          // message, but the file is still written. With several files the last recognised ending
          // sets the single format element written after the loop.
          if (file_ends_with(row.file, ".bin"))
            grid_format = "LLDLLD";
          else if (file_ends_with(row.file, ".byn"))
            grid_format = "NRCan";
          else if (file_ends_with(row.file, ".grd"))
            grid_format = "DSBB";
          else if (file_ends_with(row.file, ".gtx"))
            grid_format = "GTX";
          else
            errors += "File format unknown. ";
          text += "PARAMETER[\"geoid_model_file\"," + epsg_authority::quote_string(row.file) + "],";
          file_written = true;
        }
      }
      // Written once after all files, and only for TRANSFORM, because the GEOGTRAN branch never
      // sets a format.
      if (!grid_format.empty())
        text += "PARAMETER[\"file_format\"," + epsg_authority::quote_string(grid_format) +
                "],PARAMETER[\"interpolation_method\",\"spline\"],";
      if (!parameters.empty() || !file_written)
        text += elements_.parameters_wkt(parameters, errors, false);
      if (form == transform_form)
        text += "PARAMETER[\"transformation_accuracy\"," + naming_.writer().format_number(op.accuracy, -1) + "]," +
                epsg_authority::authority_wkt(op.method) + "],";
      // Here the systems follow the parameter block instead of preceding it. They depend on the
      // final value of sign, so a method that cannot be reversed keeps its original order.
      const code_t first = sign < 0 ? op.target : op.source;
      const code_t second = sign < 0 ? op.source : op.target;
      text += crs_wkt_.crs_wkt(first, false, 0, errors) + ",";
      text += crs_wkt_.crs_wkt(second, false, 0, errors) + ",";
    }
  }
  if (text.empty())
  {
    errors += "No transform found. ";
    return text;
  }
  return text + epsg_authority::authority_wkt(code) + "]";
}

} // namespace Rux::geo2
