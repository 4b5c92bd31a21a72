// The worker's results reach the document as one value: pushed when a pass
// changed them, kept while the document mutex is refused, pushed before the
// main window is told anything, and the anchor messages appended once.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
struct PushBench
{
    PushBench() : worker(doc.View(), Rux::Worker::sModuleConfig{}, nullptr) {}
    // The fix number of the fix information last pushed (-1 without one).
    int PushedFixNumber() const
    {
        if (!doc.results.latest.fixInformation)
            return -1;
        int32_t number = 0;
        std::memcpy(&number, doc.results.latest.fixInformation->fix.data() + 16, sizeof number);
        return number;
    }
    worker_fakes::FakeDocument doc;
    Rux::Worker::CWorker worker;
};

struct CountingFrame : Rux::Worker::IMainFrame
{
    explicit CountingFrame(const worker_fakes::FakeResults& results) : results(results) {}
    void Post(int id) override { seen.push_back({id, results.pushes}); }
    void Send(int id) override { seen.push_back({id, results.pushes}); }
    const worker_fakes::FakeResults& results;
    // Each notification with the number of pushes made before it.
    std::vector<std::pair<int, int>> seen;
};
} // namespace

TEST(ResultsPush, OnlyChangedResultsArePushedAndARefusedMutexKeepsThem)
{
    PushBench bench;
    bench.worker.PublishResults();
    EXPECT_EQ(bench.doc.results.pushes, 0) << "nothing changed yet";

    bench.worker.Triggers().FixRecord().fixNumber = 17;
    ASSERT_EQ(bench.worker.Triggers().TransferFixInfoToDoc(), 1);
    EXPECT_EQ(bench.doc.results.pushes, 0) << "pushed at the end of the pass, not at once";
    bench.worker.PublishResults();
    EXPECT_EQ(bench.doc.results.pushes, 1);
    EXPECT_EQ(bench.PushedFixNumber(), 17);
    bench.worker.PublishResults();
    EXPECT_EQ(bench.doc.results.pushes, 1) << "the same results are not pushed twice";

    // The user interface holds the document: the push waits for a later pass.
    bench.worker.Triggers().FixRecord().fixNumber = 18;
    ASSERT_EQ(bench.worker.Triggers().TransferFixInfoToDoc(), 1);
    std::atomic<bool> held{false}, release{false};
    std::thread ui([&] {
        bench.doc.mutex.Wait(false);
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        bench.doc.mutex.Release();
    });
    while (!held)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bench.worker.PublishResults();
    release = true;
    ui.join();
    EXPECT_EQ(bench.doc.results.pushes, 1);
    EXPECT_EQ(bench.PushedFixNumber(), 17);
    bench.worker.PublishResults();
    EXPECT_EQ(bench.doc.results.pushes, 2);
    EXPECT_EQ(bench.PushedFixNumber(), 18);
}

TEST(ResultsPush, TheMainWindowIsToldAfterThePush)
{
    PushBench bench;
    CountingFrame frame(bench.doc.results);
    bench.worker.Hooks().frame = &frame;
    ASSERT_EQ(bench.worker.Triggers().TransferFixInfoToDoc(), 1);
    bench.worker.PostMessageToFrame(Rux::Worker::eFrameNotification::TugPositions, 0);
    bench.worker.SendMessageToFrame(Rux::Worker::eFrameNotification::LoopQuiet, 0);
    EXPECT_EQ(frame.seen, (std::vector<std::pair<int, int>>{{143, 1}, {144, 1}}));
    EXPECT_EQ(bench.PushedFixNumber(), 0);
}

TEST(ResultsPush, AnchorMessagesAreAppendedOnce)
{
    PushBench bench;
    // Online, without the anchor module's buffer: the reader says it starts.
    bench.worker.Readers().HandleAnchorAndCatenaryResults(CRUXTime(2026, 3, 1, 12, 0, 0.0));
    bench.worker.PublishResults();
    ASSERT_EQ(bench.doc.results.anchorTexts.size(), 1u);
    EXPECT_NE(bench.doc.results.anchorTexts[0].find("Initializing anchor and catenary calculator reader"),
              std::string::npos);
    // A later push of other results does not repeat them.
    ASSERT_EQ(bench.worker.Triggers().TransferFixInfoToDoc(), 1);
    bench.worker.PublishResults();
    EXPECT_EQ(bench.doc.results.pushes, 2);
    EXPECT_EQ(bench.doc.results.anchorTexts.size(), 1u);
    EXPECT_TRUE(bench.doc.results.latest.anchorHandlingTexts.empty());
}
