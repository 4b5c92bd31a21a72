/*
 * Renders a model or display list into a temporary bitmap and then copies that bitmap to the
 * caller's painter. Both public overloads forward to one template, and the registered callback
 * unpacks a type-erased request, calls the model overload and turns standard exceptions into a
 * false result.
 */
#include "libraries/canvas/qt/render_to_dc.h"

#include <iostream>

#include "libraries/cad/primitive.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/canvas/bitmap.h"
#include "libraries/canvas/qt/gdiplus.h"
#include "libraries/canvas/quick_draw.h"

namespace Rux::canvas
{
namespace
{
constexpr double pixels_per_metre = 3000.0;

template <class Drawing>
void render(const Drawing& drawing, QPainter& painter, const QRect& rect, const Rux::color& background,
            bool hide_labels)
{
    const int w = rect.width(), h = rect.height();
    // A negative size becomes 0 here, because converting -1 to unsigned would ask for a gigantic
    // bitmap.
    bitmap<rgba_pixel> image(unsigned(std::max(0, w)), unsigned(std::max(0, h)));
    image.resolution_x = image.resolution_y = pixels_per_metre;
    {
        gdiplus canvas(image, pixels_per_metre, pixels_per_metre);
        // The box is the pixel size in metres: 600 pixels wide gives 600 / 3000 = 0.2.
        Rux::cad::draw2d::quick_draw(drawing, canvas,
                                     Rux::cad::draw2d::bbox{0.0, 0.0, w / pixels_per_metre, h / pixels_per_metre, true},
                                     background, hide_labels);
    } // the bitmap canvas ends here, so every pixel is in the bitmap
    gdiplus device(painter, pixels_per_metre, pixels_per_metre);
    // The same scale places the copy: a left edge of 150 becomes 0.05 m, which the canvas maps
    // back to 150 units of the painter's incoming transform.
    device.draw_bitmap({rect.left() / pixels_per_metre, rect.top() / pixels_per_metre}, image);
}
} // namespace

void render_to_dc(const Rux::cad::group& model, QPainter& painter, const QRect& rect, const Rux::color& background,
                  bool hide_labels)
{
    render(model, painter, rect, background, hide_labels);
}

void render_to_dc(const Rux::cad::draw2d::primitive& drawing, QPainter& painter, const QRect& rect,
                  const Rux::color& background, bool hide_labels)
{
    render(drawing, painter, rect, background, hide_labels);
}

void register_ylm_render_service()
{
    Rux::ylm::register_render_service([](const Rux::cad::group& model, const Rux::ylm::render_request& request) {
        // The cast is unchecked, so the device must really point to a QPainter.
        auto* painter = static_cast<QPainter*>(request.device);
        if (!painter)
            return false;
        const colour background = request.view ? *static_cast<const colour*>(request.view) : colour{};
        try
        {
            render_to_dc(model, *painter,
                         QRect(request.left, request.top, request.right - request.left, request.bottom - request.top),
                         background, request.option != 0);
        }
        catch (const std::exception& e)
        {
            // Only exceptions derived from std::exception end here; others pass on to the caller.
            std::clog << "render: " << e.what() << '\n';
            return false;
        }
        return true;
    });
}

} // namespace Rux::canvas
