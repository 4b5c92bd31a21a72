#pragma once
// The one way to the process's EPSG dataset: the first call finds
// "EPSGGeodeticDataset.db" in the library's setup directory and creates the dataset
// over it; every later call, from any thread, returns the same object until the
// process ends. A creation that throws is retried by the next call. A dataset that
// cannot be opened is logged as an error once, at its creation, with the paths looked
// for: every EPSG answer of the process is empty then.

#include "libraries/geo2/epsg/epsg_dataset.h"

#include <string>

namespace Rux::geo2
{

inline constexpr const char* epsg_dataset_file_name = "EPSGGeodeticDataset.db";

epsg_dataset* default_epsg_dataset();

// For the catalogues' exit order only: makes the dataset's owner before the catalogues'
// owner (so it outlives it), and deletes the dataset at its place in that order.
void keep_default_epsg_dataset_owner();
void destroy_default_epsg_dataset();

// The path with every backslash made a slash, then each "//" (left to right, no
// overlap, one pass) made one slash.
std::string normalize_dataset_path(std::string path);

// The operator's message for a default dataset that is not open: `path` the file found
// (empty when none was), `error` the dataset's last error.
std::string missing_dataset_text(const std::string& path, const std::string& error);

} // namespace Rux::geo2
