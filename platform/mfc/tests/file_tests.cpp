// CFile buffers reads and writes; every call must still give what the plain
// descriptor calls give. Each case drives a CFile and, beside it, the same
// calls on a raw descriptor of a second file (the unbuffered reference), and
// compares every result and, at the end and at each flush, the bytes on disk.
#include "platform/mfc/File.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Gives each test a folder of its own, emptied before use and deleted afterwards.
class BufferedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep tests that run at the same time in
        // separate processes out of each other's folders.
        dir = fs::temp_directory_path() / ("cfile_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    static void Put(const std::string& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a CFile opens it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path dir;
};

// Reads through a stream of its own and so sees what has reached the file, not what a CFile still
// holds in its buffer. Compare contents after a Flush or Close.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same length and seed give the same bytes on each run, with NULs and line ends among the
// possible values.
std::string Pattern(size_t n, uint32_t seed)
{
    std::string s(n, '\0');
    std::mt19937 rng(seed);
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

// The unbuffered reference: each call is the matching system call.
struct RawFile
{
    // Opened and closed by RunScript; the struct does not own it.
    int fd;
    // Loops because one system call may return less than was asked. With 10 bytes left and 20
    // wanted, the first call gives 10, the next gives 0 at the end of the file, and the result is
    // 10.
    size_t Read(char* out, size_t n)
    {
        size_t done = 0;
        while (done < n)
        {
            ssize_t r = ::read(fd, out + done, n - done);
            if (r <= 0)
                break;
            done += size_t(r);
        }
        return done;
    }
    void Write(const char* p, size_t n) { ASSERT_EQ(ssize_t(n), ::write(fd, p, n)); }
    int64_t Seek(int64_t off, int whence) { return ::lseek(fd, off, whence); }
    // Moving by zero from the current offset reports the offset and leaves it alone.
    int64_t Position() { return ::lseek(fd, 0, SEEK_CUR); }
    // Asks for the size by fstat, since seeking to the end would move the offset that the next
    // step relies on.
    int64_t Length()
    {
        struct stat st
        {};
        ::fstat(fd, &st);
        return st.st_size;
    }
};

enum class Op
{
    Read,
    Write,
    SeekBegin,
    SeekCurrent,
    SeekEnd,
    Position,
    Length,
    SetLength,
    Flush,
};

struct Step
{
    Op op;
    // A byte count for Read and Write, the new size for SetLength and a signed offset for the
    // seeks; Position, Length and Flush ignore it.
    int64_t arg;
};

// Runs the steps on both files; sizes straddle the buffer so that the
// read-ahead, the large-read bypass and the write gathering all take part.
void RunScript(const std::string& bufferedPath, const std::string& rawPath, const std::vector<Step>& steps,
               const std::string& trace)
{
    // Neither open creates a file, so both must already exist, and with equal contents.
    CFile file(bufferedPath.c_str(), CFile::modeReadWrite);
    RawFile raw{::open(rawPath.c_str(), O_RDWR)};
    ASSERT_GE(raw.fd, 0);
    // Each write gets a new seed, so a block that lands in the wrong place, or twice, shows up
    // when the contents are compared.
    uint32_t writeSeed = 1000;
    size_t index = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE(trace + " step " + std::to_string(index++));
        switch (s.op)
        {
        case Op::Read: {
            // Both buffers start with the same filler and are compared whole. After a short read,
            // the part beyond the returned count must therefore still hold 55h in both.
            std::string a(size_t(s.arg), '\x55'), b(size_t(s.arg), '\x55');
            const UINT got = file.Read(a.data(), UINT(s.arg));
            const size_t want = raw.Read(b.data(), size_t(s.arg));
            ASSERT_EQ(want, got);
            ASSERT_EQ(b, a);
            break;
        }
        case Op::Write: {
            const std::string bytes = Pattern(size_t(s.arg), writeSeed++);
            file.Write(bytes.data(), UINT(bytes.size()));
            raw.Write(bytes.data(), bytes.size());
            break;
        }
        case Op::SeekBegin: ASSERT_EQ(uint64_t(raw.Seek(s.arg, SEEK_SET)), file.Seek(s.arg, CFile::begin)); break;
        case Op::SeekCurrent: {
            // lseek returns -1 for a target before the start of the file, and CFile must throw for
            // the same move. From offset 10, a step of -11 takes this path.
            const int64_t want = raw.Seek(s.arg, SEEK_CUR);
            if (want < 0)
            {
                ASSERT_THROW(file.Seek(s.arg, CFile::current), CFileException);
                // Puts the raw descriptor where CFile now stands, so the steps that follow start
                // level after the refused seek.
                raw.Seek(int64_t(file.GetPosition()), SEEK_SET);
            }
            else
                ASSERT_EQ(uint64_t(want), file.Seek(s.arg, CFile::current));
            break;
        }
        case Op::SeekEnd: ASSERT_EQ(uint64_t(raw.Seek(s.arg, SEEK_END)), file.Seek(s.arg, CFile::end)); break;
        case Op::Position: ASSERT_EQ(uint64_t(raw.Position()), file.GetPosition()); break;
        case Op::Length: ASSERT_EQ(uint64_t(raw.Length()), file.GetLength()); break;
        // ftruncate leaves the offset alone, so the check after the switch holds CFile to the
        // same. After reading 50 bytes and cutting the file to 40, the position stays at 50 and a
        // read of 10 gives nothing; growing the file to 90 then makes 40 zero bytes readable.
        case Op::SetLength:
            file.SetLength(uint64_t(s.arg));
            ASSERT_EQ(0, ::ftruncate(raw.fd, s.arg));
            break;
        case Op::Flush:
            file.Flush();
            // Gathered writes must be in the file once Flush returns, so the two files can be
            // compared here while both are still open.
            ASSERT_EQ(Contents(rawPath), Contents(bufferedPath));
            break;
        }
        ASSERT_EQ(uint64_t(raw.Position()), file.GetPosition());
    }
    // Must come before the last comparison, because writes may still be waiting in the buffer.
    file.Close();
    ::close(raw.fd);
    EXPECT_EQ(Contents(rawPath), Contents(bufferedPath));
}

