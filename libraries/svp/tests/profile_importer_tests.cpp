// The profile importer: the file-dialog filter, the header records that keep a
// profile with a survey database, and the import of files of each source.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <sys/time.h>
#include <unistd.h>

#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrUpgrade.h"
#include "libraries/svp/ProfileImporter.h"
#include "libraries/svp/tests/svp_test_support.h"
#include "platform/mfc/File.h"
#include "platform/suite/UnitLibrary.h"

using namespace Rux::Svp;
namespace fs = std::filesystem;

namespace
{
using ImporterScratch = SvpTest::ScratchFolder;

// Both validity flags are set by hand because the header writer leaves out samples that lack them.
// Columns without a parameter keep what the constructor gave them.
CVelocityProfileItem ImporterSample(double depth, double velocity, double temperature = 0, double pressure = 0)
{
    CVelocityProfileItem s(depth, velocity);
    s.temperature = temperature;
    s.pressure = pressure;
    s.flags = CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid;
    return s;
}

// The shared input of the header record tests. Its samples are out of order, hold a duplicate and
// end with one that is not fully flagged, so the four of them must come out as two records, at
// depths 0 and 10.
CVelocityProfile HeaderRecordProfile()
{
    CVelocityProfile p;
    p.id = 7;
    // The fraction of .75 is there to be lost: the record keeps whole seconds, and reading back
    // gives 1709642096.0.
    p.SetTime(1709642096.75); // 2024-03-05 12:34:56.75 UTC
    p.latitude = 52.5;
    p.longitude = -4.25;
    p.unit = 3;
    p.unit2 = 9;
    p.auxValue1 = 1.5;
    p.auxValue2 = -2.25;
    // Forty characters, more than the 28 bytes of the record's name field. What is stored is
    // "Cast" and 23 x, 27 characters in all, with the last byte left for the terminator.
    p.name = std::string(40, 'x').replace(0, 4, "Cast");
    p.AppendSample(ImporterSample(10, 1490.5, 8.5));
    p.AppendSample(ImporterSample(0, 1500.25, 12.0));
    p.AppendSample(ImporterSample(10, 1490.5, 8.5)); // identical after the sort: stored once
    CVelocityProfileItem unflagged = ImporterSample(20, 1480);
    // Without the velocity flag this sample must not reach the header list, although its velocity
    // of 1480 looks plausible.
    unflagged.flags = CVelocityProfileItem::kDepthValid;
    p.AppendSample(unflagged);
    return p;
}

// A missing file gives an empty string, so callers check the size before they compare the bytes.
std::string ImporterTestFile(const std::string& name)
{
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the payload into a T instead of casting the pointer, so the alignment of the stored bytes
// does not matter. The record must hold at least sizeof(T) bytes, and n counts from 1.
template <class T> T RecordAt(const CHdrList& list, int recId, int n)
{
    T r;
    const void* payload = list.FindRecord(recId, n);
    EXPECT_NE(payload, nullptr);
    std::memcpy(&r, payload, sizeof(r));
    return r;
}
} // namespace

TEST(ProfileImporterFilter, FilterTextAndFormatIds)
{
    const std::string filter = CVelocityProfileImporter::GetImportFilter();
    EXPECT_EQ(filter.find('|'), std::string::npos);
    // The length of 44 is given because the text contains NUL bytes, at which a plain literal
    // would end: 39 characters of description and its NUL, then the three of the pattern and its
    // NUL.
    EXPECT_EQ(filter.substr(0, 44), std::string("ASCII, AML, GMI    (depth speed)  (*.*)\0*.*\0", 44));
    ASSERT_GE(filter.size(), 2u);
    EXPECT_EQ(filter.substr(filter.size() - 2), std::string("\0\0", 2));
    // Each of the 13 entries contributes two terminated strings, a description and a pattern, and
    // one further NUL ends the list, which makes 27.
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '\0'), 13 * 2 + 1);

    const struct
    {
        int entry;
        int id;
    } cases[] = {{1, 1},   {2, 8},   {3, 5},   {4, 3},   {5, 4},   {6, 9},  {7, 10}, {8, 11}, {9, 13},
                 {10, 15}, {11, 16}, {12, 17}, {13, 18}, {14, 19}, {15, 0}, {0, 0},  {-1, 0}};
    // Entries count from 1 and are not the format ids themselves: entry 2 stands for format 8.
    // Positions outside the table, here 15, 0 and -1, give 0.
    for (const auto& c : cases)
        EXPECT_EQ(CVelocityProfileImporter::GetImportFormatId(c.entry), c.id) << c.entry;
}

