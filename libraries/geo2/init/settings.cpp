/*
 * Reads the geodetic settings file into a store of values, base paths and sub-directories, and
 * finds data files by combining the last two. The functions taking a settings_store do the work
 * without locking; the process-wide ones run them on a single global store under one lock. A file
 * is named with init and read by load, or by the first request for a value. A file that does not
 * parse is remembered as failed and not read again until the store is reset. Folder texts are kept
 * normalised or as unexpanded macro references, which the file searches pass over.
 */
#include "libraries/geo2/init/settings.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>

#include <boost/variant/get.hpp>

#include "libraries/core/XmlDom.h"
#include "libraries/core/XmlReader.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/FileStream.h"

namespace fs = std::filesystem;

namespace Rux::geo2
{

namespace
{

// Not recursive. A function holding it must call the overloads that take a store, never the
// process-wide ones.
std::mutex& store_lock()
{
  static std::mutex lock;
  return lock;
}

// Use the reference with store_lock held, and do not let it outlive the lock.
settings_store& global_store()
{
  static settings_store store;
  return store;
}

// Elsewhere folders and names are joined by plain concatenation, which relies on the trailing '/'
// given here.
std::string normalise(const std::string& text)
{
  return Rux::normalize_path(text, true);
}

// Any entry at all (a dangling link counts): what "the file is there" means to the lookups.
bool entry_exists(const std::string& path)
{
  if (path.empty())
    return false;
  std::error_code ec;
  // symlink_status does not follow a link, so a link is judged by its own presence.
  const fs::file_status s = fs::symlink_status(path, ec);
  return !ec && s.type() != fs::file_type::not_found && s.type() != fs::file_type::none;
}

// A drive path such as "C:/x" is not absolute by this test; base_folder checks for a drive letter
// itself.
bool is_absolute_path(const std::string& path)
{
  return !path.empty() && (path[0] == '/' || path[0] == '\\');
}

// A base folder as given (the installation, the project, a macro's folder):
// a relative one is taken as the working folder gives it when it is set, as
// the program's other lookups of the same folder take it, so that it is
// searched like an absolute one.
std::string base_folder(const std::string& folder)
{
  const std::string given = normalise(folder);
  // The cast is needed because isalpha is undefined for negative char values.
  const bool drive = given.size() >= 2 && std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':';
  // A text that begins with '$', such as "$A$/x/", stays as it is. Its macro may be set later, and
  // making it absolute would put the working folder in front.
  if (given.empty() || is_absolute_path(given) || drive || is_macro_reference(given) || given.find('$') == 0)
    return given;
  std::error_code ec;
  // With the working folder "/work", "data" becomes "/work/data/". If the working folder cannot be
  // read, the relative text is kept.
  const fs::path absolute = fs::absolute(fs::path(given), ec);
  return ec ? given : normalise(absolute.lexically_normal().string());
}

std::string expand_macros(const std::map<std::string, std::string>& macros, std::string text)
{
  // Macros are applied in name order, so a folder that contains the name of a later macro has that
  // one expanded as well.
  for (const auto& [name, folder] : macros)
  {
    // An empty name would be found at each position, and the search might never end.
    if (name.empty())
      continue;
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos)
    {
      text.replace(at, name.size(), folder);
      // Steps over the inserted folder, so a folder that contains its own macro's name is not
      // expanded for ever.
      at += folder.size();
    }
  }
  return text;
}

// A macro reference is stored as written until its macro is known; once expanded it is a folder
// like any other and is normalised as one ("$A$$" becomes "/a/$/", not "/a/$").
void expand_table(const std::map<std::string, std::string>& macros, std::map<int32_t, std::string>& table)
{
  for (auto& entry : table)
  {
    entry.second = expand_macros(macros, entry.second);
    if (!is_macro_reference(entry.second))
      entry.second = normalise(entry.second);
  }
}

// Names are matched exactly. Unknown ones share path_unnamed, under which store_table still keeps
// a text, so such a folder takes part in file searches although settings::path does not return it.
int32_t path_kind_of(const std::string& name)
{
  static const std::pair<const char*, int32_t> names[] = {{"project", path_project}, {"support", path_support},
                                                          {"public", path_public},   {"settings", path_settings},
                                                          {"program", path_program}, {"app_data", path_app_data}};
  for (const auto& [n, k] : names)
    if (name == n)
      return k;
  return path_unnamed;
}

int32_t directory_kind_of(const std::string& name)
{
  static const std::pair<const char*, int32_t> names[] = {
      {"geoid", directory_geoid}, {"shift", directory_shift}, {"nadcon", directory_nadcon}, {"setup", directory_setup}};
  for (const auto& [n, k] : names)
    if (name == n)
      return k;
  return directory_none;
}

void store_table(std::map<int32_t, std::string>& table, const std::map<std::string, std::string>& macros,
                 const settings::entry_list& list)
{
  // The table is replaced, not merged: kinds absent from the list disappear, and of two entries of
  // one kind the last stays.
  table.clear();
  for (const auto& [kind, text] : list)
    table[kind] = is_macro_reference(text) ? text : normalise(text);
  expand_table(macros, table);
}

// Leaves file_path, macros and directories alone. Macros set before a load therefore still apply
// to the paths it reads, and the file can be read again.
void reset_store(settings_store& s)
{
  s.loaded = false;
  s.load_failed = false;
  s.version.clear();
  s.date.clear();
  s.values.clear();
  s.paths.clear();
}

// An empty result means no sub-directory, so the search looks in the base folders themselves.
std::string directory_of(const settings_store& s, int32_t kind)
{
  if (kind == directory_none)
    return {};
  const auto it = s.directories.find(kind);
  return it == s.directories.end() ? std::string() : it->second;
}

bool usable_path(const std::string& text)
{
  return !text.empty() && !is_macro_reference(text);
}

// The folder (with a trailing '/') below `base` that holds `file_name` under
// the sub-directory `dir`, with the letter case found on disk; empty when none.
std::string folder_holding(const std::string& base, const std::string& dir, const std::string& file_name)
{
  // Example: base "/data/", directory "geoid/" and a folder "Geoid" on disk give "/data/Geoid/" if
  // the file is in it. The file name is tested here but not returned.
  std::string folder = normalise(base);
  if (!dir.empty())
  {
    folder = resolve_existing(folder, dir);
    if (folder.empty())
      return {};
    folder = normalise(folder);
  }
  return resolve_existing(folder, file_name).empty() ? std::string() : folder;
}

// Where a file of a directory kind is looked for, in order, as a base folder and the
// sub-directory below it: the directory itself when it is absolute; the directory below
// each absolute path (each path itself when the directory is absolute); then the
// directory below the PROJ data folder and that folder itself.
std::vector<std::pair<std::string, std::string>> search_places(const settings_store& s, int32_t directory_kind)
{
  // With the path "/data/", the directory "Geoid/" and PROJ data in "/usr/share/proj/", the places
  // are "/data/" with "Geoid/", "/usr/share/proj/" with "Geoid/", and "/usr/share/proj/" alone.
  // Paths come in the order of their kind numbers, because the table is a sorted map.
  std::vector<std::pair<std::string, std::string>> places;
  const std::string dir = directory_of(s, directory_kind);
  const bool absolute_dir = !dir.empty() && is_absolute_path(dir);
  if (absolute_dir)
    places.emplace_back(dir, std::string());
  for (const auto& [kind, text] : s.paths)
  {
    // Relative paths and unexpanded macros are left out, so a search does not depend on the
    // working directory.
    if (usable_path(text) && is_absolute_path(text))
      places.emplace_back(text, absolute_dir ? std::string() : dir);
  }
  const std::string proj = settings::proj_data_folder();
  if (!proj.empty())
  {
    if (!dir.empty() && !absolute_dir)
      places.emplace_back(proj, dir);
    places.emplace_back(proj, std::string());
  }
  return places;
}

// The caller holds the lock when the store is the global one. Empty means not found, but also that
// file_name is an existing absolute path that needs no folder; find_file tells the two apart by
// testing the name again.
std::string find_folder_in(const settings_store& s, const std::string& file_name, int32_t directory_kind)
{
  if (file_name.empty())
    return {};
  const std::string dir = directory_of(s, directory_kind);
  const bool absolute_dir = !dir.empty() && is_absolute_path(dir);
  // A name that is an absolute path is taken as given; a relative one is never
  // resolved against the working directory.
  if (is_absolute_path(file_name) && entry_exists(file_name))
    return {};
  // The loop relies on search_places putting an absolute directory at index 0. An absolute file
  // name is tried there and nowhere else.
  const auto places = search_places(s, directory_kind);
  for (size_t i = 0; i < places.size(); ++i)
  {
    // An absolute name is looked for in an absolute directory only.
    if (is_absolute_path(file_name) && !(absolute_dir && i == 0))
      return {};
    const std::string found = folder_holding(places[i].first, places[i].second, file_name);
    if (!found.empty())
      return found;
  }
  return {};
}

// Depth first, the node itself before its children. The depth limit keeps a deeply nested file
// from exhausting the stack; what lies deeper counts as absent.
std::optional<size_t> first_element(const xml::dom& doc, size_t v, const std::string& name, int depth)
{
  if (depth > 256)
    return std::nullopt;
  // The pointer form of get gives null for text and other nodes, where the reference form would
  // throw.
  const auto* e = boost::get<xml::element_node>(&doc.at(v));
  if (e && e->name == name)
    return v;
  for (size_t c : doc.children(v))
    if (auto found = first_element(doc, c, name, depth + 1))
      return found;
  return std::nullopt;
}

// The (name, text) pairs of the child elements of v in document order.
std::vector<std::pair<std::string, std::string>> child_pairs(const xml::dom& doc, size_t v)
{
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t c : doc.children(v))
    if (const auto* e = boost::get<xml::element_node>(&doc.at(c)))
      out.emplace_back(e->name, doc.element_text(c));
  return out;
}

