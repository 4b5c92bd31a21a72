#pragma once
// The job numbers used before, one a line in "jobnumber_history.txt" in the
// user's data folder. The session setup offers them for choosing again; on
// OK, when the job number changed, the file is rewritten with the current
// number first and every earlier one once.
#include "platform/mfc/CString.h"

#include <string>
#include <string_view>
#include <vector>

namespace Rux::SessionSetup
{
// Lines longer than this are cut; a file larger than kMaxJobNumberFileBytes is
// read only that far. Job numbers are short texts, so neither loses real data.
inline constexpr std::size_t kMaxJobNumberLine = 256;
inline constexpr std::size_t kMaxJobNumberFileBytes = 1 << 20;
inline constexpr std::size_t kMaxJobNumbers = 10000;

// "<local data>/RUX/Dorvu/jobnumber_history.txt"; empty when no data folder is known.
std::string JobNumberHistoryPath();

// The lines of a history file's content, CR LF or LF ended, in order; empty
// lines and repeats kept, a NUL ends a line's text.
std::vector<CString> ParseJobNumberHistory(std::string_view content);
// The file's content for the current number and the list: the current number
// first unless empty, then each entry once, empty ones left out.
std::string FormatJobNumberHistory(const CString& current, const std::vector<CString>& list);

// Empties the list, adds the current number, then the file's lines; returns
// whether the list has entries.
bool LoadJobNumberHistory(const CString& current, std::vector<CString>& list, const std::string& path);
bool LoadJobNumberHistory(const CString& current, std::vector<CString>& list);
// Rewrites the file in one step (the old file or the new, never half);
// false when the folder is unknown or the file cannot be written.
bool SaveJobNumberHistory(const CString& current, const std::vector<CString>& list, const std::string& path);
bool SaveJobNumberHistory(const CString& current, const std::vector<CString>& list);
} // namespace Rux::SessionSetup
