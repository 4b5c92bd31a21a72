/*
 * Checks the settings of the monitors: their exact byte layout, reading with its failures,
 * comparison, copying, id and name assignment in a collection, and loading an angle table from a
 * CSV file. Streams are written by hand with Bytes and compared with ToBytes, or fed to ReadFrom,
 * which returns 0 on success. CreateMonitorSettings makes the object for a type number, 6 for the
 * moon pool kind and 7 for the seabed kind, and a collection writes the same number before each
 * entry. A collection takes ownership of what is added, so the tests build separate objects where
 * they need equal contents twice.
 */
#include "libraries/core/Archive.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/tests/archive_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Rux::Monitor;
using ArchiveTest::Bytes;
using ArchiveTest::ReadFrom;
using ArchiveTest::ToBytes;

namespace
{
// Settings compare through their base class's operator, which each kind
// overrides (two derived operands would let C++20 try the reversed one too).
const CMonitorSettings& Base(const CMonitorSettings& settings)
{
    return settings;
}

// Makes a monitor ready to be added to a collection. The type must be one the factory knows, 6 or
// 7 here: for others, such as 5, it returns null, and the result is used without a check.
std::unique_ptr<CMonitorSettings> monitor(int type, uint32_t id, const std::string& name)
{
    auto m = CreateMonitorSettings(type);
    m->set_id(id);
    m->set_name(name);
    return m;
}
} // namespace

TEST(MonitorSettings, ExactBytesAndRoundTrip)
{
    CDynamicMoonPoolSettings pool;
    pool.set_id(2);
    pool.set_name("Pool");
    pool.set_top_node_id(10001);
    pool.set_angle_model_file("m.csv");
    // The bearings are set in falling order on purpose: the expected bytes list 0 before 90, so
    // the table is kept sorted by bearing and not by time of insertion.
    pool.set_angle(90.0, 7.5);
    pool.set_angle(0.0, 5.0);
    // The common part is version 1, name and id. The moon pool part follows with its own version
    // 1, the node id 10001, a -1 for a field left at its default, the file, and a count of 2 with
    // bearing and angle pairs.
    const auto pool_bytes = Bytes()
                                .i32(1)
                                .str("Pool")
                                .u32(2)
                                .i32(1)
                                .i32(10001)
                                .i32(-1)
                                .str("m.csv")
                                .u32(2)
                                .f64(0.0)
                                .f64(5.0)
                                .f64(90.0)
                                .f64(7.5)
                                .data;
    EXPECT_EQ(ToBytes(pool), pool_bytes);

    CSeabedCollisionSettings seabed;
    seabed.set_id(1);
    seabed.set_seabed_model_source(1);
    seabed.set_terrain_index(3);
    // Fields not set above appear with their defaults, among them -1 and the maximum time of 60.0.
    // The model source takes 2 bytes, the terrain index after it 4.
    const auto seabed_bytes = Bytes().i32(1).str("").u32(1).i32(1).i32(-1).f64(60.0).str("").i32(-1).u16(1).i32(3).data;
    EXPECT_EQ(ToBytes(seabed), seabed_bytes);

    auto pool_copy = CreateMonitorSettings(6);
    ASSERT_EQ(ReadFrom(*pool_copy, pool_bytes), 0);
    EXPECT_TRUE(*pool_copy == pool);
    auto seabed_copy = CreateMonitorSettings(7);
    ASSERT_EQ(ReadFrom(*seabed_copy, seabed_bytes), 0);
    EXPECT_TRUE(*seabed_copy == seabed);

    CMonitorSettingsCollection collection;
    auto first = CreateMonitorSettings(7);
    first->copy_from(seabed);
    collection.add(std::move(first));
    auto second = CreateMonitorSettings(6);
    second->copy_from(pool);
    collection.add(std::move(second));
    // After version 1 and count 2, each entry is its type number followed by the same bytes the
    // monitor writes on its own.
    const auto collection_bytes = Bytes()
                                      .i32(1)
                                      .u32(2)
                                      .i32(7)
                                      .raw(seabed_bytes.data(), seabed_bytes.size())
                                      .i32(6)
                                      .raw(pool_bytes.data(), pool_bytes.size())
                                      .data;
    EXPECT_EQ(ToBytes(collection), collection_bytes);
    CMonitorSettingsCollection read;
    // The old entry with id 5 must be gone after the read: a successful read replaces the contents
    // and does not append to them.
    read.add(monitor(6, 5, "old"));
    ASSERT_EQ(ReadFrom(read, collection_bytes), 0);
    EXPECT_TRUE(read == collection);
    EXPECT_EQ(read.find(5), nullptr);

    // A repeated bearing in a stream keeps the later angle.
    const auto repeated =
        Bytes().i32(1).str("").u32(1).i32(1).i32(-1).i32(-1).str("").u32(2).f64(10.0).f64(1.0).f64(10.0).f64(2.0).data;
    CDynamicMoonPoolSettings twice;
    ASSERT_EQ(ReadFrom(twice, repeated), 0);
    // The stream claims two pairs, 10 to 1 and 10 to 2, but the table holds one angle per bearing,
    // so the count after reading is 1.
    ASSERT_EQ(twice.get_angle_count(), 1u);
    EXPECT_EQ(twice.get_angle_model().at(10.0), 2.0);
}