TEST(ProfileImporterHeaderRecords, WritesEveryFieldOfRecords193And194)
{
    CHdrList list;
    const int stale = 99;
    // The list starts with old sound velocity records full of non-zero bytes. The writer has to
    // replace them, so a second record 193 or a leftover byte would show in the checks below.
    // Record 99 belongs to somebody else and must survive.
    list.AddRecord(193, 136, std::string(136, '\1').data(), -1);
    list.AddRecord(194, 32, std::string(32, '\2').data(), -1);
    list.AddRecord(stale, 4, "keep", -1);
    CVelocityProfileImporter::WriteProfileToHeaderList(list, HeaderRecordProfile());

    ASSERT_EQ(list.CountRecords(193), 1);
    EXPECT_EQ(list.CountRecords(stale), 1);
    const auto r = RecordAt<sHdrSoundVelocityRecord>(list, 193, 1);
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.year, 2024);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.hour, 12);
    EXPECT_EQ(r.minute, 34);
    // Exactly 56, not 56.75.
    EXPECT_EQ(r.second, 56.0);
    // Positions are split into a magnitude and a hemisphere letter: 52.5 becomes 52 degrees 30
    // minutes N, and -4.25 becomes 4 degrees 15 minutes W, with no sign left in the numbers.
    EXPECT_EQ(r.latitude.degrees, 52);
    EXPECT_EQ(r.latitude.minutes, 30);
    EXPECT_EQ(r.latitude.hemisphere, 'N');
    EXPECT_EQ(r.longitude.degrees, 4);
    EXPECT_EQ(r.longitude.minutes, 15);
    EXPECT_EQ(r.longitude.hemisphere, 'W');
    EXPECT_EQ(r.unit, 3);
    EXPECT_EQ(r.unit2, 9);
    EXPECT_EQ(r.auxValue1, 1.5f);
    EXPECT_EQ(r.auxValue2, -2.25f);
    EXPECT_EQ(std::string(r.name), "Cast" + std::string(23, 'x'));
    // Read as raw bytes to reach places that the checks on named fields pass over. The old record
    // held 1 in each of them, so a 0 shows that the writer filled the whole record.
    const auto* bytes = static_cast<const unsigned char*>(list.FindRecord(193, 1));
    for (size_t i : {size_t(72), size_t(91), size_t(127), size_t(128), size_t(135)})
        EXPECT_EQ(bytes[i], 0) << i;

    // Sorted, a run of identical samples stored once, the unflagged sample left
    // out, and absent columns (salinity ... pressure) stored as 0.
    ASSERT_EQ(list.CountRecords(194), 2);
    // Record numbers follow the sorted order, so number 1 is the sample at depth 0 although it was
    // appended second.
    const auto first = RecordAt<sHdrSoundVelocitySampleRecord>(list, 194, 1);
    const auto second = RecordAt<sHdrSoundVelocitySampleRecord>(list, 194, 2);
    EXPECT_EQ(first.number, 7);
    EXPECT_EQ(first.depth, 0.0f);
    // Values such as 1500.25 and 8.5 are exact in a float, which is why the stored columns can be
    // compared without a tolerance.
    EXPECT_EQ(first.velocity, 1500.25f);
    EXPECT_EQ(first.temperature, 12.0f);
    EXPECT_EQ(second.depth, 10.0f);
    EXPECT_EQ(second.temperature, 8.5f);
    EXPECT_EQ(second.salinity, 0.0f);
    EXPECT_EQ(second.pressure, 0.0f);
}

