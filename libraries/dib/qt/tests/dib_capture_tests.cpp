// Capturing, converting, stretching and captioning images: pixel probes
// worked out by hand.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "libraries/dib/qt/DibCapture.h"

namespace
{
// Red is 30 x and green 40 y, so a probed pixel tells which column and row it came from; blue
// jumps from 10 to 200 at x = 4.
QImage Quarters()
{
    QImage image(8, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 40, x < 4 ? 10 : 200));
    return image;
}
} // namespace

TEST(DibCapture, CaptureAndConvertKeepThePixels)
{
    CDibCapture cap;
    ASSERT_TRUE(cap.Capture(Quarters(), RECT{2, 1, 7, 6}));
    EXPECT_EQ(cap.BitsPerPixel(), 24);
    EXPECT_EQ(cap.Width(), 5);
    EXPECT_EQ(cap.Height(), 5);
    EXPECT_EQ(cap.Header()->biSizeImage, 0u);
    const BYTE* p = cap.PixelAt(3, 2); // device (5, 3)
    EXPECT_EQ(p[2], 150);
    EXPECT_EQ(p[1], 120);
    EXPECT_EQ(p[0], 200);
    // A rectangle reaching past the device: black there.
    ASSERT_TRUE(cap.Capture(Quarters(), RECT{6, 0, 10, 2}));
    // Column 3 of the capture is device column 9, past the last one (7). Column 1 is device column
    // 7, with red 7 * 30 = 210.
    EXPECT_EQ(cap.PixelAt(3, 0)[2], 0);
    EXPECT_EQ(cap.PixelAt(1, 0)[2], 210);
    // Left equals right, so the width is 0.
    EXPECT_FALSE(cap.Capture(Quarters(), RECT{3, 3, 3, 5}));
    EXPECT_FALSE(cap.FromBitmap(QImage()));
    EXPECT_EQ(cap.Pixels(), nullptr);
    EXPECT_TRUE(cap.CreateBitmap().isNull());

    ASSERT_TRUE(cap.FromBitmap(Quarters()));
    EXPECT_EQ(cap.CreateBitmap(), Quarters());
}

TEST(DibCapture, StretchDrawFillsTheRectangle)
{
    CDibCapture cap;
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(255, 0, 0));
    two.setPixel(1, 0, qRgb(0, 0, 255));
    ASSERT_TRUE(cap.FromBitmap(two));
    QImage page(20, 10, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        cap.StretchDraw(p, 2, 3, 16, 4);
        // An empty image must draw nothing, or it would spoil the whole page.
        CDibCapture().StretchDraw(p, 0, 0, 20, 10);
    }
    // Each source pixel becomes 8 columns, red in 2 to 9 and blue in 10 to 17, on rows 3 to 6. The
    // two white probes lie just left of the box and just below it.
    EXPECT_EQ(page.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(16, 6), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(1, 4), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(10, 7), qRgb(255, 255, 255));
}

TEST(DibCapture, CaptionSitsOnTheBottomLeft)
{
    QImage grey(120, 40, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    CDibCapture cap;
    ASSERT_TRUE(cap.FromBitmap(grey));
    // An empty text paints nothing, not even the white box.
    cap.StampCaption("");
    EXPECT_EQ(cap.CreateBitmap(), grey);
    cap.StampCaption("Survey");
    const QImage out = cap.CreateBitmap();
    EXPECT_EQ(cap.BitsPerPixel(), 24);
    // White box with black text at the bottom left; the rest untouched.
    EXPECT_EQ(out.pixel(0, 39), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(119, 39), qRgb(128, 128, 128));
    EXPECT_EQ(out.pixel(0, 0), qRgb(128, 128, 128));
    int dark = 0;
    // Glyph shapes depend on the font at hand, so dark pixels are merely counted in the bottom
    // left corner. The grey of 128 lies above the limit of 64 and does not count.
    for (int y = 20; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            dark += qGray(out.pixel(x, y)) < 64;
    EXPECT_GT(dark, 10);
}

TEST(DibCapture, DesktopCaptureGivesTheRectangle)
{
    CDibCapture cap;
    // Only size and depth are checked, since the content depends on the platform the test runs on.
    ASSERT_TRUE(cap.CaptureDesktop(RECT{0, 0, 32, 16}));
    EXPECT_EQ(cap.Width(), 32);
    EXPECT_EQ(cap.Height(), 16);
    EXPECT_EQ(cap.BitsPerPixel(), 24);
}
