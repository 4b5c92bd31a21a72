/*
 * Checks how navigation and attitude ring buffers store, find and interpolate timed records. Small
 * helpers build records and definitions at second offsets from one fixed base time; the tests feed
 * them through AddRecord, then compare indices, ranges, means and interpolated values with
 * hand-worked or reference results. Storage comes first, since the interpolation tests rely on
 * records being kept in time order. Most tests build their buffers locally and share nothing but
 * the helpers, while one fills a buffer from an IPC block and so needs the folder environment
 * registered before the tests start.
 */
#include "libraries/drivers/RingBuffer.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/ipc/tests/ipc_test_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
// The initialiser runs before main, so the environment is registered before any test starts.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* g_ringIpcEnv = ::testing::AddGlobalTestEnvironment(new IpcTest::IpcFolderEnvironment);

// Times of the tests: seconds after a fixed base, to the millisecond a time tag keeps.
CRUXTime At(double seconds)
{
    return CRUXTime(sMjdTime{60000, 3600.0}) + seconds;
}

// A negative sd marks the record invalid: AddRecord then returns 0 even where it keeps the record.
// The time passes through SYSTEMTIME, whose finest field is milliseconds, so offsets compared
// exactly must be whole milliseconds.
sNavBufEntry Nav(double seconds, double value, float sd = 0.1f, int id = 7)
{
    sNavBufEntry e{};
    e.time = CRUXTimeToSystemTime(At(seconds));
    e.obsId = id;
    e.value = value;
    e.stdDev = sd;
    return e;
}

// The default validity 7 sets the heave, pitch and roll bits, the same bits InterpolateAttitude
// reports in its mask. Adding an attitude record writes the window means back into it, so callers
// keep the result in a named variable instead of passing it on directly.
sVRUBufEntry Vru(double seconds, double pitch, double roll, double heave, int validity = 7)
{
    sVRUBufEntry e{};
    e.time = CRUXTimeToSystemTime(At(seconds));
    e.pitchId = 46;
    e.rollId = 47;
    e.heaveId = 48;
    e.pitch = pitch;
    e.roll = roll;
    e.heave = heave;
    e.pitchSd = e.rollSd = e.heaveSd = 0.01f;
    e.validity = validity;
    return e;
}

// The type decides the wrap range, the default limits and whether a lever arm applies. The
// corrections stay zero, so unless a test sets them the scale alone changes an interpolated value.
sObsDef Def(int type, double scale = 1.0)
{
    sObsDef d{};
    d.id = 1000 + type;
    d.type = type;
    d.scaleFactor = scale;
    return d;
}

// Lists record times as seconds after the base, from oldest to newest, so a single comparison
// covers count, order and content.
std::vector<double> Times(const CRingBuffer& b)
{
    std::vector<double> out;
    for (int i = 0; i < b.GetCount(); ++i)
        out.push_back(b.TimeAt(i) - At(0));
    return out;
}
} // namespace

TEST(RingBuffer, RecordLayouts)
{
    // The records are exchanged with the modules through shared memory.
    EXPECT_EQ(sizeof(sNavBufEntry), 56u);
    // The tests that go through shared memory copy raw bytes into blocks with these record sizes,
    // so a field added on one side would shift the records that follow.
    EXPECT_EQ(sizeof(sVRUBufEntry), 120u);
}

