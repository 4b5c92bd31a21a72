// The ".svp" file: byte layout, every stored profile version (fixtures written
// by make_profile_files.py), hostile and truncated files, and saving that
// leaves either the old or the new file.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "libraries/svp/VelocityProfile.h"
#include "libraries/svp/tests/svp_test_support.h"

using namespace Rux::Svp;
namespace fs = std::filesystem;

namespace
{
// A missing or unreadable file comes back as an empty string, not an error, so a caller that
// relies on the content has to check for that itself.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Two digits and a space per byte, so every expected string below ends in a space; the
// four-character buffer holds exactly that plus the terminator. Looping over unsigned char keeps a
// byte such as F0 from being sign-extended to FFFFFFF0.
std::string Hex(const std::string& bytes)
{
    std::string out;
    char buffer[4];
    for (unsigned char c : bytes)
    {
        std::snprintf(buffer, sizeof buffer, "%02X ", c);
        out += buffer;
    }
    return out;
}

using ScratchFolder = SvpTest::ScratchFolder;

// The list the fixture text describes (see make_profile_files.py).
CVelocityProfileWrapper ExpectedList(const fs::path& text)
{
    // The first word of a line says what it holds. Name, source and sample lines belong to the
    // latest profile line, so one must come before them. Names and sources are cut from the raw
    // line after "name " (5 characters) or "source " (7), which keeps their inner spaces; a bare
    // keyword gives an empty string.
    CVelocityProfileWrapper list;
    std::ifstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "list")
        {
            int count = 0;
            // The counts here and on the profile line are read only to step over them; the vectors
            // grow from the lines that follow.
            fields >> list.selected >> count;
        }
        else if (kind == "profile")
        {
            CVelocityProfile p;
            size_t count = 0;
            fields >> p.id >> p.time >> p.latitude >> p.longitude >> p.auxValue1 >> p.auxValue2 >> p.unit >> p.unit2 >>
                p.easting >> p.northing >> p.timeSpan1 >> p.timeSpan2 >> count;
            list.profiles.push_back(p);
        }
        else if (kind == "name")
            list.profiles.back().name = line.size() > 5 ? line.substr(5) : "";
        else if (kind == "source")
            list.profiles.back().sourceFile = line.size() > 7 ? line.substr(7) : "";
        else if (kind == "sample")
        {
            CVelocityProfileItem s;
            // Read as an int because extracting into a uint8_t would take a single character, not
            // a number.
            int flags = 0;
            fields >> flags >> s.depth >> s.velocity >> s.temperature >> s.salinity >> s.conductivity >> s.density >>
                s.pressure;
            s.flags = static_cast<uint8_t>(flags);
            list.profiles.back().samples.push_back(s);
        }
    }
    return list;
}

// Both the sample count and the sample values depend on the tag, so lists with different tags
// never compare equal: tag 1 gives 50 samples with 1481, tag 3 gives 150 with 1483.
CVelocityProfileWrapper SmallList(int tag)
{
    CVelocityProfileWrapper list;
    CVelocityProfile p;
    p.id = tag;
    p.name = "cast " + std::to_string(tag);
    p.sourceFile = "/casts/" + std::to_string(tag) + ".txt";
    for (int k = 0; k < 50 * tag; ++k)
        p.AppendSample(CVelocityProfileItem(k, 1480 + tag));
    list.AddProfile(p, true);
    return list;
}
} // namespace

