#pragma once
// Model and corridor files named by definitions and corridor files written on
// vessels carry Windows paths ("D:\Jobs\Route\model.ylmvom"). A name is read
// with either separator; when the path does not exist as written, the file
// name is matched without regard to case in its folder, then looked for in the
// shared geoid folders.
#include <string>

// The existing file the path names, or the path with '/' separators when none is found.
std::string ResolveFieldPath(const std::string& path);
// The extension after the last '.', in lower case, when that dot lies after
// the last separator of either kind; else empty.
std::string LowerExtension(const std::string& path);
