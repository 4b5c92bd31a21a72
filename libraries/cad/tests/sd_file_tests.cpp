/*
 * Tests the sd_file container, its georeference record and the model reader that unwraps it. Files
 * are written through sd_file, assembled byte by byte or taken from fixtures, and many are then
 * described twice as text lines, once by an external python reader and once by our_dump, so that a
 * difference shows as differing lines. Writing follows a fixed order: open, write_header, then
 * begin_record, data and finish_record for each record, with an end-of-file record last. The later
 * tests cover sizes around the 32-bit limit, damaged files, and when closing a large file may
 * change its header.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/cad/file_kinds.h"
#include "libraries/cad/file_writer.h"
#include "libraries/cad/read_error.h"
#include "libraries/cad/sd_file.h"
#include "ylm_test_support.h"

using namespace ylm_test;
using Rux::sd_file;
using Rux::sd_georef;

namespace
{
// A temporary directory of its own for each test. The destructor removes it with its contents,
// also when an ASSERT leaves the test early.
struct SdFolder
{
    SdFolder()
    {
        // mkdtemp writes the generated name over the X characters, so the pattern must be a
        // modifiable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "sd_file_XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~SdFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

void write_bytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary and is closed at the end of the statement, so the bytes are on
    // file before the caller opens it. The string carries its length, so zero bytes are written
    // too.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The committed python reader's account of a file, one item a line.
std::vector<std::string> reference_dump(const std::string& path)
{
    const std::string command =
        "python3 " + std::string(RUX_TESTDATA_DIR) + "/../../tools/sd_reference.py dump '" + path + "'";
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    // An empty list tells the caller that nothing came back; the tests that index into the result
    // check for this first.
    if (!pipe)
        return lines;
    std::array<char, 4096> buffer{};
    std::string text;
    // A line longer than the buffer arrives in several pieces. They are joined in text first and
    // split at the line ends afterwards.
    while (std::fgets(buffer.data(), int(buffer.size()), pipe))
        text += buffer.data();
    // A non-zero exit status of the script fails the test even if it printed something before
    // stopping.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Puts the current record into the script's column order: id, 32-bit size, full size, version,
// byte order, layout (0 for the old one, 1 for the current) and payload position. An empty record
// whose data starts at 72 reads "record 10640 0 0 1 1 1 72".
std::string record_line(sd_file& f)
{
    std::ostringstream s;
    s << "record " << f.record_id() << " " << f.record_size32() << " " << f.record_size() << " " << f.record_version()
      << " " << f.native_order() << " " << (f.old_layout() ? 0 : 1) << " " << f.payload_position();
    return s.str();
}

// Seventeen significant digits identify a double uniquely, so equal texts mean equal values. Both
// readers have to format alike: 10.0 becomes "10" and 7.125 stays as it is.
std::string repr(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Gives the length of the text only; a non-empty text follows on a line of its own.
std::string georef_line(const sd_georef& g)
{
    return "georef " + repr(g.x.minimum) + " " + repr(g.x.maximum) + " " + repr(g.y.minimum) + " " + repr(g.y.maximum) +
           " " + repr(g.z.minimum) + " " + repr(g.z.maximum) + " " + std::to_string(g.wkt.size());
}

// Our reader's account of a file in the reference reader's terms.
std::vector<std::string> our_dump(const std::string& path)
{
    std::vector<std::string> lines;
    sd_file f(true);
    EXPECT_EQ(f.open(path, "rb"), 0);
    const int status = f.read_header(false, false);
    if (status == sd_file::header_not_sd)
        return {"notsd"};
    lines.push_back("header " + f.object_type() + " " + f.version() + " Binary");
    // Header lines are stored with their newline, which is cut off here.
    for (const std::string& line : f.header_lines())
        lines.push_back("line " + line.substr(0, line.size() - 1));
    lines.push_back("first " + std::to_string(f.first_record_position()));
    // The bound ends the walk through a damaged file whose records would otherwise never come to
    // an end.
    for (int i = 0; i < 1000; ++i)
    {
        std::uint64_t size = 0;
        const std::uint32_t id = f.next_record(&size);
        // A payload position of 0 means that no further record header could be read.
        if (f.payload_position() == 0)
            break;
        lines.push_back(record_line(f));
        // Records of later versions are listed by their header alone, without a georef line, since
        // their contents are not known.
        if (id == Rux::sd_id::georef && f.record_version() <= 2)
        {
            sd_georef g;
            if (sd_georef::read(g, &f, false) == 0)
            {
                lines.push_back(georef_line(g));
                if (!g.wkt.empty())
                    lines.push_back("wkt " + g.wkt);
            }
            else
                lines.push_back("georef bad");
        }
        if (id == Rux::sd_id::end_of_file)
            break;
        // This has to work wherever the read above left the stream, including after a georeference
        // that was refused halfway.
        if (f.skip_record(0) != 0)
            break;
    }
    // Whether the end record exists is already known from read_header, so the flag comes from its
    // status and not from the loop.
    lines.push_back(std::string("end ") + (status == sd_file::header_no_end ? "0" : "1"));
    return lines;
}

// Reading and writing back strips the container, so a wrapped and a plain file give the same bytes
// when they hold the same model.
std::string model_bytes_of(const std::string& path)
{
    Rux::cad::group root;
    Rux::ylm::read_group(path, root);
    return Rux::ylm::write_to_string(root);
}
} // namespace

TEST(SdFile, TagNames)
{
    // A known id is returned as it is. An unknown one gives 3, and the name then carries the
    // number that was asked for.
    struct
    {
        std::uint32_t id;
        std::uint32_t result;
        const char* name;
    } cases[] = {
        {10640, 10640, "SD_YLM"},
        {1600, 1600, "SD_YLM_DATA"},
        {10522, 10522, "SD_POINT3D"},
        {10646, 10646, "TDR_TAG_SD_GRD5_SCALAR_ATB"},
        {50000, 50000, "ATTRIBUTE TABLE"},
        {999999999, 999999999, "EOF"},
        {12345, 3, "UNKNOWN TAG ID: 12345"},
        {0, 3, "UNKNOWN TAG ID: 0"},
    };
    for (const auto& c : cases)
    {
        std::string name;
        EXPECT_EQ(Rux::sd_tag_name(c.id, name), c.result) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
        EXPECT_LE(name.size(), 50u);
    }
}

// A file as the writers make it, read back by the python reader and by ours.
TEST(SdFile, WrittenFileMatchesTheReferenceReader)
{
    SdFolder folder;
    const std::string path = folder.file("written.sd");
    const std::string model = read_binary(testdata("every_kind.ylm"));
    sd_georef g;
    // z is not set, so the record also carries a range that is still empty.
    g.x = {10.0, 20.25};
    g.y = {-5.5, 7.125};
    g.wkt = "PROJCS[\"WGS 84 / UTM zone 31N\"]";
    {
        sd_file f(true);
        ASSERT_EQ(f.open(path, "wb+"), 0);
        EXPECT_EQ(f.state(), sd_file::writable);
        f.add_header_line("Made by the tests");
        ASSERT_EQ(f.write_header(), 0);
        // This record has no data of its own; the model goes into the ylm_data record after it.
        ASSERT_EQ(f.begin_record(Rux::sd_id::ylm, 1), 0);
        ASSERT_EQ(f.finish_record(), 0);
        ASSERT_EQ(f.begin_record(Rux::sd_id::ylm_data, 1), 0);
        ASSERT_EQ(f.write(model.data(), 1, model.size()), 0);
        ASSERT_EQ(f.finish_record(), 0);
        ASSERT_EQ(f.begin_record(Rux::sd_id::georef, 2, 0, 0, 1), 0);
        ASSERT_EQ(g.write(&f), 0);
        ASSERT_EQ(f.finish_record(), 0);
        ASSERT_EQ(f.begin_record(Rux::sd_id::end_of_file, 1), 0);
        ASSERT_EQ(f.finish_record(), 0);
        EXPECT_EQ(f.close(), 0);
        // The second close finds nothing open and says so, instead of reporting success again.
        EXPECT_EQ(f.close(), -1);
    }
    const std::string bytes = read_binary(path);
    EXPECT_EQ(bytes.substr(0, 40), std::string("%% TDR 2.1 Binary\nMade by the tests\n%%\x0c\n", 40));

    const std::vector<std::string> reference = reference_dump(path);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(reference.back(), "end 1");
    EXPECT_EQ(our_dump(path), reference);
    // The payload of the georeference record is its documented size.
    const std::string size = std::to_string(g.payload_size());
    // The file header ends at 40 and a record header takes 32 bytes, so the first payload starts
    // at 72. It is empty, so the georeference payload starts after one more header, the model and
    // its own header: 72 + 32 + model size + 32.
    EXPECT_EQ(reference[3], "record 10640 0 0 1 1 1 72");
    EXPECT_EQ(reference[5],
              "record 15000 " + size + " " + size + " 2 1 1 " + std::to_string(72 + 32 + model.size() + 32));
    // The wrapped model reads as the plain file.
    EXPECT_TRUE(model_bytes_of(path) == model_bytes_of(testdata("every_kind.ylm")));
}

// The committed fixtures (python-made: old big-endian layout, version 0 and 1 georeferences, a
// "3.0" file, a text running past its record, a file without end record) read as the python
// reader reads them.
TEST(SdFile, FixturesReadAsTheReferenceReaderReadsThem)
{
    for (const char* name :
         {"sd_old_layout.sd", "sd_georef_v0_big.sd", "sd_model_30.sd", "sd_georef_long_text.sd", "sd_surface.sd"})
    {
        const std::string path = testdata(name);
        const std::vector<std::string> reference = reference_dump(path);
        ASSERT_FALSE(reference.empty()) << name;
        EXPECT_EQ(our_dump(path), reference) << name;
    }
    // What the fixtures hold, spelled out once.
    sd_file f(true);
    ASSERT_EQ(f.open(testdata("sd_old_layout.sd"), "rb"), 0);
    EXPECT_EQ(f.read_header(false, false), sd_file::header_good);
    EXPECT_EQ(f.next_record(), Rux::sd_id::georef);
    EXPECT_TRUE(f.old_layout());
    EXPECT_EQ(f.record_version(), 0);
    // The byte order value is 0 for this big-endian fixture, against 1 for the records written in
    // the test above.
    EXPECT_EQ(f.native_order(), 0);
    EXPECT_EQ(f.record_size(), 32u);
}

TEST(SdFile, GeoreferenceEmptyRangesAndHostileLengths)
{
    SdFolder folder;
    const std::string path = folder.file("georef.sd");
    sd_georef empty; // a grid without extent
    empty.wkt = "X";
    {
        sd_file f(true);
        ASSERT_EQ(f.open(path, "wb+"), 0);
        f.write_header();
        f.begin_record(Rux::sd_id::georef, 2);
        empty.write(&f);
        f.finish_record();
        f.begin_record(Rux::sd_id::georef, 7); // a version no reader knows
        empty.write(&f);
        f.finish_record();
        f.begin_record(Rux::sd_id::end_of_file, 1);
        f.finish_record();
    }
    EXPECT_EQ(our_dump(path), reference_dump(path));

    sd_file f(true);
    ASSERT_EQ(f.open(path, "rb"), 0);
    ASSERT_EQ(f.read_header(false, false), 0);
    ASSERT_EQ(f.next_record(), Rux::sd_id::georef);
    sd_georef back;
    // Starts with a filled range to show that reading an empty one overwrites it and does not
    // leave the old bounds.
    back.x = {1.0, 2.0};
    ASSERT_EQ(sd_georef::read(back, &f, true), 0);
    EXPECT_TRUE(back.x.empty() && back.y.empty() && back.z.empty());
    EXPECT_EQ(back.x.minimum, empty.x.minimum);
    EXPECT_EQ(back.x.maximum, empty.x.maximum);
    EXPECT_EQ(back.wkt, "X");
    ASSERT_EQ(f.skip_record(0), 0);
    ASSERT_EQ(f.next_record(), Rux::sd_id::georef);
    sd_georef kept;
    kept.wkt = "kept";
    // An unknown version counts as success but fills nothing, so a result of 0 alone does not tell
    // that the target was set.
    EXPECT_EQ(sd_georef::read(kept, &f, false), 0);
    EXPECT_EQ(kept.wkt, "kept");
    EXPECT_EQ(sd_georef::read(kept, nullptr, false), -1);
    EXPECT_EQ(empty.write(nullptr), -1);

    // A text length past the record: refused, target unchanged.
    sd_file bad(true);
    ASSERT_EQ(bad.open(testdata("sd_georef_long_text.sd"), "rb"), 0);
    ASSERT_EQ(bad.read_header(false, false), 0);
    ASSERT_EQ(bad.next_record(), Rux::sd_id::georef);
    EXPECT_EQ(sd_georef::read(kept, &bad, false), -1);
    EXPECT_EQ(kept.wkt, "kept");

    // A record that claims 4 GiB and a text of nearly as much, in a file of a few hundred bytes:
    // refused without reserving the claimed text.
    std::string header(32, '\0');
    header.replace(0, 4, le32(Rux::sd_id::georef));
    // All bits set in the 32-bit size, which reads as -1, refers the reader to the 64-bit size at
    // offset 15. Its low half is 0 and its high half 1, which gives 0x100000000.
    header.replace(4, 4, le32(0xFFFFFFFFu));
    header[10] = 1;
    header[11] = 1;
    header[12] = 1;
    header.replace(13, 2, le16(2));
    header.replace(15, 8, le32(0) + le32(1));
    // The text length sits 154 bytes into the payload. 154 + 4 + 0xFFFFFF00 is still 98 less than
    // the claimed record size, so a check against the record alone would accept it; only the real
    // file of 215 bytes shows that the text cannot be there.
    write_bytes(folder.file("huge.sd"),
                "%% TDR 2.1 Binary\n%%\x0c\n" + header + std::string(154, '\0') + le32(0xFFFFFF00u) + "abc");
    sd_file huge(true);
    ASSERT_EQ(huge.open(folder.file("huge.sd"), "rb"), 0);
    // With true as first argument the missing end record is not reported; with false a file like
    // this gets status 3.
    ASSERT_EQ(huge.read_header(true, false), 0);
    ASSERT_EQ(huge.next_record(), Rux::sd_id::georef);
    EXPECT_EQ(huge.record_size(), 0x100000000u);
    EXPECT_EQ(sd_georef::read(kept, &huge, false), -1);
    EXPECT_EQ(kept.wkt, "kept");
}

TEST(SdFile, ResolverNormalisesTheText)
{
    // The resolver is shared by the whole process. It is replaced by an empty function at the end,
    // so that later tests see the text as stored.
    Rux::register_sd_crs_resolver([](const std::string& wkt) { return "normalised " + wkt; });
    sd_file f(true);
    ASSERT_EQ(f.open(testdata("sd_model_30.sd"), "rb"), 0);
    ASSERT_EQ(f.read_header(false, false), 0);
    // If the fixture had no georeference, skip_record would fail in the end and stop the test, so
    // the loop cannot run on forever.
    while (f.next_record() != Rux::sd_id::georef)
        ASSERT_EQ(f.skip_record(0), 0);
    sd_georef g;
    ASSERT_EQ(sd_georef::read(g, &f, true), 0);
    // rfind with position 0 looks at the start of the text only, which makes this a test for a
    // prefix.
    EXPECT_EQ(g.wkt.rfind("normalised GEOGCS[", 0), 0u);
    Rux::register_sd_crs_resolver({});
}

TEST(SdFile, HeaderStatuses)
{
    SdFolder folder;
    // 32 zero bytes where the end record belongs: long enough for a record header, but with
    // another id.
    const std::string end = std::string(32, '\0');
    std::string eof_record(32, '\0');
    {
        // 999999999 little-endian, current layout, byte order 1
        const std::string id = le32(999999999);
        eof_record.replace(0, 4, id);
        eof_record[10] = 1;
        eof_record[12] = 1;
    }
    const std::string long_line = std::string(130, 'a');
    // The expected statuses are 0 for good, 1 for not an SD file, 2 for an unsupported version and
    // 3 for a missing end record. The keyword is compared with case: "ASCII" turns binary off,
    // "Ascii" does not. The ASCII row has no end record and is still good.
    struct
    {
        const char* name;
        std::string bytes;
        int status;
        std::string version;
        bool binary;
        std::size_t lines;
    } cases[] = {
        {"good", "%% TDR 2.1 Binary\n%%\x0c\n" + eof_record, 0, "2.1", true, 0},
        {"large", "%% TDR 3.0 Binary\n%%\x0c\n" + eof_record, 0, "3.0", true, 0},
        {"old version", "%% TDR 1.0 Binary\n%%\x0c\n" + eof_record, 2, "1.0", true, 0},
        {"future version", "%% TDR 4.0 Binary\n%%\x0c\n" + eof_record, 2, "4.0", true, 0},
        {"not sd", "\x81YLM\r\n\x1a\n", 1, "2.1", true, 0},
        {"unclosed", "%% TDR 2.1 Binary\nno end\n", 1, "2.1", true, 1},
        {"no end record", "%% TDR 2.1 Binary\n%%\x0c\n" + end, 3, "2.1", true, 0},
        {"Ascii is binary", "%% TDR 2.1 Ascii\n%%\x0c\n" + eof_record, 0, "2.1", true, 0},
        {"ASCII", "%% TDR 2.1 ASCII\n%%\x0c\n", 0, "2.1", false, 0},
        {"long line", "%% TDR 2.1 Binary\n" + long_line + "\n%%\x0c\n" + eof_record, 0, "2.1", true, 2},
    };
    for (const auto& c : cases)
    {
        const std::string path = folder.file("h.sd");
        write_bytes(path, c.bytes);
        sd_file f(true);
        ASSERT_EQ(f.open(path, "rb"), 0);
        EXPECT_EQ(f.read_header(false, false), c.status) << c.name;
        // The remaining columns are not compared for files that were not recognised.
        if (c.status == 1)
            continue;
        EXPECT_EQ(f.version(), c.version) << c.name;
        EXPECT_EQ(f.binary(), c.binary) << c.name;
        EXPECT_EQ(f.header_lines().size(), c.lines) << c.name;
        if (c.status == 3)
        {
            // A file without end record can still be walked, so the stream has to stand at its
            // first record.
            EXPECT_EQ(f.tell(), f.first_record_position()) << c.name;
        }
    }
    // The 127th character of a long line is dropped, the rest is the next line.
    write_bytes(folder.file("l.sd"), cases[9].bytes);
    sd_file f(true);
    ASSERT_EQ(f.open(folder.file("l.sd"), "rb"), 0);
    f.read_header(true, false);
    ASSERT_EQ(f.header_lines().size(), 2u);
    EXPECT_EQ(f.header_lines()[0], std::string(126, 'a') + "\n");
    EXPECT_EQ(f.header_lines()[1], "aaa\n");
    // Restore puts the stream back.
    f.seek(5, std::ios::beg);
    f.read_header(true, true);
    EXPECT_EQ(f.tell(), 5);
}

TEST(SdFile, OpenModes)
{
    SdFolder folder;
    sd_file f(true);
    EXPECT_EQ(f.open(std::string(), "rb"), -1);
    EXPECT_EQ(f.open(folder.file("missing.sd"), "rb"), -1);
    // "b" names neither reading nor writing, so there is no mode to open with.
    EXPECT_EQ(f.open(folder.file("x.sd"), "b"), -1);
    ASSERT_EQ(f.open(folder.file("x.sd"), "ab"), 0);
    EXPECT_EQ(f.state(), sd_file::writable);
    f.write("abc", 1, 3);
    f.close();
    ASSERT_EQ(f.open(folder.file("x.sd"), "ab"), 0);
    f.write("def", 1, 3);
    f.close();
    EXPECT_EQ(read_binary(folder.file("x.sd")), "abcdef");
    ASSERT_EQ(f.open(folder.file("x.sd"), "rb"), 0);
    EXPECT_EQ(f.state(), sd_file::read_only);
    char buffer[8];
    EXPECT_EQ(f.read(buffer, 1, 6), 0);
    // All six bytes are consumed by now. read returns a status and not a count, so one byte too
    // many gives -1.
    EXPECT_EQ(f.read(buffer, 1, 1), -1); // short read is reported
    // The file is still open for reading here; open has to let go of it and start again in the new
    // mode.
    ASSERT_EQ(f.open(folder.file("x.sd"), "r+b"), 0);
    EXPECT_EQ(f.state(), sd_file::writable);
    f.close();
    ASSERT_EQ(f.open(folder.file("x.sd"), "wb+"), 0);
    f.close();
    EXPECT_EQ(std::filesystem::file_size(folder.file("x.sd")), 0u);
}

// Rewriting a record's data and closing it again; a failed finish is reported, never size 0.
TEST(SdFile, FinishRecordAt)
{
    SdFolder folder;
    const std::string path = folder.file("rewrite.sd");
    sd_file f(true);
    ASSERT_EQ(f.open(path, "wb+"), 0);
    f.write_header();
    f.begin_record(Rux::sd_id::grd5_data, 1);
    // Kept because finish_record_at identifies the record by where its data starts.
    const std::int64_t payload = f.payload_position();
    f.write("0123456789", 1, 10);
    ASSERT_EQ(f.finish_record(), 0);
    f.begin_record(Rux::sd_id::end_of_file, 1);
    ASSERT_EQ(f.finish_record(), 0);
    // Grow the first record's data in place: overwrite the end record with more data.
    f.seek(payload + 10, std::ios::beg);
    f.write("abcdefghijklmnopqrstuvwxyz0123456789", 1, 36);
    const std::int64_t after = f.tell();
    ASSERT_EQ(f.finish_record_at(payload), 0);
    // The position must be back behind the data after the size has been stored, or the next
    // begin_record would write over the record.
    EXPECT_EQ(f.tell(), after);
    f.begin_record(Rux::sd_id::end_of_file, 1);
    f.finish_record();
    f.close();
    const std::vector<std::string> reference = reference_dump(path);
    ASSERT_GE(reference.size(), 4u);
    EXPECT_EQ(reference[2], "record 1500 46 46 1 1 1 " + std::to_string(payload));
    EXPECT_EQ(reference.back(), "end 1");

    sd_file g(true);
    ASSERT_EQ(g.open(path, "r+b"), 0);
    EXPECT_EQ(g.finish_record(), -1); // nothing begun
}

// Payloads at the 32-bit limit: the sparse files cost no disk space. Beyond 0x79C00000 bytes the
// file is marked "3.0", and read back all the same.
TEST(SdFile, PayloadsAtThe32BitLimit)
{
    SdFolder folder;
    // The first value still fits the 32-bit size field. The second is stored there as -1 and the
    // true size goes into the 64-bit field.
    for (const std::uint64_t payload : {std::uint64_t(0x7FFFFFFE), std::uint64_t(0x7FFFFFFF)})
    {
        const std::string path = folder.file("big.sd");
        {
            sd_file f(true);
            ASSERT_EQ(f.open(path, "wb+"), 0);
            f.write_header();
            f.begin_record(Rux::sd_id::grd5_data, 1);
            // Moving the position without writing leaves a hole. finish_record takes the size from
            // the position, and the end record written next extends the file past the hole.
            f.seek(std::int64_t(payload), std::ios::cur);
            ASSERT_EQ(f.finish_record(), 0);
            f.begin_record(Rux::sd_id::end_of_file, 1);
            ASSERT_EQ(f.finish_record(), 0);
            ASSERT_EQ(f.close(), 0);
        }
        const std::vector<std::string> reference = reference_dump(path);
        ASSERT_GE(reference.size(), 4u);
        EXPECT_EQ(reference[0], "header TDR 3.0 Binary");
        const std::string size32 = payload == 0x7FFFFFFF ? "-1" : std::to_string(payload);
        // Without added lines the file header takes 22 bytes, and with the 32 of the record header
        // the payload starts at 54.
        EXPECT_EQ(reference[2], "record 1500 " + size32 + " " + std::to_string(payload) + " 1 1 1 54");
        EXPECT_EQ(reference.back(), "end 1");

        sd_file f(true);
        ASSERT_EQ(f.open(path, "rb"), 0);
        EXPECT_EQ(f.read_header(false, false), sd_file::header_good);
        std::uint64_t size = 0;
        EXPECT_EQ(f.next_record(&size), Rux::sd_id::grd5_data);
        EXPECT_EQ(size, payload);
        EXPECT_EQ(f.skip_record(0), 0);
        EXPECT_EQ(f.next_record(), Rux::sd_id::end_of_file);
        f.close();
        std::filesystem::remove(path);
    }
}

// How the model reader treats SD files: wrapped models read as the plain file, other content holds
// no model, a record running past the end of the file is an error.
TEST(SdFile, ModelReaderUnwrapsTheContainer)
{
    SdFolder folder;
    const std::string plain = model_bytes_of(testdata("every_kind.ylm"));
    EXPECT_TRUE(model_bytes_of(testdata("sd_model_30.sd")) == plain);

    Rux::cad::group root;
    Rux::ylm::read_group(testdata("sd_surface.sd"), root);
    // Content other than a model leaves the root empty and is not an error.
    EXPECT_TRUE(root.children.empty());

    // The 1600 record claims more than the file holds.
    std::string truncated = read_binary(testdata("sd_model_30.sd"));
    // The header and the first records survive the cut, but the model's data does not.
    truncated.resize(1000);
    write_bytes(folder.file("truncated.sd"), truncated);
    EXPECT_THROW(Rux::ylm::read_group(folder.file("truncated.sd"), root), Rux::ylm::read_error);

    // A version the reader does not know is read as a plain file, which it is not.
    std::string future = read_binary(testdata("sd_model_30.sd"));
    // Character 7 is the first digit of the version in "%% TDR 3.0", so the file now claims 4.0.
    future[7] = '4';
    write_bytes(folder.file("future.sd"), future);
    EXPECT_THROW(Rux::ylm::read_group(folder.file("future.sd"), root), Rux::ylm::not_ylm_error);
}

// Just below and at the in-memory limit the wrapped model is the same.
TEST(SdFile, WrappedModelsAroundTheMemoryLimit)
{
    SdFolder folder;
    const std::string model = read_binary(testdata("every_kind.ylm"));
    // Header of a filler entry under a tag the model does not use. It serves for its length of 10
    // bytes only, because the real one needs the padding size, which is worked out from this
    // length.
    const std::string filler_header = le32(Rux::cad::tag("zzzz")) + le16(0) + le32(0);
    std::string expected;
    for (std::uint64_t size : {Rux::ylm::in_memory_limit - 1, Rux::ylm::in_memory_limit})
    {
        const std::size_t padding = std::size_t(size) - model.size() - filler_header.size();
        // The reader passes over the unknown entry, so the padding changes the size of the stream
        // but not the model read from it.
        const std::string stream =
            model + le32(Rux::cad::tag("zzzz")) + le16(0) + le32(std::uint32_t(padding)) + std::string(padding, '\0');
        ASSERT_EQ(stream.size(), size);
        const std::string path = folder.file("big.sd");
        {
            sd_file f(true);
            ASSERT_EQ(f.open(path, "wb+"), 0);
            f.write_header();
            f.begin_record(Rux::sd_id::ylm, 1);
            f.finish_record();
            f.begin_record(Rux::sd_id::ylm_data, 1);
            f.write(stream.data(), 1, stream.size());
            f.finish_record();
            f.begin_record(Rux::sd_id::end_of_file, 1);
            f.finish_record();
        }
        const std::string written = model_bytes_of(path);
        // The first round, one byte below the limit, sets the result that the round at the limit
        // has to repeat.
        if (expected.empty())
            expected = written;
        EXPECT_TRUE(written == expected) << size;
        EXPECT_TRUE(written == model_bytes_of(testdata("every_kind.ylm")));
        std::filesystem::remove(path);
    }
}

// A large file opened for writing is marked "3.0" when closed only with the header this object
// read or wrote; a header it never read is left alone rather than replaced by a default one.
TEST(SdFile, LargeFileMarkKeepsTheHeader)
{
    SdFolder folder;
    const std::string path = folder.file("large.sd");
    const std::string header = "%% TDR 2.1 Binary\nkeep me\n%%\x0c\n";
    write_bytes(path, header);
    // Growing the file adds zeros behind the header, one byte past the size from which the mark is
    // due.
    std::filesystem::resize_file(path, sd_file::large_file_size + 1);
    {
        sd_file f(true);
        ASSERT_EQ(f.open(path, "r+b"), 0);
        EXPECT_EQ(f.close(), 0);
    }
    // Reads the first bytes only, as the whole file is far too large to load for comparing a
    // header.
    const auto head = [&path](std::size_t n) {
        std::string bytes(n, '\0');
        std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(n));
        return bytes;
    };
    EXPECT_EQ(head(header.size()), header);
    {
        sd_file f(true);
        ASSERT_EQ(f.open(path, "r+b"), 0);
        f.read_header(true, false);
        EXPECT_EQ(f.close(), 0);
    }
    // "3.0" is as long as "2.1", so the header keeps its length and the data behind it stays in
    // place.
    EXPECT_EQ(head(header.size()), "%% TDR 3.0 Binary\nkeep me\n%%\x0c\n");
}
