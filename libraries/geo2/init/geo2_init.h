#pragma once
// Start-up and shut-down of the geodetic library: the six data folders of the
// installation, the geodetic settings file read from the settings folder, the
// grid and TIN defaults, and the process-wide services started with them.
//
// The folders map to the Linux layout of the program: the public folder lies
// under the machine data root, the settings folder under the shared-files
// root, application data under $XDG_DATA_HOME, the program folder is the
// installation folder (never the working directory), and the project and
// support folders come from the per-user registry.

#include <string>

namespace Rux::geo2
{

struct geo2_folders
{
  std::string public_folder;
  std::string settings;
  std::string program;
  std::string project;
  std::string support;
  std::string app_data;
};

struct project_folders
{
  std::string project;
  std::string support;
};

class geo2_init
{
public:
  virtual ~geo2_init() = default;
  virtual void initialize();
  virtual void terminate();
};

class geo2_initializer : public geo2_init
{
public:
  void terminate() override;
  void initialize(const geo2_folders& folders);
  using geo2_init::initialize;

  int32_t initialised = 0;
};

// Run by every start-up after the settings are in place: the programs register
// here the TIN loaders of folders above the library (the geometry-file
// loaders). One hook; installing another replaces it, null removes it. The
// loaders live in the loader registry, which shut-down destroys.
using tin_loader_hook = void (*)();
void set_tin_loader_hook(tin_loader_hook hook);

// The model catalogues live above this library: the program installs their start
// (run after every start-up, and by restart_model_lists) and their stop (run by every
// shut-down, and by restart_model_lists). Null removes a hook.
using model_list_hook = void (*)();
void set_model_list_hooks(model_list_hook start, model_list_hook stop);

void geo2_initialize();
void geo2_terminate();
// True while an initializer is installed (between initialize and terminate).
bool geo2_is_initialized();

geo2_folders default_folders();
project_folders registry_project_folders();
project_folders read_project_folders();
bool register_path_macros(const geo2_folders& folders);
void refresh_project_folders();
void restart_model_lists();

} // namespace Rux::geo2
