/*
 * Checks the conversions between stored record layouts at the level of single bytes. Each test
 * fills a raw buffer with a source record, runs a converter and reads the result at fixed offsets,
 * so a shifted or dropped field shows up. Destinations are often prefilled with 0xEE or 0xAB to
 * tell bytes the converter wrote from bytes it left alone. The round-trip tests convert back and
 * pin down which parts return unchanged and which are normalised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrConverters.h"
#include "libraries/database/HeightModel.h"
#include "libraries/database/tests/hdr_hex_fixture.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

// Copies with memcpy because a field's offset need not suit the alignment of T. Nothing checks the
// range: offset plus sizeof(T) must lie within the record.
template <typename T> T Get(const void* rec, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(rec) + offset, sizeof v);
    return v;
}
// The type of v decides how many bytes are written: 2.0f stores four, 9.75 eight. Name T
// explicitly where the literal's type differs from the field's.
template <typename T> void Set(void* rec, size_t offset, T v)
{
    std::memcpy(static_cast<unsigned char*>(rec) + offset, &v, sizeof v);
}

// The step 13 is odd, so 256 consecutive bytes all differ, and a block copied from a slightly
// wrong offset does not compare equal. Pattern(36, 1) starts 1, 14, 27.
std::vector<unsigned char> Pattern(size_t n, unsigned seed)
{
    std::vector<unsigned char> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (unsigned char)(seed + i * 13);
    return b;
}

} // namespace

TEST(HdrConverters, GnssPosition73HeightModelNumber)
{
    const struct
    {
        int32_t word0;
        // In these cases the expected number is word0 less 4: 9 gives 5.
        int32_t number;
    } cases[] = {{4, 0}, {9, 5}, {5, 1}};
    for (const auto& c : cases)
    {
        std::vector<unsigned char> r73(72, 0), r258(712, 0xEE);
        Set(r73.data(), 0, c.word0);
        Set<int32_t>(r73.data(), 24, 77);
        std::strcpy(reinterpret_cast<char*>(r73.data()) + 28, "GNSS 1");
        ConvertGnssPosition73To258(r258.data(), r73.data());
        EXPECT_EQ(Get<int32_t>(r258.data(), 0), -1);
        EXPECT_EQ(Get<int32_t>(r258.data(), 8), c.word0);
        EXPECT_EQ(Get<int32_t>(r258.data(), 616), 77);
        EXPECT_EQ(Get<int32_t>(r258.data(), 32), c.number) << c.word0;
        EXPECT_EQ(Get<float>(r258.data(), 620), ConvertObsStdDev(30, 0, 0.0));
        EXPECT_STREQ(reinterpret_cast<char*>(r258.data()) + 632, "GNSS 1");
        // The last byte was 0xEE before the call, so a zero here shows that the converter fills
        // the record to its end.
        EXPECT_EQ(r258[711], 0);
    }
}

TEST(HdrConverters, GnssPosition205KeepsHeightModel)
{
    std::vector<unsigned char> r205 = Pattern(664, 3), r258(712, 0);
    std::memset(r205.data() + 616, 0, 48);
    std::strcpy(reinterpret_cast<char*>(r205.data()) + 616, "Rover");
    Set(r205.data(), 604, 2.0f);
    ConvertGnssPosition205To258(r258.data(), r205.data());
    EXPECT_EQ(Get<int32_t>(r258.data(), 0), 0);
    // The 576 bytes from offset 16 must arrive unchanged at 32. The word that follows them moves
    // by the same 16 bytes, from 592 to 608.
    EXPECT_EQ(std::memcmp(r258.data() + 32, r205.data() + 16, 576), 0);
    EXPECT_EQ(Get<int32_t>(r258.data(), 608), Get<int32_t>(r205.data(), 592));
    EXPECT_STREQ(reinterpret_cast<char*>(r258.data()) + 632, "Rover");
}

TEST(HdrConverters, Usbl128To260)
{
    // Fields move up by four bytes, so the label at 12 is read back at 16.
    std::vector<unsigned char> r128 = Pattern(36, 1), r260(72, 0xEE);
    std::memset(r128.data() + 12, 'a', 11); // no terminator: at most 10 characters
    ConvertUsbl128To260(r260.data(), r128.data());
    EXPECT_EQ(Get<int32_t>(r260.data(), 0), 0);
    EXPECT_EQ(Get<int32_t>(r260.data(), 4), Get<int32_t>(r128.data(), 0));
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(r260.data()) + 16), 10u);
    EXPECT_EQ(r260[71], 0);
}

TEST(HdrConverters, SystemLayoutsRoundTrip)
{
    std::vector<unsigned char> old = Pattern(512, 7);
    sSysDef sys;
    ConvertSystem512To776(&sys, old.data());
    EXPECT_EQ(sys.recordSize, 776);
    EXPECT_EQ(sys.version, 2);
    EXPECT_EQ(sys.name[75], 0);
    EXPECT_EQ(std::memcmp(reinterpret_cast<unsigned char*>(&sys) + 8, old.data(), 72), 0);
    EXPECT_EQ(sys.reservedInt680, Get<int32_t>(old.data(), 416));
    EXPECT_EQ(sys.settingE, old[432]);
    EXPECT_EQ(sys.path2[0], 0);

    std::vector<unsigned char> back(512, 0xEE);
    ConvertSystem776To512(back.data(), &sys);
    EXPECT_EQ(std::memcmp(back.data(), old.data(), 147), 0);
    // The trip is not lossless here: the pattern held 7 + 408 * 13 = 5311, which is 191 as a byte,
    // but 0 comes back.
    EXPECT_EQ(back[408], 0);
    EXPECT_EQ(Get<int32_t>(back.data(), 412), 1);
    EXPECT_EQ(back[433], 0xEE); // only the mapped bytes are written

    std::vector<unsigned char> old148 = Pattern(148, 9);
    // sys still holds the fields of the 512-byte record, yet path1 must come out empty.
    ConvertSystem148To776(&sys, old148.data());
    EXPECT_EQ(sys.path1[0], 0);
    std::vector<unsigned char> back148(148, 0);
    ConvertSystem776To148(back148.data(), &sys);
    // The comparison stops before byte 147, where the pattern holds 128 but the converted record
    // must end in 0.
    EXPECT_EQ(std::memcmp(back148.data(), old148.data(), 147), 0);
    EXPECT_EQ(back148[147], 0);
}

TEST(HdrConverters, EsDtmRoundTripKeepsMappedFields)
{
    std::vector<unsigned char> old(568, 0);
    Set<int32_t>(old.data(), 4, 1234);             // system id
    Set<int32_t>(old.data(), 304, 3);              // DTM type
    Set<int32_t>(old.data(), 12, 0x30003 | 0x400); // only the masked bits survive
    Set<int32_t>(old.data(), 8, 2);
    Set<int32_t>(old.data(), 392, 1);
    Set<int32_t>(old.data(), 532, 5);
    old[332] = 1;
    Set(old.data(), 552, 9.75);
    std::strcpy(reinterpret_cast<char*>(old.data()) + 44, "layer.dtm");
    sEsDtmDef def;
    ConvertOldDefinitionRecord(&def, old.data());
    EXPECT_EQ(Get<uint16_t>(&def, 4), 1);
    EXPECT_EQ(Get<int32_t>(&def, 8), 1234);
    EXPECT_EQ(Get<int32_t>(&def, 12), 3);
    const uint32_t options = Get<uint32_t>(&def, 760);
    // Bit 0x400 is masked out, and the four nonzero settings at 8, 332, 392 and 532 each add one
    // bit, which gives 0x71143.
    EXPECT_EQ(options, 0x30003u | (1u << 12) | (1u << 6) | (1u << 8) | (1u << 18));
    EXPECT_EQ(Get<double>(&def, 496), 9.75);
    EXPECT_STREQ(reinterpret_cast<char*>(&def) + 504, "layer.dtm");

    std::vector<unsigned char> back(568, 0);
    ConvertEsDtm768To568(back.data(), &def);
    EXPECT_EQ(Get<int32_t>(back.data(), 0), 568);
    EXPECT_EQ(Get<int32_t>(back.data(), 4), 1234);
    EXPECT_EQ(Get<int32_t>(back.data(), 12), 0x30003);
    // The settings travel as single bits, so their size is lost: the 2 stored here and the 5 at
    // 532 both return as 1.
    EXPECT_EQ(Get<int32_t>(back.data(), 8), 1);
    EXPECT_EQ(Get<int32_t>(back.data(), 532), 1);
    EXPECT_EQ(back[332], 1);
    EXPECT_EQ(Get<double>(back.data(), 552), 9.75);

    // Only version 1 records go back.
    Set<uint16_t>(&def, 4, 2);
    std::vector<unsigned char> untouched(568, 0xAB);
    ConvertEsDtm768To568(untouched.data(), &def);
    // A conversion would have stored the size 568, or 0x238, and so put 0x38 in this byte.
    EXPECT_EQ(untouched[0], 0xAB);
}

// Old records and what they become, all written out by hand in stored form.
TEST(HdrConverters, StoredBytesOfConvertedRecords)
{
    using hdrhex::Bytes;
    using hdrhex::SparseRecord;
    {
        // USBL transponder: keys 1 and 2, node 3, labels "TP1" and "ABCDEFGHIJK"
        // (the second fills its 11 bytes: ten characters are carried).
        const Bytes r128 =
            SparseRecord(36, {{0, "01000000 02000000 03000000 54503100"}, {23, "4142434445464748494a4b 0000"}});
        Bytes r260(72, 0xEE);
        ConvertUsbl128To260(r260.data(), r128.data());
        // The whole record is compared, so the gaps between fields must have been cleared of 0xEE
        // as well.
        EXPECT_EQ(r260, SparseRecord(72, {{4, "01000000 02000000 03000000 54503100"}, {27, "4142434445464748494a00"}}));
    }
    {
        // GNSS position 205: keys 1, 2, 3, object 4, a height model with its
        // number 1 and first value 1.0, carried words 5, 6, 7, standard
        // deviations 0.5, 1, 2 and the name "Antenna".
        const Bytes r205 = SparseRecord(664, {{0, "01000000 02000000 03000000 04000000 01000000"},
                                              {568, "000000000000f03f"},
                                              {592, "05000000 06000000 07000000 0000003f 0000803f 00000040"},
                                              {616, "416e74656e6e6100"}});
        Bytes r258(712, 0xEE);
        ConvertGnssPosition205To258(r258.data(), r205.data());
        // Converted as double and then narrowed, since the stored floats are compared bit for bit.
        const float sd[3] = {float(UnitsToMeters(0.5)), float(UnitsToMeters(1.0)), float(UnitsToMeters(2.0))};
        Bytes want = SparseRecord(712, {{8, "01000000 02000000 03000000 04000000"},
                                        {32, "01000000"},
                                        {584, "000000000000f03f"},
                                        {608, "05000000 06000000 07000000"},
                                        {632, "416e74656e6e6100"}});
        std::memcpy(want.data() + 620, sd, sizeof sd); // 205 keeps survey units, 258 metres
        EXPECT_EQ(r258, want);
    }
}
