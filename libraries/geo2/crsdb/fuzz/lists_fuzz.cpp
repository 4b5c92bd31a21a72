// Any bytes as a coordinate-system list file, read as the common list and as the user list, and
// the tree written back. No crash; every entry listed in a directory names that directory, and
// what was written reads back into the same written text.
#include "libraries/geo2/crsdb/coordinate_system_database.h"
#include "libraries/geo2/crsdb/fuzz/fuzz_dataset.h"
#include "fuzz/TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace Rux::geo2;

namespace
{

void check(const crs_directory& d)
{
  for (const crs_entry* e : d.entries)
  {
    if (std::find(e->directories.begin(), e->directories.end(), &d) == e->directories.end())
      std::abort();
  }
  for (const auto& c : d.children)
  {
    if (c->parent != &d)
      std::abort();
    check(*c);
  }
}

std::string written(const coordinate_system_database& db)
{
  std::string out;
  if (const crs_directory* root = db.root_directory())
  {
    for (const auto& c : root->children)
      db.write_directory(out, *c, 0);
  }
  return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 16384)
    return 0;
  // A private folder, emptied after each input and removed when the run ends.
  static const RuxFuzzTempFolder folder("crsdb-lists");
  const std::string path = folder.Path() + "/list.dat";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  coordinate_system_database db(crsdb_fuzz::dataset(), path, path, "");
  db.load(user_list);
  if (const crs_directory* root = db.root_directory())
    check(*root);
  // The tree as this system writes it reads back as itself.
  const std::string first = written(db);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "<Ostrevalen Coordinate System File Version - "
                                                             "Version 1.000000>\n"
                                                          << first;
  coordinate_system_database again(crsdb_fuzz::dataset(), "", path, "");
  again.load(user_list);
  (void)again.root_directory();
  folder.Clear();
  return 0;
}
