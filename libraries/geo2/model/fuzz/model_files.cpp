// File names as a reference system's definition names its grid and geoid files (from WKT,
// catalogues and databases, Windows paths among them): each is looked up in the geodetic data
// folders and registered. The register keeps one record per path, finds every record it holds,
// and counts, reports and tells apart exactly the missing ones.
//
// Input: records of one kind byte, one length byte and that many name bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geo2/model/model_file.h"

using namespace Rux::geo2;

namespace
{

// A data folder with a geoid and a shift folder holding one file each, and a file beside them.
void install_data_folders()
{
  static RuxFuzzTempFolder folder("model-files");
  static const bool installed = [] {
    const std::string root = folder.Path();
    std::filesystem::create_directories(root + "/Geoid");
    std::filesystem::create_directories(root + "/Shift");
    std::ofstream(root + "/Geoid/EGM08.gtx") << "g";
    std::ofstream(root + "/Shift/Ntv2_0.gsb") << "s";
    std::ofstream(root + "/datum.txt") << "d";
    settings_store store;
    store.paths[1] = root + "/";
    store.directories[1] = "Geoid";
    store.directories[2] = "Shift";
    settings::install(store);
    return true;
  }();
  (void)installed;
}

bool missing(const model_file& f)
{
  return f.status == model_file_not_found || f.status == model_file_error;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  install_data_folders();
  model_file_register files;
  size_t at = 0;
  while (at + 2 <= size && files.records().size() < 16)
  {
    const int32_t kind = static_cast<int8_t>(data[at]) % 5;
    const size_t length = data[at + 1];
    at += 2;
    const size_t take = length < size - at ? length : size - at;
    files.add(std::string(reinterpret_cast<const char*>(data + at), take), kind);
    at += take;
  }

  std::set<std::string> paths;
  int32_t missing_records = 0;
  bool position_missing = false, height_missing = false;
  for (const model_file& r : files.records())
  {
    if (!paths.insert(r.path).second)
      std::abort(); // one record per path
    size_t index = 0;
    model_file found;
    if (!files.find_path(r.path, index, found) || files.records()[index].path != r.path)
      std::abort();
    if (!files.find_kind(r.kind, index, found) || found.kind != r.kind)
      std::abort();
    if (r.status != model_file_present && !missing(r))
      std::abort();
    if (missing(r))
    {
      ++missing_records;
      position_missing = position_missing || r.kind == model_file_position_1 || r.kind == model_file_position_2;
      height_missing = height_missing || r.kind == model_file_height;
    }
  }
  if (files.missing_count() != missing_records || files.position_model_missing() != position_missing ||
      files.height_model_missing() != height_missing || files.missing_message().empty() != (missing_records == 0))
    std::abort();
  return 0;
}
