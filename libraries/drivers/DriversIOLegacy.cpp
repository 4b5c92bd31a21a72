/*
 * Reads the line-based driver catalogue. FileReaderLegacy::Read drops comment and blank lines and
 * makes an EntryLegacy from each remaining one, whose constructor splits the fields and converts
 * the texts to UTF-8. The capability getters then decode single characters of the stored flag
 * string through Flag(), while slot values and the argument list are split from their text on each
 * call.
 */
#include "libraries/drivers/DriversIOLegacy.h"

#include <algorithm>

#include "platform/mfc/Encoding.h"
#include "platform/win32/FileStream.h"

namespace DriversIO
{

namespace
{

// Converts Windows-1252 to UTF-8; text that cannot be converted becomes empty, so one bad field
// does not lose the entry.
std::string Text(const std::string& bytes)
{
    // Most lines are plain ASCII, which is the same in both encodings.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    try
    {
        return Rux::cp1252_to_utf8(bytes);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

// Keeps the letter case, so the name test in Read is exact, unlike that of the JSON reader.
std::string BaseName(const std::string& path)
{
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The longest line taken: a longer one is cut, so a file of one endless line
// cannot take the memory of the program.
constexpr std::size_t kMaxLineLength = 64 * 1024;

} // namespace

EntryLegacy::EntryLegacy(const std::string& line) : line_(line)
{
    id_ = ParseLeadingInt(GetCsvField(line, 0));
    type_ = ParseLeadingInt(GetCsvField(line, 5));
    executable_ = Text(GetCsvField(line, 2));
    std::string description = GetCsvField(line, 1);
    // Done on the raw bytes, before Text(): in UTF-8 the character 0xB8 takes two bytes and this
    // comparison would no longer find it.
    for (char& c : description)
        if (static_cast<unsigned char>(c) == 0xB8)
            c = ',';
    description_ = Text(description);
    slots_ = ParseLeadingInt(GetCsvField(line, 4));
    // Stays unconverted, since the flags are addressed by byte position.
    flags_ = GetCsvField(line, 3);
    settings_ = Text(GetCsvField(line, 7));
    presets_ = Text(GetCsvField(line, 8));
    slotValues_ = Text(GetCsvField(line, 6));
}

// Reads one hexadecimal digit in either case, so 'b' and 'B' give 11. Short flag strings and other
// characters give 0, which makes trailing flags optional.
int EntryLegacy::Flag(std::size_t position) const
{
    if (position >= flags_.size())
        return 0;
    const char c = flags_[position];
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

int EntryLegacy::Chars11To15() const
{
    // substr throws when the start lies beyond the end, so short strings are answered first. A
    // string ending before position 15 passes on the characters it has.
    if (flags_.size() <= 11)
        return 0;
    return ParseLeadingInt(flags_.substr(11, 5));
}

int EntryLegacy::GetSidescanType() const
{
    // Decimal digits only: an 'a' at this position gives 0 here, while GetUsblType() reads the
    // same character as 10.
    return flags_.size() > 3 && flags_[3] >= '0' && flags_[3] <= '9' ? flags_[3] - '0' : 0;
}

// Replaces the caller's values. "[1][22][333]" with maxLength 2 gives "1", "22" and "33"; text
// outside brackets is ignored, "[]" adds an empty value, and false means that no bracket was
// found.
bool EntryLegacy::GetPossibleSlotValues(std::vector<std::string>& values, int maxLength) const
{
    values.clear();
    std::string rest = slotValues_;
    bool any = false;
    while (!rest.empty())
    {
        const std::size_t open = rest.find('[');
        if (open == std::string::npos)
            break;
        rest.erase(0, open + 1);
        const std::size_t close = rest.find(']');
        std::string value;
        if (close == std::string::npos)
        {
            // An unclosed bracket adds one empty value; clearing the rest ends the loop.
            rest.clear();
        }
        else
        {
            value = rest.substr(0, close);
            rest.erase(0, close + 1);
        }
        if (maxLength > 0 && value.size() > std::size_t(maxLength))
            value.resize(std::size_t(maxLength));
        values.push_back(value);
        any = true;
    }
    return any;
}

// Splits at runs of spaces and tabs. Quotes have no special meaning, so "drv.exe  -a b" gives
// three words and a blank always separates.
std::vector<std::string> EntryLegacy::GetExecutableArgv() const
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < executable_.size())
    {
        const std::size_t start = executable_.find_first_not_of(" \t", pos);
        if (start == std::string::npos)
            break;
        std::size_t end = executable_.find_first_of(" \t", start);
        if (end == std::string::npos)
            end = executable_.size();
        words.push_back(executable_.substr(start, end - start));
        pos = end;
    }
    return words;
}

std::vector<std::unique_ptr<Entry>> FileReaderLegacy::Read(const std::string& path)
{
    std::vector<std::unique_ptr<Entry>> entries;
    if (BaseName(path) != "drivers.io")
        return entries;
    // Binary mode leaves line ends untouched, which is why a trailing '\r' is removed below.
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return entries;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > kMaxLineLength)
            line.resize(kMaxLineLength);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only a "//" in the first two columns marks a comment.
        if (line.size() > 1 && line[0] == '/' && line[1] == '/')
            continue;
        if (line.find_first_not_of(" \t\r\n\v\f") == std::string::npos)
            continue;
        entries.push_back(std::make_unique<EntryLegacy>(line));
    }
    return entries;
}

} // namespace DriversIO
