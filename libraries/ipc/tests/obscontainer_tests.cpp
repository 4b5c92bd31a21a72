#include "libraries/ipc/ObservationContainer.h"

#include "libraries/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<char> Record(size_t size)
{
    std::vector<char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i + 1);
    return bytes;
}

void PutInt(std::vector<char>& bytes, size_t offset, int32_t value)
{
    std::memcpy(&bytes[offset], &value, 4);
}

void PutTime(std::vector<char>& bytes, size_t offset, const CRUXTime& time)
{
    const SYSTEMTIME st = CRUXTimeToSystemTime(time);
    std::memcpy(&bytes[offset], &st, sizeof st);
}

class Sample final : public Rux::IResultObject
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t) const override { archive.write_int32(m_value); }
    void serialize_from(Rux::IArchive& archive) override { archive.read_int32(m_value); }
    CRUXTime GetTime() const override { return CRUXTime(); }
    int32_t GetFirstId() const override { return 0; }
    int32_t GetSecondId() const override { return 0; }
    int32_t GetThirdId() const override { return 0; }
    int32_t m_value = -1;
};
} // namespace

TEST(ObsContainer, TakesIdAndTimeFromTheRecord)
{
    const CRUXTime when(2024, 3, 5, 10, 20, 30.25);
    struct Case
    {
        int blockType;
        size_t size;
        size_t idAt;
        size_t timeAt;
    };
    const Case cases[] = {{11, 56, 16, 0},   {35, 256, 32, 0}, {48, 80, 20, 2},
                          {115, 176, 4, 40}, {116, 56, 4, 24}, {41, 128, 999, 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blockType);
        std::vector<char> bytes(c.size, 0);
        if (c.idAt != 999)
            PutInt(bytes, c.idAt, 11000042);
        PutTime(bytes, c.timeAt, when);
        QObsContainer container(bytes.data(), static_cast<int>(bytes.size()), c.blockType, 3);
        EXPECT_EQ(container.m_obsId, c.idAt == 999 ? -10006 : 11000042);
        EXPECT_EQ(container.m_recordTime, when);
        EXPECT_EQ(container.m_blockTime, when);
        EXPECT_EQ(container.m_recordNumber, 3);
        EXPECT_EQ(container.m_payload, bytes);
    }

    // Block type 6 numbers its ids by record; a type without id or time gives neither.
    std::vector<char> bytes(240, 0);
    EXPECT_EQ(QObsContainer(bytes.data(), 240, 6, 4).m_obsId, -1000004);
    const QObsContainer none(bytes.data(), 24, 117, 1);
    EXPECT_EQ(none.m_obsId, 0);
    EXPECT_FALSE(none.m_recordTime.IsValid());
    // A record shorter than its id field reads zeros rather than past its end.
    EXPECT_EQ(QObsContainer(bytes.data(), 4, 11, 1).m_obsId, 0);
}

TEST(ObsContainer, NullRecordChangesNothingAndClearEmpties)
{
    std::vector<char> bytes(56, 0);
    PutInt(bytes, 16, 7);
    QObsContainer container(bytes.data(), 56, 11, 1);
    container.SetFromRecord(nullptr, 56, 11, 2);
    container.Set(nullptr, 56, CRUXTime(), CRUXTime(), 9, 11, 2);
    EXPECT_EQ(container.m_obsId, 7);
    EXPECT_EQ(container.m_recordNumber, 1);

    QObsContainer copy;
    copy = container;
    EXPECT_EQ(copy.m_payload, bytes);
    container.Clear();
    EXPECT_EQ(container.m_obsId, 0);
    EXPECT_TRUE(container.m_payload.empty());
    EXPECT_FALSE(container.m_recordTime.IsValid());
    EXPECT_EQ(copy.m_obsId, 7);
}

