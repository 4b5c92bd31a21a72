// The parts of splits that were never made (see UnmadeSplitParts.h).
#include "Core/app/UnmadeSplitParts.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/RecordingClaim.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Rux::App
{
namespace
{
namespace fs = std::filesystem;

// The name of the part before `name` ("<base> - NNNN.db" with NNNN above 1);
// empty when the name carries no such counter.
std::string PartBefore(const std::string& name)
{
    constexpr size_t kSuffix = 7; // " - NNNN"
    const fs::path path(name);
    if (path.extension() != ".db")
        return {};
    const std::string stem = path.stem().string();
    // At least one character must stand before the counter. "Line - 0002" has 11 characters, of
    // which the last 7 are the suffix, and the 3 compared are its " - ".
    if (stem.size() <= kSuffix || stem.compare(stem.size() - kSuffix, 3, " - ") != 0)
        return {};
    unsigned counter = 0;
    for (size_t i = stem.size() - 4; i < stem.size(); ++i)
    {
        // The cast is needed because isdigit is undefined for the negative values a plain char can
        // have.
        if (!std::isdigit(static_cast<unsigned char>(stem[i])))
            return {};
        counter = counter * 10 + unsigned(stem[i] - '0');
    }
    // Counters 0 and 1 have no counted part before them; this also keeps counter - 1 from wrapping
    // below zero.
    if (counter < 2)
        return {};
    char before[16];
    std::snprintf(before, sizeof before, " - %04u", counter - 1);
    return stem.substr(0, stem.size() - kSuffix) + before + ".db";
}
} // namespace

std::vector<std::string> RemoveUnmadeSplitParts(const std::string& folder, const std::set<std::string>& namedByPasses,
                                                const std::string& keep)
{
    std::vector<std::string> removed;
    std::error_code ec;
    const fs::path kept = keep.empty() ? fs::path() : fs::weakly_canonical(keep, ec);
    // Collected first and removed afterwards, so that the folder does not change while it is being
    // listed.
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !PartBefore(it->path().filename().string()).empty())
            candidates.push_back(it->path());
    for (const fs::path& part : candidates)
    {
        const std::string name = part.filename().string();
        const fs::path before = part.parent_path() / PartBefore(name);
        std::error_code same;
        // Any one of the three spares the part. Passes are matched by bare file name with its
        // extension, while the part to keep is compared with links resolved, so another spelling
        // of its path still matches.
        if (namedByPasses.count(name) != 0 || (!kept.empty() && fs::weakly_canonical(part, same) == kept) ||
            Rux::Database::IsBeingRecorded(part.string()))
            continue;
        // The template only, after a part of the same recording that holds
        // recorded data: what a split leaves that it never made.
        if (CRUXDatabase::ProbeKind(part.c_str()) != CRUXDatabase::KindTemplate ||
            CRUXDatabase::ProbeKind(before.c_str()) != CRUXDatabase::KindRecorded)
            continue;
        std::error_code gone;
        // False without an error means that the file was already gone; it is then neither logged
        // nor returned.
        if (fs::remove(part, gone))
        {
            QLog::Log(QLog::Info,
                      "%s was left by a split that was not made: it holds no recorded data and no pass names it, and "
                      "is removed",
                      part.c_str());
            removed.push_back(part.string());
        }
        else if (gone)
            QLog::Log(QLog::Warning, "%s was left by a split that was not made, but could not be removed: %s",
                      part.c_str(), gone.message().c_str());
    }
    return removed;
}

// Gathers the names the session history's passes give, then scans the project's database folder
// with them.
std::vector<std::string> RemoveUnmadeSplitParts(CProjectSettings& project, const std::string& keep)
{
    CSessionHistoryXml history(&project);
    const CString file = history.GetDefaultFileName();
    std::error_code ec;
    std::set<std::string> named;
    // Without a history file no pass names a part, and the other tests alone decide.
    if (fs::exists(file.GetString(), ec))
    {
        // If the history cannot be read, the named parts are unknown, so nothing is removed; going
        // on with an empty set could delete a part that a pass names.
        if (CSessionHistoryXml::IsUnreadable(file) || !history.Load(file))
            return {};
        for (const auto& [key, line] : history.GetEntries())
            for (const SessionHistory::CMetaData& pass : line->Entries)
                if (!pass.StorageDb.IsEmpty())
                    named.insert(pass.StorageDb.GetString());
    }
    const std::string folder = project.GetFolder(kProjectFolderDatabase, false).GetString();
    // Without a database folder there is nothing to scan.
    return folder.empty() ? std::vector<std::string>() : RemoveUnmadeSplitParts(folder, named, keep);
}
} // namespace Rux::App
