// Object buffers and the results channel: growth of the block, record sizes,
// the change counter, and a writer in another process.
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ResultsChannel.h"
#include "libraries/ipc/tests/ipc_test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A payload whose stream is exactly `length` bytes: a count, then the bytes.
struct Blob
{
    std::string bytes;

    // The count takes 4 of the bytes, so OfStream(3000, 'a') holds 2996 characters. A length below
    // 4 would wrap around, as the subtraction is unsigned.
    static Blob OfStream(size_t length, char fill) { return Blob{std::string(length - 4, fill)}; }
    void serialize_to(Rux::IArchive& a, int32_t) const
    {
        a.write_uint32(static_cast<uint32_t>(bytes.size()));
        a.write_bytes(bytes.data(), bytes.size());
    }
    void serialize_from(Rux::IArchive& a)
    {
        uint32_t n = 0;
        a.read_uint32(n);
        // Stops a count that cannot be right before the string is sized by it; the test of archive
        // errors depends on this limit.
        if (n > 1000000)
            a.raise_error(7, "Blob too long");
        bytes.assign(n, '\0');
        a.read_bytes(bytes.data(), n);
    }
};

// Refuses to be written.
struct Unwritable
{
    // Raises before a single byte is written, so a call that gets this object can fail only
    // through the archive error.
    void serialize_to(Rux::IArchive& a, int32_t) const { a.raise_error(7, "refused"); }
    void serialize_from(Rux::IArchive&) {}
};

std::string ObjbufUniqueName(const char* base)
{
    static std::atomic<int> n{1};
    return std::string(base) + "_" + std::to_string(n++);
}

// Times on one fixed day that differ only in the second, so successive writes in a test carry
// different, rising times.
CRUXTime T(int second)
{
    return CRUXTime(2024, 3, 1, 12, 0, second);
}

