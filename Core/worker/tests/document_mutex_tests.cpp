#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "Core/worker/DocumentMutex.h"
#include "Core/worker/tests/worker_fixture.h"

using namespace std::chrono_literals;
using Rux::App::CDocumentLock;
using Rux::App::CDocumentMutex;
using Rux::App::CLockSite;

// A worker that holds the lock longer than the limit makes the user-interface
// side give up at the limit, show the busy text once, and change nothing.
TEST(DocumentMutex, UserInterfaceGivesUpAfterTheLimitWhileTheWorkerHoldsIt)
{
    worker_fixture::BoxScope scope;
    CDocumentMutex mutex;
    int state = 0;
    std::promise<void> taken;
    std::thread worker([&] {
        CDocumentLock lock(mutex, false);
        ASSERT_TRUE(lock.Owns());
        taken.set_value();
        std::this_thread::sleep_for(2500ms);
    });
    taken.get_future().wait();
    EXPECT_NE(mutex.Holder().find(":"), std::string::npos);

    const auto start = std::chrono::steady_clock::now();
    {
        CDocumentLock lock(mutex);
        if (lock)
            state = 1;
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    worker.join();

    EXPECT_EQ(state, 0);
    EXPECT_GE(waited, 1900ms);
    EXPECT_LT(waited, 2450ms);
    const auto shown = scope.boxes->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, CDocumentMutex::kBusyText);
    EXPECT_EQ(shown[0].style & (MB_SYSTEMMODAL | MB_ICONERROR), UINT(MB_SYSTEMMODAL | MB_ICONERROR));
}

// The same thread may take the lock again; only the outermost release frees
// it for another thread, and a quiet wait shows nothing.
TEST(DocumentMutex, IsRecursiveAndRecordsTheOutermostOwner)
{
    worker_fixture::BoxScope scope;
    CDocumentMutex mutex;
    EXPECT_FALSE(mutex.HeldByThisThread());
    ASSERT_TRUE(mutex.Wait());
    const std::string outer = mutex.Holder();
    ASSERT_TRUE(mutex.Wait());
    EXPECT_EQ(mutex.Holder(), outer);
    mutex.Release();
    // Still held after the inner release, and by this thread only.
    EXPECT_TRUE(mutex.HeldByThisThread());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return mutex.HeldByThisThread(); }).get());

    auto other = std::async(std::launch::async, [&] { return mutex.Wait(false, CLockSite::current(), 50ms); });
    EXPECT_FALSE(other.get());
    mutex.Release();
    EXPECT_TRUE(mutex.Holder().empty());
    EXPECT_FALSE(mutex.HeldByThisThread());

    auto after = std::async(std::launch::async, [&] {
        const bool ok = mutex.Wait(false, CLockSite::current(), 50ms);
        if (ok)
            mutex.Release();
        return ok;
    });
    EXPECT_TRUE(after.get());
    EXPECT_TRUE(scope.boxes->Shown().empty());
}
