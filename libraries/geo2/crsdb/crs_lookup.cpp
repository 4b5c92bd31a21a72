// Lookups by code, name, text and words in the coordinate-system database.
#include "libraries/geo2/crsdb/coordinate_system_database.h"

#include "libraries/geo2/crsdb/crs_conversion.h"
#include "libraries/geo2/crsdb/crs_definition.h"
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/wkt/wkt_object.h"

#include <algorithm>
#include <sstream>

namespace Rux::geo2
{

namespace
{

// directory_path climbs at most this many levels, so the walk ends even if the parent links formed
// a loop; a deeper directory loses its outermost names.
constexpr int longest_directory_path = 10;

wkt::wkt_object without_trailing_metadata(const std::string& text)
{
  wkt::wkt_object tree(text);
  if (!tree.children.empty() && tree.children.back().keyword == "METADATA")
    tree.children.pop_back();
  return tree;
}

// Only ASCII letters change, independent of the locale; the bytes of accented characters in a
// UTF-8 name pass through and match only in the same case.
std::string lowered_name(std::string text)
{
  for (char& c : text)
  {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A child of the object holds a TRANSFORM whose own PARAM_MT is "engineering".
bool child_has_engineering_transform(const wkt::wkt_object& object)
{
  for (const wkt::wkt_object& child : object.children)
  {
    const wkt::wkt_object* t = child.find("TRANSFORM");
    if (t && t->child_with_value("PARAM_MT", "engineering"))
      return true;
  }
  return false;
}

} // namespace

bool coordinate_system_database::has_name_prefix(std::string_view name)
{
  // At least one character must follow the prefix, so "ZG_" alone counts as a name and stripping
  // never leaves an empty string.
  if (name.size() < 4)
    return false;
  const std::string_view p = name.substr(0, 3);
  return p == "ZG_" || p == "ZP_" || p == "ZC_" || p == "ZV_" || p == "ZL_";
}

// Takes off one prefix at most: "ZG_ZP_X" becomes "ZP_X".
std::string coordinate_system_database::strip_name_prefix(const std::string& name)
{
  return has_name_prefix(name) ? name.substr(3) : name;
}

int coordinate_system_database::find_by_code_list(int32_t id, std::vector<crs_entry*>& list)
{
  list.clear();
  crs_entry* e = root ? entry_by_id(id) : nullptr;
  if (!e)
    return 0;
  complete_entry(e);
  list.push_back(e);
  return 1;
}

// Does not call complete_entry, unlike find_by_code_list and find_by_name, so the text is whatever
// the entry holds at this moment.
std::string coordinate_system_database::wkt_by_id(int32_t id) const
{
  const crs_entry* e = entry_by_id(id);
  return e ? e->wkt : std::string();
}

crs_entry* coordinate_system_database::find_by_name(const std::string& name)
{
  if (!user_list_available())
    return nullptr;
  // Only the wanted name loses its prefix. Entry names are compared as stored, with case, and the
  // first match in the order of entries_by_id wins.
  const std::string wanted = strip_name_prefix(name);
  for (const auto& [id, e] : entries_by_id)
  {
    if (e->name == wanted)
    {
      complete_entry(e);
      return e;
    }
  }
  // No entry bears the name, so the dataset may still know it: its code for the name is then
  // looked up as an entry id. An entry with id 0 counts as not found.
  if (dataset_)
  {
    if (crs_entry* e = entry_by_id(static_cast<int32_t>(dataset_->crs_code_by_name(wanted))); e && e->id != 0)
    {
      complete_entry(e);
      return e;
    }
  }
  return nullptr;
}

// Compares parsed trees rather than characters, and leaves out a METADATA clause that stands last
// on either side. Each stored text is parsed anew on every call, so the cost grows with the user
// list.
crs_entry* coordinate_system_database::find_user_entry(const std::string& text)
{
  if (!user_list_available() || text.empty() || !user_)
    return nullptr;
  const wkt::wkt_object wanted = without_trailing_metadata(text);
  for (crs_entry* e : user_->entries)
  {
    if (without_trailing_metadata(e->wkt).equals(wanted, false))
      return e;
  }
  return nullptr;
}

crs_entry* coordinate_system_database::find_user_entry_exact(const std::string& text)
{
  if (!user_list_available())
    return nullptr;
  // The stored texts are compared character by character with this compact form, so an entry is
  // found only if its own text was stored in the same form. METADATA counts here, unlike in
  // find_user_entry.
  const std::string compact = wkt::wkt_object(text).to_string(false);
  if (compact.empty() || !user_)
    return nullptr;
  for (crs_entry* e : user_->entries)
  {
    if (e->wkt == compact)
      return e;
  }
  return nullptr;
}

// A lookup that can change the list: a text not yet in it is added and the file written at once.
// The result 1 stands both for an empty text and for one that could not be added.
int32_t coordinate_system_database::user_crs_id(const std::string& text)
{
  if (text.empty())
    return 1;
  if (user_list_available())
  {
    const std::string compact = wkt::wkt_object(text).to_string(false);
    if (user_)
    {
      for (const crs_entry* e : user_->entries)
      {
        if (e->wkt == compact)
          return e->id;
      }
    }
  }
  if (user_)
  {
    if (const crs_entry* e = add_entry(text, user_, true, false))
    {
      write_file();
      return e->id;
    }
  }
  return 1;
}

std::string coordinate_system_database::wkt_by_name(const std::string& name)
{
  const crs_entry* e = find_by_name(name);
  return e ? e->wkt : std::string();
}

std::string coordinate_system_database::wkt_by_code(int32_t code)
{
  if (!user_list_available())
    return {};
  const crs_entry* e = find_by_code(code, root.get());
  return e ? e->wkt : std::string();
}

// The dataset's own text takes precedence; the database entry is used only when there is no
// dataset or it gives an empty text. The notes are dropped.
std::string coordinate_system_database::epsg_or_database_wkt(int32_t code)
{
  std::string notes;
  std::string text = dataset_ ? dataset_->crs_wkt(code, false, 0, notes) : std::string();
  return text.empty() ? wkt_by_code(code) : text;
}

std::string coordinate_system_database::utm_name(const std::string& prefix, int zone, int hemisphere)
{
  // For example "ZP_WGS_84", 31 and 1 give "ZP_WGS_84_UTM_zone_31N". Any hemisphere other than 1
  // means south, and the zone is neither checked nor padded.
  return prefix + "_UTM_zone_" + std::to_string(zone) + (hemisphere == 1 ? "N" : "S");
}

std::string coordinate_system_database::utm_wkt(const std::string& prefix, int zone, int hemisphere)
{
  return wkt_by_name(utm_name(prefix, zone, hemisphere));
}

std::string coordinate_system_database::directory_path(const std::vector<crs_directory*>& directories, char separator)
{
  if (directories.empty())
    return {};
  std::vector<const crs_directory*> chain;
  // An entry can be listed in several directories; only the first one determines the path. The
  // chain runs from the innermost directory outwards and is read backwards below.
  for (const crs_directory* d = directories.front(); d && chain.size() < longest_directory_path; d = d->parent)
    chain.push_back(d);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
  {
    // Unnamed directories are skipped, so they leave no doubled or leading separator.
    if ((*it)->name.empty())
      continue;
    if (!path.empty())
      path += separator;
    path += (*it)->name;
  }
  return path;
}

bool coordinate_system_database::has_engineering_transform(const wkt::wkt_object& object)
{
  return object.find("FITTED_CS") || child_has_engineering_transform(object);
}

// Finds the database entry for an identified code, but only if the text brings nothing of its own
// that the bare code would not express. A TRANSFORM or FITTED_CS rules the entry out; a TOWGS84
// does so only when the name lacks one of the known prefixes.
crs_entry* coordinate_system_database::find_plain_epsg_entry(const crs_codes_view& codes, const wkt::wkt_object& object)
{
  if (object.find("TOWGS84") && !has_name_prefix(object.name()))
    return nullptr;
  if (object.find("TRANSFORM") || !codes.identified || object.find("FITTED_CS"))
    return nullptr;
  if (child_has_engineering_transform(object))
    return nullptr;
  return find_by_code(static_cast<int32_t>(codes.best_code), root.get());
}

// Scores each entry of the directory, then descends into its children. The words must be lower
// case and not empty: an empty word would be found at the same place forever in the erasing loop.
// An entry listed in two directories is added and counted twice.
void coordinate_system_database::search_directory(const std::vector<std::string>& words, crs_directory* directory,
                                                  std::vector<crs_entry*>& results, int& count)
{
  for (crs_entry* e : directory->entries)
  {
    std::string copy = lowered_name(e->name);
    int matches = 0;
    for (const std::string& word : words)
    {
      if (copy.find(word) == std::string::npos)
        continue;
      ++matches;
      // Every occurrence is cut out, so later words see only what is left and a word repeated in
      // the query counts once.
      for (std::size_t at = copy.find(word); at != std::string::npos; at = copy.find(word, at))
        copy.erase(at, word.size());
    }
    if (matches == 0)
      continue;
    // More matched words win first, then fewer left-over characters. For "utm 31n" and the name
    // "WGS 84 / UTM zone 31N", two matches leave 15 of 21 characters: 200 + 100 - 15 = 285.
    const int32_t score = 100 * matches + 100 - static_cast<int32_t>(copy.size());
    if (score == 0)
      continue;
    complete_entry(e);
    // The score lives in the shared entry, so the next search overwrites it. A negative value is
    // stored as unsigned and cast back when sorting.
    e->score = static_cast<uint32_t>(score);
    results.push_back(e);
    ++count;
  }
  for (auto& child : directory->children)
    search_directory(words, child.get(), results, count);
}

int coordinate_system_database::search(const std::string& query, std::vector<crs_entry*>& results)
{
  results.clear();
  int count = 0;
  // The prefix is removed before lowering, because has_name_prefix knows only capitals; a query of
  // "zg_x" keeps its prefix.
  const std::string wanted = strip_name_prefix(query);
  if (root && !wanted.empty())
  {
    std::vector<std::string> words;
    std::istringstream split(lowered_name(wanted));
    for (std::string word; split >> word;)
      words.push_back(word);
    search_directory(words, root.get(), results, count);
  }
  // By the signed score: a name longer than 100 characters beyond its matches scores below 0 and
  // ranks last, not first.
  std::stable_sort(results.begin(), results.end(), [](const crs_entry* a, const crs_entry* b) {
    return static_cast<int32_t>(a->score) > static_cast<int32_t>(b->score);
  });
  return count;
}

bool coordinate_system_database::crs_differ(const std::string& text_a, const std::string& text_b,
                                            bool compare_horizontal)
{
  crs_definition a(dataset_, text_a);
  crs_definition b(dataset_, text_b);
  crs_conversion conversion(dataset_, geoid_models_, &a, &b, 0);
  // False also when no valid conversion could be set up, so false alone does not prove that the
  // two systems are the same.
  return conversion.valid && !conversion.same_crs(compare_horizontal);
}

double coordinate_system_database::vertical_scale(const std::string& text_a, const std::string& text_b)
{
  crs_definition a(dataset_, text_a);
  crs_definition b(dataset_, text_b);
  crs_conversion conversion(dataset_, geoid_models_, &a, &b, 0);
  // The fallback 1.0 leaves heights unscaled, and callers cannot tell it from two systems with
  // equal vertical units.
  return conversion.valid ? conversion.vertical_unit_ratio() : 1.0;
}

} // namespace Rux::geo2