// Byte for byte as make_importer_records.py packs them.
TEST(ProfileImporterHeaderRecords, BytesMatchTheReference)
{
    CHdrList list;
    CVelocityProfileImporter::WriteProfileToHeaderList(list, HeaderRecordProfile());
    const std::string r193 = ImporterTestFile("importer_record193.bin");
    const std::string r194 = ImporterTestFile("importer_records194.bin");
    ASSERT_EQ(r193.size(), 136u);
    // Two sample records of 32 bytes each.
    ASSERT_EQ(r194.size(), 64u);
    EXPECT_EQ(std::string(static_cast<const char*>(list.FindRecord(193, 1)), 136), r193);
    ASSERT_EQ(list.CountRecords(194), 2);
    // The reference file holds the sample records back to back, so the payloads are joined in
    // record order before the comparison.
    std::string samples;
    for (int n = 1; n <= 2; ++n)
        samples.append(static_cast<const char*>(list.FindRecord(194, n)), 32);
    EXPECT_EQ(samples, r194);
}

// Seconds that would print as 60 carry into the minutes and degrees.
TEST(ProfileImporterHeaderRecords, PositionSecondsCarry)
{
    // 52.99999999999 leaves about 59.99999996 seconds, which a float rounds to 60. For 0.999999999
    // the rest is 59.9999964, which a float still keeps below 60, so the carry has to come from
    // rounding the seconds and not from storing them.
    const struct
    {
        double latitude;
        int degrees;
        int minutes;
    } cases[] = {{52.99999999999, 53, 0}, {-10.5, 10, 30}, {0.999999999, 1, 0}};
    for (const auto& c : cases)
    {
        CVelocityProfile p = HeaderRecordProfile();
        p.latitude = c.latitude;
        CHdrList list;
        CVelocityProfileImporter::WriteProfileToHeaderList(list, p);
        const auto r = RecordAt<sHdrSoundVelocityRecord>(list, 193, 1);
        EXPECT_EQ(r.latitude.degrees, c.degrees) << c.latitude;
        EXPECT_EQ(r.latitude.minutes, c.minutes) << c.latitude;
        EXPECT_LT(r.latitude.seconds, 60.0f) << c.latitude;
        // The letter follows the sign of the input, while degrees and minutes are worked out from
        // the magnitude: -10.5 gives 10, 30 and S.
        EXPECT_EQ(r.latitude.hemisphere, c.latitude < 0 ? 'S' : 'N');
    }
}

TEST(ProfileImporterHeaderRecords, ReadBackGivesTheProfile)
{
    CHdrList list;
    const CVelocityProfile written = HeaderRecordProfile();
    CVelocityProfileImporter::WriteProfileToHeaderList(list, written);
    // A sample of another profile is not this profile's.
    sHdrSoundVelocitySampleRecord other{};
    // Samples are tied to their profile by this number alone. With 8 instead of 7 the sample at
    // depth 5 must stay out, or the count of two below would be three.
    other.number = 8;
    other.depth = 5;
    list.AddRecord(194, 32, &other, -1);

    CVelocityProfile read;
    ASSERT_EQ(CVelocityProfileImporter::ReadProfileFromHeaderList(list, read), kSvpReadOk);
    EXPECT_EQ(read.id, 7);
    EXPECT_EQ(read.time, 1709642096.0);
    // The position passes through degrees, minutes and seconds and comes back with its sign, hence
    // a tolerance instead of equality.
    EXPECT_NEAR(read.latitude, 52.5, 1e-9);
    EXPECT_NEAR(read.longitude, -4.25, 1e-9);
    EXPECT_EQ(read.unit, 3);
    EXPECT_EQ(read.unit2, 9);
    EXPECT_EQ(read.auxValue1, 1.5);
    EXPECT_EQ(read.name.size(), 27u);
    ASSERT_EQ(read.samples.size(), 2u);
    EXPECT_EQ(read.samples[1].depth, 10.0);
    EXPECT_EQ(read.samples[1].velocity, 1490.5);
    // The records carry no flags that the test sets, yet a sample read back counts as valid in
    // depth and velocity.
    EXPECT_EQ(read.samples[0].flags, CVelocityProfileItem::kDepthValid | CVelocityProfileItem::kVelocityValid);
}

