#pragma once
// The naming settings of generated WKT and the WKT writer of the builders, a part of the EPSG
// dataset (epsg_dataset.h). Styles: 0 EPSG names, 1 "Z?_" prefixes, 2 "GCS_"/"D_" with
// title-case names. The prefixes are those of geographic, projected, vertical and compound
// systems and of datums, in that order.
//
// Threads: the settings are written and read holding the store.

#include "libraries/geo2/epsg/epsg_store.h"
#include "libraries/geo2/wkt/wkt_writer.h"

#include <array>
#include <memory>
#include <string>

namespace Rux::geo2
{

class epsg_naming
{
public:
  explicit epsg_naming(epsg_store& store);
  epsg_naming(const epsg_naming&) = delete;
  epsg_naming& operator=(const epsg_naming&) = delete;

  void set_style(int style);
  int style() const;
  std::array<std::string, 5> prefixes() const;
  int name_case() const;
  // The writer's number format: two decimals beyond its default.
  const wkt::wkt_writer& writer() const { return *writer_; }

private:
  epsg_store& store_;
  std::array<std::string, 5> prefixes_;
  int style_ = 0;
  int name_case_ = 0;
  std::unique_ptr<wkt::wkt_writer> writer_;
};

} // namespace Rux::geo2
