/*
 * Turns a style number into the name prefixes and letter case that generated WKT uses, and sets up
 * the writer's number format once, at construction.
 */
#include "libraries/geo2/epsg/epsg_naming.h"

namespace Rux::geo2
{

epsg_naming::epsg_naming(epsg_store& store) : store_(store), writer_(std::make_unique<wkt::wkt_writer>(0))
{
  writer_->set_extra_decimals(2);
}

void epsg_naming::set_style(int style)
{
  // Prefixes, case and style number change under one hold, so no getter sees a half-changed style.
  const auto guard = store_.hold();
  switch (style)
  {
  case 0:
    prefixes_ = {"", "", "", "", ""};
    name_case_ = 0;
    break;
  case 1:
    prefixes_ = {"ZG_", "ZP_", "ZV_", "ZC_", "ZD_"};
    name_case_ = 0;
    break;
  case 2:
    prefixes_ = {"GCS_", "", "", "", "D_"};
    name_case_ = 4;
    break;
  default: break;
  }
  style_ = style;
}

int epsg_naming::style() const
{
  const auto guard = store_.hold();
  return style_;
}

std::array<std::string, 5> epsg_naming::prefixes() const
{
  const auto guard = store_.hold();
  return prefixes_;
}

int epsg_naming::name_case() const
{
  const auto guard = store_.hold();
  return name_case_;
}

} // namespace Rux::geo2
