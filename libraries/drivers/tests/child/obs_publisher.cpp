// Helper process of the ring-buffer tests: plays a module that publishes one
// navigation and one attitude observation, record by record, with their history
// blocks written in ring order. Before its own history it publishes a history
// block of another observation whose record count claims more than the block
// holds, as a faulty module could.
//   obs_publisher BUFFER NAV_ID VRU_ID COUNT
#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/IpcBuffer.h"

#include <string>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
constexpr int kHistory = 8;

CRUXTime PublishedTime(int k)
{
    return CRUXTime(sMjdTime{60000, 7200.0}) + k * 0.1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: obs_publisher BUFFER NAV_ID VRU_ID COUNT\n\nTest helper: publishes a navigation and an "
                    "attitude observation into the ring buffer.\n");
        return 0;
    }
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: obs_publisher BUFFER NAV_ID VRU_ID COUNT\n");
        return 64;
    }
    const int navId = std::atoi(argv[2]);
    const int vruId = std::atoi(argv[3]);
    const int count = std::atoi(argv[4]);
    try
    {
        CIpcBuffer buffer(CString(argv[1]), 1);
        const int types[] = {86, 11, 86, 40, 49};
        const int sizes[] = {56 * 4, 56, 56 * kHistory, 120, 120 * kHistory};
        const int recordSizes[] = {56, 56, 56, 120, 120};
        if (!buffer.Lock())
            return 2;
        buffer.AddBlocks(5, types, sizes, recordSizes);
        auto& shared = buffer.GetBuffer();
        sNavBufEntry foreign{};
        foreign.obsId = navId + 1;
        foreign.time = CRUXTimeToSystemTime(PublishedTime(0));
        for (uint32_t r = 0; r < 4; ++r)
            std::memcpy(shared.GetRecordData(0, r), &foreign, sizeof foreign);
        shared.SetRecordCount(0, 1000); // more than the block holds
        buffer.Unlock();

        for (int k = 1; k <= count; ++k)
        {
            sNavBufEntry nav{};
            nav.time = CRUXTimeToSystemTime(PublishedTime(k));
            nav.obsId = navId;
            nav.value = k;
            nav.stdDev = 0.5f;
            sVRUBufEntry vru{};
            vru.time = nav.time;
            vru.pitchId = vruId;
            vru.rollId = vruId + 1;
            vru.heaveId = vruId + 2;
            vru.pitch = k;
            vru.roll = -k;
            vru.heave = k / 10.0;
            vru.validity = 7;
            if (!buffer.Lock())
                return 2;
            const uint32_t slot = static_cast<uint32_t>((k - 1) % kHistory);
            std::memcpy(shared.GetRecordData(1, 0), &nav, sizeof nav);
            shared.SetRecordCount(1, 1);
            std::memcpy(shared.GetRecordData(2, slot), &nav, sizeof nav);
            shared.SetRecordCount(2, static_cast<uint32_t>(std::min(k, kHistory)));
            std::memcpy(shared.GetRecordData(3, 0), &vru, sizeof vru);
            shared.SetRecordCount(3, 1);
            std::memcpy(shared.GetRecordData(4, slot), &vru, sizeof vru);
            shared.SetRecordCount(4, static_cast<uint32_t>(std::min(k, kHistory)));
            buffer.Unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "obs_publisher: %s\n", e.what());
        return 3;
    }
    return 0;
}
