/*
 * Tests the writer and reader of history files, mostly by comparing the bytes on disk with offsets
 * worked out by hand. A file starts with a 4-byte block count, an 8-byte block head and a 312-byte
 * header record, 324 bytes together. Definitions may follow, closed by another 8-byte head, and
 * then come the event records, each followed by 8 bytes for its code or block type and the size of
 * its payload. Records of one group are chained by links that are patched when the next of the
 * group is written. A file is opened to write, append or read, and the later tests cover the
 * modes, paths and message boxes around this.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Core/session/HistoryFile.h"
#include "Core/session/tests/session_test_support.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/tests/message_box_script.h"

namespace
{
using SessionHistory::CHistoryFile;
using SessionHistory::sHistoryEvt;

// Values are copied out instead of read through a cast pointer, as records can begin at odd
// offsets: with the definitions below the first event lies at 3269.
uint32_t HistoryU32At(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The record is taken as raw bytes, so the layout of sHistoryEvt in memory is also its layout in
// the file. The offsets in these tests count on 312 bytes for it.
sHistoryEvt HistoryRecordAt(const std::string& bytes, size_t offset)
{
    sHistoryEvt record;
    std::memcpy(&record, bytes.data() + offset, sizeof record);
    return record;
}

// SYSTEMTIME has the day of the week between month and day, so this is Thursday, 17 December 2026,
// 10:30. Tests tell their records apart by the second alone.
SYSTEMTIME HistoryTime(WORD second)
{
    return SYSTEMTIME{2026, 12, 4, 17, 10, 30, second, 250};
}

// A definitions section of the shape the database writes: four blocks and a
// computation stream with one computation of two entries.
std::vector<SessionHistory::HistoryDefinitionSection> HistoryDefinitions()
{
    std::vector<SessionHistory::HistoryDefinitionSection> sections = {
        {true, 5, std::vector<uint8_t>(384, 0x11)},
        {true, 43, std::vector<uint8_t>(776 * 2, 0x22)},
        {true, 40, std::vector<uint8_t>(240, 0x33)},
        {true, 38, std::vector<uint8_t>(128 * 3, 0x44)},
    };
    // The computation stream carries its counts inside: after the first byte a 32-bit 1 for the
    // computations, then 176 bytes, a 32-bit 2 for the entries and two entries of 80 bytes.
    std::vector<uint8_t> computations = {6, 1, 0, 0, 0};
    computations.resize(computations.size() + 176, 0x55);
    computations.insert(computations.end(), {2, 0, 0, 0});
    computations.resize(computations.size() + 160, 0x66);
    // With the first field false the section is written without the 8-byte head that the four
    // blocks get.
    sections.push_back({false, 0, computations});
    return sections;
}

// The four block heads count 32 bytes, the blocks 2560 and the stream 345, which makes 2937. A
// change to HistoryDefinitions must be repeated here, or the offsets of the events go wrong.
constexpr size_t kHistoryDefinitionsSize = 4 * 8 + 384 + 776 * 2 + 240 + 128 * 3 + 5 + 176 + 4 + 160;

TEST(HistoryFile, FreshFileAndDefinitions)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    CHistoryFile file;
    ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 77, "template.db"));
    // The bytes are read while the file is still open: Open itself puts the header on disk,
    // without waiting for Close.
    std::string bytes = session_test::ReadAll(path);
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(HistoryU32At(bytes, 0), 1u);
    EXPECT_EQ(HistoryU32At(bytes, 4), 35u);
    EXPECT_EQ(HistoryU32At(bytes, 8), 312u);
    sHistoryEvt header = HistoryRecordAt(bytes, 12);
    EXPECT_EQ(header.link, SessionHistory::kHistoryNoOffset);
    EXPECT_EQ(header.fix, 77);
    EXPECT_STREQ(header.text, "template.db");
    EXPECT_EQ(header.number + header.settings + header.session + header.type + header.code, 0);

    EXPECT_TRUE(file.WriteDefinitions(HistoryDefinitions()));
    EXPECT_TRUE(file.Close());
    bytes = session_test::ReadAll(path);
    ASSERT_EQ(bytes.size(), 324 + kHistoryDefinitionsSize + 8);
    // The block count is the header plus the five sections. The closing 8-byte head, type 35 with
    // size 0, is not counted in it.
    EXPECT_EQ(HistoryU32At(bytes, 0), 6u);
    EXPECT_EQ(HistoryU32At(bytes, bytes.size() - 8), 35u);
    EXPECT_EQ(HistoryU32At(bytes, bytes.size() - 4), 0u);
}

// The link of a record is unknown when it is written, as the next record of its group does not
// exist yet. A later event of the group goes back and fills it in, so the last of a group keeps
// the no-offset value.
TEST(HistoryFile, EventsChainPerGroup)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    CHistoryFile file;
    ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 0, "t.db"));
    ASSERT_TRUE(file.WriteDefinitions(HistoryDefinitions()));
    // The first event follows the 324 bytes of header, the definitions and their closing head: 324
    // + 2937 + 8 = 3269. Events without payload then repeat every 320 bytes.
    const size_t first = 324 + kHistoryDefinitionsSize + 8;
    const size_t stride = 312 + 8;
    // Play, Play, Pause share group 101; Next Line starts group 107.
    EXPECT_TRUE(file.WriteEvent(102, HistoryTime(2), 10, "a.db"));
    EXPECT_TRUE(file.WriteEvent(102, HistoryTime(3), 11, "a.db"));
    EXPECT_TRUE(file.WriteEvent(109, HistoryTime(4), 12, "Line 7"));
    EXPECT_TRUE(file.WriteEvent(104, HistoryTime(5), 13, "a.db"));
    // An event of code 111 is stored with its fix raised by one, so the table below expects 42.
    EXPECT_TRUE(file.WriteEvent(111, HistoryTime(6), 41, ""));
    EXPECT_TRUE(file.Close());

    const std::string bytes = session_test::ReadAll(path);
    ASSERT_EQ(bytes.size(), first + 5 * stride);
    struct Expected
    {
        int32_t group;
        uint32_t code;
        uint64_t link;
        int32_t fix;
    };
    const uint64_t none = SessionHistory::kHistoryNoOffset;
    // A patched link keeps its high half all bits set.
    const auto patched = [](size_t offset) { return 0xFFFFFFFF00000000ull | offset; };
    // The second Play links past the Next Line record to the Pause: 3269 + 3 * 320 = 4229. Events
    // 2, 3 and 4 are the last of their groups and have no link.
    const Expected expected[] = {
        {101, 102, patched(first + stride), 10},
        {101, 102, patched(first + 3 * stride), 11},
        {107, 109, none, 12},
        {101, 104, none, 13},
        {111, 111, none, 42},
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const size_t at = first + i * stride;
        const sHistoryEvt record = HistoryRecordAt(bytes, at);
        // Inside the record both type and code hold the group. The event's own code, such as 102
        // in group 101, stands in the 4 bytes behind the record, and the reader takes it from
        // there.
        EXPECT_EQ(record.type, expected[i].group) << i;
        EXPECT_EQ(record.code, expected[i].group) << i;
        EXPECT_EQ(record.link, expected[i].link) << i;
        EXPECT_EQ(record.fix, expected[i].fix) << i;
        EXPECT_EQ(record.number, int32_t(i + 1)) << i;
        EXPECT_EQ(HistoryU32At(bytes, at + 312), expected[i].code) << i;
        EXPECT_EQ(HistoryU32At(bytes, at + 316), 0u) << i;
    }
    const sHistoryEvt header = HistoryRecordAt(bytes, 12);
    // The header counts events as they are written: five altogether, none of them settings events.
    EXPECT_EQ(header.number, 5);
    EXPECT_EQ(header.settings, 0);
    EXPECT_EQ(header.session, 5);
}

TEST(HistoryFile, CodesThatWriteNothing)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    CHistoryFile file;
    struct Case
    {
        unsigned code;
        bool result;
    };
    // True does not mean that something was written. These codes are accepted and skipped, group
    // numbers such as 101 and 107 among them, whereas 2 and 9 are refused with false. The
    // unchanged 324 bytes below confirm that neither kind leaves a trace.
    const Case cases[] = {{0, true},   {1, true},   {10, true}, {101, true}, {107, true},
                          {200, true}, {204, true}, {2, false}, {9, false}};
    ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 0, ""));
    for (const auto& c : cases)
        EXPECT_EQ(file.WriteEvent(c.code, HistoryTime(2), 0, "x"), c.result) << c.code;
    EXPECT_EQ(session_test::ReadAll(path).size(), 324u);

    // Closed, and open for reading: nothing written, true.
    ASSERT_TRUE(file.Close());
    // Code 103 writes a record in a file open for writing, as other tests show, so the true result
    // here comes from the state of the file and not from the code.
    EXPECT_TRUE(file.WriteEvent(103, HistoryTime(2), 0, "x"));
    ASSERT_TRUE(file.Open(path, CHistoryFile::Read, {}, 0, ""));
    EXPECT_TRUE(file.WriteEvent(103, HistoryTime(2), 0, "x"));
    file.Close();
    EXPECT_EQ(session_test::ReadAll(path).size(), 324u);
}

// Settings events: an equal list writes nothing; the first change of a type
// writes the list before it as a snapshot (running number 0) ahead of the
// event, and the snapshot's link points at the event. Read back, the
// snapshot is no event, its type is counted once, and the header counts the
// settings event apart from the session events.
TEST(HistoryFile, SettingsEventsWithTheirSnapshot)
{
    session_test::TempFolder folder;
    const std::string path = folder / "settings.his";
    SessionHistory::HistorySettingsList before;
    before.stored = {true, 19, std::vector<uint8_t>(72, 0x01)};
    before.entries = 1;
    SessionHistory::HistorySettingsList after = before;
    // Growing the data keeps the first 72 bytes and adds 72 new ones, so the two lists share their
    // beginning and differ in size and entries.
    after.stored.data.resize(144, 0x02);
    after.entries = 2;
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 7, "Template"));
        // The empty list adds no section, yet the closing 8-byte head is still written. The 8
        // after 324 in the offsets below stands for it.
        file.WriteDefinitions({});
        // Both calls pass the same list twice and get false. Nothing reaches the file, so the Play
        // event that follows begins at 324 + 8 = 332.
        EXPECT_FALSE(file.WriteSettingsEvent(4, before, before, false, HistoryTime(2), 8, ""));
        EXPECT_FALSE(file.WriteSettingsEvent(100, before, before, true, HistoryTime(2), 8, ""));
        EXPECT_TRUE(file.WriteEvent(102, HistoryTime(3), 9, "Template"));
        EXPECT_TRUE(file.WriteSettingsEvent(4, after, before, true, HistoryTime(4), 10, "data.db"));
        ASSERT_TRUE(file.Close());
    }
    const std::string bytes = session_test::ReadAll(path);
    // The Play event takes 320 bytes from 332 on, which puts the snapshot at 652. With its own 320
    // bytes and the 72 of its list, the settings event comes to 1044.
    const size_t snapshotAt = 324 + 8 + 312 + 8;
    const sHistoryEvt snapshot = HistoryRecordAt(bytes, snapshotAt);
    EXPECT_EQ(snapshot.type, 4);
    EXPECT_EQ(snapshot.code, 0);
    EXPECT_EQ(snapshot.number, 0);
    EXPECT_EQ(snapshot.settings, 1);
    EXPECT_EQ(snapshot.fix, 7) << "the snapshot carries the header's start";
    const size_t eventAt = snapshotAt + 312 + 8 + 72;
    // Only the low half of the link is compared, since patching leaves the high half with its bits
    // set.
    EXPECT_EQ(uint32_t(snapshot.link), eventAt);
    const sHistoryEvt event = HistoryRecordAt(bytes, eventAt);
    // Play took number 1. The snapshot has number 0 and uses none up, so the settings event is
    // number 2.
    EXPECT_EQ(event.number, 2);
    EXPECT_EQ(event.settings, 2);
    EXPECT_EQ(HistoryU32At(bytes, eventAt + 312), 19u);
    EXPECT_EQ(HistoryU32At(bytes, eventAt + 316), 144u);
    EXPECT_EQ(bytes.size(), eventAt + 312 + 8 + 144);
    const sHistoryEvt header = HistoryRecordAt(bytes, 12);
    // The total is the sum of the two counts after it, one settings event and one session event;
    // the snapshot is in none of them.
    EXPECT_EQ(header.number, 2);
    EXPECT_EQ(header.settings, 1);
    EXPECT_EQ(header.session, 1);

    CHistoryFile reader;
    ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
    EXPECT_TRUE(reader.ScanEvents(true));
    EXPECT_EQ(reader.GetEventCount(), 2);
    EXPECT_EQ(reader.GetTypeCount(), 2);
    // Type 4 occurs in two records, snapshot and event, but is listed once, as is the Play event.
    for (const auto& def : reader.TypeDefs())
        EXPECT_EQ(def.listed, 1) << def.code;
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(contents.settings.size(), 2u);
    // The payload position points at the 8 bytes behind the record, and the payload size includes
    // them. The stored list itself starts 8 bytes later and has 72 or 144 bytes.
    EXPECT_EQ(contents.settings[0].payload, snapshotAt + 312);
    EXPECT_EQ(contents.settings[0].payloadSize, 8u + 72u);
    EXPECT_EQ(contents.settings[1].payloadSize, 8u + 144u);

    CHistoryFile closed;
    EXPECT_FALSE(closed.ScanEvents(true));
}

TEST(HistoryFile, RoundTripAndTruncation)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    // The text field holds 259 characters and a terminator, so this text must come back cut to 259
    // while the others stay whole.
    const std::string longText(400, 'L');
    struct Written
    {
        unsigned code;
        int32_t fix;
        std::string text;
    };
    const std::vector<Written> written = {{103, 5, "line - 0001.db"}, {106, 9, "line - 0001.db"},
                                          {103, 9, "line - 0002.db"}, {112, 20, longText},
                                          {201, 21, "reset"},         {105, 30, "line - 0002.db"}};
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 0, "t.db"));
        ASSERT_TRUE(file.WriteDefinitions(HistoryDefinitions()));
        for (const auto& w : written)
            ASSERT_TRUE(file.WriteEvent(w.code, HistoryTime(WORD(w.fix % 60)), w.fix, w.text));
    } // the destructor saves the header

    CHistoryFile reader;
    ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
    EXPECT_EQ(reader.BlockCount(), 6u);
    EXPECT_STREQ(reader.Header().text, "t.db");
    ASSERT_EQ(reader.Events().size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
    {
        const auto& e = reader.Events()[i];
        EXPECT_EQ(uint32_t(e.code), written[i].code) << i;
        // Code 112 raises the stored fix by one as 111 does: 20 is read back as 21.
        EXPECT_EQ(e.fix, written[i].fix + (written[i].code == 112 ? 1 : 0)) << i;
        EXPECT_EQ(std::string(e.text), written[i].text.substr(0, 259)) << i;
        EXPECT_EQ(e.time.wSecond, written[i].fix % 60) << i;
    }

    // Cut anywhere: every whole record before the cut is read, the rest is not.
    const std::string bytes = session_test::ReadAll(path);
    const size_t first = 324 + kHistoryDefinitionsSize + 8;
    const size_t stride = 320;
    struct Cut
    {
        size_t size;
        size_t events;
        bool complete;
    };
    // A file is complete when it ends exactly between records, so three whole events count as
    // complete. An event needs its record and the 8 bytes behind it: a cut 316 bytes into the
    // fourth event leaves the record whole but still drops it. Cuts within the header, the
    // definitions or their closing head give no events and are incomplete.
    const Cut cuts[] = {
        {bytes.size(), 6, true},
        {bytes.size() - 1, 5, false},
        {first + 3 * stride, 3, true},
        {first + 3 * stride + 311, 3, false},
        {first + 3 * stride + 316, 3, false},
        {first + 1, 0, false},
        {first, 0, true},
        {first - 4, 0, false},
        {324 + 100, 0, false},
        {323, 0, false},
        {0, 0, false},
    };
    for (const auto& c : cuts)
    {
        // Passing a smaller size with the same buffer stands for a shorter file; a reader that
        // went past the size would still find valid records and return too many.
        const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), c.size);
        EXPECT_EQ(contents.events.size(), c.events) << c.size;
        EXPECT_EQ(contents.complete, c.complete) << c.size;
        for (size_t i = 0; i < contents.events.size(); ++i)
            EXPECT_EQ(uint32_t(contents.events[i].code), written[i].code) << c.size;
    }
    // A truncated file on disk opens and lists what is whole.
    session_test::WriteAll(path, bytes.substr(0, first + 2 * stride + 100));
    ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
    EXPECT_EQ(reader.Events().size(), 2u);
}

TEST(HistoryFile, AppendContinuesTheChains)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 0, "t.db"));
        EXPECT_FALSE(file.WriteDefinitions({})); // no list: the count stays 1
        ASSERT_TRUE(file.WriteEvent(103, HistoryTime(2), 1, "a"));
        ASSERT_TRUE(file.WriteEvent(109, HistoryTime(3), 2, "L1"));
    }
    {
        CHistoryFile file;
        // The name and time given when appending do not replace those of the existing header,
        // which still reads "t.db" at the end.
        ASSERT_TRUE(file.Open(path, CHistoryFile::Append, HistoryTime(9), 0, "other.db"));
        ASSERT_TRUE(file.WriteEvent(105, HistoryTime(4), 3, "a"));
    }
    const std::string bytes = session_test::ReadAll(path);
    const size_t first = 324 + 8;
    // The first event was written by another object before the file was closed. Its link still
    // gets patched, so Append must find the last record of each group again. The target is 332 + 2
    // * 320 = 972.
    EXPECT_EQ(uint32_t(HistoryRecordAt(bytes, first).link), first + 2 * 320);
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_EQ(contents.events.size(), 3u);
    EXPECT_EQ(contents.events[2].code, 105);
    // The running number goes on from the file's own count instead of starting at 1.
    EXPECT_EQ(contents.events[2].number, 3);
    EXPECT_EQ(contents.header.number, 3);
    EXPECT_STREQ(contents.header.text, "t.db");
}

// A file there whose start is not a history file's header (damaged, or
// another program's) is not replaced by a new history: Append refuses it and
// leaves its bytes; an empty file is written as a new one.
TEST(HistoryFile, AppendKeepsAFileItCannotRead)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    // Length alone does not decide: the last case has 412 bytes, enough for a header, and the
    // right record size, but names block type 5 where a history file has 35.
    const struct
    {
        const char* what;
        std::string bytes;
        bool opens;
    } cases[] = {
        {"empty", "", true},
        {"a cut header", std::string("\x01\x00\x00\x00\x23\x00\x00\x00\x38\x01", 10), false},
        {"text", std::string(1000, 'x'), false},
        {"a header of another block",
         std::string("\x01\x00\x00\x00\x05\x00\x00\x00\x38\x01\x00\x00", 12) + std::string(400, '\0'), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        session_test::WriteAll(path, c.bytes);
        CHistoryFile file;
        const bool opened = file.Open(path, CHistoryFile::Append, HistoryTime(1), 0, "t.db");
        EXPECT_EQ(opened, c.opens);
        if (c.opens)
        {
            // The result is false for an empty list and is left unchecked; the call is there for
            // the closing head ahead of the first event.
            file.WriteDefinitions({});
            ASSERT_TRUE(file.WriteEvent(103, HistoryTime(2), 1, "a"));
            file.Close();
            const std::string bytes = session_test::ReadAll(path);
            EXPECT_EQ(SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
                          .events.size(),
                      1u);
            continue;
        }
        EXPECT_EQ(file.LastError(), std::make_error_code(std::errc::illegal_byte_sequence));
        // Closing after a refused Open must not save either, which is why the bytes are compared
        // after it and not before.
        file.Close();
        EXPECT_EQ(session_test::ReadAll(path), c.bytes) << "written over";
    }
}

TEST(HistoryFile, EmptyFileIsRemovedAtClose)
{
    session_test::TempFolder folder;
    CHistoryFile file;
    ASSERT_TRUE(file.Open(folder / "empty.his", CHistoryFile::Write, HistoryTime(1), 0, ""));
    // Definitions do not count as content: without an event the file is empty for
    // CloseAndDeleteIfEmpty and goes. The result tells whether the file was removed, so the kept
    // file gives false.
    ASSERT_TRUE(file.WriteDefinitions(HistoryDefinitions()));
    EXPECT_TRUE(file.CloseAndDeleteIfEmpty());
    EXPECT_FALSE(std::filesystem::exists(folder / "empty.his"));

    ASSERT_TRUE(file.Open(folder / "kept.his", CHistoryFile::Write, HistoryTime(1), 0, ""));
    ASSERT_TRUE(file.WriteEvent(103, HistoryTime(2), 0, "a"));
    EXPECT_FALSE(file.CloseAndDeleteIfEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder / "kept.his"));
}

TEST(HistoryFile, FailedSaveIsReportedAndKeepsTheLastFile)
{
    session_test::TempFolder folder;
    const std::string path = folder / "line.his";
    CHistoryFile file;
    ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 0, ""));
    EXPECT_FALSE(file.WriteDefinitions({})); // no list: the count stays 1
    ASSERT_TRUE(file.WriteEvent(103, HistoryTime(2), 0, "a"));
    const std::string before = session_test::ReadAll(path);
    // The next save fails in its write step with "no space". Passing 0 takes the failure away
    // again; left in place it could also hit the Close below.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, ENOSPC);
    EXPECT_FALSE(file.WriteEvent(104, HistoryTime(3), 0, "a"));
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Write, 0);
    EXPECT_EQ(file.LastError(), std::errc::no_space_on_device);
    // The save does not touch the old file until the new contents are written, so a failure leaves
    // the earlier state readable with its one event.
    EXPECT_EQ(session_test::ReadAll(path), before);
    // The next save writes everything, the failed event included.
    ASSERT_TRUE(file.Close());
    const std::string after = session_test::ReadAll(path);
    const auto contents = SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(after.data()), after.size());
    EXPECT_EQ(contents.events.size(), 2u);
}
} // namespace

namespace
{
// Files written by the independent writer in make_history_file_corpus.py.
TEST(HistoryFile, ReadsFilesOfTheReferenceWriter)
{
    const std::string folder = std::string(RUX_TESTDATA_DIR) + "/../../fuzz/corpus/history_file/";
    struct Case
    {
        const char* name;
        std::vector<int32_t> codes;
        bool complete;
    };
    // The codes are expected in file order. A valid header alone does not make a file complete, as
    // "header-only.his" shows.
    const Case cases[] = {
        {"events.his", {102, 103, 109, 111, 112, 201, 100}, true},
        {"cut.his", {102, 103, 109, 111, 112, 201}, false},
        {"first-offset.his", {102, 103}, true},
        {"header-only.his", {}, false},
    };
    for (const auto& c : cases)
    {
        const std::string bytes = session_test::ReadAll(folder + c.name);
        // This ends the test with the file's name if nothing could be read, so that a wrong corpus
        // path is not taken for a parsing error.
        ASSERT_FALSE(bytes.empty()) << c.name;
        const auto contents =
            SessionHistory::ReadHistoryFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_TRUE(contents.headerValid) << c.name;
        EXPECT_EQ(contents.complete, c.complete) << c.name;
        std::vector<int32_t> codes;
        for (const auto& e : contents.events)
        {
            codes.push_back(e.code);
            EXPECT_STREQ(e.text, "line - 0001.db") << c.name;
        }
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}
} // namespace

namespace
{
// The extension is looked for in the last part of the path, so the dot in "db.v2" is left alone.
// With the split flag a 7-character suffix such as " - 0002" is taken off as well, provided the
// name is longer than that: "short" has 5 characters and stays.
TEST(HistoryFile, PathBesideTheDataFile)
{
    struct Case
    {
        const char* data;
        bool split;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/db/line.db", false, "/p/db/line.his"},
        {"/p/db/line - 0002.db", true, "/p/db/line.his"},
        {"/p/db/line - 0002.db", false, "/p/db/line - 0002.his"},
        {"/p/db.v2/line", false, "/p/db.v2/line.his"},
        {"/p/db/short.db", true, "/p/db/short.his"}, // a name no longer than the suffix keeps it
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionHistory::HistoryPathForDataFile(c.data, c.split), c.expected) << c.data;
}
} // namespace

namespace
{
// Turns a list into the section form that WriteDefinitions takes. The list writes its block with
// an 8-byte head; the type is taken from the first 4 bytes and the head is left out of data,
// because the history writer adds its own. The list must therefore write at least those 8 bytes.
template <class List> SessionHistory::HistoryDefinitionSection StoredSection(List& list)
{
    CMemFile file;
    list.WriteBlock(file);
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    // Writing leaves the position at the end, so without going back the read would return nothing.
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    SessionHistory::HistoryDefinitionSection section;
    std::memcpy(&section.blockType, bytes.data(), 4);
    section.data.assign(bytes.begin() + 8, bytes.end());
    return section;
}

// Taking the array by reference lets N be the real field size. The field is cleared first and at
// most N - 1 characters are copied, so a longer text is cut and the result stays terminated.
template <size_t N> void Name(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// The definitions the document writes at the start of a recording, read back
// into the lists handed over; a section that does not read whole changes none.
TEST(HistoryFile, ReadDefinitionsIntoTheListsHandedOver)
{
    CObjDefList objects;
    sObjDef* vessel = objects.Adopt(CObjDefList::NewRecord());
    vessel->id = 3;
    Name(vessel->name, "Vessel");
    CSysDefList systems;
    sSysDef* gnss = systems.Adopt(CSysDefList::NewRecord());
    gnss->id = 4;
    gnss->type = 12;
    Name(gnss->name, "GNSS");
    CObsDefList observations;
    sObsDef* obs = observations.Adopt(CObsDefList::NewRecord());
    obs->id = 5;
    // The observation refers to the system by its id 4; the check after reading shows that the
    // reference survives.
    obs->systemId = 4;
    obs->type = 1;
    Name(obs->name, "Position");
    CNodeDefList nodes;
    sNodeDef* crp = nodes.Adopt(CNodeDefList::NewRecord());
    crp->id = 6;
    Name(crp->name, "CRP");
    CAdjDefList computations;
    computations.AddTail(new CAdjustDef(7, "Main"));
    // The order of the sections matters: objects, systems, observations, nodes and then the
    // computation stream. The damaged copy further down finds the stream by adding up the sizes
    // before it.
    std::vector<SessionHistory::HistoryDefinitionSection> sections = {
        StoredSection(objects), StoredSection(systems), StoredSection(observations), StoredSection(nodes)};
    {
        CMemFile file;
        computations.WriteBlock(file);
        SessionHistory::HistoryDefinitionSection stream;
        // The stream goes into the file without a head, so its length is not stored and the reader
        // has to follow the counts inside it.
        stream.isBlock = false;
        stream.data.resize(size_t(file.GetLength()));
        file.SeekToBegin();
        file.Read(stream.data.data(), UINT(stream.data.size()));
        sections.push_back(stream);
    }
    computations.RemoveAll();

    session_test::TempFolder folder;
    const std::string path = folder / "defs.his";
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 1, "t.db"));
        ASSERT_TRUE(file.WriteDefinitions(sections));
        file.WriteEvent(102, HistoryTime(2), 2, "t.db");
    }
    CObjDefList readObjects;
    CSysDefList readSystems;
    CObsDefList readObservations;
    CNodeDefList readNodes;
    CAdjDefList readComputations;
    CHistoryFile reader;
    // The lists are handed over before reading, and ReadDefinitions fills them when it is called;
    // opening the file alone is not what the checks rely on.
    reader.SetDefinitions(&readObjects, &readSystems, &readObservations, &readNodes, &readComputations);
    ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
    ASSERT_TRUE(reader.ReadDefinitions());
    ASSERT_EQ(readObjects.GetCount(), 1);
    EXPECT_STREQ(readObjects.GetAt(0)->name, "Vessel");
    ASSERT_EQ(readSystems.GetCount(), 1);
    EXPECT_EQ(readSystems.GetAt(0)->type, 12);
    ASSERT_EQ(readObservations.GetCount(), 1);
    EXPECT_EQ(readObservations.GetAt(0)->systemId, 4);
    ASSERT_EQ(readNodes.GetCount(), 1);
    EXPECT_STREQ(readNodes.GetAt(0)->name, "CRP");
    ASSERT_EQ(readComputations.GetCount(), 1);
    EXPECT_STREQ(readComputations.GetAt(0)->GetName(), "Main");
    // A second read adds to the lists, as the readers do.
    ASSERT_TRUE(reader.ReadDefinitions());
    EXPECT_EQ(readObjects.GetCount(), 2);
    readComputations.RemoveAll();

    // Cut inside the computation stream (its entry count lies beyond the
    // end): nothing is read into any list. A file without definitions has none.
    std::string bytes = session_test::ReadAll(path);
    // The stream starts after the 324 bytes of header and four blocks, each with 8 bytes of head
    // and its data.
    const size_t streamAt = 324 + 4 * 8 + sections[0].data.size() + sections[1].data.size() + sections[2].data.size() +
                            sections[3].data.size();
    // The byte at offset 1 of the stream is the low byte of the computation count. It now
    // announces 9 computations where one is stored.
    bytes[streamAt + 1] = 9;
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    CObjDefList untouched;
    CAdjDefList noComputations;
    CHistoryFile broken;
    // Lists that are not wanted may be null. The object block lies before the damage and could be
    // read whole, so an object count of 0 proves that the lists are filled only once everything
    // has been read.
    broken.SetDefinitions(&untouched, nullptr, nullptr, nullptr, &noComputations);
    ASSERT_TRUE(broken.Open(path, CHistoryFile::Read, {}, 0, ""));
    EXPECT_FALSE(broken.ReadDefinitions());
    EXPECT_EQ(untouched.GetCount(), 0);
    EXPECT_EQ(noComputations.GetCount(), 0);
    CHistoryFile empty;
    empty.SetDefinitions(&untouched, nullptr, nullptr, nullptr, nullptr);
    const std::string bare = folder / "bare.his";
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(bare, CHistoryFile::Write, HistoryTime(1), 1, "t.db"));
        file.WriteEvent(102, HistoryTime(2), 2, "t.db");
    }
    ASSERT_TRUE(empty.Open(bare, CHistoryFile::Read, {}, 0, ""));
    // This file never had WriteDefinitions called. It opens and has an event, but ReadDefinitions
    // still answers false.
    EXPECT_FALSE(empty.ReadDefinitions());
}

// The records one at a time in file order, the initial snapshot included,
// with the stored list of a settings record as it was written.
TEST(HistoryFile, ReadNextEventWalksEveryRecord)
{
    session_test::TempFolder folder;
    const std::string path = folder / "walk.his";
    SessionHistory::HistorySettingsList before;
    before.stored = {true, 19, std::vector<uint8_t>(72, 0x01)};
    before.entries = 1;
    SessionHistory::HistorySettingsList after = before;
    after.stored.data.resize(144, 0x02);
    after.entries = 2;
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 7, "Template"));
        file.WriteDefinitions({});
        file.WriteEvent(102, HistoryTime(2), 8, "Template");
        file.WriteSettingsEvent(4, after, before, true, HistoryTime(3), 9, "data.db");
        file.WriteEvent(111, HistoryTime(4), 41, "Line 1");
    }
    CHistoryFile reader;
    ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
    // Four records for three events: the snapshot comes second with number 0 and the header's fix
    // 7, ahead of the settings event with number 2. The last fix is 41 + 1 = 42 because of code
    // 111.
    const struct
    {
        int32_t code, number, fix;
        const SessionHistory::HistorySettingsList* list;
    } expected[] = {{102, 1, 8, nullptr}, {4, 0, 7, &before}, {4, 2, 9, &after}, {111, 3, 42, nullptr}};
    // The second pass checks that RewindEvents goes back to the first record after the end was
    // reached, and that walking does not change what is read.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& e : expected)
        {
            int32_t code = -1;
            sHistoryEvt record{};
            // A new list for each record, so that contents left from the record before cannot pass
            // for this one's.
            SessionHistory::HistorySettingsList list;
            ASSERT_TRUE(reader.ReadNextEvent(code, &list, record)) << e.code;
            EXPECT_EQ(code, e.code);
            EXPECT_EQ(record.number, e.number) << e.code;
            EXPECT_EQ(record.fix, e.fix) << e.code;
            if (e.list)
            {
                EXPECT_EQ(list.stored.blockType, e.list->stored.blockType);
                EXPECT_EQ(list.stored.data, e.list->stored.data);
                EXPECT_EQ(list.entries, e.list->entries);
            }
        }
        int32_t code = 0;
        sHistoryEvt record{};
        // After the last record the answer is false, and a null list is accepted by a caller that
        // does not want the settings.
        EXPECT_FALSE(reader.ReadNextEvent(code, nullptr, record));
        reader.RewindEvents();
    }
    // The counts of the scan stand: the snapshot is no event.
    EXPECT_EQ(reader.GetEventCount(), 3);
    EXPECT_EQ(reader.GetTypeCount(), 3);
    // A file open for writing is not walked.
    CHistoryFile writer;
    ASSERT_TRUE(writer.Open(folder / "w.his", CHistoryFile::Write, HistoryTime(1), 1, ""));
    int32_t code = 0;
    sHistoryEvt record{};
    EXPECT_FALSE(writer.ReadNextEvent(code, nullptr, record));
}
} // namespace

namespace
{
// The read report: its text and icon by the file's state, shown with OK and
// Cancel while message boxes are on; OK ends it, Cancel or boxes off log it.
TEST(HistoryFile, ReadReportThroughTheMessageBoxService)
{
    session_test::TempFolder folder;
    const std::string full = folder / "full.his";
    const std::string bare = folder / "bare.his";
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(full, CHistoryFile::Write, HistoryTime(1), 1, "t.db"));
        file.WriteDefinitions({});
        file.WriteEvent(102, HistoryTime(2), 2, "t.db");
        file.WriteEvent(109, HistoryTime(3), 3, "Line 1");
    }
    {
        CHistoryFile file;
        ASSERT_TRUE(file.Open(bare, CHistoryFile::Write, HistoryTime(1), 1, "t.db"));
        file.WriteDefinitions({});
    }
    auto script = std::make_shared<Rux::test_support::MessageBoxScript>();
    Rux::SetMessageBoxService(script);
    // The switch for message boxes and the box service are shared by the whole program, so the old
    // switch value is kept here and put back at the end for the tests that follow.
    const bool boxesWere = QLog::MessageBoxesEnabled();
    // The text depends on the file: not open, open with events, or open without one, which is
    // reported as unreadable although its header is valid. The full file has two types, codes 102
    // and 109. The last row scripts OK but has boxes off, so the answer is not used and the result
    // is false.
    const struct
    {
        std::string path; // empty: a file that is not open
        bool boxes;
        int answer;
        std::string text;
        UINT icon;
        bool ended;
    } cases[] = {
        {"", true, IDOK, "Unable to open file " + (folder / "none.his") + " \n", MB_ICONWARNING, true},
        {"", true, IDCANCEL, "Unable to open file " + (folder / "none.his") + " \n", MB_ICONWARNING, false},
        {full, true, IDOK, "Number of history types 2 \n", MB_ICONINFORMATION, true},
        {bare, true, IDCANCEL, "Unable to read file " + bare + " \n", MB_ICONWARNING, false},
        {full, false, IDOK, "", 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        QLog::EnableMessageBoxes(c.boxes);
        // Texts and styles are cleared for each case; otherwise the check for exactly one box
        // would count those of the earlier cases.
        script->texts.clear();
        script->styles.clear();
        script->answers = {c.answer};
        CHistoryFile file;
        if (c.path.empty())
            EXPECT_FALSE(file.Open(folder / "none.his", CHistoryFile::Read, {}, 0, ""));
        else
            ASSERT_TRUE(file.Open(c.path, CHistoryFile::Read, {}, 0, ""));
        EXPECT_EQ(file.ReportReadResult(), c.ended);
        if (!c.boxes)
        {
            // Without boxes nothing is recorded, so the loop goes on before the first text and
            // style are looked at.
            EXPECT_TRUE(script->texts.empty());
            continue;
        }
        ASSERT_EQ(script->texts.size(), 1u);
        EXPECT_EQ(script->texts[0], c.text);
        EXPECT_EQ(script->styles[0], MB_OKCANCEL | c.icon);
    }
    QLog::EnableMessageBoxes(boxesWere);
    Rux::SetMessageBoxService(nullptr);
}

// The mode's open flags, the flags and mode queries, and the default path in
// the project's history folder.
TEST(HistoryFile, ModesFlagsAndTheDefaultPath)
{
    session_test::TempFolder folder;
    CHistoryFile file;
    // The query value returns the current flags without changing them. A new object starts with
    // those for reading.
    EXPECT_EQ(file.SetOpenFlags(CHistoryFile::kQueryFlags), CHistoryFile::kOpenFlagsRead);
    const struct
    {
        int mode;
        uint32_t flags;
    } modes[] = {{CHistoryFile::Write, 0x1011}, {CHistoryFile::Append, 0x3011}, {CHistoryFile::Read, 0x0040}};
    for (const auto& m : modes)
    {
        EXPECT_EQ(file.SetMode(m.mode), m.mode);
        EXPECT_EQ(file.SetOpenFlags(CHistoryFile::kQueryFlags), m.flags);
    }
    EXPECT_EQ(file.SetOpenFlags(0x0001), 0x0001u);
    // An unknown mode is stored and returned, but the flags stay at the 0x0001 set by hand just
    // before. The three known modes each bring their own flags.
    EXPECT_EQ(file.SetMode(7), 7); // no flags of its own
    EXPECT_EQ(file.SetOpenFlags(CHistoryFile::kQueryFlags), 0x0001u);
    EXPECT_EQ(file.SetMode(CHistoryFile::kQueryMode), 7);
    ASSERT_TRUE(file.Open(folder / "a.his", CHistoryFile::Append, HistoryTime(1), 0, ""));
    // Open sets the flags that belong to its mode, replacing the 0x0001 that was there.
    EXPECT_EQ(file.SetOpenFlags(CHistoryFile::kQueryFlags), CHistoryFile::kOpenFlagsAppend);
    file.Close();

    const auto previous = Rux::GetProjectFolders();
    Rux::SetProjectFolders(std::make_shared<Rux::FixedProjectFolders>(CString(folder.path.c_str())));
    // Folders are dropped for both kinds of separator and the extension is replaced, so four
    // spellings give one path. The " - 0001" part stays in the name here.
    for (const char* name :
         {"Survey - 0001.db", "/data/Survey - 0001.db", "C:\\Data\\Survey - 0001.db", "Survey - 0001"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(file.SetDefaultPath(name), folder / "Survey - 0001.his");
    }
    EXPECT_EQ(file.SetDefaultPath(""), folder / "Survey - 0001.his"); // no name: the path stays
    Rux::SetProjectFolders(previous);
}

// A path the operator gives: in write mode an existing file is replaced only
// on Yes; refused, the question is logged and the path stays.
TEST(HistoryFile, ConfirmedPathAsksBeforeReplacing)
{
    session_test::TempFolder folder;
    const std::string existing = folder / "old.his";
    session_test::WriteAll(existing, "x");
    const std::string fresh = folder / "new.his";
    auto script = std::make_shared<Rux::test_support::MessageBoxScript>();
    Rux::SetMessageBoxService(script);
    const bool boxesWere = QLog::MessageBoxesEnabled();
    // The question comes up only when three things meet: write mode, an existing file and a caller
    // who wants confirmation. With boxes off it cannot be answered and counts as refused, even
    // though the script would say Yes. Without the wish for confirmation the existing path is
    // taken unasked.
    const struct
    {
        const char* name;
        std::string path;
        int mode;
        bool confirm, boxes;
        int answer;
        bool asked, taken;
    } cases[] = {
        {"replace: yes", existing, CHistoryFile::Write, true, true, IDYES, true, true},
        {"replace: no", existing, CHistoryFile::Write, true, true, IDNO, true, false},
        {"no message boxes", existing, CHistoryFile::Write, true, false, IDYES, false, false},
        {"not asked for", existing, CHistoryFile::Write, false, true, IDNO, false, true},
        {"a new file", fresh, CHistoryFile::Write, true, true, IDNO, false, true},
        {"reading", existing, CHistoryFile::Read, true, true, IDNO, false, true},
        {"appending", existing, CHistoryFile::Append, true, true, IDNO, false, true},
        {"no path", "", CHistoryFile::Write, true, true, IDNO, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        QLog::EnableMessageBoxes(c.boxes);
        script->texts.clear();
        script->styles.clear();
        script->answers = {c.answer};
        CHistoryFile file;
        // The mode has to be set before the path, because it decides whether an existing file
        // needs the question.
        file.SetMode(c.mode);
        // A first path is set without confirmation, so that a refusal can be seen to keep it.
        const std::string before = file.SetPathConfirmed(folder / "before.his", false);
        const std::string result = file.SetPathConfirmed(c.path, c.confirm);
        // The result has three forms: the new path when taken, the current path when none was
        // given, and an empty string when replacing was refused. In the last two cases Path still
        // returns the old one.
        EXPECT_EQ(result, c.taken ? c.path : (c.path.empty() ? before : std::string()));
        EXPECT_EQ(file.Path(), c.taken ? c.path : before);
        if (c.asked)
        {
            ASSERT_EQ(script->texts.size(), 1u);
            EXPECT_EQ(script->texts[0], "File " + c.path + " already exists.\nDo you want to replace it?");
            EXPECT_EQ(script->styles[0], UINT(MB_YESNO | MB_ICONQUESTION));
        }
        else
            EXPECT_TRUE(script->texts.empty());
    }
    QLog::EnableMessageBoxes(boxesWere);
    Rux::SetMessageBoxService(nullptr);
}

// The header written anew, and a first-event offset that the readers start
// from.
TEST(HistoryFile, HeaderRewriteAndFirstEventOffset)
{
    session_test::TempFolder folder;
    const std::string path = folder / "h.his";
    CHistoryFile file;
    EXPECT_FALSE(file.SetHeaderAndWrite(HistoryTime(5), 9, "x")); // not open
    ASSERT_TRUE(file.Open(path, CHistoryFile::Write, HistoryTime(1), 7, "first.db"));
    file.WriteDefinitions(HistoryDefinitions());
    ASSERT_TRUE(file.WriteEvent(102, HistoryTime(2), 10, "a.db"));
    // The size after the first event is the offset at which the next record will begin, here 3269
    // + 320 = 3589.
    const size_t second = session_test::ReadAll(path).size();
    ASSERT_TRUE(file.WriteEvent(104, HistoryTime(3), 11, "a.db"));
    EXPECT_EQ(file.SetFirstEventOffset(second), 2);
    ASSERT_TRUE(file.Close());
    {
        CHistoryFile reader;
        ASSERT_TRUE(reader.Open(path, CHistoryFile::Read, {}, 0, ""));
        // The header's link serves as the start offset for readers. In a file without one it holds
        // the no-offset value, and reading begins at the first event.
        EXPECT_EQ(reader.Header().link, second);
        ASSERT_EQ(reader.Events().size(), 1u); // from the offset on
        EXPECT_EQ(reader.Events()[0].code, 104);
    }

    ASSERT_TRUE(file.Open(path, CHistoryFile::Append, HistoryTime(1), 0, ""));
    // Writing the header anew resets more than its time, fix and text: the block count falls from
    // 6 to 1, the counters go to 0 and the first-event offset set above is cleared. Append alone
    // would have kept the old header.
    ASSERT_TRUE(file.SetHeaderAndWrite(HistoryTime(5), 9, "second.db"));
    const std::string bytes = session_test::ReadAll(path);
    EXPECT_EQ(HistoryU32At(bytes, 0), 1u);
    const sHistoryEvt header = HistoryRecordAt(bytes, 12);
    EXPECT_EQ(header.link, SessionHistory::kHistoryNoOffset);
    EXPECT_EQ(header.time.wSecond, 5);
    EXPECT_EQ(header.fix, 9);
    EXPECT_EQ(header.type, 0);
    EXPECT_EQ(header.number, 0);
    EXPECT_EQ(header.settings, 0);
    EXPECT_EQ(header.session, 0);
    EXPECT_STREQ(header.text, "second.db");
    file.Close();
}
} // namespace
