// Filing a coordinate reference system given as WKT from outside: the text is brought into the
// database's house form (geocentric systems, foreign projection-method names, WKT2, legacy geoid
// transforms, unnamed vertical systems), matched against the entries, and filed when new.
#include "libraries/geo2/crsdb/coordinate_system_database.h"

#include "libraries/geo2/crsdb/canonical_names.h"
#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/model_entries.h"
#include "libraries/geo2/epsg/model_lists.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <array>
#include <mutex>
#include <utility>

namespace Rux::geo2
{

namespace
{

// Leads the `last_error_` texts set by `add_crs`; the definition's own error text is appended
// directly, hence the blank at the end.
constexpr const char* add_failure = "Could not add Coordinate Reference System. It may be an invalid WKT string. ";
constexpr const char* geographic_2d_cs = "Ellipsoidal 2D CS. Axes: latitude, longitude. Orientations: north, east. "
                                         "UoM: degree";
// Names a system must not be filed under twice: " 2", " 3" ... are tried up to this.
constexpr int most_name_suffixes = 10000;

// Method names on the left are matched whole and case-sensitively against the PROJECTION value.
// Several may share one target, so a rename cannot be undone from the result.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> projection_renames = {{
    {"Double_Stereographic", "Oblique Stereographic"},
    {"Hotine_Oblique_Mercator_Azimuth_Natural_Origin", "Hotine Oblique Mercator"},
    {"Rectified_Skew_Orthomorphic_Natural_Origin", "Hotine Oblique Mercator"},
    {"Hotine_Oblique_Mercator_Azimuth_Center", "Oblique Mercator"},
    {"Rectified_Skew_Orthomorphic_Center", "Oblique Mercator"},
    {"Stereographic_North_Pole", "Polar Stereographic"},
    {"Stereographic_South_Pole", "Polar Stereographic"},
    {"ZPC_Stereographic_North_Pole", "Polar Stereographic"},
    {"Gauss_Kruger", "Transverse Mercator"},
}};

constexpr std::array<std::string_view, 5> wkt2_crs_keywords = {"GEODCRS", "GEODETICCRS", "PROJCRS", "PROJECTEDCRS",
                                                               "COMPOUNDCRS"};

// A parsed text may come as a nameless holder with the document's top object as first child, or as
// that object itself. An empty holder is returned as it is, so the result is never null.
wkt::wkt_object* top_of(wkt::wkt_object& tree)
{
  if (!tree.keyword.empty() || !tree.values.empty())
    return &tree;
  if (wkt::wkt_object* first = tree.child_at(0))
    return first;
  return &tree;
}

// Looks for the transform directly under the tree, directly under one of its children, or anywhere
// `find` reaches below a grandchild. Its PARAM_MT has to carry the value "engineering".
bool holds_engineering_transform(const wkt::wkt_object& tree)
{
  for (const wkt::wkt_object& child : tree.children)
  {
    for (const wkt::wkt_object& inner : child.children)
    {
      const wkt::wkt_object* t = inner.keyword == "TRANSFORM" ? &inner : inner.find("TRANSFORM");
      if (t && t->child_with_value("PARAM_MT", "engineering"))
        return true;
    }
    if (child.keyword == "TRANSFORM" && child.child_with_value("PARAM_MT", "engineering"))
      return true;
  }
  return false;
}

// Only `text` is lowered, so `end` must be passed in lower case.
bool ends_with_ignoring_case(const std::string& text, std::string_view end)
{
  // Without this test the unsigned subtraction in the loop would wrap for a text shorter than the
  // ending.
  if (text.size() < end.size())
    return false;
  for (std::size_t i = 0; i < end.size(); ++i)
  {
    const char a = text[text.size() - end.size() + i];
    // The cast is needed because `std::tolower` is undefined for negative values, which bytes
    // above 127 have where char is signed.
    if (std::tolower(static_cast<unsigned char>(a)) != end[i])
      return false;
  }
  return true;
}

// Every VERT_CS without a name, however deep.
void name_unnamed_vertical(wkt::wkt_object& node, const std::string& name)
{
  // Two forms count as unnamed: no value at all, where the name is added, and an empty first
  // value, where it is filled in. An existing name is kept.
  if (node.keyword == "VERT_CS")
  {
    if (node.values.empty())
      node.add_value(name);
    else if (node.values[0].text.empty())
      node.values[0].text = name;
  }
  for (wkt::wkt_object& child : node.children)
    name_unnamed_vertical(child, name);
}

} // namespace

