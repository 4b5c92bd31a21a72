// The remote command mailbox: names, the one-slot hand-over, and commands that
// share a time stamp.
#include "libraries/ipc/RemoteCmd.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/NamedObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>
#include <cstring>
#include <string>

namespace
{

SYSTEMTIME At(int second, int ms)
{
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 5;
    st.wDay = 17;
    st.wHour = 10;
    st.wMinute = 30;
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

// A number no other test of this process uses, for private object names.
int NextNumber()
{
    static std::atomic<int> n{100};
    return n++;
}

bool AllZero(const CRemoteCmd::sCmdData& d)
{
    const auto* p = reinterpret_cast<const unsigned char*>(&d);
    for (size_t i = 0; i < sizeof d; ++i)
        if (p[i])
            return false;
    return true;
}

// Lays the mailbox out as a writer that disagrees on the data record's
// length would (400 bytes), writes a command's code and time into it and
// signals it.
bool SendInForeignLayout(const CRemoteCmd& writer, int32_t code, const SYSTEMTIME& time)
{
    CIpcBuffer shared(writer.GetBufferName(), 1);
    if (!shared.Lock())
        return false;
    Rux::MultiIPCBuffer& b = shared.GetBuffer();
    b.RemoveBlocksFrom(2);
    b.AddBlock(34, 400, 400);
    b.AddBlock(36, 4, 4);
    std::memcpy(b.GetRecordData(0, 0), &code, 4);
    b.SetBlockTime(0, IpcSystemTimeToTime(time));
    b.SetRecordCount(0, 1);
    shared.Unlock();
    Rux::Win32::SetEvent(CIpcEvent(writer.GetEventName()).GetHandle());
    return true;
}

// The reader's latest answer to a command of this code, read from the reply
// buffer as a sender of another layout finds it.
bool FindReply(const CRemoteCmd& writer, int32_t code, CRemoteCmd::sReply* out)
{
    CIpcBuffer replies(writer.GetReplyName(), 0);
    if (!replies.Lock())
        return false;
    const Rux::MultiIPCBuffer& b = replies.GetBuffer();
    bool found = false;
    if (b.GetBlockCount() == 2 && b.GetRecordSize(1) == sizeof(CRemoteCmd::sReply))
        for (uint32_t i = 0; i < b.GetRecordCount(1); ++i)
        {
            CRemoteCmd::sReply r;
            std::memcpy(&r, b.GetRecordData(1, i), sizeof r);
            if (r.code == code)
            {
                *out = r;
                found = true;
            }
        }
    replies.Unlock();
    return found;
}

} // namespace

TEST(RemoteCmd, Names)
{
    const struct
    {
        CRemoteCmd* cmd;
        const char* buffer;
        const char* event;
    } cases[] = {
        {new CRemoteCmd(), "REMOTE_CMDBUF", "REMOTE_EVENT"},
        {new CRemoteCmd(CString("SURVEY1")), "SURVEY_CMDBUF", "SURVEY_EVENT"},
        {new CRemoteCmd(CString("AB")), "AB_CMDBUF", "AB_EVENT"},
        {new CRemoteCmd(42), "42_RCMDBUF", "42_REVT"},
        {new CRemoteCmd(1234567), "1234567_RCMDB", "1234567_REVT"},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.cmd->GetBufferName().GetString(), c.buffer);
        EXPECT_STREQ(c.cmd->GetEventName().GetString(), c.event);
        EXPECT_EQ(c.cmd->GetState(), CRemoteCmd::Closed);
        delete c.cmd;
    }
}

TEST(RemoteCmd, ReaderBeforeWriterFailsAndStaysClosed)
{
    CRemoteCmd reader(NextNumber());
    EXPECT_FALSE(reader.OpenReader());
    EXPECT_EQ(reader.GetState(), CRemoteCmd::Closed);
    EXPECT_FALSE(reader.HasCommand());
    CRemoteCmd::sCmdData out;
    EXPECT_FALSE(reader.ReadCommand(&out));
}

