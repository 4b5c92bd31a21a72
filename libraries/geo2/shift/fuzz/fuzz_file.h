#pragma once
// Fuzz inputs become real files: the loaders read by path. The files go into
// the process's own scratch folder (fuzz/TempFolder.h, in $TMPDIR), never
// straight into /tmp; an entry point empties it with fuzz_clear() once an
// input is done, so that what one input made (whatever name the loader gave
// it) never shapes the next, and the folder goes when the process ends.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"

inline const RuxFuzzTempFolder& fuzz_folder()
{
  static const RuxFuzzTempFolder folder("geo2");
  return folder;
}

// Writes the bytes as the scratch file `name` (a plain file name) and gives its path.
inline std::string fuzz_file(const std::string& name, const uint8_t* data, size_t size)
{
  const std::string path = fuzz_folder().Path() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

// Removes everything the last input left in the scratch folder.
inline void fuzz_clear()
{
  fuzz_folder().Clear();
}

inline const char* fuzz_format(uint8_t selector)
{
  static const char* const formats[] = {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"};
  return formats[selector % 8];
}
