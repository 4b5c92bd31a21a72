#pragma once
// The canvas back end on QPainter: draws on a QImage, any QPaintDevice (PDF writers, printers,
// widgets), a caller's painter or one of our own pixel bitmaps. Canvas metres reach the painter
// multiplied by 1000 under a standing world transform that scales by resolution / 1000 on top of
// the transform the target had when bound, so every operation that works in device pixels can go
// back to that base and return. Pens are flat-capped, mitred at 1.5 and half the asked width (a
// line thinner than a device pixel is drawn fainter instead); areas fill by the even-odd rule.
// Text uses three metric-compatible families with per-family corrections to placement; it is
// measured at a 1000-pixel layout size, and text small on the device is drawn from a font near its
// own pixel size so that Qt takes the glyphs from its cache.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include "libraries/canvas/canvas.h"

namespace Rux::canvas
{

// Corrections of one family, each a fraction of the em size.
struct font_metrics
{
    float ascent_factor = 0.0f;
    float width_correction = 0.0f;
    float x_offset = 0.0f;
    float y_offset = 0.0f;
};

// 0xAARRGGBB from channels in 0..1: each times 255 in single precision, truncated, low 8 bits.
QRgb to_argb(const colour& c);

class gdiplus : public virtual base
{
public:
    // Draws on the device through a painter of its own.
    gdiplus(QPaintDevice& device, double sx, double sy);
    // Borrows the caller's painter; its world transform is given back at the end.
    gdiplus(QPainter& painter, double sx, double sy);
    // Writes straight into the caller's pixels, which must outlive the canvas.
    gdiplus(bitmap_i<rgba_pixel>& bitmap, double sx, double sy);
    gdiplus(bitmap_i<rgb_pixel>& bitmap, double sx, double sy);
    ~gdiplus() override;
    gdiplus(const gdiplus&) = delete;
    gdiplus& operator=(const gdiplus&) = delete;

    // Moves the canvas to another image, which must outlive it (or to none:
    // drawing then does nothing until the next retarget). The fonts are
    // looked up again and the standing transform is set up on the new target;
    // the translation and clip of the old target are not carried over.
    void retarget(QImage* target);

    // Prepends a translation (metres) and takes the result as the new base.
    void translate(const point& d);
    void set_clip(double x, double y, double width, double height);

    bool capability_1() const override { return true; }
    bool supports_gradient_fill() const override { return true; }
    bool capability_3() const override { return true; }
    bool capability_4() const override { return true; }
    bool capability_5() const override { return true; }

