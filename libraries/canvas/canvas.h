#pragma once
// The abstract drawing surface. Everything that draws geometry (the display-list renderer, the
// off-screen bitmaps, printouts) draws through Rux::canvas::base, and every device is an
// implementation of it. Units are metres on the device, x to the right and y downwards; angles are
// radians turning clockwise on the device; the resolution is device pixels per metre. Besides the
// interface this header holds the two adapters that sit between a drawer and a device (plain
// forwarding, and rotation about a centre) and free helpers for rectangles, crosses, arrows and
// regular polygons.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "libraries/geometry/area.h"
#include "libraries/util/ColourScale.h"
#include "libraries/util/vertex.h"

namespace Rux::canvas
{

using point = Rux::vertex<double>;
using colour = Rux::color;
using ring = std::vector<point>;

// Pixels per metre of a new canvas (about 100 dots per inch).
constexpr double default_resolution = 3930.0;
// One typographic point in metres.
constexpr double metres_per_point = 0.00035277777;

// Values outside 0..4 draw solid.
enum line_style : int
{
    solid = 0,
    dash = 1,
    dot = 2,
    dash_dot = 3,
    dash_dot_dot = 4,
};

// 3 x row + column: columns left, centre, right; rows top, half the ascent down, baseline, bottom.
using text_anchor = int;

struct font_descriptor
{
    int family = 0; // 0 sans-serif, 1 serif, 2 monospace
    int style = 0;  // 0 regular, 1 bold, 2 italic, 3 bold italic
    float size = 10.0f;
    bool operator==(const font_descriptor&) const = default;
};

// Maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy).
struct conformal_matrix
{
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    point operator()(const point& p) const { return {m11 * p.x + m21 * p.y + dx, m12 * p.x + m22 * p.y + dy}; }
    // Rotation by `angle` (clockwise on a y-down device) about `centre`.
    static conformal_matrix rotation(const point& centre, double angle);
    bool operator==(const conformal_matrix&) const = default;
};

// The pixel kinds a canvas can draw. Memory order is blue, green, red, alpha for the 32-bit kinds
// (a little-endian 0xAARRGGBB value), blue, green, red for the 24-bit one.
struct premultiplied_rgba_pixel
{
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
};
struct rgba_pixel
{
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
};
struct rgb_pixel
{
    std::uint8_t b = 0, g = 0, r = 0;
};
struct palette_pixel
{
    std::uint8_t index = 0;
};
static_assert(sizeof(premultiplied_rgba_pixel) == 4 && sizeof(rgba_pixel) == 4);
static_assert(sizeof(rgb_pixel) == 3 && sizeof(palette_pixel) == 1);

// Read access to a pixel buffer. A resolution of 0 means the bitmap has none of its own and is drawn
// one device pixel per bitmap pixel.
template <class P> class bitmap_i
{
public:
    virtual ~bitmap_i() = default;
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    virtual unsigned stride() const { return width() * unsigned(sizeof(P)); }
    virtual const P* data() const = 0;
    virtual P* data() = 0;

    double resolution_x = 0.0;
    double resolution_y = 0.0;
};

class subcanvas;
using pattern = std::shared_ptr<subcanvas>;

class base
{
public:
    virtual ~base() = default;