// Signed, so that sums such as B - 5 and negative seek offsets stay in signed arithmetic.
constexpr int64_t B = int64_t(CFile::kBufferSize);

TEST_F(BufferedFile, InterleavingsEqualTheUnbufferedCalls)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    // Sizes are chosen around B. In the first case, 9 and then B - 5 bytes end at B + 4, just
    // beyond the first buffer's worth. In the hole case, the 100 bytes between the old end and the
    // write must read back as zeros.
    const std::vector<Case> cases = {
        {"small reads across buffer ends",
         {{Op::Read, 9}, {Op::Read, B - 5}, {Op::Read, 9}, {Op::Read, B}, {Op::Read, 7}}},
        {"large read bypasses, then small", {{Op::Read, 3}, {Op::Read, 2 * B + 1}, {Op::Read, 4}, {Op::Position, 0}}},
        {"read past the end", {{Op::SeekEnd, -10}, {Op::Read, 20}, {Op::Read, 5}, {Op::Position, 0}}},
        {"seek inside read-ahead and back",
         {{Op::Read, 100},
          {Op::SeekCurrent, -60},
          {Op::Read, 10},
          {Op::SeekCurrent, 500},
          {Op::Read, 10},
          {Op::SeekBegin, 0},
          {Op::Read, 4}}},
        {"seek before the start fails", {{Op::Read, 10}, {Op::SeekCurrent, -11}, {Op::Read, 3}}},
        {"write after read overwrites at the position",
         {{Op::Read, 10}, {Op::Write, 6}, {Op::Read, 10}, {Op::Flush, 0}}},
        {"read after write sees the new bytes", {{Op::Write, 20}, {Op::SeekCurrent, -20}, {Op::Read, 30}}},
        {"gathered writes then length",
         {{Op::SeekEnd, 0}, {Op::Write, 5}, {Op::Length, 0}, {Op::Write, B}, {Op::Length, 0}}},
        {"write past the end leaves a hole",
         {{Op::SeekEnd, 100}, {Op::Write, 3}, {Op::Length, 0}, {Op::SeekBegin, 0}, {Op::Read, 3 * B}}},
        {"back-patch a length field",
         {{Op::SeekBegin, 0},
          {Op::Write, 8},
          {Op::Write, 3000},
          {Op::SeekBegin, 4},
          {Op::Write, 4},
          {Op::SeekEnd, 0},
          {Op::Write, 9},
          {Op::Flush, 0}}},
        {"set length under read-ahead",
         {{Op::Read, 50}, {Op::SetLength, 40}, {Op::Read, 10}, {Op::Length, 0}, {Op::SetLength, 90}, {Op::Read, 100}}},
        {"set length under pending writes",
         {{Op::Write, 30}, {Op::SetLength, 10}, {Op::Length, 0}, {Op::Write, 5}, {Op::Length, 0}}},
        {"write larger than the buffer after small ones",
         {{Op::Write, 7}, {Op::Write, B + 3}, {Op::Write, 2}, {Op::SeekBegin, 1}, {Op::Read, B + 10}}},
    };
    // Three buffers' worth and a tail of 123 bytes, so reading to the end finishes on a partly
    // filled buffer.
    const std::string initial = Pattern(size_t(3 * B + 123), 7);
    for (const Case& c : cases)
    {
        // Both files are written afresh for each case, since the steps before may have changed
        // their bytes and length.
        Put(Path("buffered"), initial);
        Put(Path("raw"), initial);
        RunScript(Path("buffered"), Path("raw"), c.steps, c.name);
    }
}

