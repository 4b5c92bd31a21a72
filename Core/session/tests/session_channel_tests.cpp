// The session channel between the controller and a module reading it in
// another process: every write is seen once, also when it outgrows the first
// block and when two writes fall into one millisecond.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>
#include <string>
#include <thread>

#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/session/SessionChannel.h"
#include "platform/win32/Clock.h"

namespace
{
std::string UniqueName(const char* base)
{
    return std::string(base) + "_" + std::to_string(::getpid());
}

CSurveyLine Line(int record)
{
    sLineInfo info;
    info.fileName = "/plans/lines.ylm";
    info.lineName = "Line " + std::to_string(record);
    info.recordNumber = record;
    CSurveyLine line(info);
    line.SetSection(0, record, 0, 100, record, 0, 0, 0, 0, 0, 0);
    return line;
}

// The module side: reads the channel until it has seen `expected` changes,
// reporting each as "SequenceNr:lines" on the pipe.
[[noreturn]] void RunReader(const std::string& name, int fd, int expected)
{
    CSessionChannel channel(name);
    CSession session;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int seen = 0;
    while (seen < expected && std::chrono::steady_clock::now() < end)
    {
        bool changed = false;
        if (channel.Read(session, &changed) && changed)
        {
            const std::string report =
                std::to_string(session.SequenceNr) + ":" + std::to_string(session.GetLineCount()) + "\n";
            if (::write(fd, report.data(), report.size()) < 0)
                break;
            ++seen;
        }
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::_exit(seen == expected ? 0 : 3);
}

std::string ReadReport(int fd)
{
    std::string line;
    char c = 0;
    while (true)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0 || ::read(fd, &c, 1) != 1)
            return "timeout";
        if (c == '\n')
            return line;
        line += c;
    }
}
} // namespace

TEST(SessionChannel, ReaderInAnotherProcessSeesEveryChange)
{
    const std::string name = UniqueName("CTRL_SESSION_BUFFER_T");
    CSessionChannel writer(name);
    ASSERT_TRUE(writer.Open(false));

    int pipeFd[2];
    ASSERT_EQ(0, ::pipe(pipeFd));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::close(pipeFd[0]);
        RunReader(name, pipeFd[1], 4);
    }
    ::close(pipeFd[1]);

    // A stopped clock: every write falls into the same millisecond.
    Rux::platform::ManualClockService clock;
    clock.SetUnixSeconds(1781863200.25);
    Rux::platform::ScopedClockService scoped(clock);

    CSession session;
    session.SequenceNr = 1;
    ASSERT_TRUE(writer.Write(session));
    EXPECT_EQ("1:0", ReadReport(pipeFd[0]));

    session.SequenceNr = 2;
    ASSERT_TRUE(writer.Write(session));
    EXPECT_EQ("2:0", ReadReport(pipeFd[0])) << "a second write in the same millisecond";

    // Far more than the first block holds.
    for (int i = 1; i <= 400; ++i)
        session.AddLine(Line(i), -1);
    session.SequenceNr = 3;
    ASSERT_TRUE(writer.Write(session));
    EXPECT_EQ("3:400", ReadReport(pipeFd[0]));

    session.Clear();
    session.SequenceNr = 4;
    ASSERT_TRUE(writer.Write(session));
    EXPECT_EQ("4:0", ReadReport(pipeFd[0])) << "the block never shrinks, the object is read whole";

    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(pipeFd[0]);
}

TEST(SessionChannel, ReadsOnlyAfterAChange)
{
    const std::string name = UniqueName("CTRL_SESSION_BUFFER_U");
    CSessionChannel reader(name);
    CSession session;
    EXPECT_FALSE(reader.Read(session)) << "no buffer before the writer added its block";

    CSessionChannel writer(name);
    ASSERT_TRUE(writer.Open(false));
    bool changed = true;
    ASSERT_TRUE(reader.Open(true));
    EXPECT_TRUE(reader.Read(session, &changed));
    EXPECT_FALSE(changed) << "a block that was never written carries no stamp";

    session.SequenceNr = 5;
    CSession written;
    written.SequenceNr = 6;
    ASSERT_TRUE(writer.Write(written));
    EXPECT_TRUE(reader.Read(session, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(6, session.SequenceNr);
    session.SequenceNr = 7;
    EXPECT_TRUE(reader.Read(session, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(7, session.SequenceNr) << "an unchanged buffer leaves the object alone";

    // Bytes of an unknown version: the reader says so and is left with a
    // cleared session.
    ASSERT_TRUE(writer.WriteRaw({9, 9, 9}));
    EXPECT_FALSE(reader.Read(session, &changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(1, session.SequenceNr);
    // Opened again, the reader takes what is there.
    ASSERT_TRUE(writer.Write(written));
    ASSERT_TRUE(reader.Open(true));
    EXPECT_TRUE(reader.Read(session, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(6, session.SequenceNr);
}

TEST(SessionChannel, HistoryTravelsInItsOwnBuffer)
{
    const std::string name = UniqueName("CTRL_SESSIONHISTORY_BUFFER_T");
    CSessionChannel writer(name);
    CSessionChannel reader(name);
    SessionHistory::CHistory history;
    sLineInfo info;
    info.fileName = "/plans/lines.ylm";
    info.lineName = "H";
    info.recordNumber = 3;
    const CSurveyLine line(info);
    SessionHistory::CMetaData pass;
    pass.Action = SessionHistory::Surveyed;
    history.AddLineEntry(&line, pass);
    ASSERT_TRUE(writer.Write(history));
    SessionHistory::CHistory read;
    bool changed = false;
    ASSERT_TRUE(reader.Read(read, &changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(read == history);
}

TEST(SessionChannel, ReaderSurvivesAHostileWriter)
{
    // Another process writes whatever it likes into the buffer, of any size,
    // as fast as it can; the reader must never fault and, whenever it says it
    // read a session, hold one it can write again.
    const std::string name = UniqueName("CTRL_SESSION_BUFFER_H");
    CSessionChannel writer(name);
    ASSERT_TRUE(writer.Open(false));
    ASSERT_TRUE(writer.Write(*std::make_unique<CSession>()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int round = 0; round < 300; ++round)
        {
            std::vector<uint8_t> bytes(next() % 70000);
            for (uint8_t& b : bytes)
                b = static_cast<uint8_t>(next() >> 24);
            if (!bytes.empty() && round % 3 == 0)
                bytes[0] = 7; // a plausible version word now and then
            if (bytes.size() > 4)
                bytes[1] = bytes[2] = bytes[3] = 0;
            writer.WriteRaw(bytes);
        }
        ::_exit(0);
    }
    CSessionChannel reader(name);
    for (int i = 0; i < 2000; ++i)
    {
        CSession session;
        bool changed = false;
        if (reader.Read(session, &changed) && changed)
        {
            CSessionChannel echo(UniqueName("CTRL_SESSION_BUFFER_E"));
            ASSERT_TRUE(echo.Write(session));
        }
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
        {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            return;
        }
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