std::string crs_unit_wkt(const std::string& text)
{
  const wkt::wkt_object tree(text);
  // PROJCS is tried first because a projected system also contains a GEOGCS. Taking the UNIT as a
  // direct child then gives the projected unit, not the angular one of the GEOGCS inside.
  const wkt::wkt_object* crs = tree.find("PROJCS");
  if (!crs)
    crs = tree.find("GEOGCS");
  const wkt::wkt_object* unit = crs ? crs->child("UNIT") : nullptr;
  return unit ? unit->to_string(false) : std::string();
}

std::string datum_name(const std::string& text)
{
  const wkt::wkt_object tree(text);
  const wkt::wkt_object* datum = tree.find("DATUM");
  return datum ? datum->name() : std::string();
}

std::string replace_unit(const std::string& text, const std::string& source)
{
  wkt::wkt_object tree(text);
  wkt::wkt_object* crs = tree.find("PROJCS");
  if (!crs)
    crs = tree.find("GEOGCS");
  if (!crs)
    return text;
  const wkt::wkt_object from_tree(source);
  const wkt::wkt_object* from = from_tree.find("UNIT");
  wkt::wkt_object* target = crs->child("UNIT");
  if (!from || !target)
    return text;
  // Name and conversion factor go over together; changing only one would leave a unit whose size
  // contradicts its name.
  target->set_value(0, from->name());
  target->set_number(1, from->value_as_double(1));
  const wkt::wkt_object* from_authority = from->child("AUTHORITY");
  wkt::wkt_object* target_authority = target->child("AUTHORITY");
  // An authority left over from the old unit would identify the wrong one, so it goes when the
  // source has none. With one on both sides only value 1, the code, is replaced; with one only in
  // the source the whole node is copied.
  if (!from_authority)
    target->remove_all("AUTHORITY");
  else if (target_authority)
    target_authority->set_value(1, from_authority->value(1));
  else
    target->add_child(*from_authority);
  return tree.to_string(false);
}

std::string name_unnamed_vertical(const std::string& text)
{
  wkt::wkt_object tree(text);
  name_unnamed_vertical(tree, "Unnamed_Vert_CS");
  return tree.to_string(false);
}

std::string indent_wkt(const std::string& text)
{
  return wkt::wkt_object(text).to_string(true);
}

std::string compact_wkt(const std::string& text)
{
  return wkt::wkt_object(text).to_string(false);
}

void coordinate_system_database::apply_epsg_fixups(const epsg_crs_codes& codes, wkt::wkt_object& tree)
{
  if (!dataset_)
    return;
  // The order matters: the authorities are written first, then `apply_dataset_names` fills
  // `renames`, which `rename_nodes` carries through the tree.
  epsg_dataset::add_authorities(&tree, codes);
  epsg_dataset::rename_map renames;
  dataset_->apply_dataset_names(&tree, renames);
  epsg_dataset::rename_nodes(&tree, renames);
}

std::string coordinate_system_database::normalise_through_epsg(const std::string& text)
{
  // Without a dataset the codes stay at their defaults and the fix-ups do nothing, but the text is
  // still reparsed and passed through `canonicalise_wkt`.
  epsg_crs_codes codes;
  if (dataset_)
    dataset_->identify_crs(text, codes);
  wkt::wkt_object tree(text);
  apply_epsg_fixups(codes, tree);
  std::string out = tree.to_string(false);
  canonicalise_wkt(out, dataset_);
  return out;
}

std::string file_coordinate_system(const std::string& text)
{
  // Leaves before the lock, so an empty text neither waits nor creates the process-wide database.
  if (text.empty())
    return text;
  static std::mutex one_at_a_time;
  std::lock_guard lock(one_at_a_time);
  coordinate_system_database& db = coordinate_system_database::instance();
  // Must come after the lock: claiming earlier would take the database from a thread still inside
  // `add_crs`.
  db.claim_thread();
  std::string filed = db.add_crs(text, true, false);
  return filed.empty() ? text : filed;
}