TEST(ProfileImporterHeaderRecords, ReadingEdgeCases)
{
    CVelocityProfile p;
    CHdrList empty;
    // An empty list is reported as a profile without samples, and the direct call on empty record
    // vectors returns false.
    EXPECT_EQ(CVelocityProfileImporter::ReadProfileFromHeaderList(empty, p), kSvpReadNoSamples);
    EXPECT_FALSE(CVelocityProfileImporter::ReadProfileFromHeaderRecords(p, {}, {}, true));

    // A record with a time of day of -1 or less has no time; a name that
    // fills its field without a terminator is read to the field's end.
    sHdrSoundVelocityRecord r{};
    r.number = 2;
    r.year = 2020;
    r.month = 1;
    r.day = 1;
    r.hour = 0;
    r.minute = 0;
    // With hour and minute 0 the time of day is exactly -1, the limit at which the date is ignored
    // and the time becomes 0.
    r.second = -1;
    std::memset(r.name, 'n', sizeof(r.name));
    sHdrSoundVelocitySampleRecord s{};
    // It has to match the number of the head record, otherwise the profile would have no sample.
    s.number = 2;
    s.depth = 3;
    ASSERT_TRUE(CVelocityProfileImporter::ReadProfileFromHeaderRecords(p, {r}, {s}, true));
    EXPECT_EQ(p.time, 0.0);
    EXPECT_EQ(p.name, std::string(28, 'n'));
    r.second = 0;
    // Midnight at the start of 2020 in UTC; a second of 0 is a proper time of day, unlike the -1
    // before.
    EXPECT_EQ(SvpRecordTime(r), 1577836800.0);
    r.year = 1970;
    r.hour = 1;
    // One hour into 1970, so the earliest day also counts as a date and is not taken for a missing
    // one.
    EXPECT_EQ(SvpRecordTime(r), 3600.0);

    // A short record 193 is never read past its end; a profile without samples gives 2.
    CHdrList shortList;
    // Only 20 bytes of the 136 a full record has.
    shortList.AddRecord(193, 20, std::string(20, '\0').data(), -1);
    EXPECT_EQ(CVelocityProfileImporter::ReadProfileFromHeaderList(shortList, p), kSvpReadNoSamples);
}

TEST(ProfileImporterImport, TextFilesCountAddedFailedDuplicatesAndEmpty)
{
    ImporterScratch dir;
    // The depths 12.345 and -12.345 test rounding to two decimals on both sides of zero. They
    // become 12.35 and -12.35, and the negative one moves to the front when the samples are
    // sorted.
    const std::string cast = dir.Write("cast.txt", "0 1500\n12.345 1495\n-12.345 1501\n");
    const std::string blank = dir.Write("blank.txt", "no samples here\n");
    // The file carries no time: the profile takes its last-write time.
    const timeval times[2] = {{1600000000, 0}, {1600000000, 0}};
    // Fixes the last-write time to a known value after the file has been written; the profile's
    // time is compared with it below.
    ASSERT_EQ(::utimes(cast.c_str(), times), 0);

    CVelocityProfileWrapper target;
    sSvpImporterOptions options;
    options.depthDecimals = 2;
    // The importer works on the caller's target and options and does not keep copies: profiles
    // appear in target, and the change to acceptDuplicates further down takes effect without a new
    // importer.
    CVelocityProfileImporter importer(target, options);
    // The three files end in three different counters, so added, failed and empty together account
    // for each file.
    auto result = importer.Import({cast, dir.Path("missing.txt"), blank}, kSvpSourceText, 1);
    EXPECT_EQ(result.files, 3u);
    EXPECT_EQ(result.added, 1u);
    EXPECT_EQ(result.failed, 1u); // the missing file
    EXPECT_EQ(result.empty, 1u);  // the file without samples
    ASSERT_EQ(target.profiles.size(), 1u);
    const CVelocityProfile& p = target.profiles[0];
    EXPECT_EQ(p.time, 1600000000.0);
    ASSERT_EQ(p.samples.size(), 3u);
    EXPECT_DOUBLE_EQ(p.samples[0].depth, -12.35);
    EXPECT_DOUBLE_EQ(p.samples[2].depth, 12.35);

    // The same file again: a duplicate, nothing added; accepted when asked.
    result = importer.Import({cast}, kSvpSourceText, 1);
    // The counters belong to one call. This result starts again from zero, while target keeps the
    // profile of the first import.
    EXPECT_EQ(result.duplicates, 1u);
    EXPECT_EQ(result.added, 0u);
    EXPECT_EQ(target.profiles.size(), 1u);
    options.acceptDuplicates = true;
    result = importer.Import({cast}, kSvpSourceText, 1);
    EXPECT_EQ(result.added, 1u);
    EXPECT_EQ(target.profiles.size(), 2u);

    // An unknown source fails each file.
    result = importer.Import({cast}, 7, 1);
    // The file itself is readable, so the failure comes from the source number 7.
    EXPECT_EQ(result.failed, 1u);
}

