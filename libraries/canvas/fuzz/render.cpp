// Draws models read from arbitrary bytes through quick draw and the renderer onto a canvas that
// only records: clipping, thinning, labels, soundings and meshes must neither crash nor read out of
// bounds whatever the coordinates, indices and styles are.
#include <cstdint>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

#include "libraries/cad/payload_reader.h"
#include "libraries/cad/primitive.h"
#include "libraries/cad/tag.h"
#include "libraries/canvas/projection.h"
#include "libraries/canvas/quick_draw.h"
#include "libraries/canvas/renderer.h"
#include "libraries/canvas/tests/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Rux::cad::group> model;
    try
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        model = Rux::ylm::read_model(in);
    }
    catch (const std::exception&) // read errors are the reader's business
    {
        return 0;
    }
    using namespace Rux::cad::draw2d;
    for (const bool geographic : {false, true})
    {
        if (geographic)
            model->string_properties.set(Rux::cad::tag("wkte"), "WGS84");
        Rux::canvas::testing::recording_canvas canvas;
        try
        {
            quick_draw(*model, canvas, bbox{0.0, 0.0, 0.2, 0.1, true}, Rux::color{1, 1, 1, 1}, false);
        }
        catch (const std::logic_error&) // a drawing without a box
        {}
        catch (const std::runtime_error&) // a malformed colour scale
        {}
    }

    // A turned view over the raw display list, meshes as dots and as triangles.
    std::unique_ptr<primitive> display;
    try
    {
        display = make_projection(*model, nullptr, 0.01, true, false, "m");
    }
    catch (const std::runtime_error&)
    {
        return 0;
    }
    if (!display)
        return 0;
    const double a = std::numbers::pi / 6;
    const Rux::canvas::conformal_matrix view{
        0.01 * std::cos(a), 0.01 * std::sin(a), -0.01 * std::sin(a), 0.01 * std::cos(a), 0.1, 0.05};
    for (const bool triangles : {true, false})
    {
        Rux::canvas::testing::recording_canvas canvas;
        renderer r(canvas, view, Rux::vertex<double>{0.2, 0.1});
        r.draw_triangles = triangles;
        r.clip_triangles_by_box = triangles;
        r.sounding_sign_mode = triangles ? 0 : 1;
        display->accept(r);
    }
    return 0;
}
