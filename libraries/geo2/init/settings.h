#pragma once
// The geodetic settings: one process-wide store filled from the installation's
// "settings.xml", holding free key/value settings, the base folders of the
// library (project, support, public, settings, program, application data) and
// the names of the data sub-directories (geoid, shift, nadcon, setup). From
// them it answers where a named data file lies.
//
// Every call is serialised on one lock, so the lazy first load and a start-up
// that replaces the store never race with readers on other threads.
//
// Data files are looked up only in the configured folders (absolute names are
// taken as given); a relative name is never resolved against the process's
// working directory. A relative folder given to set_path or set_macro is
// taken as the working directory gives it at that moment. Each lookup tries the exact name first and then a
// case-insensitive match per path element, because data trees copied from
// Windows installs differ in letter case. The last folder searched is the
// PROJ data folder ($PROJ_DATA, else $PROJ_LIB, else the distribution's), so
// the grids installed there are used in place.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Rux::geo2
{

enum path_kind_t : int32_t
{
  path_unnamed = 0,
  path_project = 1,
  path_support = 2,
  path_public = 3,
  path_settings = 4,
  path_program = 5,
  path_app_data = 6,
};

enum directory_kind_t : int32_t
{
  directory_none = 0,
  directory_geoid = 1,
  directory_shift = 2,
  directory_nadcon = 3,
  directory_setup = 4,
};

// The state of the store; `settings` works on the process-wide one. Start-up
// builds a fresh one and installs it whole.
struct settings_store
{
  std::string file_path = "settings.xml";
  bool loaded = false;
  // A file that exists but did not parse is not read again until the next init.
  bool load_failed = false;
  std::string version;
  std::string date;
  std::map<std::string, std::string> values;
  std::map<int32_t, std::string> paths;
  std::map<int32_t, std::string> directories;
  std::map<std::string, std::string> macros;
};

class settings
{
public:
  using entry_list = std::vector<std::pair<int32_t, std::string>>;

  // Larger settings files are refused as not loadable.
  static constexpr std::uintmax_t max_file_size = 4u * 1024u * 1024u;

  static bool init(const std::string& path);
  static bool init(const std::string& folder, const std::string& file_name);
  static void reset();
  static bool load();

  static std::string value(const std::string& key);
  static std::string value(const std::string& key, const std::string& default_value);
  static int int_value(const std::string& key, int default_value);
  static double double_value(const std::string& key, double default_value);
  static void set_value(const std::string& key, const std::string& value);

  static void set_macro(const std::string& name, const std::string& folder);
  static void set_path(int32_t kind, const std::string& folder);
  static void set_directory(int32_t kind, const std::string& name);
  static void set_paths(const entry_list& list);
  static void set_directories(const entry_list& list);
  static std::string path(int32_t kind);
  static std::string directory(int32_t kind);
  static entry_list paths();
  static entry_list directories();
  static void remove_unresolved_paths();
  static void remove_unresolved_directories();

  static std::string folder(int32_t path_kind, int32_t directory_kind);
  static std::string folder_file(const std::string& file_name, int32_t path_kind, int32_t directory_kind);
  static std::vector<std::string> directory_folders(int32_t directory_kind);
  // The folders find_folder searches for a file of the directory kind, in its order,
  // with a trailing '/', whether they exist or not (for telling what was searched).
  static std::vector<std::string> search_folders(int32_t directory_kind);
  static std::string find_folder(const std::string& file_name, int32_t directory_kind);
  static std::string find_file(const std::string& file_name, int32_t directory_kind);
  static std::string find_any_folder(const std::string& file_name);

  static std::string file_path();
  static bool is_loaded();
  static std::string version();
  static std::string date();

  // The PROJ data folder searched last, with a trailing '/'; empty when none exists.
  static std::string proj_data_folder();

  // A copy of the process-wide store, and its replacement as a whole.
  static settings_store snapshot();
  static void install(settings_store store);

  // The operations above on a store of the caller's (start-up fills one before installing it).
  static bool init(settings_store& store, const std::string& path);
  static bool load(settings_store& store);
  static void set_macro(settings_store& store, const std::string& name, const std::string& folder);
  static void set_path(settings_store& store, int32_t kind, const std::string& folder);
  static void set_directory(settings_store& store, int32_t kind, const std::string& name);
  static std::string value(settings_store& store, const std::string& key, const std::string& default_value);
};

// True for a non-empty text that begins and ends with '$'.
bool is_macro_reference(const std::string& text);

// The path of an existing entry for `relative` below `base`: each element is
// taken as written when it exists, else the first entry of the folder whose
// name matches ignoring case. An absolute `relative` is checked as it stands
// (base ignored). Empty when nothing matches.
std::string resolve_existing(const std::string& base, const std::string& relative);

} // namespace Rux::geo2
