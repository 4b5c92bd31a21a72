#include "libraries/canvas/qt/plot_device.h"

#include <QPaintDevice>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Rux::canvas
{
namespace
{
QRect DeviceRect(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    return device ? QRect(0, 0, device->width(), device->height()) : QRect();
}
} // namespace

painter_plot_device::painter_plot_device(QPainter& painter) : painter_plot_device(painter, DeviceRect(painter))
{}

painter_plot_device::painter_plot_device(QPainter& painter, const QRect& paint_rect)
    : m_painter(painter), m_paintRect(paint_rect)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setPen(QPen(QColor(0, 0, 0), 0));
}

painter_plot_device::~painter_plot_device()
{
    m_painter.restore();
}

Rux::tm::TMRect painter_plot_device::PaintRect() const
{
    // Right and bottom are exclusive.
    return {m_paintRect.left(), m_paintRect.top(), m_paintRect.left() + m_paintRect.width(),
            m_paintRect.top() + m_paintRect.height()};
}

void painter_plot_device::SetPen(uint32_t colour)
{
    // 0x00BBGGRR
    const QColor c(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    m_painter.setPen(QPen(c, 0));
}

void painter_plot_device::MoveTo(int x, int y)
{
    m_position = {x, y};
}

void painter_plot_device::LineTo(int x, int y)
{
    // The pixels of the line from the current position up to, not including, (x, y): stepped along
    // the major axis with the minor one rounded, so that the result does not depend on how a paint
    // engine ends its lines.
    const QPoint from = m_position;
    m_position = {x, y};
    const int dx = x - from.x(), dy = y - from.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0)
        return;
    std::vector<QPoint> pixels;
    pixels.reserve(size_t(steps));
    for (int i = 0; i < steps; ++i)
    {
        // Rounded halves away from the start, in integers: minor = from + (2 i d + steps) / (2 steps).
        const auto minor = [&](int start, int d) {
            const long long num = 2LL * i * d;
            const long long den = 2LL * steps;
            const long long q = num >= 0 ? (num + steps) / den : -((-num + steps) / den);
            return start + int(q);
        };
        pixels.emplace_back(std::abs(dx) >= std::abs(dy) ? from.x() + (dx > 0 ? i : -i) : minor(from.x(), dx),
                            std::abs(dx) >= std::abs(dy) ? minor(from.y(), dy) : from.y() + (dy > 0 ? i : -i));
    }
    m_painter.drawPoints(pixels.data(), int(pixels.size()));
}

} // namespace Rux::canvas
