#pragma once
// Name handling shared by the shift list and the grid readers: file names from
// vessels carry Windows folders, and extensions compare without case.
#include <algorithm>
#include <cctype>
#include <string>

namespace DatumFileNames
{
inline std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The name without its folder (either separator).
inline std::string BareName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace DatumFileNames