bool parse_file(settings_store& s)
{
  std::error_code ec;
  // The size is checked before anything is read, so an oversized file costs no memory. A file of
  // exactly the maximum size is accepted.
  const auto size = fs::file_size(s.file_path, ec);
  if (ec || size > settings::max_file_size)
    return false;
  Rux::InFile in(s.file_path, std::ios::binary);
  if (!in)
    return false;
  try
  {
    xml::reader reader(in);
    const xml::dom doc(reader);
    if (doc.size() == 0)
      return false;
    // The element may stand at any level within the depth limit, not just at the top.
    const auto root = first_element(doc, doc.root(), "geo_settings", 0);
    if (!root)
      return false;
    const auto& element = boost::get<xml::element_node>(doc.at(*root));
    // Both attributes must be present and not empty, so a loaded store has a version and a date.
    const auto version = element.attributes.find("version");
    const auto date = element.attributes.find("date");
    if (version == element.attributes.end() || version->second.empty() || date == element.attributes.end() ||
        date->second.empty())
      return false;

    // Built aside and taken over whole, so a file that fails half-way changes nothing.
    settings_store next = s;
    next.version = version->second;
    next.date = date->second;
    // Of several elements with one name, emplace keeps the first. The map also sorts them, so
    // "directories" is handled before "paths".
    std::map<std::string, std::string> children;
    for (auto& [name, text] : child_pairs(doc, *root))
      children.emplace(name, text);
    for (const auto& [name, text] : children)
    {
      // A child with text is a plain value whatever its name. One without text matters when it is
      // one of the two sections, and is passed over otherwise.
      if (!text.empty())
      {
        next.values[name] = text;
        continue;
      }
      if (name != "paths" && name != "directories")
        continue;
      const auto section = doc.find_child(*root, name);
      if (!section)
        continue;
      settings::entry_list list;
      for (const auto& [child, value] : child_pairs(doc, *section))
        list.emplace_back(name == "paths" ? path_kind_of(child) : directory_kind_of(child), value);
      store_table(name == "paths" ? next.paths : next.directories, next.macros, list);
    }
    // Set on the copy, so the flag and the contents reach the store together.
    next.loaded = true;
    s = std::move(next);
    return true;
  }
  catch (const std::exception&)
  {
    // The store is untouched at this point; load records the failure.
    return false;
  }
}

} // namespace

