// The stored blocks as the committed reference reader sees them, the file
// handle's windows, the partitions and their registry.
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridFormat.h"
#include "libraries/grids/SparseIndexTable.h"

#include "grid_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace
{
// Puts files written through CRUXGrid in front of a second reader, a Python tool that dumps the
// stored blocks as JSON, so the layout is not judged by the code that wrote it. The other way
// round, files made by the tool are opened, checked for damage or refused. Tests that depend on
// the tool begin with REQUIRE_REFERENCE and skip without it; those on patched headers, file
// windows, the index table and the layer registry run on their own. Expected offsets and sizes are
// spelled out as sums of chunk sizes, so a change to a stored struct breaks them.
const std::vector<int> kCounted = {0, 1, 2};

TEST(GridFileFormat, AFreshFileHoldsHeaderGeometryAndExtension)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string path = dir.File("fresh.grd");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Create(path, 0.25, 0));
    grid.Close();
    const ::Json::Value d = grid_test::Dump(path);
    // The fixed blocks add up to 408: a header of 8 bytes and five 32-byte chunk lists ends at
    // 168, the geometry block takes 80 bytes up to 248, and the extension takes the remaining 160.
    EXPECT_EQ(d["size"].asInt(), 408);
    EXPECT_EQ(d["version"].asUInt(), 20031124u);
    EXPECT_EQ(d["geometry"]["next"].asInt(), 248);
    EXPECT_EQ(d["geometry"]["cell"].asDouble(), 0.25);
    EXPECT_EQ(d["extension"]["previous"].asInt(), 168);
    EXPECT_EQ(d["extension"]["tag"].asUInt(), 20031008u);
    EXPECT_EQ(d["extension"]["origin_set"].asInt(), 0);
    for (const auto& e : d["geometry"]["extents"])
        EXPECT_EQ(e.asInt(), 32768);
    for (int k = 0; k < 5; ++k)
    {
        EXPECT_EQ(d["lists"][k]["count"].asInt(), 0);
        EXPECT_EQ(d["lists"][k]["kind"].asInt(), k);
    }
    // Without a layer the grid does not open; with one it opens empty.
    EXPECT_FALSE(grid.Open(path, false));
    ASSERT_TRUE(grid.Create(path, 0.25, 0));
    // Names are cut to 63 characters when stored, so the 70 given here come back as 63 from the
    // grid and from the reference reader alike.
    const std::string longName(70, 'n');
    ASSERT_TRUE(grid.AddLayer(longName, kCounted));
    grid.Close();
    ASSERT_TRUE(grid.Open(path, false));
    EXPECT_TRUE(grid.IsEmpty());
    std::string name;
    grid.GetLayerName(0, name);
    EXPECT_EQ(name, std::string(63, 'n'));
    EXPECT_EQ(grid_test::Dump(path)["layers"][0]["name"].asString(), std::string(63, 'n'));
}

