// The upgrade of an older survey database through the generator the program installs: the
// upgraded file holds its coordinate system as WKT, converting as PROJ does; an error while
// generating never stops the upgrade.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "libraries/database/CrsWktHook.h"
#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/tests/db_builder.h"
#include "libraries/geo2/db/tests/crs_reference_rows.h"
#include "libraries/geo2/db/tests/crs_systems.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/wkt/wkt_reader.h"
#include "libraries/geodesy/transform/HeaderGeodeticChecks.h"

namespace
{
namespace g2 = Rux::geo2;

// An older database (build 17) whose header holds the records of `system`.
dbtest::Bytes OldDatabase(const db_test::header_block& system)
{
    dbtest::Bytes hdr;
    // Block 33 opens with the version record, and the system's own records follow it in the same
    // run of bytes.
    dbtest::PutRecord33(hdr, 151, dbtest::VersionPayload(700, 17));
    const std::vector<uint8_t> records = system.bytes();
    hdr.insert(hdr.end(), records.begin(), records.end());
    dbtest::DbBuilder b;
    b.Add(33, hdr).Add(43, {});
    // Sized from the struct and kEntryCount, so this zeroed block keeps its full length when the
    // entry type changes.
    b.Add(35, dbtest::Bytes(sizeof(sHisEntry) * CHisList::kEntryCount, 0));
    b.Add(34, dbtest::Filled(500, 2));
    return b.Image();
}

// Opens the file again and checks that its build is now the current one, so both tests also prove
// that the upgrade itself took place. The checks are EXPECT because the ASSERT macros of gtest
// need a function that returns void.
CHdrList HeaderOf(const std::string& path)
{
    CRUXDatabase db;
    CHdrList header;
    unsigned build = 0;
    EXPECT_TRUE(db.Open(path.c_str(), true, false, 0));
    EXPECT_TRUE(db.ReadHeader(0, &header, nullptr, nullptr, nullptr, nullptr, &build, nullptr, 0));
    EXPECT_EQ(build, CRUXDatabase::kCurrentBuild);
    return header;
}

// Installs a generator for the life of the object.
class ScopedGenerator
{
public:
    // Setting a generator hands back the one installed before, and the destructor puts that one
    // back, even when a failed ASSERT leaves the test early. Without this the generator of one
    // test would still be installed in the next.
    explicit ScopedGenerator(EnsureCrsWktFunction f) : m_previous(SetEnsureCrsWktFunction(f)) {}
    ~ScopedGenerator() { SetEnsureCrsWktFunction(m_previous); }

private:
    EnsureCrsWktFunction m_previous;
};

} // namespace

TEST(CrsWktUpgrade, UpgradedDatabaseHoldsItsSystemAsWkt)
{
    ScopedGenerator generator(EnsureCrsWktRecord);
    dbtest::TempDir dir;
    const std::string path = dir.Write("survey.db", OldDatabase(db_test::ed50_utm31()));
    int code = -1;
    ASSERT_TRUE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));

    const CHdrList header = HeaderOf(path);
    std::string wkt;
    int blob = -1;
    header.GetCrsWkt(wkt, blob);
    ASSERT_FALSE(wkt.empty());
    // The transform is built from the parsed text alone, so the coordinates compared below depend
    // on the stored WKT and not on the old records.
    g2::coordinate_manager manager;
    g2::wkt::wkt_reader reader;
    ASSERT_TRUE(reader.read(wkt, manager, true)) << reader.error_text();
    g2::coordinate_transform t;
    ASSERT_EQ(t.use_manager(manager), 0);
    ASSERT_TRUE(t.set_up_wgs84_to_grid());
    int compared = 0;
    for (const CrsReferenceRow& row : kCrsReferenceRows)
    {
        if (std::string(row.crs) != "ed50_utm31_helmert")
            continue;
        const g2::vertex3d p = t.apply({row.lon, row.lat, row.h});
        EXPECT_NEAR(p.x, row.x, 0.001);
        EXPECT_NEAR(p.y, row.y, 0.001);
        EXPECT_NEAR(p.z, row.z, 0.001);
        ++compared;
    }
    // Guards against a pass with nothing compared: if the reference rows were renamed, the loop
    // would skip them and no EXPECT_NEAR would run.
    EXPECT_EQ(compared, 2);
}

TEST(CrsWktUpgrade, AFailedGenerationStillUpgradesWithoutWkt)
{
    const struct
    {
        const char* name;
        EnsureCrsWktFunction generator;
    } rows[] = {
        {"no generator installed", nullptr},
        {"a generator that fails halfway",
         [](CHdrList& list) -> bool {
             // Text is stored before the throw, so the count of 0 checked below also shows that a
             // half-finished result does not reach the file.
             list.SetCrsWkt("partial", -1);
             throw std::runtime_error("cannot be written");
         }},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        ScopedGenerator generator(r.generator);
        // Each row writes a new old database, because the file of the previous row has already
        // been upgraded.
        dbtest::TempDir dir;
        const std::string path = dir.Write("survey.db", OldDatabase(db_test::ed50_utm31()));
        int code = -1;
        ASSERT_TRUE(CRUXDatabase::LoadAndUpgrade(path.c_str(), 0, code));
        EXPECT_EQ(HeaderOf(path).CountRecords(kWktRecordId), 0);
    }
}
