// Reads result records, ring results, framework objects, object buffers and a
// results channel from a buffer whose bytes are arbitrary (as a faulty module
// could leave them).
#include "fuzz/TempFolder.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/NamedMapping.h"
#include "libraries/ipc/ObjectRecords.h"
#include "libraries/ipc/ResultsChannel.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{

// The statics run once, in this order, because the variable's value is built from the folder's
// path. It must be called before the mappings are created.
void UsePrivateFolder()
{
    static const RuxFuzzTempFolder folder("records");
    static const bool done = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)done;
}

class Result : public Rux::IResultObject
{
public:
    void serialize_to(Rux::IArchive& a, int32_t) const override { a.write_string(m_text); }
    void serialize_from(Rux::IArchive& a) override
    {
        // The string has a length taken from the stream, so the integer is read from wherever the
        // string ended, which may be at or past the end of the data.
        a.read_string(m_text);
        a.read_int32(m_value);
    }
    CRUXTime GetTime() const override { return CRUXTime(); }
    int32_t GetFirstId() const override { return 1; }
    int32_t GetSecondId() const override { return 2; }
    int32_t GetThirdId() const override { return 3; }
    std::string m_text;
    int32_t m_value = 0;
};

struct Framework
{
    int32_t a = 0;
    CString s;
    void Serialize(CArchive& ar)
    {
        // Only loading is handled; storing through this type writes nothing.
        if (ar.IsLoading())
            ar >> a >> s;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 65536)
        return 0;
    UsePrivateFolder();
    const std::string name = "RECORDS";
    // The names are the same in every run, so mappings of the previous input must go before this
    // input's bytes are put in place.
    Rux::RemoveNamedMapping(name + "_MNGT");
    Rux::RemoveNamedMapping(name + "_1");
    try
    {
        const uint32_t mngt[2] = {static_cast<uint32_t>(size), 1};
        // The two mappings stay open to the end of the try block, so the buffer, both object
        // readers and the results channel all open the same bytes.
        Rux::NamedMapping management(name + "_MNGT", sizeof mngt, 0, mngt);
        Rux::NamedMapping bytes(name + "_1", static_cast<DWORD>(size), 0, data);
        CIpcBuffer reader(name.c_str(), 0);
        if (reader.Lock())
        {
            const uint32_t n = reader.GetBuffer().GetBlockCount();
            // Blocks are numbered from 1 here. The minimum is taken on unsigned values before the
            // cast: a count of 0xFFFFFFFF becomes 16, whereas casting it first would give -1 and
            // no pass at all.
            for (int b = 1; b <= static_cast<int>(std::min<uint32_t>(n, 16)); ++b)
            {
                Result r;
                Rux::ReadResult(r, reader, b);
                // Ring reads are tried on each visited block whatever its kind, and the same
                // result object is filled again each time, so a read also meets values left by the
                // one before.
                for (int k = 1; k <= 4; ++k)
                    Rux::ReadResultFromRing(r, reader, b, k);
                Framework f;
                Rux::ReadMfcObject(f, reader, b);
            }
            reader.Unlock();
        }
        // The object is made anew for each value of the flag, so the first reader is gone before
        // the second opens the same name.
        for (bool results : {false, true})
        {
            CIpcObjectBuffer object(name, 127, 1024, results);
            if (object.OpenReader())
            {
                Result r;
                bool changed = false;
                object.Read(r, &changed);
            }
        }
        CResultsChannel channel(1);
        if (channel.Open(name))
        {
            std::vector<char> out;
            bool changed = false;
            // An exception from this read is caught while the channel is still open, so the
            // channel is closed after a failed read in the normal order.
            try
            {
                channel.Read(out, changed);
            }
            catch (const std::exception&)
            {}
        }
    }
    catch (const std::exception&)
    {}
    return 0;
}
