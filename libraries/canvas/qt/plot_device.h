#pragma once
// The plot device of line-database projects on a Qt painter: whatever the painter draws on (a
// widget, an image, a PDF writer, a printer) shows a project's plot. Pens are solid and one pixel
// wide whatever the painter's scale, lines are not smoothed, and a line leaves out its last pixel
// as the window system the projects were drawn on did, so that a point plotted as a line one pixel
// long is a single pixel and a polyline sets each joint once.
#include <QPainter>
#include <QPoint>
#include <QRect>

#include "libraries/cad/tm/TMPlotDevice.h"

namespace Rux::canvas
{

class painter_plot_device : public Rux::tm::ITMPlotDevice
{
public:
    // The paint rectangle is the painter's whole device. The painter's state is kept and given back
    // when the device ends.
    explicit painter_plot_device(QPainter& painter);
    painter_plot_device(QPainter& painter, const QRect& paint_rect);
    ~painter_plot_device() override;
    painter_plot_device(const painter_plot_device&) = delete;
    painter_plot_device& operator=(const painter_plot_device&) = delete;

    Rux::tm::TMRect PaintRect() const override;
    void SetPen(uint32_t colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;

private:
    QPainter& m_painter;
    QRect m_paintRect;
    QPoint m_position;
};

} // namespace Rux::canvas
