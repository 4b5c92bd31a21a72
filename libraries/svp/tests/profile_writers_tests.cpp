// The exchange-format writers and the export job, against files formatted by
// make_export_files.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

#include "libraries/svp/ProfileReaders.h"
#include "libraries/svp/ProfileWriters.h"
#include "libraries/svp/tests/svp_test_support.h"

using namespace Rux::Svp;
namespace fs = std::filesystem;

namespace
{
// Parses a text listing into a list of profiles, passes that list to the single-profile writers
// and to the export job, and compares the bytes they produce with stored files of the same
// profiles. Other tests push values past the column limits, write to targets that cannot take
// data, or read an exported file back and compare its samples. The stored files are only read;
// what the job writes normally goes into a scratch folder that disappears with its object, so the
// tests do not depend on each other's output.
const fs::path kExportData = fs::path(RUX_TESTDATA_DIR) / "export";

std::string ReadExportBytes(const fs::path& path)
{
    // Binary mode rules out any translation of line ends, so the CR LF pairs are part of the
    // comparison. A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

CVelocityProfileWrapper ExportedProfiles()
{
    CVelocityProfileWrapper list;
    std::ifstream in(kExportData / "profiles.txt");
    std::string line;
    while (std::getline(in, line))
    {
        // The first word of a line is consumed as its kind: "profile" starts a new profile, and
        // any other word makes the line a sample of the profile started last. A profile line
        // therefore has to come first, because back() on an empty list is undefined.
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "profile")
        {
            CVelocityProfile p;
            fields >> p.id >> p.time >> p.latitude >> p.longitude >> p.unit;
            p.unit2 = p.unit;
            list.profiles.push_back(p);
        }
        else
        {
            CVelocityProfileItem s;
            fields >> s.depth >> s.velocity >> s.temperature >> s.salinity >> s.conductivity >> s.density >> s.pressure;
            // The listing carries no flags; 3 is the depth-valid and velocity-valid bits together.
            s.flags = 3;
            list.profiles.back().samples.push_back(s);
        }
    }
    return list;
}

using ExportFolder = SvpTest::ScratchFolder;

// These numbers have to agree with the ones in the stored nodef.txt, since that file is compared
// byte for byte.
sNodefMetaData FixtureMetaData()
{
    sNodefMetaData meta;
    meta.platform = 123456;
    meta.cruise = 77;
    meta.serialNumber = 9;
    return meta;
}
} // namespace

