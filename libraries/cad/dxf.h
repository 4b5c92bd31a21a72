#pragma once
// DXF drawings: the ASCII exchange format of CAD programs, read from release
// R12 up to R2018 and written as R12. A drawing is a list of layers and the
// model-space entities this system exchanges with line-database projects:
// points, lines, light-weight and classic polylines with bulges, arcs,
// circles, texts, multi-line texts and block inserts. Everything else in a
// file (header variables, other tables, block definitions, paper-space
// entities, other entities) is passed over. A 2D polyline has the height of
// its elevation at every vertex. An insert's scale has no field here and is
// dropped; of a multi-line text's inline formatting only paragraph breaks are
// read, other codes stay in the text as they stand.
//
// A file is read whole or not at all: a damaged pair, a number that is not a
// finite number or an entity of impossible geometry raises `dxf::error`, and
// the caller gets no drawing. Texts come out as UTF-8 (files before R2007 are
// taken as Windows-1252; \U+XXXX escapes are decoded); the writer stores
// Windows-1252 as R12 expects: a character without a byte there becomes '?'
// in a text and '_' in a layer or block name, where '?' is not allowed.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Rux::cad::dxf
{

// Files above this size are refused before they are read.
inline constexpr size_t kMaxFileBytes = size_t(256) << 20;
// Colour numbers of the format (ACI): by layer, by block.
inline constexpr int kByLayer = 256;
inline constexpr int kByBlock = 0;

class error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Vertex
{
    double x = 0, y = 0, z = 0;
    // Tangent of a quarter of the included angle of the arc from this vertex
    // to the next, positive counter-clockwise; 0 for a straight segment.
    double bulge = 0;
};

enum class Kind
{
    Point,
    Line,
    Polyline,
    Arc,
    Circle,
    Text,
    Insert,
};

struct Entity
{
    Kind kind = Kind::Point;
    std::string layer = "0";
    int colour = kByLayer;
    // Point, text and insert: the position. Line: its two ends. Polyline: its
    // vertices. Arc and circle: the centre.
    std::vector<Vertex> vertices;
    bool closed = false;   // a polyline whose last vertex joins its first
    double radius = 0;     // arc and circle
    double startAngle = 0; // arc: degrees counter-clockwise from +x
    double endAngle = 0;
    std::string text;    // text and multi-line text; the block name of an insert
    double height = 0;   // text height
    double rotation = 0; // text and insert: degrees
};

struct Layer
{
    std::string name;
    int colour = 7;
};

struct Drawing
{
    std::string version; // $ACADVER, "AC1009" for R12
    std::vector<Layer> layers;
    std::vector<Entity> entities;
    size_t skipped = 0; // model-space entities of kinds not exchanged
};

// Reads the bytes of an ASCII DXF file.
Drawing Read(std::string_view bytes);
// Reads a file; false with the reason in error when it cannot be read or is no DXF.
bool ReadFile(const std::string& path, Drawing& out, std::string& error);
// The drawing as an R12 DXF file; layers that entities name but the list
// lacks are added with colour 7.
std::string WriteR12(const Drawing& drawing);

} // namespace Rux::cad::dxf
