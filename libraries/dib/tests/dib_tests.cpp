// The BMP reader and writer against pictures and pixels from Pillow
// (tools/make_bmp_corpus.py), hostile headers, and the pixel, palette and
// block operations against values worked out by hand.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libraries/dib/DIB.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace
{
// Folder of the corpus: pictures as .bmp, the expected pixels beside them as .rgb under the same
// base name.
const fs::path kData = RUX_TESTDATA_DIR;

// Binary mode keeps CR and LF bytes as they are. A file that cannot be opened gives an empty
// vector, so a caller that indexes the result relies on the file being there.
std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncation matters because one path is written again and again: without it a short case could
// keep the tail of a longer one. An empty vector leaves a file of zero bytes.
void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Pillow's pixels: width, height, then RGB from the top row down.
struct sExpected
{
    int width = 0, height = 0;
    // Row by row from the top, so pixel (x, y) stands at y * width + x; a COLORREF holds red in
    // its lowest byte.
    std::vector<COLORREF> pixels;
};

// Needs at least the 8 bytes of width and height. A 2 by 1 picture has 14 bytes: the loop takes
// triples at 8 and 11 and stops at 14.
sExpected ReadExpected(const fs::path& path)
{
    const auto bytes = ReadBytes(path);
    sExpected e;
    e.width = static_cast<int>(Rux::bmp::Le32(bytes.data()));
    e.height = static_cast<int>(Rux::bmp::Le32(bytes.data() + 4));
    // Testing i + 2 leaves out an incomplete triple at the end, so no read passes the buffer.
    for (size_t i = 8; i + 2 < bytes.size(); i += 3)
        e.pixels.push_back(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16));
    return e;
}

// A failed ASSERT here returns from this helper only; the calling test runs on. The sizes come
// first because the loops index e.pixels by them.
void ExpectPixels(const CDIB& dib, const sExpected& e, const std::string& what)
{
    ASSERT_EQ(dib.GetWidth(), e.width) << what;
    ASSERT_EQ(dib.GetHeight(), e.height) << what;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            ASSERT_EQ(dib.GetPixelColor(x, y), e.pixels[static_cast<size_t>(y * e.width + x)])
                << what << " at " << x << "," << y;
}

// Collects the message boxes shown meanwhile.
struct MessageLog
{
    // Texts in the order shown, which lets a test compare the whole list or just the last one.
    std::vector<std::string> texts;
    // The service keeps a pointer to this object, so a log must stay where it was built for as
    // long as it is installed.
    MessageLog()
    {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>(
            [this](const Rux::MessageBoxRequest& r) { texts.push_back(r.text); }));
    }
    // The destructor body runs before texts is destroyed, so the lambda is taken out of use while
    // its target still exists.
    ~MessageLog() { Rux::SetMessageBoxService(nullptr); }
};