TEST(RemoteCmd, CommandsAreHandedOverOneAtATime)
{
    const int n = NextNumber();
    CRemoteCmd writer;
    EXPECT_FALSE(writer.QueueCommand(5, At(1, 0), 7)); // not open
    ASSERT_TRUE(writer.OpenWriter(n));
    EXPECT_EQ(writer.GetState(), CRemoteCmd::OpenWriterState);
    CRemoteCmd reader;
    ASSERT_TRUE(reader.OpenReader(n));

    EXPECT_EQ(writer.SendNext(), 1); // nothing queued
    EXPECT_FALSE(reader.HasCommand());

    unsigned char data[CRemoteCmd::kDataSize];
    for (int i = 0; i < CRemoteCmd::kDataSize; ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(writer.QueueCommand(11, At(1, 250), data));
    ASSERT_TRUE(writer.QueueCommand(12, At(2, 0), -99));
    EXPECT_TRUE(writer.IsFree());

    EXPECT_EQ(writer.SendNext(), 1);
    EXPECT_FALSE(writer.IsFree());
    EXPECT_EQ(writer.SendNext(), 0); // the slot is still taken
    EXPECT_EQ(writer.GetQueueSize(), 1u);
    EXPECT_TRUE(reader.HasCommand());

    CRemoteCmd::sCmdData out;
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 11);
    EXPECT_EQ(out.argument, 0);
    EXPECT_EQ(std::memcmp(out.data, data, sizeof data), 0);
    EXPECT_EQ(out.time.wSecond, 1);
    EXPECT_EQ(out.time.wMilliseconds, 250);
    EXPECT_FALSE(reader.HasCommand());
    EXPECT_TRUE(writer.IsFree());

    // Nothing new: the same command is not taken twice.
    EXPECT_FALSE(reader.ReadCommand(&out));
    EXPECT_TRUE(AllZero(out));

    EXPECT_EQ(writer.SendNext(), 1);
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 12);
    EXPECT_EQ(out.argument, -99);
    EXPECT_EQ(out.data[0], 0);
    EXPECT_EQ(writer.GetQueueSize(), 0u);
}

TEST(RemoteCmd, CommandsOfTheSameMillisecondBothArrive)
{
    const int n = NextNumber();
    CRemoteCmd writer(n), reader(n);
    ASSERT_TRUE(writer.OpenWriter());
    ASSERT_TRUE(reader.OpenReader());
    writer.QueueCommand(21, At(3, 500), 1);
    writer.QueueCommand(22, At(3, 500), 2);
    CRemoteCmd::sCmdData out;
    ASSERT_EQ(writer.SendNext(), 1);
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 21);
    ASSERT_EQ(writer.SendNext(), 1);
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 22);
    EXPECT_EQ(out.argument, 2);
}

TEST(RemoteCmd, ZeroCodeOrInvalidTimeIsNotTaken)
{
    const int n = NextNumber();
    CRemoteCmd writer(n), reader(n);
    ASSERT_TRUE(writer.OpenWriter());
    ASSERT_TRUE(reader.OpenReader());
    CRemoteCmd::sCmdData out;
    // Each is refused with its reason and cleared from the slot, which is
    // free for the next writer at once; its writer finds the refusal among
    // the answers.
    const struct
    {
        int code;
        SYSTEMTIME time;
        const char* reason;
    } refused[] = {{0, At(4, 0), "its code is 0, which is no command"},
                   {5, SYSTEMTIME{}, "its time stamp is not valid"}};
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.reason);
        writer.QueueCommand(c.code, c.time, 1);
        ASSERT_EQ(writer.SendNext(), 1);
        EXPECT_FALSE(reader.ReadCommand(&out));
        EXPECT_TRUE(AllZero(out));
        const std::string why = reader.TakeRefusal();
        EXPECT_EQ(why, c.reason);
        EXPECT_FALSE(reader.HasCommand());
        EXPECT_TRUE(writer.IsFree());
        ASSERT_TRUE(reader.Reply(false, why)) << "the refused command's writer is not answered";
        // Empty answer slots carry code 0 too: the one found is the one
        // that carries the reason.
        CIpcBuffer replies(writer.GetReplyName(), 0);
        ASSERT_TRUE(replies.Lock());
        const Rux::MultiIPCBuffer& b = replies.GetBuffer();
        bool answered = false;
        for (uint32_t i = 0; b.GetBlockCount() == 2 && i < b.GetRecordCount(1); ++i)
        {
            CRemoteCmd::sReply r;
            std::memcpy(&r, b.GetRecordData(1, i), sizeof r);
            answered |= r.code == c.code && r.taken == CRemoteCmd::kReplyRefused && std::string(r.reason) == c.reason;
        }
        replies.Unlock();
        EXPECT_TRUE(answered) << "no refusal among the answers";
    }

    // The command taken last, signalled once more, is cleared without an
    // answer (its writer has had its own).
    writer.QueueCommand(6, At(5, 0), 1);
    ASSERT_EQ(writer.SendNext(), 1);
    ASSERT_TRUE(reader.ReadCommand(&out));
    Rux::Win32::SetEvent(CIpcEvent(writer.GetEventName()).GetHandle());
    EXPECT_FALSE(reader.ReadCommand(&out));
    EXPECT_EQ(reader.TakeRefusal(), "");
    EXPECT_TRUE(writer.IsFree());
}

