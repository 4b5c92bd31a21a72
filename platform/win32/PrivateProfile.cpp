/*
 * Parse cuts a file's bytes into lines, and MakeLine classes each one as header, key or other
 * while keeping its text and end, so that Serialize can join them back unchanged. Look-ups and
 * edits of a named section start at FindSection, which turns the name into a range of line
 * indexes. Edits that move lines clear indexed_, and the next FindSection rebuilds the index. The
 * free functions at the end keep no document between calls: each reads and parses the file anew,
 * and a write then replaces it whole.
 */
#include "platform/win32/PrivateProfile.h"
#include "platform/win32/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace Rux::platform
{

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Only A to Z change, whatever the locale. Bytes of multibyte characters pass through, so names
// that differ in the case of other letters stay distinct.
char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace

// A missing ']' is tolerated: find then gives npos and substr takes the rest, so "[General" names
// General. Text after the first ']' is ignored, and "[]" gives an empty name rather than none.
std::optional<std::string> ProfileDocument::SectionOf(std::string_view text)
{
    std::string_view body = Trim(text);
    if (body.empty() || body.front() != '[')
        return std::nullopt;
    body.remove_prefix(1);
    std::string_view name = body.substr(0, body.find(']'));
    // A carriage return alone ends a line for other readers: "[General\r"
    // names the section General there, and so here.
    while (!name.empty() && (IsBlank(name.front()) || name.front() == '\r'))
        name.remove_prefix(1);
    while (!name.empty() && (IsBlank(name.back()) || name.back() == '\r'))
        name.remove_suffix(1);
    return std::string(name);
}

// The order of the tests decides the kind: ";a=b" is a comment and "[a=b]" a header, because both
// are settled before the search for '='. Text and end are stored untouched, while name and value
// are separate trimmed copies.
ProfileDocument::Line ProfileDocument::MakeLine(std::string text, std::string end)
{
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    // body is a view into line.text, so the text must already have been moved into line.
    std::string_view body = Trim(line.text);
    if (body.empty() || body.front() == ';')
        return line;
    if (std::optional<std::string> section = SectionOf(body))
    {
        line.kind = Kind::Section;
        line.name = std::move(*section);
        return line;
    }
    const std::size_t eq = body.find('=');
    if (eq == std::string_view::npos)
        return line;
    line.kind = Kind::Key;
    line.name = std::string(Trim(body.substr(0, eq)));
    std::string_view value = Trim(body.substr(eq + 1));
    // The size test keeps a value that is one lone quote from counting as its own partner. "a b"
    // in double quotes becomes a b, two quotes alone become an empty value, and a value with
    // unlike quotes keeps them. Only one pair is taken off.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    line.value = std::string(value);
    return line;
}

// Must fold case just as SameName does, since Entries finds duplicates through this form while Get
// compares with SameName.
std::string ProfileDocument::IndexName(std::string_view name)
{
    std::string lower(name);
    for (char& c : lower)
        c = Lower(c);
    return lower;
}

// Replaces whatever the document held, including the index state. "a=1", CR LF, "b" gives two
// lines, the second with an empty end. Input that finishes with a line end gets no extra empty
// line after it.
void ProfileDocument::Parse(std::string_view bytes)
{
    lines_.clear();
    indexed_ = false;
    mark_.clear();
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
    {
        mark_ = std::string(bytes.substr(0, 3));
        bytes.remove_prefix(3);
    }
    // A line ends in CR LF, in a line feed alone or in a carriage return
    // alone, as other readers of these files take them.
    std::size_t pos = 0;
    while (pos < bytes.size())
    {
        const std::size_t at = bytes.find_first_of("\r\n", pos);
        if (at == std::string_view::npos)
        {
            lines_.push_back(MakeLine(std::string(bytes.substr(pos)), std::string()));
            break;
        }
        // When the carriage return is the last byte, at + 1 equals the size, for which substr
        // gives an empty view instead of throwing, so the end counts as one byte.
        const std::size_t endSize = bytes[at] == '\r' && bytes.substr(at + 1, 1) == "\n" ? 2 : 1;
        lines_.push_back(MakeLine(std::string(bytes.substr(pos, at - pos)), std::string(bytes.substr(at, endSize))));
        pos = at + endSize;
    }
}

std::string ProfileDocument::Serialize() const
{
    std::string out = mark_;
    for (const Line& l : lines_)
    {
        out += l.text;
        out += l.end;
    }
    return out;
}

bool ProfileDocument::FindSection(std::string_view section, std::size_t& header, std::size_t& end) const
{
    if (!indexed_)
    {
        sectionIndex_.clear();
        for (std::size_t i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == Kind::Section)
                sectionIndex_.emplace(IndexName(lines_[i].name), i); // the first of a name wins
        indexed_ = true;
    }
    const auto it = sectionIndex_.find(IndexName(Trim(section)));
    if (it == sectionIndex_.end())
        return false;
    header = it->second;
    end = header + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::Section)
        ++end;
    return true;
}

