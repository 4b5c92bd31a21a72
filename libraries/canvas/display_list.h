#pragma once
// The display list: the drawable form of a CAD model. A tree of primitives in map coordinates (x east,
// y north) made by the projection (projection.h), measured by the bounding-box visitor below and
// drawn onto a canvas by the renderer. A group owns its children; every other kind is a leaf. Labels
// and symbols are described by two attribute blocks shared by several kinds. Read-only walks use
// `visitor`, walks that write into the primitives `modifying_visitor`; `tandem_visitor` hears of
// each CAD primitive and the display primitive made from it while the projection runs.
#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "libraries/canvas/canvas.h"
#include "libraries/canvas/interpolate_map.h"
#include "libraries/geometry/area.h"
#include "libraries/geometry/triangle_mesh.h"
#include "libraries/util/ColourScale.h"
#include "libraries/util/vertex.h"

namespace Rux::cad
{
class primitive;
class area;
class line;
} // namespace Rux::cad

namespace Rux::cad::draw2d
{

// Min x, min y, max x, max y. `defined` says the box holds data: a drawing whose only point lies
// at (0, 0) has the box (0, 0, 0, 0) and is not empty. A box whose max lies below its min was never
// measured (the answer of kinds that keep no box).
struct bbox
{
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    bool defined = false;

    static bbox undefined()
    {
        constexpr double big = std::numeric_limits<double>::max();
        return {big, big, -big, -big, false};
    }
    static bbox of_point(double x, double y) { return {x, y, x, y, true}; }
    bool empty() const { return !defined; }
    bool inverted() const { return max_x < min_x || max_y < min_y; }
    // Takes b when this box is empty, else the union of the two.
    void merge(const bbox& b);
    bool operator==(const bbox&) const = default;
};

class visitor;
class modifying_visitor;

class primitive
{
public:
    virtual ~primitive() = default;
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;
    // Kinds that keep no box answer the never-measured box.
    virtual bbox bounding_box() const { return bbox::undefined(); }

    double scam = 0.0; // carried from the CAD primitive, not interpreted here
    bool hidden = false;
    int id = 0;

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

// For the owning containers, which copy through clone.
inline primitive* new_clone(const primitive& p)
{
    return p.clone().release();
}

// A label: its text, placement and font, resolved from the CAD primitive's properties.
class text_attributes
{
public:
    text_attributes() = default;
    text_attributes(const Rux::cad::primitive& source, const Rux::color& default_colour, const float& default_size,
                    int default_anchor);
    text_attributes(const text_attributes&) = default;
    text_attributes& operator=(const text_attributes&) = default;
    virtual ~text_attributes() = default;

    std::u16string text;
    double offset_x = 0.0; // canvas metres from the anchor point
    double offset_y = 0.0;
    int font_family = 0;
    int font_style = 0; // 1 bold, 2 italic, 3 both
    float font_size = 10.0f;
    int anchor = 0;
    Rux::color colour;
    float angle = 0.0f;
    bool angle_follows_view = false;
    bool upright = false;    // never reads upside down
    double world_size = 0.0; // map units; 0: use font_size
    bool hidden = false;
};

// A symbol: which one, its colour and its turn.
class icon_attributes
{
public:
    icon_attributes() = default;
    icon_attributes(const Rux::cad::primitive& source, const Rux::color& default_colour);

    std::string name;
    double offset_x = 0.0;
    double offset_y = 0.0;
    float angle = 0.0f;
    bool angle_follows_view = false;
    bool ital = false;
    int icon = -1; // -1: none
    Rux::color colour;
};

using per_vertex_values = std::unordered_map<int, std::vector<double>>;

// Per-point tables of a cloud, kept with it and otherwise left alone.
template <class T> using point_table = std::vector<std::pair<std::uint32_t, std::vector<T>>>;

#define RUX_DRAW2D_LEAF(kind)                                                                                          \
    std::unique_ptr<primitive> clone() const override                                                                  \
    {                                                                                                                  \
        return std::make_unique<kind>(*this);                                                                          \
    }                                                                                                                  \
    void accept(visitor& v) const override;                                                                            \
    void accept(modifying_visitor& v) override;

class area : public primitive, public Rux::cg::area, public text_attributes, public icon_attributes
{
public:
    RUX_DRAW2D_LEAF(area)
    bbox bounding_box() const override { return box; }

    Rux::color fill_colour;
    Rux::color line_colour;
    double line_width = 0.0003;
    int line_style = 0;
    bbox box;
};

class circle : public primitive, public text_attributes, public icon_attributes
{
public:
    RUX_DRAW2D_LEAF(circle)
    bbox bounding_box() const override { return box; }

    Rux::vertex<double> centre;
    double radius = 0.0; // map units
    Rux::color line_colour;
    double line_width = 0.0003;
    int line_style = 0;
    bbox box;
    int label_placement = 1;
    int icon_placement = 2;
    per_vertex_values vertex_values;
};

class group : public primitive, public boost::ptr_vector<primitive>
{
public:
    group() = default;
    group(const group&) = default;
    group& operator=(const group&) = default;
    RUX_DRAW2D_LEAF(group)
    bbox bounding_box() const override { return box; }

    bbox box;
};

class icon_predefined : public primitive
{
public:
    RUX_DRAW2D_LEAF(icon_predefined)

    Rux::vertex<double> position;
    int symbol = 0;
    Rux::color colour;
    float angle = 0.0f;
    bool angle_follows_view = false;
};

// A symbol by its attribute block at a position. Nothing makes one yet; its visitor slot keeps the
// places of the slots after it.
class icon : public primitive, public icon_attributes
{
public:
    RUX_DRAW2D_LEAF(icon)