// Just the first and last characters are looked at, so "$A$/x$" counts as a reference too.
bool is_macro_reference(const std::string& text)
{
  return !text.empty() && text.front() == '$' && text.back() == '$';
}

// Walks down one path element at a time, taking the written name when it exists and otherwise one
// that differs in letter case. Base "/data" and "geoid/egm.gtx" give "/data/Geoid/EGM.gtx" if that
// is the spelling on disk. Empty as soon as one element has no match.
std::string resolve_existing(const std::string& base, const std::string& relative)
{
  std::string rel = Rux::normalize_path(relative, false);
  if (rel.empty())
    return {};
  std::string current;
  // An absolute second argument starts from the root, and the base is not used for the walk.
  if (rel[0] == '/')
  {
    current = "/";
  }
  else
  {
    current = Rux::normalize_path(base, false);
    if (current.empty())
      return {};
  }
  size_t start = 0;
  // When no slash is left, end becomes the length and start one more than that, which ends the
  // loop.
  while (start <= rel.size())
  {
    size_t end = rel.find('/', start);
    if (end == std::string::npos)
      end = rel.size();
    const std::string element = rel.substr(start, end - start);
    start = end + 1;
    if (element.empty())
      continue;
    const std::string joined = current.back() == '/' ? current + element : current + "/" + element;
    // The exact name is preferred: it spares the directory scan and decides between "Geoid" and
    // "geoid" when both exist.
    if (entry_exists(joined))
    {
      current = joined;
      continue;
    }
    std::error_code ec;
    // If the current entry is a file or cannot be read, the error code is set, the loop does not
    // run and the result is empty.
    fs::directory_iterator it(current, ec), stop;
    std::string match;
    for (; !ec && it != stop; it.increment(ec))
    {
      const std::string name = it->path().filename().string();
      if (Rux::equals(name, element, true))
      {
        match = name;
        break;
      }
    }
    if (match.empty())
      return {};
    current = current.back() == '/' ? current + match : current + "/" + match;
  }
  // When no element was added, the result would be the base itself, which does not count as a
  // find.
  return current == Rux::normalize_path(base, false) ? std::string() : current;
}