TEST(ProfileImporterImport, ZeroPressureColumnIsNotConverted)
{
    ImporterScratch dir;
    // The last column, the pressure, is 0 in both rows. Conversion is switched on, yet the depths
    // 5 and 15 must stay; converting would turn both into the depth of zero pressure.
    const std::string cast = dir.Write("cast.csv", "5,1500,10,35,0,0,0\n15,1498,9,35,0,0,0\n");
    CVelocityProfileWrapper target;
    sSvpImporterOptions options;
    options.convertPressureToDepth = true;
    CVelocityProfileImporter importer(target, options);
    const auto result = importer.Import({cast}, kSvpSourceText, 10);
    ASSERT_EQ(result.added, 1u);
    ASSERT_EQ(target.profiles[0].samples.size(), 2u);
    EXPECT_EQ(target.profiles[0].samples[0].depth, 5.0);
    EXPECT_EQ(target.profiles[0].samples[1].depth, 15.0);
}

TEST(ProfileImporterImport, StoredListsAreRenumberedAndEmptyProfilesCounted)
{
    ImporterScratch dir;
    CVelocityProfileWrapper stored;
    CVelocityProfile a = HeaderRecordProfile();
    a.id = 40;
    CVelocityProfile empty;
    empty.id = 41;
    CVelocityProfile b = HeaderRecordProfile();
    b.id = 42;
    // The first and last profiles differ in nothing but their id, and both are still added under
    // the default options. The one between them has no samples.
    stored.profiles = {a, empty, b};
    const std::string path = dir.Path("list.svp");
    ASSERT_TRUE(stored.SaveToFile(path));

    const struct
    {
        // When set, the profile without samples moves from the empty count to the added count: 2
        // and 1 become 3 and 0.
        bool acceptEmpty;
        uint32_t added;
        uint32_t empty;
    } cases[] = {{false, 2, 1}, {true, 3, 0}};
    for (const auto& c : cases)
    {
        CVelocityProfileWrapper target;
        sSvpImporterOptions options;
        options.acceptEmptyProfiles = c.acceptEmpty;
        CVelocityProfileImporter importer(target, options);
        // The absent file adds one to files and to failed and does not stop the import of the
        // stored list.
        const auto result = importer.Import({path, dir.Path("absent.svp")}, kSvpSourceProfileList, 0);
        EXPECT_EQ(result.files, 2u);
        EXPECT_EQ(result.failed, 1u);
        EXPECT_EQ(result.added, c.added);
        EXPECT_EQ(result.empty, c.empty);
        ASSERT_EQ(target.profiles.size(), c.added);
        // The stored ids 40 and 42 become 1 and 2; with the empty profile accepted, 40, 41 and 42
        // become 1, 2 and 3. Ids follow the position in the target.
        for (size_t i = 0; i < target.profiles.size(); ++i)
            EXPECT_EQ(target.profiles[i].id, int32_t(i + 1));
        EXPECT_EQ(target.profiles[0].samples[0].depth, 0.0); // sorted
    }
}

