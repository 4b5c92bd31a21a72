// Drawing device-independent bitmaps with a painter: the picture becomes an
// RGB32 image through its colour table (an index beyond the table draws
// black) and is drawn 1:1 or stretched with smoothing, which stands for the
// halftone stretch mode.
#include <QImage>
#include <QPainter>

#include "libraries/dib/DIB.h"

QImage CDIB::ToImage() const
{
    const int width = GetWidth(), height = GetHeight();
    if (!m_bits || width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int y = 0; y < height; ++y)
    {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            const COLORREF c = GetPixelColor(x, y);
            out[x] = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        }
    }
    return image;
}

int CDIB::MakeDeviceBitmap(int& width, int& height, QImage& bitmap) const
{
    width = height = 0;
    QImage made = ToImage();
    if (made.isNull())
        return 0;
    width = made.width();
    height = made.height();
    bitmap = std::move(made);
    return 1;
}

int CDIB::FromImage(const QImage& source)
{
    if (source.isNull())
        return 0;
    const QImage indexed = source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (indexed.isNull() || indexed.colorCount() > 256)
        return 0;
    CDIB made;
    if (!made.CreateWithPalette(indexed.width(), indexed.height(), sSystemPalette{}))
        return 0;
    const QList<QRgb> colours = indexed.colorTable();
    RGBQUAD* table = made.GetColorTable();
    for (int i = 0; i < static_cast<int>(colours.size()); ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(qBlue(colours[i])), static_cast<BYTE>(qGreen(colours[i])),
                           static_cast<BYTE>(qRed(colours[i])), 0};
    for (int y = 0; y < indexed.height(); ++y)
        std::copy_n(indexed.constScanLine(y), indexed.width(), made.PixelAddress(0, y));
    *this = made;
    return 1;
}

void CDIB::DrawAt(QPainter& painter, int x, int y) const
{
    const QImage image = ToImage();
    if (!image.isNull())
        painter.drawImage(QPoint(x, y), image);
}

void CDIB::StretchTo(QPainter& painter, int x, int y, int width, int height) const
{
    const QImage image = ToImage();
    if (image.isNull() || width <= 0 || height <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(x, y, width, height), image);
    painter.restore();
}

void CDIBPal::DrawSwatches(QPainter& painter, const RECT& rect, bool /*background*/) const
{
    // Rows of 16: each swatch reaches one pixel past its share, so that the
    // outlines of neighbours overlap.
    const int count = std::min(GetEntryCount(), 256);
    int top = 0;
    for (int r = 0, index = 0; index < count; ++r)
    {
        const int bottom = (r + 1) * rect.bottom / 16 + 1;
        int left = 0;
        for (int c = 0; c < 16 && index < count; ++c, ++index)
        {
            const int right = (c + 1) * rect.right / 16 + 1;
            const PALETTEENTRY& e = m_entries[static_cast<size_t>(index)];
            painter.setPen(Qt::black);
            painter.setBrush(QColor(e.peRed, e.peGreen, e.peBlue));
            // The outline covers (left - 1, top - 1) to (right - 1, bottom - 1).
            painter.drawRect(QRect(QPoint(left - 1, top - 1), QPoint(right - 2, bottom - 2)));
            left = right;
        }
        top = bottom;
    }
}