TEST(GridFileFormat, PartitionsAreIndexedAndLinkedAsTheReferenceReadsThem)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string path = dir.File("many.grd");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Create(path, 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("v", std::vector<int>{0, 2}));
    // A first partition at level 2 leaves the extents; a later level-0 one widens them.
    ASSERT_NE(grid.CreatePartition(0, 2, 32768, 32768), nullptr);
    // No slot comes up twice: n = 1 gives column 32771 and row 32700, n = 1000 gives 32770 and
    // 32720. With the level-2 partition that makes 1001, one more than an index chunk holds.
    for (int n = 1; n <= 1000; ++n)
        ASSERT_NE(grid.CreatePartition(0, 0, 32770 + n % 50, 32700 + n / 50), nullptr);
    uint8_t rec[9] = {1, 0, 0, 0, 0, 0, 0, 0x24, 0x40}; // value 10.0
    ASSERT_TRUE(grid.SetBinRecord(0, 0, 32770 + 1000 % 50, 32700 + 1000 / 50, 3, 4, rec));
    grid.Close();

    const ::Json::Value d = grid_test::Dump(path);
    ASSERT_EQ(d["partitions"].size(), 1001u);
    ASSERT_EQ(d["index"].size(), 2u);
    EXPECT_EQ(d["lists"][1]["count"].asInt(), 2);
    EXPECT_EQ(d["index"][1]["previous"].asUInt64(), d["index"][0]["offset"].asUInt64());
    // The 1001st partition is entry 0 of the second index chunk, appended just before its chunk.
    const ::Json::Value& last = d["partitions"][1000];
    EXPECT_EQ(last["offset"].asUInt64(), d["index"][1]["offset"].asUInt64() + 18032);
    EXPECT_EQ(last["col"].asInt(), 32770);
    EXPECT_EQ(last["row"].asInt(), 32720);
    EXPECT_EQ(last["written"].asInt(), 1);
    // Records are stored row by row, 32 bins to a row, so bin (3, 4) is number 4 * 32 + 3 = 131.
    // The dump spells a 9-byte record as 18 hex digits, which puts this one at digit 2358.
    EXPECT_EQ(last["records"].asString().substr((32 * 4 + 3) * 18, 18), "010000000000002440");
    EXPECT_EQ(d["partitions"][0]["level"].asInt(), 2);
    EXPECT_EQ(d["partitions"][0]["written"].asInt(), 0);
    for (Json::ArrayIndex n = 1; n < d["partitions"].size(); ++n)
    {
        EXPECT_EQ(d["partitions"][n]["previous"].asUInt64(), d["partitions"][n - 1]["offset"].asUInt64());
        EXPECT_EQ(d["partitions"][n]["size"].asInt(), 40 + 1024 * 9);
    }
    const ::Json::Value& ext = d["geometry"]["extents"];
    // The smallest column and largest row stay at 32768, although the level-0 partitions lie in
    // columns 32770 to 32819 and rows 32700 to 32720. Widening moves an extent outwards only.
    EXPECT_EQ(ext[0].asInt(), 32768);
    EXPECT_EQ(ext[1].asInt(), 32819);
    EXPECT_EQ(ext[2].asInt(), 32700);
    EXPECT_EQ(ext[3].asInt(), 32768);
    // In numbers: 544 bytes for the fixed blocks and the one layer chunk of 136, 36064 for two
    // index chunks and 1001 * 9256 for the partitions, 9301864 in all. Padding or a leftover chunk
    // would break the sum.
    EXPECT_EQ(d["size"].asUInt64(), 408u + 136 + 2 * 18032 + 1001 * (40 + 1024 * 9));

    ASSERT_TRUE(grid.Open(path, true));
    EXPECT_EQ(grid.GetPartitionCount(0, 0), 1000);
    EXPECT_EQ(grid.GetPartitionCount(0, 2), 1);
    uint8_t back[9] = {};
    EXPECT_TRUE(grid.GetBinRecord(0, 0, 32770, 32720, 3, 4, back));
    EXPECT_EQ(std::memcmp(back, rec, 9), 0);
}

// A create whose write fails (the disk fills in the new index chunk, or in
// the partition after it) leaves the file byte for byte as it was and the
// grid as it stood; once there is space the same create makes the partition
// where the reference reads it, with no empty index chunk before it.
TEST(GridFileFormat, AFailedCreateLeavesTheFileAsItWas)
{
    REQUIRE_REFERENCE();
    constexpr uint64_t kIndexChunk = 18032, kPartition = 40 + 1024 * 9;
    grid_test::TempDir dir;
    const std::string path = dir.File("full.grd");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Create(path, 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("v", std::vector<int>{0, 2}));
    // A full first index chunk: the next partition needs a new one.
    for (int n = 0; n < 1000; ++n)
        ASSERT_NE(grid.CreatePartition(0, 0, 32770 + n % 50, 32700 + n / 50), nullptr);
    const std::string was = grid_test::Bytes(path);
    // The slot lies outside the columns and rows used so far, so a failed create that had already
    // stored wider extents would show as changed header bytes.
    const int col = 32700, row = 32600;
    struct sCase
    {
        const char* name;
        uint64_t room; // bytes the file may still grow by
    };
    // Room for 100 bytes stops the write inside the index chunk. Room for 18132 lets that chunk
    // through and stops 100 bytes into the partition, so a complete index chunk has to be taken
    // back as well.
    for (const sCase c : {sCase{"in the index chunk", 100}, sCase{"in the partition", kIndexChunk + 100}})
    {
        SCOPED_TRACE(c.name);
        bool threw = false;
        {
            // The limit covers the whole process and ends with this inner block. The create after
            // the loop needs the space, so it must be lifted by then.
            const grid_test::FileSizeLimit full(was.size() + c.room);
            try
            {
                grid.CreatePartition(0, 0, col, row);
            }
            catch (const CFileException&)
            {
                threw = true;
            }
        }
        EXPECT_TRUE(threw);
        // EXPECT_EQ would print both strings on a mismatch, more than 9 MB each.
        EXPECT_TRUE(grid_test::Bytes(path) == was) << "the failed create changed the file";
        EXPECT_EQ(grid.GetTotalPartitionCount(), 1000u);
        EXPECT_FALSE(grid.IsPartitionRegistered(0, 0, col, row));
    }

    ASSERT_NE(grid.CreatePartition(0, 0, col, row), nullptr);
    grid.Close();
    const ::Json::Value d = grid_test::Dump(path);
    ASSERT_EQ(d["partitions"].size(), 1001u);
    EXPECT_EQ(d["index"].size(), 2u);
    EXPECT_EQ(d["partitions"][1000]["col"].asInt(), col);
    EXPECT_EQ(d["partitions"][1000]["row"].asInt(), row);
    EXPECT_EQ(d["size"].asUInt64(), was.size() + kIndexChunk + kPartition);
    ASSERT_TRUE(grid.Open(path, true));
    EXPECT_TRUE(grid.IsPartitionRegistered(0, 0, col, row));
    EXPECT_EQ(grid.GetPartitionCount(0, 0), 1001);
}

