#pragma once
// A small drawing helper over a painter, in device pixels: polylines, dashed
// polylines, curves, ellipses and arcs; solid and hatched polygon fills with
// holes; single pixels; icons with and without a transparent colour key; and
// text placed by a nine-position anchor, outlined, fitted into a rectangle,
// rotated, measured or laid along a segment. Shape drawing uses it.
//
// Colours are 32-bit ARGB. Text arrives as UTF-8; fonts are a family name,
// a style (bold 1, italic 2, underline 4, strike-out 8) and an em size in
// pixels, raised to 8 when smaller. Anchor codes: 0 top-left, 1 top-centre,
// 2 top-right, 3 middle-left, 4 centre, 5 middle-right, 6 bottom-left,
// 7 bottom-centre, 8 bottom-right; any other acts as 0. Text is measured
// with a padding of 2 pixels on each side, which DrawText takes back off.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "platform/win32/WindowPlacement.h"

class QPainter;
class QPaintDevice;
class QFont;

using ARGB = uint32_t;
using Ring = std::vector<POINT>;

class CGdiPlusPainter
{
public:
    enum SmoothingMode
    {
        SmoothingModeDefault = 0,
        SmoothingModeAntiAlias = 4,
    };
    enum TextRenderingHint
    {
        TextRenderingHintSystemDefault = 0,
        TextRenderingHintAntiAlias = 4,
    };
    enum FillMode
    {
        FillModeAlternate = 0,
        FillModeWinding = 1,
    };

    // Draws on the device through a painter of its own.
    CGdiPlusPainter(QPaintDevice& device, int smoothing, int textHint);
    // Uses the caller's painter, which it does not own.
    explicit CGdiPlusPainter(QPainter& painter);
    ~CGdiPlusPainter();
    CGdiPlusPainter(const CGdiPlusPainter&) = delete;
    CGdiPlusPainter& operator=(const CGdiPlusPainter&) = delete;

    QPainter& GetGraphics() { return *m_graphics; }
    // 0 while the painter draws; 2 (invalid parameter) when it could not start.
    int GetLastStatus() const { return m_lastStatus; }

    void DrawPolyline(const std::vector<POINT>& points, ARGB colour, float width);
    void DrawLines(const std::vector<POINT>& points, ARGB colour, float width) { DrawPolyline(points, colour, width); }
    // Dash styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
    void DrawDashedPolyline(const std::vector<POINT>& points, ARGB colour, float width, int dashStyle);
    // A cardinal spline of tension 0.5 through the points.
    void DrawCurve(const std::vector<POINT>& points, ARGB colour, float width);
    void DrawEllipse(POINT at, int width, int height, ARGB colour, float penWidth);
    // Angles in degrees, clockwise on the screen from the x axis.
    void DrawArc(POINT at, int width, int height, float start, float sweep, ARGB colour, float penWidth);
    void DrawDashedEllipse(POINT at, int width, int height, ARGB colour, float penWidth, int dashStyle);

    void FillEllipse(POINT at, int width, int height, ARGB colour);
    void SetPixel(POINT at, ARGB colour);
    // The first ring is the outline, the others holes; rings under 3 points
    // are skipped.
    void FillPolygons(const std::vector<Ring>& rings, ARGB colour);
    // Hatch styles: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward
    // diagonal, 4 cross, 5 diagonal cross; the back is transparent.
    void FillHatched(const std::vector<Ring>& rings, ARGB fore, int hatchStyle, int fillMode);
    void DrawIcon(POINT at, const QImage& icon);
    void DrawIconKeyed(POINT at, const QImage& icon, ARGB key);

    void DrawText(POINT at, const std::string& text, const std::string& family, int style, float em, ARGB colour,
                  int anchor);
    void DrawOutlinedText(POINT at, const std::string& text, const std::string& family, int style, float em,
                          ARGB outline, float outlineWidth, ARGB fill, int anchor);
    void DrawTextInRect(const QRectF& rect, const std::string& text, const std::string& family, int style, float em,
                        ARGB colour, int anchor);
    void DrawRotatedText(POINT at, float angle, const std::string& text, const std::string& family, int style, float em,
                         ARGB colour, int anchor);
    QSizeF MeasureText(const QRectF& layout, const std::string& text, const std::string& family, int style,
                       float em) const;
    int ChooseLabelAnchor(POINT at, const QRectF& clip, const std::string& text, const std::string& family, int style,
                          float em, float angle, bool keepUpright) const;
    void DrawLabelAlongSegment(const QRectF& rect, POINT first, POINT second, const std::string& text,
                               const std::string& family, int style, float em, ARGB colour);

private:
    QFont Font(const std::string& family, int style, float em) const;
    // The drawing origin of a text at a point for an anchor.
    QPointF Anchored(POINT at, const std::string& text, const std::string& family, int style, float em,
                     int anchor) const;

    std::unique_ptr<QPainter> m_owned;
    QPainter* m_graphics;
    int m_lastStatus = 0;
};