TEST(MonitorSettings, ReadErrors)
{
    struct Case
    {
        std::unique_ptr<Rux::ISerializable> object;
        std::vector<char> bytes;
        const char* text;
    };
    // The common part has a version of its own ahead of the kind's version, so the two are refused
    // separately and the message names the class that refused. The collection rows do the same for
    // its version and for an entry's type number.
    Case cases[] = {
        {CreateMonitorSettings(6), Bytes().i32(2).str("").u32(1).data,
         "Unsupported version in Rux::Monitor::CMonitorSettings::serialize_from"},
        {CreateMonitorSettings(6), Bytes().i32(1).str("").u32(1).i32(0).data,
         "Unsupported version in Rux::Monitor::CDynamicMoonPoolSettings::serialize_from"},
        {CreateMonitorSettings(7), Bytes().i32(1).str("").u32(1).i32(2).data,
         "Unsupported version in Rux::Monitor::CSeabedCollisionSettings::serialize_from"},
        {std::make_unique<CMonitorSettingsCollection>(), Bytes().i32(3).u32(0).data,
         "Unsupported version in Rux::Monitor::CMonitorSettingsCollection::serialize_from"},
        {std::make_unique<CMonitorSettingsCollection>(), Bytes().i32(1).u32(1).i32(5).data,
         "Unsupported object type in Rux::Monitor::CMonitorSettingsCollection::serialize_from"},
    };
    for (Case& c : cases)
    {
        std::string message;
        // The five rows share one error code, so the text is what tells the causes apart.
        EXPECT_EQ(ReadFrom(*c.object, c.bytes, &message), 7) << c.text;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
    }
}

TEST(MonitorSettings, BrokenInputLeavesTheObjectAsItWas)
{
    // This one starts with type number 7 because it is used as an entry inside a collection; pool
    // below has no type number because it is read straight into one object.
    const auto seabed = Bytes().i32(7).i32(1).str("").u32(4).i32(1).i32(-1).f64(60.0).str("").i32(-1).u16(2).i32(-1);
    const auto pool = Bytes().i32(1).str("P").u32(3).i32(1).i32(5).i32(6).str("m.csv").u32(1).f64(1.0).f64(2.0);

    // A collection holding one monitor; each input fails part-way through.
    CMonitorSettingsCollection before;
    // Reference copy for the comparison. Each round below builds an equal collection anew, so one
    // failed read cannot influence the next.
    before.add(monitor(6, 9, "kept"));
    const std::vector<char> brokenCollections[] = {
        Bytes().i32(1).u32(2).append(seabed).i32(5).data,                 // an unknown type after a good monitor
        Bytes().i32(1).u32(0xFFFFFFFFu).append(seabed).data,              // a count beyond the data
        Bytes().i32(1).u32(2).append(seabed).i32(6).i32(1).str("x").data, // the second monitor cut short
    };
    for (const auto& bytes : brokenCollections)
    {
        CMonitorSettingsCollection collection;
        collection.add(monitor(6, 9, "kept"));
        EXPECT_NE(ReadFrom(collection, bytes), 0);
        EXPECT_TRUE(collection == before);
    }

    // One monitor: a broken own part or a table cut short leaves every field.
    CDynamicMoonPoolSettings poolBefore;
    ASSERT_EQ(ReadFrom(poolBefore, pool.data), 0);
    // The first row stops at an unsupported version after a new name and id were already read. The
    // second claims 0x10000000 pairs with a single double behind it; at 16 bytes a pair that is 4
    // GiB, a size that wraps to 0 in 32-bit arithmetic, so the count must not be taken on trust.
    const std::vector<char> brokenPools[] = {
        Bytes().i32(1).str("Q").u32(8).i32(2).data,                                                // own version
        Bytes().i32(1).str("Q").u32(8).i32(1).i32(1).i32(-1).str("").u32(0x10000000u).f64(3).data, // table count
    };
    for (const auto& bytes : brokenPools)
    {
        CDynamicMoonPoolSettings read;
        ASSERT_EQ(ReadFrom(read, pool.data), 0);
        EXPECT_NE(ReadFrom(read, bytes), 0);
        EXPECT_TRUE(Base(read) == Base(poolBefore));
    }
    CSeabedCollisionSettings seabedBefore;
    seabedBefore.set_id(2);
    seabedBefore.set_name("S");
    seabedBefore.set_maximum_time(12.0);
    CSeabedCollisionSettings seabedRead;
    seabedRead.copy_from(seabedBefore);
    // The stream supplies a new name, a new id and 1.0 in the place of the maximum time before it
    // runs out. None of these may reach the object, which still has to equal its copy.
    EXPECT_NE(ReadFrom(seabedRead, Bytes().i32(1).str("T").u32(7).i32(1).i32(3).f64(1.0).data), 0);
    EXPECT_TRUE(Base(seabedRead) == Base(seabedBefore));
}