TEST(GridFileFormat, ReferenceFilesOpen)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string basic = dir.File("basic.grd"), noext = dir.File("noext.grd");
    ASSERT_TRUE(grid_test::Make("basic", basic));
    ASSERT_TRUE(grid_test::Make("noext", noext));

    CRUXGrid grid;
    ASSERT_TRUE(grid.Open(basic, true));
    EXPECT_EQ(grid.GetLayerCount(), 2);
    int kind = 0;
    grid.GetLayerKind(1, kind);
    EXPECT_EQ(kind, -3);
    EXPECT_EQ(grid.GetRecordLength(1), 50);
    double x = 0, y = 0;
    grid.GetOrigin(x, y);
    EXPECT_EQ(x, 100.0);
    EXPECT_EQ(y, 50.5);
    const CRUXGridCodec& codec = grid.GetLayerCodec(0);
    uint8_t rec[13];
    for (int b : {0, 5, 1023})
    {
        ASSERT_TRUE(grid.GetBinRecord(0, 0, 32768, 32768, b % 32, b / 32, rec));
        EXPECT_EQ(codec.GetValue(rec, 3), b % 7 + 1);
        EXPECT_EQ(codec.GetValue(rec, 0), b);
    }
    // With a cell size of 0.5, x lies 2.6 past the origin, or 5.2 cells, and y lies 0.4 cells up.
    // Both round down, to bin (5, 0).
    ASSERT_TRUE(grid.GetBinRecordAt(0, 0, 100.0 + 5 * 0.5 + 0.1, 50.5 + 0.2, rec));
    EXPECT_EQ(codec.GetValue(rec, 0), 5.0);
    std::vector<uint8_t> full(50);
    ASSERT_TRUE(grid.GetBinRecord(1, 1, 32768, 32768, 0, 0, full.data()));
    EXPECT_EQ(grid.GetLayerCodec(1).GetValue(full.data(), 7), 12345.5);
    CRealRectPosUp extents;
    grid.GetExtents(extents);
    EXPECT_EQ(extents.left(), 100.0);
    EXPECT_EQ(extents.right(), 100.0 + 3 * 16);
    EXPECT_EQ(extents.bottom(), 50.5 - 16);
    EXPECT_EQ(extents.top(), 50.5 + 16);
    grid.Close();

    // A file from before the extension block: its origin counts as set since it
    // holds partitions, and the first header write appends the block at its end.
    const auto before = std::filesystem::file_size(noext);
    ASSERT_TRUE(grid.Open(noext, false));
    EXPECT_TRUE(grid.IsOriginSet());
    ASSERT_TRUE(grid.AddLayer("second", kCounted));
    grid.Close();
    const ::Json::Value d = grid_test::Dump(noext);
    // The 136-byte layer chunk is appended first and the extension after it, so the link holds the
    // old file size plus 136.
    EXPECT_EQ(d["geometry"]["next"].asUInt64(), before + 136);
    EXPECT_EQ(d["extension"]["origin_set"].asInt(), 1);
    EXPECT_EQ(d["layers"].size(), 2u);
}