std::optional<std::string> ProfileDocument::Get(std::string_view section, std::string_view key) const
{
    std::size_t header, end;
    if (!FindSection(section, header, end))
        return std::nullopt;
    const std::string_view name = Trim(key);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, name))
            return lines_[i].value;
    return std::nullopt;
}

std::vector<std::string> ProfileDocument::Sections() const
{
    std::vector<std::string> names;
    for (const Line& l : lines_)
        if (l.kind == Kind::Section)
            names.push_back(l.name);
    return names;
}

bool ProfileDocument::HasSection(std::string_view section) const
{
    std::size_t header, end;
    return FindSection(section, header, end);
}

// A key that occurs twice is listed twice here, unlike in Entries.
std::vector<std::string> ProfileDocument::Keys(std::string_view section) const
{
    std::vector<std::string> keys;
    std::size_t header, end;
    if (FindSection(section, header, end))
        for (std::size_t i = header + 1; i < end; ++i)
            if (lines_[i].kind == Kind::Key)
                keys.push_back(lines_[i].name);
    return keys;
}

std::vector<std::pair<std::string, std::string>> ProfileDocument::Entries(std::string_view section) const
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::unordered_set<std::string> seen;
    std::size_t header, end;
    if (FindSection(section, header, end))
        for (std::size_t i = header + 1; i < end; ++i)
            if (lines_[i].kind == Kind::Key && seen.insert(IndexName(lines_[i].name)).second)
                entries.emplace_back(lines_[i].name, lines_[i].value);
    return entries;
}

// Has three outcomes: a new section at the end, a changed line in place, or a new line after the
// section's last key. Nothing is altered when the arguments are refused.
bool ProfileDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // Each refused form would read back as something else: a key starting with '[' would be a
    // header, one starting with ';' a comment, and one holding '=' would be split early. A value
    // may hold '=' because MakeLine splits at the first one only.
    if (sectionName.empty() || keyName.empty() || HasLineBreak(sectionName) || HasLineBreak(keyName) ||
        HasLineBreak(value) || sectionName.find(']') != std::string_view::npos ||
        keyName.find('=') != std::string_view::npos || keyName.front() == '[' || keyName.front() == ';')
        return false;
    // A line added after a last line without an end must not join it, nor
    // after one that ends in a carriage return alone, which a reader of line
    // feeds would join to it.
    auto terminateLast = [this] {
        if (!lines_.empty() && (lines_.back().end.empty() || lines_.back().end == "\r"))
            lines_.back().end = "\r\n";
    };
    std::size_t header, end;
    if (!FindSection(sectionName, header, end))
    {
        terminateLast();
        // The header is about to be pushed at index lines_.size(), so the index can be extended
        // instead of rebuilt.
        if (indexed_)
            sectionIndex_.emplace(IndexName(sectionName), lines_.size());
        lines_.push_back(MakeLine("[" + std::string(sectionName) + "]", "\r\n"));
        lines_.push_back(MakeLine(std::string(keyName) + "=" + std::string(value), "\r\n"));
        return true;
    }
    // Starting at the header puts the first key of an empty section right below it. With a header
    // at 4, keys at 5 and 6 and a blank line at 7, lastKey ends as 6 and the new line goes in at
    // 7, before the blank one.
    std::size_t lastKey = header;
    for (std::size_t i = header + 1; i < end; ++i)
    {
        if (lines_[i].kind != Kind::Key)
            continue;
        if (SameName(lines_[i].name, keyName))
        {
            // Keep the key as the file spells it; only the value changes.
            lines_[i] = MakeLine(lines_[i].name + "=" + std::string(value), lines_[i].end);
            return true;
        }
        lastKey = i;
    }
    // An insertion at the very end moves no header, so the index stays valid.
    if (lastKey + 1 == lines_.size())
        terminateLast();
    else
        indexed_ = false; // the lines after the new one move
    lines_.insert(lines_.begin() + std::ptrdiff_t(lastKey + 1),
                  MakeLine(std::string(keyName) + "=" + std::string(value), "\r\n"));
    return true;
}

