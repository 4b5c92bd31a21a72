/*
 * Turns the start of a text file, or of a string in memory, into numbered lines and sets a column
 * ruler above them. Both readers feed their lines through Take, which alone fills the reading and
 * ends the loop at the limit. ComposePreview then sizes the ruler from the longest line counted
 * there.
 */
#include "libraries/ascii/ui/AsciiPreviewText.h"

#include <cstdio>
#include <filesystem>

#include "libraries/ascii/TextLineReader.h"

namespace Rux::Format::ASCII::ui
{
namespace
{
constexpr const char* kCutNotice = "--- ONLY FIRST 1000 LINES ARE PREVIEWED ---";
constexpr const char* kTabWarning = "     TAB DELIMITED CHARACTERS FOUND\r\n\r\n";
// A ruler is at most this wide: a line longer than that gains no ruler
// digits a reader could still use, and the ruler stays bounded.
constexpr int kRulerLimit = 100000;

int CharactersOf(const std::string& utf8)
{
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
    // count as one character.
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

// One line taken in; false once the limit is reached.
bool Take(PreviewReading& r, std::string line)
{
    ++r.lines;
    if (line.find('\t') != std::string::npos)
    {
        ++r.tabLines;
        for (char& c : line)
            if (c == '\t')
                c = ' ';
    }
    char number[16];
    std::snprintf(number, sizeof number, "%-4d ", r.lines);
    r.text += number;
    r.text += line;
    r.text += "\r\n";
    if (r.lines >= kPreviewLineLimit)
    {
        r.text += "\r\n";
        r.text += kCutNotice;
        return false;
    }
    const int n = CharactersOf(line);
    if (n > r.longest)
        r.longest = n;
    return true;
}
} // namespace

PreviewReading ReadPreviewFile(const std::string& path)
{
    PreviewReading r;
    std::error_code ec;
    // The error_code overload reports failure without throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return r;
    CTextLineFile file;
    if (!file.Open(path))
        return r;
    std::string line;
    while (file.ReadLine(line))
        if (!Take(r, line))
            break;
    return r;
}

PreviewReading ReadPreviewLines(const std::string& content)
{
    PreviewReading r;
    size_t start = 0;
    while (start < content.size())
    {
        size_t end = content.find('\n', start);
        const size_t stop = end == std::string::npos ? content.size() : end;
        std::string line = content.substr(start, stop - start);
        std::erase(line, '\r');
        if (!Take(r, std::move(line)))
            break;
        // Steps over the line feed: "a\nb\n" gives two lines, with no empty third one.
        start = stop + 1;
    }
    return r;
}

std::string PreviewRuler(int longest)
{
    const int width = longest < 0 ? 0 : longest > kRulerLimit ? kRulerLimit : longest;
    std::string tens = "     Col      ";
    char piece[16];
    for (int n = 10; n <= width; n += 10)
    {
        // "10" starts at offset 14, right above column 10; n % 100 keeps each piece ten characters
        // wide, so 110 shows as 10 again.
        std::snprintf(piece, sizeof piece, "%2d        ", n % 100);
        tens += piece;
    }
    std::string units = "Row  ";
    for (int i = 1; i <= width; ++i)
        units += char('0' + i % 10);
    return tens + "\r\n" + units + "\r\n";
}

std::string ComposePreview(const PreviewReading& reading)
{
    std::string out;
    if (reading.tabLines > 0)
        out += kTabWarning;
    out += PreviewRuler(reading.longest);
    out += reading.text;
    return out;
}
} // namespace Rux::Format::ASCII::ui
