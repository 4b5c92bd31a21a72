/*
 * Keeps the list of earlier job numbers in a text file and reads it back. Loading puts the current
 * number in front of the file's lines without removing repeats; saving writes the current number
 * first and drops empty and repeated entries. Repeats that loading brings in therefore disappear
 * with the next save. The overloads without a path use JobNumberHistoryPath.
 */
#include "Core/setup/session/JobNumberHistory.h"

#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <filesystem>

namespace Rux::SessionSetup
{

std::string JobNumberHistoryPath()
{
    std::string folder;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, folder, false))
        return {};
    return folder + "/RUX/Dorvu/jobnumber_history.txt";
}

// Content "12\r\n\r\n34" gives "12", an empty line and "34"; a line break at the very end adds no
// further line. Empty lines count towards kMaxJobNumbers.
std::vector<CString> ParseJobNumberHistory(std::string_view content)
{
    std::vector<CString> lines;
    content = content.substr(0, std::min(content.size(), kMaxJobNumberFileBytes));
    std::size_t pos = 0;
    while (pos < content.size() && lines.size() < kMaxJobNumbers)
    {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = line.substr(0, std::min(line.find('\0'), line.size()));
        // Only the text is cut; pos moves on past the line's own end, so the rest of a long line
        // doesn't turn up as another entry.
        line = line.substr(0, std::min(line.size(), kMaxJobNumberLine));
        lines.emplace_back(std::string(line).c_str());
        pos = end + 1;
    }
    return lines;
}

// With current "B" and the list "B", "A", "", "A" the result is "B\r\nA\r\n".
std::string FormatJobNumberHistory(const CString& current, const std::vector<CString>& list)
{
    std::vector<CString> written;
    std::string out;
    auto write = [&](const CString& s) {
        if (s.IsEmpty() || std::find(written.begin(), written.end(), s) != written.end())
            return;
        written.push_back(s);
        out += s.GetString();
        out += "\r\n";
    };
    write(current);
    for (const CString& s : list)
        write(s);
    return out;
}

bool LoadJobNumberHistory(const CString& current, std::vector<CString>& list, const std::string& path)
{
    list.clear();
    list.push_back(current);
    if (!path.empty())
    {
        Rux::InFile in(path, std::ios::binary);
        if (in)
        {
            std::string content(kMaxJobNumberFileBytes, '\0');
            in.read(content.data(), static_cast<std::streamsize>(content.size()));
            // Shrinks the buffer to what was read; the zero bytes left over would otherwise be
            // parsed as one more line.
            content.resize(static_cast<std::size_t>(in.gcount()));
            for (CString& line : ParseJobNumberHistory(content))
                list.push_back(std::move(line));
        }
    }
    return !list.empty();
}

bool LoadJobNumberHistory(const CString& current, std::vector<CString>& list)
{
    return LoadJobNumberHistory(current, list, JobNumberHistoryPath());
}

bool SaveJobNumberHistory(const CString& current, const std::vector<CString>& list, const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // reports it.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return Rux::WriteFileAtomically(path, FormatJobNumberHistory(current, list));
}

bool SaveJobNumberHistory(const CString& current, const std::vector<CString>& list)
{
    return SaveJobNumberHistory(current, list, JobNumberHistoryPath());
}
} // namespace Rux::SessionSetup
