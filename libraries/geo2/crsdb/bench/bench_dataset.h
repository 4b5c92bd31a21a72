#pragma once
// The dataset the build converts from proj.db, opened once for the whole benchmark program and
// shared by its benchmarks (loading its caches is the expensive part).
#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"

namespace crsdb_bench
{

inline Rux::geo2::epsg_dataset* converted_dataset()
{
  static Rux::geo2::epsg_dataset* dataset = new Rux::geo2::epsg_dataset(RUX_EPSG_DATASET);
  return dataset;
}

} // namespace crsdb_bench