TEST(ProfileImporterImport, DatabaseSourceReadsTheStoredProfile)
{
    ImporterScratch dir;
    // The explicit length keeps the three NUL bytes. These four bytes come before the header list,
    // which is written from offset 4 onwards.
    const std::string path = dir.Write("survey.db", std::string("\1\0\0\0", 4));
    {
        CHdrList list;
        CVelocityProfileImporter::WriteProfileToHeaderList(list, HeaderRecordProfile());
        // Opened without a create flag, so the four bytes already there are kept. The enclosing
        // block closes the file before the importer opens it.
        CFile file(path.c_str(), CFile::modeReadWrite);
        file.Seek(4, CFile::begin);
        ASSERT_TRUE(list.Write(file, FALSE));
    }
    CVelocityProfileWrapper target;
    sSvpImporterOptions options;
    CVelocityProfileImporter importer(target, options);
    auto result = importer.Import({path}, kSvpSourceDatabase, 0);
    EXPECT_EQ(result.added, 1u);
    ASSERT_EQ(target.profiles.size(), 1u);
    // Unlike a stored list, the database source keeps the profile's own number.
    EXPECT_EQ(target.profiles[0].id, 7);
    // The writer has already dropped the duplicate and the unflagged sample, so two of the four
    // remain.
    EXPECT_EQ(target.profiles[0].samples.size(), 2u);
    result = importer.Import({path}, kSvpSourceDatabase, 0);
    EXPECT_EQ(result.duplicates, 1u);
}

TEST(ProfileImporterImport, DatabaseSourceFailsOnAnUnreadableFile)
{
    ImporterScratch dir;
    const std::string junk = dir.Write("junk.db", "not a database");
    CVelocityProfileWrapper target;
    sSvpImporterOptions options;
    CVelocityProfileImporter importer(target, options);
    // Neither a missing file nor one with foreign content may be counted as empty or stop the
    // import: both appear as failed.
    const auto result = importer.Import({dir.Path("absent.db"), junk}, kSvpSourceDatabase, 0);
    EXPECT_EQ(result.failed, 2u);
    EXPECT_EQ(result.added, 0u);
}

// Depths from pressures come out in the survey's unit.
TEST(ProfileImporterImport, PressureToDepthInTheSurveyUnit)
{
    ImporterScratch dir;
    const std::string cast = dir.Write("cast.csv", "0,1500,10,35,0,0,1\n0,1498,9,35,0,0,10\n");
    sSvpImporterOptions options;
    options.convertPressureToDepth = true;
    // Six decimals keep the rounding of the depths well below the 1e-5 allowed between the two
    // units. Two decimals would shift a depth by up to 0.005.
    options.depthDecimals = 6;
    options.latitude = 52;
    // Filled in the pass with metres and read in the pass with feet, so UNIT_METERS has to remain
    // the first row of the table.
    double metres[2] = {};
    const struct
    {
        int unit;
        double metresPerUnit;
    } cases[] = {{UNIT_METERS, 1.0}, {UNIT_FEET, 0.3048}};
    for (const auto& c : cases)
    {
        // The unit is global state and has to be set before the import, which gives its depths in
        // the unit current at that time.
        ASSERT_TRUE(SetUnit(c.unit));
        CVelocityProfileWrapper target;
        CVelocityProfileImporter importer(target, options);
        const auto result = importer.Import({cast}, kSvpSourceText, 10);
        ASSERT_EQ(result.added, 1u);
        ASSERT_EQ(target.profiles[0].samples.size(), 2u);
        for (int k = 0; k < 2; ++k)
        {
            const double depth = target.profiles[0].samples[size_t(k)].depth;
            if (c.unit == UNIT_METERS)
            {
                metres[k] = depth;
                EXPECT_NEAR(depth, k == 0 ? 9.9 : 99.2, 0.5) << k; // about 0.99 m per decibar
            }
            else
                EXPECT_NEAR(depth * c.metresPerUnit, metres[k], 1e-5) << k;
        }
    }
    // Puts the global unit back to metres for the tests that run afterwards in the same process.
    SetUnit(UNIT_METERS);
}