// Gives a test its own scratch folder, made before the body and removed after it, also when an
// ASSERT ended the body early.
class DibFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folder.
        m_dir = fs::temp_directory_path() / ("rux-dib-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// A small 8-bit picture with a known table: index i is (red 3i, green 2i, blue i).
CDIB Ramp(int width, int height)
{
    // Within ten columns, and while 10y + x stays below 256, no two pixels share an index, so a
    // misplaced pixel shows up by its value.
    CDIB dib;
    dib.CreateWithPalette(width, height, sSystemPalette{});
    // RGBQUAD runs blue, green, red, hence i first. The casts keep the low byte: entry 200 gets
    // blue 200, green 400 - 256 = 144 and red 600 - 512 = 88.
    for (int i = 0; i < 256; ++i)
        dib.GetColorTable()[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(2 * i), static_cast<BYTE>(3 * i), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *dib.PixelAddress(x, y) = static_cast<BYTE>(10 * y + x);
    return dib;
}
} // namespace

// Goes the full way round: load, compare with the expected pixels, save, check the header fields
// of the new file, then load that and compare again.
TEST_F(DibFiles, CorpusReadsToPillowsPixelsAndWritesFilesPillowReadsAlike)
{
    // Spans the whole loop, so a message box from a single load or save fails the check at the
    // end.
    MessageLog log;
    for (const char* name : {"bits1", "bits4", "bits8", "bits24", "bits32", "topdown24", "core8"})
    {
        CDIB dib;
        ASSERT_EQ(dib.Load((kData / (std::string(name) + ".bmp")).c_str()), 1) << name;
        const sExpected expected = ReadExpected(kData / (std::string(name) + ".rgb"));
        ExpectPixels(dib, expected, name);
        // Held as rows of at least one byte a pixel, bottom row first.
        EXPECT_GE(dib.GetHeader()->biBitCount, 8) << name;
        EXPECT_GT(dib.GetHeader()->biHeight, 0) << name;

        // Written again: a 40-byte header with 4-byte entries, read back alike.
        const fs::path out = m_dir / (std::string(name) + ".bmp");
        ASSERT_EQ(dib.Save(out.c_str()), 1) << name;
        const auto bytes = ReadBytes(out);
        // In a BMP file the info header follows the 14-byte file header and starts with its own
        // size. The pixel offset at 10 is thus 14 + 40 = 54 plus the colour table, and the file
        // size stands at 2.
        EXPECT_EQ(Rux::bmp::Le32(bytes.data() + 14), 40u) << name;
        EXPECT_EQ(Rux::bmp::Le32(bytes.data() + 10), 54u + 4u * static_cast<unsigned>(dib.ColorCount())) << name;
        EXPECT_EQ(Rux::bmp::Le32(bytes.data() + 2), bytes.size()) << name;
        CDIB again;
        ASSERT_EQ(again.Load(out.c_str()), 1) << name;
        ExpectPixels(again, expected, std::string(name) + " written");
    }
    EXPECT_TRUE(log.texts.empty());
}

// Saves a ramp, lets a Python process print its pixels as "r,g,b" triples and compares that text
// with one computed from the ramp's formula.
TEST_F(DibFiles, WrittenFilesReadByPillowGiveThePixels)
{
    // Pillow is the independent reader of what we write.
    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
        GTEST_SKIP() << "Pillow is not installed";
    const CDIB dib = Ramp(5, 3);
    const fs::path out = m_dir / "ramp.bmp";
    ASSERT_EQ(dib.Save(out.c_str()), 1);
    const auto bytes = ReadBytes(out);
    // 256 entries: the pixels start at 1078.
    EXPECT_EQ(Rux::bmp::Le32(bytes.data() + 10), 1078u);
    // Five one-byte pixels are padded to a row of 8, and three rows make 24 bytes: 1102 in all.
    EXPECT_EQ(bytes.size(), 1078u + 8u * 3u);
    const std::string command = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + out.string() +
                                "').convert('RGB'); print(' '.join('%d,%d,%d' % p for p in im.getdata()))\"";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string text;
    char buffer[4096];
    // fread gives 0 at the end of the output, which ends the loop. Reading to the end comes before
    // pclose, which waits for the process and returns its exit status.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0);
    std::string expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            // The same index formula as in Ramp. The largest is 24, giving "72,48,24"; the
            // remainder by 256 mirrors the byte casts there.
            const int i = 10 * y + x;
            expected += (expected.empty() ? "" : " ") + std::to_string(3 * i % 256) + "," +
                        std::to_string(2 * i % 256) + "," + std::to_string(i);
        }
    // Python's print ends its line with a newline, so the expected text needs one too.
    EXPECT_EQ(text, expected + "\n");
}

