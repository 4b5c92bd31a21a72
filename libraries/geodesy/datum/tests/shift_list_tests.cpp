// Shift codes resolved through the built-in table, the prime meridians and a
// test shift-model catalogue; the file rules and the file check with its
// report; and the counted start and stop of the geodetic library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "libraries/geo2/init/geo2_init.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/geodesy/classic/SpheroidList.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/ShiftList.h"
#include "libraries/geodesy/datum/tests/datum_test_lists.h"
#include "libraries/geodesy/datum/tests/ntv2_reference_rows.h"
#include "platform/win32/tests/folders_fixture.h"

namespace
{
using namespace Rux::geo2;

// The two spheroids share the semi-major axis and differ only from the sixth decimal of the
// inverse flattening. They must still resolve to different ids, 24 for this one and 23 for WGS 84.
const char* const kGrs80 = R"(GEOGCS["ETRS89",DATUM["ETRS89",SPHEROID["GRS 1980",6378137,298.257222101]]])";
const char* const kWgs84 = R"(GEOGCS["WGS 84",DATUM["WGS_1984",SPHEROID["WGS 84",6378137,298.257223563]]])";

// Builds one catalogue entry as WKT. The method number under the EPSG authority decides the shift
// type, and the id under RUX is the code that CShiftList::Find() takes. The params text must not
// end in a comma, since the function adds the one before AUTHORITY.
std::string Model(const std::string& name, const std::string& source, const std::string& target,
                  const std::string& params, int method, int id)
{
    return "TRANSFORM[\"" + name + "\"," + source + "," + target + ",PARAM_MT[\"m\"," + params +
           ",AUTHORITY[\"EPSG\",\"" + std::to_string(method) + "\"]],AUTHORITY[\"RUX\",\"" + std::to_string(id) +
           "\"]]";
}

// An installation whose data folders hold a small shift-model catalogue.
class ShiftListTest : public rux_test::TempTree
{
protected:
    // The library is acquired before the settings are installed, because its start installs
    // folders of its own that would replace those of the test. The catalogue files are written
    // before the catalogues start, so that they are there to be found.
    void SetUp() override
    {
        TempTree::SetUp();
        // The environment is pointed into the temporary tree before the library starts, so that
        // folders derived from these variables do not lead to the user's real data.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "RUX_MACHINE_DATA", "RUX_COMMON_FILES"})
            SetEnv(name, MakeDir(std::string("env/") + name));
        ASSERT_TRUE(AcquireGeodeticLibrary());
        settings::install(settings_store{});
        settings::set_path(path_project, MakeDir("data") + "/");
        settings::set_directory(directory_shift, "Shift");
        settings::set_directory(directory_nadcon, "NadCon");
        Write("data/Shift/ntv2.wkt", Model("NTF to RGF93", kWgs84, kGrs80,
                                           R"(PARAMETER["latitude_longitude_difference_file","ntf_r93.gsb"],)"
                                           R"(PARAMETER["transformation_accuracy",1.5])",
                                           9615, 700));
        Write("data/NadCon/harn.wkt", Model("FL HARN", kGrs80, kGrs80,
                                            R"(PARAMETER["latitude_difference_file","flhpgn.las"],)"
                                            R"(PARAMETER["longitude_difference_file","flhpgn.los"])",
                                            9613, 710));
        Write("data/Shift/other.wkt",
              Model("Other method", kGrs80, kWgs84, R"(PARAMETER["transformation_accuracy",2])", 9607, -720));
        // This placeholder is enough for tests that only resolve the name or check that the file
        // exists. The engine test at the end overwrites it with a real grid.
        Write("data/Shift/ntf_r93.gsb");
        start_model_catalogues();
    }
    // Undoes SetUp() in reverse: the catalogues stop while the library is still held, and the
    // temporary tree goes last.
    void TearDown() override
    {
        stop_model_catalogues();
        settings::install(settings_store{});
        ReleaseGeodeticLibrary();
        TempTree::TearDown();
    }
};

// Find() takes one code space for three sources: built-in codes such as 53, prime meridians such
// as 8901, and catalogue ids such as 700. The fields of the result show which source answered.
TEST_F(ShiftListTest, BuiltInMeridianAndCatalogueCodes)
{
    CShiftList list;
    EXPECT_TRUE(list.Load());
    CShiftInfo* ostn = list.Find(53);
    ASSERT_NE(ostn, nullptr);
    // The list fills on demand. The first Find() adds the entry, and the second returns the same
    // object, so the count stays at one.
    EXPECT_EQ(list.Find(53), ostn);
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(ostn->type, 6);
    EXPECT_EQ(ostn->description, "ETRS89 to OSGB36 Grid (OSTN02)");

    const CShiftInfo* greenwich = list.Find(8901);
    ASSERT_NE(greenwich, nullptr);
    EXPECT_EQ(greenwich->type, 8900);
    EXPECT_EQ(greenwich->paramCount, 1);
    EXPECT_EQ(greenwich->description, "Greenwich");
    EXPECT_EQ(greenwich->accuracy, 0.0);
    EXPECT_TRUE(IsGreenwichMeridian(8900, 8901));
    const CShiftInfo* paris = list.Find(8903);
    ASSERT_NE(paris, nullptr);
    // For a meridian the accuracy field carries its longitude from Greenwich in degrees: 0 for
    // Greenwich itself and about 2.337 for Paris.
    EXPECT_NEAR(paris->accuracy, 2.33722917, 1e-8);

    const CShiftInfo* ntv2 = list.Find(700);
    ASSERT_NE(ntv2, nullptr);
    // Method 9615 becomes type 12. It takes its shifts from a grid file, so there are no
    // parameters, and the file is given with its full path because it exists in the shift folder.
    EXPECT_EQ(ntv2->type, 12);
    EXPECT_EQ(ntv2->sourceKind, 2);
    EXPECT_EQ(ntv2->paramCount, 0);
    EXPECT_EQ(ntv2->ellipsoidIdA, 23);
    EXPECT_EQ(ntv2->ellipsoidIdB, 24);
    EXPECT_EQ(ntv2->fileName, Path("data/Shift/ntf_r93.gsb").c_str());
    EXPECT_EQ(ntv2->description, "NTF to RGF93");
    EXPECT_EQ(ntv2->accuracy, 1.5);

    const CShiftInfo* harn = list.Find(710);
    ASSERT_NE(harn, nullptr);
    EXPECT_EQ(harn->type, 3);
    EXPECT_EQ(harn->ellipsoidIdA, 24);
    // HARN is a shift attached to a single datum, so only the first ellipsoid id is filled,
    // although the entry names a source and a target.
    EXPECT_EQ(harn->ellipsoidIdB, 0);
    EXPECT_EQ(harn->fileName, "flhpgn"); // not in the data folders: the bare name

    const CShiftInfo* other = list.Find(-720); // a negative code is a negative catalogue id
    ASSERT_NE(other, nullptr);
    // Method 9607 has no shift type here. The entry is still found, with type -1 and the 7
    // parameters that GetShiftParamCount() gives for an unknown type.
    EXPECT_EQ(other->type, -1);
    EXPECT_EQ(other->sourceKind, 1);
    EXPECT_EQ(other->paramCount, 7);

    // A failed lookup must not leave an entry behind, or the count would grow with each unknown
    // code.
    const size_t before = list.GetCount();
    EXPECT_EQ(list.Find(-7), nullptr);
    EXPECT_EQ(list.GetCount(), before);
    // The outputs start at 0, so the checks prove that a failed call overwrites them: -1 for code,
    // type and kind, and the default of 7 for the parameters.
    int32_t code = 0, type = 0, kind = 0, params = 0;
    EXPECT_FALSE(list.GetCodeAndType(-7, code, type, kind, params));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(params, 7);
    int16_t code16 = 0, type16 = 0;
    EXPECT_TRUE(list.GetCodeAndType(157, code16, type16));
    EXPECT_EQ(code16, 157);
    EXPECT_EQ(type16, 15);
}

// The result is the number of files a code needs: 2 for a pair, 1 for a single grid, 0 for none,
// and -1 for an unknown code.
TEST_F(ShiftListTest, ShiftFilesOfACode)
{
    struct Case
    {
        int code;
        int result, type;
        const char *file1, *file2;
    } cases[] = {
        {157, 2, 15, "BD72LB72E.bin", "BD72LB72N.bin"},
        {158, 2, 15, "RDNAPTRANSE.bin", "RDNAPTRANSN.bin"},
        {51, 2, 4, "RDNAPTRANSX2C.grd", "RDNAPTRANSY2C.grd"},
        {53, 2, 6, "OSTN02E.BIN", "OSTN02N.BIN"},
        {55, 2, 16, "OSTN15E.BIN", "OSTN15N.BIN"},
        {0, 0, 0, "", ""},
        {8901, 0, 8900, "", ""},
        {710, 2, 3, "flhpgn.las", "flhpgn.los"},
        {-7, -1, -1, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Starting from 99, which no case expects, shows that the type is written on every path,
        // including the unknown code.
        int32_t type = 99;
        CString file1, file2;
        EXPECT_EQ(GetShiftFiles(c.code, type, file1, file2), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(file1, c.file1);
        EXPECT_EQ(file2, c.file2);
    }
    int32_t type = 0;
    CString file1, file2;
    EXPECT_EQ(GetShiftFiles(700, type, file1, file2), 1);
    EXPECT_EQ(file1, Path("data/Shift/ntf_r93.gsb").c_str()); // ".gsb" is not appended twice
    // The extension is recognised whatever its case, so "grid.GSB" is kept as it is, while "grid"
    // gets ".gsb" added.
    EXPECT_EQ(MakeShiftFileNames(12, "grid.GSB", file1, file2), 1);
    EXPECT_EQ(file1, "grid.GSB");
    EXPECT_EQ(MakeShiftFileNames(12, "grid", file1, file2), 1);
    EXPECT_EQ(file1, "grid.gsb");
    EXPECT_EQ(MakeShiftFileNames(7, "grid", file1, file2), 0);
    EXPECT_EQ(GetShiftDescription(-7), "");
    // A catalogue shift gets the general name of its type, while a meridian gets its own name.
    EXPECT_EQ(GetShiftName(700, 12, false), "NTv2 Shift");
    EXPECT_EQ(GetShiftName(8901, 8900, false), "Greenwich");
}

// The level decides only where a problem is told, not the result: with level 0 CheckShiftFiles()
// stays silent, with 1 it logs, and with 2 nothing reaches the log. VerifyShiftFiles() hands its
// text back in the report.
TEST_F(ShiftListTest, CheckShiftFilesReportsAndLogsByLevel)
{
    std::vector<std::string> logged;
    // Log level and flags are shared by the whole process, so the old values are kept and put back
    // at the end. The handler refers to the local vector and is disconnected before that goes out
    // of scope.
    const int level = QLog::SetLevel(2), flags = QLog::SetFlags(QLog::FlagSignal);
    QLog::EntrySignalType::ScopedConnection connection = QLog::EntrySignal.connect(
        [&](const CRUXTime&, QLog::eSeverity, const std::string& text) { logged.push_back(text); });
    // Only the east half of the pair exists at first. One missing half is enough to fail the
    // check, and the message then names both files.
    Write("data/Shift/OSTN02E.BIN");

    EXPECT_EQ(CheckShiftFiles(53, 0), kShiftCheckFileMissing);
    EXPECT_TRUE(logged.empty());

    CString report;
    EXPECT_EQ(VerifyShiftFiles(53, 6, "OSTN02E.BIN", "OSTN02N.BIN", report, 2), kShiftCheckFileMissing);
    const std::string expected = "OSTN02 Files OSTN02E.BIN and OSTN02N.BIN were not found in the Dorvu search "
                                 "paths.\n\n" +
                                 std::string(GetDatumSetupMessage(43000).GetString());
    EXPECT_EQ(std::string(report.GetString()), expected);
    EXPECT_TRUE(logged.empty());

    EXPECT_EQ(CheckShiftFiles(53, 1), kShiftCheckFileMissing);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(expected), std::string::npos);

    Write("data/Shift/OSTN02N.BIN");
    EXPECT_EQ(CheckShiftFiles(53, 1), 0);
    EXPECT_EQ(CheckShiftFiles(700, 1), 0);
    EXPECT_EQ(CheckShiftFiles(-7, 1), 0); // codes below 1 are not checked
    EXPECT_EQ(CheckShiftFiles(99999, 1), kShiftCheckUnknownMethod);
    EXPECT_EQ(CheckShiftFiles(710, 2), kShiftCheckFileMissing);
    // The second entry comes from the unknown code 99999. The missing files of code 710 were
    // checked with level 2 and added none.
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find("Invalid shift model defined"), std::string::npos);
    connection.disconnect();
    QLog::SetFlags(flags);
    QLog::SetLevel(level);
}

TEST(ShiftTables, TypesMessagesAndPredicates)
{
    // The rows hold shift types, not shift codes. Types 17 and -1 show the fallback: an empty
    // name, 7 parameters and false from every predicate. Type 15 is neither attached to a datum
    // nor between two datums, and is the one correction grid type in the table.
    struct Case
    {
        int type;
        const char* name;
        int params;
        bool attached, twoDatum, timeDependent;
    } cases[] = {
        {0, "7-Parameter", 7, false, true, false},
        {1, "North Sea", 7, false, true, false},
        {2, "NADCON", 0, false, true, false},
        {3, "HARN", 0, true, false, false},
        {5, "RDNAPTRANS", 10, false, true, false},
        {9, "RDNAPTRANS", 7, false, true, false},
        {11, "Molodensky", 3, false, true, false},
        {12, "NTv2 Shift", 0, false, true, false},
        {14, "GR3D Shift", 0, false, true, false},
        {15, "Grid Shift", 0, false, false, false},
        {16, "OSTN15", 7, false, true, false},
        {17, "", 7, false, false, false},
        {19, "RDNAPTRANS", 7, false, true, false},
        {20, "7-Parameter", 7, false, true, true},
        {30, "10-Parameter", 10, false, true, true},
        {8900, "Meridian", 1, true, false, false},
        {-1, "", 7, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GetShiftTypeName(c.type), c.name);
        EXPECT_EQ(GetShiftParamCount(c.type), c.params);
        EXPECT_EQ(IsDatumAttachedShiftType(c.type), c.attached);
        EXPECT_EQ(IsTwoDatumShiftType(c.type), c.twoDatum);
        EXPECT_EQ(IsTimeDependentShiftType(c.type), c.timeDependent);
        EXPECT_EQ(IsCorrectionGridShiftType(c.type), c.type == 15);
    }
    EXPECT_EQ(GetDatumSetupMessage(43020), "No Survey Datum defined");
    // 42999 and 43030 show that numbers without a message give an empty text.
    EXPECT_EQ(GetDatumSetupMessage(42999), "");
    EXPECT_EQ(GetDatumSetupMessage(43030), "");
    EXPECT_EQ(GetBuiltInShiftInfo(201).accuracy, 4.6);
    // Each table answers only for its own codes and otherwise returns a record with code -1. Code
    // 53 is built in, yet the meridian table does not know it.
    EXPECT_EQ(GetBuiltInShiftInfo(2).code, -1);
    EXPECT_EQ(GetMeridianShiftInfo(53).code, -1);
}

// The library runs while any user holds a count; one started by someone else is never stopped here.
// The installation's spheroid list is read once while the library runs: a
// file changed meanwhile counts from the library's next start, or at once
// for another installation.
TEST_F(ShiftListTest, SpheroidListIsReadOncePerStart)
{
    // The id in the file changes from 2 to 5 to tell a cached list from a fresh one: as long as 2
    // comes back, the file has not been read again.
    const std::string first = MakeDir("install");
    Write("install/SPHEROID.DAT", "V1\n2*Bessel 1841*6377397.155*299.1528128\n");
    SetEnv("RUX_INSTALL_DIR", first);
    ForgetDefaultSpheroidList(); // whatever an earlier test left
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), 2);
    Write("install/SPHEROID.DAT", "V1\n5*Bessel 1841*6377397.155*299.1528128\n");
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), 2);
    // With an empty name the spheroid is found by its semi-major axis and inverse flattening. The
    // lookups above pass zeros and match by name.
    EXPECT_EQ(FindSpheroidId("", 6377397.155, 299.1528128), 2);
    EXPECT_EQ(GetSpheroidName(2), "Bessel 1841");

    const std::string second = MakeDir("other");
    Write("other/SPHEROID.DAT", "V1\n9*Bessel 1841*6377397.155*299.1528128\n");
    SetEnv("RUX_INSTALL_DIR", second);
    // A changed installation folder takes effect without a restart, so the id is 9 at once.
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), 9);
    SetEnv("RUX_INSTALL_DIR", first);

    // The library stops with its last user and starts again.
    ASSERT_EQ(GeodeticLibraryUsers(), 1);
    // The count is 1, held by the fixture, so this release really stops the library. It must be
    // acquired again, because TearDown() gives back one count.
    ReleaseGeodeticLibrary();
    ASSERT_TRUE(AcquireGeodeticLibrary());
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), 5);
    // A refresh reads it again too.
    std::filesystem::remove(Path("install/SPHEROID.DAT"));
    // The file is already gone, but the list read at the restart still answers until the refresh.
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), 5);
    ASSERT_TRUE(RefreshGeodeticLibrary());
    EXPECT_EQ(FindSpheroidId("Bessel 1841", 0.0, 0.0), -1);
    // Drops the list read from this test's folder, so that later tests do not get it.
    ForgetDefaultSpheroidList();
}