TEST(RemoteCmd, SendNowBypassesQueueAndEvent)
{
    const int n = NextNumber();
    CRemoteCmd writer(n), reader(n);
    CRemoteCmd::sCmdData cmd{};
    EXPECT_EQ(writer.SendNow(cmd), 0); // no buffer
    ASSERT_TRUE(writer.OpenWriter());
    ASSERT_TRUE(reader.OpenReader());
    cmd.time = At(9, 9);
    cmd.code = 77;
    cmd.argument = 5;
    EXPECT_EQ(writer.SendNow(cmd), 1);
    EXPECT_FALSE(reader.HasCommand());
    // Only a signalled command is taken.
    CRemoteCmd::sCmdData out;
    EXPECT_FALSE(reader.ReadCommand(&out));
    Rux::Win32::SetEvent(CIpcEvent(writer.GetEventName()).GetHandle());
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 77);
    EXPECT_EQ(out.argument, 5);
}

TEST(RemoteCmd, SecondWriterKeepsTheBlocks)
{
    const int n = NextNumber();
    CRemoteCmd first(n);
    ASSERT_TRUE(first.OpenWriter());
    CRemoteCmd second(n);
    ASSERT_TRUE(second.OpenWriter());
    CIpcBuffer view(second.GetBufferName(), 0);
    ASSERT_TRUE(view.Lock());
    EXPECT_EQ(view.GetBuffer().GetBlockCount(), 4u);
    char name[14];
    view.ReadRecord(2, 1, name);
    EXPECT_STREQ(name, second.GetBufferName().GetString());
    view.Unlock();
}

// A buffer laid out by a writer that disagrees on a record's length holds no
// command this reader can take: it is refused once, with the reason, and the
// event is reset; nothing of the foreign record is handed over.
TEST(RemoteCmd, ForeignLayoutIsRefusedOnceWithItsReason)
{
    const int n = NextNumber();
    CRemoteCmd writer(n);
    ASSERT_TRUE(writer.OpenWriter());
    CRemoteCmd reader(n);
    ASSERT_TRUE(reader.OpenReader());
    ASSERT_TRUE(SendInForeignLayout(writer, 3, At(3, 0)));
    ASSERT_TRUE(reader.HasCommand());
    CRemoteCmd::sCmdData out;
    EXPECT_FALSE(reader.ReadCommand(&out));
    EXPECT_TRUE(AllZero(out));
    EXPECT_EQ(reader.TakeRefusal(), "block 3 has type 34 and records of 400 bytes instead of type 34 and 464 bytes");
    EXPECT_EQ(reader.TakeRefusal(), "");
    EXPECT_FALSE(reader.HasCommand()) << "refused once, not on every pass";
    EXPECT_TRUE(writer.IsFree());
}