TEST_F(BufferedFile, RandomInterleavingsEqualTheUnbufferedCalls)
{
    // The generator gives the same sequence for a seed on each run, so the seed number in the
    // trace is enough to repeat a failure.
    for (uint32_t seed = 1; seed <= 12; ++seed)
    {
        std::mt19937 rng(seed);
        // Picks from four bands: 0 to 15 bytes, up to 599, B - 8 to B + 7 around the buffer end,
        // and up to 2 * B + 49 for transfers larger than the buffer. Zero is a possible size and
        // must work too.
        auto size = [&]() -> int64_t {
            switch (rng() % 4)
            {
            case 0: return rng() % 16;
            case 1: return rng() % 600;
            case 2: return B - 8 + rng() % 16;
            default: return rng() % (2 * B + 50);
            }
        };
        std::vector<Step> steps;
        for (int i = 0; i < 60; ++i)
        {
            switch (rng() % 10)
            {
            case 0:
            case 1:
            case 2: steps.push_back({Op::Read, size()}); break;
            case 3:
            case 4: steps.push_back({Op::Write, size()}); break;
            // The target may lie past the end, as the file starts with fewer than 3 * B bytes; a
            // write there leaves a hole.
            case 5: steps.push_back({Op::SeekBegin, int64_t(rng() % (4 * B))}); break;
            // Moves by -1000 to 999, so it may point before the start, which RunScript expects
            // CFile to refuse.
            case 6: steps.push_back({Op::SeekCurrent, int64_t(rng() % 2000) - 1000}); break;
            case 7: steps.push_back({Op::SeekEnd, -int64_t(rng() % 100)}); break;
            case 8: steps.push_back({(rng() % 2) ? Op::Length : Op::Flush, 0}); break;
            // Can cut the file or grow it, whatever the buffer holds at that moment.
            default: steps.push_back({Op::SetLength, int64_t(rng() % (4 * B))}); break;
            }
        }
        const std::string initial = Pattern(size_t(rng() % (3 * B)), seed);
        Put(Path("buffered"), initial);
        Put(Path("raw"), initial);
        RunScript(Path("buffered"), Path("raw"), steps, "seed " + std::to_string(seed));
        // An ASSERT in RunScript returns from that function alone; without this check the
        // remaining seeds would still run after a failure.
        if (HasFatalFailure())
            return;
    }
}