TEST(GridFileFormat, VersionWords)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string old = dir.File("old.grd"), text = dir.File("text.grd"), basic = dir.File("basic.grd");
    ASSERT_TRUE(grid_test::Make("old", old));
    ASSERT_TRUE(grid_test::Make("bingrid", text));
    ASSERT_TRUE(grid_test::Make("basic", basic));
    std::ofstream(dir.File("short.grd")) << "ab";
    std::ofstream(dir.File("nodigits.grd")) << "BinGrid:x";
    // A version of -1 means that the file is missing or too short to tell, 0 that no digits follow
    // the colon. A version that can be read need not be one that opens: the first two are reported
    // here and refused by Open below.
    struct Case
    {
        std::string path;
        int version;
    } cases[] = {{old, 20030826},
                 {text, 6},
                 {basic, 20031124},
                 {dir.File("short.grd"), -1},
                 {dir.File("nodigits.grd"), 0},
                 {dir.File("missing.grd"), -1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetGridFileVersion(c.path), c.version) << c.path;
    CRUXGrid grid;
    EXPECT_FALSE(grid.Open(old, true));
    EXPECT_FALSE(grid.Open(text, true));
}

// A grid the reference writer made reads whole; cut anywhere inside its
// chunks, or with a list that leads to another kind of chunk, it does not,
// and the damage names where.
TEST(GridFileFormat, AGridCutShortOrWithAListLeadingAstrayDoesNotReadWhole)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string basic = dir.File("basic.grd");
    ASSERT_TRUE(grid_test::Make("basic", basic));
    EXPECT_EQ(GridFileDamage(basic), "");
    std::string whole;
    {
        std::ifstream in(basic, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        whole = bytes.str();
    }
    const ::Json::Value d = grid_test::Dump(basic);
    // List 3 holds the partitions. Its last chunk also ends the file, so cutting off a single byte
    // damages that partition and nothing before it.
    const uint64_t lastPartition = d["lists"][3]["last"].asUInt64();
    ASSERT_GT(lastPartition, 0u);
    // The ofstream is a temporary that closes at the end of its statement, so the bytes are in the
    // file before the path is handed on.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string damage; // the start of what is told
    } cases[] = {
        {"one byte short", whole.substr(0, whole.size() - 1),
         "it is cut short: a partition at byte " + std::to_string(lastPartition) + " reaches byte " +
             std::to_string(whole.size()) + ", the file holds " + std::to_string(whole.size() - 1) + " bytes"},
        {"inside the last partition's head", whole.substr(0, lastPartition + 8),
         "it is cut short: a partition at byte " + std::to_string(lastPartition)},
        {"inside the header", whole.substr(0, 100), "it is cut short: its header at byte 0"},
        {"empty", std::string(), "it is cut short: its header at byte 0"},
    };
    for (const Case& c : cases)
    {
        const std::string damage = GridFileDamage(write(std::string(c.name) + ".grd", c.bytes));
        EXPECT_EQ(damage.substr(0, c.damage.size()), c.damage) << c.name << ": " << damage;
    }
    // The partition list's last chunk moved onto the geometry block.
    std::string astray = whole;
    const uint64_t geometry = RuxGrid::kGeometryOffset;
    // The lists start at byte 8, so this replaces the last offset of list 3. Byte 168 is inside
    // the file and starts a real chunk, so a check of offsets alone would pass it; the kind of
    // chunk found there is what gives it away.
    std::memcpy(&astray[8 + 3 * sizeof(sGridChunkList) + offsetof(sGridChunkList, last)], &geometry, sizeof geometry);
    EXPECT_EQ(GridFileDamage(write("astray.grd", astray)), "its chunk lists are damaged: byte 168 holds no partition");
    EXPECT_EQ(GridFileDamage(dir.File("missing.grd")).find(dir.File("missing.grd")), 0u);
}

