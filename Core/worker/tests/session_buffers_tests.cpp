// The session buffers as another process reads them.
#include "Core/worker/Worker.h"
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/worker_fixture.h"

#include "libraries/core/RUXTime.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/IpcFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
// The script gets the name of the buffer's management mapping, which is the buffer name with
// "_MNGT" behind it, and its printed text comes back whole, so the tests compare layouts as
// strings. The name stands in single quotes for the shell and must not hold one itself.
std::string RunSessionBufferScript(const char* bufferName, bool session)
{
    const std::string command = std::string(RUX_PYTHON3) + " " + RUX_WORKER_TESTS_DIR + "/session_buffer.py '" +
                                Rux::Win32::ObjectPath("map", std::string(bufferName) + "_MNGT") + "'" +
                                (session ? " session" : "");
    return worker_fixture::CommandOutput(command);
}

struct SessionBench
{
    // The survey, with `adjust` applied to every plan made of it.
    explicit SessionBench(std::function<void(Rux::Worker::sRunPlan&)> adjust = {})
    {
        // The callback is captured by value because the lambda stays in the document after the
        // constructor's parameter is gone. It is installed before the worker is built, so a plan
        // made during construction has it too.
        doc.setup.fillPlan = [adjust](Rux::Worker::sRunPlan& plan) {
            worker_fixture::FillSurvey(plan);
            // Calling an empty std::function throws, hence the test. The adjustment runs after the
            // survey is filled in, as it looks up observations by number.
            if (adjust)
                adjust(plan);
        };
        worker = std::make_unique<Rux::Worker::CWorker>(doc.View(), Rux::Worker::sModuleConfig{}, nullptr);
    }
    // The worker is built from this document's view, so the document is declared first: members
    // are destroyed in reverse order and the worker goes before what it refers to.
    worker_fakes::FakeDocument doc;
    std::unique_ptr<Rux::Worker::CWorker> worker;
};
} // namespace

TEST(SessionBuffers, SessionAndHistoryAreReadableByAnotherProcessAndOnlyGrow)
{
    SessionBench bench;
    bench.doc.lines.session.SequenceNr = 4242;
    bench.doc.lines.session.UserFormat = "#V_#Q";
    bench.doc.lines.session.SectionFlags = CSession::SectionLines; // the worker always sends every part
    bench.worker->SendSessionSettings();
    // One record fills the whole block of 51200 bytes. The flags read 0xFFFF although the session
    // above asked for its lines part only, and "#V_#Q" counts as 5 characters.
    EXPECT_EQ(RunSessionBufferScript(Rux::Worker::CSessionBuffers::kSessionBufferName, true),
              "blocks=1\ntype=0 size=51200 record=51200 used=1\nstamped=1\n"
              "version=7 flags=0xFFFF\noptions=0 sequence=4242\nuserformat_length=5 userformat_head=#V_#Q\n");
    EXPECT_EQ(RunSessionBufferScript(Rux::Worker::CSessionBuffers::kSessionHistoryBufferName, false),
              "blocks=1\ntype=0 size=51200 record=51200 used=1\nstamped=1\n");

    // The history block holds the history's stored form, then zeros.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        bench.doc.lines.history.Serialize(ar);
        // Closing the archive flushes its buffered bytes into the file; a length taken before that
        // could be short.
        ar.Close();
    }
    // The length is read before Detach, which takes the buffer away from the file. From then on
    // the caller owns the memory and releases it with free.
    const size_t length = size_t(file.GetLength());
    BYTE* expected = file.Detach();
    {
        CIpcBuffer& history = *bench.worker->SessionBuffers().HistoryBuffer();
        ASSERT_TRUE(history.Lock());
        const auto* block = static_cast<const uint8_t*>(history.GetBuffer().GetBlockData(0));
        EXPECT_EQ(std::memcmp(block, expected, length), 0);
        // Index length is the first byte behind the stored form, so the check also needs a history
        // that is shorter than its block.
        EXPECT_EQ(block[length], 0);
        history.Unlock();
    }
    std::free(expected);

    // A session larger than the block grows it; a smaller one after it
    // leaves the block at its size.
    bench.doc.lines.session.UserFormat = CString(std::string(60000, 'x').c_str());
    // The 60000 characters alone exceed the 51200 bytes of the first block, so this send cannot
    // fit without growing it.
    bench.worker->SendSessionSettings();
    const std::string large = RunSessionBufferScript(Rux::Worker::CSessionBuffers::kSessionBufferName, true);
    // The blank at the end of the search text closes the number, so a longer one that starts with
    // 60000 does not match.
    EXPECT_NE(large.find("userformat_length=60000 "), std::string::npos) << large;
    uint32_t grown = 0;
    // The new size is read from the output and not fixed here, since it only has to exceed the
    // text it carries. The later check then expects exactly this size.
    ASSERT_EQ(std::sscanf(large.c_str(), "blocks=1\ntype=0 size=%u", &grown), 1) << large;
    EXPECT_GT(grown, 60000u);
    bench.doc.lines.session.UserFormat = "#V";
    bench.worker->SendSessionSettings();
    EXPECT_EQ(RunSessionBufferScript(Rux::Worker::CSessionBuffers::kSessionBufferName, true),
              "blocks=1\ntype=0 size=" + std::to_string(grown) + " record=" + std::to_string(grown) +
                  " used=1\nstamped=1\nversion=7 flags=0xFFFF\noptions=0 sequence=4242\n"
                  "userformat_length=2 userformat_head=#V\n");
}