// ---- Store operations on a caller's store ----

bool settings::init(settings_store& s, const std::string& path)
{
  // Recorded before the check, so a caller who catches the error finds the new path in the store.
  // The old contents are cleared after the check has passed. The file is not read here.
  s.file_path = path;
  if (path.empty() || !entry_exists(path))
    throw geo_error("settings::init - Cannot find geodetic settings file: '" + path + "'");
  reset_store(s);
  return true;
}

bool settings::load(settings_store& s)
{
  if (s.loaded)
    return true;
  // A missing file is not marked as failed, so a later call looks for it again. A file that did
  // not parse is not tried twice.
  if (s.load_failed || s.file_path.empty() || !entry_exists(s.file_path))
    return false;
  // Values and paths set before the load are dropped here, so set_path belongs after it. This must
  // precede parse_file, which starts from a copy of the store.
  reset_store(s);
  if (!parse_file(s))
    s.load_failed = true;
  return s.loaded;
}

void settings::set_macro(settings_store& s, const std::string& name, const std::string& folder)
{
  // A name not written as $NAME$ is ignored without an error.
  if (!is_macro_reference(name))
    return;
  s.macros[name] = base_folder(folder);
  // Texts already stored are expanded at once, so a macro may also be set after the load. An
  // expanded reference is gone, however: giving the macro another folder later does not change
  // that path.
  expand_table(s.macros, s.paths);
  expand_table(s.macros, s.directories);
}

void settings::set_path(settings_store& s, int32_t kind, const std::string& folder)
{
  // A folder given as a macro reference is stored as written, even if the macro is known, and is
  // expanded by the next set_macro.
  if (kind != path_unnamed)
    s.paths[kind] = base_folder(folder);
}

void settings::set_directory(settings_store& s, int32_t kind, const std::string& name)
{
  if (kind != directory_none)
    s.directories[kind] = normalise(name);
}

std::string settings::value(settings_store& s, const std::string& key, const std::string& default_value)
{
  // The first request reads the file. If that fails, each key gives its default, and an empty
  // value counts as missing.
  load(s);
  const auto it = s.values.find(key);
  return it == s.values.end() || it->second.empty() ? default_value : it->second;
}

// ---- The process-wide store ----

bool settings::init(const std::string& path)
{
  std::lock_guard lock(store_lock());
  return init(global_store(), path);
}

bool settings::init(const std::string& folder, const std::string& file_name)
{
  // Takes no lock itself, since the overload it calls does.
  return init(normalise(folder) + file_name);
}

