// The sound-velocity observation: records published in an observation's shared
// buffer, read into its ring buffer and interpolated in time. Expected values
// are worked out here from the records' own times and values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>

#include "libraries/core/TimeConversion.h"
#include "libraries/drivers/RingBuffer.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/svp/SoundVelocityObs.h"

namespace
{
constexpr int kObsId = 31;

SYSTEMTIME At(int second, int ms = 0)
{
    SYSTEMTIME st{};
    st.wYear = 2026;
    st.wMonth = 3;
    st.wDay = 14;
    st.wHour = 12;
    st.wMinute = 0;
    st.wSecond = static_cast<WORD>(second);
    st.wMilliseconds = static_cast<WORD>(ms);
    return st;
}

CRUXTime Time(int second, int ms = 0)
{
    CRUXTime t;
    t.Set(SystemTimeToMjdTime(At(second, ms)));
    return t;
}

sNavBufEntry Record(int second, double value, float sd = 0.1f)
{
    sNavBufEntry e{};
    e.time = At(second);
    e.obsId = kObsId;
    e.value = value;
    e.stdDev = sd;
    return e;
}

std::string BufferName()
{
    return "SV" + std::to_string(getpid() % 100000);
}

// The sensor's module side: a history block of navigation records.
class Publisher
{
public:
    Publisher() : m_buffer(CString(BufferName().c_str()), 1)
    {
        const int types[] = {86};
        const int sizes[] = {56 * 16};
        const int recordSizes[] = {56};
        m_buffer.Lock();
        m_buffer.AddBlocks(1, types, sizes, recordSizes);
        m_buffer.Unlock();
    }
    void Publish(const std::vector<sNavBufEntry>& records)
    {
        ASSERT_TRUE(m_buffer.Lock());
        for (size_t i = 0; i < records.size(); ++i)
            std::memcpy(m_buffer.GetBuffer().GetRecordData(0, static_cast<uint32_t>(i)), &records[i], 56);
        m_buffer.GetBuffer().SetRecordCount(0, static_cast<uint32_t>(records.size()));
        m_buffer.Unlock();
    }

private:
    CIpcBuffer m_buffer;
};

sObsDef Definition()
{
    sObsDef def{};
    def.id = kObsId;
    def.type = 10;
    std::strncpy(def.code, BufferName().c_str(), sizeof def.code - 1);
    def.correction1 = 1.0;
    def.correction2 = 0.5;
    def.scaleFactor = 1.0;
    def.stdDev = 0.25f;
    return def;
}
} // namespace

TEST(SoundVelocityObs, AttachAndDetach)
{
    CSoundVelocityObs obs;
    EXPECT_FALSE(obs.IsValid());
    EXPECT_FALSE(obs.Refresh());
    EXPECT_EQ(obs.GetVelocityAt(Time(1)), 0.0);

    Publisher pub;
    sObsDef def = Definition();
    def.scaleFactor = 2.0;
    obs.Attach(&def, 0.3048);
    EXPECT_TRUE(obs.IsValid());
    EXPECT_EQ(obs.GetUnitFactor(), 0.3048);
    EXPECT_DOUBLE_EQ(obs.GetScaledStdDev(), 0.5);
    CNavRingBuffer* ring = obs.GetRingBuffer();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetCapacity(), 500);

    // The same observation again keeps the buffers; another one replaces them.
    obs.Attach(&def, 1.0);
    EXPECT_EQ(obs.GetRingBuffer(), ring);
    EXPECT_EQ(obs.GetUnitFactor(), 1.0);
    sObsDef other = def;
    other.id = kObsId + 1;
    obs.Attach(&other, 0.5);
    EXPECT_EQ(obs.GetDefinition().id, kObsId + 1);
    EXPECT_EQ(obs.GetUnitFactor(), 0.5);

    obs.Attach(nullptr, 1.0);
    EXPECT_FALSE(obs.IsValid());
    EXPECT_EQ(obs.GetRingBuffer(), nullptr);
    EXPECT_EQ(obs.GetDefinition().id, 0);
}