// The reader answers each command it looked at beside the mailbox: the writer
// that sent it finds the answer to its own command (taken or refused, with
// the reason) and not the one to an earlier command; a refused layout is
// answered too, and a reply buffer of another layout is laid out anew.
TEST(RemoteCmd, TheReaderAnswersEachCommandItLookedAt)
{
    const int n = NextNumber();
    CRemoteCmd writer(n);
    ASSERT_TRUE(writer.OpenWriter());
    EXPECT_STREQ(writer.GetReplyName().GetString(), (std::to_string(n) + "_RREPLY").c_str());
    CRemoteCmd reader(n);
    ASSERT_TRUE(reader.OpenReader());
    CRemoteCmd::sReply reply{};
    EXPECT_FALSE(writer.ReadReply(&reply)) << "no answer before the first command";
    EXPECT_FALSE(reader.Reply(true, "")) << "nothing looked at yet";

    // Someone else's buffer under the reply's name: the reader takes it over.
    {
        CIpcBuffer foreign(writer.GetReplyName(), 1);
        ASSERT_TRUE(foreign.Lock());
        foreign.GetBuffer().AddBlock(1, 8, 8);
        foreign.Unlock();
    }
    EXPECT_FALSE(writer.ReadReply(&reply));

    const struct
    {
        int code;
        bool taken;
        const char* reason;
    } cases[] = {{3, true, ""}, {17, false, "not while recording or paused"}, {14, true, "a warning"}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(writer.QueueCommand(c.code, At(4, c.code), 0));
        ASSERT_EQ(writer.SendNext(), 1);
        CRemoteCmd::sCmdData out;
        ASSERT_TRUE(reader.ReadCommand(&out));
        ASSERT_TRUE(writer.ReadReply(&reply) == FALSE || !writer.AnswersLastSent(reply)) << c.code;
        ASSERT_TRUE(reader.Reply(c.taken, c.reason));
        EXPECT_FALSE(reader.Reply(true, "")) << "answered once";
        ASSERT_TRUE(writer.ReadReply(&reply));
        EXPECT_TRUE(writer.AnswersLastSent(reply)) << c.code;
        EXPECT_EQ(reply.code, c.code);
        EXPECT_EQ(reply.taken, c.taken ? 1 : 0);
        EXPECT_STREQ(reply.reason, c.reason);
        EXPECT_EQ(reply.time.wMilliseconds, c.code);
    }
    // An answer to another writer's command is not this writer's.
    CRemoteCmd other(n);
    ASSERT_TRUE(other.OpenWriter());
    EXPECT_FALSE(other.ReadReply(&reply)) << "it sent nothing";
    EXPECT_FALSE(other.AnswersLastSent(reply));

    // A layout the reader refuses is answered by the code block's command.
    ASSERT_TRUE(SendInForeignLayout(writer, 5, At(9, 0)));
    CRemoteCmd::sCmdData out;
    EXPECT_FALSE(reader.ReadCommand(&out));
    ASSERT_TRUE(reader.Reply(false, reader.TakeRefusal()));
    ASSERT_TRUE(FindReply(writer, 5, &reply));
    EXPECT_EQ(reply.code, 5);
    EXPECT_EQ(reply.taken, 0);
    EXPECT_EQ(reply.time.wSecond, 9);
    EXPECT_EQ(std::string(reply.reason),
              "block 3 has type 34 and records of 400 bytes instead of type 34 and 464 bytes");
}

