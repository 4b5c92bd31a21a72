/*
 * Checks the helpers that take a record type number and the raw bytes of an observation record,
 * and find its source keys, auxiliary field, size and time. Most tests build a record, run a table
 * of types over it and print the type when a case fails. For keys the record holds a number at
 * each place that names its own offset, so an expected value also states where it must be read.
 * For sizes and times the record starts as zeros and only the fields under test are filled in.
 */
#include "libraries/ipc/ObsRecordHelpers.h"

#include "libraries/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A record head whose int32 at byte n is 1000 + n, so that every offset read is visible.
std::vector<char> MarkedRecord()
{
    // The 16 bytes past the head are marked too, so a read just behind the head also gives a
    // recognisable number.
    std::vector<char> bytes(kObsRecordHeadBytes + 16, 0);
    for (size_t n = 0; n + 4 <= bytes.size(); n += 4)
    {
        // A result of 1016 thus means the int32 at byte 16, and 1072 the one at byte 72.
        const int32_t v = static_cast<int32_t>(1000 + n);
        std::memcpy(&bytes[n], &v, 4);
    }
    return bytes;
}

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. The caller
// must leave room for four bytes from there on.
void SetInt(std::vector<char>& bytes, size_t at, int32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// One row per record type. Type 48, for example, expects key 1020 and auxiliary value 1072, read
// from bytes 20 and 72; 0 stands for a type without such a field. Negative keys are not read from
// the record: type 6 gives -1000000 less the extra 5.
struct sKeyCase
{
    int type;
    int key; // GetRecordSourceKey with extra 5
    bool listed;
    int aux;
};

// Source keys, listing and auxiliary fields of every record type treated specially.
const sKeyCase kKeyCases[] = {
    {6, -1000005, true, 0}, {7, -10003, true, 0},    {8, -10004, true, 0},     {9, 1016, true, 0},
    {10, 1016, true, 0},    {11, 1016, true, 0},     {23, -10001, false, 0},   {24, 1016, false, 0},
    {25, 1016, false, 0},   {26, 1016, true, 0},     {35, 1032, true, 0},      {39, 1016, true, 0},
    {40, 1016, true, 0},    {41, -10006, true, 0},   {48, 1020, false, 1072},  {49, 1016, true, 0},
    {54, 1016, false, 0},   {55, 1020, false, 1072}, {59, 1016, false, 0},     {64, 0, false, 0},
    {68, -10002, true, 0},  {69, 1016, true, 0},     {73, 1016, true, 1036},   {83, 1020, false, 1072},
    {84, 1016, false, 0},   {86, 1016, true, 0},     {87, 1008, false, 0},     {89, 1016, true, 0},
    {91, 1020, false, 0},   {99, -10005, false, 0},  {100, 1020, false, 1028}, {110, 1016, false, 1036},
    {115, 1004, true, 0},   {116, 1004, true, 0},    {117, 0, false, 0},       {123, 1020, false, 1056},
    {1, 0, false, 0},       {12, 0, false, 0},       {200, 0, false, 0},
};
} // namespace

TEST(ObsRecordHelpers, KeysListingAndAuxiliaryFieldsPerRecordType)
{
    const std::vector<char> record = MarkedRecord(); // byte 20 holds 1020: bit 5 of 1020 (0x3FC) is set
    for (const sKeyCase& c : kKeyCases)
    {
        EXPECT_EQ(GetRecordSourceKey(c.type, record.data(), 5), c.key) << c.type;
        EXPECT_EQ(IsListedRecordType(c.type, record.data()), c.listed) << c.type;
        EXPECT_EQ(GetRecordAuxField(c.type, record.data()), c.aux) << c.type;
    }
    // A null record yields key 0 even for type 11, which otherwise reads its key from byte 16.
    EXPECT_EQ(GetRecordSourceKey(11, nullptr, 0), 0);
}

TEST(ObsRecordHelpers, RecordSeventyThreeIsListedOnlyWithBitFive)
{
    std::vector<char> record = MarkedRecord();
    // The bit alone, all bits below it, and everything except it: only bit 5 may decide, whatever
    // the other bits are.
    for (const auto& [flags, listed] :
         std::vector<std::pair<int32_t, bool>>{{0x20, true}, {0x1F, false}, {~0x20, false}})
    {
        SetInt(record, 20, flags);
        EXPECT_EQ(IsListedRecordType(73, record.data()), listed) << flags;
        EXPECT_EQ(IsFlaggedRecord73(73, record.data()), listed) << flags;
        // Type 110 is not flagged even when the bit is set, so the function must look at the type
        // as well.
        EXPECT_FALSE(IsFlaggedRecord73(110, record.data()));
    }
}

