// The online pass under way, kept until it ends (see OpenPass.h).
#include "Core/app/OpenPass.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/SessionHistoryXml.h"
#include "libraries/core/QLog.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/RUXDatabase.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <vector>

namespace Rux::App
{
namespace
{
// Keeps one pass as a single binary value in the settings store and later turns it into a session
// history entry. KeepOpenPass writes the value, ReadOpenPass decodes it and FinishOpenPass
// completes it with the times of the part's heartbeats. The value is the only state that outlives
// a run. FinishOpenPass deletes it once the pass is in the history or cannot be completed, and
// otherwise leaves it for a later start.
constexpr const char* kValue = "Open Pass";
// ReadOpenPass refuses any other number, so a change to the order or form of the stored fields
// needs a new one here.
constexpr int32_t kVersion = 1;
// A kept pass is a few hundred bytes; a larger value is not one.
constexpr UINT kMostBytes = 64 * 1024;

// The program's own settings, opened for each use (the store is shared with
// the settings of the rest of the program).
class Store
{
public:
    CRUXRegistry* operator->() { return &m_registry; }

private:
    CRUXRegistry m_registry{2, 1};
};

std::string Clock(const CRUXTime& t)
{
    return FormatTimeOfDay(t, 3).str();
}
} // namespace

bool KeepOpenPass(const std::string& historyFile, const std::string& part, const SessionHistory::CLine& line,
                  const SessionHistory::CMetaData& pass)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, 4096);
        // Serialize serves both storing and loading and so may change its object; the copies keep
        // the caller's line and pass const.
        SessionHistory::CLine l = line;
        SessionHistory::CMetaData p = pass;
        ar << kVersion << CString(historyFile.c_str()) << CString(part.c_str());
        l.Serialize(ar);
        p.Serialize(ar);
        // Closing flushes the archive's 4096-byte buffer into the memory file; a length taken
        // earlier could miss the last bytes.
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    // Detach hands the memory block to this function, which is why it is freed below, whether or
    // not the write succeeded.
    BYTE* data = file.Detach();
    const bool kept = Store()->WriteBinary(kValue, data, UINT(length));
    std::free(data);
    if (!kept)
        QLog::Log(QLog::Warning,
                  "The pass into %s could not be kept in the settings store: a run that ends without a Stop leaves it "
                  "in no pass",
                  part.c_str());
    return kept;
}

void ForgetOpenPass()
{
    UINT size = 0;
    if (Store()->GetBinarySize(kValue, size))
        Store()->DeleteValue(kValue);
}

bool ReadOpenPass(sOpenPass& open)
{
    UINT size = 0;
    // The size is checked before the buffer is allocated: 65536 bytes still pass, 65537 do not.
    if (!Store()->GetBinarySize(kValue, size) || size == 0 || size > kMostBytes)
        return false;
    std::vector<BYTE> bytes(size);
    if (!Store()->ReadBinary(kValue, bytes.data(), size))
        return false;
    try
    {
        CMemFile file(bytes.data(), size);
        CArchive ar(&file, CArchive::load, 4096);
        int32_t version = 0;
        CString history, part;
        ar >> version;
        if (version != kVersion)
        {
            ar.Abort();
            return false;
        }
        ar >> history >> part;
        // Decoded into a local first, so a failure halfway through leaves the caller's pass
        // untouched.
        sOpenPass read;
        read.line.Serialize(ar);
        read.pass.Serialize(ar);
        ar.Abort();
        read.historyFile = history.GetString();
        read.part = part.GetString();
        open = read;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string FinishOpenPass(CProjectSettings& project, const CString& vessel)
{
    UINT size = 0;
    // Separates the ordinary case of nothing kept, which returns silently, from a value that is
    // there but cannot be decoded.
    if (!Store()->GetBinarySize(kValue, size))
        return {};
    sOpenPass open;
    if (!ReadOpenPass(open))
    {
        QLog::Log(QLog::Warning, "The pass an earlier run left open could not be read from the settings store: it is "
                                 "given up");
        ForgetOpenPass();
        return {};
    }
    CSessionHistoryXml history(&project);
    const std::string file = history.GetDefaultFileName().GetString();
    std::error_code ec;
    // Equal text matches even before the history file exists; equivalent then catches two
    // spellings of one existing file. With the error code it returns false instead of throwing
    // when a file is missing.
    if (open.historyFile != file && !std::filesystem::equivalent(open.historyFile, file, ec))
        return {}; // another project's: written when that project starts
    // Already in the history: the run ended after the pass did, before it
    // was forgotten.
    const bool there = std::filesystem::exists(file, ec);
    // A history that does not exist yet is no failure: loading is skipped and the pass becomes its
    // first entry. One that cannot be read keeps the stored value, so the next start tries again.
    if (there && (CSessionHistoryXml::IsUnreadable(history.GetDefaultFileName()) || !history.Load()))
    {
        QLog::Log(QLog::Warning,
                  "The pass into %s that an earlier run left open is not written: the session history %s cannot be "
                  "read",
                  open.part.c_str(), file.c_str());
        return {};
    }
    // The storage database identifies a pass here, so a surveyed entry that names the same one
    // counts as this pass.
    const CString storage = open.pass.StorageDb;
    for (const auto& [key, line] : history.GetEntries())
        for (const SessionHistory::CMetaData& pass : line->Entries)
            if (pass.Action == SessionHistory::Surveyed && pass.StorageDb == storage)
            {
                ForgetOpenPass();
                return {};
            }
    CRUXTime first, last;
    if (!CRUXDatabase::ReadHeartbeatSpan(open.part.c_str(), first, last))
    {
        QLog::Log(QLog::Warning,
                  "%s was recorded into when an earlier run ended without a Stop, and holds no recorded data: no pass "
                  "is written for it",
                  open.part.c_str());
        ForgetOpenPass();
        return {};
    }
    SessionHistory::CMetaData pass = open.pass;
    // Only the time is replaced; the rest of the start stays as it was kept.
    pass.Start.Time = CRUXTimeToSystemTime(first);
    // Where the recording ended is not known: the end has its time only.
    pass.End.Clear();
    pass.End.Time = CRUXTimeToSystemTime(last);
    history.VesselName = vessel;
    if (!history.AppendLineEntry(open.line, pass))
    {
        QLog::Log(QLog::Error,
                  "The pass into %s that an earlier run left open could not be written to the session history %s: it "
                  "is written at the next start",
                  open.part.c_str(), file.c_str());
        return {};
    }
    // Forgotten only after the append succeeded. If the program ends between the two, the next
    // start finds the entry in the loop above and drops the value without writing the pass twice.
    ForgetOpenPass();
    QLog::Log(QLog::Warning,
              "%s was recorded up to %s UTC when an earlier run ended without a Stop: its pass (%s to %s UTC) is "
              "written to the session history from its recorded heartbeats",
              open.part.c_str(), Clock(last).c_str(), Clock(first).c_str(), Clock(last).c_str());
    return open.part;
}
} // namespace Rux::App
