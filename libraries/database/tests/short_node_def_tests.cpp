// The short node definition against bytes written out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/ShortNodeDef.h"
#include "libraries/database/tests/hdr_hex_fixture.h"

using namespace hdrhex;

namespace
{
// Runs one record through ShortNodeDefToNodeDef. The vector must hold at least sizeof r bytes,
// since memcpy copies that many without looking at its length; both tests pass 72.
sNodeDef Convert(const Bytes& bytes)
{
    sShortNodeDef r;
    std::memcpy(&r, bytes.data(), sizeof r);
    sNodeDef d;
    std::memset(static_cast<void*>(&d), 0xAB, sizeof d); // nothing of the old node may survive
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot stand
    // in a function that returns sNodeDef.
    EXPECT_TRUE(ShortNodeDefToNodeDef(r, &d));
    return d;
}
} // namespace

TEST(ShortNodeDef, ConvertsEveryFieldAndDefaultsKindAndObject)
{
    struct Case
    {
        const char* what;
        const char* kindAndObject; // bytes 36 to 43
        int type, objectId;
    };
    // A stored 0 counts as not stated: kind 0 becomes 2 and object 0 becomes -2, while 1 and 7
    // pass through unchanged.
    const Case cases[] = {
        {"stated", "01000000 07000000", 1, 7},
        {"node kind and object 0", "00000000 00000000", 2, -2},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        // Key 10003, number 3, prn 9, "Buoy", height kind 25 and type 1, datum
        // selector -1, (430000.5, 5820000.25, -2.5).
        const sNodeDef d = Convert(SparseRecord(72, {{0, "13270000 03000000 09000000 42756f7900"},
                                                     {34, "1901"},
                                                     {36, k.kindAndObject},
                                                     {44, "ffffffff"},
                                                     {48, "00000010c23e1a41 0000001098335641 00000000000004c0"}}));
        EXPECT_EQ(d.id, 10003);
        EXPECT_EQ(d.number, 3);
        EXPECT_EQ(d.prn, 9);
        EXPECT_STREQ(d.name, "Buoy");
        EXPECT_EQ(d.attribute0, 1);
        EXPECT_EQ(d.unitCode, 25);
        EXPECT_EQ(d.coordinateKind, 1);
        EXPECT_EQ(d.type, k.type);
        EXPECT_EQ(d.objectId, k.objectId);
        EXPECT_EQ(d.referenceIndex, -1);
        // The stored X is 27520033 / 64, which a double holds exactly.
        EXPECT_DOUBLE_EQ(d.x, 430000.515625);
        EXPECT_DOUBLE_EQ(d.y, 5820000.25);
        EXPECT_DOUBLE_EQ(d.z, -2.5);
        // Convert filled the target with 0xAB, so a 0 here was written by the conversion.
        EXPECT_EQ(d.sdX, 0.0f);
        EXPECT_EQ(d.sdZ, 0.0f);
        EXPECT_EQ(d.linkFlags, 0);
    }
}

TEST(ShortNodeDef, UnterminatedNameEndsAtTheRecord)
{
    Bytes b(72, 'A');
    const sNodeDef d = Convert(b);
    // The name starts at byte 12, behind three 4-byte integers, so a record without a zero byte
    // leaves 72 - 12 = 60 characters.
    EXPECT_EQ(std::strlen(d.name), 60u);
}
