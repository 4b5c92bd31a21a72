// Result records and framework objects in buffer blocks.
#include "libraries/ipc/ObjectRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

namespace
{

// A result whose stream is a 32-bit character count followed by the characters. The count lets a
// read stop at the right place even when the block behind it is larger.
class Result : public Rux::IResultObject
{
public:
    Result() = default;
    // streamLength is the size of the whole stream, count included: 200 gives 196 characters. It
    // must be at least 4, since the subtraction is unsigned.
    Result(size_t streamLength, char fill, int id) : m_text(streamLength - 4, fill), m_id(id) {}
    void serialize_to(Rux::IArchive& a, int32_t) const override
    {
        a.write_uint32(static_cast<uint32_t>(m_text.size()));
        a.write_bytes(m_text.data(), m_text.size());
    }
    void serialize_from(Rux::IArchive& a) override
    {
        uint32_t n = 0;
        a.read_uint32(n);
        // The count comes out of the buffer, so it is checked before it is used to size the
        // string.
        if (n > 100000)
            a.raise_error(7, "too long");
        m_text.assign(n, '\0');
        a.read_bytes(m_text.data(), n);
    }
    CRUXTime GetTime() const override { return m_time; }
    // The three ids are consecutive, 7, 8 and 9 for an id of 7, so header fields written in the
    // wrong order are noticed.
    int32_t GetFirstId() const override { return m_id; }
    int32_t GetSecondId() const override { return m_id + 1; }
    int32_t GetThirdId() const override { return m_id + 2; }

    std::string m_text;
    int m_id = 0;
    CRUXTime m_time = CRUXTime(2024, 2, 29, 6, 0, 30.5);
};

// An object with the framework's Serialize.
struct Settings
{
    int32_t a = 0;
    CString name;
    // Both branches must name the members in the same order, because the archive stores no field
    // names.
    void Serialize(CArchive& ar)
    {
        if (ar.IsStoring())
            ar << a << name;
        else
            ar >> a >> name;
    }
};

// Buffers are found by name, so a number that goes up with each call keeps one test from attaching
// to the buffer of another.
std::string UniqueName(const char* base)
{
    static std::atomic<int> n{1};
    return std::string(base) + "_" + std::to_string(n++);
}

// Holds the writer's lock for the whole test, so the tests can look into the blocks directly. The
// Rux functions number blocks from 1, while the buffer's own getters count from 0: block 1 there
// is index 0 here.
class ObjectRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_writer = std::make_unique<CIpcBuffer>(UniqueName("RESULTS").c_str(), 1);
        ASSERT_TRUE(m_writer->Lock());
        // Block 1 is a plain block of 100 bytes with 40-byte records; block 2 is a ring with room
        // for four records of 100 bytes.
        m_writer->GetBuffer().AddBlock(50, 100, 40);
        m_writer->GetBuffer().AddRingBlock(51, 4 * 100, 100);
    }
    void TearDown() override
    {
        // Some tests give up the lock for a while, and a fatal assertion in that stretch returns
        // early, so the lock may not be held here.
        if (m_writer->GetBuffer().IsLocked())
            m_writer->Unlock();
    }
    std::unique_ptr<CIpcBuffer> m_writer;
};

} // namespace

TEST_F(ObjectRecords, SingleResultGrowsItsBlockByHalf)
{
    const Result r(200, 'k', 7);
    ASSERT_TRUE(Rux::WriteResult(r, *m_writer, 1));
    const Rux::MultiIPCBuffer& b = m_writer->GetBuffer();
    // The 40-byte header and the 200-byte stream need 240 bytes, more than the 100 there are; half
    // as much again gives 360.
    EXPECT_EQ(b.GetBlockSize(0), 360u);
    EXPECT_EQ(b.GetRecordSize(0), 40u);
    EXPECT_EQ(b.GetRecordCount(0), 1u);
    Rux::sResultRecordHeader h;
    std::memcpy(&h, b.GetBlockData(0), sizeof h);
    EXPECT_EQ(h.firstId, 7);
    EXPECT_EQ(h.secondId, 8);
    EXPECT_EQ(h.thirdId, 9);
    EXPECT_EQ(h.length, 200u);
    EXPECT_EQ(h.mjd, r.m_time.GetMjdTime().day);
    // The record time is 06:00:30.5, stored as seconds of the day: 21600 + 30.5 = 21630.5.
    EXPECT_DOUBLE_EQ(h.seconds, 6 * 3600 + 30.5);

    Result back;
    EXPECT_EQ(Rux::ReadResult(back, *m_writer, 1), 1);
    EXPECT_EQ(back.m_text, r.m_text);
}

