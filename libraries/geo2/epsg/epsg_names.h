#pragma once
// Name normalising of the EPSG dataset and its fixed alias tables, a part of the dataset
// (epsg_dataset.h): legacy and "D_" datum names to the dataset's, WKT parameter names to the
// library's Helmert keys, and the methods the coordinate-system file export leaves out. The
// tables are filled when the part is made and never change, so readers need no lock.

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace Rux::geo2
{

class epsg_names
{
public:
  using code_t = int64_t;

  epsg_names();

  // Characters other than letters, digits and '+' become '_' (no two in a row, none at the
  // end), `prefix` goes in front; case styles 1 upper, 2 lower, 4 title case of words over
  // three letters (shorter ones upper). False for an empty name, which is left alone.
  static bool sanitize_name(const std::string& prefix, std::string& name, int case_style);
  static std::string sanitized_name(const std::string& prefix, const std::string& name, int case_style);
  // A number as %g writes it, without the process locale.
  static std::string number_text(double value);

  // Keys exactly as written.
  const std::map<std::string, std::string>& legacy_datum_aliases() const { return legacy_datum_aliases_; }
  // Names as they stand in quoted values (a quote doubled).
  const std::map<std::string, std::string>& prefixed_datum_aliases() const { return prefixed_datum_aliases_; }
  const std::map<std::string, std::string>& parameter_keys() const { return parameter_keys_; }
  const std::set<code_t>& unsupported_methods() const { return unsupported_methods_; }

private:
  std::map<std::string, std::string> legacy_datum_aliases_;
  std::map<std::string, std::string> prefixed_datum_aliases_;
  std::map<std::string, std::string> parameter_keys_;
  std::set<code_t> unsupported_methods_;
};

} // namespace Rux::geo2
