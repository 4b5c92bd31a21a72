// The image buffer: its formulas against numpy (tools/dib_image_reference.py),
// BMP files against Pillow's pixels (tools/make_bmp_corpus.py), hostile files
// and blocks, and the copy and shift operations by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "libraries/dib/DibImage.h"

namespace fs = std::filesystem;

namespace
{
#include "libraries/dib/tests/testdata/dib_image_reference.inc"

const fs::path kImageData = RUX_TESTDATA_DIR;

// The reference script's test images.
CDibImage Made(int bits, int a, int b, int c, int d)
{
    // Byte ch of pixel (x, y) is (a x + b y + c ch + d) mod 256. In ImageA pixel (2, 1) begins
    // with 74 + 91 + 11 = 176, then 229, then 282 - 256 = 26. The factors must stay as they are,
    // or the expected tables no longer fit.
    CDibImage img;
    EXPECT_TRUE(img.Create(5, 4, bits));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            for (int ch = 0; ch < bits / 8; ++ch)
                img.PixelAt(x, y)[ch] = static_cast<BYTE>((a * x + b * y + c * ch + d) % 256);
    return img;
}
CDibImage ImageA()
{
    return Made(24, 37, 91, 53, 11);
}
// The foreground for AlphaBlend, which insists on 32 bits; its fourth byte is (59 x + 23 y + 218)
// mod 256.
CDibImage ImageF()
{
    return Made(32, 59, 23, 71, 5);
}
CDibImage ImageR()
{
    return Made(24, 17, 29, 7, 100);
}

// Compares the three colour bytes in memory order, blue first, and ignores a fourth. The table is
// packed without padding: pixel (2, 1) of a 5-wide image starts at entry 21. A failed ASSERT
// leaves only this function, and the calling test goes on.
void ExpectRgb(const CDibImage& img, const int* expected, const char* what)
{
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(img.PixelAt(x, y)[c], expected[(y * img.Width() + x) * 3 + c])
                    << what << " at " << x << "," << y << " byte " << c;
}

std::vector<BYTE> ReadImageBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST(DibImage, BlendMixShadeAndKeyAsNumpy)
{
    const CDibImage a = ImageA(), f = ImageF(), r = ImageR();
    CDibImage out;
    // One destination serves all four operations, so each must overwrite every colour byte the one
    // before it left.
    out.Create(5, 4, 24);
    ASSERT_TRUE(out.AlphaBlend(f, a));
    ExpectRgb(out, kBlend, "blend");
    ASSERT_TRUE(out.Mix(a, f, 77));
    ExpectRgb(out, kMix77, "mix");
    ASSERT_TRUE(out.Shade(r, a, 35.0));
    ExpectRgb(out, kShade35, "shade");
    // Taking the key from the image makes sure that at least one pixel matches. ColorKeyMerge
    // wants red, green, blue, the reverse of the buffer's order.
    const BYTE* key = a.PixelAt(2, 1);
    ASSERT_TRUE(out.ColorKeyMerge(a, r, key[2], key[1], key[0]));
    ExpectRgb(out, kKey, "key");
    // Weight 0 gives the first image; the blend's edge values by hand.
    ASSERT_TRUE(out.Mix(a, f, 0));
    EXPECT_EQ(std::vector<BYTE>(out.Pixels(), out.Pixels() + out.ImageSize()),
              std::vector<BYTE>(a.Pixels(), a.Pixels() + a.ImageSize()));
    CDibImage fg, bg, one;
    fg.Create(1, 1, 32);
    bg.Create(1, 1, 24);
    one.Create(1, 1, 32);
    fg.FillPixels(255);
    ASSERT_TRUE(one.AlphaBlend(fg, bg));
    // Full alpha over a fresh background gives 254, not 255: this pins the rounding of the blend.
    EXPECT_EQ(one.Pixels()[0], 254);
    EXPECT_EQ(one.Pixels()[3], 0); // the destination's fourth byte is not written
    // Blue 0 at alpha 255 must hide the white background completely.
    fg.PixelAt(0, 0)[0] = 0;
    bg.FillPixels(255);
    ASSERT_TRUE(one.AlphaBlend(fg, bg));
    EXPECT_EQ(one.Pixels()[0], 0);

    // Conditions not met: false and nothing changed.
    CDibImage small;
    // One column narrower than the 5 x 4 images, so Mix and ColorKeyMerge refuse it.
    small.Create(4, 4, 24);
    const std::vector<BYTE> before(out.Pixels(), out.Pixels() + out.ImageSize());
    EXPECT_FALSE(out.AlphaBlend(a, a)); // foreground not 32 bits
    EXPECT_FALSE(out.Mix(a, small, 10));
    EXPECT_FALSE(out.Mix(a, f, 256));
    EXPECT_FALSE(out.Shade(r, a, -100.0)); // would divide by zero
    EXPECT_FALSE(out.ColorKeyMerge(a, small, 0, 0, 0));
    EXPECT_EQ(std::vector<BYTE>(out.Pixels(), out.Pixels() + out.ImageSize()), before);
}

TEST(DibImage, SamplersAndResamplingAsNumpy)
{
    CDibImage a = ImageA();
    const int points = static_cast<int>(std::size(kPoints));
    // The mode is also the index into the expected tables, so their order must follow modes 0, 1
    // and 2.
    for (int mode = 0; mode < 3; ++mode)
    {
        a.SetSampling(mode);
        for (int i = 0; i < points; ++i)
        {
            BYTE out[3];
            a.Sample(kPoints[i][0], kPoints[i][1], out);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(out[c], kSamples[mode][i][c]) << "mode " << mode << " point " << i;
        }
    }
    struct Case
    {
        int w, h;
        const int (*expected)[3 * 7 * 3];
    };
    for (int mode = 0; mode < 3; ++mode)
    {
        CDibImage wide, narrow;
        wide.Create(7, 3, 24);
        narrow.Create(3, 2, 24);
        // The mode is set on the destinations only. The source still has the one from the round
        // before (2 at first), so the check at the end of the loop would notice if it were not
        // passed on.
        wide.SetSampling(mode);
        narrow.SetSampling(mode);
        ASSERT_TRUE(wide.Resample(a));
        ExpectRgb(wide, kResample7x3[mode], "7x3");
        ASSERT_TRUE(narrow.Resample(a));
        ExpectRgb(narrow, kResample3x2[mode], "3x2");
        EXPECT_EQ(a.SamplingMode(), mode); // the source takes the destination's mode
    }
    EXPECT_FALSE(a.Resample(a));
    // Images under 24 bits always sample nearest.
    CDibImage grey;
    grey.Create(2, 2, 8);
    grey.SetSampling(2);
    // The mode asked for is still stored and reported at 8 bits.
    EXPECT_EQ(grey.SamplingMode(), 2);
}

TEST(DibImage, CreateSizesAndTheGeoTiffGuard)
{
    CDibImage img;
    // These depths can be loaded from a file or a block but not created, and the refusal leaves no
    // header behind.
    for (int bits : {1, 4, 16})
    {
        EXPECT_FALSE(img.Create(8, 8, bits)) << bits;
        EXPECT_EQ(img.Header(), nullptr);
    }
    ASSERT_TRUE(img.Create(3, 2, 8));
    EXPECT_EQ(img.ColorCount(), 256);
    EXPECT_EQ(img.Header()->biClrUsed, 256u);
    // Header plus table: 40 + 256 * 4 = 1064.
    EXPECT_EQ(img.InfoSize(), 1064u);
    EXPECT_EQ(img.Stride(), 4);
    ASSERT_TRUE(img.Create(3, 2, 24));
    // Rows are rounded up to a multiple of 4 bytes: 3 pixels fill 9 bytes and take 12, 1 pixel
    // fills 3 and takes 4.
    EXPECT_EQ(img.Stride(), 12);
    ASSERT_TRUE(img.Create(1, 1, 24));
    EXPECT_EQ(img.Stride(), 4);
    testing::internal::CaptureStdout();
    // 23170 * 23170 * 4 is 2147395600 bytes, 88048 short of 2^31, so the size would still fit a
    // signed 32-bit integer and is refused all the same. The warning goes to standard output,
    // which is why that is captured.
    EXPECT_FALSE(img.Create(23170, 23170, 32));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[WARNING] Cannot export to GeoTiff, expected file size 2.0 GB\n");
    // The refusal has also dropped the 1 x 1 image made before.
    EXPECT_EQ(img.Width(), 0);
}

TEST(DibImage, ConversionsToTrueColour)
{
    // 16 bits: five bits a channel, kept unscaled.
    CDibImage img;
    ASSERT_TRUE(img.FromMemory(
        [] {
            // Static, so that the pointer handed out stays valid after the lambda returns. One
            // 16-bit pixel is padded to a row of 4 bytes, which makes 44 with the header.
            static std::vector<BYTE> b(44, 0);
            const BITMAPINFOHEADER h{40, 1, 1, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
            std::memcpy(b.data(), &h, 40);
            // Low byte first this is 0x7FFF, all fifteen colour bits set, so each channel is 31
            // and not 255.
            b[40] = 0xFF;
            b[41] = 0x7F;
            return b.data();
        }(),
        44));
    ASSERT_TRUE(img.ConvertToTrueColor(false));
    EXPECT_EQ(img.BitsPerPixel(), 24);
    EXPECT_EQ(img.PixelAt(0, 0)[0], 31);
    EXPECT_EQ(img.PixelAt(0, 0)[2], 31);
    // 32 bits asked for 24: unchanged.
    CDibImage f = ImageF();
    ASSERT_TRUE(f.ConvertToTrueColor(false));
    EXPECT_EQ(f.BitsPerPixel(), 32);
    // An 8-bit index beyond a 2-entry table gives black; with alpha 255.
    CDibImage pal;
    pal.Create(3, 1, 8);
    const RGBQUAD table[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    ASSERT_TRUE(pal.SetColorTable(table, 2));
    pal.PixelAt(0, 0)[0] = 1;
    pal.PixelAt(1, 0)[0] = 200;
    ASSERT_TRUE(pal.ConvertToTrueColor(true));
    EXPECT_EQ(pal.BitsPerPixel(), 32);
    EXPECT_EQ(pal.ColorCount(), 0);
    const BYTE* p = pal.Pixels();
    // Index 1 gives 4, 5, 6 and index 200 black. The third pixel was never written, so it has
    // index 0 and shows 1, 2, 3.
    EXPECT_EQ(std::vector<BYTE>(p, p + 12), (std::vector<BYTE>{4, 5, 6, 255, 0, 0, 0, 255, 1, 2, 3, 255}));
}

TEST(DibImage, CorpusReadsAsPillowAndWritesBack)
{
    for (const char* name : {"bits1", "bits4", "bits8", "bits24", "bits32", "topdown24"})
    {
        CDibImage img;
        ASSERT_TRUE(img.LoadBmp((kImageData / (std::string(name) + ".bmp")).c_str())) << name;
        const auto rgb = ReadImageBytes(kImageData / (std::string(name) + ".rgb"));
        // Brings the palette depths to colour bytes so that one comparison serves every file. A
        // 32-bit image stays at 32 bits, which does no harm as only bytes 0 to 2 are compared.
        ASSERT_TRUE(img.ConvertToTrueColor(false));
        for (int y = 0; y < img.Height(); ++y)
            for (int x = 0; x < img.Width(); ++x)
            {
                const BYTE* px = img.PixelAt(x, y);
                // The pixels start at byte 8 of the .rgb file, top row first and red first, hence
                // px[2] against rgb[i].
                const size_t i = 8 + 3 * static_cast<size_t>(y * img.Width() + x);
                ASSERT_EQ((std::array<int, 3>{px[2], px[1], px[0]}),
                          (std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]}))
                    << name << " " << x << "," << y;
            }
    }
    // Only the 40-byte header is read.
    for (const char* name : {"core8", "v4", "v5"})
    {
        CDibImage img;
        EXPECT_FALSE(img.LoadBmp((kImageData / (std::string(name) + ".bmp")).c_str())) << name;
        EXPECT_EQ(img.Header(), nullptr);
    }
    // An 8-bit image written and read: pixels at 1078, table and pixels kept.
    CDibImage img;
    img.Create(3, 2, 8);
    std::vector<RGBQUAD> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    img.SetColorTable(table.data(), 256);
    for (int i = 0; i < 6; ++i)
        img.PixelAt(i % 3, i / 3)[0] = static_cast<BYTE>(40 * i);
    // The process number keeps test runs at the same time from sharing a file.
    const fs::path out = fs::temp_directory_path() / ("rux_dibimage_" + std::to_string(getpid()) + ".bmp");
    ASSERT_TRUE(img.SaveBmp(out.c_str()));
    const auto bytes = ReadImageBytes(out);
    // Bytes 10 to 13 of a BMP file say where the pixels start: 14 + 40 + 1024 = 1078. Two rows of
    // 3 pixels follow, each padded to 4 bytes.
    EXPECT_EQ(Rux::bmp::Le32(bytes.data() + 10), 1078u);
    EXPECT_EQ(bytes.size(), 1078u + 8u);
    CDibImage back;
    ASSERT_TRUE(back.LoadBmp(out.c_str()));
    fs::remove(out);
    EXPECT_EQ(back.ColorCount(), 256);
    EXPECT_EQ(std::memcmp(back.ColorTable(), table.data(), 1024), 0);
    EXPECT_EQ(std::memcmp(back.Pixels(), img.Pixels(), 8), 0);
    // The packed block has no 14-byte file header: 1064 bytes of header and table, then 8 of
    // pixels. One byte less must be refused, not filled with a cut picture.
    std::vector<BYTE> block(1064 + 8);
    EXPECT_FALSE(img.ToMemory(block.data(), block.size() - 1));
    ASSERT_TRUE(img.ToMemory(block.data(), block.size()));
    CDibImage fromBlock;
    ASSERT_TRUE(fromBlock.FromMemory(block.data(), block.size()));
    EXPECT_EQ(std::memcmp(fromBlock.Pixels(), img.Pixels(), 8), 0);
}

TEST(DibImage, ShortAndLyingFilesFailWithoutUninitialisedPixels)
{
    for (const char* name : {"bits1", "bits8", "bits24", "bits32"})
    {
        const auto bytes = ReadImageBytes(kImageData / (std::string(name) + ".bmp"));
        // Tries every proper prefix of the file, from no bytes to one short of the whole, so that
        // each read in the loader runs out of data at some point.
        for (size_t n = 0; n < bytes.size(); ++n)
        {
            // fmemopen may refuse a length of 0, so for n = 0 a one-byte stream is opened just to
            // have something to close, and the loader gets a null file instead.
            FILE* f = fmemopen(const_cast<BYTE*>(bytes.data()), n ? n : 1, "rb");
            CDibImage img;
            EXPECT_FALSE(n == 0 ? img.LoadBmp(static_cast<FILE*>(nullptr)) : img.LoadBmp(f)) << name << " " << n;
            // LoadBmp leaves a stream it was given open; closing it is up to the caller.
            fclose(f);
            EXPECT_EQ(img.Pixels(), nullptr);
            // The packed form of the same bytes after the file header.
            if (n > 14)
            {
                EXPECT_FALSE(img.FromMemory(bytes.data() + 14, n - 14)) << name << " " << n;
            }
        }
    }
    const auto good = ReadImageBytes(kImageData / "bits8.bmp");
    // Each pair spoils one field of a good file: 46 the colour count (300 in an 8-bit image), 18
    // the width, 22 the height, 28 the depth. 10 is the pixel offset, which then points into the
    // header (20) or into the colour table, which starts at 54 (60).
    for (auto [offset, value] : {std::pair{46, 300u}, {18, 0x7FFFFFFFu}, {22, 0u}, {10, 20u}, {10, 60u}, {28, 12u}})
    {
        auto bad = good;
        Rux::bmp::Put32(&bad[offset], value);
        if (offset == 28)
            Rux::bmp::Put16(&bad[offset], static_cast<uint16_t>(value));
        const fs::path path = fs::temp_directory_path() / ("rux_dibimage_bad_" + std::to_string(getpid()) + ".bmp");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
        CDibImage img;
        EXPECT_FALSE(img.LoadBmp(path.c_str())) << offset;
        // The block starts after the file header, so the spoilt offset at byte 10 is not part of
        // it and FromMemory may succeed for those two cases.
        EXPECT_FALSE(img.FromMemory(bad.data() + 14, bad.size() - 14) && offset != 10) << offset;
        fs::remove(path);
    }
}

TEST(DibImage, BlitsFlipsAndShifts)
{
    // Pixel value = 10 y + x in every byte of a 24-bit 4 x 3 image.
    auto grid = [](int w, int h) {
        CDibImage img;
        img.Create(w, h, 24);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memset(img.PixelAt(x, y), 10 * y + x, 3);
        return img;
    };
    // One byte is enough, as grid gives all three bytes of a pixel the same value.
    auto at = [](const CDibImage& img, int x, int y) { return static_cast<int>(img.PixelAt(x, y)[0]); };
    const CDibImage src = grid(4, 3);
    CDibImage dst = grid(3, 3);
    dst.FillPixels(99);
    ASSERT_TRUE(dst.Blit(-1, 1, src, 0, 0, 10, 10)); // source column moves right by one
    // Destination (x, y) takes source (x + 1, y - 1), and the 10 x 10 request is clipped to both
    // images: (0, 1) shows source (1, 0) = 1 and (2, 2) shows source (3, 1) = 13. Row 0 is not
    // reached and keeps 99.
    EXPECT_EQ(at(dst, 0, 1), 1);
    EXPECT_EQ(at(dst, 2, 2), 13);
    EXPECT_EQ(at(dst, 0, 0), 99);
    // Column 3 lies past the 3-wide destination, so nothing is left after clipping; an image as
    // its own source is refused as well.
    EXPECT_FALSE(dst.Blit(3, 0, src, 0, 0, 1, 1));
    EXPECT_FALSE(dst.Blit(0, 0, dst, 0, 0, 1, 1));

    // A raw block of 2 x 3 pixels, bottom row first, unpadded.
    const BYTE raw[] = {50, 50, 50, 51, 51, 51, 60, 60, 60, 61, 61, 61, 70, 70, 70, 71, 71, 71};
    dst.FillPixels(99);
    ASSERT_TRUE(dst.BlitRaw(1, 0, raw, 2, 3, 24, 0, 1, 5, 3)); // source rows 1 and 2 (from the top)
    // Counted from the top the block's rows are 70, 60, 50. Source row 1 lands on row 0, so (1, 0)
    // shows 60 and (2, 1) shows 51. Only two source rows remain, so row 2 keeps 99.
    EXPECT_EQ(at(dst, 1, 0), 60);
    EXPECT_EQ(at(dst, 2, 1), 51);
    EXPECT_EQ(at(dst, 1, 2), 99);
    EXPECT_FALSE(dst.BlitRaw(0, 0, raw, 2, 3, 24, 0, 3, 1, 1)); // source row outside the block

    CDibImage flip = grid(2, 3);
    flip.FlipVertical();
    // The old bottom row is now on top: (1, 0) holds what was at (1, 2), 10 * 2 + 1 = 21.
    EXPECT_EQ(at(flip, 1, 0), 21);
    EXPECT_EQ(at(flip, 0, 2), 0);

    // Every row shifts, the top one too.
    CDibImage shift = grid(4, 3);
    // With true the vacated column is set to 0, and column 3 receives what was in column 2.
    ASSERT_TRUE(shift.ShiftHorizontal(1, true));
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(at(shift, 0, y), 0) << y;
        EXPECT_EQ(at(shift, 3, y), 10 * y + 2) << y;
    }
    // With false the vacated columns keep their bytes. Row 0 was 0, 0, 1, 2: moved left by two it
    // starts with 1, while column 3 still holds its old 2.
    ASSERT_TRUE(shift.ShiftHorizontal(-2, false));
    EXPECT_EQ(at(shift, 0, 0), 1);
    EXPECT_EQ(at(shift, 3, 0), 2);
    // A shift of 5 exceeds the width of 4.
    EXPECT_FALSE(shift.ShiftHorizontal(5, true));

