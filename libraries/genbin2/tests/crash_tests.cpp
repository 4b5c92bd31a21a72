// A recording killed without Close: a child process appends to several
// streams, flushing now and then, and is killed in the middle of one of its
// writes (half of the bytes handed on). The reopened file must hold every
// record that wholly reached the file, in consistent chains.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <set>

#include "libraries/genbin2/File.h"
#include "libraries/genbin2/tests/test_support.h"

namespace
{
using namespace Rux::GenBin2;
using namespace genbin2_test;

const StreamKey kCrashStreams[] = {{2010, 1, 0}, {2000, 0, 0}, {2005, 3, 0}};
constexpr int kAppends = 60;
constexpr int kFlushEvery = 10;

std::string CrashPayload(int i)
{
    return "record " + std::to_string(i) + std::string(size_t(i * 337 % 3000), '#');
}

// A file stream that dies during its n-th write, after handing on half of it.
class DyingIO final : public IFileIO
{
public:
    explicit DyingIO(int dieAt) : m_dieAt(dieAt) {}
    bool Open(const std::string& path, bool readOnly, bool truncate, bool& existed) override
    {
        return m_io.Open(path, readOnly, truncate, existed);
    }
    void Close() override { m_io.Close(); }
    bool IsOpen() const override { return m_io.IsOpen(); }
    std::string GetFileName() const override { return m_io.GetFileName(); }
    int64_t Seek(int64_t offset, int origin) override { return m_io.Seek(offset, origin); }
    uint32_t GetPosition() override { return m_io.GetPosition(); }
    bool Write(const void* data, size_t count) override
    {
        if (++m_writes == m_dieAt)
        {
            m_io.Write(data, count / 2);
            m_io.Flush();
            ::kill(::getpid(), SIGKILL);
        }
        return m_io.Write(data, count);
    }
    size_t Read(void* buffer, size_t count) override { return m_io.Read(buffer, count); }
    bool Flush() override { return m_io.Flush(); }

private:
    FileIO_fStream m_io;
    int m_dieAt;
    int m_writes = 0;
};

// Runs the recording in a child; the number of appends known to be on disk
// (those before the last completed flush).
int RecordAndDie(const std::string& path, int dieAt)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        auto* file = new File(nullptr, std::make_unique<DyingIO>(dieAt));
        if (!file->Open(path, kWrite, true))
            ::_exit(2);
        for (int i = 0; i < kAppends; ++i)
        {
            const std::vector<char> bytes = Bytes(CrashPayload(i));
            if (!file->AppendObject(kCrashStreams[i % 3], 20, 1, &bytes))
                ::_exit(3);
            if ((i + 1) % kFlushEvery == 0 && file->Flush())
            {
                const int done = i + 1;
                (void)!::write(fds[1], &done, sizeof done);
            }
        }
        ::_exit(0); // no Close
    }
    ::close(fds[1]);
    int flushed = 0;
    int value = 0;
    while (::read(fds[0], &value, sizeof value) == sizeof value)
        flushed = value;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return flushed;
}

// The records of a stream as the container's chain gives them, checked for
// consistent links and against the entry.
std::vector<std::pair<uint32_t, std::string>> Chain(File& file, const StreamKey& key)
{
    std::vector<std::pair<uint32_t, std::string>> records;
    StreamRecordList list;
    if (!file.GetStreamRecords(key, list))
        return records;
    uint32_t previous = 0;
    for (const RecordLocation& location : list.records)
    {
        EXPECT_EQ(uint32_t(location.header.previous), previous);
        previous = location.position;
        std::vector<char> bytes(location.header.payloadSize);
        EXPECT_TRUE(file.SeekForward(0));
        EXPECT_TRUE(file.Seek(location.position + 20) &&
                    (bytes.empty() || file.ReadBytes(bytes.data(), uint32_t(bytes.size()))));
        records.emplace_back(location.position, std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_EQ(list.entry.lastPosition, previous);
    EXPECT_EQ(list.entry.recordCount, records.size());
    return records;
}

TEST(ContainerCrash, EveryRecordThatReachedTheFileSurvives)
{
    TempDir dir;
    std::vector<int> points;
    for (int dieAt = 3; dieAt <= 300; dieAt += 7)
        points.push_back(dieAt);
    std::vector<std::string> paths;
    std::vector<int> flushedCounts;
    for (int dieAt : points)
    {
        paths.push_back(dir.File("rec" + std::to_string(dieAt)));
        flushedCounts.push_back(RecordAndDie(paths.back(), dieAt));
    }
    // what the reference reader finds whole in each file, scanning it
    const std::vector<::Json::Value> dumps = DumpAll(paths);
    ASSERT_EQ(dumps.size(), points.size());
    for (size_t n = 0; n < points.size(); ++n)
    {
        SCOPED_TRACE("killed at write " + std::to_string(points[n]));
        const std::string& path = paths[n];
        const int flushed = flushedCounts[n];
        ASSERT_GE(flushed, 0);
        const ::Json::Value& dump = dumps[n];
        std::set<uint32_t> onDisk;
        for (const auto& record : dump["records"])
            if (record["type"].asUInt() == 20 && record["stream"].asUInt() != 0)
                onDisk.insert(record["pos"].asUInt());

        File reader(nullptr, 2);
        ASSERT_TRUE(reader.Open(path, kRead) || onDisk.empty());
        // a read-only open sees the streams whole without repairing the file
        std::vector<std::vector<std::pair<uint32_t, std::string>>> readChains;
        for (const StreamKey& key : kCrashStreams)
            readChains.push_back(Chain(reader, key));
        reader.Close();
        File file(nullptr, 0);
        if (!file.Open(path, kWrite))
        {
            // only a file that never got past its first header may be unusable
            EXPECT_TRUE(onDisk.empty());
            continue;
        }
        std::set<uint32_t> chained;
        int total = 0;
        for (int s = 0; s < 3; ++s)
        {
            const auto records = Chain(file, kCrashStreams[s]);
            for (size_t k = 0; k < records.size(); ++k)
            {
                EXPECT_EQ(records[k].second, CrashPayload(int(k) * 3 + s));
                chained.insert(records[k].first);
            }
            total += int(records.size());
            EXPECT_EQ(readChains[size_t(s)], records);
        }
        EXPECT_EQ(chained, onDisk);
        EXPECT_GE(total, flushed);
        // the recording goes on in the repaired file
        for (const StreamKey& key : kCrashStreams)
        {
            const std::vector<char> bytes = Bytes("after");
            ASSERT_TRUE(file.AppendObject(key, 20, 1, &bytes));
        }
        file.Close();
        ASSERT_TRUE(file.Open(path, kRead));
        for (const StreamKey& key : kCrashStreams)
        {
            const auto records = Chain(file, key);
            ASSERT_FALSE(records.empty());
            EXPECT_EQ(records.back().second, "after");
        }
    }
}

} // namespace
