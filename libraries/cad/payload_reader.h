#pragma once
// Reads the blocks of a geometry block file into the CAD model. The reader is strict where a size
// would make the model inconsistent (arrays that are not whole elements, triangles that name
// missing vertices, splines whose counts do not fit their degree, nesting beyond
// max_nesting_depth) and tolerant elsewhere: unknown tags are skipped and property blocks are
// accepted in any object. A reader that fails leaves what it read so far in its target; read_model
// builds into a fresh root and hands it out only whole.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <utility>

#include "libraries/cad/file_iterator.h"
#include "libraries/cad/primitive.h"

namespace Rux::ylm
{

// Containers nested deeper than this are a damaged file, not a model.
constexpr int max_nesting_depth = 256;

// Fills root from the top-level blocks: every hierarchical 'grup' is merged into it, then
// duplicate identifiers are repaired and the root's children that are not groups are dropped.
void read_payload(file_iterator it, cad::group& root);

// The model of a whole stream range, or an exception and no model.
std::unique_ptr<cad::group> read_model(std::istream& stream, std::uint64_t start = 0, std::int64_t length = 0);

// Object readers: the iterator runs over the blocks inside the object's block.
void read_group_content(file_iterator it, cad::group& g);
void read_area(file_iterator it, cad::area& a);
void read_point(file_iterator it, cad::point_3d& p);
void read_line(file_iterator it, cad::line& l);
void read_point_cloud(file_iterator it, cad::point_cloud& c, std::uint16_t flags);
void read_text_label(file_iterator it, cad::text_label& t);
void read_triangle_mesh(file_iterator it, cad::triangle_mesh& m);

// The generic block reader for the block the iterator stands at; unknown tags change nothing.
void read_property(std::uint32_t tag, file_iterator& it, cad::primitive& p);

// Element readers from the current block's payload.
cad::geom::arc read_arc(file_iterator& it);
cad::geom::arc_3d read_arc_3d(file_iterator& it);
cad::geom::elliptical_arc read_elliptical_arc(file_iterator& it);
cad::geom::spline read_spline(file_iterator& it);
// The payload as text; an empty payload leaves target as it was.
void read_string(file_iterator& it, std::string& target);
void read_custom_attributes(file_iterator& it, cad::primitive& p);
void read_vertices_2d(file_iterator& it, std::vector<Rux::vertex<double>>& target);

} // namespace Rux::ylm

namespace Rux
{
// At most limit bytes from the start of a file; reached is true when the file holds at least
// limit bytes. file_open_error or file_read_error for the path.
std::pair<std::string, bool> read_file_prefix(const std::u16string& path, std::uint64_t limit);
} // namespace Rux