// A time no profile may carry is written as no time, never as a wrapped date.
TEST(ProfileImporterHeaderRecords, OutOfRangeTimesAreWrittenAsNoTime)
{
    // Three ways to miss the valid range: a time before 1970, one that still fits a 64-bit integer
    // but lies some 127 thousand million years ahead, and a NaN, for which an ordinary comparison
    // with a limit is false.
    for (double t : {-5.0, 4e18, std::numeric_limits<double>::quiet_NaN()})
    {
        CVelocityProfile p = HeaderRecordProfile();
        p.time = t; // bypasses the setter, as a caller's field may
        CHdrList list;
        CVelocityProfileImporter::WriteProfileToHeaderList(list, p);
        const auto r = RecordAt<sHdrSoundVelocityRecord>(list, 193, 1);
        // The date fields hold the first day of 1970 in each case, not a date computed from the
        // bad value.
        EXPECT_EQ(r.year, 1970) << t;
        EXPECT_EQ(r.month, 1) << t;
        EXPECT_EQ(r.day, 1) << t;
        EXPECT_EQ(r.hour, 0) << t;
    }
}

namespace
{
// Gives the leading bytes of a value as a record of the wanted size. A larger size is filled up
// with zeros and a smaller one cuts the value off; the minimum keeps the copy inside both buffers.
template <class T> std::vector<BYTE> ImporterBytesOf(const T& value, size_t size = sizeof(T))
{
    std::vector<BYTE> bytes(size, 0);
    std::memcpy(bytes.data(), &value, std::min(size, sizeof(T)));
    return bytes;
}
} // namespace

