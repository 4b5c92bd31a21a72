/*
 * Exercises a text line reader, a grid point line layout and the arithmetic between grid cell
 * levels, mostly from tables of inputs and expected results. Reader tests put chosen bytes into a
 * file, pass a descriptor or path to the reader and compare the lines that come out. Layout tests
 * build a field list with AddGridField, then send records out through FormatLine or text in
 * through ParseLine. Level tests compare results with std::fmod or with small cases worked by
 * hand. Helpers share one temp file name per purpose within a process, so a test removes its file
 * when it has finished with it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/ascii/GridLevels.h"
#include "libraries/ascii/GridPointLayout.h"
#include "libraries/ascii/TextLineReader.h"
#include "platform/mfc/File.h"

namespace
{
// The process id in the name keeps test programs running side by side apart. Within one process
// the same name gives the same path again, so two uses of "reader.txt" must follow each other and
// not overlap.
std::string AsciiTempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("rux_ascii_grid_" + std::to_string(::getpid()) + "_" + name))
        .string();
}

void AsciiWrite(const std::string& path, const std::string& bytes)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller opens it again. Binary mode keeps carriage returns and zero bytes as
    // given.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string AsciiRead(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sends the bytes through a real descriptor, because Attach takes one. The caller's side keeps
// ownership here: the descriptor is opened and closed in this function, and the reader is not used
// after the close.
std::vector<std::u16string> ReaderLines(const std::string& bytes)
{
    const std::string path = AsciiTempPath("reader.txt");
    AsciiWrite(path, bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    CTextLineReader reader;
    reader.Attach(fd);
    std::vector<std::u16string> lines;
    // A null pointer ends the loop, while an empty line is a valid pointer to an empty text and is
    // kept. Each line is copied into its own string before the next ReadLine call, so the result
    // does not depend on how long the reader keeps its text.
    while (const char16_t* line = reader.ReadLine())
        lines.emplace_back(line);
    ::close(fd);
    std::filesystem::remove(path);
    return lines;
}

// --- Text line reader ------------------------------------------------------

// The files come from tests/testdata/make_encoded_texts.py.
TEST(TextLineReader, EveryEncodingGivesTheSameLines)
{
    std::vector<std::string> expected;
    std::ifstream in(std::string(RUX_TESTDATA_DIR) + "/lines.txt");
    for (std::string line; std::getline(in, line);)
        expected.push_back(line);
    // A missing or damaged lines.txt would leave a short or empty list, and the comparisons below
    // would then be made against the wrong text. Stopping here makes that cause plain.
    ASSERT_EQ(expected.size(), 5u);
    const struct
    {
        const char* name;
        int encoding;
    } files[] = {{"eightbit", CTextLineReader::kEightBit},
                 {"utf8mark", CTextLineReader::kUtf8Marked},
                 {"utf16le", CTextLineReader::kUtf16LittleEndian},
                 {"utf16be", CTextLineReader::kUtf16BigEndian}};
    // Each encoding is read with both line endings, so "utf16le" stands for utf16le_crlf.txt and
    // utf16le_lf.txt. The detected encoding is checked as well as the lines, since plain text
    // could come out right under a wrong guess.
    for (const auto& f : files)
    {
        for (const char* ending : {"crlf", "lf"})
        {
            const std::string path = std::string(std::string(RUX_TESTDATA_DIR) + "/") + f.name + "_" + ending + ".txt";
            CTextLineFile file;
            ASSERT_TRUE(file.Open(path)) << path;
            EXPECT_EQ(file.GetReader()->GetEncoding(), f.encoding) << path;
            std::vector<std::string> lines;
            for (std::string line; file.ReadLine(line);)
                lines.push_back(line);
            EXPECT_EQ(lines, expected) << path;
            // After the last line the position must stand at the end of the file, which shows that
            // no tail was left unread.
            EXPECT_EQ(file.GetReader()->GetPosition(), file.GetReader()->GetFileSize()) << path;
        }
    }
}

TEST(TextLineReader, LineEndsMarksAndOddBytes)
{
    // A line feed ends a line and a carriage return is dropped wherever it stands, so "a\rb\r\n"
    // gives "ab". A final line feed opens no further line, and empty input gives no lines at all.
    // Texts with zero bytes need an explicit length, or the string would end at the first zero. A
    // lone FF is too short for a byte order mark and is read as a character.
    struct
    {
        std::string bytes;
        std::vector<std::u16string> lines;
    } const cases[] = {
        {"a\nb", {u"a", u"b"}},
        {"a\nb\n", {u"a", u"b"}},
        {"\n\r\nx", {u"", u"", u"x"}},
        {"a\rb\r\n", {u"ab"}},
        {"", {}},
        {"\xEF\xBB\xBFok\n", {u"ok"}},
        {"\xEF\xBB\xBF\xC3\xA9", {u"\u00C3\u00A9"}},                // each byte of the UTF-8 character on its own
        {std::string("\xFF\xFEo\0k\0\n\0z\0!", 11), {u"ok", u"z"}}, // the odd last byte is dropped
        {std::string("\xFE\xFF\0o\0k", 6), {u"ok"}},
        {"\xFF", {u"\u00FF"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReaderLines(c.bytes), c.lines) << c.bytes;
}

TEST(TextLineReader, LongLinesComeInPieces)
{
    // A piece holds at most kLineCapacity - 1 characters. The input makes four pieces: one full
    // line, a second full piece cut from a longer line, its remaining "yz", and "end".
    const std::string longLine(CTextLineReader::kLineCapacity - 1, 'x');
    std::vector<std::u16string> lines = ReaderLines(longLine + "\n" + longLine + "yz\nend");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].size(), longLine.size()); // exactly full: the line feed ends it, no empty line follows
    EXPECT_EQ(lines[1].size(), longLine.size());
    EXPECT_EQ(lines[2], u"yz");
    EXPECT_EQ(lines[3], u"end");
    // With no line feed at all, the text must still come out in pieces within the limit, and their
    // sizes must add up to 100000, so nothing is lost or repeated at a cut.
    const std::string huge(100000, 'q');
    lines = ReaderLines(huge);
    std::size_t total = 0;
    for (const auto& l : lines)
    {
        EXPECT_LE(l.size(), static_cast<std::size_t>(CTextLineReader::kLineCapacity - 1));
        total += l.size();
    }
    EXPECT_EQ(total, huge.size());
}

TEST(TextLineReader, SeekAndMissingFile)
{
    const std::string path = AsciiTempPath("seek.txt");
    AsciiWrite(path, "one\ntwo\nthree\n");
    const int fd = ::open(path.c_str(), O_RDONLY);
    CTextLineReader reader;
    reader.Attach(fd);
    // "one\n" and "two\n" take 4 bytes each and "three\n" takes 6, which makes 14; "three"
    // therefore starts at offset 8.
    EXPECT_EQ(reader.GetFileSize(), 14);
    EXPECT_EQ(std::u16string(reader.ReadLine()), u"one");
    // Only "one" has been taken so far. Text the reader may already have fetched beyond it must
    // not be served after the seek, or the next line would be "two".
    EXPECT_TRUE(reader.Seek(8, SEEK_SET));
    EXPECT_EQ(std::u16string(reader.ReadLine()), u"three");
    EXPECT_EQ(reader.ReadLine(), nullptr);
    ::close(fd);
    std::filesystem::remove(path);
    // A file that failed to open must still answer ReadLine with false, so a read loop on it
    // simply ends.
    CTextLineFile none;
    EXPECT_FALSE(none.Open("/nonexistent/x.txt"));
    std::string line;
    EXPECT_FALSE(none.ReadLine(line));
}

// --- Grid point layout -----------------------------------------------------

using GridPointAscii::CField;
using GridPointAscii::CLayout;
using GridPointAscii::sGridPointRecord;

// Appends one field and hands its ownership to the layout. The column defaults are enough for
// delimited layouts; fixed-width tests pass start, counted from 1, and length.
void AddGridField(CLayout& layout, std::uint32_t category, std::uint32_t format, int start = 1, int length = 1,
                  double scale = 1.0)
{
    auto f = std::make_unique<CField>();
    f->category = category;
    f->format = format;
    f->start = start;
    f->length = length;
    f->scale = scale;
    // Must come after start and length are set, because it brings the field's column values into
    // line with each other.
    f->SyncColumns(0);
    layout.fields.push_back(std::move(f));
}

TEST(GridPointLayout, DelimitedExportAndImportRoundTrip)
{
    CLayout exporter;
    exporter.delimiter = ",";
    exporter.decimalSymbol = '.';
    AddGridField(exporter, 0, 0); // a leading skip writes no delimiter
    AddGridField(exporter, 1, 20);
    AddGridField(exporter, 2, 20);
    AddGridField(exporter, 3, 3);
    AddGridField(exporter, 4, 2);
    AddGridField(exporter, 5, 18);
    AddGridField(exporter, 9, 10);
    sGridPointRecord r;
    r.easting = 512345.12345;
    r.northing = 5798765.5;
    r.latitude = 52.9999999999;
    r.longitude = -4.5;
    r.value = -12.3456;
    // Seconds since 1970-01-01: 12076 days of 86400 seconds.
    r.time = 1043366400; // 2003-01-24
    std::string line;
    ASSERT_TRUE(exporter.FormatLine(&r, line));
    // The latitude is so close to 53 that its seconds round to 60 and carry up into the degrees.
    // Longitude -4.5 becomes 004 degrees and 30 minutes with the sign turned into W. The comma
    // before W is part of format 2 itself, as FormatLatLon writes it without any layout.
    EXPECT_EQ(line, "512345.12345,5798765.50000,53;00;00.00000 N,00430.0000000,W,-12.346,24012003\n");

    CLayout importer;
    importer.delimiter = ";";
    importer.decimalSymbol = '.';
    AddGridField(importer, 1, 0);
    AddGridField(importer, 2, 0);
    AddGridField(importer, 3, 1);
    AddGridField(importer, 4, 1);
    // The scale of -1 turns the 12.3456 in the text into the -12.3456 expected below.
    AddGridField(importer, 5, 0, 1, 1, -1.0);
    AddGridField(importer, 9, 10);
    sGridPointRecord back;
    // Blanks around tokens are ignored, and those inside a coordinate separate its parts: "4 30 0
    // W" is 4 + 30/60 degrees, made negative by W. The dashes in "52-30-00N" are separators, not
    // signs.
    ASSERT_TRUE(importer.ParseLine(" 512345.12345; 5798765.5;52-30-00N;4 30 0 W;12.3456;24012003 ", back));
    EXPECT_DOUBLE_EQ(back.easting, 512345.12345);
    EXPECT_DOUBLE_EQ(back.northing, 5798765.5);
    EXPECT_DOUBLE_EQ(back.latitude, 52.5);
    EXPECT_DOUBLE_EQ(back.longitude, -4.5);
    EXPECT_DOUBLE_EQ(back.value, -12.3456);
    EXPECT_DOUBLE_EQ(back.time, 1043366400);
}

TEST(GridPointLayout, CoordinateTokens)
{
    // A leading dash is a sign, but a dash between numbers separates degrees, minutes and seconds.
    // S or W makes the value negative, and the letter may stand first. W works even though the
    // field is a latitude, so the letter is not checked against the category. Missing parts count
    // as zero, and a token without digits gives 0.
    struct
    {
        const char* token;
        double degrees;
    } const cases[] = {
        {"52-30-00N", 52.5}, {"-52.5", -52.5}, {"52 30 0 S", -52.5}, {"52;30", 52.5}, {"W 4;30", -4.5},
        {"", 0.0},           {"N", 0.0},       {"+4.5", 4.5},        {"52-", -52.0}, // a trailing dash is a sign
    };
    CLayout layout;
    layout.delimiter = ",";
    AddGridField(layout, 3, 1);
    for (const auto& c : cases)
    {
        // A fresh record for each case keeps the previous latitude from hiding a token that stores
        // nothing.
        sGridPointRecord r;
        layout.ParseLine(c.token, r);
        EXPECT_NEAR(r.latitude, c.degrees, 1e-12) << c.token;
    }
}

TEST(GridPointLayout, DateTokens)
{
    const double feb1 = 1044057600; // 2003-02-01
    // Format 10 reads day, month, year and format 11 reads year, month, day, with or without
    // separators; the year 03 means 2003. Format 9 takes the seconds directly, fraction included.
    // Format 12 yields 0 because it is not an import format: FixFormat turns it into 9 for import,
    // and ParseLine does not do so itself.
    struct
    {
        std::uint32_t format;
        const char* token;
        double time;
    } const cases[] = {
        {10, "010203", feb1},
        {10, "01022003", feb1},
        {10, "1.2.03", feb1},
        {11, "20030201", feb1},
        {11, "030201", feb1},
        {11, "2003-2-1", feb1},
        {10, "no digits", 0},
        {10, "", 0},
        {9, "1044057600.5", feb1 + 0.5},
        {12, "010203", 0},
    };
    CLayout layout;
    layout.delimiter = ",";
    for (const auto& c : cases)
    {
        // The layout is reused, so the field of the previous case has to go before the new one is
        // added.
        layout.fields.clear();
        AddGridField(layout, 9, c.format);
        sGridPointRecord r;
        layout.ParseLine(c.token, r);
        EXPECT_DOUBLE_EQ(r.time, c.time) << c.format << " " << c.token;
    }
}

// Date numbers far beyond any calendar: the day count is held at its end and
// nothing overflows (found by the fuzzer: a long run of year digits).
TEST(GridPointLayout, DateTokensBeyondTheCalendar)
{
    const double epoch = 40587; // day number of 1970-01-01
    // The first date lies below the largest 32-bit integer as a day number and must be computed
    // exactly. The other two go past it, one by its year and one by its month, and both are held
    // at 2147483647 days before the conversion to seconds.
    struct
    {
        const char* token;
        double time;
    } const cases[] = {
        {"5000000-6-15", (1825533725 - epoch) * 86400}, // reference: scripts' exact integer formula
        {"99999999999-1-1", (2147483647 - epoch) * 86400},
        {"2021-99999999999-1", (2147483647 - epoch) * 86400},
    };
    CLayout layout;
    layout.delimiter = ",";
    AddGridField(layout, 9, 11);
    for (const auto& c : cases)
    {
        sGridPointRecord r;
        layout.ParseLine(c.token, r);
        EXPECT_DOUBLE_EQ(r.time, c.time) << c.token;
    }

    // The fuzzer's input, laid out as its entry point does: delimiter byte, three
    // fields of four bytes, then the line.
    const unsigned char input[] = {0x3f, 0x3f, 0x3f, 0x3f, 0x3f, 0x00, 0x41, 0x35, 0x35, 0x35, 0x35,
                                   0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x35, 0x16};
    CLayout fuzzed;
    fuzzed.delimiter = ";\t";
    // The shift binds tighter than the mask: 0x3f >> 5 is 1, so the alignment is 1.
    fuzzed.alignment = input[0] >> 5 & 3;
    for (int i = 0; i < 3; ++i)
    {
        auto f = std::make_unique<CField>();
        // The first field gets category 63 % 27 = 9 and format 63 % 26 = 11, a date with the year
        // first. The text that follows is seven digits 5 and a control byte, so the date field
        // receives that long digit run.
        f->category = input[1 + 4 * i] % 27;
        f->format = input[2 + 4 * i] % 26;
        f->start = static_cast<std::int8_t>(input[3 + 4 * i]);
        f->length = static_cast<std::int8_t>(input[4 + 4 * i]);
        f->SyncColumns(0);
        fuzzed.fields.push_back(std::move(f));
    }
    sGridPointRecord r;
    // The length is passed explicitly because the input has no terminating zero. One delimiter
    // byte and three fields of four bytes make the 13 bytes skipped.
    fuzzed.ParseLine(std::string(reinterpret_cast<const char*>(input) + 13, sizeof input - 13), r);
    EXPECT_TRUE(std::isfinite(r.time));
}

TEST(GridPointLayout, LocaleDecimalComma)
{
    CLayout layout;
    layout.delimiter = ";";
    // The decimal symbol must differ from the delimiter here; a comma in both roles would split
    // "12,5" into two tokens.
    layout.decimalSymbol = ',';
    AddGridField(layout, 1, 0);
    AddGridField(layout, 6, 0);
    sGridPointRecord r;
    layout.ParseLine("12,5;3,5", r);
    EXPECT_DOUBLE_EQ(r.easting, 12.5);
}

TEST(GridPointLayout, FixedWidthExportAndImport)
{
    CLayout layout;
    layout.delimiter = "";
    layout.decimalSymbol = '.';
    AddGridField(layout, 1, 17, 1, 12);
    AddGridField(layout, 2, 17, 13, 12);
    AddGridField(layout, 5, 15, 25, 6);
    AddGridField(layout, 6, 0, 31, 3); // 4-digit count cut to 3 columns
    layout.UpdateLineWidth();
    // The last field starts at column 31 and is 3 wide, so the line ends at column 31 + 3 - 1 =
    // 33.
    EXPECT_EQ(layout.lineWidth, 33);
    sGridPointRecord r;
    r.easting = 1234.5;
    r.northing = -98.765;
    r.value = 42;
    r.hitCount = 1234;
    std::string line;
    layout.FormatLine(&r, line);
    EXPECT_EQ(line, "     1234.50      -98.77    42123\n");
    // Alignment 2 centres each value in its columns, with an odd blank going to the right: 1234.50
    // leaves 5 of 12 columns free, 2 before and 3 after. Alignment 1, used next, puts the values
    // at the left.
    layout.alignment = 2;
    layout.FormatLine(&r, line);
    EXPECT_EQ(line, "  1234.50      -98.77     42  123\n");
    layout.alignment = 1;
    layout.FormatLine(&r, line);
    EXPECT_EQ(line, "1234.50     -98.77      42    123\n");

    CLayout importer;
    // Import runs on an assigned copy, so the assignment must carry over the fields with their
    // columns as well as the layout's own settings.
    importer = layout;
    sGridPointRecord back;
    EXPECT_TRUE(importer.ParseLine(line, back));
    EXPECT_DOUBLE_EQ(back.easting, 1234.5);
    // The text held only two decimals, so the original -98.765 comes back as -98.77.
    EXPECT_DOUBLE_EQ(back.northing, -98.77);
    EXPECT_DOUBLE_EQ(back.value, 42);
    EXPECT_TRUE(importer.ParseLine("12", back)); // a short line: tokens cut at its end
    EXPECT_DOUBLE_EQ(back.easting, 12);
    // The record still held -98.77 from the line before. Reading 0 shows that a field starting
    // beyond the end of the line is stored as zero and not left alone.
    EXPECT_DOUBLE_EQ(back.northing, 0);
}

TEST(GridPointLayout, WideFixedLinesAreNotCut)
{
    CLayout layout;
    layout.delimiter = "";
    AddGridField(layout, 5, 16, 150, 10);
    layout.UpdateLineWidth();
    // 150 + 10 - 1 = 159, so the value sits behind 149 blanks. Any fixed line buffer must be long
    // enough for such a layout.
    EXPECT_EQ(layout.lineWidth, 159);
    sGridPointRecord r;
    r.value = 3.25;
    std::string line;
    layout.FormatLine(&r, line);
    EXPECT_EQ(line, std::string(149, ' ').append("       3.2\n")); // %.1lf rounds half to even

    CLayout unmeasured; // line width never set: from a single space, values appended
    unmeasured.delimiter = "";
    AddGridField(unmeasured, 5, 15, 10, 4);
    unmeasured.FormatLine(&r, line);
    // The start column 10 is not honoured without a line width: the result is the single space
    // followed by the value right-aligned in 4 columns.
    EXPECT_EQ(line, "    3\n");
}

TEST(GridPointLayout, HeadersMatchGoldenTexts)
{
    sGridPointRecord r;
    r.easting = 1;
    r.northing = 2;
    r.value = 3;
    // Kind 0 writes no header, 1 the names with delimiters, 3 the names in their columns, 4 a
    // numbered list, and 5 the number of lines. Delimited cases ignore the column widths given
    // below, while kind 3 uses them.
    struct
    {
        int kind;
        std::string delimiter;
        const char* golden;
    } const cases[] = {
        {0, ",", "1.00,2.00,3.00\n1.00,2.00,3.00\n"},
        {1, ",", "Easting,Northing,Mean Value\n1.00,2.00,3.00\n1.00,2.00,3.00\n"},
        {3, "",
         "     Easting    Northing  Mean Value\n        1.00        2.00        3.00\n        1.00        2.00        "
         "3.00\n"},
        {4, ",", "Field  1:\tEasting\nField  2:\tNorthing\nField  3:\tMean Value\n1.00,2.00,3.00\n1.00,2.00,3.00\n"},
        {5, ",", "2                   \n1.00,2.00,3.00\n1.00,2.00,3.00\n"},
    };
    for (const auto& c : cases)
    {
        CLayout layout;
        layout.delimiter = c.delimiter;
        layout.headerKind = c.kind;
        AddGridField(layout, 1, 17, 1, 12);
        AddGridField(layout, 2, 17, 13, 12);
        AddGridField(layout, 5, 17, 25, 12);
        layout.UpdateLineWidth();
        const std::string path = AsciiTempPath("header.txt");
        {
            // The inner block ends the life of the file object before the text is read back, so
            // nothing written is still held in a buffer.
            CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
            layout.WriteHeader(file);
            std::string line;
            for (int i = 0; i < 2; ++i)
            {
                layout.FormatLine(&r, line);
                file.WriteString(line.c_str());
            }
            // Called after the data for every kind. For kind 5 the count stands in the first line,
            // so it has to go into room that WriteHeader left there, padded with blanks; for the
            // other kinds the file must stay as it is.
            layout.WriteLineCount(file, 2);
        }
        EXPECT_EQ(AsciiRead(path), c.golden) << c.kind;
        std::filesystem::remove(path);
    }
}

TEST(GridPointLayout, DmsNeverShowsSixty)
{
    CField f;
    // 52.9999999999 is short of 53 by less than a millionth of a second. Rounding only the seconds
    // would print 52;59;60.00000, so the carry must reach minutes and degrees. Latitudes have two
    // degree digits and longitudes three, padded with blanks in formats 3 and 4. Format 1 gives an
    // empty text here.
    struct
    {
        std::uint32_t format;
        double value;
        bool latitude;
        const char* text;
    } const cases[] = {
        {3, 52.9999999999, true, "53;00;00.00000 N"}, {3, -52.5, true, "52;30;00.00000 S"},
        {3, 0.0, false, "  0;00;00.00000 E"},         {4, -4.5, false, "  4;30.0000000 W"},
        {2, 52.9999999999, true, "5300.0000000,N"}, // minutes padded with zeros, not blanks
        {2, -4.5, false, "00430.0000000,W"},          {5, -4.5, true, " -4.500000000"},
        {5, -4.5, false, "  -4.500000000"},           {1, 4.5, true, ""},
    };
    for (const auto& c : cases)
    {
        f.format = c.format;
        EXPECT_EQ(f.FormatLatLon(c.value, c.latitude), c.text) << c.value;
    }
}

TEST(GridPointLayout, FitToLength)
{
    // Alignment 1 is left, 2 centred and 3 right, each padding or cutting to the length; a cut
    // keeps the start of the text. Alignment 0 returns the text unchanged even when it is too
    // long, and an unknown alignment gives an empty text.
    CField f;
    f.length = 6;
    EXPECT_EQ(f.FitToLength("abc", 2), " abc  ");
    EXPECT_EQ(f.FitToLength("abc", 1), "abc   ");
    EXPECT_EQ(f.FitToLength("abc", 3), "   abc");
    EXPECT_EQ(f.FitToLength("abcdefgh", 3), "abcdef");
    EXPECT_EQ(f.FitToLength("abcdefgh", 0), "abcdefgh");
    EXPECT_EQ(f.FitToLength("abc", 7), "");
}

TEST(GridPointLayout, Validation)
{
    // Code 1 reports a repeated category, 2 an incomplete easting and northing pair, and 3 a
    // latitude without its longitude. Categories 1 and 2 without a 5 give 4, and so does an empty
    // list, although it lacks coordinates too. Two complete coordinate pairs side by side are
    // accepted.
    struct
    {
        std::vector<std::uint32_t> categories;
        int code;
    } const cases[] = {
        {{}, 4},     {{1, 2}, 4},       {{1, 5}, 2},          {{1, 2, 3, 5}, 3},
        {{6, 5}, 2}, {{1, 2, 5, 5}, 1}, {{1, 2, 3, 4, 5}, 0}, {{3, 4, 5, 9, 9}, 1},
    };
    for (const auto& c : cases)
    {
        CLayout layout;
        for (std::uint32_t cat : c.categories)
            AddGridField(layout, cat, 0);
        EXPECT_EQ(layout.Validate(GridPointAscii::kUseImport), c.code) << c.categories.size();
    }
    EXPECT_EQ(GridPointAscii::GetLayoutErrorText(2), "Field with easting or northing category is missing");
    EXPECT_EQ(GridPointAscii::GetLayoutErrorText(6), "");

    CLayout fixed;
    fixed.delimiter = "";
    AddGridField(fixed, 1, 0, 1, 5);
    AddGridField(fixed, 2, 0, 6, 5);
    // Columns 1 to 5 and 6 to 10 touch without overlapping. Export also accepts the list without
    // category 5, which import answered with 4 above.
    EXPECT_EQ(fixed.Validate(GridPointAscii::kUseExport), 0);
    AddGridField(fixed, 5, 0, 10, 3);
    // The new field covers columns 10 to 12 and shares column 10 with northing, which gives code
    // 5. Once its category is 0 it is a skip, and the same overlap is accepted.
    EXPECT_EQ(fixed.Validate(GridPointAscii::kUseExport), 5);
    fixed.fields.back()->category = 0;
    EXPECT_EQ(fixed.Validate(GridPointAscii::kUseExport), 0);
}

TEST(GridPointLayout, CategoriesAndFormats)
{
    EXPECT_EQ(GridPointAscii::GetCategoryName(5, GridPointAscii::kUseImport), "Depth");
    EXPECT_EQ(GridPointAscii::GetCategoryName(5, GridPointAscii::kUseExport), "Mean Value");
    EXPECT_EQ(GridPointAscii::GetCategoryName(24, 1), "Totap Propagated Uncertainty");
    EXPECT_EQ(GridPointAscii::GetCategoryName(25, 1), "");
    EXPECT_EQ(GridPointAscii::GetFormatName(24), "Project");
    EXPECT_EQ(GridPointAscii::GetFormatName(13), "");
    // FixFormat keeps a format that suits the category and direction and replaces one that does
    // not. For latitude, 3 becomes 1 on import and 1 becomes 3 on export, while 5 stays on export.
    // An unknown category such as 30 falls back to 0.
    struct
    {
        std::uint32_t category;
        bool import;
        std::uint32_t fixedFrom, want;
    } const cases[] = {
        {3, true, 3, 1},  {3, false, 1, 3},  {3, false, 5, 5},   {9, true, 12, 9},  {9, false, 12, 12},
        {1, true, 17, 0}, {1, false, 0, 17}, {1, false, 20, 20}, {6, false, 17, 0}, {30, false, 17, 0},
    };
    for (const auto& c : cases)
    {
        CField f;
        f.category = c.category;
        f.format = c.fixedFrom;
        f.FixFormat(c.import);
        EXPECT_EQ(f.format, c.want) << c.category << " " << c.fixedFrom;
    }
    EXPECT_TRUE(GridPointAscii::IsScalableCategory(23));
    EXPECT_FALSE(GridPointAscii::IsScalableCategory(24));

    CLayout layout;
    AddGridField(layout, 11, 0);
    // Category 11 alone counts as grid coordinates on export but not on import, so the direction
    // must be passed correctly.
    EXPECT_TRUE(layout.HasGridCoordinates(GridPointAscii::kUseExport));
    EXPECT_FALSE(layout.HasGridCoordinates(GridPointAscii::kUseImport));
    AddGridField(layout, 3, 0);
    AddGridField(layout, 4, 0);
    EXPECT_TRUE(layout.HasGeographicCoordinates(GridPointAscii::kUseImport));
    // A use value that is neither import nor export gives false even though both geographic fields
    // are present.
    EXPECT_FALSE(layout.HasGeographicCoordinates(7));

    CField columns;
    columns.start = 5, columns.end = 3;
    // With argument 1 the length follows from the start and end columns. Here the end lies before
    // the start, so the start is pulled back to 3 and the length is 3 - 3 + 1 = 1, never zero or
    // negative.
    columns.SyncColumns(1);
    EXPECT_EQ(columns.length, 1);
    EXPECT_EQ(columns.start, 3);
}

// --- Level arithmetic ----------------------------------------------------------

// The remainder in a cell equals std::fmod bit for bit (sign of zero too):
// random offsets of every magnitude on both sides, offsets a rounding away
// from whole multiples of the cell, and cells with no exact binary value.
TEST(GridLevels, CellRemainderIsFmodToTheBit)
{
    // The fixed seed gives the same build the same offsets on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> power(-8, 40);
    std::uniform_int_distribution<long long> multiple(-(1LL << 40), 1LL << 40);
    std::uniform_int_distribution<int> shift(0, 40);
    const double cells[] = {0.075, 0.3, 1.0, 4.8, 0.075 * 64, 1e-3, 7.0 / 3.0, 1e6};
    auto same = [](double x, double s) {
        const double want = std::fmod(x, s), got = CellRemainder(x, s);
        // Comparing the bits tells -0.0 from 0.0, which == treats as equal, and allows no rounding
        // difference, unlike EXPECT_DOUBLE_EQ.
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << std::hexfloat << x << " " << s;
    };
    for (const double s : cells)
    {
        // Edge cases: both zeros, exactly one cell, the closest value below one cell, quotients
        // around 2^52 and 2^53 where doubles stop resolving fractions and then single integers,
        // and a quotient too large for any built-in integer type.
        for (const double x : {0.0, -0.0, s, -s, 0x1p52 * s, -0x1p53 * s, std::nextafter(s, 0.0), 1e300})
            same(x, s);
        for (int k = 0; k < 20000; ++k)
        {
            same(std::ldexp(unit(random), power(random)), s);
            // The random shift spreads the multiples from about 2^40 down to a few cells. The
            // product is itself rounded, so it may lie just above or below the true multiple, and
            // its two neighbours are tried as well.
            const double m = static_cast<double>(multiple(random) >> shift(random)) * s;
            same(m, s);
            same(std::nextafter(m, 1e308), s);
            same(std::nextafter(m, -1e308), s);
        }
    }
}

TEST(GridLevels, Examples)
{
    // Factors are powers of two from 1 to 64 with no level for 32; levels outside the table's
    // first six give 0, as does -1.
    const int factors[] = {1, 2, 4, 8, 16, 64, 0, 0};
    for (int level = 0; level < 8; ++level)
        EXPECT_EQ(LevelFactor(level), factors[level]) << level;
    EXPECT_EQ(LevelFactor(-1), 0);
    int si = 0, sj = 0;
    // Level 7 has factor 0, yet snapping there uses steps of 64: 37 goes down to 0 and 70 to 64.
    // Level 2 uses its factor 4, giving 36 and 68.
    SnapToLevel(7, 37, 70, si, sj);
    EXPECT_EQ(si, 0);
    EXPECT_EQ(sj, 64);
    SnapToLevel(2, 37, 70, si, sj);
    EXPECT_EQ(si, 36);
    EXPECT_EQ(sj, 68);
    double x = 10, y = 20;
    // The position is passed in as the cell centre and comes back moved. Byte codes are centred on
    // 127.5 in steps of 1/256 of the cell, so 0 moves x by -127.5/256 = -0.498046875 and 255 moves
    // y by the same amount upwards.
    DecodeSubCellPosition(0, 255, 1.0, x, y);
    EXPECT_DOUBLE_EQ(x, 9.501953125);
    EXPECT_DOUBLE_EQ(y, 20.498046875);

    int oi = 0, oj = 0;
    MapCellBetweenLevels(1, 3, 13, 6, 8, 31, oi, oj); // g 2, h 8, l 4
    // Worked out: 8 / 4 = 2, and 13 % 8 = 5 halves to 2 in integer division, so the result is 2 +
    // 16 = 18. The second index is 7 + 24 = 31.
    EXPECT_EQ(oi, 8 / 4 + 8 * ((13 % 8) / 2));
    EXPECT_EQ(oj, 31 / 4 + 8 * ((6 % 8) / 2));
    MapCellBetweenLevels(3, 1, 13, 6, 8, 31, oi, oj); // no whole ratio
    // The variable held 18 from the call before, so 0 shows that the output is written even when
    // the levels cannot be mapped.
    EXPECT_EQ(oi, 0);
    int o[4] = {};
    MapCellToFinerLevel(3, 1, 4, 6, 21, 9, o[0], o[1], o[2], o[3]); // g 2, m 4, n 8
    // The four results are 8, 8, 20 and 4: the quotients 21 / 8 = 2 and 9 / 8 = 1 move the
    // partition, and the remainders 5 and 1 give the cell within it.
    EXPECT_EQ(o[0], 4 + 2 * (21 / 8));
    EXPECT_EQ(o[1], 6 + 2 * (9 / 8));
    EXPECT_EQ(o[2], 4 * (21 % 8));
    EXPECT_EQ(o[3], 4 * (9 % 8));
    MapCellToFinerLevel(5, 0, 1, 2, 3, 4, o[0], o[1], o[2], o[3]); // 64 / 1 leaves no cells per partition
    EXPECT_EQ(o[2], 0);
}
} // namespace