TEST(RingBuffer, WrapsAndKeepsTimeOrder)
{
    CNavRingBuffer b(3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(b.AddRecord(Nav(i, i * 10.0)), 1);
    // The fourth record takes the slot of the first, so index 0 now means the record at 2 s, not
    // the first slot.
    EXPECT_EQ(Times(b), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(b.GetFirstTime(), At(2));
    EXPECT_EQ(b.GetLastTime(), At(4));
    sNavBufEntry e{};
    ASSERT_TRUE(b.GetOldest(e));
    EXPECT_EQ(e.value, 20.0);
    ASSERT_TRUE(b.GetNewest(e));
    EXPECT_EQ(e.value, 40.0);
    // With three records held, index 3 is one past the newest.
    EXPECT_FALSE(b.GetRecord(e, 3));
    EXPECT_FALSE(b.GetRecord(e, -1));
    for (int i = 5; i <= 11; ++i)
        b.AddRecord(Nav(i, i * 10.0));
    // Eleven records have now gone through three slots, so the write position has come round
    // several times and the order still starts at the oldest survivor.
    EXPECT_EQ(Times(b), (std::vector<double>{9, 10, 11}));
    CRUXTime first;
    CRUXTime last;
    // The scan must agree with the first and last times while the records are in order.
    b.GetTimeSpanByScan(first, last);
    EXPECT_EQ(first, At(9));
    EXPECT_EQ(last, At(11));
}

TEST(RingBuffer, RefusedAndRestartingRecords)
{
    CNavRingBuffer b(4);
    b.AddRecord(Nav(2, 1));
    b.AddRecord(Nav(3, 2));
    // Default options: the same time as the newest and anything older are refused.
    EXPECT_EQ(b.AddRecord(Nav(3, 9)), 0);
    EXPECT_EQ(b.AddRecord(Nav(1, 9)), 0);
    sNavBufEntry invalidTime = Nav(4, 9);
    // An all-zero SYSTEMTIME has month 0 and is no date, so the record is refused although its
    // value is good.
    invalidTime.time = SYSTEMTIME{};
    EXPECT_EQ(b.AddRecord(invalidTime), 0);
    EXPECT_EQ(Times(b), (std::vector<double>{2, 3}));
    // An invalid record is kept but answered with 0.
    EXPECT_EQ(b.AddRecord(Nav(4, 5, -1.0f)), 0);
    EXPECT_EQ(b.GetCount(), 3);
    // Without "newer only" an older record starts the buffer again.
    b.SetOptions(CRingBuffer::kSkipInvalid);
    // The options given replace the earlier set, so leaving out "newer only" drops it. The record
    // at 1 s is older than the newest at 4 s, so the three records held are discarded and it
    // stands alone.
    EXPECT_EQ(b.AddRecord(Nav(1, 7)), 1);
    EXPECT_EQ(Times(b), (std::vector<double>{1}));
}

TEST(RingBuffer, FindIndexModes)
{
    CNavRingBuffer b(8);
    for (int t : {10, 11, 12, 13, 14})
        b.AddRecord(Nav(t, t));
    struct sCase
    {
        double t;
        int mode;
        int result;
        int index;
    };
    // Mode 0 takes the record at or before the time, 1 at or after, 2 strictly before, 3 strictly
    // after. Result 2 is a proper hit, 3 means the time lies beyond an end and that end's record
    // serves, 0 means no record on the side asked for. For 12.5, mode 0 gives index 2 (12 s) and
    // mode 1 index 3 (13 s); mode 2 at 10 finds nothing before the oldest.
    const sCase cases[] = {
        {20, 0, 3, 4},   {20, 2, 3, 4},   {20, 1, 0, 4},   {20, 3, 0, 4}, // later than the newest
        {5, 1, 3, 0},    {5, 3, 3, 0},    {5, 0, 0, 0},    {5, 2, 0, 0},  // earlier than the oldest
        {12, 0, 2, 2},   {12, 1, 2, 2},   {12, 2, 2, 1},   {12, 3, 2, 3}, // equal to a record
        {12.5, 0, 2, 2}, {12.5, 1, 2, 3}, {12.5, 2, 2, 2}, {12.5, 3, 2, 3}, {10, 2, 0, -1},
        {14, 3, 0, -1},  {14, 0, 2, 4},   {10, 1, 2, 0},   {13, 0, 2, 3},   {11, 1, 2, 1},
    };
    for (const sCase& c : cases)
    {
        int index = -1;
        EXPECT_EQ(b.FindIndex(At(c.t), index, c.mode), c.result) << c.t << " mode " << c.mode;
        // An expected index of -1 means the index is left unchecked for that case.
        if (c.index >= 0)
        {
            EXPECT_EQ(index, c.index) << c.t << " mode " << c.mode;
        }
    }
    CNavRingBuffer empty(3);
    int index = 0;
    EXPECT_EQ(empty.FindIndex(At(1), index, 0), 0);
}

TEST(RingBuffer, RangesAndNeighbours)
{
    CNavRingBuffer b(8);
    for (int t : {10, 11, 12, 13, 14})
        b.AddRecord(Nav(t, t));
    struct sCase
    {
        double t1, t2;
        int flags;
        bool found;
        int first, last;
    };
    // Flags 3 include both ends; adding 12 widens the range to the neighbouring records outside
    // it. From 12 to 12, flags 3 give index 2 alone, while 15 gives 1 to 3. Flags 0 exclude both
    // ends, so 11 to 13 leaves just the record at 12 s.
    const sCase cases[] = {
        {12.5, 12.5, 15, true, 2, 3},                           // the records bracketing a time
        {12, 12, 15, true, 1, 3},                               // strictly before and after a record's time
        {12, 12, 3, true, 2, 2},                                // inclusive ends give the record itself
        {11, 13, 0, true, 2, 2},                                // exclusive ends
        {11, 13, 3, true, 1, 3},      {10, 14, 15, true, 0, 4}, // nothing before the first: falls back to it
        {10, 14, 31, false, 0, 0},                              // ... unless bit 4 asks for true neighbours
        {13, 12, 3, false, 0, 0},                               // end before start
        {12.2, 12.8, 3, false, 3, 2},                           // no record inside
    };
    for (const sCase& c : cases)
    {
        int first = -1;
        int last = -1;
        EXPECT_EQ(b.FindRange(At(c.t1), At(c.t2), first, last, c.flags), c.found) << c.t1 << " " << c.flags;
        // The indices count only when a range was found; in the case with no record inside, the
        // expected pair is even crossed, 3 and 2.
        if (c.found)
        {
            EXPECT_EQ(first, c.first) << c.t1 << " " << c.flags;
            EXPECT_EQ(last, c.last) << c.t1 << " " << c.flags;
        }
    }
    // The vector starts with three null pointers to show that old contents are replaced. Records
    // 12 and 13 lie inside the range and flags 15 add 11 and 14, which makes four.
    std::vector<const sNavBufEntry*> entries(3, nullptr);
    ASSERT_EQ(b.GetEntriesInRange(At(11.5), At(13.5), entries, 15), 4);
    EXPECT_EQ(entries.front()->value, 11.0);
    EXPECT_EQ(entries.back()->value, 14.0);
    EXPECT_EQ(b.GetEntriesInRange(At(20), At(21), entries, 3), 0);
    EXPECT_TRUE(entries.empty());

    CNavRingBuffer three(8);
    for (int t : {1, 2, 3})
        three.AddRecord(Nav(t, t));
    // Three records cannot supply five on each side, yet 1.5 s passes with one before and two
    // after. The number asked for is therefore not absolute in a sparsely filled buffer, but 3.5 s
    // fails because nothing follows it.
    EXPECT_TRUE(three.HasNeighbours(At(1.5), 5));
    EXPECT_FALSE(three.HasNeighbours(At(3.5), 5));
    EXPECT_TRUE(b.HasNeighbours(At(12), 2));    // 10, 11 before and 13, 14 after
    EXPECT_FALSE(b.HasNeighbours(At(10.5), 2)); // one record before
    EXPECT_FALSE(b.HasNeighbours(At(13.5), 2));
}

TEST(RingBuffer, ClampsAndLeverArms)
{
    CVRURingBuffer b(4);
    // Each pair is the value given and the value stored: the heave delay is held within -0.2 to 2
    // s, and the averaging window below within 0 to 60 s.
    const std::pair<double, double> delays[] = {{5, 2}, {-1, -0.2}, {0.5, 0.5}, {-0.2, -0.2}};
    for (const auto& [in, stored] : delays)
    {
        b.SetHeaveDelay(in);
        EXPECT_DOUBLE_EQ(b.GetHeaveDelay(), stored) << in;
    }
    const std::pair<double, double> windows[] = {{100, 60}, {-3, 0}, {12, 12}};
    for (const auto& [in, stored] : windows)
    {
        b.SetAveragingWindow(in);
        EXPECT_DOUBLE_EQ(b.GetAveragingWindow(), stored) << in;
    }
    const sObsDef heave = Def(48);
    const sObsDef range = Def(1);
    // An arm of all zeros is not stored, nor is one for a type it does not apply to, so a null
    // pointer from GetLeverArm means no correction.
    b.SetLeverArm(0, 0, 0, &heave);
    EXPECT_EQ(b.GetLeverArm(), nullptr);
    b.SetLeverArm(1, 2, 3, &range);
    EXPECT_EQ(b.GetLeverArm(), nullptr);
    b.SetLeverArm(1, 2, 3, &heave);
    ASSERT_NE(b.GetLeverArm(), nullptr);
    EXPECT_EQ(b.GetLeverArm()[2], 3.0);

    // Setup from a definition: the type's default time limit, clamped attitude settings.
    sObsDef def = Def(48);
    def.valueQ = 100; // averaging window
    def.valueR = 5;   // heave delay
    // This field supplies the rotation order read back below.
    def.reservedInt164 = 1;
    sNodeDef node{};
    node.z = -2.0;
    // Limits of -1 ask for the defaults of the definition's type, which for type 48 are a time
    // limit of 1 s and no extrapolation. Zero could not serve for this, as it is a setting of its
    // own.
    CVRURingBuffer s(10, &def, -1, -1, &node);
    EXPECT_EQ(s.GetTimeLimit(), 1.0);
    EXPECT_EQ(s.GetExtrapolationLimit(), 0.0);
    EXPECT_EQ(s.GetAveragingWindow(), 60.0);
    EXPECT_EQ(s.GetHeaveDelay(), 2.0);
    EXPECT_EQ(s.GetRotationOrder(), 1);
    ASSERT_NE(s.GetLeverArm(), nullptr);

    // Wrap ranges from the definition, scaled.
    CNavRingBuffer n(2);
    // The range is kept in unscaled record units: a full turn of 360 at scale 0.5 is 720.
    n.SetValueRangeFromObs(Def(10, 0.5));
    EXPECT_EQ(n.GetRangeMinimum(), 0.0);
    EXPECT_EQ(n.GetRangeMaximum(), 720.0);
    // Dividing by a negative scale would turn the ends round, so the minimum must still come out
    // below the maximum.
    n.SetValueRangeFromObs(Def(92, -1.0));
    EXPECT_EQ(n.GetRangeMinimum(), -180.0);
    EXPECT_EQ(n.GetRangeMaximum(), 180.0);
    n.SetValueRangeFromObsCentred(Def(11), 0.0);
    EXPECT_EQ(n.GetRangeMinimum(), -180.0);
    // A type without a wrap clears the range left by the previous call; a span of 0 means no
    // wrapping.
    n.SetValueRangeFromObs(Def(1));
    EXPECT_EQ(n.GetRangeSpan(), 0.0);
}

TEST(RingBuffer, CopyNeedsTheSameKindAndCapacity)
{
    CNavRingBuffer a(5);
    for (int t : {1, 2, 3, 4, 5, 6, 7})
        a.AddRecord(Nav(t, t));
    CNavRingBuffer same(5);
    ASSERT_TRUE(same.CopyFrom(&a));
    EXPECT_EQ(Times(same), (std::vector<double>{3, 4, 5, 6, 7}));
    // Seven records in five slots leave the next write at slot 7 - 5 = 2. The copy takes over this
    // position too, so it goes on overwriting the oldest record first.
    EXPECT_EQ(same.GetWritePosition(), 2);
    CNavRingBuffer smaller(3);
    EXPECT_FALSE(smaller.CopyFrom(&a));
    // A refused copy leaves the target as it was.
    EXPECT_EQ(smaller.GetCount(), 0);
    CVRURingBuffer other(5);
    EXPECT_FALSE(other.CopyFrom(&a));
    EXPECT_FALSE(same.CopyFrom(nullptr));
}

TEST(RingBuffer, AttitudeWindowMeans)
{
    CVRURingBuffer none(10);
    sVRUBufEntry r = Vru(1, 1, 2, 3);
    none.AddRecord(r);
    // With no averaging window set, the means in the record stay zero.
    EXPECT_EQ(r.pitchMean, 0.0);
    EXPECT_EQ(r.window, 0.0);

    CVRURingBuffer b(5);
    b.SetAveragingWindow(1.0);
    sVRUBufEntry r1 = Vru(10.0, 1, 10, 100);
    sVRUBufEntry r2 = Vru(11.0, 2, 20, 200);
    sVRUBufEntry r3 = Vru(11.5, 3, 30, 300);
    b.AddRecord(r1);
    b.AddRecord(r2);
    b.AddRecord(r3);
    // r1 lies 1.5 s before the newest and stays out; r2 (0.5 s) is in.
    EXPECT_DOUBLE_EQ(r3.pitchMean, 2.5);
    EXPECT_DOUBLE_EQ(r3.rollMean, 25.0);
    // The heave mean fades out as the buffer fills. With three of five slots used the factor is 1
    // - 2/4, so 250 becomes 125; with all five used it is 0. Pitch and roll means are not faded.
    EXPECT_DOUBLE_EQ(r3.heaveMean, 250.0 * (1.0 - 2.0 / 4.0));
    EXPECT_DOUBLE_EQ(r3.window, 1.0);
    double pm = 0, rm = 0, hm = 0, w = 0;
    // The return value is the number of records held, 3, not the two that lie inside the window.
    EXPECT_EQ(b.GetLatestMeans(pm, rm, hm, w), 3);
    EXPECT_DOUBLE_EQ(pm, 2.5);
    sVRUBufEntry r4 = Vru(12.0, 4, 40, 400);
    sVRUBufEntry r5 = Vru(12.2, 5, 50, 500);
    b.AddRecord(r4);
    b.AddRecord(r5);
    EXPECT_EQ(r5.heaveMean, 0.0); // full
    // The window reaches back from 12.2 to 11.2 s and takes in 3, 4 and 5, whose mean is 4.
    EXPECT_DOUBLE_EQ(r5.pitchMean, 4.0);

    // A one-slot buffer is full at once.
    CVRURingBuffer one(1);
    one.SetAveragingWindow(1.0);
    sVRUBufEntry only = Vru(1, 1, 1, 1);
    one.AddRecord(only);
    // With a single slot the fade's divisor, capacity less one, would be zero, so this case needs
    // its own answer.
    EXPECT_EQ(only.heaveMean, 0.0);
    EXPECT_EQ(only.pitchMean, 1.0);

    CVRURingBuffer empty(2);
    // The nines show what an empty buffer writes: the means are set to 0, the window is left
    // alone.
    pm = rm = hm = 9;
    w = 9;
    EXPECT_EQ(empty.GetLatestMeans(pm, rm, hm, w), 0);
    EXPECT_EQ(pm, 0.0);
    EXPECT_EQ(w, 9.0);
}

TEST(RingBuffer, NextSlotWalksTheRing)
{
    CNavRingBuffer b(4);
    for (int t : {1, 2, 3})
        b.AddRecord(Nav(t, t));
    int position = 0;
    std::vector<double> seen;
    // The position is the caller's cursor; each call moves it on, and a null pointer ends the
    // walk.
    while (const sNavBufEntry* e = b.NextSlot(position))
        seen.push_back(e->value);
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(b.IndexOfEntry(b.At(2)), 2);
    EXPECT_EQ(b.IndexOfEntry(nullptr), -1);
}

// ---- interpolation ----

TEST(RingInterpolation, AgainstIndependentReference)
{
    // The file holds one item per line: "series" with type and capacity, "rec" with milliseconds
    // and value, "query" with milliseconds and expected result. A series line must come first
    // because it creates the buffer the others use, and records must rise in time or AddRecord
    // refuses them.
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/ring_interp.txt");
    ASSERT_TRUE(in) << "ring_interp.txt";
    std::unique_ptr<CNavRingBuffer> b;
    sObsDef def{};
    std::string line;
    int queries = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "series")
        {
            int type = 0;
            int capacity = 0;
            words >> type >> capacity;
            def = Def(type);
            b = std::make_unique<CNavRingBuffer>(capacity, &def, 0.0, 0.0, nullptr);
            // A time limit of 0 means no limit, so queries far from a record are still answered.
            b->SetTimeLimit(0);
        }
        else if (kind == "rec")
        {
            long ms = 0;
            double v = 0;
            words >> ms >> v;
            ASSERT_EQ(b->AddRecord(Nav(ms / 1000.0, v)), 1) << line;
        }
        else if (kind == "query")
        {
            long ms = 0;
            double expected = 0;
            words >> ms >> expected;
            double v = NAN;
            ASSERT_TRUE(b->InterpolateValue(At(ms / 1000.0), &def, v, 0, 0, 0)) << line;
            EXPECT_NEAR(v, expected, 1e-9) << "type " << def.type << ": " << line;
            ++queries;
        }
    }
    // Without this, a file with no queries would pass.
    EXPECT_GT(queries, 0);
}