TEST(ProfileFile, ArchiveBytesAreLittleEndianAndUnpadded)
{
    std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
    Rux::IOStreamArchive archive(static_cast<std::iostream&>(stream));
    archive.write_int32(1);
    archive.write_double(1.0);
    // The double starts right after the four bytes of the int, 12 bytes in all; aligned like a
    // struct it would start at byte 8.
    EXPECT_EQ(Hex(stream.str()), "01 00 00 00 00 00 00 00 00 00 F0 3F ");

    CVelocityProfileWrapper list;
    list.profiles.emplace_back();
    list.profiles[0].id = 1;
    list.selected = 0;
    std::vector<char> bytes;
    ASSERT_TRUE(Rux::try_serialize_to_bytes(list, bytes));
    const std::string text(bytes.begin(), bytes.end());
    // Byte 0 is the list version, 1 to 4 the selected index, 5 to 8 the profile count, 9 the
    // profile version and 10 to 13 the profile id. The damaged files in AFailedLoadChangesNothing
    // patch these same offsets.
    EXPECT_EQ(Hex(text.substr(0, 14)), "01 00 00 00 00 01 00 00 00 05 01 00 00 00 ");
    // version, id, 5 doubles, 2 int32, name, 4 doubles, count, source
    EXPECT_EQ(bytes.size(), 9u + 1 + 4 + 5 * 8 + 2 * 4 + 1 + 4 * 8 + 4 + 1);
    // The empty source string closes the record as a single zero byte.
    EXPECT_EQ(bytes.back(), 0);

    CVelocityProfileItem sample(2, 1500);
    sample.flags = 3;
    std::vector<char> sampleBytes;
    ASSERT_TRUE(Rux::try_serialize_to_bytes(sample, sampleBytes));
    EXPECT_EQ(sampleBytes.size(), kStoredSampleBytes);
    EXPECT_EQ(Hex(std::string(sampleBytes.begin(), sampleBytes.begin() + 2)), "01 03 ");
}

TEST(ProfileFile, ReadsEveryStoredProfileVersion)
{
    const fs::path data = RUX_TESTDATA_DIR;
    for (int version = 1; version <= 5; ++version)
    {
        SCOPED_TRACE(version);
        const std::string stem = "profiles_v" + std::to_string(version);
        CVelocityProfileWrapper loaded;
        ASSERT_TRUE(loaded.LoadFromFile((data / (stem + ".svp")).string()));
        const CVelocityProfileWrapper expected = ExpectedList(data / (stem + ".txt"));
        ASSERT_EQ(loaded.profiles.size(), 2u);
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(loaded.profiles[1].time, 0); // beyond 2037 in the file
        if (version >= 3)
        {
            // 280 characters are more than a one-byte length can count, so this covers the longer
            // form of a stored string.
            EXPECT_EQ(loaded.profiles[0].name.size(), 280u);
        }
        // Saved again, every version reads back as the newest form of the same list.
        std::vector<char> again;
        ASSERT_TRUE(Rux::try_serialize_to_bytes(loaded, again));
        CVelocityProfileWrapper reread;
        ASSERT_TRUE(Rux::try_deserialize_from_bytes(again, reread));
        EXPECT_EQ(reread, loaded);
        if (version == 5) // byte for byte what an independent writer makes
        {
            // Compared with a separate file and not with the version 5 fixture, because loading
            // has already turned the second profile's late time into 0.
            EXPECT_EQ(std::string(again.begin(), again.end()), ReadAll(data / "profiles_saved.svp"));
        }
    }
}

TEST(ProfileFile, AFailedLoadChangesNothing)
{
    ScratchFolder folder;
    const std::string good = ReadAll(fs::path(RUX_TESTDATA_DIR) / "profiles_v5.svp");
    // The patches below index up to byte 9, and with an empty fixture the loop over cut lengths
    // would pass without testing anything.
    ASSERT_FALSE(good.empty());
    const CVelocityProfileWrapper before = SmallList(2);

    std::string wrongList = good;
    wrongList[0] = 2;
    std::string wrongProfile = good;
    wrongProfile[9] = 6;
    std::string negativeCount = good;
    // Four FF bytes make the count -1; further down, FF FF FF 7F makes it 2147483647, the largest
    // int32, with far too few bytes behind it.
    negativeCount[5] = '\xFF';
    negativeCount[6] = negativeCount[7] = negativeCount[8] = '\xFF';
    std::string hugeCount = good;
    hugeCount[5] = hugeCount[6] = hugeCount[7] = '\xFF';
    hugeCount[8] = 0x7F;
    const struct
    {
        const char* what;
        std::string bytes;
    } hostile[] = {{"empty", ""},
                   {"list version 2", wrongList},
                   {"profile version 6", wrongProfile},
                   {"negative count", negativeCount},
                   {"huge count", hugeCount}};
    for (const auto& c : hostile)
    {
        const fs::path path = folder / "hostile.svp";
        WriteAll(path, c.bytes);
        // Starts from a filled list, so a load that clears or partly fills its target before
        // failing shows up in the comparison.
        CVelocityProfileWrapper list = before;
        EXPECT_FALSE(list.LoadFromFile(path.string())) << c.what;
        EXPECT_EQ(list, before) << c.what;
    }

    // Cut at every length: never a partial list.
    for (size_t length = 0; length < good.size(); ++length)
    {
        const fs::path path = folder / "cut.svp";
        WriteAll(path, good.substr(0, length));
        CVelocityProfileWrapper list = before;
        EXPECT_FALSE(list.LoadFromFile(path.string())) << length;
        EXPECT_EQ(list, before) << length;
    }

    CVelocityProfileWrapper list = before;
    EXPECT_FALSE(list.LoadFromFile((folder / "missing.svp").string()));
    EXPECT_FALSE(list.LoadFromFile(""));
    EXPECT_FALSE(list.SaveToFile(""));
    EXPECT_EQ(list, before);

    // The error names the class that refused its version.
    std::vector<char> bytes(wrongList.begin(), wrongList.end());
    // Reads through the archive directly because LoadFromFile returns only a bool, which would
    // hide the exception's code and text.
    Rux::ByteVectorArchive archive(static_cast<const std::vector<char>&>(bytes));
    try
    {
        list.serialize_from(archive);
        ADD_FAILURE() << "a list of version 2 was read";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_NE(std::string(e.what()).find("VelocityProfile Wrapper"), std::string::npos) << e.what();
    }
}

