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

// Why the dataset file at `path` cannot be read whole, looked at before SQLite opens it:
// "it is empty", "it is not an SQLite database", "it is cut short: ..." or why it is no
// regular file. SQLite opens an empty or cut file without a word and answers from it as
// from a dataset without tables, so that every EPSG lookup comes back empty. Empty when
// the file is whole as far as its header tells.
std::string dataset_file_damage(const std::string& path);

// What the creation of the default dataset told (the text it logged): empty while the
// dataset is open or not yet created. The program's start shows it to the operator.
std::string default_epsg_dataset_problem();
// The same text when the file was there but damaged, empty otherwise (also when none
// was found: that the start tells on its own).
std::string default_epsg_dataset_damage();

// The operator's message for a default dataset that is not open: `path` the file found
// (empty when none was), `error` the dataset's last error.
std::string missing_dataset_text(const std::string& path, const std::string& error);

} // namespace Rux::geo2
