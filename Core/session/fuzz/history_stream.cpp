// Reads arbitrary bytes as the line history's stored form, as a module reads
// its shared buffer: the read fails with the archive error or succeeds, and
// what it read writes and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Core/session/History.h"
#include "platform/mfc/MemFile.h"

namespace
{
std::vector<uint8_t> Store(SessionHistory::CHistory& history)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        history.Serialize(ar);
        ar.Close();
    }
    const size_t length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<uint8_t> bytes(data, data + length);
    std::free(data);
    return bytes;
}

bool Load(SessionHistory::CHistory& history, std::vector<uint8_t> bytes)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        history.Serialize(ar);
        return true;
    }
    catch (const CException&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SessionHistory::CHistory history;
    if (!Load(history, std::vector<uint8_t>(data, data + size)))
        return 0;
    const std::vector<uint8_t> first = Store(history);
    SessionHistory::CHistory again;
    if (!Load(again, first) || !(again == history))
        std::abort();
    return 0;
}
