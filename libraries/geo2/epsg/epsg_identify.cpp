/*
 * Finds the EPSG codes that belong to a WKT text and can write them back into its tree.
 * identify_crs runs a fixed cascade in which later steps use the codes of earlier ones: the
 * geographic base first, then the projected system on it, then compound and vertical systems, and
 * last units, flags, area and method. Within a step the stated authority is tried before names,
 * and names before datum or parameter comparison. A code of 0 means not found throughout.
 * Parameter trees of dataset conversions are cached, because one identification may compare many
 * candidates.
 */
#include "libraries/geo2/epsg/epsg_identify.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>
#include <sqlite3.h>
#include <string>

namespace Rux::geo2
{

epsg_identify::epsg_identify(epsg_store& store, epsg_caches& caches, epsg_lookups& lookups, epsg_elements& elements,
                             epsg_name_tables& name_tables, epsg_conversions& conversions,
                             epsg_vertical_names& vertical_names, epsg_projection_methods& methods,
                             epsg_crs_wkt& crs_wkt, epsg_chains& chains)
    : store_(store), caches_(caches), lookups_(lookups), elements_(elements), name_tables_(name_tables),
      conversions_(conversions), vertical_names_(vertical_names), methods_(methods), crs_wkt_(crs_wkt), chains_(chains)
{}

namespace
{

using code_t = epsg_identify::code_t;
const char* const crs_table = "epsg_coordinatereferencesystem";

// A text whose outer keyword is not listed here is taken as a wrapper, and identify_crs goes on
// with its first child.
bool is_crs_root(const std::string& keyword)
{
  return keyword == "GEOCCS" || keyword == "GEOGCS" || keyword == "PROJCS" || keyword == "COMPD_CS" ||
         keyword == "FITTED_CS";
}

// One read transaction over a whole identification: a single file lock instead of one for each of
// the cascade's statements (a third of its time otherwise), and one consistent view of the file.
// Inside a transaction that is already open nothing is begun or ended.
class read_transaction
{
public:
  // The BEGIN fails when a transaction is already open, which leaves open_ false, so the
  // destructor does not commit a transaction that belongs to someone else.
  explicit read_transaction(const epsg_store& store)
      : store_(store), open_(store.is_open() && store.execute("BEGIN;") == SQLITE_OK)
  {}
  ~read_transaction()
  {
    if (open_)
      store_.execute("COMMIT;");
  }
  read_transaction(const read_transaction&) = delete;
  read_transaction& operator=(const read_transaction&) = delete;

private:
  const epsg_store& store_;
  bool open_;
};

// The parameters a PROJCS gives in its GEOGCS's angular unit.
bool is_angle_parameter(const std::string& key)
{
  // Keys must already be in the sanitised, renamed form for this exact match. Anything not listed,
  // such as a scale factor or a false easting, keeps its value unscaled.
  static const char* const angles[] = {"latitude_of_origin",   "latitude_of_center",         "central_meridian",
                                       "longitude_of_center",  "longitude_of_origin",        "azimuth",
                                       "rectified_grid_angle", "pseudo_standard_parallel_1", "standard_parallel_1",
                                       "standard_parallel_2",  "initial_longitude",          "zone_width"};
  return std::find(std::begin(angles), std::end(angles), key) != std::end(angles);
}

// Radians per unit of a GEOGCS's angles (its UNIT), the degree's when it names none.
double angular_factor(const wkt::wkt_object* geogcs)
{
  // The result is the unit's size in degrees, to be multiplied with an angle: a grad of
  // 0.015707963 radians gives 0.9, so 50 grads become 45 degrees. A missing, zero, negative or
  // non-finite factor gives 1.0, which leaves angles as they are.
  constexpr double degree = 0.0174532925199433;
  const wkt::wkt_object* unit = geogcs ? geogcs->child("UNIT") : nullptr;
  const double factor = unit ? unit->value_as_double(1) : 0.0;
  return factor > 0.0 && std::isfinite(factor) ? factor / degree : 1.0;
}

// A system's name as the dataset has it: PROJ writes " (deprecated)" after a deprecated one's.
std::string dataset_name(std::string name)
{
  constexpr std::string_view suffix = " (deprecated)";
  if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return name;
}

// Changes ASCII letters only, so the result does not depend on the locale as std::toupper does.
std::string upper_c(std::string text)
{
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

} // namespace

// The return value is the complete flag. Codes found on the way stay in the result even when it is
// false, so a caller can still use a partial identification.
bool epsg_identify::identify_crs(const std::string& wkt, epsg_crs_codes& codes)
{
  // 1. Parse and root.
  codes.clear();
  wkt::wkt_object parsed(wkt);
  const wkt::wkt_object* root = is_crs_root(parsed.keyword) ? &parsed : parsed.child_at(0);
  if (!root)
    return false;
  // The lock is taken before the transaction and, as locals are destroyed in reverse order,
  // released after its COMMIT. Swapping the two lines would commit without the lock held here.
  const auto guard = store_.hold();
  const read_transaction transaction(store_);
  wkt::wkt_object target;

  const wkt::wkt_object* G = root->find("GEOGCS");
  const wkt::wkt_object* C = root->find("GEOCCS");
  const wkt::wkt_object* P = root->find("PROJCS");
  const wkt::wkt_object* K = root->find("COMPD_CS");
  const wkt::wkt_object* V = root->find("VERT_CS");
  code_pairs scratch;

  // The geodetic datum of a node: its authority, its name, or its name in the long form.
  const auto datum_of = [&](const wkt::wkt_object* node) -> code_t {
    // Each lookup runs only while the code is still 0. The name is tried as written before its
    // expanded form, so an exact match wins.
    const wkt::wkt_object* D = node->find("DATUM");
    if (!D)
      return 0;
    code_t datum = epsg_projection_methods::epsg_authority_code(D);
    if (datum == 0)
      datum = caches_.code_by_name(caches_.geodetic_datum_codes(), D->name());
    if (datum == 0)
    {
      std::string expanded = D->name();
      name_tables_.expand_datum_name(expanded);
      datum = caches_.code_by_name(caches_.geodetic_datum_codes(), expanded);
    }
    return datum;
  };

  // 2. Geographic system.
  if (G)
  {
    codes.geographic_code = epsg_projection_methods::epsg_authority_code(G);
    if (codes.geographic_code == 0)
      codes.geographic_code = caches_.code_by_name(caches_.geographic_2d_crs_codes(), G->name());
    // The GEOGCS may carry the name of a geocentric system. The geographic code is then derived
    // from that system, and the geocentric code found here is kept by the check further down.
    if (codes.geographic_code == 0)
    {
      codes.geocentric_code = caches_.code_by_name(caches_.geocentric_crs_codes(), G->name());
      if (codes.geocentric_code != 0)
        codes.geographic_code = chains_.geographic_3d_crs_code(codes.geocentric_code, "geocentric", scratch);
    }
    // The datum is the last resort, since several systems can share one. Only geographic 2D
    // systems that are not deprecated are accepted for it.
    if (codes.geographic_code == 0)
    {
      codes.datum_code = datum_of(G);
      if (codes.datum_code != 0)
        codes.geographic_code = store_.select_code("datum_code", codes.datum_code, "coord_ref_sys_code", crs_table,
                                                   "COORD_REF_SYS_KIND='geographic 2D' AND DEPRECATED=0");
    }
    if (codes.geographic_code != 0 && codes.geocentric_code == 0)
    {
      codes.geocentric_code = chains_.geocentric_crs_code(codes.geographic_code, "geographic 2D", scratch);
      if (codes.geocentric_code == 0)
        codes.geocentric_code = chains_.geocentric_crs_code(codes.geographic_code, "geographic 3D", scratch);
    }
  }

  // 3. Geocentric system.
  if (C)
  {
    codes.geocentric_code = epsg_projection_methods::epsg_authority_code(C);
    if (codes.geocentric_code == 0)
      codes.geocentric_code = caches_.code_by_name(caches_.geocentric_crs_codes(), C->name());
    if (codes.geocentric_code == 0)
    {
      codes.datum_code = datum_of(C);
      if (codes.datum_code != 0)
        codes.geocentric_code = store_.select_code("datum_code", codes.datum_code, "coord_ref_sys_code", crs_table,
                                                   "COORD_REF_SYS_KIND='geocentric'");
    }
    // A geocentric system found in the text decides the geographic code as well, replacing
    // whatever the step before had found.
    if (codes.geocentric_code != 0)
      codes.geographic_code = chains_.geographic_3d_crs_code(codes.geocentric_code, "geocentric", scratch);
  }

  // The method of a projected system, read through its conversion.
  const auto method_of_projected = [&] {
    // Two lookups lead from the system to its conversion and from there to the method. The
    // projected code must be set before this is called.
    const code_t conversion =
        store_.select_code("coord_ref_sys_code", codes.projected_code, "projection_conv_code", crs_table, "");
    codes.method_code =
        store_.select_code("coord_op_code", conversion, "coord_op_method_code", "epsg_coordoperation", "");
  };

  // The text's linear unit and whether a system's axes are in it (either unknown counts as
  // agreeing): a name or a parameter set is that of a metre system and of a feet system alike.
  const wkt::wkt_object* text_unit_node = P ? P->child("UNIT") : nullptr;
  const auto unit_factor = [&](code_t unit) {
    const auto found = caches_.units().find(unit);
    return found == caches_.units().end() ? 0.0 : found->second.factor;
  };
  // A factor of 0.0 stands for an unknown unit. The negated comparison below also catches a NaN,
  // which a plain test for zero would let through.
  double text_unit = text_unit_node ? unit_factor(lookups_.uom_code_from_wkt(text_unit_node)) : 0.0;
  if (text_unit_node && !(text_unit > 0.0))
    text_unit = text_unit_node->value_as_double(1); // a unit the dataset lacks: its own factor
  const auto in_text_unit = [&](code_t crs) {
    // The unit the dataset's text of the system names: its axes', else its conversion's lengths'.
    code_t unit = crs_wkt_.crs_axis_unit(crs);
    if (unit == 0)
    {
      const parameter_map p = conversions_.conversion_parameters(
          store_.select_code("coord_ref_sys_code", crs, "projection_conv_code", crs_table, ""));
      if (const auto found = p.find("UNIT"); found != p.end())
        unit = static_cast<code_t>(found->second);
    }
    const double system_unit = unit_factor(unit);
    // The tolerance is relative and tight enough to tell close units apart: the foot of 0.3048 and
    // the US survey foot of about 0.3048006 differ by some 2e-6 of their size, far above 1e-12.
    return !(text_unit > 0.0) || system_unit == 0.0 || std::fabs(system_unit - text_unit) <= 1e-12 * text_unit;
  };
  const std::string own_name = P ? dataset_name(P->name()) : std::string();

  // 4. Projected system.
  if (P)
  {
    codes.projected_code = epsg_projection_methods::epsg_authority_code(P);
    if (codes.projected_code == 0)
    {
      const code_t named = caches_.code_by_name(caches_.projected_crs_codes(), own_name);
      // A name match in another unit is refused, which leaves the code at 0 and sends the text on
      // to the comparison by parameters.
      if (named != 0 && in_text_unit(named))
        codes.projected_code = named;
    }
    if (codes.geographic_code != 0 && codes.projected_code == 0)
    {
      // 5. By its projection: parameters normalised as the dataset writes them, compared
      // with those of every projected system on the base system (or its rotation partner).
      std::vector<code_t> methods;
      if (const wkt::wkt_object* X = P->find("PROJECTION"))
      {
        methods = methods_.projection_method_candidates(X->name());
        parameter_map params;
        // Compared in degrees, as the candidates are: a base in grads gives its angles in grads.
        const double to_degrees = angular_factor(G);
        // Only the direct children of the PROJCS are visited, so the UNIT inside its nested GEOGCS
        // is not mistaken for the linear unit.
        for (const auto& H : P->children)
        {
          if (H.keyword == "PARAMETER")
          {
            // Renaming comes before the angle test because is_angle_parameter compares the final
            // key.
            std::string key = epsg_names::sanitized_name("", H.value(0), 2);
            epsg_conversions::rename_xy_plane_rotation(key);
            params[key] = H.value_as_double(1) * (is_angle_parameter(key) ? to_degrees : 1.0);
          }
          else if (H.keyword == "UNIT")
          {
            codes.horizontal_unit_code = lookups_.uom_code_from_wkt(&H);
            // An unrecognised unit is compared as code 9001, while horizontal_unit_code stays 0 so
            // that step 9 can still take the unit from the system's axes.
            params["UNIT"] = codes.horizontal_unit_code != 0 ? static_cast<double>(codes.horizontal_unit_code) : 9001.0;
          }
        }
        // conversion_parameters_node normalises each candidate with the same method list. Both
        // sides need the same treatment, or equal projections would not compare as equal.
        epsg_conversions::normalize_projection_parameters(methods, params);
        conversions_.parameters_node(params, &target);
      }
      // Deprecated systems are candidates too: a text can be one, in its own unit, where no
      // current system has that unit (a system in feet whose replacement is in US feet).
      auto candidates = conversions_.projected_crs_candidates(codes.geographic_code, methods, true);
      // A system may be defined on the rotation partner of the base found, so the partner's
      // systems join the list. They come after the base's own, which matters when two candidates
      // rank alike, as the earlier one stays.
      if (const auto partner = caches_.rotation_targets().find(codes.geographic_code);
          partner != caches_.rotation_targets().end())
      {
        const auto more = conversions_.projected_crs_candidates(partner->second, methods, true);
        candidates.insert(candidates.end(), more.begin(), more.end());
      }
      // Among the matches: the system the text names; else a current one; else a deprecated
      // one; among those, by name as ever.
      const std::string own_key = epsg_names::sanitized_name("", own_name, 2);
      code_t chosen = 0;
      std::string chosen_name;
      bool chosen_named = false;
      bool chosen_deprecated = false;
      for (const auto& candidate : candidates)
      {
        // Compared as the dataset writes the candidate: lengths in its axes' unit, which the
        // text's UNIT is compared with.
        if (!conversion_parameters_node(candidate.conversion, methods, crs_wkt_.crs_axis_unit(candidate.crs))
                 .equals(target, true))
          continue;
        const std::string name = lookups_.cached_crs_name(candidate.crs);
        const bool named = !own_key.empty() && epsg_names::sanitized_name("", name, 2) == own_key;
        const bool utm = name.find("UTM") != std::string::npos;
        const bool chosen_utm = chosen_name.find("UTM") != std::string::npos;
        // The tests go from strong to weak. With no name match, a current system replaces a
        // deprecated choice, and a later deprecated one cannot win it back, whatever its name.
        // Only between candidates equal in both respects do a UTM name or a shorter name count.
        const bool better = chosen == 0 || (named && !chosen_named) ||
                            (named == chosen_named && !candidate.deprecated && chosen_deprecated) ||
                            (named == chosen_named && candidate.deprecated == chosen_deprecated &&
                             ((utm && !chosen_utm) || name.size() < chosen_name.size()));
        if (better)
        {
          chosen = candidate.crs;
          chosen_name = name;
          chosen_named = named;
          chosen_deprecated = candidate.deprecated;
        }
      }
      if (chosen != 0)
      {
        codes.projected_code = chosen;
        method_of_projected();
      }
    }
    // A projected system found by authority or name can supply the base that the text's own GEOGCS
    // did not yield.
    if (codes.geographic_code == 0 && codes.projected_code != 0)
      codes.geographic_code =
          store_.select_code("coord_ref_sys_code", codes.projected_code, "source_geogcrs_code", crs_table, "");
  }

  // 6. Compound and vertical systems.
  if (K)
  {
    codes.compound_code = epsg_projection_methods::epsg_authority_code(K);
    if (codes.compound_code == 0)
      codes.compound_code = caches_.code_by_name(caches_.compound_crs_codes(), K->name());
    // With a known compound code the dataset supplies the parts. The horizontal codes are filled
    // only where still 0, so what the text itself gave is kept, while the vertical code is always
    // taken from the compound system.
    if (codes.compound_code != 0)
    {
      codes.vertical_code =
          store_.select_code("coord_ref_sys_code", codes.compound_code, "cmpd_vertcrs_code", crs_table, "");
      const code_t h =
          store_.select_code("coord_ref_sys_code", codes.compound_code, "cmpd_horizcrs_code", crs_table, "");
      const std::string kind = store_.crs_kind(h);
      if (kind == "geographic 2D" && codes.geographic_code == 0)
        codes.geographic_code = h;
      if (kind == "projected" && codes.projected_code == 0)
      {
        codes.projected_code = h;
        if (codes.geographic_code == 0)
          codes.geographic_code = store_.select_code("coord_ref_sys_code", h, "source_geogcrs_code", crs_table, "");
      }
    }
    else if (V)
    {
      const std::string n = V->name();
      codes.vertical_code = epsg_projection_methods::epsg_authority_code(V);
      if (codes.vertical_code == 0)
        codes.vertical_code = caches_.code_by_name(caches_.vertical_crs_codes(), n);
      // A datum alone does not settle a vertical system, as heights and depths or different units
      // can share it, so axis direction and unit go into the lookup too. The direction is
      // upper-cased first, which makes "up" and "UP" the same.
      if (codes.vertical_code == 0)
      {
        if (const wkt::wkt_object* W = root->find("VERT_DATUM"))
        {
          codes.vertical_datum_code = epsg_projection_methods::epsg_authority_code(W);
          if (codes.vertical_datum_code == 0)
            codes.vertical_datum_code = vertical_names_.vertical_datum_code_by_name(W->name());
          if (codes.vertical_datum_code != 0)
          {
            codes.vertical_unit_code = lookups_.uom_code_from_wkt(V);
            const wkt::wkt_object* axis = V->find("AXIS");
            const std::string direction = axis ? upper_c(axis->value(1)) : std::string();
            codes.vertical_code =
                lookups_.vertical_crs_code(codes.vertical_datum_code, direction, codes.vertical_unit_code);
          }
        }
      }
      // The name search in the vertical names part comes last, when authority, cached name and
      // datum have all failed.
      if (codes.vertical_code == 0)
        codes.vertical_code = vertical_names_.vertical_crs_code_by_name(n);
      // The flag is needed early here, to decide whether a compound system can be looked up from
      // its two parts. Step 8 sets it again for every text.
      codes.horizontal_found = (G && codes.geographic_code != 0) || (P && codes.projected_code != 0);
      if (codes.vertical_code != 0 && codes.horizontal_found)
      {
        const code_t h = codes.projected_code != 0 ? codes.projected_code : codes.geographic_code;
        codes.compound_code = store_.compound_crs_code(h, codes.vertical_code);
        const auto partner = caches_.rotation_targets().find(codes.geographic_code);
        if (codes.compound_code == 0 && partner != caches_.rotation_targets().end())
          codes.compound_code = store_.compound_crs_code(partner->second, codes.vertical_code);
      }
    }
  }
  // The text must contain a VERT_CS of its own for this; a vertical code derived from the compound
  // system alone does not set the flag.
  codes.vertical_found = V && codes.vertical_code != 0;

  // 7. Vertical unit.
  if (V && codes.vertical_unit_code == 0)
    codes.vertical_unit_code = lookups_.uom_code_from_wkt(V);
  // axes_wkt is called only for the unit code it reports through its second argument; the axis
  // text is discarded. Step 9 does the same for the horizontal unit.
  if (codes.vertical_unit_code == 0 && codes.vertical_code != 0)
  {
    const code_t cs = store_.select_code("coord_ref_sys_code", codes.vertical_code, "coord_sys_code", crs_table, "");
    if (cs != 0)
      elements_.axes_wkt(lookups_.coordinate_system_name(cs), codes.vertical_unit_code);
  }

  // 8. Flags.
  if (P)
    codes.horizontal_found = G && codes.geographic_code != 0 && codes.projected_code != 0;
  else
    codes.horizontal_found = G && codes.geographic_code != 0;
  // A compound text needs both parts and a compound code of its own, so a known projected system
  // with a known height system is still incomplete when the dataset has no pair of the two.
  codes.complete =
      K ? codes.horizontal_found && codes.vertical_found && codes.compound_code != 0 : codes.horizontal_found;

  // 9. Horizontal unit.
  if (codes.horizontal_unit_code == 0 && (P || G))
  {
    if (const wkt::wkt_object* U = (P ? P : G)->child("UNIT"))
      codes.horizontal_unit_code = lookups_.uom_code_from_wkt(U);
  }
  if (codes.horizontal_unit_code == 0 && codes.horizontal_found)
  {
    // The projected system takes precedence, since its axes carry the linear unit, while those of
    // its base are in an angular one.
    const code_t system = codes.projected_code != 0 ? codes.projected_code : codes.geographic_code;
    const code_t cs = store_.select_code("coord_ref_sys_code", system, "coord_sys_code", crs_table, "");
    if (cs != 0)
      elements_.axes_wkt(lookups_.coordinate_system_name(cs), codes.horizontal_unit_code);
  }

  // 10. Area of the most complete system found.
  if (codes.complete)
  {
    const code_t c = codes.compound_code != 0    ? codes.compound_code
                     : codes.projected_code != 0 ? codes.projected_code
                                                 : codes.geographic_code;
    codes.area_code = store_.select_code("coord_ref_sys_code", c, "area_of_use_code", crs_table, "");
  }

  // 11. Method.
  if (codes.method_code == 0)
  {
    // Step 5 has already set the method when it found the system by parameters. Otherwise an
    // identified system gives its own method, and for an unidentified one the first candidate for
    // the projection's name is used.
    if (const wkt::wkt_object* X = root->find("PROJECTION"))
    {
      if (codes.projected_code != 0 && codes.horizontal_found)
        method_of_projected();
      else if (const auto list = methods_.projection_method_candidates(X->name()); !list.empty())
        codes.method_code = list.front();
    }
  }

  // 12. A fitted system is never complete.
  if (root->find("FITTED_CS"))
  {
    // This runs last so that it overrides the flag from step 8. The codes and the area found for
    // the system inside stay available.
    codes.complete = false;
    codes.fitted = true;
  }
  return codes.complete;
}

const wkt::wkt_object& epsg_identify::conversion_parameters_node(code_t conversion, const std::vector<code_t>& methods,
                                                                 code_t linear_unit)
{
  // The linear unit belongs in the key because the same conversion read in metres and in feet
  // gives different lengths. An empty method list is keyed as 0.
  const std::tuple<code_t, code_t, code_t> key{conversion, methods.empty() ? 0 : methods.front(), linear_unit};
  // identify_crs already holds the store when it calls this, so hold has to allow nesting on one
  // thread.
  const auto guard = store_.hold();
  if (const auto found = conversion_nodes.find(key); found != conversion_nodes.end())
    return found->second;
  parameter_map p = conversions_.conversion_parameters(conversion, linear_unit);
  epsg_conversions::normalize_projection_parameters(methods, p);
  wkt::wkt_object node;
  conversions_.parameters_node(p, &node);
  if (p.empty())
  {
    // A failed read is not kept, so that a later call can still succeed.
    thread_local wkt::wkt_object unread;
    // The tree is parked per thread so that a reference can be returned without caching it. That
    // reference is good only until the next unread conversion on the same thread, so it should be
    // used at once, as the comparison in identify_crs does.
    unread = std::move(node);
    return unread;
  }
  return conversion_nodes.emplace(key, std::move(node)).first->second;
}

// Expects the codes as identify_crs filled them, so identification comes first. Each code goes
// with its own keyword, there is no entry for GEOCCS, and the result is always true.
bool epsg_identify::add_authorities(wkt::wkt_object* root, const epsg_crs_codes& codes)
{
  epsg_authority::ensure_authorities(root, "GEOGCS", codes.geographic_code);
  epsg_authority::ensure_authorities(root, "PROJCS", codes.projected_code);
  epsg_authority::ensure_authorities(root, "COMPD_CS", codes.compound_code);
  epsg_authority::ensure_authorities(root, "VERT_CS", codes.vertical_code);
  return true;
}

} // namespace Rux::geo2