TEST(RingInterpolation, LimitsAndCodes)
{
    struct sCase
    {
        const char* what;
        std::vector<std::pair<double, double>> records;
        double timeLimit, extrapolationLimit;
        double t;
        int code;
        double value; // NaN when no value
    };
    // Code 1 is a single record or an exact hit, 2 lies between two records, 3 is beyond the pair
    // used, 0 gives no value. The extrapolation limit caps how far the slope is followed: from 3
    // at 11 s with slope 2, a limit of 0.5 s gives 3 + 2 * 0.5 = 4 at 12 s, and a limit of 0 holds
    // the value at 3.
    const sCase cases[] = {
        {"between", {{10, 1}, {11, 3}}, 0, 0, 10.5, 2, 2.0},
        {"hold after", {{10, 1}, {11, 3}}, 0, 0, 12.0, 3, 3.0},
        {"extrapolate after", {{10, 1}, {11, 3}}, 0, 0.5, 12.0, 3, 4.0},
        {"hold before", {{10, 1}, {11, 3}}, 0, 0, 9.0, 3, 1.0},
        {"extrapolate before", {{10, 1}, {11, 3}}, 0, 0.25, 9.0, 3, 0.5},
        {"exact", {{10, 1}, {11, 3}, {12, 8}}, 0, 0, 11.0, 1, 3.0},
        {"exact first", {{10, 1}, {11, 3}}, 0, 0, 10.0, 1, 1.0},
        {"past time limit", {{10, 1}, {11, 3}}, 1, 0, 12.5, 0, NAN},
        {"within time limit", {{10, 1}, {11, 3}}, 1, 0, 11.5, 3, 3.0},
        {"before time limit", {{10, 1}, {11, 3}}, 1, 0, 8.5, 0, NAN},
        {"single record", {{10, 4}}, 2, 0, 11.5, 1, 4.0},
        {"single record out of limit", {{10, 4}}, 2, 0, 12.5, 0, NAN},
        // A 10 s gap under a 2 s limit: 1 s after the earlier record the two
        // records before the gap serve; in the middle nothing does.
        {"near side of a gap", {{0, 0}, {1, 1}, {11, 100}}, 2, 5, 2.0, 3, 2.0},
        {"middle of a gap", {{0, 0}, {1, 1}, {11, 100}}, 2, 5, 6.0, 0, NAN},
        {"gap at the oldest", {{1, 1}, {11, 100}}, 2, 5, 2.0, 3, 1.0},
        {"no limit across a gap", {{0, 0}, {1, 1}, {11, 100}}, 0, 0, 6.0, 2, 50.5},
    };
    for (const sCase& c : cases)
    {
        CNavRingBuffer b(16);
        for (const auto& [t, v] : c.records)
            b.AddRecord(Nav(t, v));
        b.SetTimeLimit(c.timeLimit);
        b.SetExtrapolationLimit(c.extrapolationLimit);
        CRUXTime t1;
        CRUXTime t2;
        const void* e = nullptr;
        const void* l = nullptr;
        EXPECT_EQ(b.FindInterpolationPair(At(c.t), t1, t2, e, l), c.code) << c.what;
        // The odd start value shows that a failed interpolation leaves the output untouched.
        double v = -999;
        const bool got = b.InterpolateValue(At(c.t), nullptr, v, 0, 0, 0);
        EXPECT_EQ(got, !std::isnan(c.value)) << c.what;
        if (got)
            EXPECT_NEAR(v, c.value, 1e-9) << c.what;
        else
            EXPECT_EQ(v, -999) << c.what;
    }
    CNavRingBuffer empty(2);
    double v = 0;
    EXPECT_FALSE(empty.InterpolateValue(At(1), nullptr, v, 0, 0, 0));
    CNavRingBuffer b(2);
    b.AddRecord(Nav(1, 1));
    // A default-constructed time is refused even though the buffer holds a record.
    EXPECT_FALSE(b.InterpolateValue(CRUXTime(), nullptr, v, 0, 0, 0));
}

