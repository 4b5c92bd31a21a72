// Reads arbitrary bytes as the session's stored form, as a module reads its
// shared buffer: the read fails cleanly or succeeds, and what it read writes
// and reads back, settling on one form.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Core/session/Session.h"
#include "platform/mfc/MemFile.h"

namespace
{
std::vector<uint8_t> Store(CSession& session)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        session.SectionFlags = 0xFFFF;
        if (!session.Serialize(ar))
        {
            std::fprintf(stderr, "a read session could not be written: %s\n", session.GetLastError().c_str());
            std::abort();
        }
        ar.Close();
    }
    const size_t length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<uint8_t> bytes(data, data + length);
    std::free(data);
    return bytes;
}

bool Load(CSession& session, std::vector<uint8_t> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return session.Serialize(ar);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSession session;
    if (!Load(session, std::vector<uint8_t>(data, data + size)))
        return 0;
    // Reading a full form rebuilds the current main line from the lines, so
    // the form read once and written is the one that stays.
    CSession settled;
    const std::vector<uint8_t> written = Store(session);
    if (!Load(settled, written))
    {
        std::fprintf(stderr, "a written session could not be read: %s\n", settled.GetLastError().c_str());
        std::abort();
    }
    const std::vector<uint8_t> first = Store(settled);
    CSession again;
    if (!Load(again, first))
    {
        std::fprintf(stderr, "a written session could not be read: %s\n", again.GetLastError().c_str());
        std::abort();
    }
    const std::vector<uint8_t> second = Store(again);
    if (second != first)
    {
        size_t at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        std::fprintf(stderr, "written again differently from byte %zu (%zu and %zu bytes)\n", at, first.size(),
                     second.size());
        std::abort();
    }
    return 0;
}