// Loads damaged variants of a good file over an existing picture; a refused load must return 0,
// show one message and leave that picture alone.
TEST_F(DibFiles, RefusedFilesLeaveThePictureAndSayWhy)
{
    const auto good = ReadBytes(kData / "bits8.bmp");
    // Patches a copy of the good file with a little-endian value, so a case differs from a
    // loadable file in one field. 257 at offset 46 becomes the bytes 01 01 00 00; width 2 serves
    // the 16-bit fields.
    auto with = [&](size_t offset, uint32_t value, int width = 4) {
        auto b = good;
        for (int i = 0; i < width; ++i)
            b[offset + i] = static_cast<BYTE>(value >> (8 * i));
        return b;
    };
    struct Case
    {
        const char* what;
        std::vector<BYTE> bytes;
    };
    // Offsets are those of the BMP headers: 0 signature, 10 pixel offset, 18 width, 26 planes, 28
    // bits per pixel, 30 compression, 46 colours used. 0x4D43 is stored as "CM", and 0xFFFFFFF0
    // reads as a width of -16.
    const std::vector<Case> cases = {
        {"v4 header", ReadBytes(kData / "v4.bmp")},
        {"v5 header", ReadBytes(kData / "v5.bmp")},
        {"not BM", with(0, 0x4D43, 2)},
        {"run-length compressed", with(30, 1)},
        {"colour count over 256", with(46, 257)},
        {"huge width", with(18, 0x7FFFFFFF)},
        {"negative width", with(18, 0xFFFFFFF0)},
        {"no planes", with(26, 0, 2)},
        {"16 colours of 2 bits", with(28, 2, 2)},
        {"pixels before the table", with(10, 100)},
        {"pixels past the end", with(10, 1100)},
        {"short pixel rows", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 30)},
        {"empty", {}},
    };
    const CDIB before = Ramp(3, 2);
    for (const auto& c : cases)
    {
        // A new log for this case, so the comparison below also fails when a message is shown
        // twice.
        MessageLog log;
        const fs::path path = m_dir / "bad.bmp";
        WriteBytes(path, c.bytes);
        // Starts from a copy, so damage done by one case cannot hide in the next.
        CDIB dib = before;
        EXPECT_EQ(dib.Load(path.c_str()), 0) << c.what;
        EXPECT_EQ(log.texts, std::vector<std::string>{"Failed to load file"}) << c.what;
        // The size is asserted first, since the pixel below is the last one of a 3 by 2 picture:
        // index 12, red 36, green 24, blue 12.
        ASSERT_EQ(dib.GetWidth(), 3) << c.what;
        EXPECT_EQ(dib.GetPixelColor(2, 1), before.GetPixelColor(2, 1)) << c.what;
    }
    // A file that cannot be opened has its own message, apart from the one for unusable contents.
    MessageLog log;
    CDIB dib;
    EXPECT_EQ(dib.Load((m_dir / "missing.bmp").c_str()), 0);
    EXPECT_EQ(log.texts, std::vector<std::string>{"Failed to open file"});
}

// Cuts the corpus files after 0, 1, 2 and so on up to all but the last byte; no cut may yield a
// picture or leave a half-built one behind.
TEST(Dib, EveryTruncationOfEveryCorpusFileFailsCleanly)
{
    for (const char* name : {"bits1", "bits4", "bits8", "bits24", "bits32", "topdown24", "core8"})
    {
        auto bytes = ReadBytes(kData / (std::string(name) + ".bmp"));
        for (size_t n = 0; n < bytes.size(); ++n)
        {
            // The memory file is given only the first n bytes of the buffer, so no shortened files
            // need to be written to disk.
            CMemFile file(bytes.data(), static_cast<UINT>(n));
            CDIB dib;
            EXPECT_EQ(dib.Read(file), 0) << name << " cut at " << n;
            EXPECT_EQ(dib.GetHeader(), nullptr);
        }
    }
}