TEST(RingInterpolation, AnglesAcrossTheWrap)
{
    struct sCase
    {
        int type;
        double a, b;
        double value;
    };
    // The interpolation goes the short way round and then wraps: from 170 to -160 is 30 degrees,
    // so the middle is 185, which becomes -175. Type 1 is averaged plainly, so 359 and 1 give 180.
    const sCase cases[] = {
        {10, 359, 1, 360.0},                                                  // the top of the range is kept, never 180
        {10, 350, 20, 5.0},      {10, 20, 350, 5.0}, {49, -179, 179, -180.0}, // never 0
        {49, 170, -160, -175.0}, {1, 359, 1, 180.0},                          // a range has no wrap
    };
    for (const sCase& c : cases)
    {
        const sObsDef def = Def(c.type);
        CNavRingBuffer b(4, &def, 0, 0, nullptr);
        b.AddRecord(Nav(1, c.a));
        b.AddRecord(Nav(2, c.b));
        double v = 0;
        ASSERT_TRUE(b.InterpolateValue(At(1.5), &def, v, 0, 0, 0));
        EXPECT_NEAR(v, c.value, 1e-9) << c.type << " " << c.a << " " << c.b;
    }
}

// Values a module left far outside the range wrap in one step; values that are no
// number are refused (found by the fuzzer: 1e227 in a history block never ended).
// References: python3's float modulo.
TEST(RingInterpolation, FarAndNonFiniteValues)
{
    struct sCase
    {
        double a, b;
        bool valid;
        double value;
    };
    const double inf = HUGE_VAL;
    // The remainder of -1e20 is -280, which wraps to 80; one non-finite record of the pair is
    // enough to refuse the value.
    const sCase cases[] = {
        {1e20, 1e20, true, 280.0},   {-1e20, -1e20, true, 80.0},
        {1e300, 1e300, true, 360.0}, // an exact multiple keeps the top, as stepping does
        {inf, 1, false, 0},          {1, -inf, false, 0},
        {std::nan(""), 1, false, 0}, {700.5, 700.5, true, 340.5}, // within a span of the range: stepped as before
    };
    const sObsDef def = Def(10);
    for (const sCase& c : cases)
    {
        CNavRingBuffer b(4, &def, 0, 0, nullptr);
        b.AddRecord(Nav(1, c.a));
        b.AddRecord(Nav(2, c.b));
        double v = -1;
        EXPECT_EQ(b.InterpolateValue(At(1.5), &def, v, 0, 0, 0), c.valid) << c.a << " " << c.b;
        if (c.valid)
        {
            EXPECT_NEAR(v, c.value, 1e-9) << c.a;
        }
    }
}

