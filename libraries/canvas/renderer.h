#pragma once
// Draws a display list onto a canvas. Built for one canvas, one view transform (map units to canvas
// metres) and one visible region in canvas coordinates, then handed to a root primitive's accept.
// Whatever lies outside the view is skipped before any work, lines and areas are clipped to it,
// canvas points closer than `min_segment` are thinned out, and dense point clouds and meshes are
// spaced so that a page costs a bounded number of canvas calls. An area the clipper cannot make
// sense of is skipped (and counted) so that one bad shape does not blank the rest of the view.
#include <list>
#include <vector>

#include "libraries/canvas/canvas.h"
#include "libraries/canvas/display_list.h"
#include "libraries/geometry/area.h"

namespace Rux::cad::draw2d
{

using colour_filter = const Rux::color* (*)(Rux::color* out, const Rux::color* colour, const primitive& source);
using width_filter = float (*)(float width, const primitive& source);

struct clip_result
{
    bool accepted = false;
    double t0 = 0.0;
    double t1 = 1.0;
};

// Liang-Barsky: the parameter range of p->q inside the box.
clip_result clip_segment(const Rux::vertex<double>& p, const Rux::vertex<double>& q, const bbox& box);
// The runs of a polyline inside the box, each a separate vector.
std::list<std::vector<Rux::vertex<double>>> clip_polyline(const std::vector<Rux::vertex<double>>& vertices,
                                                          const bbox& box);
// Area centroid of a closed ring; (0, 0) below 3 points.
Rux::vertex<double> polygon_centroid(const std::vector<Rux::cg::point>& ring);
// Turns an angle by half a turn when it would put text upside down.
double upright_angle(double angle);
double segment_length(const Rux::vertex<double>& a, const Rux::vertex<double>& b);

class renderer : public visitor
{
public:
    // Viewport: the rectangle (0, 0)..size grown by 0.5 mm on every side.
    renderer(Rux::canvas::base& canvas, const Rux::canvas::conformal_matrix& transform,
             const Rux::vertex<double>& size);
    renderer(Rux::canvas::base& canvas, const Rux::canvas::conformal_matrix& transform, const Rux::cg::area& viewport);
    // Viewport: the whole sub-canvas.
    renderer(Rux::canvas::subcanvas& target, const Rux::canvas::conformal_matrix& transform);

    void set_scale_denominator(double x) { scale = 1.0 / x; }
    void clear_filters();

    void visit(const triangle_mesh& m) override;
    void visit(const text_label& t) override;
    void visit(const point_cloud& c) override;
    void visit(const icon_predefined& i) override;
    void visit(const icon& i) override;
    void visit(const area& a) override;
    void visit(const circle& c) override;
    void visit(const line& l) override;
    void visit(const point& p) override;
    bool enter(const group& g) override;
    void leave(const group&) override {}

    colour_filter line_colour_filter = nullptr;
    width_filter line_width_filter = nullptr;
    colour_filter fill_colour_filter = nullptr;
    colour_filter text_colour_filter = nullptr;
    Rux::canvas::base& canvas;
    Rux::canvas::conformal_matrix transform;
    Rux::cg::area viewport;
    bbox world_box;
    bbox device_box;
    double min_segment = 0.0003;
    double scale = 1.0;
    double rotation = 0.0;
    bool draw_triangles = true;
    double icon_label_gap = 0.001;
    bool clip_triangles_by_box = true;
    bool hide_labels = false;
    int sounding_decimals = 1;
    double sounding_angle = 0.0;
    int sounding_sign_mode = 2;
    // Areas left out because the clipper refused their rings.
    int skipped_areas = 0;

private:
    void update_viewport();
    Rux::canvas::point to_canvas(const Rux::vertex<double>& p) const { return transform({p.x, p.y}); }
    bool in_view(double x, double y) const;
    bool may_be_in_view(const bbox& b) const;
    bool label_shows(const text_attributes& t) const;
    void thin(std::vector<Rux::canvas::point>& points) const;
    void draw_device_line(const line& l, std::vector<Rux::canvas::point>& points);
    void draw_icon(const Rux::canvas::point& position, const icon_attributes& icon, double angle);
    void draw_icon_symbol(const Rux::canvas::point& position, const icon_attributes& icon, double angle);
    void draw_label(const Rux::canvas::point& position, const primitive& source, const text_attributes& text,
                    double base_angle);
    void draw_label_beside_icon(Rux::canvas::point position, const primitive& source, const icon_attributes& icon,
                                const text_attributes& text, double base_angle);
    Rux::color line_colour(const Rux::color& c, const primitive& p) const;
    Rux::color fill_colour(const Rux::color& c, const primitive& p) const;
    float line_width(double w, const primitive& p) const;
};

} // namespace Rux::cad::draw2d