bool coordinate_system_database::geocentric_to_geographic_3d(const std::string& text, std::string& out)
{
  wkt::wkt_object tree(text);
  wkt::wkt_object* geocentric = tree.find("GEOCCS");
  if (!geocentric || !dataset_)
    return false;
  // The node is changed in place, so its name, datum and other remaining children carry over.
  // `out` is written only on success.
  geocentric->keyword = "GEOGCS";
  // Runs backwards so that erasing a child does not shift those still to be visited. The
  // geocentric axes and their unit do not fit a system in latitude and longitude.
  for (std::size_t i = geocentric->children.size(); i-- > 0;)
  {
    const std::string& k = geocentric->children[i].keyword;
    if (k == "AXIS" || k == "UNIT")
      geocentric->erase_child(i);
  }
  // Filled by `axes_wkt` and read by `uom_wkt` below, so the axes have to be fetched first.
  epsg_dataset::code_t unit_code = 0;
  const wkt::wkt_object axes(dataset_->axes_wkt(geographic_2d_cs, unit_code));
  std::string notes;
  const wkt::wkt_object unit(dataset_->uom_wkt(unit_code, notes));
  // At most two axes are taken, latitude and longitude; no height axis is written, although the
  // result stands for a 3D system.
  for (std::size_t i = 0; i < 2 && i < axes.children.size(); ++i)
    geocentric->add_child(axes.children[i]);
  if (!unit.children.empty())
    geocentric->add_child(unit.children.front());
  out = tree.to_string(false);
  return true;
}

bool coordinate_system_database::normalise_projection_name(wkt::wkt_object& tree)
{
  wkt::wkt_object* projection = tree.find("PROJECTION");
  if (!projection || projection->values.empty())
    return false;
  for (const auto& [from, to] : projection_renames)
  {
    if (projection->values[0].text == from)
    {
      projection->values[0].text = std::string(to);
      return true;
    }
  }
  return false;
}

// Nothing is translated: the whole tree is replaced by the text the database has for the same EPSG
// code or, without an EPSG ID, the same name. Parameters written in the input are therefore
// dropped. When the lookup finds nothing, the tree stays as it was.
bool coordinate_system_database::convert_wkt2(wkt::wkt_object& tree)
{
  wkt::wkt_object* top = top_of(tree);
  if (std::find(wkt2_crs_keywords.begin(), wkt2_crs_keywords.end(), top->keyword) == wkt2_crs_keywords.end())
    return false;
  std::string text;
  if (const wkt::wkt_object* id = top->child_with_value("ID", "EPSG"))
  {
    int32_t code = id->value_as_int(1);
    if (dataset_)
    {
      // Geocentric and geographic 3D codes are exchanged for the code of their 2D system before
      // the lookup.
      const std::string kind = dataset_->crs_kind(code);
      if (kind == "geocentric" || kind == "geographic 3D")
        code = static_cast<int32_t>(dataset_->geographic_2d_crs_code(code, kind));
    }
    text = wkt_by_code(code);
  }
  else
    text = wkt_by_name(top->name());
  if (text.empty())
    return false;
  // `top` and `id` point into the old tree and are invalid from here on.
  tree = wkt::wkt_object(text);
  return true;
}

bool coordinate_system_database::upgrade_geoid_model(wkt::wkt_object& node)
{
  // A node that already states its file format is left alone, so a second pass over an upgraded
  // node with that parameter changes nothing.
  if (node.find_named("PARAMETER", "file_format"))
    return false;
  const wkt::wkt_object* f = node.find_named("PARAMETER", "geoid_model_file");
  if (!f)
    return false;
  const std::string file = f->value(1);
  if (file.empty())
    return false;
  // Height models of the system's own formats stay as they are: their PARAM_MT is already the
  // one the model list would write.
  if (ends_with_ignoring_case(file, ".ylmvom") || ends_with_ignoring_case(file, ".pro"))
    return false;
  if (!geoid_models_)
    return false;
  const auto model = geoid_models_->from_geoid_file(file);
  if (!model)
    return false;
  const wkt::wkt_object parsed(model->transform_wkt());
  const wkt::wkt_object* param = parsed.find_named("PARAM_MT", "Geoid_Height_Model");
  if (!param)
    return false;
  // Replaces the node with everything in it, including parameters the model's text does not have.
  // `f` pointed into the old content, which is why the file name was copied out before.
  node = *param;
  return true;
}

