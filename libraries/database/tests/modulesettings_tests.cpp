/*
 * Checks the blocks that keep module settings in a database file: 41 for ADCP, 42 for monitors and
 * 44 for tides. Round trips write through the real writers and read the file back, while the
 * failure tests build damaged blocks by hand. Readers and writers report failure by returning
 * false, and a failed read must leave the caller's settings as they were.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/ModuleSettingsBlocks.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/mfc/File.h"

using namespace dbtest;

namespace
{

// Writes blocks through the writers behind a count and returns the file.
template <class Write> std::string Written(const TempDir& dir, Write write)
{
    const std::string path = (dir.path / "m.db").string();
    // modeCreate empties an existing file, so a second call with the same directory replaces the
    // first result. The file is closed when the function returns, before the caller opens the
    // path.
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    // The count is fixed at 1, so a caller that writes more blocks has to correct it afterwards.
    const int32_t count = 1;
    f.Write(&count, 4);
    EXPECT_TRUE(write(f));
    return path;
}

} // namespace

TEST(ModuleSettingsBlocks, AdcpRoundTripAndEmptyMap)
{
    TempDir dir;
    const std::string empty = Written(dir, [](CFile& f) { return WriteAdcpSettingsBlock(f, {}); });
    // An empty map: version 1, count 0.
    EXPECT_EQ(TempDir::Read(empty), (Bytes{1, 0, 0, 0, 41, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    Rux::Adcp::AdcpSettingsMap map;
    map[7] = Rux::Adcp::sAdcpSettingsRecord::make(7001);
    map[3] = Rux::Adcp::sAdcpSettingsRecord::make(3001);
    const std::string path = Written(dir, [&](CFile& f) { return WriteAdcpSettingsBlock(f, map); });
    // Each record takes 80 bytes: 4 for the block count, 8 for the block header, 8 for version and
    // record count and 160 for the records make 180.
    EXPECT_EQ(TempDir::Read(path).size(), 4u + 8 + 8 + 2 * 80);
    CFile f(path.c_str(), CFile::modeRead);
    Rux::Adcp::AdcpSettingsMap back;
    ASSERT_TRUE(ReadAdcpSettingsBlock(f, back));
    ASSERT_EQ(back.size(), 2u);
}

TEST(ModuleSettingsBlocks, MonitorAndTideRoundTrip)
{
    TempDir dir;
    Rux::Monitor::CMonitorSettingsCollection monitors;
    auto moon = std::make_unique<Rux::Monitor::CDynamicMoonPoolSettings>();
    moon->set_name("pool");
    monitors.add(std::move(moon));
    Rux::Tides::CTideSettingsContainer tides;
    const std::string path = Written(
        dir, [&](CFile& f) { return WriteMonitorSettingsBlock(f, monitors) && WriteTideSettingsBlock(f, tides); });
    {
        // Written announced one block but two were written. Opening without modeCreate keeps the
        // contents, and only the first four bytes are overwritten with the count 2.
        CFile f(path.c_str(), CFile::modeReadWrite);
        const int32_t count = 2;
        f.Write(&count, 4);
    }
    CFile f(path.c_str(), CFile::modeRead);
    Rux::Monitor::CMonitorSettingsCollection monitorsBack;
    ASSERT_TRUE(ReadMonitorSettingsBlock(f, monitorsBack));
    EXPECT_TRUE(monitorsBack == monitors);
    Rux::Tides::CTideSettingsContainer tidesBack;
    ASSERT_TRUE(ReadTideSettingsBlock(f, tidesBack));
    EXPECT_TRUE(tidesBack == tides);
}

TEST(ModuleSettingsBlocks, MissingShortAndClosed)
{
    TempDir dir;
    DbBuilder b;
    b.Add(44, Bytes(10, 0));
    // Block 44 claims about 2 GB but holds 10 bytes, so the reader has to refuse it rather than
    // trust the length.
    b.blocks[0].lengthOverride = 0x7FFFFFFF; // more than the file holds
    const std::string path = dir.Write("h.db", b.Image());
    CFile f(path.c_str(), CFile::modeRead);
    Rux::Monitor::CMonitorSettingsCollection monitors;
    EXPECT_FALSE(ReadMonitorSettingsBlock(f, monitors)) << "no block 42";
    EXPECT_EQ(monitors.size(), 0u);
    Rux::Tides::CTideSettingsContainer tides, fresh;
    EXPECT_FALSE(ReadTideSettingsBlock(f, tides));
    EXPECT_TRUE(tides == fresh) << "untouched";
    // On a closed file, reading and writing must both return false and not throw.
    f.Close();
    Rux::Adcp::AdcpSettingsMap map;
    EXPECT_FALSE(ReadAdcpSettingsBlock(f, map));
    EXPECT_FALSE(WriteAdcpSettingsBlock(f, map));
    EXPECT_FALSE(WriteTideSettingsBlock(f, tides));
}

// A block whose payload breaks part-way through leaves the caller's settings
// as they were, whatever had been read before the break.
TEST(ModuleSettingsBlocks, BrokenPayloadLeavesTheSettings)
{
    // ADCP: version 1, two records announced, one present.
    Bytes adcp;
    Put(adcp, int32_t(1));
    // Two records need 160 bytes behind the version and count, but only 80 follow. The first can
    // be read whole, so a reader that filled the map directly would leave 9001 in it.
    Put(adcp, uint32_t(2));
    const auto record = Rux::Adcp::sAdcpSettingsRecord::make(9001);
    adcp.insert(adcp.end(), record.bytes.begin(), record.bytes.end());
    // Monitors: a whole seabed monitor, then a type no monitor has.
    Bytes monitors;
    for (int32_t v : {1, 2, 7, 1, 0})
        Put(monitors, v);
    Put(monitors, uint32_t(4));
    for (int32_t v : {1, -1})
        Put(monitors, v);
    Put(monitors, 60.0);
    Put(monitors, uint32_t(0));
    Put(monitors, int32_t(-1));
    Put(monitors, uint16_t(2));
    for (int32_t v : {-1, 5})
        Put(monitors, v);
    // Tides: one strategy of a type no strategy has.
    Bytes tides;
    // Version 1 and one strategy, whose type 99 is unknown.
    for (int32_t v : {1, 1, 99})
        Put(tides, v);

    TempDir dir;
    DbBuilder b;
    b.Add(41, adcp).Add(42, monitors).Add(44, tides);
    const std::string path = dir.Write("broken.db", b.Image());
    CFile f(path.c_str(), CFile::modeRead);

    Rux::Adcp::AdcpSettingsMap map;
    map[5] = Rux::Adcp::sAdcpSettingsRecord::make(5001);
    const Rux::Adcp::AdcpSettingsMap mapBefore = map;
    EXPECT_FALSE(ReadAdcpSettingsBlock(f, map));
    EXPECT_EQ(map, mapBefore);

    Rux::Monitor::CMonitorSettingsCollection collection, collectionBefore;
    // Monitors are handed over as unique pointers, so the same moon pool is built once for each
    // collection, and the two are compared by value.
    for (auto* c : {&collection, &collectionBefore})
    {
        auto moon = std::make_unique<Rux::Monitor::CDynamicMoonPoolSettings>();
        moon->set_name("pool");
        c->add(std::move(moon));
    }
    EXPECT_FALSE(ReadMonitorSettingsBlock(f, collection));
    EXPECT_TRUE(collection == collectionBefore);

    Rux::Tides::CTideSettingsContainer container;
    auto strategy = Rux::Tides::CreateTideStrategy(-1);
    ASSERT_NE(strategy, nullptr);
    // The id has to be set before the strategy is moved into the container, as the pointer is null
    // afterwards.
    strategy->set_id(3);
    container.get_strategies().add(std::move(strategy));
    // The copy is taken before the failing read, so that it holds the state to compare with.
    const Rux::Tides::CTideSettingsContainer containerBefore(container);
    EXPECT_FALSE(ReadTideSettingsBlock(f, container));
    // The size is checked separately, so the result does not rest on the containers' comparison
    // alone.
    EXPECT_EQ(container.get_strategies().size(), 1u);
    EXPECT_TRUE(container == containerBefore);
}
