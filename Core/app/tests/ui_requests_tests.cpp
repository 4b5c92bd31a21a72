// The user interface's requests: the handshake between the document as the
// requester and the worker.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using Trace = std::vector<std::string>;
using Rux::App::WorkerRequest;

struct RequestBench
{
    RequestBench()
    {
        chain_fixture::FillSurvey(doc, Rux::App::RunModeOnline);
        worker = std::make_unique<Rux::Worker::CWorker>(doc.Exchange().View(), Rux::Worker::sModuleConfig{}, nullptr);
        worker->Hooks().requestTrace = [this](const char* name) { trace.emplace_back(name); };
        // The events are named after the process: leftovers of an earlier
        // test must not count as a request.
        EXPECT_TRUE(worker->Requests().InitRequestEvents());
        ResetEvent(worker->Requests().CycleEvent()->GetHandle());
        ResetEvent(worker->Requests().CycleReadyEvent()->GetHandle());
        doc.RunState().TakeRequests();
    }
    Rux::App::CControllerDoc doc;
    std::unique_ptr<Rux::Worker::CWorker> worker;
    Trace trace;
};

const char* const kEventing = "UpdateEventingSettingsBuffer";
const char* const kMonitor = "SendMonitorSettings";
} // namespace

TEST(UiRequests, TheRequesterWaitsForTheWorkerAtMostHalfASecond)
{
    RequestBench bench;
    // No worker looks: the request waits about 500 ms, then stays in the words.
    auto start = std::chrono::steady_clock::now();
    bench.doc.RunState().RequestWorker(WorkerRequest::MonitoringAreas);
    auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_GE(spent, std::chrono::milliseconds(450));
    EXPECT_LT(spent, std::chrono::milliseconds(2000));
    EXPECT_EQ(bench.doc.RunState().TakeRequests(), WorkerRequest::MonitoringAreas);
    ResetEvent(bench.worker->Requests().CycleEvent()->GetHandle());

    // A worker serving its idle state lets the requester go at once; bits
    // ORed in by several requesters meanwhile are all served.
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        while (!stop)
        {
            bench.worker->Requests().HandleUIRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    start = std::chrono::steady_clock::now();
    bench.doc.RunState().RequestWorker(WorkerRequest::MonitoringAreas);
    spent = std::chrono::steady_clock::now() - start;
    std::thread second([&] { bench.doc.RunState().RequestWorker(WorkerRequest::EventDefinitions); });
    second.join();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until && DocAccess::requests(bench.doc).load() != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    loop.join();
    EXPECT_LT(spent, std::chrono::milliseconds(400));
    EXPECT_EQ(std::count(bench.trace.begin(), bench.trace.end(), std::string(kMonitor)), 1);
    EXPECT_EQ(std::count(bench.trace.begin(), bench.trace.end(), std::string(kEventing)), 1);
    // The requester took the ready signal back.
    EXPECT_NE(Rux::Win32::WaitForSingleObject(bench.worker->Requests().CycleReadyEvent()->GetHandle(), 0),
              DWORD(WAIT_OBJECT_0));
}