TEST(MonitorSettings, CollectionIdsNamesAndComparison)
{
    CMonitorSettingsCollection collection;
    EXPECT_EQ(collection.get_unique_name(), "New Monitor");
    collection.add(monitor(6, 1, "New Monitor 1"));
    // "New Monitor 1" does not block the plain name. Once that is taken too, the search goes on
    // with numbers, finds 1 in use and gives 2.
    EXPECT_EQ(collection.get_unique_name(), "New Monitor");
    collection.add(monitor(6, 2, "New Monitor"));
    EXPECT_EQ(collection.get_unique_name(), "New Monitor 2");
    collection.add(monitor(7, 4, "x"));
    // Ids 1, 2 and 4 are in use, so the lowest gap is 3. The next line adds a monitor without an
    // id, and add() gives it that number and returns it.
    EXPECT_EQ(collection.get_next_free_id(), 3u);
    EXPECT_EQ(collection.add(CreateMonitorSettings(7)), 3u);
    EXPECT_EQ(collection.add(monitor(7, 9, "a")), 9u);
    EXPECT_EQ(collection.add(monitor(7, 9, "b")), 9u) << "a set id is kept even when taken";
    // With two monitors of id 9, find() returns the one added first.
    EXPECT_EQ(collection.find(9)->get_name(), "a");
    // Six monitors have been added, so position 6 is one past the end. Positions follow the order
    // of adding: position 2 holds id 4.
    EXPECT_EQ(collection.at(6), nullptr);
    EXPECT_EQ(collection.at(2)->get_id(), 4u);

    // Removes a single entry even though the id occurs twice: "a" goes, "b" is found next, and
    // five of the six monitors remain.
    EXPECT_TRUE(collection.remove(9));
    EXPECT_EQ(collection.find(9)->get_name(), "b");
    EXPECT_FALSE(collection.remove(42));
    EXPECT_EQ(collection.size(), 5u);

    CMonitorSettingsCollection copy;
    copy.assign(collection);
    EXPECT_TRUE(copy == collection);
    // assign() makes new objects: the pointers differ while the contents are equal, so renaming
    // the copy leaves the source alone.
    EXPECT_NE(copy.at(0), collection.at(0));
    copy.at(0)->set_name("changed");
    EXPECT_TRUE(copy != collection);

    // Same monitors in another order differ.
    CMonitorSettingsCollection a, b;
    a.add(monitor(6, 1, "p"));
    a.add(monitor(7, 2, "s"));
    b.add(monitor(7, 2, "s"));
    b.add(monitor(6, 1, "p"));
    EXPECT_TRUE(a != b);
}

TEST(MonitorSettings, EqualityAndCopyAcrossKinds)
{
    CDynamicMoonPoolSettings pool;
    pool.set_id(3);
    pool.set_name("P");
    pool.set_angle(1.0, 2.0);
    CDynamicMoonPoolSettings other;
    EXPECT_TRUE(other.copy_from(pool));
    EXPECT_TRUE(Base(other) == Base(pool));
    // The two differ just in one angle, a value that belongs to the moon pool kind. Comparing
    // through the base class must therefore still reach the override.
    other.set_angle(1.0, 2.5);
    EXPECT_TRUE(Base(other) != Base(pool));

    CSeabedCollisionSettings seabed;
    seabed.set_maximum_time(5.0);
    // Copying from another kind returns false but is not without effect: id and name are taken
    // over, and the maximum time goes from 5.0 back to its default of 60.0. A caller must not read
    // false as "unchanged".
    EXPECT_FALSE(seabed.copy_from(pool));
    EXPECT_EQ(seabed.get_id(), 3u);
    EXPECT_EQ(seabed.get_name(), "P");
    EXPECT_EQ(seabed.get_maximum_time(), 60.0);
    // Id and name are equal at this point, so it is the difference in kind that makes the
    // comparison false.
    EXPECT_FALSE(static_cast<const CMonitorSettings&>(seabed) == pool);
    EXPECT_EQ(seabed.get_category(), 1);
    EXPECT_EQ(pool.get_category(), 1);
    EXPECT_EQ(CreateMonitorSettings(5), nullptr);
}

