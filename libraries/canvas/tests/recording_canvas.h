/*
 * Stands in for a real canvas and turns each drawing call into one record, appended to a public
 * list that a test can inspect. The overrides pass their arguments to log, or to log_range for a
 * pair of point pointers, and both end in a single push_back. Calls with rings or text then
 * complete the record they have just added through calls.back(), so logging has to come first.
 * Points, rings and text are copied, so the records stay valid after the caller's buffers are
 * gone.
 */
#pragma once
// A canvas that draws nothing and logs every call with its arguments, so that tests see exactly
// what reached the device.
#include <string>
#include <vector>

#include "libraries/canvas/canvas.h"

namespace Rux::canvas::testing
{

// One record for all kinds of call. Fields that a call does not use stay empty or at their
// default, and overloads that share a name also share it here.
struct call
{
    std::string name;
    std::vector<point> points;   // point ranges, centres and positions
    std::vector<double> numbers; // sizes, widths, angles, styles in argument order
    std::vector<std::vector<point>> rings;
    std::u16string text;
    colour c;
};

class recording_canvas : public virtual base
{
public:
    // Grows in call order, and nothing in the class empties it; clear() is itself a logged drawing
    // call. A later call can reallocate the list, so references to its elements should not be kept
    // across drawing.
    std::vector<call> calls;