// The fuzzer's history block, loaded and interpolated as its entry point does.
TEST(RingInterpolation, FuzzedHistoryBlockEnds)
{
    const unsigned char input[] = {0x00, 0x00, 0xff, 0x6f, 0x99, 0x03, 0x00, 0x00, 0x6f, 0x00, 0x00, 0x6b, 0x79,
                                   0x66, 0x00, 0x00, 0x00, 0x6f, 0x00, 0x6f, 0x75, 0x66, 0x6b, 0x79, 0x66, 0x00,
                                   0x00, 0x00, 0x6f, 0x75, 0x66, 0x6b, 0x79, 0x66, 0x00, 0x00, 0x00, 0x6f};
    // Bytes 1 to 4 give the record count, byte 5 the buffer capacity, and everything from byte 6
    // on is copied as record data.
    const unsigned char* record = input + 6;
    const size_t size = sizeof input - 6;
    uint32_t claimed = 0;
    std::memcpy(&claimed, input + 1, 4);
    // The process id in the name keeps test runs going on at the same time from sharing a buffer.
    CIpcBuffer writer(CString(("RZ" + std::to_string(getpid() % 100000)).c_str()), 1);
    ASSERT_TRUE(writer.Lock());
    const int types[] = {86};
    const int sizes[] = {56};
    const int recordSizes[] = {56};
    writer.AddBlocks(1, types, sizes, recordSizes);
    std::memcpy(writer.GetBuffer().GetRecordData(0, 0), record, size);
    // The count is taken from the input as it stands and is not tied to the one record the block
    // has room for.
    writer.GetBuffer().SetRecordCount(0, claimed);
    int key = 0;
    // The observation id follows the 16-byte SYSTEMTIME at the start of the record.
    std::memcpy(&key, record + 16, 4);
    writer.Unlock();

    sObsDef def{};
    def.type = 10;
    def.scaleFactor = 1.0;
    // The remainder plus one gives a capacity of 1 to 16, so never an empty ring.
    CNavRingBuffer ring(1 + input[5] % 16, &def, 0.5, 0.2, nullptr);
    ring.SetOptions(claimed & 3);
    ASSERT_TRUE(ring.LoadFromIpcBlock(key, writer));
    ASSERT_GT(ring.GetCount(), 0);
    for (int i = 0; i < ring.GetCount(); ++i)
    {
        double v = -1;
        // Being refused a value is acceptable here; a value that is returned must lie in the
        // range, with both 0 and 360 allowed.
        if (ring.InterpolateValue(ring.TimeAt(i) - 0.05, &def, v, 1.0, 2.0, 0))
        {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 360.0);
        }
    }
}

