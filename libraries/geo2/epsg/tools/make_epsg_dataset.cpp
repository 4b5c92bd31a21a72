// Writes the EPSG dataset file the geodetic library reads ("EPSGGeodeticDataset.db")
// from PROJ's database (proj.db). The mapping is described in proj_conversion.h.
//
//   make_epsg_dataset <proj.db> <output>
#include "libraries/geo2/epsg/proj_conversion.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
  if (argc == 2 && std::string(argv[1]) == "--help")
  {
    std::printf("usage: make_epsg_dataset <proj.db> <output>\n\nWrites the EPSG dataset file from PROJ's database.\n");
    return 0;
  }
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: make_epsg_dataset <proj.db> <output>\n");
    return 2;
  }
  std::string error;
  if (!Rux::geo2::epsg::convert_proj_database(argv[1], argv[2], error))
  {
    std::fprintf(stderr, "make_epsg_dataset: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
