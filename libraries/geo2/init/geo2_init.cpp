/*
 * Starts and stops the geodetic library for the whole process. Start-up collects the data folders
 * from the system and the registry, fills a settings store aside, installs it, reads the grid
 * defaults from it, and then runs the hooks the program has set. Shutting down an installed
 * initializer runs the stop hook before the loader and evaluator registries are destroyed. One
 * lock covers these transitions and is held while the hooks run from them, so a hook must not call
 * geo2_initialize, geo2_terminate, geo2_is_initialized or restart_model_lists: the mutex is not
 * recursive.
 */
#include "libraries/geo2/init/geo2_init.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "libraries/geo2/init/grid_model_vocabulary.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/operations/geoid_registry.h"
#include "libraries/geo2/shift/geoid_models.h"
#include "libraries/geo2/shift/loader.h"
#include "libraries/util/StdPath.h"
#include "libraries/core/StringFunctions.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/Registry.h"

namespace Rux::geo2
{

namespace
{

// Start-up, shut-down and the process-wide initializer are serialised on this lock.
std::mutex& init_lock()
{
  // A local static is built on first use, so callers in other files' static initialisers find it
  // ready.
  static std::mutex lock;
  return lock;
}

// Read or replace it with init_lock held.
std::unique_ptr<geo2_initializer>& current_initializer()
{
  static std::unique_ptr<geo2_initializer> initializer;
  return initializer;
}

// Hooks are atomic because the setters take no lock and may run beside a start-up.
std::atomic<tin_loader_hook>& loader_hook()
{
  static std::atomic<tin_loader_hook> hook{nullptr};
  return hook;
}

std::atomic<model_list_hook>& model_list_start()
{
  static std::atomic<model_list_hook> hook{nullptr};
  return hook;
}

std::atomic<model_list_hook>& model_list_stop()
{
  static std::atomic<model_list_hook> hook{nullptr};
  return hook;
}

void run_hook(const std::atomic<model_list_hook>& hook)
{
  // Loaded once, so the pointer tested is the pointer called even if another thread replaces the
  // hook in between.
  if (const model_list_hook h = hook.load())
    h();
}

void run_loader_hook()
{
  if (const tin_loader_hook hook = loader_hook().load())
    hook();
}

const char* const registry_key = "Software\\RUX";
// Paths longer than this in the registry are not folders we could use.
constexpr DWORD max_registry_path = 4096;

// An unknown system folder gives an empty text. Otherwise the sub-folder alone would come back and
// look like a relative path. "/srv/docs" with "RUX/" gives "/srv/docs/RUX/".
std::string shell_folder(int csidl, const char* sub_folder)
{
  std::string folder;
  if (!Rux::platform::GetKnownFolder(csidl, folder, false))
    return {};
  return Rux::normalize_path(folder, true) + sub_folder;
}

// Asks for the size first and the data second. Missing values, other types and sizes above the
// limit give an empty text. REG_EXPAND_SZ is returned as stored, with its variables unexpanded.
std::string read_registry_text(HKEY key, const char* name)
{
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0 ||
      size > max_registry_path || (type != REG_SZ && type != REG_EXPAND_SZ))
    return {};
  // Registry strings need not end in a zero. The extra zero byte ends the text in that case, so
  // the string built from the buffer stops within it.
  std::vector<BYTE> buffer(size + 1, 0);
  // A value that has grown since the size was read fails here and counts as missing.
  if (RegQueryValueEx(key, name, nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS)
    return {};
  return std::string(reinterpret_cast<const char*>(buffer.data()));
}

bool define_macros(settings_store& store, const geo2_folders& folders)
{
  try
  {
    // This comes first and throws when the file is missing, before a macro is set. The store has
    // the new file path by then, and the caller gets false.
    settings::init(store, Rux::normalize_path(folders.settings, true) + "settings.xml");
    settings::set_macro(store, "$PUBLIC_PATH$", folders.public_folder);
    settings::set_macro(store, "$SETTINGS_PATH$", folders.settings);
    settings::set_macro(store, "$PROGRAM_PATH$", folders.program);
    settings::set_macro(store, "$SUPPORT_PATH$", folders.support);
    settings::set_macro(store, "$PROJECT_PATH$", folders.project);
    settings::set_macro(store, "$APPDATA_PATH$", folders.app_data);
    return true;
  }
  catch (const std::exception&)
  {
    return false;
  }
}

} // namespace

// Start-up on the process-wide store as it stands. It sets no folders and does not run the model
// list hooks, unlike geo2_initializer::initialize with folders.
void geo2_init::initialize()
{
  settings::load();
  grid_model_defaults();
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  run_loader_hook();
}

void geo2_init::terminate()
{
  loader_registry::destroy();
  geoid_evaluator_registry::destroy_registry();
}

void geo2_initializer::terminate()
{
  // A second call, or one before start-up, does nothing.
  if (!initialised)
    return;
  // The catalogues stop while the loaders and evaluators still exist.
  run_hook(model_list_stop());
  geo2_init::terminate();
  initialised = 0;
}

void geo2_initializer::initialize(const geo2_folders& folders)
{
  if (initialised)
    return;
  // Built aside and installed whole, so readers on other threads see the old
  // store or the new one, never one half set up.
  settings_store store;
  // The macros go in before the load, which expands them in the paths it reads; the reset inside
  // the load keeps them.
  const bool with_file = define_macros(store, folders);
  const bool loaded = with_file && settings::load(store);
  if (loaded)
  {
    // The application data folder comes from the system even when the file names one. The other
    // paths stay as the file gives them.
    settings::set_path(store, path_app_data, folders.app_data);
  }
  else
  {
    // No settings file, or one that does not load: the installation's own folders.
    settings::set_path(store, path_public, folders.public_folder);
    settings::set_path(store, path_settings, folders.settings);
    settings::set_path(store, path_program, folders.program);
    settings::set_path(store, path_app_data, folders.app_data);
    settings::set_path(store, path_support, folders.support);
    settings::set_path(store, path_project, folders.project);
    // Relative names, joined below a path later: public folder "/data/public/" and "Geoid" give
    // "/data/public/Geoid/".
    settings::set_directory(store, directory_setup, "Setup");
    settings::set_directory(store, directory_geoid, "Geoid");
    settings::set_directory(store, directory_shift, "Shift");
    settings::set_directory(store, directory_nadcon, "NadCon");
  }
  // Must precede grid_model_defaults, which reads the process-wide store and would otherwise take
  // its values from the old one.
  settings::install(std::move(store));
  grid_model_defaults();
  // The geoid evaluators are made on the registry's first use.
  geoid_evaluator_registry::set_filler(register_geoid_prototypes);
  run_loader_hook();
  initialised = 1;
  // The catalogues start last, when settings, grid defaults and loaders are in place.
  run_hook(model_list_start());
}

void set_model_list_hooks(model_list_hook start, model_list_hook stop)
{
  // Two separate stores: a start-up running at the same moment can see the new start hook with the
  // old stop hook.
  model_list_start().store(start);
  model_list_stop().store(stop);
}

void set_tin_loader_hook(tin_loader_hook hook)
{
  loader_hook().store(hook);
}

void geo2_initialize()
{
  // Gathered before the lock is taken, so registry and disk reads do not hold up other threads.
  const geo2_folders folders = default_folders();
  std::lock_guard lock(init_lock());
  // Installed after its start-up has finished, so an exception leaves the earlier initializer in
  // place.
  auto next = std::make_unique<geo2_initializer>();
  next->initialize(folders);
  current_initializer() = std::move(next);
}

void geo2_terminate()
{
  std::lock_guard lock(init_lock());
  auto& initializer = current_initializer();
  if (initializer)
  {
    initializer->terminate();
    initializer.reset();
  }
  else
  {
    // With no initializer installed, the registries are still destroyed, but the stop hook does
    // not run.
    geo2_init().terminate();
  }
}

bool geo2_is_initialized()
{
  std::lock_guard lock(init_lock());
  return current_initializer() != nullptr && current_initializer()->initialised != 0;
}

// The folders are filled in turn. An exception ends the filling, and the folders not reached stay
// empty.
geo2_folders default_folders()
{
  geo2_folders folders;
  try
  {
    folders.public_folder = shell_folder(CSIDL_COMMON_DOCUMENTS, "RUX/Shared/Geo/");
    folders.settings = shell_folder(CSIDL_PROGRAM_FILES_COMMON, "RUX/Geo/");
    // The x86 folder is taken when the first one is not a directory on disk. It is not itself
    // checked for existence.
    if (!Rux::is_directory(folders.settings))
    {
      const std::string x86 = shell_folder(CSIDL_PROGRAM_FILES_COMMONX86, "RUX/Geo/");
      if (!x86.empty())
        folders.settings = x86;
    }
    folders.app_data = shell_folder(CSIDL_LOCAL_APPDATA, "RUX/");
    folders.program = Rux::normalize_path(Rux::platform::GetInstallationFolder(), true);
    const project_folders project = registry_project_folders();
    folders.project = project.project;
    folders.support = project.support;
  }
  catch (const std::exception&)
  {}
  return folders;
}

project_folders registry_project_folders()
{
  project_folders out;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, registry_key, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return out;
  // The project folder is the one holding the settings file: "/work/job/set.xml" has its last
  // slash at 9, so the first 10 characters, "/work/job/", are kept. A name without a slash leaves
  // the project folder empty.
  const std::string settings_file = read_registry_text(key, "ProjectSettingsFile 9");
  if (!settings_file.empty())
  {
    const std::string file = Rux::normalize_path(settings_file, false);
    const size_t slash = file.rfind('/');
    if (slash != std::string::npos)
      out.project = Rux::normalize_path(file.substr(0, slash + 1), true);
  }
  out.support = Rux::normalize_path(read_registry_text(key, "ProjectSupportFolder 9"), true);
  RegCloseKey(key);
  return out;
}

// All or nothing: an exception gives two empty folders, even if one had been read.
project_folders read_project_folders()
{
  try
  {
    return registry_project_folders();
  }
  catch (const std::exception&)
  {
    return {};
  }
}

// Works on a copy of the process-wide store. On success, settings::init has cleared the values,
// the paths and the loaded flag, so the next settings::value reads the file again and expands the
// new macros.
bool register_path_macros(const geo2_folders& folders)
{
  settings_store store = settings::snapshot();
  if (!define_macros(store, folders))
  {
    settings::install(std::move(store));
    return false;
  }
  settings::install(std::move(store));
  return true;
}

void refresh_project_folders()
{
  // Whatever was read replaces the stored folders, empty texts included.
  const project_folders folders = read_project_folders();
  settings::set_path(path_support, folders.support);
  settings::set_path(path_project, folders.project);
}

void restart_model_lists()
{
  // Both lists and the predefined catalogue read their folders again.
  std::lock_guard lock(init_lock());
  // Stop runs before start, and the settings file is not read again here.
  run_hook(model_list_stop());
  run_hook(model_list_start());
}

} // namespace Rux::geo2