void settings::reset()
{
  std::lock_guard lock(store_lock());
  // The file path survives, so the next load or value request reads the file again.
  reset_store(global_store());
}

bool settings::load()
{
  std::lock_guard lock(store_lock());
  return load(global_store());
}

std::string settings::value(const std::string& key)
{
  return value(key, std::string());
}

std::string settings::value(const std::string& key, const std::string& default_value)
{
  std::lock_guard lock(store_lock());
  return value(global_store(), key, default_value);
}

int settings::int_value(const std::string& key, int default_value)
{
  // A missing key comes back as an empty text, which the conversion turns into the default. The
  // lock is taken inside value, not here.
  return Rux::to_int(value(key), default_value);
}

double settings::double_value(const std::string& key, double default_value)
{
  return Rux::to_double(value(key), default_value);
}

void settings::set_value(const std::string& key, const std::string& value)
{
  std::lock_guard lock(store_lock());
  // Does not load the file first. A value set on a store not yet loaded is lost when the load
  // resets it.
  global_store().values[key] = value;
}

void settings::set_macro(const std::string& name, const std::string& folder)
{
  std::lock_guard lock(store_lock());
  set_macro(global_store(), name, folder);
}

void settings::set_path(int32_t kind, const std::string& folder)
{
  std::lock_guard lock(store_lock());
  set_path(global_store(), kind, folder);
}

void settings::set_directory(int32_t kind, const std::string& name)
{
  std::lock_guard lock(store_lock());
  set_directory(global_store(), kind, name);
}

void settings::set_paths(const entry_list& list)
{
  std::lock_guard lock(store_lock());
  // Kinds not in the list are removed from the table.
  store_table(global_store().paths, global_store().macros, list);
}

void settings::set_directories(const entry_list& list)
{
  std::lock_guard lock(store_lock());
  store_table(global_store().directories, global_store().macros, list);
}

// May return a macro reference that is still unexpanded; paths() leaves those out.
std::string settings::path(int32_t kind)
{
  if (kind == path_unnamed)
    return {};
  std::lock_guard lock(store_lock());
  const auto& paths = global_store().paths;
  const auto it = paths.find(kind);
  return it == paths.end() ? std::string() : it->second;
}

std::string settings::directory(int32_t kind)
{
  std::lock_guard lock(store_lock());
  return directory_of(global_store(), kind);
}

namespace
{
settings::entry_list resolved_entries(const std::map<int32_t, std::string>& table)
{
  settings::entry_list out;
  for (const auto& [kind, text] : table)
    if (usable_path(text))
      out.emplace_back(kind, text);
  return out;
}

// Deletes what resolved_entries would skip. A macro set afterwards can no longer bring these
// entries back.
void remove_unresolved(std::map<int32_t, std::string>& table)
{
  std::erase_if(table, [](const auto& entry) { return !usable_path(entry.second); });
}
} // namespace

settings::entry_list settings::paths()
{
  std::lock_guard lock(store_lock());
  return resolved_entries(global_store().paths);
}

settings::entry_list settings::directories()
{
  std::lock_guard lock(store_lock());
  return resolved_entries(global_store().directories);
}

void settings::remove_unresolved_paths()
{
  std::lock_guard lock(store_lock());
  remove_unresolved(global_store().paths);
}

void settings::remove_unresolved_directories()
{
  std::lock_guard lock(store_lock());
  remove_unresolved(global_store().directories);
}

// Joins the two texts without looking at the disk: "/data/" and "Geoid/" give "/data/Geoid/". An
// unknown path or directory kind gives an empty text, while directory_none gives the path alone.
std::string settings::folder(int32_t path_kind, int32_t directory_kind)
{
  std::lock_guard lock(store_lock());
  const settings_store& s = global_store();
  const auto p = s.paths.find(path_kind);
  if (p == s.paths.end() || p->second.empty())
    return {};
  if (directory_kind == directory_none)
    return p->second;
  const auto d = s.directories.find(directory_kind);
  if (d == s.directories.end())
    return {};
  return p->second + d->second;
}

std::string settings::folder_file(const std::string& file_name, int32_t path_kind, int32_t directory_kind)
{
  // If the folder is empty, the result is the bare file name.
  return folder(path_kind, directory_kind) + file_name;
}

