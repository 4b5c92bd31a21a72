#pragma once
// The linear units a survey unit's factor may name. A survey database stores its unit as a name
// and a metres-per-unit factor only; the abbreviation comes from this table, matched by factor
// with a relative tolerance tight enough to keep the survey and international foot and mile
// apart.
#include <cstdint>
#include <string>

namespace Rux::geo2::db
{

struct linear_unit_entry
{
  bool found = false;
  std::string name;
  std::string plural;
  std::string abbreviation;
  double factor = 0.0; // metres per unit
  int32_t code = 0;
};

// The first table entry whose factor lies within 1e-12 of `factor` relatively (so zero and
// negative factors never match), with `found` set; otherwise `fallback` unchanged.
linear_unit_entry find_linear_unit(double factor, const linear_unit_entry& fallback);

} // namespace Rux::geo2::db