bool coordinate_system_database::update_geoid_transforms(wkt::wkt_object& tree)
{
  bool changed = false;
  for (wkt::wkt_object& object : tree.children)
  {
    // Only TRANSFORM objects directly under the tree are considered, and only those that contain a
    // VERT_CS.
    if (object.keyword != "TRANSFORM" || !object.find("VERT_CS"))
      continue;
    if (wkt::wkt_object* concat = object.find("CONCAT_MT"))
    {
      for (wkt::wkt_object& child : concat->children)
      {
        // The upgrade stands left of `||` on purpose: with `changed` first, short-circuiting would
        // skip every step after the first one upgraded.
        if (child.find_named("PARAMETER", "geoid_model_file"))
          changed = upgrade_geoid_model(child) || changed;
      }
    }
    else if (wkt::wkt_object* param = object.find("PARAM_MT");
             param && param->find_named("PARAMETER", "geoid_model_file"))
      changed = upgrade_geoid_model(*param) || changed;
  }
  return changed;
}

std::string coordinate_system_database::unique_name(const std::string& name, bool unique)
{
  // With "Site" already taken the result is "Site 2", or "Site 3" if that is taken too. If the
  // suffixes run out, the name comes back unchanged although it is in use.
  if (!unique || !find_by_name(name))
    return name;
  for (int n = 2; n < most_name_suffixes; ++n)
  {
    const std::string candidate = name + " " + std::to_string(n);
    if (!find_by_name(candidate))
      return candidate;
  }
  return name;
}

std::string coordinate_system_database::rename_in_wkt(const std::string& text, const std::string& old_name,
                                                      const std::string& new_name)
{
  wkt::wkt_object tree(text);
  epsg_dataset::rename_nodes(&tree, {{old_name, new_name}});
  return tree.to_string(false);
}

