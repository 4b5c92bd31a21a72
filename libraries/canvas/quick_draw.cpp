/*
 * Fits a drawing into a rectangle of a canvas. The model overload builds a display list, measures
 * its boxes and passes it to the display-list overload, which paints the background, derives a
 * view matrix from the measured box and the target, and sends the list through a renderer. The
 * order matters: scale and centre come from the measured box, so an unmeasured list is refused.
 */
#include "libraries/canvas/quick_draw.h"

#include <algorithm>
#include <numbers>
#include <stdexcept>

#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/projection.h"
#include "libraries/canvas/renderer.h"
#include "libraries/geo2/projections/mercator.h"

namespace Rux::cad::draw2d
{
namespace
{
void check_target(const bbox& target)
{
    if (target.max_x - target.min_x <= 0.0 || target.max_y - target.min_y <= 0.0)
        throw std::logic_error("invalid width/height passed to quick_draw()");
}

void paint_background(Rux::canvas::base& canvas, const bbox& t, const Rux::color& background)
{
    const Rux::canvas::point corners[] = {
        {t.min_x, t.min_y}, {t.max_x, t.min_y}, {t.max_x, t.max_y}, {t.min_x, t.max_y}};
    canvas.fill_polygon(corners, corners + 4, background);
}
} // namespace

void quick_draw(const primitive& drawing, Rux::canvas::base& canvas, const bbox& target, const Rux::color& background,
                bool hide_labels)
{
    check_target(target);
    const bbox b = drawing.bounding_box();
    if (b.inverted())
        throw std::logic_error("'drawing' does not have a bounding box defined.");
    paint_background(canvas, target, background);
    const double bw = b.max_x - b.min_x, bh = b.max_y - b.min_y;
    // A box without width or height would divide by zero in the scale below, so such a drawing
    // leaves just the background.
    if (bw == 0.0 || bh == 0.0)
        return;
    const double tw = target.max_x - target.min_x, th = target.max_y - target.min_y;
    // A 200 by 100 drawing in a 0.2 by 0.2 target gives ratios 0.001 and 0.002, so s is 0.00095
    // and the result is 0.19 wide and 0.095 high.
    const double s = 0.95 * std::min(tw / bw, th / bh);
    const double bcx = (b.min_x + b.max_x) / 2, bcy = (b.min_y + b.max_y) / 2;
    const double tcx = (target.min_x + target.max_x) / 2, tcy = (target.min_y + target.max_y) / 2;
    // The translation sends the box centre to the target centre: s * bcx + tcx - s * bcx leaves
    // tcx. The negative y factor turns north up, as y grows downwards on the canvas.
    const Rux::canvas::conformal_matrix view{s, 0.0, 0.0, -s, tcx - s * bcx, tcy + s * bcy};
    Rux::cg::area viewport;
    viewport.edges.push_back({{{target.min_x, target.min_y},
                               {target.max_x, target.min_y},
                               {target.max_x, target.max_y},
                               {target.min_x, target.max_y}},
                              false});
    renderer r(canvas, view, viewport);
    r.hide_labels = hide_labels;
    drawing.accept(r);
}

void quick_draw(const Rux::cad::group& model, Rux::canvas::base& canvas, const bbox& target,
                const Rux::color& background, bool hide_labels)
{
    check_target(target);
    const std::string wkte = model.string_properties.value_or(Rux::cad::tag("wkte"), std::string());
    // Only a model in geographic WGS 84 goes through Mercator; any other reference is drawn in its
    // own coordinates, since treating grid metres as degrees would draw nonsense.
    const bool geographic = wkte == "WGS84";
    coordinate_function function;
    if (geographic)
    {
        const Rux::geo2::mercator projection;
        // The projection is captured by value because the local object is gone once this block
        // ends.
        function = [projection](const Rux::vertex3d<double, double>& p) {
            constexpr double radians = std::numbers::pi / 180.0;
            return projection.apply({p.x * radians, p.y * radians, p.z});
        };
    }
    const auto display = make_projection(model, function, 0.1, false, geographic, "m");
    if (!display)
    {
        // A hidden root: nothing to measure or draw.
        paint_background(canvas, target, background);
        return;
    }
    boundingbox_visitor boxes;
    display->accept(boxes);
    quick_draw(*display, canvas, target, background, hide_labels);
}

} // namespace Rux::cad::draw2d