TEST(GeodeticLibraryCount, LastUserStopsWhatItStarted)
{
    // An earlier test may have left the library running. It would then count as started by someone
    // else, and the last release below would not stop it.
    if (geo2_is_initialized())
        geo2_terminate();
    ASSERT_TRUE(AcquireGeodeticLibrary());
    ASSERT_TRUE(AcquireGeodeticLibrary());
    EXPECT_EQ(GeodeticLibraryUsers(), 2);
    ReleaseGeodeticLibrary();
    EXPECT_TRUE(geo2_is_initialized());
    // A refresh keeps the users' counts, so the one remaining user still has to release.
    EXPECT_TRUE(RefreshGeodeticLibrary());
    EXPECT_EQ(GeodeticLibraryUsers(), 1);
    ReleaseGeodeticLibrary();
    EXPECT_FALSE(geo2_is_initialized());
    ReleaseGeodeticLibrary(); // one release too many changes nothing
    EXPECT_EQ(GeodeticLibraryUsers(), 0);

    // Here the library is started directly, not through the count. Acquire and release then leave
    // it running, and the test has to stop it itself.
    geo2_initialize();
    ASSERT_TRUE(AcquireGeodeticLibrary());
    ReleaseGeodeticLibrary();
    EXPECT_TRUE(geo2_is_initialized());
    geo2_terminate();
}
} // namespace

