#pragma once
// The EPSG dataset of the CRS definition and conversion tests: the epsg library's mini dataset
// with the rows of testdata/crsdb.sql (made by tools/make_test_dataset.py), opened once for the
// whole test program.
#include "libraries/geo2/epsg/epsg_dataset.h"
#include "libraries/geo2/epsg/tests/mini_dataset.h"

#include <string>

namespace crsdb_test
{

inline Rux::geo2::epsg_dataset* test_dataset()
{
  static epsg_test::database_file* file =
      // One transaction: row by row, every insert would wait for the disk.
      new epsg_test::database_file(
          "BEGIN;" + epsg_test::read_text(std::string(RUX_TESTDATA_DIR) + "/../../../epsg/tests/testdata/mini.sql") +
          epsg_test::read_text(std::string(RUX_TESTDATA_DIR) + "/crsdb.sql") + "COMMIT;");
  static Rux::geo2::epsg_dataset* dataset = new Rux::geo2::epsg_dataset(file->path);
  return dataset;
}

} // namespace crsdb_test
