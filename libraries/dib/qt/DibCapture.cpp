/*
 * Moves pictures between Qt images and the inherited pixel buffer. A capture ends in FromBitmap,
 * which rebuilds the buffer at 24 bits: the desktop is grabbed or composed as a whole image,
 * Capture cuts the rectangle out of it, and FromBitmap converts the cut. CreateBitmap is the way
 * back, and stretching and captioning both rest on it. A caption is painted on such a copy and
 * then read in again through FromBitmap.
 */
#include "libraries/dib/qt/DibCapture.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <cstring>

bool CDibCapture::FromBitmap(const QImage& bitmap, const CPalette* /*palette*/)
{
    Clear();
    if (bitmap.isNull())
        return false;
    const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull() || !Create(rgb.width(), rgb.height(), 24))
    {
        Clear();
        return false;
    }
    // Rows are addressed one by one because their ends may be padded: 5 pixels fill 15 bytes of a
    // 16-byte row. Qt's RGB888 holds red first and the buffer blue first, hence the swap.
    for (int y = 0; y < rgb.height(); ++y)
    {
        const uchar* src = rgb.constScanLine(y);
        BYTE* dst = PixelAt(0, y);
        for (int x = 0; x < rgb.width(); ++x, src += 3, dst += 3)
        {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return true;
}

bool CDibCapture::Capture(const QImage& device, const RECT& rect)
{
    // Right and bottom are exclusive: {2, 1, 7, 6} is 5 x 5 pixels.
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
    {
        Clear();
        return false;
    }
    QImage copy(w, h, QImage::Format_RGB32);
    // A new QImage is uninitialised, so without the fill the parts outside the device would be
    // noise.
    copy.fill(Qt::black);
    {
        // The painter has its own block so that it is finished with the image before FromBitmap
        // reads it.
        QPainter p(&copy);
        p.drawImage(QPoint(0, 0), device, QRect(rect.left, rect.top, w, h));
    }
    return FromBitmap(copy);
}

bool CDibCapture::CaptureDesktop(const RECT& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QImage desktop;
    if (screen && QGuiApplication::platformName() == QLatin1String("xcb"))
        desktop = screen->grabWindow(0).toImage();
    // Also reached when the X11 grab itself comes back null.
    if (desktop.isNull())
    {
        // No desktop to read: the program's own windows over white.
        const QSize size = screen ? screen->geometry().size() : QSize(rect.right, rect.bottom);
        desktop = QImage(size, QImage::Format_RGB32);
        desktop.fill(Qt::white);
        QPainter p(&desktop);
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && screen)
            {
                const QImage shot = screen->grabWindow(window->winId()).toImage();
                if (!shot.isNull())
                    p.drawImage(window->geometry().topLeft(), shot);
            }
    }
    return Capture(desktop, rect);
}

QImage CDibCapture::CreateBitmap() const
{
    // Below 24 bits a colour table would be needed, which is not consulted here; StretchDraw and
    // StampCaption therefore do nothing for an 8-bit image.
    if (!Pixels() || BitsPerPixel() < 24)
        return {};
    QImage out(static_cast<int>(Width()), static_cast<int>(Height()), QImage::Format_RGB32);
    const int bpp = BytesPerPixel();
    for (int y = 0; y < out.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const BYTE* p = PixelAt(0, y);
        for (int x = 0; x < out.width(); ++x, p += bpp)
            line[x] = qRgb(p[2], p[1], p[0]);
    }
    return out;
}

void CDibCapture::StretchDraw(QPainter& painter, int x, int y, int width, int height) const
{
    StretchDraw(painter, x, y, width, height, RECT{0, 0, static_cast<LONG>(Width()), static_cast<LONG>(Height())});
}

void CDibCapture::StretchDraw(QPainter& painter, int x, int y, int width, int height, const RECT& source) const
{
    const QImage image = CreateBitmap();
    if (image.isNull())
        return;
    painter.drawImage(QRect(x, y, width, height), image,
                      QRect(source.left, source.top, source.right - source.left, source.bottom - source.top));
}

void CDibCapture::StampCaption(const char* text)
{
    if (!text || !*text || !Pixels())
        return;
    QImage canvas = CreateBitmap();
    if (canvas.isNull())
        return;
    const QString caption = QLatin1Char(' ') + QString::fromUtf8(text) + QLatin1Char(' ');
    {
        QPainter p(&canvas);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSizeF(7.0);
        p.setFont(font);
        // The 1 x 1 rectangle is only an anchor: boundingRect returns the text's real size, and
        // moveBottom shifts that box without resizing it. QRect's bottom is inclusive, so a height
        // of 40 puts it on row 39.
        QRect box = p.boundingRect(QRect(0, 0, 1, 1), Qt::TextSingleLine, caption);
        box.moveBottom(canvas.height() - 1);
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(box, Qt::TextSingleLine, caption);
    }
    // FromBitmap clears the buffer first, which loses nothing since the canvas owns its pixels.
    FromBitmap(canvas);
}
