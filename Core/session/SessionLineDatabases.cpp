// The session's line databases: reading a file's lines into the session and
// merging a re-read file without disturbing the operator's selection.
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "Core/session/Session.h"
#include "Core/session/SurveyLineTransformation.h"
#include "libraries/core/QLog.h"
#include "platform/win32/FileOpen.h"

namespace
{
// File names count as the same when they differ only in case, so "Area.pro" and "AREA.PRO" are one
// line database to the code that calls this.
bool SameFile(const std::string& a, const std::string& b)
{
    return CString(a.c_str()).CompareNoCase(b.c_str()) == 0;
}

// Geometry block files are told by an extension beginning with ".ylm" in any
// case ("*.YLM" files come from other machines).
bool IsGeometryBlockFile(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // At least ".ylm" must follow: "a.yl" has three characters from the dot on and fails, while
    // "a.ylmx" passes because only the first four are compared.
    if (dot == std::string::npos || path.size() - dot < 4)
        return false;
    return CString(path.substr(dot, 4).c_str()).CompareNoCase(".ylm") == 0;
}
} // namespace

// On failure this returns false and leaves time as the caller set it. The time is in whole
// seconds.
bool CSession::ReadModificationTime(const std::string& path, int64_t& time)
{
    struct stat st
    {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    time = static_cast<int64_t>(st.st_mtime);
    return true;
}

// Later lines move down one place, so an Index held in Selections can then point to another line.
// Callers here finish with ValidateSelections. The index must be valid, as it isn't checked.
void CSession::RemoveLineAt(int index)
{
    Lines.erase(Lines.begin() + index);
}

// More than a test: a line with the same record number and file name is overwritten with the new
// data, and 1 is returned. With 0, nothing has changed and the caller adds the line itself.
int CSession::ContainsLine(const CSurveyLine& line)
{
    for (auto& existing : Lines)
    {
        if (existing->GetRecordNumber() != line.GetRecordNumber() ||
            !SameFile(existing->GetFileName(), line.GetFileName()))
            continue;
        // The assignment below replaces the whole line, so what the operator chose for it is read
        // first and put back afterwards.
        const bool shown = existing->HasFlag(CSurveyLine::FlagShow);
        const bool reversed = existing->HasFlag(CSurveyLine::FlagReversed);
        *existing = line;
        existing->SetFlag(CSurveyLine::FlagShow, shown);
        RecomputeLineKP(existing.get());
        // A line that arrives already flagged as reversed is left alone, since turning it again
        // would undo the reversal.
        if (reversed && !existing->HasFlag(CSurveyLine::FlagReversed))
            existing->Reverse(false);
        return 1;
    }
    return 0;
}

// The show argument counts for new lines only; a line ContainsLine has refreshed keeps its own
// flag and place in the selection, and isn't counted in added.
void CSession::MergeLine(const CSurveyLine& line, bool show, int& added)
{
    if (ContainsLine(line))
        return;
    auto copy = NewLine(line);
    copy->SetFlag(CSurveyLine::FlagShow, show);
    Lines.push_back(std::move(copy));
    // The line must be in Lines already, because the selection entry refers to it by its index,
    // here the last one.
    if (show)
        InsertEntry(static_cast<int>(Selections.size()), static_cast<int>(Lines.size()) - 1);
    ++added;
}

// Only the geometry block reader is handed error. A failed project file or an absent reader leaves
// it untouched, so callers supply their own wording when it is empty.
bool CSession::ReadLineDatabaseFile(const std::string& path, std::vector<CSurveyLine>& read, std::string& error) const
{
    if (!m_reader)
        return false;
    return IsGeometryBlockFile(path) ? m_reader->ReadGeometryBlockFile(path, LineTransformation, read, error)
                                     : m_reader->ReadProjectFile(path, read);
}

// Looks into the file without changing the session. False with unreadable empty means the line
// isn't there or the path or record was ruled out beforehand; false with a text means the file
// could not be read.
bool CSession::LineDatabaseHoldsLine(const CString& path, int32_t record, std::string& unreadable) const
{
    unreadable.clear();
    struct stat st
    {};
    if (record <= 0 || ::stat(path.GetString(), &st) != 0 || !S_ISREG(st.st_mode) ||
        path.GetLength() >= static_cast<int>(kNameSize))
        return false;
    std::vector<CSurveyLine> read;
    std::string error;
    if (!ReadLineDatabaseFile(path.str(), read, error))
    {
        if (!m_reader)
            unreadable = "no reader for line databases is installed";
        else if (!error.empty())
            unreadable = error;
        else
            unreadable = "it is not a line database, or it is damaged";
        return false;
    }
    return std::any_of(read.begin(), read.end(),
                       [record](const CSurveyLine& line) { return line.GetRecordNumber() == record; });
}

// Returns the number of lines new to the session, so 0 is not a failure in itself: re-reading a
// file whose lines are all known also gives 0.
int CSession::AddLineDatabase(const CString& path, bool select, bool selectAlso)
{
    m_lastError.clear();
    struct stat st
    {};
    if (::stat(path.GetString(), &st) != 0)
        return 0;
    // Selection and main-line records keep file names in 256-byte fields.
    if (path.GetLength() >= static_cast<int>(kNameSize))
    {
        m_lastError = "The line database path is longer than 255 characters: " + path.str();
        return 0;
    }
    if (!m_reader)
    {
        m_lastError = "No reader for line databases is installed";
        return 0;
    }
    // A name where no regular file stands is refused before any reader opens it.
    if (const Rux::FileKind kind = Rux::KindOfFile(path.str());
        kind != Rux::FileKind::Regular && kind != Rux::FileKind::Missing)
    {
        m_lastError = "The line database " + Rux::FileOpenError{0, kind}.Text(path.str());
        QLog::LogText(QLog::Warning, m_lastError);
        m_unreadLineDatabases[path.str()] = Rux::FileOpenError{0, kind}.Reason();
        return 0;
    }
    std::vector<CSurveyLine> read;
    std::string error;
    const bool geometryBlock = IsGeometryBlockFile(path.str());
    const bool ok = ReadLineDatabaseFile(path.str(), read, error);
    if (!ok && geometryBlock)
    {
        // The session keeps the file's lines as they were: a damaged file
        // would otherwise take the lines it no longer shows with it.
        m_lastError = "The line database " + path.str() + " could not be read whole" +
                      (error.empty() ? std::string() : ": " + error);
        QLog::LogText(QLog::Warning, m_lastError);
        m_unreadLineDatabases[path.str()] = error.empty() ? "it is damaged" : error;
        return 0;
    }
    // A failed project file is noted only here, for UnreadLineDatabases to report; m_lastError
    // stays empty.
    if (!ok)
        m_unreadLineDatabases[path.str()] =
            error.empty() ? "it is not a line database of this system, or it is damaged" : error;
    // A geometry block file without lines leaves the session as it is. A project file read
    // successfully but empty goes on, and the session's lines from it are removed below.
    if (!ok || (geometryBlock && read.empty()))
        return 0;
    m_unreadLineDatabases.erase(path.str());

    int added = 0;
    std::set<int32_t> found;
    for (CSurveyLine& line : read)
    {
        // ContainsLine matches on the file name, so it has to be set before the merge; otherwise
        // known lines could be added a second time.
        line.SetFileName(path.str());
        MergeLine(line, select || selectAlso, added);
        found.insert(line.GetRecordNumber());
    }
    // Lines that are gone from the file leave the session and the selection.
    for (int k = static_cast<int>(Lines.size()); k-- > 0;)
    {
        // Going from the last line down, a removal shifts only lines already checked. If the
        // session holds records 1, 2 and 3 and the file now has 1 and 3, record 2 is dropped.
        const CSurveyLine& line = *Lines[static_cast<size_t>(k)];
        if (!SameFile(line.GetFileName(), path.str()) || found.count(line.GetRecordNumber()))
            continue;
        // The entry has to go while its Index still equals k; after RemoveLineAt that number would
        // mean the following line.
        if (line.HasFlag(CSurveyLine::FlagShow))
            for (size_t i = 0; i < Selections.size(); ++i)
                if (Selections[i].Index == k)
                {
                    Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        RemoveLineAt(k);
    }
    int64_t time = 0;
    // This stored time is what RefreshLineDatabases and HasLineDatabaseChanged compare with later.
    if (ReadModificationTime(path.str(), time))
        LineDatabases[path.str()] = time;
    // RemoveLineDatabase puts a file on the MRU list when it leaves the session; loading it takes
    // it off again.
    RemoveFromMRU(path);
    ValidateSelections();
    return added;
}

std::string CSession::UnreadLineDatabases() const
{
    std::string text;
    for (const auto& [path, why] : m_unreadLineDatabases)
        text += (text.empty() ? "" : "; ") + std::string("the line database ") + path + " could not be read: " + why;
    return text;
}

// Returns 1 when at least one file was due for reading, whether or not that succeeded or changed a
// line.
int CSession::RefreshLineDatabases(bool select, bool force)
{
    // The paths are gathered first because AddLineDatabase writes to LineDatabases.
    std::vector<std::string> paths;
    for (const auto& entry : LineDatabases)
    {
        int64_t time = 0;
        // Any difference counts, so a file replaced by an older copy is read again too. Without
        // force, a file whose time can't be read is passed over.
        if (force || (ReadModificationTime(entry.first, time) && time != entry.second))
            paths.push_back(entry.first);
    }
    for (const std::string& path : paths)
        AddLineDatabase(CString(path.c_str()), select, false);
    return paths.empty() ? 0 : 1;
}

void CSession::RemoveLineDatabase(const CString& path)
{
    for (int k = static_cast<int>(Lines.size()); k-- > 0;)
        if (SameFile(Lines[static_cast<size_t>(k)]->GetFileName(), path.str()))
            RemoveLineAt(k);
    // Entries are matched by their stored file name, as the removals above have already shifted
    // the line indices.
    for (size_t i = Selections.size(); i-- > 0;)
        if (SameFile(GetName(Selections[i].File), path.str()))
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
    ValidateSelections();
    LineDatabases.erase(path.str());
    MRU.insert(MRU.begin(), path);
    if (MRU.size() > 10)
        MRU.pop_back();
}

// A negative position adds a new line hidden and unselected; one past the end is cut back, so 5
// with two entries becomes 2. For a line already present, only position 0 has an effect on the
// selection: it makes that line current.
void CSession::AddLine(const CSurveyLine& line, int position)
{
    m_lastError.clear();
    if (line.GetFileName().size() >= kNameSize)
    {
        m_lastError = "The line's file name is longer than 255 characters: " + line.GetFileName();
        return;
    }
    if (ContainsLine(line))
    {
        if (position == 0)
            MakeCurrentLine(CString(line.GetFileName().c_str()), line.GetRecordNumber(), true);
    }
    else
    {
        auto copy = NewLine(line);
        copy->SetFlag(CSurveyLine::FlagShow, position >= 0);
        Lines.push_back(std::move(copy));
        if (position >= 0)
            InsertEntry(std::min(position, static_cast<int>(Selections.size())), static_cast<int>(Lines.size()) - 1);
    }
    int64_t time = 0;
    if (ReadModificationTime(line.GetFileName(), time))
        LineDatabases[line.GetFileName()] = time;
    ValidateSelections();
}

// Unlike AddLine, this doesn't look for an existing line of the same identity, so the session can
// hold it twice. Lines owns the returned object.
CSurveyLine* CSession::AddLineCopy(const CSurveyLine& line, bool select)
{
    auto copy = NewLine(line);
    copy->SetFlag(CSurveyLine::FlagShow, select);
    Lines.push_back(std::move(copy));
    if (select)
        InsertEntry(static_cast<int>(Selections.size()), static_cast<int>(Lines.size()) - 1);
    return Lines.back().get();
}

bool CSession::IsLineDatabase(const CString& path) const
{
    for (const auto& entry : LineDatabases)
        if (SameFile(entry.first, path.str()))
            return true;
    return false;
}

// False also for a file that isn't registered or whose time can't be read.
bool CSession::HasLineDatabaseChanged(const CString& path) const
{
    const auto it = LineDatabases.find(path.str());
    if (it == LineDatabases.end())
        return false;
    int64_t time = 0;
    return ReadModificationTime(path.str(), time) && time != it->second;
}

// Accepts the file's present state as known without reading its lines, and registers the path if
// it is new.
int CSession::UpdateLineDatabaseTime(const CString& path)
{
    int64_t time = 0;
    if (!ReadModificationTime(path.str(), time))
        return 0;
    LineDatabases[path.str()] = time;
    return 1;
}

// Drops only the stored time; the lines and selection stay, unlike with RemoveLineDatabase.
void CSession::ForgetLineDatabase(const CString& path)
{
    LineDatabases.erase(path.str());
}

// With a null out, only the count is returned.
int CSession::GetLineDatabases(std::vector<CString>* out) const
{
    if (out)
    {
        out->clear();
        for (const auto& entry : LineDatabases)
            out->push_back(CString(entry.first.c_str()));
    }
    return static_cast<int>(LineDatabases.size());
}

int CSession::GetMRU(std::vector<CString>* out) const
{
    if (out)
        *out = MRU;
    return static_cast<int>(MRU.size());
}

void CSession::RemoveFromMRU(const CString& path)
{
    for (size_t i = 0; i < MRU.size(); ++i)
        if (MRU[i].CompareNoCase(path.GetString()) == 0)
        {
            MRU.erase(MRU.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