TEST(Dib, PixelColoursAndIndexes)
{
    CDIB dib;
    dib.CreateWithPalette(6, 4, sSystemPalette{});
    dib.GetColorTable()[0] = RGBQUAD{1, 2, 3, 0};
    dib.GetColorTable()[5] = RGBQUAD{10, 20, 30, 0};
    *dib.PixelAddress(4, 1) = 5;
    // A COLORREF is 0x00BBGGRR: blue 10 is 0A, green 20 is 14, red 30 is 1E.
    EXPECT_EQ(dib.GetPixelColor(4, 1), 0x000A141Eu);
    // Row 1 from the top is the third row in memory (4 - 1 - 1), 8 bytes a row.
    EXPECT_EQ(dib.GetBits()[2 * 8 + 4], 5);
    // One step outside on each of the four sides. The colour read there is that of entry 0, which
    // was made non-black above so that it differs from a plain zero.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {6, 0}, {0, 4}})
    {
        EXPECT_EQ(dib.GetPixelColor(x, y), 0x00010203u);
        EXPECT_EQ(dib.PixelAddress(x, y), nullptr);
        EXPECT_EQ(dib.PixelIndex(x, y), 0);
    }
    RECT r{};
    dib.GetBounds(r);
    EXPECT_EQ(r.right, 6);
    EXPECT_EQ(r.bottom, 4);
    // 40 bytes of header and 256 entries of 4 bytes. The pixels below are 4 rows of 6 bytes padded
    // to 8.
    EXPECT_EQ(dib.GetInfoSize(), 1064u);
    EXPECT_EQ(dib.GetBitsSize(), 32u);
}

TEST(Dib, CreateKeepsTheStaticColoursOfTheSystemPalette)
{
    // 8 static colours in a 16-entry palette: entry i is grey i.
    sSystemPalette system{8, {}};
    for (int i = 0; i < 16; ++i)
        system.entries.push_back(PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0});
    CDIB dib;
    ASSERT_EQ(dib.CreateWithPalette(2, 2, system), 1);
    // Red is enough to tell the entries apart, because the three channels of a system entry are
    // equal.
    auto grey = [&](int entry) { return static_cast<int>(dib.GetColorTable()[entry].rgbRed); };
    // By hand: h = 4; the low half goes to 0..3 and 8..11, then the high
    // half (system 12..15) overwrites 8..11; the last four entries take
    // system 0..3 and 4..7 are not written.
    EXPECT_EQ(grey(0), 0);
    EXPECT_EQ(grey(3), 3);
    EXPECT_EQ(grey(4), 0);
    EXPECT_EQ(grey(8), 12);
    EXPECT_EQ(grey(11), 15);
    EXPECT_EQ(grey(12), 0);
    EXPECT_EQ(grey(15), 3);
    EXPECT_EQ(dib.PixelIndex(1, 1), 0);
    // The program's displays have no palette: the table stays black.
    ASSERT_EQ(dib.Create(2, 2), 1);
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0u);
}

// Copies a 2 by 2 block from the source's corner to (2, 1), so source pixel (1, 1) with index 7
// lands on (3, 2), once copied and once left out as transparent.
TEST(Dib, CopyBlockWithAndWithoutTransparentIndex)
{
    CDIB source = Ramp(4, 3);
    *source.PixelAddress(1, 1) = 7;
    struct Case
    {
        int transparent;
        BYTE atHole;
    };
    // No pixel index equals -1, so the first case copies the whole block; in the second the target
    // keeps its 99.
    for (const Case c : {Case{-1, 7}, Case{7, 99}})
    {
        CDIB dest;
        dest.CreateWithPalette(5, 5, sSystemPalette{});
        // The ramp's largest index is 23, so a 99 found later is a pixel that was not written.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                *dest.PixelAddress(x, y) = 99;
        source.CopyBlock(&dest, 2, 1, 2, 2, 0, 0, c.transparent);
        EXPECT_EQ(dest.PixelIndex(2, 1), 0);  // source (0, 0)
        EXPECT_EQ(dest.PixelIndex(3, 1), 1);  // source (1, 0)
        EXPECT_EQ(dest.PixelIndex(2, 2), 10); // source (0, 1)
        EXPECT_EQ(dest.PixelIndex(3, 2), c.atHole);
        // Neighbours to the left, to the right and below show that the block did not spill over.
        EXPECT_EQ(dest.PixelIndex(1, 1), 99);
        EXPECT_EQ(dest.PixelIndex(4, 2), 99);
        EXPECT_EQ(dest.PixelIndex(2, 3), 99);
        // A block reaching outside either picture is not copied.
        CDIB untouched = dest;
        // Too far right in the target (4 + 2 > 5), too far right in the source (3 + 2 > 4), and a
        // negative target column. Nothing is clipped: the pixels that would fit are not written
        // either.
        source.CopyBlock(&dest, 4, 0, 2, 2, 0, 0, c.transparent);
        source.CopyBlock(&dest, 0, 0, 2, 2, 3, 0, c.transparent);
        source.CopyBlock(&dest, -1, 0, 2, 2, 0, 0, c.transparent);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(dest.PixelIndex(x, y), untouched.PixelIndex(x, y));
    }
}