TEST(GridFileFormat, DamagedPartitionIsReportedAndTakesNoWrites)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string path = dir.File("bad.grd");
    ASSERT_TRUE(grid_test::Make("badchunk", path));
    const auto size = std::filesystem::file_size(path);
    CRUXGrid grid;
    std::vector<std::string> reports;
    grid.SetErrorHandler([&](const std::string& text) { reports.push_back(text); });
    // Open succeeds although a partition is damaged. The damage is met when that partition is
    // read, and its neighbour in column 32768 stays readable.
    ASSERT_TRUE(grid.Open(path, false));
    uint8_t rec[13];
    ASSERT_TRUE(grid.GetBinRecord(0, 0, 32768, 32768, 0, 0, rec));
    EXPECT_EQ(grid.GetLayerCodec(0).GetValue(rec, 0), 4.5);
    // Two attempts give two reports, so a failure is told again and not remembered. Filling rec
    // with 0xAB first shows that a failed read overwrites the buffer with zeros and does not leave
    // old bytes in it.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        std::memset(rec, 0xAB, sizeof rec);
        EXPECT_FALSE(grid.GetBinRecord(0, 0, 32769, 32768, 0, 0, rec));
        EXPECT_EQ(rec[0], 0);
    }
    EXPECT_EQ(reports.size(), 2u);
    grid.GetLayerCodec(0).SetValue(rec, 0, 1.0);
    // A different bin of the damaged partition is refused too, and no replacement partition is
    // made: the count stays 2 and the file keeps its size.
    EXPECT_FALSE(grid.SetBinRecord(0, 0, 32769, 32768, 1, 1, rec));
    EXPECT_EQ(grid.GetPartitionCount(0, 0), 2);
    grid.Close();
    EXPECT_EQ(std::filesystem::file_size(path), size);
}

// Headers whose numbers the file cannot mean are refused whole.
TEST(GridFileFormat, ImpossibleHeadersDoNotOpen)
{
    grid_test::TempDir dir;
    const std::string path = dir.File("h.grd");
    // Offsets count from the start of the file: 8 + k * 32 is the count of list k, and 168 + n
    // lies in the geometry block. The bytes are little-endian: 01 90 is 36865, above the largest
    // column 32768, and e9 03 is 1001, one more than the single index chunk can list.
    struct Patch
    {
        const char* what;
        long offset;
        std::vector<uint8_t> bytes;
    } const patches[] = {
        {"extent beyond the partition numbers", 168 + 64, {0xff, 0xff, 0xff, 0x7f}},
        {"negative extent", 168 + 68, {0xff, 0xff, 0xff, 0xff}},
        {"smallest column above largest", 168 + 60, {0x01, 0x90, 0x00, 0x00}},
        {"cell size 0", 168 + 48, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"more layers than the file holds", 8 + 2 * 32, {0xff, 0xff, 0x00, 0x00}},
        {"more partitions than index chunks", 8 + 3 * 32, {0xe9, 0x03, 0x00, 0x00}},
    };
    for (const Patch& p : patches)
    {
        SCOPED_TRACE(p.what);
        {
            CRUXGrid grid;
            ASSERT_TRUE(grid.Create(path, 1.0, 0));
            ASSERT_TRUE(grid.AddLayer("v", std::vector<int>{0, 2}));
            uint8_t rec[9] = {1};
            ASSERT_TRUE(grid.SetBinRecord(0, 0, 32768, 32768, 0, 0, rec));
        }
        CRUXGrid check;
        // Opening the file unpatched shows that the refusal further down comes from the patch
        // alone.
        ASSERT_TRUE(check.Open(path, true));
        check.Close();
        {
            // Opening with in and out keeps the content, while out alone would truncate the file.
            // The block closes the stream, so the patch is written before the next Open.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(p.offset);
            f.write(reinterpret_cast<const char*>(p.bytes.data()), std::streamsize(p.bytes.size()));
        }
        EXPECT_FALSE(check.Open(path, true));
        EXPECT_FALSE(check.IsOpen());
    }
}

