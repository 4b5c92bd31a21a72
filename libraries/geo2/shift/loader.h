#pragma once
// Loaders read the data of shift and height models: one loader object knows
// one file format, is given a file name, finds the file in the geodetic data
// folders and reads it on demand. The process-wide registry turns a format
// name ("ntv2", "gtx", ...) into a prototype whose clone does the reading.
//
// A missing model file is quiet by default (stored settings rely on it): the
// loader's exists flag goes false and the read fails, and each such path is
// named once in the log and kept for the coordinate manager's file report.
// The setting "loader_quiet_fail" = 0 makes it a file_not_found error instead.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Rux::geo2
{

class grid_loader;

class loader
{
public:
  loader();
  loader(const loader& other);
  loader& operator=(const loader& other);
  virtual ~loader() = default;

  virtual void reset();
  virtual void register_prototype() = 0;
  virtual void open(const std::string& name);
  virtual std::string file_name() const { return file_name_; }

  // The folder of the geodetic settings that holds `name`, followed by the name;
  // the name itself when no folder holds it.
  std::string resolve_path(const std::string& name) const;
  // Throws file_not_found for the path unless missing files are quiet.
  void report_missing(const std::string& path) const;

  // The process-wide "loader_quiet_fail" as last read by a loader constructor.
  static bool quiet_fail();
  // The missing paths reported so far, each once, in the order met.
  static std::vector<std::string> missing_files();
  static void clear_missing_files();

  bool loaded = false;
  bool exists = true;
  // 0: values in little-endian order; -1: every 4-byte value is big-endian.
  int32_t byte_order = 0;

protected:
  std::string file_name_;
};

class tin_loader;

class loader_registry
{
public:
  static loader_registry& instance();
  static void destroy();

  void add_grid_loader(const std::string& name, const grid_loader& prototype);
  void register_grid_loader(const std::string& name, const grid_loader& prototype);
  const grid_loader* find_grid_loader(const std::string& name) const;
  void add_tin_loader(const std::string& name, std::unique_ptr<loader> prototype);
  const loader* find_tin_loader(const std::string& name) const;
  bool is_registered(const std::string& name) const;

private:
  loader_registry() = default;

  std::unordered_map<std::string, std::unique_ptr<grid_loader>> grid_map_;
  std::unordered_map<std::string, std::unique_ptr<loader>> tin_map_;
};

// Registers the eight grid formats of the library, each only when its name is free.
void register_builtin_grid_loaders(loader_registry& registry);

} // namespace Rux::geo2