TEST(MonitorSettings, NamesAndTables)
{
    struct Case
    {
        std::string path, model_name, file_name;
    };
    // The model name ends at the first dot after the last separator, so "pool.deep.csv" gives
    // "pool", while the file name keeps the extensions. Both kinds of slash count as separators.
    const Case cases[] = {
        {"C:\\Models\\pool.deep.csv", "pool", "pool.deep.csv"},
        {"C:\\Models\\pool", "", "pool"},
        {"pool.csv", "", ""},
        {"C:\\Models\\", "", ""},
        {"", "", ""},
        {"/data/models/pool.csv", "pool", "pool.csv"},
    };
    for (const Case& c : cases)
    {
        CDynamicMoonPoolSettings pool;
        pool.set_angle_model_file(c.path);
        EXPECT_EQ(pool.get_angle_model_name(), c.model_name) << c.path;
        CSeabedCollisionSettings seabed;
        seabed.set_seabed_model_file(c.path);
        EXPECT_EQ(seabed.get_seabed_model_file_name(), c.file_name) << c.path;
    }

    // The lookup covers the system monitors (1 and 2) as well as the types a user can create here
    // (6 and 7). The number 3 is in neither group and gives "Unknown".
    EXPECT_EQ(GetMonitorTypeName(2), "Free space Database");
    EXPECT_EQ(GetMonitorTypeName(1), "Total CPU usage");
    EXPECT_EQ(GetMonitorTypeName(6), "Dynamic Moon Pool Area");
    EXPECT_EQ(GetMonitorTypeName(7), "Seabed Collision Avoidance");
    EXPECT_EQ(GetMonitorTypeName(3), "Unknown");
    EXPECT_EQ(GetMonitorTypeIds(GetMonitorTypeTable()), (std::vector<int>{6, 7}));
    EXPECT_EQ(GetMonitorTypeNames(GetSystemMonitorTable()),
              (std::vector<std::string>{"Total CPU usage", "Free space Database"}));

    CDynamicMoonPoolSettings pool;
    pool.set_angle(20.0, 1.0);
    pool.set_angle(-5.0, 2.0);
    double bearing = 0.0, angle = 0.0;
    // The index follows the sorted bearings, so 0 is the pair at -5 although it was set second.
    // Valid indexes are 0 and 1; 2 and -1 are refused.
    ASSERT_TRUE(pool.get_angle_pair(0, bearing, angle));
    EXPECT_EQ(bearing, -5.0);
    EXPECT_EQ(angle, 2.0);
    EXPECT_FALSE(pool.get_angle_pair(2, bearing, angle));
    EXPECT_FALSE(pool.get_angle_pair(-1, bearing, angle));
}

TEST(MonitorSettings, AngleModelFile)
{
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("rux_monitor_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "pool.csv").string();
    // In the second row the header and the 180 line yield no pair, and of the two lines for
    // bearing 10 the later wins, even without a line end after it. The "nan" row yields nothing
    // either.
    const struct
    {
        std::string content;
        std::vector<std::pair<double, double>> pairs;
    } cases[] = {
        {"0,5\n90,7.5\n", {{0.0, 5.0}, {90.0, 7.5}}},
        {"Bearing,Angle\r\n 180 , 3\r\n10,1\n10,2", {{10.0, 2.0}}},
        {"nan,1\n", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        {
            // The inner block closes the stream, which flushes the text to disk before LoadFile
            // opens the file. Opening it again for the next row discards the previous content.
            std::ofstream out(path, std::ios::binary);
            out << c.content;
        }
        CDynamicMoonPoolSettings pool;
        // This pair is in none of the expected tables: loading must replace the table, also when
        // the file yields no pairs.
        pool.set_angle(1.0, 1.0);
        // A file without one usable line still counts as loaded; false is for a file that cannot
        // be found, as tested below.
        ASSERT_TRUE(CDynamicMoonPoolCsvFile::LoadFile(path, pool)) << c.content;
        EXPECT_EQ(pool.get_angle_model_file(), path);
        std::vector<std::pair<double, double>> read(pool.get_angle_model().begin(), pool.get_angle_model().end());
        EXPECT_EQ(read, c.pairs) << c.content;
    }

    CDynamicMoonPoolSettings missing;
    EXPECT_FALSE(CDynamicMoonPoolCsvFile::LoadFile((folder / "none.csv").string(), missing));
    EXPECT_EQ(missing.get_angle_count(), 0u);
    std::filesystem::remove_all(folder);
}
