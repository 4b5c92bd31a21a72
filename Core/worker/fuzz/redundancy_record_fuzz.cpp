// The redundancy switch's observation is written by a driver module: its
// block's record size, count and records are whatever that module left there,
// and a record's standard deviation and value may be any bits. The worker's
// reader takes the newest record and the worker decides from it whether this
// program records: a record that is no valid observation never silences it.
//
// Input: the record size (1..120), the records in use, then the block's bytes
// (room for four records; observation 61000001 is followed), read twice with
// one byte changed between reads.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "Core/worker/CycleReads.h"
#include "fuzz/TempFolder.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/ObsRecordHelpers.h"
#include "libraries/ipc/ObservationReader.h"

namespace
{
constexpr int kRedundancyObservationType = 61;
// The observation followed; its records carry the id after their time.
constexpr int32_t kRedundancyId = 61000001;

void RedundancyPrivateFolder()
{
    static const RuxFuzzTempFolder folder("redundancy");
    static const bool configured = setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)configured;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RedundancyPrivateFolder();
    size_t at = 0;
    auto byte = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    const std::string code = "FZRED" + std::to_string(::getpid() % 100000);
    CIpcBuffer module(CString(code.c_str()), 1);
    if (!module.Lock())
        return 0;
    Rux::MultiIPCBuffer& b = module.GetBuffer();
    const uint32_t recordSize = 1 + byte() % 120;
    const uint32_t inUse = byte() % 8;
    const uint32_t block =
        b.AddBlock(uint32_t(RecordTypeOfObsType(kRedundancyObservationType)), 4 * recordSize, recordSize);
    auto* bytes = static_cast<uint8_t*>(b.GetBlockData(block));
    for (uint32_t i = 0; i < b.GetBlockSize(block); ++i)
        bytes[i] = byte();
    b.SetRecordCount(block, inUse);
    module.Unlock();

    QObsSource source;
    source.id = kRedundancyId;
    source.type = kRedundancyObservationType;
    std::memcpy(source.code, code.c_str(), code.size() + 1);
    QObsReader reader;
    reader.Attach(source, &source, sizeof source);
    for (int pass = 0; pass < 2; ++pass)
    {
        if (reader.Read())
        {
            Rux::App::sRedundancyState state;
            const bool recording = Rux::Worker::RedundancyFromRecord(reader.m_latest, state);
            sNavBufEntry record{};
            reader.m_latest.CopyAs(&record, int(sizeof record));
            // Only an active switch that names another role stops this program.
            if (!recording && (!state.active || state.value == 1.0 || !(record.stdDev >= 0.0f)))
                std::abort();
        }
        if (module.Lock())
        {
            bytes[byte() % b.GetBlockSize(block)] = byte();
            module.Unlock();
        }
    }
    return 0;
}
