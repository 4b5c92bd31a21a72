// Any bytes as a line-database project read into a CAD model, with every
// layer linked: the reader never throws, and what it builds holds together:
// mesh triangles name their own vertices and run counter-clockwise, lines
// have parts, and every per-vertex table has one value per vertex.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/geometry.h"
#include "libraries/cad/pro_reader.h"
#include "platform/win32/MessageBox.h"

namespace
{

// Never returns, so code after a failed test can rely on the tested condition.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Holds each table to the count the caller passes: with 3 vertices a table of 2 values fails, and
// an element without tables passes.
void check_values(const Rux::cad::geom::vertex_attributes& a, size_t vertices)
{
    for (const auto& [key, values] : a.double_attributes)
        if (values.size() != vertices)
            fail("per-vertex table of another length");
}

// Calls itself for child groups, so stack use grows with the model's nesting.
void check(const Rux::cad::group& g)
{
    for (const Rux::cad::primitive& p : g.children)
    {
        if (auto* child = dynamic_cast<const Rux::cad::group*>(&p))
            check(*child);
        else if (auto* mesh = dynamic_cast<const Rux::cad::triangle_mesh*>(&p))
        {
            const auto& v = mesh->mesh.vertices;
            for (const auto& t : mesh->mesh.triangles)
            {
                // Must precede the fetch below, since operator[] does not check its index; with 3
                // vertices the largest index accepted is 2.
                if (t[0] >= v.size() || t[1] >= v.size() || t[2] >= v.size())
                    fail("triangle names no vertex");
                const auto &a = v[t[0]], &b = v[t[1]], &c = v[t[2]];
                // Twice the signed area in plan: (0,0), (1,0), (0,1) gives 1 and passes, the
                // reverse order gives -1 and fails. Collinear corners give 0 and pass; z plays no
                // part.
                if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0)
                    fail("triangle runs clockwise");
            }
        }
        else if (auto* line = dynamic_cast<const Rux::cad::line*>(&p))
        {
            if (line->parts.empty())
                fail("line without parts");
            // An arc_3d is held to two values per table; other kinds of part go unexamined.
            for (const auto& part : line->parts)
                if (auto* run = dynamic_cast<const Rux::cad::geom::line_3d*>(&part))
                    check_values(*run, run->vertices.size());
                else if (auto* arc = dynamic_cast<const Rux::cad::geom::arc_3d*>(&part))
                    check_values(*arc, 2);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RuxFuzzTempFolder folder("pro-reader");
    static const bool quiet = [] {
        Rux::SetMessageBoxService(std::make_shared<Rux::HeadlessMessageBoxService>([](const auto&) {}));
        std::cout.setstate(std::ios::badbit); // the report's copy on standard output
        return true;
    }();
    (void)quiet;
    folder.Clear();
    const std::string path = folder.Path() + "/model.pro";
    {
        // The inner scope closes the stream, so the bytes are flushed before convert opens the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Rux::cad::pro::reader reader;
    reader.link_distance = 1000;
    reader.link_angle = 170;
    Rux::cad::group model;
    // No try block: an exception escaping convert ends the run as a failure.
    reader.convert(std::u16string(path.begin(), path.end()), model, Rux::geo2::identity(), {});
    check(model);
    return 0;
}