TEST(RingInterpolation, CalibrationAndLeverArm)
{
    sObsDef def = Def(52, 2.0); // height-like
    def.correction1 = 0.5;
    def.correction2 = 0.25;
    sNodeDef node{};
    node.x = 1.0;
    node.y = 2.0;
    node.z = 3.0;
    CNavRingBuffer b(4, &def, 0, 0, &node);
    b.AddRecord(Nav(1, 10));
    b.AddRecord(Nav(2, 20));
    double v = 0;
    ASSERT_TRUE(b.InterpolateValue(At(1.5), &def, v, 0, 0, -1));
    // Corrections are added before scaling: (15 + 0.5 + 0.25) * 2 = 31.5. The last argument -1
    // leaves the lever arm out, whereas 0 below takes it off.
    EXPECT_NEAR(v, (15 + 0.75) * 2.0, 1e-12);
    // Level vessel: only the arm's height comes off.
    ASSERT_TRUE(b.InterpolateValue(At(1.5), &def, v, 0, 0, 0));
    EXPECT_NEAR(v, 31.5 - 3.0, 1e-12);
    // Tilted: the induced heave of the arm, pitch as the first angle.
    const double pitch = 3.0;
    const double roll = -2.0;
    const double A = pitch * M_PI / 180;
    const double B = roll * M_PI / 180;
    // This is the arm's height after tilting less its height when level, so it is zero for a level
    // vessel.
    const double dz = (std::cos(B) * 3.0 - std::sin(B) * 1.0) * std::cos(A) + std::sin(A) * 2.0 - 3.0;
    ASSERT_TRUE(b.InterpolateValue(At(1.5), &def, v, pitch, roll, 0));
    EXPECT_NEAR(v, 31.5 - dz - 3.0, 1e-12);
    EXPECT_NEAR(b.GetInducedHeave(pitch, roll, -1), dz, 1e-12);
    // Applying the arm is the reverse of removing it, so the same two terms are added here.
    EXPECT_NEAR(b.ApplyLeverArm(31.5, &def, pitch, roll, 0), 31.5 + dz + 3.0, 1e-12);
    const sObsDef flat = Def(1);
    EXPECT_EQ(b.RemoveLeverArm(31.5, &flat, pitch, roll, 0), 31.5);
    CNavRingBuffer noArm(2);
    // Without an arm the induced heave is zero and both heave corrections return their input
    // unchanged.
    EXPECT_EQ(noArm.GetInducedHeave(pitch, roll, 0), 0.0);
    EXPECT_EQ(noArm.CorrectHeave(pitch, roll, 1.5, 0, 0, 0, 0), 1.5);
    EXPECT_EQ(noArm.AddInducedHeaveChange(pitch, roll, 1.5, 0, 0, 0, 0), 1.5);
}