TEST(GridFileWindow, SeeksStayInsideTheWindow)
{
    grid_test::TempDir dir;
    const std::string path = dir.File("w.bin");
    CRUXGridFile file;
    ASSERT_TRUE(file.Open(path, CRUXGridFile::modeReadWrite, CRUXGridFile::shareDenyWrite, CRUXGridFile::createAlways));
    std::vector<uint8_t> bytes(100000, 7);
    file.WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The window takes 13352 bytes from byte 1000, the size of a partition with 13-byte records.
    // The file goes on to byte 100000, so the limits met below are the window's own.
    auto window = file.Duplicate(1000, true, 40 + 1024 * 13);
    // The end itself is a valid position. One byte further is refused with -1, and the position
    // stays where it was.
    EXPECT_EQ(window->Seek(13352, CRUXGridFile::begin), 13352);
    EXPECT_EQ(window->Seek(13353, CRUXGridFile::begin), -1);
    EXPECT_EQ(window->GetPosition(), 13352u);
    EXPECT_EQ(window->Seek(-1, CRUXGridFile::begin), -1);
    // From the end the offset counts backwards: 13352 - 10 = 13342.
    EXPECT_EQ(window->Seek(10, CRUXGridFile::end), 13342);
    uint8_t buf[64];
    EXPECT_EQ(window->Read(buf, 64), 10u); // the window ends before the file does
    // Four bytes from 13350 would pass the end by two. A read is cut short at the window's end,
    // but a write throws.
    EXPECT_THROW(window->WriteAt(13350, buf, 4), CFileException);
    // A second writer is refused while this one is open; a reader is not.
    CRUXGridFile second, reader;
    CRUXGridFile::sErrorInfo error;
    EXPECT_FALSE(second.Open(path, CRUXGridFile::modeReadWrite, CRUXGridFile::shareDenyWrite,
                             CRUXGridFile::openExisting, &error));
    EXPECT_EQ(error.cause, CFileException::sharingViolation);
    EXPECT_TRUE(reader.Open(path, CRUXGridFile::modeRead, CRUXGridFile::shareDenyNone, CRUXGridFile::openExisting));
    EXPECT_TRUE(reader.IsReadOnly());
    EXPECT_FALSE(CRUXGrid::IsFileFree(path));
    // The file and the window made from it are both let go before the check. The reader is still
    // open, so readers do not keep a file from counting as free.
    file.Close();
    window.reset();
    EXPECT_TRUE(CRUXGrid::IsFileFree(path));
}

TEST(GridPartition, RecordsAndWriteBack)
{
    REQUIRE_REFERENCE();
    grid_test::TempDir dir;
    const std::string path = dir.File("p.grd");
    CRUXGrid grid;
    ASSERT_TRUE(grid.Create(path, 1.0, 0));
    ASSERT_TRUE(grid.AddLayer("c", kCounted));
    CRUXGridPartition* p = grid.CreatePartition(0, 0, 32768, 32768);
    ASSERT_NE(p, nullptr);
    std::vector<uint8_t> five(5 * 13, 0x11), out(13);
    // Column 30 of row 31 is bin 1022, so only two of the five records have a bin left. The call
    // still returns true, and bin (31, 31) holds the second record.
    EXPECT_TRUE(p->SetBinRecords(30, 31, five.data(), 5));
    EXPECT_TRUE(p->GetBinRecord(31, 31, out.data()));
    EXPECT_EQ(out[0], 0x11);
    // A partition is half open: x = 32.0 belongs to its eastern neighbour, while 31.999 still
    // falls in column 31.
    EXPECT_FALSE(p->GetBinRecordAt(32.0, 5.0, out.data())); // on the east edge
    EXPECT_TRUE(p->GetBinRecordAt(31.999, 31.5, out.data()));
    const CRealPolygon outline = p->GetOutline();
    ASSERT_EQ(outline.GetCount(), 4);
    EXPECT_EQ(outline[0].x, 0.0);
    EXPECT_EQ(outline[0].y, 32.0);
    EXPECT_EQ(outline[2].x, 32.0);
    EXPECT_EQ(outline[2].y, 0.0);

    // The partition stream round-trips descriptor and records.
    std::stringstream stream;
    // Two copies back to back show that ReadPartitions finds where one ends and goes on until the
    // stream is used up.
    p->WriteTo(stream);
    p->WriteTo(stream);
    std::vector<std::unique_ptr<CRUXGridPartition>> read;
    EXPECT_TRUE(CRUXGridPartition::ReadPartitions(stream, read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(std::memcmp(read[1]->GetRecords(), p->GetRecords(), 1024 * 13), 0);
    EXPECT_EQ(read[0]->GetInfo().x1, 32.0);

    // The grid stays open, so Flush has to bring the records to the file before the tool reads it.
    grid.Flush();
    ::Json::Value d = grid_test::Dump(path);
    EXPECT_EQ(d["partitions"][0]["written"].asInt(), 1);
    EXPECT_EQ(d["partitions"][0]["records"].asString().substr(1022 * 26, 4), "1111");
    EXPECT_EQ(d["partitions"][0]["next"].asInt(), 0);
}

TEST(SparseIndexTable, ShapesAndCounts)
{
    CSparseIndexTable table;
    // Four levels share the 16 bits of an index evenly. 40000 is 0x9C40: shift 12 picks 9 at level
    // 0, mask 0x0F00 picks the C at level 1, and 4 and 0 follow.
    ASSERT_TRUE(table.Create(65536, 65536, 4, -1));
    EXPECT_EQ(table.GetFanOutX(), 16);
    EXPECT_EQ(table.GetLeafWidth(), 16);
    EXPECT_EQ(table.GetShiftX(0), 12);
    EXPECT_EQ(table.GetMaskX(1), 0x0F00);
    EXPECT_EQ(table.Get(40000, 12), -1);
    EXPECT_TRUE(table.Set(40000, 12, 7));
    EXPECT_EQ(table.Get(40000, 12), 7);
    // 40001 shares a 16-wide leaf with 40000, so a new leaf must start out filled with the empty
    // value. Storing that value again, as done below, takes the entry out of the count.
    EXPECT_EQ(table.Get(40001, 12), -1);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_TRUE(table.Set(40000, 12, -1));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Get(65536, 0), -1);
    EXPECT_FALSE(table.Set(65536, 0, 1));
    EXPECT_FALSE(table.Set(-1, 0, 1));

    CSparseIndexTable small;
    // 1024 has ten bits, split as 8 * 8 * 8 * 2. For x = 1000 the steps are 1000 >> 7 = 7, then
    // 104 >> 4 = 6, then 8 >> 1 = 4, and leaf cell 0.
    ASSERT_TRUE(small.Create(1024, 1024, 4, -1));
    EXPECT_EQ(small.GetFanOutX(), 8);
    EXPECT_EQ(small.GetLeafWidth(), 2);
    EXPECT_EQ(small.GetShiftX(0), 7);
    EXPECT_EQ(small.GetShiftX(1), 4);
    EXPECT_EQ(small.GetShiftX(2), 1);
    EXPECT_FALSE(small.Create(8, 8, 4, -1));
    // Every cell of the small table holds its own value.
    ASSERT_TRUE(small.Create(1024, 1024, 4, -1));
    // Since y stays below 1024, x * 1024 + y differs for each pair, and two pairs landing in one
    // cell would show. Column 1 is skipped by the step of 5 and must stay empty beside column 0,
    // its leaf neighbour.
    for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1024; x += 5)
            small.Set(x, y, x * 1024 + y);
    for (int y = 0; y < 1024; y += 7)
        for (int x = 0; x < 1024; x += 5)
            ASSERT_EQ(small.Get(x, y), x * 1024 + y);
    EXPECT_EQ(small.Get(1, 0), -1);
}