// Bytes written are the file's even when the caller ends without Close, and
// a write to a file opened for reading fails at the Write as before.
TEST_F(BufferedFile, PendingWritesReachTheFileWithoutClose)
{
    {
        // The block ends without Close, so the destructor has to write out the three bytes.
        CFile file(Path("a").c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("abc", 3);
    }
    EXPECT_EQ("abc", Contents(Path("a")));
    {
        // Without modeCreate the old contents stay, so one byte written at offset 1 turns "abc"
        // into "aZc". Abort must write out the waiting byte as well.
        CFile file(Path("a").c_str(), CFile::modeWrite);
        file.Seek(1, CFile::begin);
        file.Write("Z", 1);
        file.Abort();
    }
    EXPECT_EQ("aZc", Contents(Path("a")));
    CFile reader(Path("a").c_str(), CFile::modeRead);
    EXPECT_THROW(reader.Write("x", 1), CFileException);
    char c = 0;
    // The refused write must leave the reader usable and still at offset 0, so the first byte
    // comes back.
    EXPECT_EQ(1u, reader.Read(&c, 1));
    EXPECT_EQ('a', c);
}

// A failed write-out is reported (at Close here) and not lost silently.
TEST_F(BufferedFile, AWriteErrorIsReported)
{
    // A file that takes one byte only (a full disk as the writer sees it):
    // the gathered bytes fail at the close that writes them out.
    struct rlimit before = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. When it is ignored,
    // the write fails with an error that CFile can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit one = before;
    // Lowers the soft limit alone; with the hard limit untouched, the old value can be put back
    // without privileges.
    one.rlim_cur = 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &one), 0);
    {
        CFile file(Path("full.bin").c_str(), CFile::modeCreate | CFile::modeWrite);
        // Does not throw, because three bytes are merely gathered; the limit is met when Close
        // writes them out.
        file.Write("abc", 3);
        EXPECT_THROW(file.Close(), CFileException);
        // The file counts as closed even though Close threw.
        EXPECT_FALSE(file.IsOpen());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    // Limit and signal action belong to the whole process and would affect later tests. The limit
    // goes back first, so no write can meet it with the default action in force.
    std::signal(SIGXFSZ, previous);
}

// A FIFO, a folder or a device named as the file: the open is refused at
// once (a FIFO's open would wait for a writer) and says what stands there.
TEST_F(BufferedFile, AnOpenOfWhatIsNotARegularFileIsRefusedAndSaysWhy)
{
    const std::string fifo = Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = Path("folder");
    fs::create_directory(folder);
    // Pairs each path with the exact message expected for it.
    for (const auto& [path, told] :
         {std::pair{fifo, fifo + " is not a regular file (a FIFO)"}, std::pair{folder, folder + " is a folder"},
          std::pair{std::string("/dev/zero"), std::string("/dev/zero is not a regular file (a character device)")}})
    {
        SCOPED_TRACE(path);
        CFile file;
        CFileException error;
        // With an error object passed in, a refusal comes back as false with the reason stored in
        // the object.
        EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead, &error));
        EXPECT_EQ(std::string(error.what()), told);
        // The system itself treats the modes differently: a folder can be opened for reading but
        // not for writing. The message must be the same either way.
        EXPECT_FALSE(file.Open(path.c_str(), CFile::modeReadWrite, &error));
        EXPECT_EQ(std::string(error.what()), told);
    }
}

// Text lines across buffer ends, with every line end the reader accepts.
TEST_F(BufferedFile, TextLinesAcrossBufferEnds)
{
    std::string text;
    std::vector<std::string> lines;
    std::mt19937 rng(3);
    const char* ends[] = {"\n", "\r\n", "\r"};
    while (text.size() < size_t(2 * B + 100))
    {
        // Up to 299 copies of one letter; a length of zero gives an empty line, which the reader
        // must also return.
        std::string line(rng() % 300, 'a' + char(rng() % 26));
        lines.push_back(line);
        text += line + ends[rng() % 3];
    }
    // A CR LF split by the buffer end must stay one line end.
    text.replace(size_t(B) - 1, 2, "\r\n");
    // The expected lines are worked out again from the finished text. The replacement may have cut
    // a line in two, and a "\r" followed by an empty line ending in "\n" reads as a single CR LF.
    lines.clear();
    {
        size_t start = 0;
        while (start < text.size())
        {
            // The text ends with a line end, so this search finds one. For "ab\r\ncd\r", stop is 2
            // and start moves to 4, then stop is 6 and start moves to 7, the size, which ends the
            // loop.
            size_t stop = text.find_first_of("\r\n", start);
            lines.push_back(text.substr(start, stop - start));
            start = stop + (text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
        }
    }
    Put(Path("t"), text);
    CStdioFile file(Path("t").c_str(), CFile::modeRead);
    CString line;
    size_t n = 0;
    while (file.ReadString(line))
    {
        // Guards the index below in case the reader returns more lines than expected; the count
        // after the loop catches too few.
        ASSERT_LT(n, lines.size());
        ASSERT_EQ(lines[n], line.str()) << "line " << n;
        ++n;
    }
    EXPECT_EQ(lines.size(), n);
    // The position must count the line ends too, though ReadString leaves them out of the lines.
    EXPECT_EQ(text.size(), file.GetPosition());
}
} // namespace
