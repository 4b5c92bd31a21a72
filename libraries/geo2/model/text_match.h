#pragma once
// Case-insensitive substring tests, the rule by which the geodetic catalogues recognise
// ellipsoids, meridians and datums in free text such as datum names from WKT or databases.

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace Rux::geo2
{

// True when `needle` occurs in `hay`, ignoring ASCII letter case; an empty needle occurs everywhere.
inline bool contains_no_case(std::string_view hay, std::string_view needle)
{
  auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                     [&](char x, char y) { return lower(x) == lower(y); }) != hay.end() ||
         needle.empty();
}

} // namespace Rux::geo2