std::string coordinate_system_database::add_crs(const std::string& input, bool save, bool quick)
{
  check_thread();
  add_note_.clear();
  if (quick)
  {
    // The quick way skips the repairs and the EPSG identification and takes the input as it
    // stands. A valid system with a generic projection name falls through to the full way, since
    // its name could match an unrelated entry.
    crs_definition d(dataset_, input);
    if (!d.valid)
    {
      // A definition that is not valid can still be answered when its top object is a WKT1 system
      // with an EPSG authority whose code the tree holds.
      const wkt::wkt_object parsed(input);
      const wkt::wkt_object* first = parsed.child_at(0);
      const wkt::wkt_object* a = first ? first->child_with_value("AUTHORITY", "EPSG") : nullptr;
      if (a && is_wkt1_crs(input))
      {
        if (const crs_entry* e = find_by_code(a->value_as_int(1), root.get()))
          return e->wkt;
      }
      last_error_ = add_failure + d.error_text;
      return {};
    }
    if (!is_generic_projection_name(geo2::crs_name(input)))
    {
      // The text is tried before the name, so a system equal in content wins over one that merely
      // shares the name.
      crs_entry* e = find_user_entry(input);
      if (!e)
        e = find_by_name(geo2::crs_name(input));
      if (!e && user_)
      {
        e = add_entry(input, user_, save, true);
        if (e && save)
          write_file();
      }
      return e ? e->wkt : std::string();
    }
  }

  // Failures are cached as empty texts as well, so a refused input is not worked through again.
  if (const auto cached = add_cache.find(input); cached != add_cache.end())
    return cached->second;
  // A text this method returned before is already in house form and comes back unchanged, so
  // passing a result in again files nothing new.
  for (const auto& [key, value] : add_cache)
  {
    if (value == input)
      return input;
  }

  std::string text = wkt::wkt_object(input).to_string(false);
  if (text.empty())
  {
    add_cache[input] = std::string();
    return {};
  }
  // Works on the text and so comes before the tree is parsed; the repairs after it change that
  // tree in place.
  if (std::string converted; geocentric_to_geographic_3d(text, converted))
  {
    text = converted;
    add_note_ += "Geocentric CRS was changed to a geographic 3D CRS which implicitly contains the geocentric CRS. ";
  }
  wkt::wkt_object tree(text);
  if (normalise_projection_name(tree))
    add_note_ += "Projection name was changed. ";
  // May exchange the whole tree, so the geoid update and the naming of vertical systems follow it
  // and also cover the text taken from the database.
  if (convert_wkt2(tree))
    add_note_ += "Converted from WKT2. ";
  if (update_geoid_transforms(tree))
    add_note_ += "Geoid Transform was updated. ";
  name_unnamed_vertical(tree, "Unnamed Vert CS");
  text = tree.to_string(false);

  epsg_crs_codes record;
  const bool identified = dataset_ && dataset_->identify_crs(text, record);
  const int32_t code = static_cast<int32_t>(best_code(record));
  // Loads the user list if that has not happened yet, so it has to precede the searches through
  // the entries below.
  const bool available = user_list_available();

  crs_entry* existing = nullptr;
  bool from_user_list = false;
  // A match by code alone is allowed only for a plain system. A datum shift, transform or fitted
  // system is not covered by the code, and returning the coded entry would lose it.
  if (!tree.find("TOWGS84") && !tree.find("TRANSFORM") && !tree.find("FITTED_CS") && record.complete &&
      !holds_engineering_transform(tree))
    existing = find_by_code(code, root.get());
  if (!existing && user_)
  {
    // Compares parsed trees, not texts. The loop does not stop at a match, so the last equal entry
    // is taken.
    for (crs_entry* e : user_->entries)
    {
      if (wkt::wkt_object(e->wkt).equals(tree, true))
      {
        existing = e;
        from_user_list = true;
      }
    }
  }

  crs_entry* to_complete = nullptr;
  if (existing)
  {
    crs_definition d(dataset_, text);
    if (d.is_identified())
    {
      text = existing->wkt;
      to_complete = existing;
      // When a user-defined entry matched a system with a known EPSG code, the entry filed under
      // that code takes over the user's text, so lookups by code give the same definition.
      if (identified && from_user_list && available)
      {
        if (crs_entry* by_code = find_by_code(code, root.get()))
        {
          if (by_code != existing)
            by_code->wkt = existing->wkt;
          by_code->complete = true;
          to_complete = by_code;
        }
      }
    }
    else if (crs_entry* by_name = find_by_name(d.name()))
    {
      text = by_name->wkt;
      if (save)
        write_file();
      to_complete = by_name;
    }
    else
    {
      text.clear();
      last_error_ = add_failure + d.error_text;
    }
  }
  else
  {
    if (dataset_)
    {
      // Fix-ups and canonical names can turn the text into that of an entry already filed, which
      // is why the user entries are searched again afterwards.
      wkt::wkt_object fixed(text);
      apply_epsg_fixups(record, fixed);
      text = fixed.to_string(false);
      canonicalise_wkt(text, dataset_);
    }
    wkt::wkt_object canonical(text);
    // Ends the call with an entry found after normalisation: the entry under the EPSG code
    // receives its text, and the result is cached under the original input.
    const auto take_over = [&](crs_entry* found) {
      if (identified && available)
      {
        if (crs_entry* by_code = find_by_code(code, root.get()))
        {
          if (by_code != found)
            by_code->wkt = found->wkt;
          by_code->complete = true;
        }
      }
      add_cache[input] = found->wkt;
      return found->wkt;
    };
    if (crs_entry* filed = find_user_entry(text))
      return take_over(filed);
    if (save)
    {
      // The unique name goes into `canonical` only. `text` keeps the old name, so the search below
      // still looks for the system as it was given.
      const std::string old_name = top_of(canonical)->name();
      const std::string new_name = unique_name(old_name, true);
      if (new_name != old_name)
        epsg_dataset::rename_nodes(&canonical, {{old_name, new_name}});
    }
    crs_definition d(dataset_, text);
    if (d.valid)
    {
      if (crs_entry* filed = find_user_entry(text))
        return take_over(filed);
      text = canonical.to_string(false);
      // The entry persists only when `save` is set. Without a user category nothing is filed, yet
      // the text is still returned.
      to_complete = user_ ? add_entry(text, user_, save, true) : nullptr;
      // A text the user list refuses (one holding a line break) is not handed back either: the
      // caller would keep a system the catalogue does not hold. `last_error` says why.
      if (user_ && !to_complete)
        text.clear();
      if (save)
        write_file();
    }
    else
    {
      text.clear();
      last_error_ = add_failure + d.error_text;
    }
  }
  // `to_complete` is null when nothing was matched or filed. `text` was copied before, so changes
  // made to the entry here do not reach the returned or cached text.
  complete_entry(to_complete);
  add_cache[input] = text;
  return text;
}

} // namespace Rux::geo2