    virtual void set_resolution(double x, double y)
    {
        sx = x;
        sy = y;
    }
    virtual std::pair<double, double> resolution() const { return {sx, sy}; }
    virtual std::pair<float, float> resolution_per_mm() const { return {float(sx / 1000.0), float(sy / 1000.0)}; }
    virtual pattern create_subcanvas(double width, double height) = 0;
    // Optional facilities; only the gradient fill is asked for.
    virtual bool capability_1() const { return false; }
    virtual bool supports_gradient_fill() const { return false; }
    virtual bool capability_3() const { return false; }
    virtual bool capability_4() const { return false; }
    virtual bool capability_5() const { return false; }
    virtual void hook_1() {}
    virtual void hook_2() {}
    virtual void pattern_fill(pattern image) = 0;
    virtual void clear(const colour& c) = 0;
    virtual void draw_subcanvas(const point& position, pattern image, const conformal_matrix& transform) = 0;
    virtual void draw_polyline(const point* first, const point* last, const colour& c, double width,
                               line_style style) = 0;
    virtual void draw_polygon(const point* first, const point* last, const colour& c, double width,
                              line_style style) = 0;
    virtual void fill_polygon(const point* first, const point* last, const colour& c) = 0;
    virtual void pattern_fill_polygon(const point* first, const point* last, pattern image) = 0;
    virtual void fill_gradient_triangle(const point* first, const point* last, const std::vector<colour>& colours) = 0;
    virtual void draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                              line_style style, double angle) = 0;
    virtual void fill_ellipse(const point& centre, double width, double height, const colour& c, double angle) = 0;
    virtual void pattern_fill_ellipse(const point& centre, double width, double height, pattern image,
                                      double angle) = 0;
    virtual void draw_arc(const point& centre, double width, double height, double start, double end, const colour& c,
                          double line_width, line_style style, double angle) = 0;
    virtual void fill_pie(const point& centre, double width, double height, double start, double end, const colour& c,
                          double angle) = 0;
    virtual void draw_area(const Rux::cg::area& a, const colour& c, double line_width, line_style style) = 0;
    // The first ring is the outline, every later ring of at least 3 points a hole.
    virtual void fill_holed_polygon(const ring* first, const ring* last, const colour& c) = 0;
    virtual void fill_area(const Rux::cg::area& a, const colour& c) = 0;
    virtual void pattern_fill_holed_polygon(const ring* first, const ring* last, pattern image) = 0;
    virtual void pattern_fill_area(const Rux::cg::area& a, pattern image) = 0;
    virtual void draw_text(const point& position, const std::u16string& text, const colour& c,
                           const font_descriptor& font, text_anchor anchor) = 0;
    virtual void draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                                   const font_descriptor& font, text_anchor anchor) = 0;
    // Text metrics in metres; a canvas without text support measures everything as 0.
    virtual double text_width(const std::u16string&, const font_descriptor&) const { return 0.0; }
    virtual double text_ascent(const font_descriptor&) const { return 0.0; }
    virtual double text_descent(const font_descriptor&) const { return 0.0; }
    virtual double text_size(const font_descriptor&) const { return 0.0; }
    virtual double text_line_height(const font_descriptor&) const { return 0.0; }
    virtual void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                                    const bitmap_i<premultiplied_rgba_pixel>& bitmap) = 0;
    virtual void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                                    const bitmap_i<rgba_pixel>& bitmap) = 0;
    virtual void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                                    const bitmap_i<rgb_pixel>& bitmap) = 0;
    virtual void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                                    const bitmap_i<palette_pixel>& bitmap) = 0;
    virtual void draw_bitmap(const point& position, const bitmap_i<premultiplied_rgba_pixel>& bitmap) = 0;
    virtual void draw_bitmap(const point& position, const bitmap_i<rgba_pixel>& bitmap) = 0;
    virtual void draw_bitmap(const point& position, const bitmap_i<rgb_pixel>& bitmap) = 0;
    virtual void draw_bitmap(const point& position, const bitmap_i<palette_pixel>& bitmap) = 0;

protected:
    double sx = default_resolution;
    double sy = default_resolution;
};

// An off-screen canvas of a fixed size, used as fill pattern and as image (icons). `anchor` is the
// point that draw_subcanvas places on its position.
class subcanvas : public virtual base
{
public:
    double width = 0.0;
    double height = 0.0;
    point anchor;
};

// Forwards every operation to a target canvas it does not own.
class adapter_base : public base
{
public:
    explicit adapter_base(base& target) : m_target(target) {}

