#pragma once
// The dataset the build converts from proj.db, opened once for the whole test program
// (loading its caches is the expensive part); null when the build made none.
#include "rux_build_paths.h"

#include "libraries/geo2/epsg/epsg_dataset.h"

namespace epsg_test
{

inline Rux::geo2::epsg_dataset* converted_dataset()
{
#ifdef RUX_EPSG_DATASET
  static Rux::geo2::epsg_dataset* dataset = new Rux::geo2::epsg_dataset(RUX_EPSG_DATASET);
  return dataset->is_initialized() ? dataset : nullptr;
#else
  return nullptr;
#endif
}

} // namespace epsg_test