// The two arguments feed different types: type 6 takes the 9 and gives -1000009, type 26 takes the
// 4 and gives -4. The other negative keys are fixed, and a type without a special key, such as 11,
// gives 0.
TEST(ObsRecordHelpers, SpecialKeys)
{
    const std::pair<int, int> cases[] = {{6, -1000009}, {7, -10003},  {8, -10004},  {23, -10001}, {26, -4},
                                         {41, -10006},  {64, -10007}, {68, -10002}, {99, -10005}, {11, 0}};
    for (const auto& [type, key] : cases)
        EXPECT_EQ(GetSpecialSourceKey(type, 4, 9), key) << type;
    // Record type 64 has no key in the record but a special one.
    const std::vector<char> record = MarkedRecord();
    EXPECT_EQ(GetRecordSourceKey(64, record.data(), 0), 0);
}

// Types 35, 39, 40 and 49 carry three sources each, at different distances: 32, 48 and 64 for type
// 35, but 16, 36 and 52 for type 40. The others contribute one key, which for type 12 is the 0 of
// a type without a source.
TEST(ObsRecordHelpers, CollectedKeys)
{
    const std::vector<char> record = MarkedRecord();
    const std::pair<int, std::set<int>> cases[] = {
        {35, {1032, 1048, 1064}},
        {39, {1016, 1032, 1048}},
        {40, {1016, 1036, 1052}},
        {49, {1016, 1036, 1052}},
        {11, {1016}},
        {86, {1016}},
        {7, {-10003}},
        {12, {0}},
    };
    for (const auto& [type, expected] : cases)
    {
        std::set<int> keys;
        CollectRecordSourceKeys(keys, type, record.data(), 0);
        EXPECT_EQ(keys, expected) << type;
    }
}

// A size comes from the type and the counts stored in the head, and 0 means no usable record. The
// limit is inclusive: type 83 needs 80 bytes and passes with a limit of 80, while type 55 needs
// 176 and is refused at 175. Types of fixed size obey it as well, as type 40 shows with 120
// against 100.
TEST(ObsRecordHelpers, SizesFromCountsAreBounded)
{
    struct sCase
    {
        int type;
        std::vector<std::pair<size_t, int32_t>> fields;
        int64_t limit;
        int size;
    };
    const sCase cases[] = {
        {100, {{104, -3}, {100, 10}}, INT32_MAX, 310},
        {100, {{104, 3}, {100, -10}}, INT32_MAX, 0},               // a negative count is no record
        {100, {{104, INT32_MIN}, {100, INT32_MAX}}, INT32_MAX, 0}, // would overflow 32 bits
        {55, {{76, 2}}, INT32_MAX, 176},
        {55, {{76, 2}}, 175, 0}, // passes the block's record size
        {83, {{76, 0}}, 80, 80},
        {59, {{56, 2}, {52, 3}}, INT32_MAX, 112 + 4 * 21},
        {73, {{56, 7}}, INT32_MAX, 111},
        {110, {{56, -1}}, INT32_MAX, 0},
        {84, {{28, 4}}, INT32_MAX, 36},
        {87, {{32, 8}}, INT32_MAX, 48},
        {89, {{24, 0}}, INT32_MAX, 28},
        {123, {{52, 1}}, INT32_MAX, 180},
        {123, {{52, 0x7FFFFFFF}}, INT32_MAX, 0},
        {6, {}, INT32_MAX, 240},
        {35, {}, INT32_MAX, 256},
        {117, {}, INT32_MAX, 24},
        {40, {}, INT32_MAX, 120},
        {40, {}, 100, 0},
        {12, {}, INT32_MAX, 0},
    };
    for (const sCase& c : cases)
    {
        // Only the head is allocated, so the size has to be found without reading beyond it.
        std::vector<char> record(kObsRecordHeadBytes, 0);
        for (const auto& [at, value] : c.fields)
            SetInt(record, at, value);
        EXPECT_EQ(GetObsRecordSize(c.type, record.data(), c.limit), c.size) << c.type;
    }
}