TEST(ObsContainer, TypedCopiesCheckThePayloadLength)
{
    QObsContainer container;
    const std::vector<char> record = Record(128);
    container.Set(record.data(), 128, CRUXTime(), CRUXTime(), 1, 11, 1);

    struct Case
    {
        int size;
        QObsContainer::eOnShort onShort;
        int result;
        char after; // the first byte of the output afterwards
    };
    const Case cases[] = {
        {128, QObsContainer::ZeroFill, 1, 1}, {20, QObsContainer::Leave, 1, 1},    {176, QObsContainer::Leave, 0, 'x'},
        {176, QObsContainer::ZeroFill, 0, 0}, {40, QObsContainer::ZeroFill, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        std::vector<char> out(static_cast<size_t>(c.size), 'x');
        EXPECT_EQ(container.CopyAs(out.data(), c.size, c.onShort), c.result);
        EXPECT_EQ(out[0], c.after);
        if (c.result)
        {
            EXPECT_EQ(std::memcmp(out.data(), record.data(), out.size()), 0);
        }
    }

    // The 40-byte copy needs something after the result header.
    container.Set(record.data(), 40, CRUXTime(), CRUXTime(), 1, 11, 1);
    std::vector<char> out(40, 'x');
    EXPECT_EQ(container.CopyAs(out.data(), 40), 0);
    EXPECT_EQ(out, std::vector<char>(40, 0));
}

TEST(ObsContainer, ElementCopies)
{
    struct Case
    {
        int elementSize;
        size_t countAt;
        size_t firstAt;
    };
    const Case cases[] = {{152, 20, 28}, {48, 76, 80}, {120, 52, 60}, {4, 52, 112}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.elementSize);
        const size_t n = static_cast<size_t>(c.elementSize);
        std::vector<char> bytes = Record(c.firstAt + 3 * n);
        PutInt(bytes, c.countAt, 3);
        QObsContainer container;
        container.Set(bytes.data(), static_cast<int>(bytes.size()), CRUXTime(), CRUXTime(), 1, 11, 1);

        std::vector<char> out(n, 'x');
        EXPECT_EQ(container.CopyElementAs(out.data(), c.elementSize, 2), 1);
        EXPECT_EQ(std::memcmp(out.data(), bytes.data() + c.firstAt + 2 * n, n), 0);
        for (int index : {3, -1})
        {
            out.assign(n, 'x');
            EXPECT_EQ(container.CopyElementAs(out.data(), c.elementSize, index), 0);
            EXPECT_EQ(out, std::vector<char>(n, 0));
        }
        // A count that claims more than the record holds is not trusted.
        PutInt(bytes, c.countAt, 1000);
        container.Set(bytes.data(), static_cast<int>(bytes.size()), CRUXTime(), CRUXTime(), 1, 11, 1);
        EXPECT_EQ(container.CopyElementAs(out.data(), c.elementSize, 3), 0);
        EXPECT_EQ(container.CopyElementAs(out.data(), c.elementSize, 2), 1);
    }

    // The 36-byte elements follow the first list of 4-byte values.
    std::vector<char> bytes = Record(112 + 4 * 2 + 36 * 2);
    PutInt(bytes, 52, 2);
    PutInt(bytes, 56, 2);
    QObsContainer container;
    container.Set(bytes.data(), static_cast<int>(bytes.size()), CRUXTime(), CRUXTime(), 1, 59, 1);
    std::vector<char> out(36);
    EXPECT_EQ(container.CopyElementAs(out.data(), 36, 1), 1);
    EXPECT_EQ(std::memcmp(out.data(), bytes.data() + 112 + 8 + 36, 36), 0);
    PutInt(bytes, 52, -5);
    container.Set(bytes.data(), static_cast<int>(bytes.size()), CRUXTime(), CRUXTime(), 1, 59, 1);
    EXPECT_EQ(container.CopyElementAs(out.data(), 36, 0), 0);
    // Below the fixed part nothing is read.
    container.Set(bytes.data(), 100, CRUXTime(), CRUXTime(), 1, 59, 1);
    EXPECT_EQ(container.CopyElementAs(out.data(), 4, 0), 0);
}

TEST(ObsContainer, ReadObjectAfterTheResultHeader)
{
    std::vector<char> bytes(40, 0);
    bytes.insert(bytes.end(), {42, 0, 0, 0});
    QObsContainer container;
    container.Set(bytes.data(), 44, CRUXTime(), CRUXTime(), 1, 11, 1);
    Sample sample;
    EXPECT_EQ(container.ReadObject(sample), 1);
    EXPECT_EQ(sample.m_value, 42);

    // Too short for the object: the archive error is a 0, not an exception.
    container.Set(bytes.data(), 42, CRUXTime(), CRUXTime(), 1, 11, 1);
    EXPECT_EQ(container.ReadObject(sample), 0);
    container.Set(bytes.data(), 40, CRUXTime(), CRUXTime(), 1, 11, 1);
    EXPECT_EQ(container.ReadObject(sample), 0);

    CByteArray copy;
    container.CopyTo(copy);
    EXPECT_EQ(copy.GetSize(), 40);
    container.Clear();
    container.CopyTo(copy);
    EXPECT_EQ(copy.GetSize(), 0);
}

TEST(ObsContainer, BlockTypesOfObservationTypes)
{
    const std::pair<int, int> cases[] = {{0, 0},   {114, 0},  {1, 11},    {14, 0},    {20, 9},   {30, 35},
                                         {35, 6},  {46, 40},  {58, 0},    {77, 0},    {89, 0},   {61, 11},
                                         {75, 87}, {90, 100}, {110, 115}, {113, 123}, {112, 73}, {99, 11}};
    for (const auto& [obsType, blockType] : cases)
        EXPECT_EQ(RecordTypeOfObsType(obsType), blockType) << obsType;
}
