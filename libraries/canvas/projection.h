#pragma once
// Projection of a CAD model into a display list. Every coordinate passes through a caller's
// coordinate function (a map projection, say); curves are flattened to the tolerance (map units);
// the style of each display primitive (colours, widths, fonts, labels, icons) comes from the CAD
// properties, with what a group sets inherited by everything below it that sets nothing of its own.
// Hidden CAD primitives are left out unless asked for. Geographic sources are longitude and latitude
// in degrees.
#include <memory>
#include <string>

#include "libraries/canvas/display_list.h"
#include "libraries/canvas/geometry_projection.h"

namespace Rux::cad
{
class group;
}

namespace Rux::cad::draw2d
{

// The defaults in force at one level of the group tree.
struct projection_style
{
    explicit projection_style(int icon_placement_default = 2) : icon_placement(icon_placement_default) {}

    Rux::color line_colour{0.0f, 0.0f, 0.0f, 1.0f};
    double line_width = 0.0003;
    int line_style = 0;
    int label_placement = 1;
    int icon_placement;
    Rux::color fill_colour{0.0f, 0.0f, 0.0f, 0.0f};
    int reserved = 1;
    float font_size = 8.0f;
    Rux::color font_colour{0.0f, 0.0f, 0.0f, 1.0f};
    std::string colour_scale;
    int label_hidden = 0;
    bool geodesic_rings = false;
    int icon = -1;
};

// Hidden primitives left out unless show_hidden; range rings drawn as planar circles. Null when the
// model's root is hidden. An empty function stands for the identity.
std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           bool show_hidden, bool geographic, const std::string& unit);
// The caller's tandem visitor hears of every area, full circle and line made; hidden primitives are
// always left out.
std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           tandem_visitor& tandem, bool geographic, const std::string& unit);
// Range rings traced on WGS 84 with radii multiplied by range_scale; icon placement default given.
std::unique_ptr<primitive> make_projection(const Rux::cad::group& model, coordinate_function function, double tolerance,
                                           int icon_placement, bool show_hidden, bool geographic,
                                           const std::string& unit, double range_scale);

} // namespace Rux::cad::draw2d
