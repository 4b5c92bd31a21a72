// Calls handed to the user-interface thread: they run there, in the order
// posted and in their place among the thread's other events, and a queue
// that goes drops what it still holds.
#include "Core/shell/ui/UiThreadQueue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using Rux::Shell::CUiThreadQueue;

TEST(UiThreadQueue, CallsOfOtherThreadsRunHereInTheirPlaceAmongTheEvents)
{
    CUiThreadQueue queue;
    const std::thread::id here = std::this_thread::get_id();
    std::vector<std::string> ran;
    bool allHere = true;
    auto post = [&](const char* name) {
        std::thread([&queue, &ran, &allHere, here, name]() {
            queue.Post([&ran, &allHere, here, name]() {
                ran.push_back(name);
                allHere = allHere && std::this_thread::get_id() == here;
            });
        }).join();
    };
    post("first");
    // An event of this thread's own between two posted calls.
    QMetaObject::invokeMethod(
        &queue, [&ran]() { ran.push_back("event"); }, Qt::QueuedConnection);
    post("second");
    post("third");
    EXPECT_TRUE(ran.empty()) << "nothing runs before the thread takes its events";

    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "event", "second", "third"}));
    EXPECT_TRUE(allHere);
    QCoreApplication::sendPostedEvents(&queue);
    EXPECT_EQ(ran.size(), 4u) << "each call runs once";
}

TEST(UiThreadQueue, AQueueThatGoesDropsItsCalls)
{
    bool ran = false;
    {
        auto queue = std::make_unique<CUiThreadQueue>();
        std::thread([&queue, &ran]() { queue->Post([&ran]() { ran = true; }); }).join();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(ran);
}
