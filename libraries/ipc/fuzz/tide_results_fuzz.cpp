// Arbitrary bytes as what the tide computation leaves in its results buffers:
// the first byte picks the strategy or the source results, the rest is the
// published stream. The reader takes it as the controller does; what it read
// writes and reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "libraries/ipc/TideResults.h"

using namespace Rux::Tides;

namespace
{
template <class Container> void ReadTideStream(CResultsChannel& reader)
{
    Container results;
    bool changed = false;
    if (!ReadTideResults(reader, results, changed))
        return;
    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, results);
    // Compared as bytes: a value that is not a number never equals itself.
    Container again;
    std::vector<char> twice;
    if (!Rux::try_deserialize_from_bytes(bytes, again) || (Rux::serialize_to_bytes(twice, again), twice != bytes))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static RuxFuzzTempFolder folder("tide-results");
    static const bool ready = [] {
        if (!std::getenv("RUX_IPC_DIR"))
            setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1);
        return true;
    }();
    (void)ready;
    const bool sources = data[0] & 1;
    const std::string name = sources ? kTideSourceResultsBuffer : kTideStrategyResultsBuffer;
    static CResultsChannel strategyWriter, sourceWriter;
    static const bool created = CreateTideResultsWriter(strategyWriter, kTideStrategyResultsBuffer) &&
                                CreateTideResultsWriter(sourceWriter, kTideSourceResultsBuffer);
    if (!created)
        return 0;
    CResultsChannel& writer = sources ? sourceWriter : strategyWriter;
    if (!writer.Write(std::vector<char>(data + 1, data + size), CRUXTime(sMjdTime{60000, double(size)})))
        return 0;
    CResultsChannel reader;
    if (!OpenTideResultsReader(reader, name))
        return 0;
    if (sources)
        ReadTideStream<CTideSourceResultsContainer>(reader);
    else
        ReadTideStream<CTideStrategyResultsContainer>(reader);
    return 0;
}
