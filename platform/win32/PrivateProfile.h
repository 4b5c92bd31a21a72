#pragma once
// Private-profile (INI) files: named sections of key=value lines, read and
// written with the rules the driver definition files were made under.
//
// Reading
// - a line ends in CR LF, a line feed alone or a carriage return alone, as
//   other readers take them;
// - section and key names match without regard to ASCII case; blanks and tabs
//   around names and values are trimmed; a value enclosed in a pair of equal
//   quotes (' or ") loses them;
// - a UTF-8 byte-order mark at the start is no part of the first line (a
//   rewrite keeps it);
// - lines whose first non-blank character is ';' are comments; lines before
//   the first section and lines without '=' are ignored;
// - the first of duplicate sections and the first of duplicate keys win;
// - a missing file, section or key gives the caller's default; a value (or
//   default) is cut to size - 1 bytes, as the fixed buffer of the callers did.
// Writing
// - replaces the value of the first matching key in place, appends a new key
//   after the last key of its section and a new section at the end of the file;
//   every other byte of the file is kept; new lines end with CR LF;
// - the file is rewritten through a temporary file in the same folder and a
//   rename, so a crash leaves the old or the new file, never half of one;
// - names or values that would break the line structure (CR, LF, '=' or ']'
//   in a name, CR or LF in a value) are refused.
// The engine works on the file's bytes; converting them from and to the
// program's text forms is the caller's part. Nothing is cached: every call
// sees the file as it is on disk, so flushing a cache is never needed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Rux::platform
{

// One parsed profile file. Lines keep their bytes (with their line ends) so
// that a rewrite changes only the lines written to. Sections are found
// through an index of their names, so that reading or writing every key of a
// file of many thousand sections takes time in proportion to its size.
class ProfileDocument
{
public:
    ProfileDocument() = default;
    explicit ProfileDocument(std::string_view bytes) { Parse(bytes); }

    void Parse(std::string_view bytes);
    std::string Serialize() const;

    // The value of a key (trimmed and unquoted), none when section or key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Section names in file order (duplicates included).
    std::vector<std::string> Sections() const;
    bool HasSection(std::string_view section) const;
    // Key names of the first matching section, in file order.
    std::vector<std::string> Keys(std::string_view section) const;
    // Keys and their values (as Get gives them) of the first matching
    // section, in file order; a key the section holds again comes once, with
    // the value Get reads.
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

    // False when the names or the value would break the line structure.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

    enum class Kind
    {
        Other,
        Section,
        Key
    };
    struct Line
    {
        std::string text; // the line without its end
        std::string end;  // "\r\n", "\n", "\r" or "" for the last line
        Kind kind = Kind::Other;
        std::string name;  // section name or key name, trimmed
        std::string value; // key value, trimmed and unquoted
    };
    // The lines as read, for a reader that compares a file with what a
    // rewrite of it would hold.
    const std::vector<Line>& Lines() const { return lines_; }
    // The section a line opens, none when it opens none: the one rule of
    // section headers, for readers that look at a file's lines themselves.
    static std::optional<std::string> SectionOf(std::string_view text);

private:
    // [first, last) line range of the first matching section's body; none when missing.
    bool FindSection(std::string_view section, std::size_t& header, std::size_t& end) const;
    static Line MakeLine(std::string text, std::string end);
    static std::string IndexName(std::string_view name);

    // A UTF-8 byte-order mark before the first line: not part of its text,
    // and written back before it.
    std::string mark_;
    std::vector<Line> lines_;
    // The header line of the first section of each name (ASCII lower case);
    // rebuilt on the next look-up after lines moved.
    mutable std::unordered_map<std::string, std::size_t> sectionIndex_;
    mutable bool indexed_ = false;
};

// Reads a value into a buffer of size bytes: copies at most size - 1 bytes of the
// value or, when it is missing, of the default; returns the number copied.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string& out, std::size_t size, const std::string& path);

// Writes a value (a missing value removes the key; a missing key removes the
// whole section). False when the file cannot be read or written, or the names
// or value are refused.
bool WritePrivateProfileString(std::string_view section, const std::optional<std::string_view>& key,
                               const std::optional<std::string_view>& value, const std::string& path);

// The file's bytes; none when it cannot be read (missing or not a regular file).
std::optional<std::string> ReadProfileBytes(const std::string& path);
// Replaces the file's bytes through a temporary file and a rename; on failure
// error (when given) tells why.
bool WriteProfileBytes(const std::string& path, const std::string& bytes, std::error_code* error = nullptr);

} // namespace Rux::platform