TEST(SoundVelocityObs, InterpolatesBetweenCalibratedRecords)
{
    Publisher pub;
    // The invalid record (negative deviation) is kept and used like the others.
    pub.Publish({Record(0, 1480.0), Record(10, 1490.0, -1.0f), Record(20, 1500.0), Record(30, 1520.0)});
    CSoundVelocityObs obs;
    const sObsDef def = Definition();
    obs.Attach(&def, 1.0);
    ASSERT_TRUE(obs.Refresh());
    ASSERT_EQ(obs.GetRingBuffer()->GetCount(), 4);

    struct
    {
        int second, ms;
        double expected;
    } cases[] = {
        {5, 0, 1485.0 + 1.5},    // between the first two, calibrated (+1.0 +0.5)
        {10, 0, 1490.0 + 1.5},   // on a record
        {25, 500, 1511.0 + 1.5}, // 1500 + 5.5/10 * 20
        {12, 250, 1492.25 + 1.5},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(obs.GetVelocityAt(Time(c.second, c.ms)), c.expected, 1e-9) << c.second;
    EXPECT_NEAR(obs.GetLastVelocity(), 1493.75, 1e-9);

    // Beyond the newest record no bracket is found: the last answer stays.
    EXPECT_NEAR(obs.GetVelocityAt(Time(45)), 1493.75, 1e-9);
}

TEST(SoundVelocityObs, ImplausibleRecordsAreDropped)
{
    Publisher pub;
    pub.Publish({Record(0, 1480.0), Record(10, 1000.0), Record(20, 1500.0)});
    CSoundVelocityObs obs;
    const sObsDef def = Definition();
    obs.Attach(&def, 1.0);
    ASSERT_TRUE(obs.Refresh());
    // 1000 m/s is outside the plausible range: the bracket spans the other two.
    EXPECT_NEAR(obs.GetVelocityAt(Time(10)), 1490.0 + 1.5, 1e-9);
    // In feet the same records are all implausible: nothing is found.
    CSoundVelocityObs feet;
    feet.Attach(&def, 0.3048);
    ASSERT_TRUE(feet.Refresh());
    EXPECT_EQ(feet.GetVelocityAt(Time(10)), 0.0);
}

TEST(SoundVelocityObs, SingleRecordAnswersOnlyAtItsTime)
{
    Publisher pub;
    pub.Publish({Record(10, 1495.0)});
    CSoundVelocityObs obs;
    const sObsDef def = Definition();
    obs.Attach(&def, 1.0);
    ASSERT_TRUE(obs.Refresh());
    // Before the record: the bracket is the record alone, which does not hold the time;
    // no velocity was interpolated, so the bracket's end value answers.
    EXPECT_NEAR(obs.GetVelocityAt(Time(4)), 1496.5, 1e-9);
    EXPECT_NEAR(obs.GetVelocityAt(Time(10)), 1496.5, 1e-9);
    // A new record after it: at the old time the last velocity is kept.
    pub.Publish({Record(10, 1495.0), Record(20, 1505.0)});
    ASSERT_TRUE(obs.Refresh());
    EXPECT_NEAR(obs.GetVelocityAt(Time(10)), 1496.5, 1e-9);
    EXPECT_NEAR(obs.GetVelocityAt(Time(15)), 1501.5, 1e-9);
}

TEST(SoundVelocityObs, RequestInsideTheBracketNeedsNoSearch)
{
    Publisher pub;
    pub.Publish({Record(0, 1480.0), Record(20, 1500.0)});
    CSoundVelocityObs obs;
    const sObsDef def = Definition();
    obs.Attach(&def, 1.0);
    ASSERT_TRUE(obs.Refresh());
    EXPECT_NEAR(obs.GetVelocityAt(Time(5)), 1486.5, 1e-9);

    // A record between the two arrives; inside the bracket the old pair still answers.
    pub.Publish({Record(0, 1480.0), Record(10, 1400.0), Record(20, 1500.0)});
    ASSERT_TRUE(obs.Refresh());
    EXPECT_NEAR(obs.GetVelocityAt(Time(15)), 1496.5, 1e-9);
    // Outside it the buffer is searched again.
    pub.Publish({Record(0, 1480.0), Record(10, 1400.0), Record(20, 1500.0), Record(40, 1540.0)});
    ASSERT_TRUE(obs.Refresh());
    EXPECT_NEAR(obs.GetVelocityAt(Time(30)), 1521.5, 1e-9);
}
