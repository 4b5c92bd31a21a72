/*
 * Draws a profile as a line of depth against one quantity and translates a mouse position back to
 * a depth. PlanProfileChart does the arithmetic without a painter, giving integer points, a pen
 * for each segment and the origin and extent of the ranges. DrawInto maps that plan onto the inset
 * rectangle and keeps its origin and extent in the chart object. ChartDepthAt inverts that stored
 * mapping, so it needs an earlier paint with samples and the same rectangle.
 */
#include "libraries/svp/ui/VelocityProfileChartDraw.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QWidget>

#include "libraries/util/S52Colours.h"

namespace Rux::Svp::ui
{
namespace
{
// These indices go to GetS52ColorRGB together with the colour scheme. Single casts and upcasts
// share an index, so they look alike within a scheme.
constexpr std::uint32_t kSingleCastIndex = 11;
constexpr std::uint32_t kUpcastIndex = 11;
constexpr std::uint32_t kDowncastIndex = 14;
constexpr std::uint32_t kBackgroundIndex = 19;
// Margin on each side of the plot. DrawInto and ChartDepthAt must use the same value, or the hover
// would drift from the line.
constexpr int kInset = 5;
// Painter coordinates are integers, so values are multiplied to keep two decimals: 12.345 becomes
// 1234.
constexpr double kScale = 100.0;

bool IsQuantity(int quantity)
{
    switch (quantity)
    {
    case kColumnVelocity:
    case kColumnTemperature:
    case kColumnSalinity:
    case kColumnConductivity:
    case kColumnDensity:
    case kColumnPressure: return true;
    default: return false;
    }
}

// Logical units of a value: truncated toward zero, saturated so that a wild
// sample cannot overflow the integer mapping.
int Logical(double v)
{
    const double scaled = v * kScale;
    // The negated comparison also catches NaN, which then maps to 0. Converting NaN or an
    // out-of-range double to int would be undefined.
    if (!(scaled > -2.0e9))
        return scaled < 0 ? -2000000000 : 0;
    if (scaled > 2.0e9)
        return 2000000000;
    return static_cast<int>(scaled);
}

int Extent(double low, double high)
{
    const double e = std::ceil((high - low) * kScale);
    // A flat range or NaN still yields 1, as a painter window of zero size could not be mapped.
    // Otherwise the size is rounded up: 0 to 25.001 gives 2501.
    if (!(e >= 1))
        return 1;
    return e > 2.0e9 ? 2000000000 : static_cast<int>(e);
}
} // namespace

ChartPlan PlanProfileChart(const CVelocityProfile& profile, int quantity, bool pressureFallback)
{
    ChartPlan plan;
    const std::vector<CVelocityProfileItem>& samples = profile.samples;
    const size_t n = samples.size();
    if (n == 0)
        return plan;
    plan.empty = false;
    // One pass for every figure the plan needs (ranges and turning points):
    // the chart is repainted at every mouse move over a long cast.
    const bool known = IsQuantity(quantity);
    double dMin = samples[0].depth, dMax = dMin;
    double pMin = samples[0].pressure, pMax = pMin;
    double hMin = known ? samples[0].Column(quantity) : 0.0, hMax = hMin;
    // -1 means no sample above zero so far. The strict comparisons below keep the first of several
    // equal maxima.
    int deepest = -1, highestPressure = -1;
    for (size_t k = 0; k < n; ++k)
    {
        const CVelocityProfileItem& s = samples[k];
        dMin = std::min(dMin, s.depth);
        dMax = std::max(dMax, s.depth);
        pMin = std::min(pMin, s.pressure);
        pMax = std::max(pMax, s.pressure);
        if (known)
        {
            const double v = s.Column(quantity);
            hMin = std::min(hMin, v);
            hMax = std::max(hMax, v);
        }
        if (s.depth > 0 && (deepest < 0 || s.depth > samples[size_t(deepest)].depth))
            deepest = int(k);
        if (s.pressure > 0 && (highestPressure < 0 || s.pressure > samples[size_t(highestPressure)].pressure))
            highestPressure = int(k);
    }
    double vMin = dMin, vMax = dMax;
    // Pressure stands in only if every depth is exactly 0 and the caller allows it; it is
    // converted to metres so that the vertical scale keeps its meaning.
    if (vMin == 0 && vMax == 0 && pressureFallback)
    {
        plan.pressureMode = true;
        vMin = pMin * kMetresPerBar;
        vMax = pMax * kMetresPerBar;
    }
    plan.originX = Logical(hMin);
    plan.originY = Logical(vMin);
    plan.extentX = Extent(hMin, hMax);
    plan.extentY = Extent(vMin, vMax);

    // Separate casts: the deepest sample (by pressure when no depth is above 0) is not the last.
    const int turnOfCast = deepest >= 0 ? deepest : highestPressure;
    // Depths 0, 10, 20, 10 turn at index 2, which is not the last, so the first two segments get
    // the downcast pen and the third the upcast pen.
    const bool split = turnOfCast >= 0 && size_t(turnOfCast) + 1 < n;
    const int turning = !split ? -1 : plan.pressureMode ? highestPressure : deepest;
    plan.points.resize(n);
    // n is at least 1 here, so the subtraction cannot wrap. A single sample has no segment and
    // draws no line.
    plan.segmentPens.resize(n - 1);
    for (size_t k = 0; k < n; ++k)
    {
        const CVelocityProfileItem& s = samples[k];
        // An unknown quantity plots every sample at 0, giving a vertical line instead of reading a
        // column that does not exist.
        const double value = known ? s.Column(quantity) : 0.0;
        const double vertical = plan.pressureMode ? s.pressure * kMetresPerBar : s.depth;
        plan.points[k] = QPoint(Logical(value), Logical(vertical));
        if (k > 0)
            plan.segmentPens[k - 1] = !split                           ? kPenSingleCast
                                      : static_cast<int>(k) <= turning ? kPenDowncast
                                                                       : kPenUpcast;
    }
    return plan;
}

CVelocityProfileChartDraw::CVelocityProfileChartDraw(QWidget* target, CVelocityProfile* profile, int quantity,
                                                     int colourScheme)
    : m_target(target), m_profile(profile), m_colourScheme(colourScheme), m_quantity(quantity),
      m_upcastColour(GetS52ColorRGB(kUpcastIndex, std::uint32_t(colourScheme))),
      m_downcastColour(GetS52ColorRGB(kDowncastIndex, std::uint32_t(colourScheme)))
{}

void CVelocityProfileChartDraw::Draw(QPainter& dc)
{
    // The rectangle from geometry() is relative to the parent, so the painter must be one that
    // paints on the parent, not on the target itself.
    if (m_target == nullptr)
        return;
    QRect rect = m_target->geometry(); // already in the parent's client coordinates
    DrawInto(dc, rect);
}

void CVelocityProfileChartDraw::DrawInto(QPainter& dc, const QRect& rectIn)
{
    const std::uint32_t scheme = std::uint32_t(m_colourScheme);
    dc.save();
    dc.fillRect(rectIn, BgrColour(GetS52ColorRGB(kBackgroundIndex, scheme)));
    // The background is already painted, so an empty profile clears the area. The stored mapping
    // keeps the values of the last plot.
    if (m_profile == nullptr || m_profile->samples.empty())
    {
        dc.restore();
        return;
    }
    const ChartPlan plan = PlanProfileChart(*m_profile, m_quantity, m_pressureFallback);
    m_originX = plan.originX;
    m_originY = plan.originY;
    m_extentX = plan.extentX;
    m_extentY = plan.extentY;

    // The clip must be set before the window: afterwards the rectangle would be read in the plot's
    // logical units instead of pixels.
    dc.setClipRect(rectIn);
    const QRect inner = rectIn.adjusted(kInset, kInset, -kInset, -kInset);
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setViewport(inner.left(), inner.top(), inner.width(), inner.height());
    // The window's y grows downwards like the viewport's, so greater depths appear lower without
    // any flipping.
    dc.setWindow(plan.originX, plan.originY, plan.extentX, plan.extentY);

    // Indexed by the pen value, so the order here must follow ChartPen.
    const QColor colours[3] = {BgrColour(m_downcastColour), BgrColour(m_upcastColour),
                               BgrColour(GetS52ColorRGB(kSingleCastIndex, scheme))};
    // Runs of segments with one pen go out as one polyline: a long cast is
    // one call per leg, not one per sample.
    size_t k = 0;
    while (k < plan.segmentPens.size())
    {
        const ChartPen pen = plan.segmentPens[k];
        size_t end = k;
        while (end < plan.segmentPens.size() && plan.segmentPens[end] == pen)
            ++end;
        QPen p(colours[pen]);
        p.setWidth(0);
        // A cosmetic pen keeps its width in pixels; otherwise the window scaling would stretch it.
        p.setCosmetic(true);
        dc.setPen(p);
        // A run of segments needs one point more than it has segments. For pens down, down, up the
        // first call takes points 0 to 2 and the second points 2 to 3; the shared point joins the
        // legs.
        dc.drawPolyline(plan.points.data() + k, int(end - k + 1));
        k = end;
    }
    dc.restore();
}

QColor BgrColour(std::uint32_t bgr)
{
    // The lowest byte is red, so 0x0000ff gives pure red.
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

double ChartDepthAt(const CVelocityProfileChartDraw& chart, const QRect& drawnRect, int y)
{
    const QRect inner = drawnRect.adjusted(kInset, kInset, -kInset, -kInset);
    const int top = inner.top();
    const int bottom = inner.top() + inner.height();
    // An area without height would divide by zero; it answers with the depth at the top of the
    // plot.
    if (bottom == top)
        return chart.m_originY / chart.m_scale;
    // With origin 0, extent 2000, scale 100 and a plot 200 pixels high, 100 pixels below the top
    // gives 1000 / 100 = 10. Positions outside the plot are extrapolated, not clamped.
    return (double(chart.m_extentY) * double(y - top) / double(bottom - top) + chart.m_originY) / chart.m_scale;
}
} // namespace Rux::Svp::ui