// The datum engine over an NTv2 shift from the catalogue: a point on the grid is shifted as
// PROJ's cct shifts it; a point the grid does not cover is no conversion (it came back unshifted,
// about 100 m off, reported as converted).
TEST_F(ShiftListTest, EngineConversionOutsideTheNtv2GridFails)
{
    const std::string proj = settings::proj_data_folder();
    if (proj.empty() || !std::filesystem::exists(proj + "ntf_r93.gsb"))
        GTEST_SKIP() << "proj-data's ntf_r93.gsb is not installed";
    // Replaces the empty placeholder from SetUp(), so the path that code 700 resolves to now leads
    // to real data.
    std::filesystem::copy_file(proj + "ntf_r93.gsb", Path("data/Shift/ntf_r93.gsb"),
                               std::filesystem::copy_options::overwrite_existing);
    CHdrList list;
    DatumTestLists::Add(list, 13, DatumTestLists::Datum(1, "NTF", "Clarke 1880 (IGN)", 6378249.2, 293.4660212936269));
    DatumTestLists::Add(list, 13, DatumTestLists::Datum(2, "RGF93", "GRS 1980", 6378137.0, 298.257222101));
    // Links datum 1 to datum 2 through code 700, which the engine resolves to the NTv2 entry in
    // the test catalogue.
    sHdrDatumShiftRecord shift{};
    shift.sourceDatum = 1;
    shift.targetDatum = 2;
    shift.shiftCode = 700;
    DatumTestLists::Add(list, 206, shift);
    DatumTestLists::AddUtm31(list);
    sDatumTrafoDef def{};
    ASSERT_TRUE(BuildDatumTrafoDef(&def, &list, nullptr, 0));
    {
        // The engine gets a pointer to the definition, so the inner block ends its life before the
        // definition is cleared.
        CDatumTrafo engine(&def, 0, 1);
        const Ntv2ReferenceRow& row = kNtv2ReferenceRows[0];
        double p[3] = {row.latitude, row.longitude, 0.0};
        // Convert() works in place on latitude, longitude and height, with the angles in degrees.
        engine.Convert(p, 0, 0, 0, 1, 0);
        EXPECT_TRUE(engine.LastConverted());
        EXPECT_NEAR(p[0], row.newLatitude, 1e-9);
        EXPECT_NEAR(p[1], row.newLongitude, 1e-9);

        // South of the grid (41 to 52 degrees north), on the projection's own meridian.
        double outside[3] = {40.0, 3.0, 0.0};
        engine.Convert(outside, 0, 0, 0, 1, 0);
        EXPECT_FALSE(engine.LastConverted());
        // A failed conversion leaves the input exactly as it was. The coordinates alone therefore
        // do not show the failure, and callers have to ask LastConverted().
        EXPECT_EQ(outside[0], 40.0);
        EXPECT_EQ(outside[1], 3.0);
    }
    ClearDatumTrafoDef(&def);
}