    pattern create_subcanvas(double width, double height) override;
    void pattern_fill(pattern image) override;
    void clear(const colour& c) override;
    void draw_subcanvas(const point& position, pattern image, const conformal_matrix& transform) override;
    void draw_polyline(const point* first, const point* last, const colour& c, double width, line_style style) override;
    void draw_polygon(const point* first, const point* last, const colour& c, double width, line_style style) override;
    void fill_polygon(const point* first, const point* last, const colour& c) override;
    void pattern_fill_polygon(const point* first, const point* last, pattern image) override;
    void fill_gradient_triangle(const point* first, const point* last, const std::vector<colour>& colours) override;
    void draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                      line_style style, double angle) override;
    void fill_ellipse(const point& centre, double width, double height, const colour& c, double angle) override;
    void pattern_fill_ellipse(const point& centre, double width, double height, pattern image, double angle) override;
    void draw_arc(const point& centre, double width, double height, double start, double end, const colour& c,
                  double line_width, line_style style, double angle) override;
    void fill_pie(const point& centre, double width, double height, double start, double end, const colour& c,
                  double angle) override;
    void draw_area(const Rux::cg::area& a, const colour& c, double line_width, line_style style) override;
    void fill_holed_polygon(const ring* first, const ring* last, const colour& c) override;
    void fill_area(const Rux::cg::area& a, const colour& c) override;
    void pattern_fill_holed_polygon(const ring* first, const ring* last, pattern image) override;
    void pattern_fill_area(const Rux::cg::area&, pattern) override {}
    void draw_text(const point& position, const std::u16string& text, const colour& c, const font_descriptor& font,
                   text_anchor anchor) override;
    void draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                           const font_descriptor& font, text_anchor anchor) override;
    double text_width(const std::u16string& text, const font_descriptor& font) const override;
    double text_ascent(const font_descriptor& font) const override;
    double text_descent(const font_descriptor& font) const override;
    double text_size(const font_descriptor& font) const override;
    double text_line_height(const font_descriptor& font) const override;
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<premultiplied_rgba_pixel>& bitmap) override;
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<rgba_pixel>& bitmap) override;
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<rgb_pixel>& bitmap) override;
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<palette_pixel>& bitmap) override;
    void draw_bitmap(const point& position, const bitmap_i<premultiplied_rgba_pixel>& bitmap) override;
    void draw_bitmap(const point& position, const bitmap_i<rgba_pixel>& bitmap) override;
    void draw_bitmap(const point& position, const bitmap_i<rgb_pixel>& bitmap) override;
    void draw_bitmap(const point& position, const bitmap_i<palette_pixel>& bitmap) override;

    QPainter& painter() { return *m_painter; }
    const font_metrics& metrics(int family) const { return m_metrics[std::size_t(family_index(family))]; }
    QTransform standing_transform() const;

protected:
    // For the sub-canvas, which makes its image before binding.
    gdiplus(double sx, double sy);
    void bind(QPaintDevice& device);
    // Ends an owned painter before the device it draws on goes.
    void unbind();

private:
    static int family_index(int family) { return family == 1 || family == 2 ? family : 0; }
    void setup();
    void restore_standing();
    QPen pen(const colour& c, double width, line_style style, bool mitred) const;
    QFont qfont(const font_descriptor& f) const;
    // The family and style of f at a whole pixel size, for drawing small text from the glyph cache.
    struct small_font
    {
        QFont font;
        QRawFont raw;
    };
    const small_font& drawing_font(const font_descriptor& f, int pixels) const;
    // The glyphs of a text laid out at the layout size and placed for a font of the given pixel size
    // on its baseline; none where the text needs more than one font or lies beyond the Latin blocks
    // (such text is shaped each time it is drawn).
    const QGlyphRun* small_text_run(const font_descriptor& f, int pixels, const std::u16string& text) const;
    void draw_image(const point& position, double width, double height, double angle, const QImage& image);
    void pattern_fill_path(const QPainterPath& device_path, const pattern& image);

    std::optional<QImage> m_own_image;
    std::unique_ptr<QPainter> m_own_painter;
    QPainter* m_painter = nullptr;
    QTransform m_base;
    const QString& family(int index) const;
    // Cell ascent over em size of a family and style, measured once per canvas.
    double ascent_ratio(const font_descriptor& f) const;

    mutable bool m_fonts_resolved = false;
    mutable std::array<QString, 3> m_families;
    mutable std::array<std::optional<QFont>, 12> m_fonts;
    mutable std::array<double, 12> m_ascent_ratios{};
    mutable std::map<int, small_font> m_drawing_fonts;
    // Laid-out texts and their advances, by font slot (and pixel size) and text; emptied when full.
    mutable std::unordered_map<std::u16string, std::optional<QGlyphRun>> m_runs;
    mutable std::unordered_map<std::u16string, double> m_advances;
    std::array<font_metrics, 3> m_metrics{};
};

// An off-screen canvas of a fixed size on a transparent ARGB image at the parent's resolution.
class gdiplus_subcanvas : public subcanvas, public gdiplus
{
public:
    gdiplus_subcanvas(double width, double height, double sx, double sy);
    ~gdiplus_subcanvas() override { unbind(); }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace Rux::canvas