TEST(SessionBuffers, AdditionalLinesFollowTheirObservationsOrLoseAGoneOne)
{
    // Observations 2 and then 1 are the lines' offsets.
    SessionBench bench([](Rux::Worker::sRunPlan& plan) {
        std::strcpy(plan.observations.FindById(2)->code, "WINGOBS");
        std::strcpy(plan.observations.FindById(1)->code, "WINGOBS");
    });
    // The three lines differ in one field each: 2 is an observation of the plan, 99 is not, and
    // type 0 switches the line off while its source stays 2.
    CSession::sAddMainLine followed{};
    followed.Type = 1;
    followed.OffsetSource = 2;
    CSession::sAddMainLine gone = followed;
    gone.OffsetSource = 99;
    CSession::sAddMainLine disabled = followed;
    disabled.Type = 0;
    bench.doc.lines.session.SetAdditionalMainLine(1, followed);
    bench.doc.lines.session.SetAdditionalMainLine(2, gone);
    bench.doc.lines.session.SetAdditionalMainLine(3, disabled);
    bench.worker->SendSessionSettings();

    EXPECT_EQ(bench.worker->Readers().WingLineReader(1)->GetObservationId(), 2);
    // A source that is not in the plan is cleared in the document's session itself, not just in
    // the reader. The disabled line keeps its source of 2, yet its reader follows nothing and
    // reports 0.
    EXPECT_EQ(bench.doc.lines.session.GetAdditionalMainLine(2).OffsetSource, 0);
    EXPECT_EQ(bench.worker->Readers().WingLineReader(2)->GetObservationId(), 0);
    EXPECT_EQ(bench.doc.lines.session.GetAdditionalMainLine(3).OffsetSource, 2);
    EXPECT_EQ(bench.worker->Readers().WingLineReader(3)->GetObservationId(), 0);

    // A line that changes its observation is followed to the new one.
    followed.OffsetSource = 1;
    bench.doc.lines.session.SetAdditionalMainLine(1, followed);
    // Refreshing the readers is enough to follow the change; the session is not sent again.
    bench.worker->Readers().RefreshWingLineReaders();
    EXPECT_EQ(bench.worker->Readers().WingLineReader(1)->GetObservationId(), 1);
}

TEST(SessionBuffers, RedundancyReaderTakesTheFirstRedundancyObservation)
{
    SessionBench bench([](Rux::Worker::sRunPlan& plan) {
        // Both observations are added with the same last two arguments, so those cannot tell them
        // apart. Number 20 comes first but lacks the redundancy name and code, and the reader has
        // to pass it over for 21.
        worker_fixture::AddObservation(plan.observations, 20, 20, 1, 61);
        worker_fixture::AddObservation(plan.observations, 21, 21, 1, 61);
        std::strcpy(plan.observations.FindById(21)->name, "Redundancy");
        std::strcpy(plan.observations.FindById(21)->code, "REDUNDANT");
    });
    bench.worker->Readers().AttachRedundancyReader();
    EXPECT_EQ(bench.worker->Readers().RedundancyReader().GetObservationId(), 21);
}
