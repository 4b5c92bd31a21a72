#pragma once
// What the file preview shows: the first lines of a text file, numbered, with
// a two-line column ruler above them so that the user can read off the start
// column and length of a fixed-width field, and a warning when the file holds
// tabs (shown as single blanks, so their columns would mislead). Reading and
// composing are kept apart from the window so they can be checked headless.
#include <string>

namespace Rux::Format::ASCII::ui
{
inline constexpr int kPreviewLineLimit = 1000;

struct PreviewReading
{
    std::string text; // numbered lines, CR LF after each (UTF-8)
    int lines = 0;
    int tabLines = 0;
    int longest = 0; // characters of the longest line, the last shown line of a cut file not counted
};

// Reads up to kPreviewLineLimit lines of any usual text encoding; a missing
// or unreadable file gives an empty reading.
PreviewReading ReadPreviewFile(const std::string& path);
// The same for text already in memory (the fuzz entry point's way in).
PreviewReading ReadPreviewLines(const std::string& content);
// The two ruler lines for a longest line of that many characters.
std::string PreviewRuler(int longest);
// Warning, ruler and lines, as the window shows them.
std::string ComposePreview(const PreviewReading& reading);
} // namespace Rux::Format::ASCII::ui