    void set_resolution(double x, double y) override;
    std::pair<double, double> resolution() const override { return m_target.resolution(); }
    std::pair<float, float> resolution_per_mm() const override { return m_target.resolution_per_mm(); }
    pattern create_subcanvas(double width, double height) override { return m_target.create_subcanvas(width, height); }
    bool capability_1() const override { return m_target.capability_1(); }
    bool supports_gradient_fill() const override { return m_target.supports_gradient_fill(); }
    bool capability_3() const override { return m_target.capability_3(); }
    bool capability_4() const override { return m_target.capability_4(); }
    bool capability_5() const override { return m_target.capability_5(); }
    void hook_1() override { m_target.hook_1(); }
    void hook_2() override { m_target.hook_2(); }
    void pattern_fill(pattern image) override { m_target.pattern_fill(std::move(image)); }
    void clear(const colour& c) override { m_target.clear(c); }
    void draw_subcanvas(const point& position, pattern image, const conformal_matrix& transform) override
    {
        m_target.draw_subcanvas(position, std::move(image), transform);
    }
    void draw_polyline(const point* first, const point* last, const colour& c, double width, line_style style) override
    {
        m_target.draw_polyline(first, last, c, width, style);
    }
    void draw_polygon(const point* first, const point* last, const colour& c, double width, line_style style) override
    {
        m_target.draw_polygon(first, last, c, width, style);
    }
    void fill_polygon(const point* first, const point* last, const colour& c) override
    {
        m_target.fill_polygon(first, last, c);
    }
    void pattern_fill_polygon(const point* first, const point* last, pattern image) override
    {
        m_target.pattern_fill_polygon(first, last, std::move(image));
    }
    void fill_gradient_triangle(const point* first, const point* last, const std::vector<colour>& colours) override
    {
        m_target.fill_gradient_triangle(first, last, colours);
    }
    void draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                      line_style style, double angle) override
    {
        m_target.draw_ellipse(centre, width, height, c, line_width, style, angle);
    }
    void fill_ellipse(const point& centre, double width, double height, const colour& c, double angle) override
    {
        m_target.fill_ellipse(centre, width, height, c, angle);
    }
    void pattern_fill_ellipse(const point& centre, double width, double height, pattern image, double angle) override
    {
        m_target.pattern_fill_ellipse(centre, width, height, std::move(image), angle);
    }
    void draw_arc(const point& centre, double width, double height, double start, double end, const colour& c,
                  double line_width, line_style style, double angle) override
    {
        m_target.draw_arc(centre, width, height, start, end, c, line_width, style, angle);
    }
    void fill_pie(const point& centre, double width, double height, double start, double end, const colour& c,
                  double angle) override
    {
        m_target.fill_pie(centre, width, height, start, end, c, angle);
    }
    void draw_area(const Rux::cg::area& a, const colour& c, double line_width, line_style style) override
    {
        m_target.draw_area(a, c, line_width, style);
    }
    void fill_holed_polygon(const ring* first, const ring* last, const colour& c) override
    {
        m_target.fill_holed_polygon(first, last, c);
    }
    void fill_area(const Rux::cg::area& a, const colour& c) override { m_target.fill_area(a, c); }
    void pattern_fill_holed_polygon(const ring* first, const ring* last, pattern image) override
    {
        m_target.pattern_fill_holed_polygon(first, last, std::move(image));
    }
    void pattern_fill_area(const Rux::cg::area& a, pattern image) override
    {
        m_target.pattern_fill_area(a, std::move(image));
    }
    void draw_text(const point& position, const std::u16string& text, const colour& c, const font_descriptor& font,
                   text_anchor anchor) override
    {
        m_target.draw_text(position, text, c, font, anchor);
    }
    void draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                           const font_descriptor& font, text_anchor anchor) override
    {
        m_target.draw_rotated_text(position, angle, text, c, font, anchor);
    }
    double text_width(const std::u16string& text, const font_descriptor& font) const override
    {
        return m_target.text_width(text, font);
    }
    double text_ascent(const font_descriptor& font) const override { return m_target.text_ascent(font); }
    double text_descent(const font_descriptor& font) const override { return m_target.text_descent(font); }
    double text_size(const font_descriptor& font) const override { return m_target.text_size(font); }
    double text_line_height(const font_descriptor& font) const override { return m_target.text_line_height(font); }
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<premultiplied_rgba_pixel>& bitmap) override
    {
        m_target.draw_bitmap_scaled(position, width, height, angle, bitmap);
    }
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<rgba_pixel>& bitmap) override
    {
        m_target.draw_bitmap_scaled(position, width, height, angle, bitmap);
    }
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<rgb_pixel>& bitmap) override
    {
        m_target.draw_bitmap_scaled(position, width, height, angle, bitmap);
    }
    void draw_bitmap_scaled(const point& position, double width, double height, double angle,
                            const bitmap_i<palette_pixel>& bitmap) override
    {
        m_target.draw_bitmap_scaled(position, width, height, angle, bitmap);
    }
    void draw_bitmap(const point& position, const bitmap_i<premultiplied_rgba_pixel>& bitmap) override
    {
        m_target.draw_bitmap(position, bitmap);
    }
    void draw_bitmap(const point& position, const bitmap_i<rgba_pixel>& bitmap) override
    {
        m_target.draw_bitmap(position, bitmap);
    }
    void draw_bitmap(const point& position, const bitmap_i<rgb_pixel>& bitmap) override
    {
        m_target.draw_bitmap(position, bitmap);
    }
    void draw_bitmap(const point& position, const bitmap_i<palette_pixel>& bitmap) override
    {
        m_target.draw_bitmap(position, bitmap);
    }