// Writers wait their turn: while one holds it (from its look at the slot
// until its command was taken) no other writes; each finds the answer to its
// own command, also when the reader answers them side by side and out of
// order.
TEST(RemoteCmd, WritersTakeTurnsAndEachFindsItsOwnAnswer)
{
    const int n = NextNumber();
    CRemoteCmd first(n), second(n), reader(n);
    ASSERT_TRUE(first.OpenWriter());
    ASSERT_TRUE(second.OpenWriter());
    ASSERT_TRUE(reader.OpenReader());
    CRemoteCmd::sCmdData a{}, b{}, out{};
    a.time = At(1, 0);
    a.code = 3;
    b.time = At(1, 0); // the same millisecond
    b.code = 10;

    ASSERT_EQ(first.LockWriters(1000), DWORD(WAIT_OBJECT_0));
    ASSERT_TRUE(first.Hand(a));
    DWORD secondTurn = WAIT_FAILED;
    std::thread other([&] { secondTurn = second.LockWriters(0); });
    other.join();
    EXPECT_EQ(secondTurn, DWORD(WAIT_TIMEOUT)) << "the turn is the first writer's";
    EXPECT_FALSE(first.IsFree());
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 3);
    const std::optional<CRemoteCmd::sReply> toFirst = reader.TakeLooked();
    ASSERT_TRUE(toFirst);
    EXPECT_TRUE(first.IsFree());
    EXPECT_FALSE(first.Withdraw()) << "taken: nothing to take back";
    first.UnlockWriters();

    std::thread turn([&] {
        ASSERT_EQ(second.LockWriters(1000), DWORD(WAIT_OBJECT_0));
        ASSERT_TRUE(second.Hand(b));
    });
    turn.join();
    ASSERT_TRUE(reader.ReadCommand(&out));
    EXPECT_EQ(out.code, 10);
    const std::optional<CRemoteCmd::sReply> toSecond = reader.TakeLooked();
    ASSERT_TRUE(toSecond);

    // The first waits for its outcome while the second is done.
    ASSERT_TRUE(reader.ReplyTo(*toFirst, CRemoteCmd::kReplyUnderWay, "under way"));
    ASSERT_TRUE(reader.ReplyTo(*toSecond, CRemoteCmd::kReplyDone, ""));
    CRemoteCmd::sReply reply{};
    ASSERT_TRUE(first.ReadReply(&reply));
    EXPECT_EQ(reply.taken, CRemoteCmd::kReplyUnderWay);
    EXPECT_EQ(reply.code, 3);
    EXPECT_EQ(reply.readerPid, int32_t(::getpid()));
    ASSERT_TRUE(second.ReadReply(&reply));
    EXPECT_EQ(reply.taken, CRemoteCmd::kReplyDone);
    EXPECT_EQ(reply.code, 10);
    ASSERT_TRUE(reader.ReplyTo(*toFirst, CRemoteCmd::kReplyNotDone, "late"));
    ASSERT_TRUE(first.ReadReply(&reply));
    EXPECT_EQ(reply.taken, CRemoteCmd::kReplyNotDone);
    EXPECT_STREQ(reply.reason, "late");
    ASSERT_TRUE(second.ReadReply(&reply));
    EXPECT_EQ(reply.taken, CRemoteCmd::kReplyDone) << "its answer stays";
    second.UnlockWriters();
}

// A writer that gives up takes its command back: the reader, looking later,
// takes nothing, and the slot is free; the reader names its process while it
// has the mailbox open, and no longer once it closed.
TEST(RemoteCmd, AWithdrawnCommandIsNeverTakenAndTheReaderNamesItself)
{
    const int n = NextNumber();
    CRemoteCmd writer(n);
    ASSERT_TRUE(writer.OpenWriter());
    EXPECT_FALSE(writer.ReadReaderInfo()) << "no reader yet";
    auto reader = std::make_unique<CRemoteCmd>(n);
    ASSERT_TRUE(reader->OpenReader());
    const std::optional<CRemoteCmd::sReaderInfo> info = writer.ReadReaderInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, int32_t(::getpid()));
    EXPECT_TRUE(CRemoteCmd::ReaderRuns(info->pid, info->startTicks));
    EXPECT_FALSE(CRemoteCmd::ReaderRuns(info->pid, info->startTicks + 1)) << "another process of the same id";

    CRemoteCmd::sCmdData c{}, out{};
    c.time = At(2, 0);
    c.code = 11;
    ASSERT_TRUE(writer.Hand(c));
    ASSERT_TRUE(reader->HasCommand());
    EXPECT_TRUE(writer.Withdraw());
    EXPECT_TRUE(writer.IsFree());
    EXPECT_FALSE(reader->ReadCommand(&out));
    EXPECT_EQ(reader->TakeRefusal(), "");
    c.time = At(2, 1);
    ASSERT_TRUE(writer.Hand(c));
    ASSERT_TRUE(reader->ReadCommand(&out));
    EXPECT_EQ(out.code, 11);

    EXPECT_EQ(writer.ReaderState(), CRemoteCmd::eReader::Runs);
    // A reader that stops reading (its program closes) takes nothing more,
    // and every writer, also one that comes now, hears that it withdrew.
    reader->StopReading();
    EXPECT_EQ(writer.ReaderState(), CRemoteCmd::eReader::Withdrawn);
    CRemoteCmd late(n);
    ASSERT_TRUE(late.OpenWriter());
    EXPECT_EQ(late.ReaderState(), CRemoteCmd::eReader::Withdrawn);
    c.time = At(2, 2);
    ASSERT_TRUE(late.Hand(c));
    EXPECT_FALSE(reader->HasCommand());
    EXPECT_FALSE(reader->ReadCommand(&out));
    EXPECT_TRUE(late.Withdraw());
    reader.reset();
    EXPECT_FALSE(writer.ReadReaderInfo()) << "the reader closed";
}