    Rux::vertex<double> position;
};

class line : public primitive, public text_attributes, public icon_attributes, public std::vector<Rux::vertex<double>>
{
public:
    RUX_DRAW2D_LEAF(line)
    bbox bounding_box() const override { return box; }

    Rux::color line_colour;
    double line_width = 0.0003;
    int line_style = 0;
    bbox box;
    int label_placement = 1;
    int icon_placement = 2; // -1: no icon
    per_vertex_values vertex_values;
};

class point : public primitive, public text_attributes, public icon_attributes
{
public:
    RUX_DRAW2D_LEAF(point)

    Rux::vertex<double> position;
};

class point_cloud : public primitive, public std::vector<Rux::vertex3d<double, float>>
{
public:
    RUX_DRAW2D_LEAF(point_cloud)
    bbox bounding_box() const override { return box; }

    Rux::color colour{0.0f, 0.0f, 0.0f, 1.0f};
    float point_size = 8.0f; // typographic points
    float world_size = 0.0f; // map units; 0: use point_size
    Rux::interpolate_map<float, Rux::color> colour_scale;
    std::vector<std::pair<std::uint32_t, std::int32_t>> int_properties;
    point_table<std::uint8_t> byte_values;
    point_table<std::int32_t> int_values;
    point_table<float> float_values;
    point_table<double> double_values;
    point_table<Rux::vertex3d<double, double>> vector_values;
    bbox box;
};

class text_label : public primitive, public text_attributes
{
public:
    RUX_DRAW2D_LEAF(text_label)

    Rux::vertex<double> position;
};

class triangle_mesh : public primitive, public Rux::cg::triangle_mesh<Rux::vertex3d<double, double>, unsigned int>
{
public:
    RUX_DRAW2D_LEAF(triangle_mesh)
    bbox bounding_box() const override { return box; }

    Rux::color colour{0.0f, 0.0f, 0.0f, 1.0f};
    bbox box = bbox::undefined();
    Rux::interpolate_map<float, Rux::color> colour_scale;
};

#undef RUX_DRAW2D_LEAF

class visitor
{
public:
    virtual ~visitor() = default;
    virtual void visit(const triangle_mesh&) {}
    virtual void visit(const text_label&) {}
    virtual void visit(const point_cloud&) {}
    virtual void visit(const icon_predefined&) {}
    virtual void visit(const icon&) {}
    virtual void visit(const area&) {}
    virtual void visit(const circle&) {}
    virtual void visit(const line&) {}
    virtual void visit(const point&) {}
    // False: neither the children nor leave are visited.
    virtual bool enter(const group&) { return true; }
    virtual void leave(const group&) {}
};

class modifying_visitor
{
public:
    virtual ~modifying_visitor() = default;
    virtual void visit(triangle_mesh&) {}
    virtual void visit(text_label&) {}
    virtual void visit(point_cloud&) {}
    virtual void visit(icon_predefined&) {}
    virtual void visit(icon&) {}
    virtual void visit(area&) {}
    virtual void visit(circle&) {}
    virtual void visit(line&) {}
    virtual void visit(point&) {}
    virtual bool enter(group&) { return true; }
    virtual void leave(group&) {}
};

// Stores the box of every group and shape; icons enlarge no box. Boxes are not kept up to date by
// later edits: run it again over the root after changing the tree.
class boundingbox_visitor : public modifying_visitor
{
public:
    void visit(triangle_mesh& m) override;
    void visit(text_label& t) override;
    void visit(point_cloud& c) override;
    void visit(area& a) override;
    void visit(circle& c) override;
    void visit(line& l) override;
    void visit(point& p) override;
    bool enter(group& g) override;
    void leave(group& g) override;

private:
    void merge(const bbox& b);

    std::deque<bbox> m_stack;
};

// Told of each CAD primitive and the display primitive just made from it.
class tandem_visitor
{
public:
    virtual ~tandem_visitor() = default;
    virtual void visit(const Rux::cad::area&, area&) {}
    virtual void visit(const Rux::cad::line&, circle&) {}
    virtual void visit(const Rux::cad::line&, line&) {}
};

// A walk over all points of a sequence of rings, skipping empty rings: begin on the first point of
// the first non-empty ring, advance to the next point or the first point of the next non-empty ring.
template <class RingIterator> struct flat_points_iterator
{
    RingIterator ring;
    RingIterator rings_end;
    std::size_t index = 0;

    bool at_end() const { return ring == rings_end; }
};

inline const std::vector<Rux::cg::point>& ring_points(const Rux::cg::area::edge& e)
{
    return e.points;
}
template <class P> const std::vector<P>& ring_points(const std::vector<P>& r)
{
    return r;
}

template <class RingIterator>
flat_points_iterator<RingIterator> flat_points_begin(RingIterator first, RingIterator last)
{
    while (first != last && ring_points(*first).empty())
        ++first;
    return {first, last, 0};
}

template <class RingIterator> void flat_points_next(flat_points_iterator<RingIterator>& it)
{
    if (++it.index < ring_points(*it.ring).size())
        return;
    it.index = 0;
    ++it.ring;
    while (it.ring != it.rings_end && ring_points(*it.ring).empty())
        ++it.ring;
}

template <class RingIterator> const auto& flat_point(const flat_points_iterator<RingIterator>& it)
{
    return ring_points(*it.ring)[it.index];
}

} // namespace Rux::cad::draw2d
