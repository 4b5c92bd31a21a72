// Drawing bitmaps with a painter: 1:1 drawing shows Pillow's pixels of the
// corpus pictures, stretching fills exactly the asked rectangle, and the
// palette swatches take the palette's colours.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "libraries/dib/DIB.h"
#include "platform/mfc/File.h"

namespace fs = std::filesystem;

namespace
{
const fs::path kData = RUX_BMP_CORPUS_DIR;

// The odd colour marks untouched pixels: where it survives, nothing was drawn.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    return image;
}

CDIB Read(const char* name)
{
    CDIB dib;
    CFile file((kData / (std::string(name) + ".bmp")).c_str(), CFile::modeRead);
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(dib.Read(file), 1) << name;
    return dib;
}
} // namespace

TEST(DibDraw, DrawnOneToOneShowsPillowsPixels)
{
    for (const char* name : {"bits1", "bits4", "bits8", "bits24", "bits32", "topdown24", "core8"})
    {
        const CDIB dib = Read(name);
        std::ifstream in(kData / (std::string(name) + ".rgb"), std::ios::binary);
        const std::vector<unsigned char> rgb{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Four extra columns and rows leave a margin around the picture drawn at (2, 1), so that
        // drawing outside its place can be seen.
        QImage canvas = Canvas(dib.GetWidth() + 4, dib.GetHeight() + 4);
        {
            QPainter p(&canvas);
            dib.DrawAt(p, 2, 1);
        }
        for (int y = 0; y < dib.GetHeight(); ++y)
            for (int x = 0; x < dib.GetWidth(); ++x)
            {
                // The pixels start at byte 8 of the .rgb file, three bytes each, top row first and
                // unpadded: in a picture 10 wide, pixel (3, 2) starts at 8 + 3 * 23 = 77.
                const size_t i = 8 + 3 * static_cast<size_t>(y * dib.GetWidth() + x);
                ASSERT_EQ(canvas.pixel(x + 2, y + 1), qRgb(rgb[i], rgb[i + 1], rgb[i + 2]))
                    << name << " " << x << "," << y;
            }
        EXPECT_EQ(canvas.pixel(1, 1), qRgb(1, 2, 3)) << name;
        int w = -1, h = -1;
        QImage bitmap;
        ASSERT_EQ(dib.MakeDeviceBitmap(w, h, bitmap), 1);
        // The bitmap must equal the area that DrawAt painted, cut back out of the canvas.
        EXPECT_EQ(bitmap, canvas.copy(2, 1, w, h)) << name;
        EXPECT_EQ(canvas.pixel(2, 0), qRgb(1, 2, 3)) << name;
    }
}

TEST(DibDraw, StretchFillsExactlyTheRectangle)
{
    CDIB dib;
    dib.CreateWithPalette(3, 2, sSystemPalette{});
    // Only entry 0 gets a colour, and the whole picture is expected in it, so the test relies on a
    // new picture having index 0 everywhere. RGBQUAD is blue first: this is red 50, green 100,
    // blue 200.
    dib.GetColorTable()[0] = RGBQUAD{200, 100, 50, 0};
    QImage canvas = Canvas(40, 30);
    {
        QPainter p(&canvas);
        dib.StretchTo(p, 5, 4, 20, 17);
        // An empty picture draws nothing.
        CDIB().StretchTo(p, 0, 0, 40, 30);
        CDIB().DrawAt(p, 0, 0);
    }
    // Starting at -1 makes the reset to 0 on failure visible.
    int w = -1, h = -1;
    QImage none;
    EXPECT_EQ(CDIB().MakeDeviceBitmap(w, h, none), 0);
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(none.isNull());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // The ends are exclusive, 5 + 20 = 25 and 4 + 17 = 21. Smoothing must neither bleed
            // past them nor fade the pixels along the edge.
            const bool inside = x >= 5 && x < 25 && y >= 4 && y < 21;
            ASSERT_EQ(canvas.pixel(x, y), inside ? qRgb(50, 100, 200) : qRgb(1, 2, 3)) << x << "," << y;
        }
}

TEST(DibDraw, FromImageAndSwatches)
{
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(qRgb(10, 20, 30));
    source.setPixel(3, 1, qRgb(250, 0, 5));
    CDIB dib;
    ASSERT_EQ(dib.FromImage(source), 1);
    // COLORREF has red in its lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E and give 0x001E140A.
    EXPECT_EQ(dib.GetPixelColor(0, 0), 0x001E140Au);
    EXPECT_EQ(dib.GetPixelColor(3, 1), 0x000500FAu);

    CDIBPal pal;
    ASSERT_TRUE(pal.CreateFromDib(dib));
    QImage canvas = Canvas(160, 160);
    {
        QPainter p(&canvas);
        pal.DrawSwatches(p, RECT{0, 0, 160, 160}, false);
    }
    // Swatches of 10 x 10 pixels in rows of 16: each pixel's index shows its
    // colour at its place.
    for (auto [x, y, colour] : {std::tuple{0, 0, qRgb(10, 20, 30)}, {3, 1, qRgb(250, 0, 5)}})
    {
        // Qt chooses the order of the colour table, so the index is looked up instead of assumed.
        // The probe is the middle of the swatch: index 17 would be at (15, 15).
        const int index = dib.PixelIndex(x, y);
        EXPECT_EQ(canvas.pixel(10 * (index % 16) + 5, 10 * (index / 16) + 5), colour) << index;
    }
}