// Runs fn in a forked process; its exit code.
template <class Fn> int InChild(Fn fn)
{
    // The child leaves with _exit, which skips the exit handlers and the flushing of stdio buffers
    // it inherited from the test process.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(fn() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Follows one settings block through a large and then a small write. The block only grows, while
// the record size follows the length of the latest stream, and that is how the reader learns how
// much of the block counts.
TEST(IpcObjectBuffer, SettingsBlockGrowsAndKeepsTheStreamLength)
{
    CIpcObjectBuffer writer(CIpcObjectBuffer::kMonitorSettings);
    writer.SetName(ObjbufUniqueName("MONITOR_SETTINGS_BUFFER"));
    CIpcObjectBuffer reader(writer.GetName(), 127, 1024, false);
    // A failed open leaves the object closed but usable: the same reader opens successfully once
    // the writer exists.
    EXPECT_FALSE(reader.OpenReader()); // no writer yet
    EXPECT_EQ(reader.GetState(), CIpcObjectBuffer::Closed);

    ASSERT_TRUE(writer.OpenWriter());
    ASSERT_TRUE(reader.OpenReader());
    Blob got;
    // Starts as true so that the check below proves Read resets it even when it returns false.
    bool changed = true;
    EXPECT_FALSE(reader.Read(got, &changed)); // nothing published yet
    EXPECT_FALSE(changed);

    const Blob big = Blob::OfStream(3000, 'a');
    ASSERT_TRUE(writer.Write(big, T(1)));
    Rux::MultiIPCBuffer& b = writer.GetClient()->GetBuffer();
    // The block's fields are looked at under a shared lock, which is released before the writer
    // and the reader are used again, since they lock for themselves.
    ASSERT_TRUE(b.LockShared(1000));
    EXPECT_EQ(b.GetBlockType(0), 127u);
    // The stream of 3000 bytes outgrows the 1024 asked for, and the block becomes exactly as long
    // as the stream, with no reserve.
    EXPECT_EQ(b.GetBlockSize(0), 3000u);
    EXPECT_EQ(b.GetRecordSize(0), 3000u);
    EXPECT_EQ(b.GetRecordCount(0), 1u);
    EXPECT_EQ(b.GetBlockTime(0) - T(1), 0.0);
    b.Unlock();

    EXPECT_TRUE(reader.HasChanged());
    EXPECT_TRUE(reader.HasChanged()); // asking does not consume the change
    ASSERT_TRUE(reader.Read(got, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(reader.GetLastLength(), 3000u);
    EXPECT_EQ(got.bytes, big.bytes);
    // Reading without news still succeeds and delivers the object; only the flag tells that it is
    // the same one. The change is used up by Read, not by HasChanged.
    ASSERT_TRUE(reader.Read(got, &changed)); // read again, nothing new
    EXPECT_FALSE(changed);
    EXPECT_FALSE(reader.HasChanged());

    const Blob small = Blob::OfStream(500, 'b');
    ASSERT_TRUE(writer.Write(small, T(2)));
    ASSERT_TRUE(b.LockShared(1000));
    // The block keeps its 3000 bytes for a 500-byte stream. Without the record size of 500 the
    // reader would take 2500 old bytes for part of it.
    EXPECT_EQ(b.GetBlockSize(0), 3000u);
    EXPECT_EQ(b.GetRecordSize(0), 500u);
    b.Unlock();
    ASSERT_TRUE(reader.Read(got, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(reader.GetLastLength(), 500u);
    EXPECT_EQ(got.bytes, small.bytes);
}

// A stream longer than the block while the folder of the named objects
// refuses the block's growth: not published (false, no exception), the block
// keeps the stream it had, and the first write with room publishes it.
TEST(IpcObjectBuffer, AStreamTheBlockCannotGrowForIsNotPublished)
{
    CIpcObjectBuffer writer(CIpcObjectBuffer::kMonitorSettings);
    writer.SetName(ObjbufUniqueName("MONITOR_SETTINGS_BUFFER"));
    CIpcObjectBuffer reader(writer.GetName(), 127, 1024, false);
    ASSERT_TRUE(writer.OpenWriter());
    const Blob small = Blob::OfStream(500, 'a');
    ASSERT_TRUE(writer.Write(small, T(1)));
    ASSERT_TRUE(reader.OpenReader());
    const Blob big = Blob::OfStream(3000, 'b');
    Blob got;
    {
        // Growth is refused for as long as this object lives, so the inner scope decides which
        // write fails. The write after the closing brace uses the same writer without opening it
        // again.
        const IpcTest::RefusedGrowth full(writer.GetName());
        EXPECT_FALSE(writer.Write(big, T(2)));
        // The reader may pass a null pointer when it does not care whether the content changed.
        ASSERT_TRUE(reader.Read(got, nullptr));
        EXPECT_EQ(got.bytes, small.bytes);
    }
    ASSERT_TRUE(writer.Write(big, T(3)));
    ASSERT_TRUE(reader.Read(got, nullptr));
    EXPECT_EQ(got.bytes, big.bytes);
}

TEST(IpcObjectBuffer, WrongStateOrBlockTypeWritesNothing)
{
    const std::string name = ObjbufUniqueName("TIDE_SETTINGS_BUFFER");
    CIpcObjectBuffer buffer(name, 130, 1024, false);
    // Neither form of writing opens the buffer by itself; before OpenWriter both return false.
    EXPECT_FALSE(buffer.Write(Blob::OfStream(10, 'x'), T(1)));
    EXPECT_FALSE(buffer.WriteBytes(std::vector<char>(8, 'x'), T(1)));

    // Block 1 made by someone else with another type.
    CIpcBuffer other(name.c_str(), 1);
    ASSERT_TRUE(other.Lock());
    // OpenWriter accepts the foreign block and succeeds. The type, 99 instead of 130, is compared
    // only when something is written or read, so both calls have to return false on their own.
    other.GetBuffer().AddBlock(99, 64, 64);
    other.Unlock();
    ASSERT_TRUE(buffer.OpenWriter());
    EXPECT_FALSE(buffer.Write(Blob::OfStream(10, 'x'), T(1)));
    CIpcObjectBuffer reader(name, 130, 1024, false);
    ASSERT_TRUE(reader.OpenReader());
    Blob got;
    EXPECT_FALSE(reader.Read(got, nullptr));
}

// The last constructor argument separates the two behaviours seen here: with false an archive
// error becomes a return value of false, with true the exception reaches the caller.
TEST(IpcObjectBuffer, ArchiveErrorsFailTheCall)
{
    CIpcObjectBuffer settings(ObjbufUniqueName("ADCP_SETTINGS_BUFFER"), 125, 1024, false);
    ASSERT_TRUE(settings.OpenWriter());
    EXPECT_FALSE(settings.Write(Unwritable{}, T(1)));

    CIpcObjectBuffer results(ObjbufUniqueName("PIPE_RES_BUFFER"), 118, 1000, true);
    ASSERT_TRUE(results.OpenWriter());
    EXPECT_THROW(results.Write(Unwritable{}, T(1)), Rux::IArchiveException);

    // A stream that is not a Blob: the read fails.
    ASSERT_TRUE(settings.WriteBytes({'\xff', '\xff', '\xff', '\x7f'}, T(2)));
    CIpcObjectBuffer reader(settings.GetName(), 125, 1024, false);
    ASSERT_TRUE(reader.OpenReader());
    Blob got;
    EXPECT_FALSE(reader.Read(got, nullptr));
}

// Result buffers do not record the length of the stream: the record size stays at 1000 whatever is
// written. The object's own stream therefore has to tell where it ends.
TEST(IpcObjectBuffer, ResultBufferKeepsItsRecordSize)
{
    CAnchorResultBuffer writer;
    EXPECT_EQ(writer.GetName(), "ANCHOR_RES_BUFFER");
    // The default name is checked first and then replaced before opening, so the test does not
    // touch a buffer that other programs or tests may use.
    writer.SetName(ObjbufUniqueName("ANCHOR_RES_BUFFER"));
    ASSERT_TRUE(writer.OpenWriter());
    const Blob blob = Blob::OfStream(1500, 'r');
    ASSERT_TRUE(writer.Write(blob, T(3)));
    Rux::MultiIPCBuffer& b = writer.GetClient()->GetBuffer();
    ASSERT_TRUE(b.LockShared(1000));
    EXPECT_EQ(b.GetBlockType(0), 118u);
    EXPECT_EQ(b.GetBlockSize(0), 1500u);
    EXPECT_EQ(b.GetRecordSize(0), 1000u);
    EXPECT_EQ(b.GetRecordCount(0), 1u);
    b.Unlock();

    // A different class from the writer's can read the block, because both work with the same
    // block type once the name matches.
    CPipeResultBuffer reader;
    reader.SetName(writer.GetName());
    ASSERT_TRUE(reader.OpenReader());
    Blob got;
    bool changed = false;
    ASSERT_TRUE(reader.Read(got, &changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(reader.GetLastLength(), 1500u);
    EXPECT_EQ(got.bytes, blob.bytes);

    // A shorter stream lands at the start; the block keeps its size.
    const Blob shorter = Blob::OfStream(100, 's');
    ASSERT_TRUE(writer.Write(shorter, T(4)));
    ASSERT_TRUE(reader.Read(got, &changed));
    // The reported length is the size of the block, not the 100 bytes just written. The Blob is
    // still right, since its count of 96 ends the read before the old bytes.
    EXPECT_EQ(reader.GetLastLength(), 1500u);
    EXPECT_EQ(got.bytes, shorter.bytes);
}

TEST(IpcObjectBuffer, WriterInAnotherProcess)
{
    const std::string name = ObjbufUniqueName("MONITOR_SETTINGS_BUFFER");
    CIpcObjectBuffer reader(name, 127, 1024, false);
    // Checked before the child runs, so the later success of the same reader can only come from
    // what the child created.
    EXPECT_FALSE(reader.OpenReader());
    CIpcBuffer hold(name.c_str(), 0); // the buffer outlives its writer while held
    // The writer is built inside the child and destroyed when the lambda returns, so by the time
    // the parent reads, only the held handle keeps the content alive.
    ASSERT_EQ(InChild([&] {
                  CIpcObjectBuffer writer(name, 127, 1024, false);
                  return writer.OpenWriter() && writer.Write(Blob::OfStream(2048, 'p'), T(5));
              }),
              0);
    ASSERT_TRUE(reader.OpenReader());
    Blob got;
    bool changed = false;
    ASSERT_TRUE(reader.Read(got, &changed));
    EXPECT_TRUE(changed);
    // 2048 bytes of stream less the 4-byte count leave 2044 characters.
    EXPECT_EQ(got.bytes, std::string(2044, 'p'));
}

// The two copy functions work between the object's byte store and a block, and here the caller
// takes the client's lock around them.
TEST(IpcObjectBuffer, BlockCopiesWithoutState)
{
    CIpcObjectBuffer buffer(ObjbufUniqueName("OBJ"), 125, 16, false);
    ASSERT_TRUE(buffer.OpenWriter());
    buffer.GetBytes().assign(40, 'z');
    CIpcBuffer* client = buffer.GetClient();
    ASSERT_TRUE(client->Lock());
    // Copying 40 bytes into a block made for 16 makes it grow to 40.
    EXPECT_TRUE(buffer.WriteBlockFromBytes(1));
    EXPECT_EQ(client->GetBuffer().GetBlockSize(0), 40u);
    // Emptied so that the comparison at the end can only succeed with bytes that came from the
    // block.
    buffer.GetBytes().clear();
    EXPECT_TRUE(buffer.ReadBlockToBytes(1));
    client->Unlock();
    EXPECT_EQ(std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()), std::string(40, 'z'));
}

// The channel carries raw bytes instead of objects, but keeps the same rules: the creator writes,
// others only read, and a change is reported once.
TEST(ResultsChannel, WriteGrowReadAndChange)
{
    const std::string name = ObjbufUniqueName("TIDE_STRATEGY_RESULTS_BUFFER");
    CResultsChannel reader;
    EXPECT_FALSE(reader.Open(name)); // nobody created it
    CResultsChannel writer;
    ASSERT_TRUE(writer.Create(name, 129));
    ASSERT_TRUE(reader.Open(name));
    std::vector<char> bytes;
    bool changed = true;
    EXPECT_FALSE(reader.Read(bytes, changed)); // nothing written yet
    EXPECT_FALSE(changed);
    EXPECT_FALSE(reader.Write(std::vector<char>(10, 'x'), T(1))); // a reader does not write

    std::vector<char> stream(3000);
    // Since 13 is odd, the low byte repeats only after 256 steps, so a shifted or partly copied
    // stream would not compare equal.
    for (size_t i = 0; i < stream.size(); ++i)
        stream[i] = static_cast<char>(i * 13);
    ASSERT_TRUE(writer.Write(stream, T(6)));
    Rux::MultiIPCBuffer& b = writer.GetClient()->GetBuffer();
    ASSERT_TRUE(b.LockShared(1000));
    EXPECT_EQ(b.GetBlockType(0), 129u);
    EXPECT_EQ(b.GetBlockSize(0), 3000u);
    EXPECT_EQ(b.GetRecordSize(0), 3000u);
    EXPECT_EQ(b.GetRecordCount(0), 1u);
    b.Unlock();

    EXPECT_TRUE(reader.HasChanged());
    ASSERT_TRUE(reader.Read(bytes, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(reader.GetLastLength(), 3000u);
    EXPECT_EQ(bytes, stream);
    ASSERT_TRUE(reader.Read(bytes, changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(reader.HasChanged());

    // Closing ends reading even though the writer and its data are still there.
    reader.Close();
    EXPECT_FALSE(reader.Read(bytes, changed));
    EXPECT_EQ(reader.GetState(), CResultsChannel::Closed);
}

TEST(ResultsChannel, SecondBlockAndWriterInAnotherProcess)
{
    const std::string name = ObjbufUniqueName("TIDE_SOURCE_RESULTS_BUFFER");
    CIpcBuffer hold(name.c_str(), 0);
    ASSERT_EQ(InChild([&] {
                  // Each Create adds one block to the buffer, so the second channel finds its
                  // block 2 only because the first one was created before it.
                  CResultsChannel first(1), second(2);
                  return first.Create(name, 131) && second.Create(name, 131) &&
                         second.Write(std::vector<char>(100, 'q'), T(7));
              }),
              0);
    CResultsChannel reader(2);
    ASSERT_TRUE(reader.Open(name));
    std::vector<char> bytes(10, 'x');
    bool changed = false;
    ASSERT_TRUE(reader.Read(bytes, changed));
    EXPECT_TRUE(changed);
    // The channel returns the whole block, not the 100 bytes written, so only the first 100 are
    // compared with the data.
    ASSERT_EQ(bytes.size(), 1024u); // grown to the block
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 100), std::string(100, 'q'));
}

TEST(ResultsChannel, BlockThatIsNotThereIsTheBuffersIndexError)
{
    // The channel's block number is its owner's choice; one the buffer does
    // not have is the buffer's invalid-index error, and the lock is released.
    const std::string name = ObjbufUniqueName("TIDE_SOURCE_RESULTS_BUFFER");
    // Block numbers start at 1, and 0 is already refused by the constructor. A number that is
    // merely too high can be noticed only when the block is used.
    EXPECT_THROW(CResultsChannel(0), std::invalid_argument);
    CResultsChannel writer(3);
    ASSERT_TRUE(writer.Create(name, 131)); // makes block 1 only
    EXPECT_ANY_THROW(writer.Write(std::vector<char>(10, 'a'), T(1)));
    CResultsChannel reader(3);
    ASSERT_TRUE(reader.Open(name));
    std::vector<char> bytes;
    // Starts as true to show that Read clears the flag before the exception leaves it.
    bool changed = true;
    EXPECT_ANY_THROW(reader.Read(bytes, changed));
    EXPECT_FALSE(changed);
    EXPECT_TRUE(bytes.empty());
    // Both still lock: nothing was left held.
    ASSERT_TRUE(writer.Create(name, 131));
    ASSERT_TRUE(writer.Create(name, 131)); // now blocks 1 to 3
    EXPECT_TRUE(writer.Write(std::vector<char>(10, 'a'), T(1)));
    // The reader opened while block 3 was still absent finds it now without being opened again.
    ASSERT_TRUE(reader.Read(bytes, changed));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 10), std::string(10, 'a'));
}
