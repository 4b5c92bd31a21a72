/*
 * Matches a metres-per-unit factor against a fixed table of units, scanned in order, and returns
 * the caller's fallback when no row is near enough.
 */
#include "libraries/geo2/db/linear_units.h"

#include <array>
#include <cmath>

namespace Rux::geo2::db
{
namespace
{

struct unit_row
{
  double factor;
  const char* name;
  const char* plural;
  const char* abbreviation;
  int32_t code;
};

// Lookup order matters only where factors lie close; the first match wins.
constexpr std::array<unit_row, 19> kUnits{{
    {1.0, "meter", "meters", "m", 100},
    {1852.0, "nautical mile", "nautical miles", "NM", 102},
    {1609.347218694437, "US survey mile", "US survey miles", "miUS", 103},
    {1609.344, "mile", "miles", "mi", 104},
    {1000.0, "kilometer", "kilometers", "km", 105},
    {219.456, "US cable", "US cables", "cblUS", 106},
    {185.2, "cable", "cables", "cbl", 107},
    {201.168, "furlong", "furlongs", "fur", 108},
    {20.1168, "chain", "chains", "ch", 109},
    {5.0292, "rod", "rods", "rd", 110},
    {1.8288, "fathom", "fathoms", "fm", 111},
    {0.9144, "yard", "yards", "yd", 112},
    {0.304800609601219, "US survey foot", "US survey feet", "ftUS", 113},
    {0.3048, "foot", "feet", "ft", 114},
    {0.201168, "link", "links", "lk", 115},
    {0.0254, "inch", "inches", "in", 116},
    {0.001, "millimeter", "millimeters", "mm", 117},
    {0.00432222222, "pica", "picas", "pc", 118},
    {0.00035277778, "point", "points", "pt", 119},
}};

} // namespace

linear_unit_entry find_linear_unit(double factor, const linear_unit_entry& fallback)
{
  // The tolerance scales with the factor: for 0.3048 it is about 3e-13, while the US survey foot
  // lies about 6e-7 away, so the two feet cannot be confused. The strict comparison also sends NaN
  // to the fallback. On a match the result carries the table's factor, not the caller's, so a
  // slightly rounded input is replaced by the row's value.
  for (const unit_row& row : kUnits)
    if (factor * 1e-12 > std::fabs(row.factor - factor))
      return {true, row.name, row.plural, row.abbreviation, row.factor, row.code};
  return fallback;
}

} // namespace Rux::geo2::db
