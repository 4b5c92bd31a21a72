// Projects models read from arbitrary bytes into display lists, planar and geographic, with and
// without geodesic range rings: degenerate arcs, NaN and huge radii must neither crash nor make the
// output grow beyond what the flattening limits allow.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "libraries/cad/payload_reader.h"
#include "libraries/canvas/projection.h"

namespace
{
struct counter : Rux::cad::draw2d::visitor
{
    std::size_t vertices = 0;
    void visit(const Rux::cad::draw2d::line& l) override { vertices += l.size(); }
    void visit(const Rux::cad::draw2d::area& a) override
    {
        for (const auto& e : a.edges)
            vertices += e.points.size();
    }
    void visit(const Rux::cad::draw2d::point_cloud& c) override { vertices += c.size(); }
    void visit(const Rux::cad::draw2d::triangle_mesh& m) override { vertices += m.vertices.size(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<Rux::cad::group> model;
    try
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        model = Rux::ylm::read_model(in);
    }
    catch (const std::exception&) // read errors and impossible splines are the reader's business
    {
        return 0;
    }
    for (int form = 0; form < 3; ++form)
    {
        const bool geographic = form != 0;
        std::unique_ptr<Rux::cad::draw2d::primitive> display;
        try
        {
            display = form == 2
                          ? Rux::cad::draw2d::make_projection(*model, nullptr, 0.01, 2, true, geographic, "m", 1.0)
                          : Rux::cad::draw2d::make_projection(*model, nullptr, 0.01, true, geographic, "m");
        }
        catch (const std::runtime_error&) // a malformed colour scale
        {
            continue;
        }
        if (!display)
            continue;
        counter c;
        display->accept(c);
        // Every curve element is flattened to at most 2049 points, every ring to 129, and no element
        // or point fits in fewer than a few bytes.
        if (c.vertices > 2100 * (size + 1))
            __builtin_trap();
        Rux::cad::draw2d::boundingbox_visitor boxes;
        display->accept(boxes);
    }
    return 0;
}
