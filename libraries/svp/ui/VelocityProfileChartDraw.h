#pragma once
// The profile chart: one cast drawn as a single line of depth (downwards)
// against one measured quantity, filling a rectangle, with the down- and the
// up-cast in their own colours. No axes: the owner prints the range beside
// it. The owner builds a chart in its paint handler, draws, and keeps the
// logical mapping the chart used, to turn a mouse position back into a depth.
//
// The mapping is computed apart from the painting (PlanProfileChart), so the
// depth under the cursor and the colours of the legs can be checked without
// a display.
#include <cstdint>
#include <vector>

#include <QPoint>
#include <QRect>

#include "libraries/svp/VelocityProfile.h"

class QColor;
class QPainter;
class QWidget;

namespace Rux::Svp::ui
{
// Pen of a segment of the chart line.
enum ChartPen : std::uint8_t
{
    kPenDowncast = 0,
    kPenUpcast = 1,
    kPenSingleCast = 2,
};

// Where the samples stand in logical units (value x 100) and which pen each
// segment takes: segment k runs from point k to point k + 1.
struct ChartPlan
{
    bool empty = true;
    bool pressureMode = false;
    int originX = 0;
    int originY = 0;
    int extentX = 1;
    int extentY = 1;
    std::vector<QPoint> points;
    std::vector<ChartPen> segmentPens;
};

// Depth in metres per bar of pressure when a cast has only pressures.
inline constexpr double kMetresPerBar = 9.7976432222;

ChartPlan PlanProfileChart(const CVelocityProfile& profile, int quantity, bool pressureFallback);

class CVelocityProfileChartDraw
{
public:
    // The chart draws into target's rectangle on target's parent.
    CVelocityProfileChartDraw(QWidget* target, CVelocityProfile* profile, int quantity, int colourScheme);
    virtual ~CVelocityProfileChartDraw() = default;

    // dc paints on the target's parent.
    void Draw(QPainter& dc);
    // The same into a rectangle of dc's device.
    void DrawInto(QPainter& dc, const QRect& rect);

    QWidget* m_target = nullptr;
    CVelocityProfile* m_profile = nullptr;
    int m_colourScheme = 0;
    int m_quantity = kColumnVelocity;
    bool m_pressureFallback = false;
    std::uint32_t m_upcastColour = 0;   // 0x00BBGGRR
    std::uint32_t m_downcastColour = 0; // 0x00BBGGRR
    double m_scale = 100.0;
    std::int32_t m_originX = 0;
    std::int32_t m_originY = 0;
    std::int32_t m_extentX = 0;
    std::int32_t m_extentY = 0;
};

// A colour word of the colour table (0x00BBGGRR) as a Qt colour.
QColor BgrColour(std::uint32_t bgr);

// The depth (in the chart's vertical unit) at a device row of the rectangle
// the chart was drawn into, from the mapping it kept.
double ChartDepthAt(const CVelocityProfileChartDraw& chart, const QRect& drawnRect, int y);
} // namespace Rux::Svp::ui
