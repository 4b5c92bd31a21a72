/*
 * Checks the stored form of the ADCP settings and results against streams put together by hand,
 * byte for byte. Both streams start with a version of 1 and a record count; a settings record
 * takes 80 bytes, a results record 152 bytes followed by 48 for each of its cells. The tests write
 * maps out, read them back and feed in streams with a wrong version or too little data, where run
 * turns the archive's exception into a code to compare. Each test builds its own maps, but within
 * a test one map may pass through several reads in turn.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

using namespace Rux::Adcp;
using ArchiveTest::Bytes;

namespace
{
// Returns 0 when fn finishes and the exception's code when the archive throws; other exceptions
// pass through and fail the test. The message is written only on failure, so after a success it
// keeps its old text.
template <typename Fn> int run(Fn fn, std::string* message = nullptr)
{
    try
    {
        fn();
        return 0;
    }
    catch (const Rux::IArchiveException& e)
    {
        if (message)
            *message = e.what();
        return e.code();
    }
}

// An 80-byte settings record built by hand.
Bytes settings_record(int32_t id, uint16_t flags, double speedMax, uint8_t filler)
{
    // The offsets are version 0, key 20, flags 24, highest and lowest speed 32 and 40, highest and
    // lowest depth 64 and 72. The gaps at 4 to 19, 26 to 31 and 48 to 63 hold the filler, so a
    // reader or writer that clears them is noticed.
    Bytes b;
    b.i32(1);
    for (int i = 0; i < 16; ++i)
        b.raw(&filler, 1);
    b.i32(id).u16(flags);
    for (int i = 0; i < 6; ++i)
        b.raw(&filler, 1);
    b.f64(speedMax).f64(0.5);
    for (int i = 0; i < 16; ++i)
        b.raw(&filler, 1);
    b.f64(30.0).f64(2.0);
    return b;
}
} // namespace

TEST(AdcpSettings, NewRecordLayout)
{
    const auto record = sAdcpSettingsRecord::make(113000001);
    Bytes expected;
    expected.i32(1);
    // Four zero words put the key at offset 20; the fourteen after it fill the record up: 4 + 16 +
    // 4 + 56 = 80.
    for (int i = 0; i < 4; ++i)
        expected.i32(0);
    expected.i32(113000001);
    for (int i = 0; i < 14; ++i)
        expected.i32(0);
    ASSERT_EQ(expected.data.size(), 80u);
    EXPECT_EQ(std::vector<char>(record.bytes.begin(), record.bytes.end()), expected.data);
}

TEST(AdcpSettings, StreamBytesAndRoundTrip)
{
    // The extra bit 0x100 has to come back in filter_flags() as part of 0x109, so the flags are
    // not masked to the named ones. The filler 0xAB makes the gaps differ from a new record's
    // zeros.
    const auto first = settings_record(7, kAdcpRejectByQuality | kAdcpRejectByDepth | 0x100, 3.0, 0xAB);
    const auto second = settings_record(113000002, kAdcpRejectBySpeed, 1.5, 0x00);
    ASSERT_EQ(first.data.size(), 80u);
    const auto stream = Bytes().i32(1).u32(2).append(first).append(second).data;

    AdcpSettingsMap settings;
    Rux::ByteVectorArchive in(stream);
    EXPECT_EQ(CAdcpSettingsSerializer::serialize_from(in, settings), 2u);
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings.at(7).filter_flags(), 0x109);
    EXPECT_EQ(settings.at(7).speed_max(), 3.0);
    EXPECT_EQ(settings.at(7).speed_min(), 0.5);
    EXPECT_EQ(settings.at(7).depth_max(), 30.0);
    EXPECT_EQ(settings.at(7).depth_min(), 2.0);

    std::vector<char> written;
    Rux::ByteVectorArchive out(written);
    CAdcpSettingsSerializer::serialize_to(out, settings);
    EXPECT_EQ(written, stream) << "uninterpreted bytes are carried unchanged";
}

TEST(AdcpSettings, ReadCases)
{
    AdcpSettingsMap settings;
    // The map starts with an entry so that an empty stream proves that reading replaces the
    // contents and does not add to them.
    settings[1] = sAdcpSettingsRecord::make(1);

    const auto empty = Bytes().i32(1).u32(0).data;
    Rux::ByteVectorArchive a(empty);
    EXPECT_EQ(CAdcpSettingsSerializer::serialize_from(a, settings), 0u);
    EXPECT_TRUE(settings.empty());

    // The same key twice: the second record stays.
    const auto twice =
        Bytes().i32(1).u32(2).append(settings_record(5, 1, 1.0, 0)).append(settings_record(5, 2, 2.0, 0)).data;
    Rux::ByteVectorArchive b(twice);
    // The return value counts the records read, 2 here, and not the entries left in the map, which
    // is 1.
    EXPECT_EQ(CAdcpSettingsSerializer::serialize_from(b, settings), 2u);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.at(5).filter_flags(), 2);

    std::string message;
    const auto bad = Bytes().i32(2).u32(0).data;
    Rux::ByteVectorArchive c(bad);
    EXPECT_EQ(run([&] { CAdcpSettingsSerializer::serialize_from(c, settings); }, &message), 7);
    EXPECT_NE(message.find("Unsupported version in Rux::Adcp::CAdcpSettingsSerializer::serialize_from"),
              std::string::npos);

    // A count beyond the data keeps the records read so far.
    const auto short_stream = Bytes().i32(1).u32(1000000).append(settings_record(9, 0, 0, 0)).data;
    // One record follows a count of 1000000, so the read fails on the second. A size of 1 also
    // shows that key 5 from the earlier read is gone.
    Rux::ByteVectorArchive d(short_stream);
    EXPECT_NE(run([&] { CAdcpSettingsSerializer::serialize_from(d, settings); }), 0);
    EXPECT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings.count(9), 1u);
}

TEST(AdcpResults, StreamBytesAndCells)
{
    AdcpResultsMap results;
    // The cell count in this record is left unset on purpose of the check below: the writer has to
    // take it from the cells vector. The marks at byte 100 of the record and byte 47, the last of
    // a cell, show whether both are carried whole.
    sAdcpResultEntry three;
    three.record.set_key(20);
    three.record.bytes[100] = 0x5A;
    three.cells.resize(3);
    three.cells[1].bytes[47] = 0x77;
    results[20] = three;
    sAdcpResultEntry none;
    // Key 10 is added after key 20 but is expected first in the stream, so the writer has to go by
    // key and not by order of insertion.
    none.record.set_key(10);
    results[10] = none;

    std::vector<char> written;
    Rux::ByteVectorArchive out(written);
    CAdcpResultsSerializer::serialize_to(out, results);

    Bytes expected;
    expected.i32(1).u32(2);
    sAdcpResultRecord r10 = none.record;
    expected.raw(r10.bytes.data(), 152);
    sAdcpResultRecord r20 = three.record;
    // Only the expected copy gets the count of 3; three.record itself stays as it was.
    r20.set_cell_count(3);
    expected.raw(r20.bytes.data(), 152);
    for (const auto& cell : three.cells)
        expected.raw(cell.bytes.data(), 48);
    ASSERT_EQ(written.size(), 8u + 152 + 152 + 3 * 48);
    EXPECT_EQ(written, expected.data);
    // Offsets of the interpreted fields in the written bytes.
    EXPECT_EQ(written[8 + 0], 1);
    // The record of key 10 has no cells and takes 152 bytes after the 8-byte head, so key 20's
    // record starts at 160, its key is at 180 and its cell count at 196.
    EXPECT_EQ(written[8 + 152 + 20], 20);
    EXPECT_EQ(written[8 + 152 + 36], 3);
    EXPECT_EQ(written[8 + 152 + 152], 1) << "a default cell starts with the byte 1";

    AdcpResultsMap read;
    Rux::ByteVectorArchive in(written);
    CAdcpResultsSerializer::serialize_from(in, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(20).cells.size(), 3u);
    EXPECT_EQ(read.at(20).cells[1].bytes[47], 0x77);
    EXPECT_EQ(read.at(20).record.bytes[100], 0x5A);
    EXPECT_TRUE(read.at(10).cells.empty());
    // Nothing may be left over: a reader that took too few cells would still find bytes here.
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(AdcpResults, ReadErrors)
{
    AdcpResultsMap results;
    std::string message;
    const auto bad = Bytes().i32(0).u32(0).data;
    Rux::ByteVectorArchive a(bad);
    EXPECT_EQ(run([&] { CAdcpResultsSerializer::serialize_from(a, results); }, &message), 7);
    EXPECT_NE(message.find("Unsupported version in Rux::Adcp::CAdcpResultsSerializer::serialize_from"),
              std::string::npos);

    // A record that claims far more cells than follow fails without holding the entry.
    sAdcpResultRecord record;
    record.set_version(1);
    record.set_key(4);
    // This count would need about 206 GB of cells, while the stream holds a single one of 48
    // bytes.
    record.set_cell_count(0xFFFFFFFFu);
    const auto stream = Bytes().i32(1).u32(1).raw(record.bytes.data(), 152).raw(std::string(48, '\0').data(), 48).data;
    Rux::ByteVectorArchive b(stream);
    EXPECT_NE(run([&] { CAdcpResultsSerializer::serialize_from(b, results); }), 0);
    // An entry may enter the map only once all its cells are read, so a failure among the cells
    // leaves no half-filled result behind.
    EXPECT_TRUE(results.empty());
}