// Records 193 and 194 have one layout, owned by the survey database: what the
// importer writes the database reads field by field, and what the database's
// upgrade makes from older files the importer reads.
TEST(ProfileImporterHeaderRecords, OneLayoutForTheDatabaseAndTheImporter)
{
    CHdrList list;
    CVelocityProfile written = HeaderRecordProfile();
    CVelocityProfileImporter::WriteProfileToHeaderList(list, written);
    const sHdrEntry* head = list.FindEntry(HdrId::SoundVelocity_iH1500, 1);
    ASSERT_NE(head, nullptr);
    const HdrRecordView<sHdrSoundVelocityRecord> r(*head);
    // The payload has to cover the whole structure, so the fields read through the view below come
    // from stored bytes.
    EXPECT_TRUE(r.Stored(0, sizeof(sHdrSoundVelocityRecord)));
    EXPECT_EQ(r->number, 7);
    // Packs year, month and day into one number, 2024 * 10000 + 3 * 100 + 5, so one check covers
    // all three.
    EXPECT_EQ(r->year * 10000 + r->month * 100 + r->day, 20240305);
    EXPECT_EQ(r->hour * 3600 + r->minute * 60 + r->second, 12 * 3600 + 34 * 60 + 56);
    EXPECT_EQ(r->latitude.degrees, 52);
    EXPECT_EQ(r->latitude.minutes, 30);
    EXPECT_EQ(r->longitude.hemisphere, 'W');
    EXPECT_EQ(r->unit, written.unit);
    EXPECT_EQ(r->unit2, written.unit2);
    EXPECT_EQ(r->word72, 0);
    EXPECT_EQ(r->numbers[0], 0);
    EXPECT_EQ(r->auxValue1, float(written.auxValue1));
    // Text gets the full field width of 28 and ends at the terminator, which leaves 27 characters.
    EXPECT_EQ(r.Text(offsetof(sHdrSoundVelocityRecord, name), 28), written.name.substr(0, 27));
    EXPECT_EQ(GetHdrRecordLabel(HdrId::SoundVelocity_iH1500, head->data()).str(), written.name.substr(0, 27));
    int key1 = 0, key2 = 0, key3 = 0;
    GetHdrRecordKeys(HdrId::SoundVelocity_iH1500, head->data(), &key1, &key2, &key3);
    // The profile number is the first key of the head record.
    EXPECT_EQ(key1, 7);
    const sHdrEntry* sample = list.FindEntry(HdrId::SoundVelocity_iH1501, 1);
    ASSERT_NE(sample, nullptr);
    const HdrRecordView<sHdrSoundVelocitySampleRecord> s(*sample);
    EXPECT_EQ(s->number, 7);
    EXPECT_EQ(s->depth, 0.0f); // the shallowest sample first
    EXPECT_EQ(s->velocity, 1500.25f);
    EXPECT_EQ(s->temperature, 12.0f);

    // An older file: records 35 and 36, converted by the database's upgrade.
    sHdrSoundVelocityRecord old{};
    old.number = 4;
    old.year = 2019;
    old.month = 7;
    old.day = 14;
    old.hour = 6;
    old.minute = 5;
    old.second = 4;
    old.latitude = {10, 30, 36.0f, 'S', {}};
    old.longitude = {1, 2, 3.0f, 'E', {}};
    old.unit = 1;
    old.unit2 = 2;
    // Starts record 35 from the newer layout, cut or filled up to the older size. The two members
    // that are set separately afterwards are placed by their offsets in the older structure.
    std::vector<BYTE> old35 = ImporterBytesOf(old, sizeof(sHdrSoundVelocity35Record));
    const int32_t setting = 3;
    // A 3 goes into the older layout's own number member, while the samples carry 4. The profile
    // has to come back with id 4, so taking this word for the id would show at once.
    std::memcpy(old35.data() + offsetof(sHdrSoundVelocity35Record, number), &setting, sizeof setting);
    const char name[] = "Harbour entrance cast no. 12b"; // 29 characters: the first 28 are carried
    // Copies the 29 characters without the terminator.
    std::memcpy(old35.data() + offsetof(sHdrSoundVelocity35Record, name), name, sizeof name - 1);
    struct
    {
        int32_t number;
        float depth, velocity, temperature, salinity;
    } old36 = {4, 12.5f, 1493.25f, 8.5f, 34.75f};
    // The local structure stands in for record 36, so its size is tied to the real one at compile
    // time.
    static_assert(sizeof old36 == sizeof(sHdrSoundVelocitySample36Record));

    CHdrList older;
    older.AddRecord(HdrId::SoundVelocity_iH15x0, int(old35.size()), old35.data(), -1);
    older.AddRecord(HdrId::SoundVelocity_iH15x1, int(sizeof old36), &old36, -1);
    // The older pair has to be upgraded before the importer can read it: the new records are
    // counted first, then read by the same call as in the tests above.
    HdrUpgrade::UpgradeList(older, true, 1);
    ASSERT_EQ(older.CountRecords(HdrId::SoundVelocity_iH1500), 1);
    ASSERT_EQ(older.CountRecords(HdrId::SoundVelocity_iH1501), 1);

    CVelocityProfile read;
    ASSERT_EQ(CVelocityProfileImporter::ReadProfileFromHeaderList(older, read), kSvpReadOk);
    EXPECT_EQ(read.id, 4);
    EXPECT_EQ(read.time, 1563084304.0); // 2019-07-14 06:05:04 UTC
    // The expected value is summed in degrees, 10 + 0.5 + 0.01 = 10.51, and is negative because of
    // the S.
    EXPECT_DOUBLE_EQ(read.latitude, -(10 + 30 / 60.0 + 36 / 3600.0));
    EXPECT_DOUBLE_EQ(read.longitude, 1 + 2 / 60.0 + 3 / 3600.0);
    EXPECT_EQ(read.unit, 1);
    EXPECT_EQ(read.unit2, 2);
    EXPECT_EQ(read.auxValue1, 0);
    // All 28 bytes of the name are in use with no terminator after them, so the reader has to stop
    // at the end of the field.
    EXPECT_EQ(read.name, std::string(name, 28));
    ASSERT_EQ(read.samples.size(), 1u);
    EXPECT_EQ(read.samples[0].depth, 12.5);
    EXPECT_EQ(read.samples[0].velocity, 1493.25);
    EXPECT_EQ(read.samples[0].temperature, 8.5);
    EXPECT_EQ(read.samples[0].salinity, 34.75);
    EXPECT_EQ(read.samples[0].conductivity, 34.75); // the conversion repeats the fifth word
    EXPECT_EQ(read.samples[0].density, 0);

    // Written back by the importer, the name is cut to 27 characters and the
    // words the importer does not own are 0.
    CVelocityProfileImporter::WriteProfileToHeaderList(older, read);
    // The entry is looked up again after the write, because the writer replaces the records of the
    // list.
    const HdrRecordView<sHdrSoundVelocityRecord> again(*older.FindEntry(HdrId::SoundVelocity_iH1500, 1));
    EXPECT_EQ(again.Text(offsetof(sHdrSoundVelocityRecord, name), 28), std::string(name, 27));
    EXPECT_EQ(again->numbers[1], 0);
}
