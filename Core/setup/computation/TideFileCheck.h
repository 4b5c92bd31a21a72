#pragma once
// The check of a tide file named by a file strategy: a missing or unreadable
// file is an error, a large file (10240 bytes or more) with more than 4500
// lines is a warning, because the modules read the whole file on every
// computation. The line count stops as soon as the limit is passed, so a
// huge file or one without line ends is never read further than needed.
// Answers are cached by path, size and modification time: the tide page
// checks on every edit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/mfc/CString.h"

namespace Rux::ComputationSetup
{

inline constexpr std::int64_t kTideFileReadThreshold = 10240; // bytes; smaller files are not read
inline constexpr int kTideFileMaxLines = 4500;

// Severity: 0 passes, 2 a warning (too many lines), 3 an error.
struct sTideFileCheck
{
    int severity = 0;
    CString text;
};

// The check of the file, uncached.
sTideFileCheck CheckTideFileUncached(const std::string& path);
// The same, answered from the cache while the file's size and modification
// time are unchanged.
sTideFileCheck CheckTideFile(const std::string& path);
void ClearTideFileCheckCache();

} // namespace Rux::ComputationSetup
