// Container files from outside: the bytes become a file that is opened for
// reading in each back end, walked stream by stream and record by record, and
// then taken over for writing. Every step must end in a result, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/genbin2/File.h"
#include "libraries/genbin2/FileIterator.h"
#include "libraries/genbin2/FilePool.h"

namespace
{
void WalkEverything(Rux::GenBin2::File& file)
{
    for (const Rux::GenBin2::StreamEntry& entry : file.GetStreams())
    {
        Rux::GenBin2::StreamRecordList list;
        file.GetStreamRecords(entry.key, list);
        std::vector<char> object;
        Rux::GenBin2::RecordHeader header;
        file.ReadFirstObject(&object, header, entry.key);
        file.ReadLastObject(&object, header, entry.key);
    }
    Rux::GenBin2::FilePool pool(&file);
    Rux::GenBin2::CFileIteratorAll all(&pool);
    std::vector<char> object;
    for (int n = 0; n < 4096 && all.Next(); ++n)
        if (n % 2)
            all.ReadObject(&object);
        else
            all.SkipPayload();
    if (!file.GetStreams().empty())
    {
        Rux::GenBin2::CFileIteratorStream stream(&pool, file.GetStreams().front().key);
        for (int n = 0; n < 4096 && stream.Next(); ++n)
            stream.ReadPayload();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("genbin2");
    const std::string path = folder.Path() + "/input.bin";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    for (int kind = 0; kind < 3; ++kind)
    {
        Rux::GenBin2::File file(nullptr, kind);
        if (file.Open(path, Rux::GenBin2::kRead))
            WalkEverything(file);
        Rux::GenBin2::File raw(nullptr, kind);
        if (raw.Open(path, Rux::GenBin2::kRawRead))
            Rux::GenBin2::FileInfo info(raw);
    }
    {
        Rux::GenBin2::File file(nullptr, 0);
        if (file.Open(path, Rux::GenBin2::kWrite))
        {
            const std::vector<char> bytes(40, 'x');
            file.AppendObject({7, 0, 0}, 9, 1, &bytes);
            file.WriteObject({8, 1, 0}, 9, 1, &bytes);
            WalkEverything(file);
        }
    }
    folder.Clear();
    return 0;
}