    // Region resampling takes nearest pixels, even right to left.
    CDibImage region;
    region.Create(2, 2, 24);
    // The second corner is exclusive: columns 1 and 2 of rows 1 and 2 fill the 2 x 2 image one to
    // one, giving 11 at the first pixel and 22 at the last.
    ASSERT_TRUE(region.ResampleRegion(src, 1, 1, 3, 3));
    EXPECT_EQ(at(region, 0, 0), 11);
    EXPECT_EQ(at(region, 1, 1), 22);
    ASSERT_TRUE(region.ResampleRegion(src, 3, 2, 1, 0));
    // With the corners swapped, the last pixel comes from source (3, 2), the corner named first:
    // 10 * 2 + 3 = 23.
    EXPECT_EQ(at(region, 1, 1), 23);
    // Column 5 is beyond the source's width of 4.
    EXPECT_FALSE(region.ResampleRegion(src, 0, 0, 5, 3));
}

TEST(DibImage, AlphaOperations)
{
    CDibImage img = ImageF(), grey;
    grey.Create(5, 4, 8);
    grey.FillPixels(77);
    ASSERT_TRUE(img.CopyAlpha(grey));
    // The grey image's single byte becomes the fourth byte of the pixel at the same place.
    EXPECT_EQ(img.PixelAt(3, 2)[3], 77);
    ASSERT_TRUE(img.ScaleAlpha(100));
    EXPECT_EQ(img.PixelAt(3, 2)[3], 30); // trunc(100 / 255 x 77)
    // The key is pixel (1, 1)'s own colour, passed red first. Pixel (0, 0) has another colour and
    // keeps its alpha of 30.
    const BYTE* p = img.PixelAt(1, 1);
    ASSERT_TRUE(img.MakeColorTransparent(p[2], p[1], p[0]));
    EXPECT_EQ(img.PixelAt(1, 1)[3], 0);
    EXPECT_EQ(img.PixelAt(0, 0)[3], 30);
    // A 24-bit image has no alpha byte to scale or to fill, so both calls refuse it.
    CDibImage rgb = ImageA();
    EXPECT_FALSE(rgb.ScaleAlpha(5));
    EXPECT_FALSE(rgb.CopyAlpha(grey));
}
