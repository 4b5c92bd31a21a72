#pragma once
// The fixed vocabulary of tidal and other vertical reference surfaces used for heights
// and depths at sea. An entry's code is an EPSG vertical datum code, or one of the
// library's own below 1024. A vertical CRS for an entry is the dataset's when it knows
// one on that datum, otherwise one built from the entry.

#include <cstdint>
#include <string>
#include <vector>

namespace Rux::geo2
{
class epsg_dataset;
}

namespace Rux::geo2::wkt
{

struct tidal_datum
{
  int64_t code = 0;
  std::string name;
  std::string abbreviation;
  bool is_epsg = false;
};

class tidal_datum_catalogue
{
public:
  explicit tidal_datum_catalogue(epsg_dataset* dataset);

  const tidal_datum* entry_at(size_t index) const;
  const tidal_datum* find(int64_t code) const;
  // By name or abbreviation, exactly; per entry the name is tested first.
  const tidal_datum* find(const std::string& text) const;
  // Filter 0 every entry, 1 codes of 1024 and above, 2 EPSG entries; others nothing.
  std::vector<const std::string*> names(int filter) const;
  std::vector<const std::string*> abbreviations(int filter) const;

  std::string vertical_crs_wkt(const std::string& text, int64_t unit_code, bool height, bool normalise,
                               const std::string& location, int32_t epoch_start, int32_t epoch_years) const;
  std::string vertical_crs_name(const std::string& name, int64_t unit_code, bool height, bool normalise,
                                const std::string& location, int32_t epoch_start, int32_t epoch_years) const;

  const std::vector<tidal_datum>& entries() const { return entries_; }

private:
  bool passes(const tidal_datum& d, int filter) const;

  epsg_dataset* dataset_;
  std::vector<tidal_datum> entries_;
};

tidal_datum_catalogue* default_tide_datum_catalogue();

} // namespace Rux::geo2::wkt
