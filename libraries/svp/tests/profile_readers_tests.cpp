// The profile readers against files written by make_reader_files.py, single
// lines of the line formats, and hostile instrument files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/svp/ProfileReaders.h"
#include "libraries/util/SoundVelocityFileName.h"

using namespace Rux::Svp;
namespace fs = std::filesystem;

namespace
{
const fs::path kReaderData = fs::path(RUX_TESTDATA_DIR) / "readers";

// What a reader should deliver, with defaults that stand for lines the expectation file leaves
// out: time 0 and unit -1 are then what the profile itself must show, and the position is compared
// only if one was given.
struct ExpectedReading
{
    double time = 0;
    int unit = -1;
    bool hasPosition = false;
    double latitude = 0, longitude = 0;
    std::vector<CVelocityProfileItem> samples;
};

// Each line starts with a word that names its kind, followed by the values. Lines of another kind
// are skipped, and a file that cannot be opened yields the defaults without any sample.
ExpectedReading ReadExpected(const fs::path& path)
{
    ExpectedReading e;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "time")
            fields >> e.time;
        else if (kind == "unit")
            fields >> e.unit;
        else if (kind == "position")
        {
            e.hasPosition = true;
            fields >> e.latitude >> e.longitude;
        }
        else if (kind == "sample")
        {
            CVelocityProfileItem s;
            // Read as an int first, since extracting into a uint8_t would take a single character
            // instead of a number.
            int flags = 0;
            fields >> flags >> s.depth >> s.velocity >> s.temperature >> s.salinity >> s.conductivity >> s.density >>
                s.pressure;
            s.flags = static_cast<uint8_t>(flags);
            e.samples.push_back(s);
        }
    }
    return e;
}

// The assertion on the size leaves just this helper and not the calling test, but it does protect
// the indexing in the loop.
void ExpectSameSamples(const CVelocityProfile& p, const ExpectedReading& e)
{
    ASSERT_EQ(p.samples.size(), e.samples.size());
    for (size_t k = 0; k < e.samples.size(); ++k)
    {
        SCOPED_TRACE(k);
        const auto& a = p.samples[k];
        const auto& b = e.samples[k];
        EXPECT_EQ(a.flags, b.flags);
        // The column ids are single bits, so shifting left by one steps from one column to the
        // next, from depth to pressure.
        for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
            EXPECT_DOUBLE_EQ(a.Column(column), b.Column(column)) << "column " << column;
    }
}