protected:
    base& m_target;
};

// Turns the geometry of every drawing operation by an angle about a centre before forwarding it;
// sizes, widths and colours pass unchanged. Pattern fills, subcanvases, gradient triangles, area
// outlines and bitmaps reach the target unrotated; pattern-filled areas are dropped.
class rotate_adapter : public adapter_base
{
public:
    rotate_adapter(base& target, const point& centre, double angle);

    void draw_polyline(const point* first, const point* last, const colour& c, double width, line_style style) override;
    void draw_polygon(const point* first, const point* last, const colour& c, double width, line_style style) override;
    void fill_polygon(const point* first, const point* last, const colour& c) override;
    void draw_ellipse(const point& centre, double width, double height, const colour& c, double line_width,
                      line_style style, double angle) override;
    void fill_ellipse(const point& centre, double width, double height, const colour& c, double angle) override;
    void draw_arc(const point& centre, double width, double height, double start, double end, const colour& c,
                  double line_width, line_style style, double angle) override;
    void fill_pie(const point& centre, double width, double height, double start, double end, const colour& c,
                  double angle) override;
    void fill_holed_polygon(const ring* first, const ring* last, const colour& c) override;
    void fill_area(const Rux::cg::area& a, const colour& c) override;
    void pattern_fill_area(const Rux::cg::area&, pattern) override {}
    void draw_text(const point& position, const std::u16string& text, const colour& c, const font_descriptor& font,
                   text_anchor anchor) override;
    void draw_rotated_text(const point& position, double angle, const std::u16string& text, const colour& c,
                           const font_descriptor& font, text_anchor anchor) override;

    double angle() const { return m_angle; }
    const conformal_matrix& matrix() const { return m_matrix; }

private:
    std::vector<point> turned(const point* first, const point* last) const;

    double m_angle;
    conformal_matrix m_matrix;
};

// The corners (x0, y0), (x1, y0), (x1, y1), (x0, y1) of a box given as min x, min y, max x, max y.
struct box
{
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
};

void draw_line(base& canvas, const point& from, const point& to, const colour& c, double width);
void draw_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& c, double width);
void draw_rectangle(base& canvas, const box& b, const colour& c, double width);
void fill_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& c);
void fill_rectangle(base& canvas, const box& b, const colour& c);
void fill_and_draw_rectangle(base& canvas, const point& corner1, const point& corner2, const colour& fill,
                             const colour& line, double width);
void draw_cross(base& canvas, const point& centre, double half_size, const colour& c, double width, double angle);
// The tip points along `bearing`, clockwise from the device's up direction.
void draw_arrow(base& canvas, const point& centre, double half_length, const colour& c, double width, double bearing);
// Nothing is drawn for fewer than 2 corners.
void draw_regular_polygon(base& canvas, const point& centre, double radius, unsigned corners, const colour& c,
                          double width, double angle);
void fill_regular_polygon(base& canvas, const point& centre, double radius, unsigned corners, const colour& c,
                          double angle);

} // namespace Rux::canvas