// Removes the first match only; a later duplicate of the key in the same section then becomes the
// one Get reads.
bool ProfileDocument::RemoveKey(std::string_view section, std::string_view key)
{
    std::size_t header, end;
    if (!FindSection(section, header, end))
        return false;
    const std::string_view name = Trim(key);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, name))
        {
            lines_.erase(lines_.begin() + std::ptrdiff_t(i));
            indexed_ = false;
            return true;
        }
    return false;
}

// Takes the header and all lines up to the next header, comments and blank lines included. A later
// section of the same name then becomes the first match.
bool ProfileDocument::RemoveSection(std::string_view section)
{
    std::size_t header, end;
    if (!FindSection(section, header, end))
        return false;
    lines_.erase(lines_.begin() + std::ptrdiff_t(header), lines_.begin() + std::ptrdiff_t(end));
    indexed_ = false;
    return true;
}

// An existing empty file gives an empty string, not none: inserting nothing sets a failure flag on
// the output stream, and only the input stream is tested.
std::optional<std::string> ReadProfileBytes(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    struct stat st
    {};
    // Checked before opening, because opening a pipe, for instance, could block.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return bytes.str();
}

bool WriteProfileBytes(const std::string& path, const std::string& bytes, std::error_code* error)
{
    if (path.empty() || path.back() == '/')
    {
        if (error)
            *error = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    return Rux::WriteFileAtomically(path, bytes, error);
}

// The result in out is replaced on every call. A key that exists with an empty value returns that
// empty value; the default stands in only when the key was not found.
std::size_t GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string& out, std::size_t size, const std::string& path)
{
    out.clear();
    if (size == 0)
        return 0;
    std::optional<std::string> value;
    if (std::optional<std::string> bytes = ReadProfileBytes(path))
        value = ProfileDocument(*bytes).Get(section, key);
    if (!value)
    {
        // The default loses its trailing blanks, as the profile API did.
        std::string_view d = defaultValue;
        while (!d.empty() && IsBlank(d.back()))
            d.remove_suffix(1);
        value = std::string(d);
    }
    // Room for the terminator is counted in size: "abcdef" with size 4 gives "abc" and returns 3,
    // and size 1 gives an empty string.
    out = value->substr(0, size - 1);
    return out.size();
}

// A file that does not exist counts as an empty document, so the first write creates it.
bool WritePrivateProfileString(std::string_view section, const std::optional<std::string_view>& key,
                               const std::optional<std::string_view>& value, const std::string& path)
{
    if (path.empty())
        return false;
    ProfileDocument doc;
    if (std::optional<std::string> bytes = ReadProfileBytes(path))
        doc.Parse(*bytes);
    else
    {
        struct stat st
        {};
        if (::stat(path.c_str(), &st) == 0)
            return false; // exists but is no readable file
    }
    // The results of the removals are not looked at: removing something absent still rewrites the
    // file, and the result tells only whether that write succeeded.
    if (!key)
        doc.RemoveSection(section);
    else if (!value)
        doc.RemoveKey(section, *key);
    else if (!doc.Set(section, *key, *value))
        return false;
    return WriteProfileBytes(path, doc.Serialize());
}

} // namespace Rux::platform