TEST(ProfileFile, SaveReportsFailureAndKeepsTheOldFile)
{
    ScratchFolder folder;
    const fs::path path = folder / "survey.svp";
    const CVelocityProfileWrapper first = SmallList(1);
    ASSERT_TRUE(first.SaveToFile(path.string()));
    CVelocityProfileWrapper loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path.string()));
    EXPECT_EQ(loaded, first);

    EXPECT_FALSE(first.SaveToFile((folder / "no-such-folder" / "x.svp").string()));
    // A folder where the file should be: the rename fails and nothing is left behind.
    fs::create_directory(folder / "taken.svp");
    // The inner folder keeps "taken.svp" from being empty, so a plain remove cannot clear it out
    // of the way either.
    fs::create_directory(folder / "taken.svp" / "inside");
    EXPECT_FALSE(first.SaveToFile((folder / "taken.svp").string()));
    // The iterator does not descend, so "inside" is not counted, while a leftover temporary file
    // would make the count 3.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 2u); // survey.svp and taken.svp

    const CVelocityProfileWrapper second = SmallList(3);
    ASSERT_TRUE(second.SaveToFile(path.string()));
    // Loads into the list that still holds the first content, so this also shows that a load
    // replaces and does not append.
    ASSERT_TRUE(loaded.LoadFromFile(path.string()));
    EXPECT_EQ(loaded, second);
}

TEST(ProfileFile, ASaveKilledAtAnyPointLeavesTheOldOrTheNewFile)
{
    ScratchFolder folder;
    const fs::path path = folder / "survey.svp";
    const CVelocityProfileWrapper lists[] = {SmallList(40), SmallList(41)};
    // The file must exist before the first fork, since a child may be killed before it finishes a
    // single save.
    ASSERT_TRUE(lists[0].SaveToFile(path.string()));
    for (int round = 0; round < 20; ++round)
    {
        const pid_t child = ::fork();
        // A failed fork returns -1, and kill with -1 would signal every process this user may
        // signal.
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child never leaves this loop, so it cannot return into the test runner; only the
            // SIGKILL ends it. The parent waits from 200 microseconds in round 0 to 3050 in round
            // 19, so the kill lands at different points of a save.
            for (int k = 0;; ++k)
                lists[k % 2].SaveToFile(path.string());
        }
        ::usleep(static_cast<useconds_t>(200 + round * 150));
        ::kill(child, SIGKILL);
        // Waiting for the child ensures it is gone before the file is read, and leaves no zombie
        // behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        CVelocityProfileWrapper loaded;
        ASSERT_TRUE(loaded.LoadFromFile(path.string())) << round;
        // Either list is right, as the kill may fall before or after a replacement; a mixture
        // would match neither, with 2000 samples in one and 2050 in the other.
        EXPECT_TRUE(loaded == lists[0] || loaded == lists[1]) << round;
    }
}