TEST(Dib, PaletteFromTheTableAndRemapToTheNearestColour)
{
    CDIBPal empty;
    // Without a picture there is no colour table to take, which is reported as failure and not as
    // an empty palette.
    EXPECT_FALSE(empty.CreateFromDib(CDIB{}));
    EXPECT_FALSE(empty.ReserveStaticColors());

    CDIB dib = Ramp(2, 1); // indexes 0 and 1
    CDIBPal own;
    ASSERT_TRUE(own.CreateFromDib(dib));
    EXPECT_EQ(own.EntryCount(), 256);
    PALETTEENTRY e{};
    // Entry 5 is red 15, green 10, blue 5. PALETTEENTRY starts with red and RGBQUAD with blue, so
    // a copy without the swap would fail here.
    own.GetPaletteEntries(5, 1, &e);
    EXPECT_EQ(e.peRed, 15);
    EXPECT_EQ(e.peBlue, 5);

    // Two colours: black and white. Entry 0 (black) stays 0, entry 1
    // (3, 2, 1) is nearer black, entry 200 (88, 144, 200) nearer white.
    CPalette bw;
    bw.CreatePalette({{0, 0, 0, 0}, {255, 255, 255, 0}});
    *dib.PixelAddress(1, 0) = 200;
    EXPECT_EQ(dib.RemapToPalette(nullptr), 0);
    // Squared distances of entry 200: 88² + 144² + 200² = 68480 to black, 167² + 111² + 55² =
    // 43235 to white.
    ASSERT_EQ(dib.RemapToPalette(&bw), 1);
    EXPECT_EQ(dib.PixelIndex(0, 0), 0);
    EXPECT_EQ(dib.PixelIndex(1, 0), 1);
    // The picture now takes its colours from the new table as well: index 1 reads as white, where
    // the ramp had (3, 2, 1).
    EXPECT_EQ(dib.GetPixelColor(1, 0), 0x00FFFFFFu);
    EXPECT_EQ(dib.GetHeader()->biClrUsed, 256u);
}

TEST_F(DibFiles, LoadAndSaveWithoutPathAskThroughThePrompt)
{
    MessageLog log;
    CDIB dib = Ramp(3, 2);
    // No prompt installed: a cancelled dialog, no message.
    EXPECT_EQ(dib.Load(""), 0);
    EXPECT_EQ(dib.Save(nullptr), 0);
    EXPECT_TRUE(log.texts.empty());
    EXPECT_EQ(dib.GetWidth(), 3);

    const fs::path path = m_dir / "asked.bmp";
    std::vector<bool> asked;
    // The prompt is shared by all CDIB objects and this one refers to locals of the test, so it is
    // taken out again before they go.
    CDIB::SetPathPrompt([&](bool open, const char* filter, DWORD, CString& out) {
        asked.push_back(open);
        EXPECT_STREQ(filter, "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||");
        out = path.c_str();
        return true;
    });
    EXPECT_EQ(dib.Save(""), 1);
    CDIB loaded;
    EXPECT_EQ(loaded.Load(nullptr), 1);
    CDIB::SetPathPrompt(nullptr);
    // The save asked first, with open false, then the load with true; the load needs the file that
    // the save wrote.
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_EQ(loaded.GetPixelColor(2, 1), dib.GetPixelColor(2, 1));
}