TEST_F(ObjectRecords, ResultReadsRefuseBadHeadersAndBlocks)
{
    Result r(200, 'k', 1);
    Result back;
    back.m_text = "untouched";
    Rux::MultiIPCBuffer& b = m_writer->GetBuffer();
    // Payload length 0, then a length beyond the block (a faulty peer).
    Rux::sResultRecordHeader h{};
    // Headers are copied straight into the block, because WriteResult would fill in the length
    // itself.
    std::memcpy(b.GetBlockData(0), &h, sizeof h);
    EXPECT_EQ(Rux::ReadResult(back, *m_writer, 1), 0);
    // The smallest length that does not fit: 100 bytes less the 40-byte header leave 60.
    h.length = 61;
    std::memcpy(b.GetBlockData(0), &h, sizeof h);
    EXPECT_EQ(Rux::ReadResult(back, *m_writer, 1), 0);
    // A refused header must leave the target object as it was, so the check has to come before
    // anything is deserialized.
    EXPECT_EQ(back.m_text, "untouched");

    // The numbers just outside the two existing blocks, and a negative one.
    for (int block : {0, 3, -1})
    {
        EXPECT_FALSE(Rux::WriteResult(r, *m_writer, block)) << block;
        EXPECT_EQ(Rux::ReadResult(back, *m_writer, block), 0) << block;
    }
    EXPECT_FALSE(Rux::AddResultToRing(r, *m_writer, 1)); // not a ring

    m_writer->Unlock();
    EXPECT_FALSE(Rux::WriteResult(r, *m_writer, 1)); // no lock held
    // Takes the lock back so that the test ends in the state the fixture set up.
    ASSERT_TRUE(m_writer->Lock());
}

// With the header the first result needs 60 bytes and fits the 100-byte records; the second needs
// 190 and forces larger ones. The first record is read back afterwards to show that it survives
// the growth.
TEST_F(ObjectRecords, RingResultsGrowTheirRecords)
{
    ASSERT_TRUE(Rux::AddResultToRing(Result(20, 'a', 1), *m_writer, 2));
    ASSERT_TRUE(Rux::AddResultToRing(Result(150, 'b', 2), *m_writer, 2)); // grows the records
    const Rux::MultiIPCBuffer& b = m_writer->GetBuffer();
    // Only the lower bound is checked, so the growth may add a reserve.
    EXPECT_GE(b.GetRecordSize(1), 190u);
    EXPECT_EQ(b.GetRecordCount(1), 2u);
    Result back;
    ASSERT_TRUE(Rux::ReadResultFromRing(back, *m_writer, 2, 1));
    EXPECT_EQ(back.m_text, std::string(16, 'a'));
    ASSERT_TRUE(Rux::ReadResultFromRing(back, *m_writer, 2, 2));
    EXPECT_EQ(back.m_text, std::string(146, 'b'));
    // Ring records are numbered from 1, oldest first in this test, so 0 names none.
    EXPECT_FALSE(Rux::ReadResultFromRing(back, *m_writer, 2, 0));
    EXPECT_FALSE(Rux::ReadResultFromRing(back, *m_writer, 1, 1)); // not a ring
}

TEST_F(ObjectRecords, FrameworkObjectsThroughBlocks)
{
    Settings s;
    s.a = 4711;
    s.name = "driver";
    CByteArray empty;
    Settings untouched;
    untouched.a = 3;
    // An empty array counts as success and leaves the object alone, unlike the cut stream at the
    // end of the test, which returns 0.
    EXPECT_EQ(Rux::LoadFromByteArray(untouched, empty), 1);
    EXPECT_EQ(untouched.a, 3);

    ASSERT_TRUE(Rux::WriteMfcObject(s, *m_writer, 1, 256));
    Settings back;
    ASSERT_TRUE(Rux::ReadMfcObject(back, *m_writer, 1));
    EXPECT_EQ(back.a, 4711);
    EXPECT_STREQ(back.name.GetString(), "driver");

    // The second handle on the same name needs the lock for itself, so the writer lets go first
    // and takes it again only after the reader has unlocked.
    m_writer->Unlock();
    {
        CIpcBuffer reader(m_writer->GetName(), 0);
        ASSERT_TRUE(reader.Lock());
        EXPECT_FALSE(Rux::WriteMfcObject(s, reader, 1, 256)); // a reader does not write
        reader.Unlock();
    }
    ASSERT_TRUE(m_writer->Lock());

    // A stream cut short is an error, not a crash.
    CByteArray bytes;
    ASSERT_EQ(Rux::SaveToByteArray(bytes, s, 64), 1);
    // Three bytes cannot even hold the 32-bit number that Serialize reads first.
    bytes.SetSize(3);
    EXPECT_EQ(Rux::LoadFromByteArray(back, bytes), 0);
}
