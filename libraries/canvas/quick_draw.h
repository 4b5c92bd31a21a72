#pragma once
// Draws a whole drawing fitted into a rectangle of a canvas: the rectangle is painted with the
// background, the drawing is centred in it, north up, and scaled to fill it less a 2.5 % margin on
// the tighter side. The display-list form draws a list as it is; the model form projects a CAD
// model first (through Mercator when the model is geographic WGS 84).
#include "libraries/canvas/canvas.h"
#include "libraries/canvas/display_list.h"

namespace Rux::cad
{
class group;
}

namespace Rux::cad::draw2d
{

// std::logic_error for an empty or inverted target and for a drawing whose box was never measured.
void quick_draw(const primitive& drawing, Rux::canvas::base& canvas, const bbox& target, const Rux::color& background,
                bool hide_labels);
// A model whose root is hidden paints the background only.
void quick_draw(const Rux::cad::group& model, Rux::canvas::base& canvas, const bbox& target,
                const Rux::color& background, bool hide_labels);

} // namespace Rux::cad::draw2d