// Makes the sync step of an atomic write fail and checks that the file on disk keeps its earlier
// bytes.
TEST_F(DibFiles, FailedSaveKeepsTheOldFile)
{
    MessageLog log;
    const fs::path path = m_dir / "kept.bmp";
    ASSERT_EQ(Ramp(2, 2).Save(path.c_str()), 1);
    const auto before = ReadBytes(path);
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Sync, EIO);
    EXPECT_EQ(Ramp(4, 4).Save(path.c_str()), 0);
    // Comes before the last save, which is to fail for its missing folder and not for the injected
    // error.
    Rux::FailAtomicWriteStepForTest(Rux::AtomicWriteStep::Sync, 0);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(log.texts, std::vector<std::string>{"Failed to save file"});
    EXPECT_EQ(Ramp(2, 2).Save((m_dir / "no" / "such.bmp").c_str()), 0);
    // The log still holds the first message, so only the newest is compared.
    EXPECT_EQ(log.texts.back(), "Failed to open file");
}

// Markers before and after the picture show that loading takes exactly the bytes that storing
// wrote; a byte too many or too few would garble the second marker.
TEST(Dib, SerializeWritesAndReadsTheBmpInTheArchive)
{
    const CDIB dib = Ramp(3, 2);
    // The picture takes 1078 + 2 * 4 = 1086 bytes, more than one growth step of 1024, so the
    // memory file has to grow while written.
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        int marker = 1234;
        ar << marker;
        // Serialize serves both directions and is therefore not const; with a storing archive the
        // picture is only written.
        const_cast<CDIB&>(dib).Serialize(ar);
        ar << marker;
        // Closing flushes the archive's buffer into the file, which must happen before the file is
        // rewound and read.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int marker = 0;
    ar >> marker;
    EXPECT_EQ(marker, 1234);
    CDIB loaded;
    loaded.Serialize(ar);
    ar >> marker;
    EXPECT_EQ(marker, 1234);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.GetPixelColor(x, y), dib.GetPixelColor(x, y));
}

// Shows the ownership by changing the caller's array: the attached picture follows the change, its
// copy does not.
TEST(Dib, AttachedBitsAreUsedNotOwnedAndCopiesOwnTheirs)
{
    // Header and two colour entries in one block, laid out as a BITMAPINFO: 40 + 8 = 48 bytes.
    std::vector<BYTE> info(40 + 4 * 2, 0);
    BITMAPINFOHEADER h{40, 3, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    std::memcpy(info.data(), &h, 40);
    // Skips the header and entry 0; byte 2 of an RGBQUAD is red, which a COLORREF keeps lowest,
    // hence the plain 200 below.
    info[40 + 4 + 2] = 200; // entry 1 red
    // One row of three pixels with a byte of padding. The array must outlive dib, which reads from
    // it directly.
    BYTE bits[4] = {1, 0, 1, 0};
    CDIB dib;
    ASSERT_EQ(dib.AttachBits(reinterpret_cast<const BITMAPINFO*>(info.data()), bits), 1);
    EXPECT_FALSE(dib.OwnsBits());
    EXPECT_EQ(dib.GetPixelColor(0, 0), 200u);
    bits[0] = 0;
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0u);
    const CDIB copy = dib;
    EXPECT_TRUE(copy.OwnsBits());
    // Changed after the copy was made, so the copy still sees index 1 here.
    bits[2] = 0;
    EXPECT_EQ(copy.GetPixelColor(2, 0), 200u);
}
