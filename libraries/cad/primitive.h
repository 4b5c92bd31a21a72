#pragma once
// The CAD object model: the in-memory form of a geometry block file. A tree of primitives under a
// root group whose direct children are groups (layers); every primitive carries sorted property
// maps keyed by tags, free key/value texts and a numeric identifier (0: not yet assigned). Lines
// and area boundaries own geometry parts (geometry.h). The model knows nothing of files,
// coordinate systems or drawing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/ptr_container/ptr_vector.hpp>

#include "libraries/cad/geometry.h"
#include "libraries/cad/sorted_map.h"
#include "libraries/cad/tag.h"
#include "libraries/geometry/triangle_mesh.h"
#include "libraries/util/ColourScale.h"
#include "libraries/util/vertex.h"

class CSurveyLine;

namespace Rux::cad
{

class visitor;
class modifying_visitor;

using point3 = Rux::vertex3d<double, double>;

class primitive
{
public:
    sorted_map<std::uint32_t, std::int32_t> int_properties;
    sorted_map<std::uint32_t, double> double_properties;
    sorted_map<std::uint32_t, Rux::color> color_properties;
    sorted_map<std::uint32_t, std::string> string_properties;
    sorted_map<std::string, std::string> custom_attributes;
    std::uint32_t id = 0;

    virtual ~primitive() = default;
    // A deep copy of the same class; it keeps the source's identifier.
    virtual std::unique_ptr<primitive> clone() const = 0;
    virtual void accept(visitor& v) const = 0;
    virtual void accept(modifying_visitor& v) = 0;
    virtual std::int32_t kind() const = 0;

    // The colour of the tag, or the fallback when the tag is absent.
    const Rux::color& color_property(std::uint32_t key, const Rux::color& fallback) const
    {
        return color_properties.value_or(key, fallback);
    }
    // The string of the tag, inserting an empty one when absent.
    std::string& string_property_ref(std::uint32_t key) { return string_properties.get_or_insert(key); }

protected:
    primitive() = default;
    primitive(const primitive&) = default;
    primitive& operator=(const primitive&) = default;
};

inline primitive* new_clone(const primitive& p)
{
    return p.clone().release();
}

class point_3d;

class group final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 1;
    boost::ptr_vector<primitive> children;

    group() = default;
    group(const group&) = default;
    group& operator=(const group&) = default;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<group>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }

    // Takes ownership; a null pointer raises boost::bad_pointer and leaves the group unchanged.
    void push_back(primitive* child) { children.push_back(child); }
    void push_back(std::unique_ptr<primitive> child)
    {
        children.push_back(child.get());
        child.release();
    }
    point_3d& add_point(const point3& position);

    // The first direct child whose string property key exists and equals text.
    boost::ptr_vector<primitive>::iterator find_child_by_string(std::uint32_t key, const std::string& text);
    bool any_child(const std::function<bool(const primitive&)>& predicate) const;
    bool remove_first_child(const std::function<bool(const primitive&)>& predicate);
    boost::ptr_vector<primitive>::iterator erase_child(boost::ptr_vector<primitive>::iterator position)
    {
        return children.erase(position);
    }
};

class point_3d final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 2;
    point3 position;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<point_3d>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
};

class line final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 3;
    boost::ptr_vector<geom::primitive> parts;

    line() = default;
    line(const line&) = default;
    line& operator=(const line&) = default;
    // The geometry of a survey line's sections: straight runs as 3D polylines, arcs as 3D arcs,
    // with KPs and the free values as vertex attributes.
    explicit line(const CSurveyLine& survey);

    std::unique_ptr<primitive> clone() const override { return std::make_unique<line>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
    // True when some polyline part ends where it starts (within 1e-4).
    virtual bool is_closed() const;

    void add_element(const geom::primitive& element) { parts.push_back(element.clone().release()); }
    void remove_last_element()
    {
        if (!parts.empty())
            parts.pop_back();
    }
};

class area_edge
{
public:
    boost::ptr_vector<geom::primitive> parts;
    bool inner = false;
};

class area final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 4;
    std::vector<area_edge> edges;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<area>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
};

class point_cloud final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 5;
    std::vector<point3> points;
    sorted_map<std::uint32_t, std::vector<std::uint8_t>> byte_channels;
    sorted_map<std::uint32_t, std::vector<std::int32_t>> int_channels;
    sorted_map<std::uint32_t, std::vector<float>> float_channels;
    sorted_map<std::uint32_t, std::vector<double>> double_channels;
    sorted_map<std::uint32_t, std::vector<std::string>> string_channels;

    // The copy has the points but no channels.
    std::unique_ptr<primitive> clone() const override;
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
};

class triangle_mesh final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 6;
    Rux::cg::triangle_mesh<point3, std::uint32_t> mesh;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<triangle_mesh>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
};

class text_label final : public primitive
{
public:
    static constexpr std::int32_t kind_value = 8;
    point3 position;
    std::string text;
    std::int32_t font_code_1 = 0;
    std::int32_t font_code_2 = 0;
    float font_size = 10.0f;
    std::int32_t alignment = 0;
    float angle = 0.0f;
    Rux::vertex<double> offset;
    bool flag_1 = false;
    bool flag_2 = true;
    double absolute_height = 0.0;

    std::unique_ptr<primitive> clone() const override { return std::make_unique<text_label>(*this); }
    void accept(visitor& v) const override;
    void accept(modifying_visitor& v) override;
    std::int32_t kind() const override { return kind_value; }
};

} // namespace Rux::cad