TEST(RingInterpolation, Attitude)
{
    const sObsDef pd = Def(46);
    const sObsDef rd = Def(47);
    const sObsDef hd = Def(48);
    {
        // Only heave valid in the pair: mask 1, pitch and roll stay 0, no arm correction.
        CVRURingBuffer b(8);
        b.SetLeverArm(5, 0, 0, &hd);
        sVRUBufEntry a = Vru(1, 2, 3, 0.4, sVRUBufEntry::kHeaveValid);
        sVRUBufEntry c = Vru(2, 4, 5, 0.8, sVRUBufEntry::kHeaveValid | sVRUBufEntry::kPitchValid);
        b.AddRecord(a);
        b.AddRecord(c);
        double p = 9, r = 9, h = 9;
        int order = -1, mask = -1;
        ASSERT_TRUE(b.InterpolateAttitude(At(1.5), &pd, &rd, &hd, &p, &r, &h, &order, &mask));
        // The mask keeps the bits valid in both records; the pitch bit is set in the second one
        // alone, so it drops out.
        EXPECT_EQ(mask, 1);
        EXPECT_EQ(p, 0.0);
        EXPECT_EQ(r, 0.0);
        EXPECT_NEAR(h, 0.6, 1e-12);
    }
    {
        // Heave delay: heave from around t - 0.5, pitch and roll from around t.
        CVRURingBuffer b(8);
        b.SetHeaveDelay(0.5);
        for (int i = 0; i <= 4; ++i)
        {
            sVRUBufEntry e = Vru(i, i * 1.0, -i * 1.0, i * 10.0);
            b.AddRecord(e);
        }
        double p = 0, r = 0, h = 0, psd = 0;
        int mask = 0;
        ASSERT_TRUE(b.InterpolateAttitude(At(2.25), &pd, &rd, &hd, &p, &r, &h, nullptr, nullptr, nullptr, nullptr,
                                          &mask, &psd, nullptr, nullptr));
        EXPECT_EQ(mask, 7);
        EXPECT_NEAR(p, 2.25, 1e-9);
        EXPECT_NEAR(r, -2.25, 1e-9);
        // The delay moves the heave lookup to 2.25 - 0.5 = 1.75 s, where the series of 10 per
        // second gives 17.5.
        EXPECT_NEAR(h, 17.5, 1e-9);
        EXPECT_NEAR(psd, 0.01, 1e-6);
        // Without a heave definition heave is skipped.
        ASSERT_TRUE(b.InterpolateAttitude(At(2.25), &pd, &rd, nullptr, &p, &r, &h, nullptr, &mask));
        EXPECT_EQ(mask, 6);
        EXPECT_EQ(h, 0.0);
    }
    {
        // Window 0: the lever-arm correction of heave uses means 0, 0, 0.
        CVRURingBuffer b(8);
        b.SetLeverArm(2, -1, 4, &hd);
        b.SetRotationOrder(1);
        sVRUBufEntry a = Vru(1, 2, -1, 0.5);
        sVRUBufEntry c = Vru(2, 2, -1, 0.5);
        b.AddRecord(a);
        b.AddRecord(c);
        double p = 0, r = 0, h = 0;
        int order = 0, mask = 0;
        ASSERT_TRUE(b.InterpolateAttitude(At(1.5), &pd, &rd, &hd, &p, &r, &h, &order, &mask));
        EXPECT_EQ(order, 1);
        const double A = 2 * M_PI / 180, B = -1 * M_PI / 180;
        // The correction uses rotation order 0 whatever the buffer's order.
        const double dz = (std::cos(B) * 4 - std::sin(B) * 2) * std::cos(A) + std::sin(A) * -1 - 4;
        // The two records are alike, so interpolation leaves heave at 0.5 and the whole difference
        // comes from the arm.
        EXPECT_NEAR(h, 0.5 - dz, 1e-12);
    }
    CVRURingBuffer empty(2);
    int mask = 5;
    EXPECT_FALSE(empty.InterpolateAttitude(At(1), &pd, &rd, &hd, nullptr, nullptr, nullptr, nullptr, &mask));
    // An empty buffer returns false before it writes the mask.
    EXPECT_EQ(mask, 5);
}
