#pragma once
// A stand-in for the document around the device control: its own mutex, and
// a record of the requests to the worker with whether the mutex could be
// taken by another thread when each was made.
#include "Core/app/DocumentDeviceControl.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace Rux::App
{
class CFakeDeviceControlHost final : public IDeviceControlHost
{
public:
    struct sRequest
    {
        uint64_t bits = 0;
        bool mutexFree = false;
    };

    CDocumentMutex& Mutex() override { return mutex; }
    void RequestWorker(uint64_t bits) override
    {
        // The mutex is recursive: only another thread sees whether it is held.
        bool free = false;
        std::thread([&] {
            free = mutex.Wait(false, CLockSite::current(), std::chrono::milliseconds(0));
            if (free)
                mutex.Release();
        }).join();
        requests.push_back({bits, free});
    }

    CDocumentMutex mutex;
    std::vector<sRequest> requests;
};
} // namespace Rux::App