    pattern create_subcanvas(double w, double h) override
    {
        log("create_subcanvas", {}, {w, h});
        // No subcanvas is made, so code that draws through the result must cope with a null
        // pattern.
        return nullptr;
    }
    void pattern_fill(pattern) override { log("pattern_fill", {}, {}); }
    void clear(const colour& c) override { log("clear", {}, {}, c); }
    // Keeps the position only; the pattern and the matrix are not part of the record.
    void draw_subcanvas(const point& p, pattern, const conformal_matrix&) override { log("draw_subcanvas", {p}, {}); }
    void draw_polyline(const point* f, const point* l, const colour& c, double w, line_style s) override
    {
        // The double() cast is needed for the style to fit in a braced list of doubles, where a
        // narrowing conversion would not compile.
        log_range("draw_polyline", {f, l}, {w, double(s)}, c);
    }
    void draw_polygon(const point* f, const point* l, const colour& c, double w, line_style s) override
    {
        log_range("draw_polygon", {f, l}, {w, double(s)}, c);
    }
    void fill_polygon(const point* f, const point* l, const colour& c) override
    {
        log_range("fill_polygon", {f, l}, {}, c);
    }
    void pattern_fill_polygon(const point* f, const point* l, pattern) override
    {
        log_range("pattern_fill_polygon", {f, l}, {});
    }
    void fill_gradient_triangle(const point* f, const point* l, const std::vector<colour>&) override
    {
        // The vertex colours are not recorded, so c stays at its default.
        log_range("fill_gradient_triangle", {f, l}, {});
    }
    void draw_ellipse(const point& p, double w, double h, const colour& c, double lw, line_style s, double a) override
    {
        // The colour goes to its own field, so the numbers close up around it. Width 4, height 2,
        // line width 0.5, style 1 and angle 30 give {4, 2, 0.5, 1, 30}; the angle is at index 4
        // here but at index 2 for fill_ellipse.
        log("draw_ellipse", {p}, {w, h, lw, double(s), a}, c);
    }
    void fill_ellipse(const point& p, double w, double h, const colour& c, double a) override
    {
        log("fill_ellipse", {p}, {w, h, a}, c);
    }
    void pattern_fill_ellipse(const point& p, double w, double h, pattern, double a) override
    {
        log("pattern_fill_ellipse", {p}, {w, h, a});
    }
    void draw_arc(const point& p, double w, double h, double s0, double s1, const colour& c, double lw, line_style s,
                  double a) override
    {
        // Both arc angles come before the line width, which puts the rotation at index 6; fill_pie
        // has no line width or style, and its rotation is at index 4.
        log("draw_arc", {p}, {w, h, s0, s1, lw, double(s), a}, c);
    }
    void fill_pie(const point& p, double w, double h, double s0, double s1, const colour& c, double a) override
    {
        log("fill_pie", {p}, {w, h, s0, s1, a}, c);
    }
    void draw_area(const Rux::cg::area& a, const colour& c, double lw, line_style s) override
    {
        log("draw_area", {}, {lw, double(s)}, c);
        // back() is the record that log has just pushed. Moving this line above the call would
        // change the previous record, or access an empty list.
        calls.back().rings = rings_of(a);
    }
    void fill_holed_polygon(const ring* f, const ring* l, const colour& c) override
    {
        log("fill_holed_polygon", {}, {}, c);
        // Copies the rings from f up to but not including l; equal pointers leave the list empty.
        calls.back().rings.assign(f, l);
    }
    void fill_area(const Rux::cg::area& a, const colour& c) override
    {
        log("fill_area", {}, {}, c);
        calls.back().rings = rings_of(a);
    }
    void pattern_fill_holed_polygon(const ring* f, const ring* l, pattern) override
    {
        log("pattern_fill_holed_polygon", {}, {});
        calls.back().rings.assign(f, l);
    }
    void pattern_fill_area(const Rux::cg::area& a, pattern) override
    {
        log("pattern_fill_area", {}, {});
        calls.back().rings = rings_of(a);
    }
    void draw_text(const point& p, const std::u16string& t, const colour& c, const font_descriptor& f,
                   text_anchor anchor) override
    {
        // The numbers are family, style, size and anchor. draw_rotated_text puts its angle in
        // front, which shifts each of them by one.
        log("draw_text", {p}, {double(f.family), double(f.style), double(f.size), double(anchor)}, c);
        calls.back().text = t;
    }
    void draw_rotated_text(const point& p, double a, const std::u16string& t, const colour& c, const font_descriptor& f,
                           text_anchor anchor) override
    {
        log("draw_rotated_text", {p}, {a, double(f.family), double(f.style), double(f.size), double(anchor)}, c);
        calls.back().text = t;
    }
    void draw_bitmap_scaled(const point& p, double w, double h, double a,
                            const bitmap_i<premultiplied_rgba_pixel>&) override
    {
        // The four overloads differ only in pixel type and write the same record, so the log does
        // not tell which one was called. The bitmap itself is not recorded.
        log("draw_bitmap_scaled", {p}, {w, h, a});
    }
    void draw_bitmap_scaled(const point& p, double w, double h, double a, const bitmap_i<rgba_pixel>&) override
    {
        log("draw_bitmap_scaled", {p}, {w, h, a});
    }
    void draw_bitmap_scaled(const point& p, double w, double h, double a, const bitmap_i<rgb_pixel>&) override
    {
        log("draw_bitmap_scaled", {p}, {w, h, a});
    }
    void draw_bitmap_scaled(const point& p, double w, double h, double a, const bitmap_i<palette_pixel>&) override
    {
        log("draw_bitmap_scaled", {p}, {w, h, a});
    }
    void draw_bitmap(const point& p, const bitmap_i<premultiplied_rgba_pixel>&) override
    {
        log("draw_bitmap", {p}, {});
    }
    void draw_bitmap(const point& p, const bitmap_i<rgba_pixel>&) override { log("draw_bitmap", {p}, {}); }
    void draw_bitmap(const point& p, const bitmap_i<rgb_pixel>&) override { log("draw_bitmap", {p}, {}); }
    void draw_bitmap(const point& p, const bitmap_i<palette_pixel>&) override { log("draw_bitmap", {p}, {}); }

private:
    // Rebuilds each point from x and y as a canvas point. An edge without points still gives an
    // empty ring, so ring i always belongs to edge i.
    static std::vector<std::vector<point>> rings_of(const Rux::cg::area& a)
    {
        std::vector<std::vector<point>> out;
        for (const auto& e : a.edges)
        {
            out.emplace_back();
            for (const auto& p : e.points)
                out.back().push_back({p.x, p.y});
        }
        return out;
    }
    // Lets an override pass its two pointers as a single braced argument; l points one past the
    // last point.
    struct range
    {
        const point* f;
        const point* l;
    };
    void log(const char* name, std::vector<point> pts, std::vector<double> numbers, const colour& c = {})
    {
        // The braces fill the members of call by position, so their order here must match the
        // struct. The two empty ones are rings and text, which the callers set afterwards.
        calls.push_back({name, std::move(pts), std::move(numbers), {}, {}, c});
    }
    void log_range(const char* name, range r, std::vector<double> numbers, const colour& c = {})
    {
        // Copies the points before handing over to log. With f equal to l the call is still
        // logged, just without points.
        log(name, std::vector<point>(r.f, r.l), std::move(numbers), c);
    }
};

} // namespace Rux::canvas::testing
