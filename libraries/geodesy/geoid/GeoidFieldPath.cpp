/*
 * Turns a path written with either separator into one usable here, and extracts extensions.
 * ResolveFieldPath moves from the cheapest test to the widest search, and the first regular file
 * found wins. A failed search is not reported, so the path returned may still name nothing.
 */
#include "libraries/geodesy/geoid/GeoidFieldPath.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "libraries/geodesy/geoid/GeoidCodes.h"

namespace
{

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsFile(const std::filesystem::path& p)
{
    // The error_code overload makes a path that cannot be examined count as no file instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

} // namespace

std::string LowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t sep = path.find_last_of("\\/");
    // A dot before the last separator belongs to a folder: "a.b/model" gives an empty extension,
    // "a.b/model.GRD" gives "grd".
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string ResolveFieldPath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    if (p.empty() || IsFile(p))
        return p;
    const std::filesystem::path written(p);
    const std::string name = written.filename().string();
    std::error_code ec;
    const std::filesystem::path folder = written.has_parent_path() ? written.parent_path() : ".";
    if (std::filesystem::is_directory(folder, ec))
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        {
            if (EqualNoCase(entry.path().filename().string(), name) && IsFile(entry.path()))
                return entry.path().string();
        }
    }
    // Getting the bare name back counts as not found.
    const std::string shared = ResolveGeoidFile(name, {});
    if (shared != name && IsFile(shared))
        return shared;
    return p;
}
