#pragma once
// Fuzz inputs become real files: the loaders read by path.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

inline std::string fuzz_file(const std::string& tag, const uint8_t* data, size_t size)
{
  const std::string path = "/tmp/rux_fuzz_" + tag + "_" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}

inline const char* fuzz_format(uint8_t selector)
{
  static const char* const formats[] = {"dsbb", "lldlld", "eednnd", "nadcon", "ngs", "nrcan", "ntv2", "gtx"};
  return formats[selector % 8];
}