// The process id keeps test programs that run at the same time apart. Within one process the same
// name overwrites the earlier file, and the caller removes it.
fs::path WriteScratch(const std::string& name, const std::string& bytes)
{
    const fs::path path = fs::temp_directory_path() / ("svp-readers-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Written with an explicit length, so NUL bytes in binary test data are kept. The stream
    // closes on return, before the caller can open the path.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

TEST(ProfileReaders, ReadEveryBuiltInFormat)
{
    const struct
    {
        int id;
        const char* file;
    } cases[] = {{1, "format_1.txt"},      {2, "format_2.txt"},   {3, "format_3.txt"},   {4, "format_4.cnv"},
                 {5, "format_5.txt"},      {6, "format_6.txt"},   {7, "format_7.txt"},   {8, "format_8.txt"},
                 {9, "format_9.log"},      {10, "format_10.csv"}, {11, "format_11.txt"}, {12, "format_12.txt"},
                 {13, "format_13.csv"},    {14, "format_14.txt"}, {15, "format_15.000"}, {16, "format_16.txt"},
                 {17, "format_17.txt"},    {18, "format_18.xbt"}, {19, "format_19.txt"}, {20, "format_20.bin"},
                 {20, "format_20_old.bin"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path path = kReaderData / c.file;
        // The extension is replaced on a copy, as replace_extension changes its object:
        // format_15.000 leads to format_15.expected. The current and the old form of format 20
        // each have their own expectations.
        const ExpectedReading e = ReadExpected(fs::path(path).replace_extension(".expected"));
        CVelocityProfile p;
        // Any value other than -1 will do; it shows that the reader resets the profile before
        // filling it.
        p.id = 9;
        EXPECT_TRUE(ReadProfileFile(p, path.string(), c.id));
        EXPECT_EQ(p.id, -1); // reset first
        EXPECT_EQ(p.sourceFile, path.string());
        EXPECT_EQ(p.name, c.file);
        EXPECT_EQ(p.time, e.time);
        EXPECT_EQ(p.unit, e.unit);
        // The readers set both units to the same value.
        EXPECT_EQ(p.unit2, e.unit);
        if (e.hasPosition)
        {
            EXPECT_DOUBLE_EQ(p.latitude, e.latitude);
            EXPECT_DOUBLE_EQ(p.longitude, e.longitude);
        }
        ExpectSameSamples(p, e);
    }
}

TEST(ProfileReaders, SingleLines)
{
    const struct
    {
        // The column order belongs to the format. Format 11 takes the velocity before the depth,
        // format 13 has velocity, depth and temperature after the date, and format 17 also yields
        // a pressure, a tenth of the depth: 1.234 for 12.34.
        int id;
        const char* line;
        bool accepted;
        double depth, velocity, temperature, salinity, pressure;
    } cases[] = {
        {1, "12.5,1498.3", true, 12.5, 1498.3, 0, 0, 0},
        {10, "12.5,,1498.3", false, 0, 0, 0, 0, 0}, // the empty field is the velocity, 0
        {10, "12.5,1498.3", true, 12.5, 1498.3, 0, 0, 0},
        {10, "1,1500,,,,,7", true, 1, 1500, 0, 0, 7},
        {10, "12.5", false, 0, 0, 0, 0, 0},
        {11, "1498.3 12.5", true, 12.5, 1498.3, 0, 0, 0},
        {4, "# 1.0 1500.0 10.0 35.0", false, 0, 0, 0, 0, 0},
        {4, "*1.0 1500.0 10.0 35.0", false, 0, 0, 0, 0, 0},
        {4, "1.0 1500.0 10.0 35.0", true, 1, 1500, 10, 35, 0},
        {13, "2023-05-04 12:00:00 1500.0 10.0 8.5", true, 10, 1500, 8.5, 0, 0},
        {17, "a b c 1.234E+01 1.5E+03", true, 12.34, 1500, 0, 0, 1.234},
        {18, "3 12 0", false, 0, 0, 0, 0, 0},
        {1, "", false, 0, 0, 0, 0, 0},
        {12, "1 1500", false, 0, 0, 0, 0, 0},
        {14, "1 1500", false, 0, 0, 0, 0, 0},
        {21, "1 1500", false, 0, 0, 0, 0, 0},
        {3, "a_very_long_date_token_beyond_fifteen 12:00 1 2 1500", false, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.id) + ": " + c.line);
        CVelocityProfileItem s;
        // Density and unit start with values that no line here contains, so the checks for 0 below
        // show that an accepted line overwrites them.
        s.density = 99;
        int unit = 5;
        EXPECT_EQ(ParseProfileLine(c.id, c.line, s, unit), c.accepted);
        // For a refused line the return value is all that is specified here.
        if (!c.accepted)
            continue;
        EXPECT_EQ(unit, 0);
        EXPECT_EQ(s.flags, 3);
        EXPECT_DOUBLE_EQ(s.depth, c.depth);
        EXPECT_DOUBLE_EQ(s.velocity, c.velocity);
        EXPECT_DOUBLE_EQ(s.temperature, c.temperature);
        EXPECT_DOUBLE_EQ(s.salinity, c.salinity);
        EXPECT_DOUBLE_EQ(s.pressure, c.pressure);
        EXPECT_EQ(s.density, 0);
    }

    const struct
    {
        // Comment lines of format 13 give no sample, so the parser returns false, but they do
        // report a unit. Upper and lower case are treated alike, and a comment without a unit word
        // gives 0, not the -3 set before the call.
        const char* line;
        int unit;
    } units[] = {{"# Depth in METERS", 1}, {"#units: Feet", 2}, {"# nothing", 0}};
    for (const auto& u : units)
    {
        CVelocityProfileItem s;
        int unit = -3;
        EXPECT_FALSE(ParseProfileLine(13, u.line, s, unit));
        EXPECT_EQ(unit, u.unit) << u.line;
    }
}

TEST(ProfileReaders, ValeportBinaryHeaderChecks)
{
    CVelocityProfile p;
    EXPECT_FALSE(ReadValeportBinaryFile(p, (kReaderData / "format_20_bad_end.bin").string()));

    const std::string good = ReadBytes(kReaderData / "format_20.bin");
    // The binary header starts after the first line end, and its first two bytes hold the length
    // that withLength replaces.
    const size_t start = good.find("\r\n") + 2;
    // Works on its own copy of the good file, so the cases do not affect each other.
    const auto withLength = [&](int16_t n) {
        std::string b = good;
        std::memcpy(b.data() + start, &n, sizeof n);
        return b;
    };
    const struct
    {
        // The cases cover lengths that are negative, zero, beyond the file or exactly at its end,
        // where no data is left. The part record must stay last, because the sample count after
        // the loop refers to it.
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"no line end", std::string(300, 'x'), false},
        {"header cut short", good.substr(0, start + 109), false},
        {"negative length", withLength(-4), false},
        {"zero length", withLength(0), false},
        {"length beyond the file", withLength(30000), false},
        {"data start at the end", withLength(static_cast<int16_t>(good.size() - start)), false},
        {"a part record", good + "abc", true},
    };
    for (const auto& c : cases)
    {
        const fs::path path = WriteScratch("binary.bin", c.bytes);
        EXPECT_EQ(ReadValeportBinaryFile(p, path.string()), c.ok) << c.what;
        fs::remove(path);
    }
    EXPECT_EQ(p.samples.size(), 11u); // the cut record is not read
}

TEST(ProfileReaders, UnreadableFilesAndNames)
{
    CVelocityProfile p;
    // The ids cover line formats as well as formats with a reader of their own; each reports the
    // missing file by returning false.
    for (int id : {1, 10, 15, 16, 19, 20})
        EXPECT_FALSE(ReadProfileFile(p, "/no/such/cast.txt", id)) << id;
    EXPECT_TRUE(p.samples.empty());

    // The extension is compared in lower case as it stands, and only that of the last path
    // component counts, so a folder named data.svp does not make its files profiles.
    for (const char* yes : {"cast.svp", "/data/x.000", "a.vp2"})
        EXPECT_TRUE(IsProfileFileName(yes)) << yes;
    for (const char* no : {"cast.SVP", "/data.svp/cast", "cast"})
        EXPECT_FALSE(IsProfileFileName(no)) << no;

    // Blanks after the key are skipped and text after the number is ignored. A missing key gives
    // the default of 7, but a key with unusable text throws, as std::stod does.
    EXPECT_EQ(ValueAfterKey("LATITUDE=", "x LATITUDE= 54.25 N", 7), 54.25);
    EXPECT_EQ(ValueAfterKey("LATITUDE=", "nothing here", 7), 7);
    EXPECT_THROW(ValueAfterKey("LATITUDE=", "LATITUDE=north", 7), std::invalid_argument);
    EXPECT_THROW(ValueAfterKey("LATITUDE=", "LATITUDE=1e999", 7), std::out_of_range);

    // A default time object stands for no time and becomes 0.
    EXPECT_EQ(ToUnixSeconds(CRUXTime()), 0);
    EXPECT_EQ(ToUnixSeconds(CRUXTime(2023, 5, 4, 12, 30, 0)), 1683203400);
}

TEST(ProfileReaders, Valeport000NeedsItsHeader)
{
    CVelocityProfile p;
    const fs::path noHeader = WriteScratch("plain.000", "1\t1500\n2\t1501\n");
    // Rows that would parse as depth and velocity are refused when no column header comes before
    // them.
    EXPECT_FALSE(ReadValeport000File(p, noHeader.string()));
    const fs::path badPosition =
        WriteScratch("pos.000", "LATITUDE=north\nDATE / TIME\tDEPTH\tSOUND VELOCITY\n2023-05-04 1:00\t1\t1500\n");
    // The text in place of a latitude makes the whole file fail with false; the exception of
    // ValueAfterKey does not reach the caller.
    EXPECT_FALSE(ReadValeport000File(p, badPosition.string()));
    const fs::path calculatedFirst = WriteScratch(
        "calc.000", "DATE / TIME\tPRESSURE (M)\tCALC. SOS\tSOUND VELOCITY\n04/05/2023 12:00:00\t3\t1490\t1500\n");
    // The columns are found by their titles. A title for the calculated speed contains words much
    // like the measured one and comes first here, so 1490 would show a wrong match.
    EXPECT_TRUE(ReadValeport000File(p, calculatedFirst.string()));
    ASSERT_EQ(p.samples.size(), 1u);
    EXPECT_EQ(p.samples[0].depth, 3);       // a pressure column in metres is a depth
    EXPECT_EQ(p.samples[0].velocity, 1500); // the measured column is the later one
    for (const fs::path& f : {noHeader, badPosition, calculatedFirst})
        fs::remove(f);
}

namespace
{
// Builds a comma-separated layout in which the position in the vector is the position in the line.
// All fields are read as real numbers, dates and times included, which is why the test files give
// them in seconds.
Rux::Format::ASCII::CLayout LayoutOfCategories(const std::vector<int>& categories)
{
    using namespace Rux::Format::ASCII;
    CLayout layout;
    layout.Separation = ',';
    for (int category : categories)
    {
        CField field;
        field.Category = category;
        field.ValueType = Real;
        layout.AddField(field);
    }
    return layout;
}
} // namespace

TEST(ProfileReaders, UserLayouts)
{
    const struct
    {
        std::vector<int> categories;
        bool usable;
    } layouts[] = {{{8, 4, 6}, true},  {{2, 4}, false},   {{2, 3}, true},  {{8, 3}, true},
                   {{4, 5, 3}, false}, {{2, 4, 5}, true}, {{0, 1}, false}, {{}, false}};
    // The cases agree with this rule: category 2 or 8 has to give the depth, and the velocity
    // comes either from category 3 or from category 4 together with 5 or 6. So {2, 4} fails and
    // {2, 4, 5} passes.
    for (const auto& l : layouts)
        EXPECT_EQ(IsUserFormatUsable(LayoutOfCategories(l.categories)), l.usable)
            << ::testing::PrintToString(l.categories);

    // time of day, depth, velocity, temperature; the time of the first record sets the profile's time.
    const fs::path path = WriteScratch("user.csv", "3600,1.5,1500.25,12\n\n7200,2.5,1501.5,11.5\n");
    CVelocityProfile p;
    EXPECT_TRUE(ReadUserFormatFile(p, path.string(), LayoutOfCategories({1, 2, 3, 4})));
    // The blank line between the records is skipped and does not end the reading.
    ASSERT_EQ(p.samples.size(), 2u);
    EXPECT_EQ(p.samples[1].depth, 2.5);
    EXPECT_EQ(p.samples[1].velocity, 1501.5);
    EXPECT_EQ(p.samples[1].temperature, 11.5);
    EXPECT_EQ(p.samples[1].flags, 3);
    const double now = static_cast<double>(std::time(nullptr));
    // With no date column, the first record's 3600 seconds are added to the start of a day in UTC.
    // The 7200 of the second record must not replace them.
    EXPECT_EQ(std::fmod(p.time, 86400.0), 3600);
    // The day is the current one, so the time can lie up to 23 hours away from now. A little more
    // than one day also covers a run across midnight.
    EXPECT_NEAR(p.time, now, 86400 * 1.01);

    // A date as the day's start plus a time of day.
    const fs::path dated = WriteScratch("dated.csv", "1683158400,45000,3,1490\n");
    EXPECT_TRUE(ReadUserFormatFile(p, dated.string(), LayoutOfCategories({0, 1, 2, 3})));
    // The date is the start of 2023-05-04 and 45000 seconds are 12:30, added without any shift for
    // a time zone.
    EXPECT_EQ(p.time, 1683158400 + 45000);

    EXPECT_FALSE(ReadUserFormatFile(p, "/no/such/file.csv", LayoutOfCategories({2, 3})));
    // The successful read just before left a sample in the profile, so this shows that a failed
    // read clears it.
    EXPECT_TRUE(p.samples.empty());
    fs::remove(path);
    fs::remove(dated);
}

namespace
{
// Compares the bytes, because == would treat 0 and -0 as equal and a NaN as different from itself.
bool ReaderSameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

// The quick line scan against the formats' scanf patterns: the same answer for
// every line, the subtle ones (signs, exponents, special values, commas, long
// texts, numbers running into text) included.
TEST(ProfileReaders, QuickScanAgreesWithThePatterns)
{
    // The lines containing a NUL are built with their length, 12 and 14 bytes, as a plain literal
    // would end at the NUL. The dates of 15 and 16 characters lie on both sides of the token
    // limit, and 99999999999 does not fit a 32-bit count.
    const std::string lines[] = {
        "12.5 1498.3",
        "+12.5 +1.4983e3",
        "-0 1500",
        "1.5E+2 1.5e-2",
        ".5 1500.",
        "1e 1500",
        "1e5x 1500",
        "100ergs 1500",
        "12.5 1498.3garbage",
        "12.5abc 1498.3",
        "0x1p4 1500",
        "inf 1500",
        "12 nan",
        "12 -infinity",
        "1e999 1500",
        "1e-400 1500",
        "4.9e-324 1500",
        "+-1 1500",
        "- 1500",
        "+ 1500",
        "12.5,1498.3",
        "12.5,,1498.3",
        ",12.5,1498.3",
        "1,1500,,,,,7",
        "1,1500,10,35,42,1027.5,0.1",
        "1 , 1500",
        "\t\v\f 12.5\r1498.3\r",
        std::string("12.5\0 1498.3", 12),
        std::string("12.5 1498.3\0 9", 14),
        "7 12.5 1498.3",
        "7.5 12.5 1498.3",
        "+7 12.5 1498.3",
        "2023-05-04 12:00:00 10 8.5 1500",
        "123456789012345 12:00 1 2 1500",
        "1234567890123456 12:00 1 2 1500",
        "2023-05-04,12:00:00,10,8.5,1500",
        "a b c 1.234E+01 1.5E+03",
        "d t p 5 1500 x",
        "2023-05-04 12:00:00 44.1 10.2 12.5 35.1 1027.2 1500.5",
        "12.5 1498.3 8.5 35.0",
        "12.5",
        "",
        " ",
        "abc",
        "99999999999 1 1500",
        "# depth in FEET",
        "*1 1500 2 3",
    };
    // Each line goes through each format, not just the one it was written for, so the refusals are
    // compared as well.
    for (int id = 1; id <= 20; ++id)
        for (const std::string& line : lines)
        {
            SCOPED_TRACE(std::to_string(id) + ": " + line);
            // Both items and both units start out the same. The comparison also runs for refused
            // lines, so the two parsers must leave the same partial results behind.
            CVelocityProfileItem quick, pattern;
            int quickUnit = -1, patternUnit = -1;
            const bool a = ParseProfileLine(id, line, quick, quickUnit);
            ASSERT_EQ(a, ParseProfileLineByPattern(id, line, pattern, patternUnit));
            EXPECT_EQ(quickUnit, patternUnit);
            EXPECT_EQ(quick.flags, pattern.flags);
            for (int column = kColumnDepth; column <= kColumnPressure; column <<= 1)
                EXPECT_TRUE(ReaderSameBits(quick.Column(column), pattern.Column(column))) << "column " << column;
        }

    // The rules the scan keeps, by value.
    const struct
    {
        int id;
        const char* line;
        bool accepted;
        double depth, velocity;
    } values[] = {
        {1, "+12.5 +1.4983e3", true, 12.5, 1498.3},
        {1, "1.5E+2\t1.5e1", true, 150, 15},
        {1, "12.5,1498.3", true, 12.5, 1498.3},
        {10, "12.5,,1498.3", false, 0, 0}, // the empty field is the velocity, 0
        {1, ".5 1500.", true, 0.5, 1500},
        {5, "7.5 12.5 1498.3", true, 0.5, 12.5}, // the count takes 7, the depth .5, the velocity 12.5
    };
    for (const auto& v : values)
    {
        SCOPED_TRACE(v.line);
        CVelocityProfileItem s;
        int unit = 0;
        ASSERT_EQ(ParseProfileLine(v.id, v.line, s, unit), v.accepted);
        if (v.accepted)
        {
            EXPECT_EQ(s.depth, v.depth);
            EXPECT_EQ(s.velocity, v.velocity);
        }
    }
}

TEST(ProfileReaders, LeadingNumberAsStrtodReadsIt)
{
    std::vector<std::string> tokens = {"1500.25", " 12",   "+3.5",     "-0",       "1e5",     "1e",    "1e+", "1.5.3",
                                       "7abc",    "0x1A",  "0X10",     "-0x10",    "1x",      "inf",   "NaN", ".5",
                                       "5.",      ".",     "",         "infinity", "abc",     "1e999", "2,5", "-1e999",
                                       "1e-400",  "\v\f7", "4.9e-324", "1.e5",     "00012.50"};
    // strtod stops at a NUL byte.
    tokens.push_back(std::string("12") + '\0' + "3");
    tokens.push_back(std::string(1, '\0') + "5");
    for (const std::string& token : tokens)
    {
        // strtod itself supplies the expected value: 2 for "2,5", 26 for "0x1A", 1 for the
        // unfinished "1e", infinity for "1e999" and 0 where no number starts.
        const double expected = std::strtod(token.c_str(), nullptr);
        EXPECT_TRUE(ReaderSameBits(LeadingNumberOf(token), expected)) << '"' << token << '"';
    }
}

TEST(ProfileReaders, UserLayoutOfEveryColumn)
{
    const fs::path path = kReaderData / "user_layout.csv";
    const ExpectedReading e = ReadExpected(fs::path(path).replace_extension(".expected"));
    CVelocityProfile p;
    // The categories 2 to 8 in rising order match the seven value columns of the expectation file,
    // so each column of the profile is checked against a field of its own.
    ASSERT_TRUE(ReadUserFormatFile(p, path.string(), LayoutOfCategories({2, 3, 4, 5, 6, 7, 8})));
    EXPECT_EQ(p.time, e.time);
    ExpectSameSamples(p, e);
}