// The mapping cannot be reversed: observation types 1, 2, 40 and 109 all lead to record type 11.
// Numbers without a record, negative ones included, give 0.
TEST(ObsRecordHelpers, RecordTypeOfObservationType)
{
    const std::pair<int, int> cases[] = {
        {0, 0},    {114, 0}, {-1, 0},    {1, 11},    {2, 11},   {14, 0},    {19, 0},   {20, 9},  {24, 0},
        {29, 0},   {30, 35}, {32, 35},   {33, 10},   {34, 23},  {35, 6},    {36, 26},  {37, 0},  {39, 0},
        {40, 11},  {41, 7},  {42, 8},    {43, 39},   {45, 39},  {46, 40},   {47, 40},  {48, 40}, {50, 48},
        {53, 54},  {54, 55}, {55, 59},   {58, 0},    {60, 69},  {62, 0},    {63, 73},  {64, 55}, {68, 35},
        {73, 83},  {74, 84}, {75, 87},   {76, 91},   {77, 0},   {78, 89},   {80, 48},  {89, 0},  {90, 100},
        {96, 110}, {98, 73}, {110, 115}, {111, 116}, {112, 73}, {113, 123}, {109, 11},
    };
    for (const auto& [obsType, recordType] : cases)
        EXPECT_EQ(RecordTypeOfObsType(obsType), recordType) << obsType;
}

TEST(ObsRecordHelpers, TimeTags)
{
    // SYSTEMTIME counts whole milliseconds; a quarter of a second is exactly 250 of them, so the
    // time survives the conversion and can be compared for equality.
    const CRUXTime t(2024, 3, 5, 6, 7, 8.25);
    const SYSTEMTIME st = CRUXTimeToSystemTime(t);
    // The time tag sits at a different byte in each of these types.
    const std::pair<int, size_t> cases[] = {{11, 0}, {41, 32}, {48, 2}, {123, 2}, {115, 40}, {116, 24}};
    for (const auto& [type, at] : cases)
    {
        std::vector<char> record(kObsRecordHeadBytes, 0);
        std::memcpy(&record[at], &st, sizeof st);
        EXPECT_EQ(GetRecordTime(type, record.data()), t) << type;
    }
    std::vector<char> record(kObsRecordHeadBytes, 0);
    const int32_t day = 60000;
    const double seconds = 123.5;
    // Type 87 stores no SYSTEMTIME but a day number at byte 16 and the seconds of that day as a
    // double at byte 24.
    std::memcpy(&record[16], &day, 4);
    std::memcpy(&record[24], &seconds, 8);
    EXPECT_EQ(GetRecordTime(87, record.data()), CRUXTime(sMjdTime{60000, 123.5}));
    EXPECT_FALSE(GetRecordTime(117, record.data()).IsValid());
    // An all-zero SYSTEMTIME has month 0 and day 0, which must come out as an invalid time and not
    // as some early date.
    EXPECT_FALSE(GetRecordTime(11, std::vector<char>(kObsRecordHeadBytes, 0).data()).IsValid());
}

// With the values 1.0 and 0.5 each accepted case moves the time by half a second times (2 -
// reference + k): reference 0 with k = 2 gives 2.0 seconds. A reference above 2 leaves the time at
// base and returns its excess over 2, so 7 returns 5.
TEST(ObsRecordHelpers, TimeAtReferencePoints)
{
    const CRUXTime base(sMjdTime{60000, 86399.5});
    using Fn = int (*)(CRUXTime&, int, const CRUXTime&, double, double);
    const Fn fns[] = {TimeAtReference0, TimeAtReference1, TimeAtReference2};
    struct sCase
    {
        int k;
        int reference;
        double offset; // expected seconds after base (0 when left at base)
        int result;
    };
    const sCase cases[] = {
        {0, 2, 0.0, 0}, {1, 2, 0.5, 0}, {2, 2, 1.0, 0},       {0, 0, 1.0, 0},
        {2, 0, 2.0, 0}, {1, 1, 1.0, 0}, {0, 0x10001, 0.5, 0}, // only the low 16 bits count
        {0, 3, 0.0, 1}, {2, 7, 0.0, 5},
    };
    for (const sCase& c : cases)
    {
        CRUXTime out;
        EXPECT_EQ(fns[c.k](out, c.reference, base, 1.0, 0.5), c.result) << c.k << " " << c.reference;
        // A tolerance is needed because the difference of two times is a computed floating-point
        // value.
        EXPECT_NEAR(out - base, c.offset, 1e-9) << c.k << " " << c.reference;
    }
    // The addition carries into the next day.
    CRUXTime out;
    TimeAtReference2(out, 0, base, 1.0, 0.5);
    // 86399.5 + 2.0 = 86401.5 seconds, which is 1.5 seconds into day 60001.
    EXPECT_EQ(out, CRUXTime(sMjdTime{60001, 1.5}));
}
