#pragma once
// A stand-in for the document around the device control: its own mutex, and
// a port that records with each request to the worker whether the mutex
// could be taken by another thread when it was made.
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/tests/fake_document_port.h"

#include <chrono>
#include <thread>
#include <vector>

namespace Rux::App
{
class CFakeDeviceControlHost
{
public:
    struct sRequest
    {
        WorkerRequest bits = WorkerRequest::None;
        bool mutexFree = false;
    };

    CFakeDeviceControlHost()
    {
        port.onRequest = [this](WorkerRequest bits) {
            // The mutex is recursive: only another thread sees whether it is held.
            bool free = false;
            std::thread([&] {
                free = mutex.Wait(false, CLockSite::current(), std::chrono::milliseconds(0));
                if (free)
                    mutex.Release();
            }).join();
            requests.push_back({bits, free});
        };
    }

    CDocumentMutex mutex;
    CFakeDocumentPort port;
    std::vector<sRequest> requests;
};
} // namespace Rux::App