// Lists folders that exist on disk, spelt as they are there and in the order of the path kinds.
// The PROJ folders are not included.
std::vector<std::string> settings::directory_folders(int32_t directory_kind)
{
  std::lock_guard lock(store_lock());
  const settings_store& s = global_store();
  std::vector<std::string> out;
  const auto d = s.directories.find(directory_kind);
  if (d == s.directories.end())
    return out;
  for (const auto& [kind, text] : s.paths)
  {
    if (!usable_path(text) || !is_absolute_path(text))
      continue;
    const std::string found = d->second.empty() ? Rux::normalize_path(text, false) : resolve_existing(text, d->second);
    if (!found.empty() && entry_exists(found))
      out.push_back(normalise(found));
  }
  return out;
}

// The places find_folder tries, in the same order, whether or not they exist.
std::vector<std::string> settings::search_folders(int32_t directory_kind)
{
  std::lock_guard lock(store_lock());
  std::vector<std::string> out;
  for (const auto& [base, dir] : search_places(global_store(), directory_kind))
    out.push_back(normalise(dir.empty() ? base : normalise(base) + dir));
  return out;
}

std::string settings::find_folder(const std::string& file_name, int32_t directory_kind)
{
  std::lock_guard lock(store_lock());
  return find_folder_in(global_store(), file_name, directory_kind);
}

std::string settings::find_file(const std::string& file_name, int32_t directory_kind)
{
  std::string folder;
  {
    std::lock_guard lock(store_lock());
    folder = find_folder_in(global_store(), file_name, directory_kind);
  }
  // Reached without the lock, as the rest uses just the disk. An existing absolute name is
  // returned as given.
  if (folder.empty())
    return is_absolute_path(file_name) && entry_exists(file_name) ? file_name : std::string();
  // The folder search returns no file name, so the name is resolved once more to get its spelling
  // on disk.
  return resolve_existing(folder, file_name);
}

std::string settings::find_any_folder(const std::string& file_name)
{
  std::lock_guard lock(store_lock());
  const settings_store& s = global_store();
  // Directories are tried in the order of their kind numbers. With none configured nothing is
  // searched, not even the base paths.
  for (const auto& entry : s.directories)
  {
    const std::string found = find_folder_in(s, file_name, entry.first);
    if (!found.empty())
      return found;
  }
  return {};
}

std::string settings::file_path()
{
  std::lock_guard lock(store_lock());
  // Returned as a copy, because a reference would be read after the lock is released.
  return global_store().file_path;
}

bool settings::is_loaded()
{
  std::lock_guard lock(store_lock());
  return global_store().loaded;
}

std::string settings::version()
{
  std::lock_guard lock(store_lock());
  return global_store().version;
}

std::string settings::date()
{
  std::lock_guard lock(store_lock());
  return global_store().date;
}

// The environment is read at each call and no store is touched, so search_places can use this
// while the lock is held.
std::string settings::proj_data_folder()
{
  for (const char* name : {"PROJ_DATA", "PROJ_LIB"})
  {
    const char* value = std::getenv(name);
    if (value && *value)
    {
      // PROJ takes a list; the first existing folder of it is ours.
      const std::string list = value;
      size_t start = 0;
      while (start <= list.size())
      {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
          end = list.size();
        const std::string folder = list.substr(start, end - start);
        // Relative entries are skipped: "data:/opt/proj" gives "/opt/proj/" if that folder exists.
        // If no entry of PROJ_DATA fits, PROJ_LIB is tried, and then the usual system folder.
        if (is_absolute_path(folder) && fs::is_directory(folder))
          return normalise(folder);
        start = end + 1;
      }
    }
  }
  std::error_code ec;
  return fs::is_directory("/usr/share/proj", ec) ? std::string("/usr/share/proj/") : std::string();
}

// Together with install this lets a caller prepare a store without holding the lock and put it in
// place in one step.
settings_store settings::snapshot()
{
  std::lock_guard lock(store_lock());
  return global_store();
}

void settings::install(settings_store store)
{
  std::lock_guard lock(store_lock());
  // Replaces everything, including the file path, the macros and the load flags.
  global_store() = std::move(store);
}

} // namespace Rux::geo2
