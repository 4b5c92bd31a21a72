#pragma once
// Draws a CAD model or a display list into a rectangle of any painter (a widget, an image, a PDF
// writer, a printer): the drawing is made off-screen in an RGBA bitmap at 3000 pixels per metre,
// fitted by quick draw, and the finished bitmap goes to the painter in one copy.
#include <QPainter>
#include <QRect>

#include "libraries/canvas/display_list.h"

namespace Rux::cad
{
class group;
}

namespace Rux::canvas
{

// `rect` is in the painter's device pixels. Errors of quick draw leave before the painter is touched.
void render_to_dc(const Rux::cad::group& model, QPainter& painter, const QRect& rect, const Rux::color& background,
                  bool hide_labels);
void render_to_dc(const Rux::cad::draw2d::primitive& drawing, QPainter& painter, const QRect& rect,
                  const Rux::color& background, bool hide_labels);

} // namespace Rux::canvas

namespace Rux::canvas
{
// Makes CYlmFile::Render draw through render_to_dc. The request's device is a QPainter*, its view
// a const Rux::color* background (null: transparent), its option non-zero to hide labels; the
// rectangle's right and bottom are exclusive. A request without a painter, or a model that cannot
// be fitted, answers false.
void register_ylm_render_service();
} // namespace Rux::canvas
