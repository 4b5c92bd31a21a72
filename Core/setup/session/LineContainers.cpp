/*
 * Groups the session's lines by the database file they come from, sorts the lines of one group and
 * tells a database's kind from its path. BuildContainers makes one pass over the session and files
 * each line by type under its session index. Sorting turns each line into an sSortKey once and
 * then compares only keys, so KeyOf and CompareKeys must agree on what each mode uses.
 */
#include "Core/setup/session/LineContainers.h"

#include "Core/session/Session.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/geometry/SurveyLine.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

namespace Rux::SessionSetup::LineDatabases
{
namespace
{
std::string Lowered(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// What a mode compares for one line, worked out once.
struct sSortKey
{
    int index = 0;
    double number = 0.0;
    std::string text;
};

// Fills only the field that CompareKeys reads for the mode; the index is set in every case. An
// entry without a line counts as having an empty name.
sSortKey KeyOf(const CContainer::SurveyLine& entry, int mode)
{
    sSortKey key;
    key.index = entry.index;
    const std::string name = entry.line ? entry.line->GetLineName() : std::string();
    switch (mode < 0 ? -mode : mode)
    {
    case 1: key.text = Lowered(name); break;
    case 2: key.number = GetNumberInName(name); break;
    // The leading letter puts shown lines before hidden ones, and the name orders each group:
    // shown "Z1" becomes "az1" and hidden "A1" becomes "ba1", so "Z1" comes first.
    case 3: key.text = Lowered(((entry.line && entry.line->HasFlag(CSurveyLine::FlagShow)) ? "A" : "B") + name); break;
    default: break;
    }
    return key;
}

int CompareKeys(const sSortKey& a, const sSortKey& b, int mode)
{
    auto order = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    int result = 0;
    switch (mode < 0 ? -mode : mode)
    {
    case 1:
    case 3: result = a.text.compare(b.text); break;
    case 2: result = order(a.number, b.number); break;
    default: result = order(a.index, b.index); break;
    }
    // The whole result is turned round, so -3 puts hidden lines first and also runs the names
    // backwards within each group.
    if (mode < 0)
        result = -result;
    return result;
}
} // namespace

double GetNumberInName(const std::string& name)
{
    return CSession::FirstNumberInText(name);
}

void BuildContainers(const CSession& session, ContainerMap& out)
{
    out.clear();
    for (int i = 0; i < session.GetLineCount(); ++i)
    {
        CSurveyLine* line = session.GetLine(i);
        // Lines with record number 0 are left out, so a file with only such lines gets no
        // container.
        if (!line || line->GetRecordNumber() == 0)
            continue;
        auto [it, inserted] = out.try_emplace(line->GetFileName());
        CContainer& container = it->second;
        // The file's size and time are read once, when its first line is met; if stat fails they
        // stay zero.
        if (inserted)
        {
            container.path = line->GetFileName();
            struct stat st
            {};
            if (::stat(container.path.c_str(), &st) == 0)
            {
                container.size = static_cast<std::int64_t>(st.st_size);
                container.modified = static_cast<std::int64_t>(st.st_mtime);
            }
        }
        switch (line->GetLineType())
        {
        case CSurveyLine::Point: container.points[i] = line; break;
        case CSurveyLine::SingleLine: container.lines[i] = line; break;
        case CSurveyLine::Route: container.routes[i] = line; break;
        default: break;
        }
    }
}

// Builds both keys on each call, which suits a single comparison; SortContainerLines avoids that
// cost for whole lists.
int CompareContainerLines(const CContainer::SurveyLine& a, const CContainer::SurveyLine& b, int mode)
{
    return CompareKeys(KeyOf(a, mode), KeyOf(b, mode), mode);
}

std::vector<CContainer::SurveyLine> SortContainerLines(const CContainer::LineMap& map, int mode)
{
    std::vector<CContainer::SurveyLine> list;
    list.reserve(map.size());
    for (const auto& [index, line] : map)
        list.push_back({index, line});
    if (list.size() < 2)
        return list;
    std::vector<std::pair<sSortKey, CContainer::SurveyLine>> keyed;
    keyed.reserve(list.size());
    for (const CContainer::SurveyLine& entry : list)
        keyed.emplace_back(KeyOf(entry, mode), entry);
    // The map hands over the lines by rising index and the sort keeps ties in place, so equal
    // names stay in session order under mode -1 as well as 1.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [mode](const auto& a, const auto& b) { return CompareKeys(a.first, b.first, mode) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i)
        list[i] = keyed[i].second;
    return list;
}

eLineDatabaseKind LineDatabaseKind(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "jobs.v2/lines" has no extension and counts
    // as Project.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return eLineDatabaseKind::Project;
    const std::string extension = path.substr(dot + 1);
    if (extension == Rux::ylm::file_extension(1))
        return eLineDatabaseKind::LinePlanning;
    if (extension == Rux::ylm::file_extension(64) || extension == Rux::ylm::file_extension(8))
        return eLineDatabaseKind::Area;
    return eLineDatabaseKind::Project;
}
} // namespace Rux::SessionSetup::LineDatabases