TEST(ProfileWriters, AllProfilesToOneFileInEveryFormat)
{
    const CVelocityProfileWrapper list = ExportedProfiles();
    ASSERT_EQ(list.profiles.size(), 3u);
    const struct
    {
        int format;
        const char* expected;
    } cases[] = {{kExportAscii, "ascii.txt"}, {kExportNodef, "nodef.txt"}, {kExportCaris, "caris.txt"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ExportFolder folder;
        // The first number chooses the profiles (0 all, 1 the selected one), the second the files
        // (0 one common file, 1 a file for each profile).
        CProfileExport job(list, 0, 0, c.format);
        job.SetMetaData(FixtureMetaData());
        EXPECT_EQ(job.Run((folder / "export.txt").string()), 3);
        EXPECT_EQ(ReadExportBytes(folder / "export.txt"), ReadExportBytes(kExportData / c.expected));
    }
}

TEST(ProfileWriters, SingleProfileWritersMatchTheListing)
{
    const CVelocityProfileWrapper list = ExportedProfiles();
    std::ostringstream ascii;
    ASSERT_TRUE(WriteAsciiProfile(list.profiles[0], ascii));
    // rfind with position 0 can match only at the very start, so this is a prefix test: the first
    // profile's text has to open the file that holds all three.
    EXPECT_EQ(ReadExportBytes(kExportData / "ascii.txt").rfind(ascii.str(), 0), 0u);

    std::ostringstream caris;
    // The path is passed only as text and its folder need not exist. The job above matched the
    // same stored file from a differently named folder, so only the file name reaches the output.
    ASSERT_TRUE(WriteCarisProfile(list.profiles[0], caris, "/some/folder/export.txt", true));
    EXPECT_EQ(ReadExportBytes(kExportData / "caris.txt").rfind(caris.str(), 0), 0u);

    // A stream that was never opened fails on the first write, and each writer has to report that
    // through its result.
    std::ofstream closed;
    EXPECT_FALSE(WriteAsciiProfile(list.profiles[0], closed));
    EXPECT_FALSE(WriteCarisProfile(list.profiles[0], closed, "x", true));
    EXPECT_FALSE(WriteNodefHeader(list.profiles[0], closed, sNodefMetaData()));
    EXPECT_FALSE(WriteAsciiProfileFile(list.profiles[0], "/no/such/folder/x.txt"));
}

TEST(ProfileWriters, NodefRefusesValuesWiderThanTheirColumns)
{
    CVelocityProfile p;
    p.AppendSample(CVelocityProfileItem(12.5, 1500));
    // The first four rows each break one limit; the last sits on the largest accepted values, such
    // as 998 samples where 999 are refused.
    const struct
    {
        const char* what;
        double depth, velocity;
        int platform;
        size_t samples;
        const char* error;
    } cases[] = {
        {"deep", 10000, 1500, 0, 1, "depth"},           {"fast", 10, 10000, 0, 1, "velocity"},
        {"platform", 10, 1500, 1234567, 1, "platform"}, {"samples", 10, 1500, 0, 999, "number of samples"},
        {"fits", 9999.9, 9999.9, 999999, 998, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CVelocityProfile q;
        for (size_t k = 0; k < c.samples; ++k)
            q.AppendSample(CVelocityProfileItem(c.depth, c.velocity));
        sNodefMetaData meta;
        meta.platform = c.platform;
        std::string error;
        std::ostringstream header, data;
        // The && stops after a refused header, so the error text still names the first value that
        // did not fit.
        const bool ok = WriteNodefHeader(q, header, meta, &error) && WriteNodefData(q, data, meta, &error);
        EXPECT_EQ(ok, std::string(c.error).empty());
        // Searching for an empty string succeeds at position 0, so the row that fits passes here
        // as well.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (ok)
        {
            std::istringstream lines(header.str() + data.str());
            std::string line;
            while (std::getline(lines, line))
                EXPECT_EQ(line.size(), 81u); // 80 columns and the CR
        }
    }

    // A refused profile is not counted and leaves no partial records in the file.
    ExportFolder folder;
    CVelocityProfileWrapper list;
    list.profiles.push_back(p);
    list.profiles.push_back(p);
    list.profiles[1].samples[0].depth = 20000;
    CProfileExport job(list, 0, 0, kExportNodef);
    EXPECT_EQ(job.Run((folder / "nodef.txt").string()), 1);
    EXPECT_NE(job.LastError().find("depth"), std::string::npos);
    // A record takes 82 bytes: 80 columns, CR and LF. The accepted profile with its single sample
    // accounts for both records.
    EXPECT_EQ(ReadExportBytes(folder / "nodef.txt").size(), 2u * 82);

    // A value whose digits hold 8888 or 99999 is written as it is.
    CVelocityProfile digits;
    CVelocityProfileItem s(8.888, 1500);
    s.temperature = 88.88;
    s.salinity = 99.999;
    digits.AppendSample(s);
    std::ostringstream data;
    ASSERT_TRUE(WriteNodefData(digits, data, sNodefMetaData()));
    // 8.888 appears as 88 tenths (cut, not rounded to 89), 88.88 as 8888 hundredths and 99.999 as
    // 99999 thousandths, with zeros filling the columns.
    EXPECT_EQ(data.str().substr(0, 16), "0008808888099999");
}

TEST(ProfileWriters, ExportJobFileChoices)
{
    ExportFolder folder;
    CVelocityProfileWrapper list = ExportedProfiles();
    list.profiles[2].time = list.profiles[1].time - 29; // same minute as the second
    list.profiles.push_back(list.profiles[1]);          // and a third of that minute

    CProfileExport perProfile(list, 0, 1, kExportCaris);
    // All four profiles fall in the minute 12:30, so the names after the first need a counter, _2
    // to _4, to keep one file from overwriting another.
    EXPECT_EQ(perProfile.Run((folder / "cast.svp").string()), 4);
    for (const char* name :
         {"cast_20200201_1230.svp", "cast_20200201_1230_2.svp", "cast_20200201_1230_3.svp", "cast_20200201_1230_4.svp"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    // The second line of a file holds its own final name, with the time added, not the name given
    // to Run.
    EXPECT_EQ(ReadExportBytes(folder / "cast_20200201_1230.svp").rfind("[SVP_VERSION_2]\r\ncast_20200201_1230.svp", 0),
              0u);

    ExportFolder plain;
    CProfileExport noExtension(list, 0, 1, kExportAscii);
    EXPECT_EQ(noExtension.Run((plain / "out").string()), 4);
    EXPECT_TRUE(fs::exists(plain / "out_20200201_1230.txt"));
    EXPECT_EQ(CProfileExport(CVelocityProfileWrapper(), 0, 1, kExportAscii).Run((plain / "x").string()), 0);

    list.selected = -1;
    CProfileExport selectedOnly(list, 1, 0, kExportAscii);
    EXPECT_EQ(selectedOnly.Run((folder / "selected.txt").string()), 0);
    EXPECT_FALSE(fs::exists(folder / "selected.txt"));
    // The job was built before this change and still sees it, so it works on the caller's list and
    // not on a copy. The list must outlive the job.
    list.selected = 0;
    EXPECT_EQ(selectedOnly.Run((folder / "selected.txt").string()), 1);

    EXPECT_EQ(CProfileExport(list, 0, 0, kExportAscii).Run("/no/such/folder/x.txt"), 0);
    EXPECT_EQ(CProfileExport(list, 0, 0, 11).Run((folder / "other.txt").string()), 0);
    EXPECT_EQ(CProfileExport(list, 0, 2, kExportAscii).Run((folder / "other.txt").string()), 0);
    // The device opens normally and refuses the data only when buffered output is flushed, so a
    // writer has to check the stream after flushing to notice the failure.
    if (fs::exists("/dev/full"))
    {
        EXPECT_EQ(CProfileExport(list, 0, 0, kExportAscii).Run("/dev/full"), 0); // a disk that is full
        EXPECT_FALSE(WriteCarisProfileFile(list.profiles[0], "/dev/full", true));
    }
}

TEST(ProfileWriters, ExportThenImportGivesTheSameSamples)
{
    ExportFolder folder;
    const CVelocityProfileWrapper list = ExportedProfiles();
    const CVelocityProfile& original = list.profiles[0];
    const fs::path caris = folder / "caris.txt";
    ASSERT_TRUE(WriteCarisProfileFile(original, caris.string(), true));
    CVelocityProfile back;
    ASSERT_TRUE(ReadProfileFile(back, caris.string(), 1));
    ASSERT_EQ(back.samples.size(), original.samples.size());
    for (size_t k = 0; k < back.samples.size(); ++k)
    {
        // 0.005 is the largest error that rounding to two decimals can cause.
        EXPECT_NEAR(back.samples[k].depth, original.samples[k].depth, 0.005);
        EXPECT_NEAR(back.samples[k].velocity, original.samples[k].velocity, 0.005);
    }

    const fs::path ascii = folder / "ascii.txt";
    ASSERT_TRUE(WriteAsciiProfileFile(original, ascii.string()));
    // The same profile object is read into again; the count below holds only if reading replaces
    // the earlier samples.
    ASSERT_TRUE(ReadProfileFile(back, ascii.string(), 10));
    ASSERT_EQ(back.samples.size(), original.samples.size());
    // The column constants are single bits, so shifting left by one walks from depth to pressure.
    for (size_t k = 0; k < back.samples.size(); ++k)
        for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
            EXPECT_NEAR(back.samples[k].Column(column), original.samples[k].Column(column), 0.005) << column;
}
