// The start of a recording on the worker's side: the storage database is
// written from the template's lists, which the user interface reads and
// writes out too, so the save holds the document mutex and lets it go again
// whatever the save's outcome.
#include "Core/worker/Worker.h"
#include "Core/worker/WorkerRecording.h"
#include "Core/worker/tests/fake_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class StartFrame : public Rux::Worker::IMainFrame
{
public:
    void Post(int id) override { posted.push_back(id); }
    void Send(int id) override { posted.push_back(id); }
    std::vector<int> posted;
};
} // namespace

TEST(WorkerRecordingStart, TheStorageDatabaseIsWrittenUnderTheDocumentMutex)
{
    struct Case
    {
        const char* what;
        bool saveResult;
        Rux::Worker::eFrameNotification notified;
        bool recording;
    } const cases[] = {
        {"saved", true, Rux::Worker::eFrameNotification::RecordingStarted, true},
        {"not saved", false, Rux::Worker::eFrameNotification::Stopped, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        worker_fakes::FakeDocument doc;
        StartFrame frame;
        Rux::Worker::CWorker worker(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
        worker.Hooks().frame = &frame;
        int boxes = 0;
        worker.Hooks().postMessageBox = [&boxes](const Rux::MessageBoxRequest&) { ++boxes; };
        doc.recording.storagePath = "/survey/Line - 0001.db";
        doc.recording.saveResult = c.saveResult;
        std::vector<std::string> holders;
        doc.recording.duringSave = [&] { holders.push_back(doc.mutex.Holder()); };

        worker.Recording().StartRecording();

        ASSERT_EQ(holders.size(), 1u);
        EXPECT_FALSE(holders[0].empty()) << "the save ran without the document mutex";
        EXPECT_TRUE(doc.mutex.Holder().empty()) << "held by " << doc.mutex.Holder();
        ASSERT_FALSE(frame.posted.empty());
        EXPECT_EQ(frame.posted.back(), int(NotificationId(c.notified)));
        EXPECT_EQ(worker.Recording().Run().recording, c.recording);
        EXPECT_EQ(boxes, c.saveResult ? 0 : 1);
    }
}