TEST(GridLayer, RegistersOnePartitionPerSlot)
{
    CRUXGridLayer layer;
    auto make = [](int col, int row, int level) {
        sGridPartitionInfo info;
        info.column = col;
        info.row = row;
        info.level = level;
        return std::make_unique<CRUXGridPartition>(info, 0, true);
    };
    // A level-5 partition is 64 numbers wide, so columns 32832 to 32895 all lead to slot 32832 /
    // 64 = 513. A second partition for a taken slot is refused.
    EXPECT_TRUE(layer.Register(make(32768 + 64, 32768, 5)));
    EXPECT_FALSE(layer.Register(make(32768 + 64, 32768, 5)));
    EXPECT_TRUE(layer.Register(make(32768, 32768, 0)));
    EXPECT_FALSE(layer.Register(make(32768, 32768, 6)));
    EXPECT_EQ(layer.GetPartitionCount(5), 1);
    EXPECT_EQ(layer.GetPartitionCount(6), 0);
    ASSERT_NE(layer.Find(5, 32832, 32768), nullptr);
    EXPECT_EQ(layer.Find(5, 32832 + 63, 32768 + 10), layer.Find(5, 32832, 32768)); // same slot 513
    // Slot 512 is empty at level 5 although a level-0 partition starts at the same position:
    // levels do not share slots.
    EXPECT_EQ(layer.Find(5, 32768, 32768), nullptr);
    // NextAtLevel is given just the level, so the layer itself keeps the place in the walk and
    // FirstAtLevel has to come before it.
    EXPECT_EQ(layer.FirstAtLevel(0)->GetColumn(), 32768);
    EXPECT_EQ(layer.NextAtLevel(0), nullptr);
    EXPECT_EQ(layer.First()->GetLevel(), 5);
}

} // namespace
