#pragma once
// Path functions over 8-bit std::string paths for callers that do not hold
// boost paths. Every function reads both '\' and '/' as separators (files from
// vessels carry Windows paths), writes '/', and turns file-system errors into a
// neutral result instead of letting them out.
#include <string>
#include <vector>

namespace Rux
{

bool is_directory(const std::string& path);
bool exists(const std::string& path);
std::string get_parent_path(const std::string& path);
std::string remove_extension(const std::string& path);
std::string get_current_path();
// True when a folder was created, false when it already existed or on error.
bool create_directories(const std::string& path);
// The path relative to base; the path unchanged when that is empty or leads
// out of the base with ".." and allowParent is false.
std::string make_relative(const std::string& path, const std::string& base, bool allowParent);
// True when path lies below folder (element by element, case-sensitive) and
// has at least one element more.
bool is_inside_folder(const std::string& path, const std::string& folder);
// Copies the first folders[i]/name that is a regular file to destination/name,
// never overwriting.
bool copy_first_found_file(const std::string& name, const std::vector<std::string>& folders,
                           const std::string& destination);
// Removes leading "./" runs and trailing "/." runs (either separator).
std::string strip_dot_segments(const std::string& path);

// Appends the files of folder whose whole path matches mask (wildcards * and
// ?, case-insensitive, '\' and '/' in the mask match either separator).
// Folder links are never followed. Entries come in name order. True when
// something was appended. A folder that exists but cannot be listed raises
// the file system's error.
bool find_files(std::vector<std::string>& results, const std::string& folder, const std::string& mask, bool recursive,
                bool fullPath);
bool find_files_in_folders(std::vector<std::string>& results, const std::vector<std::string>& folders,
                           const std::string& mask, bool recursive, bool fullPath, bool stopAtFirst);
// The last element of the path; empty on error.
std::string get_filename(const std::string& path);

// The mask as an ECMAScript regular expression text matching a whole path.
std::string wildcard_path_regex(const std::string& mask);
// '\' turned into '/'.
std::string to_slash_path(const std::string& path);

} // namespace Rux
