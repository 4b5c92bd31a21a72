#pragma once
// Writes a CAD model as a geometry block file. The whole file is built in one byte string: a
// block's header is written with a size placeholder that is filled in when its payload is
// complete, so every byte is written once however deep the groups nest. Files are saved through
// the atomic-save helper: a failed write leaves the old file.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "libraries/cad/visitor.h"

namespace Rux::ylm
{

// Replaces the file with the primitive's block. file_open_error when the file cannot be created,
// std::ios_base::failure when writing it fails; the old file stays in both cases.
void write_file(const std::u16string& path, const cad::primitive& p);
void write_file(const std::string& path, const cad::primitive& p);
// std::runtime_error "cannot open stream for writing" for a stream in a failed state.
void write_to_stream(std::ostream& stream, const cad::primitive& p);
// The file header and the primitive's block.
std::string write_to_string(const cad::primitive& p);

} // namespace Rux::ylm

namespace Rux::cad
{

// Appends blocks to a byte string: value blocks, and open blocks whose size is filled in on close.
class block_writer
{
public:
    explicit block_writer(std::string& out) : m_out(out) {}

    void u8(std::uint8_t v) { m_out.push_back(char(v)); }
    void u16(std::uint16_t v);
    void u32(std::uint32_t v);
    void f32(float v);
    void f64(double v);
    void bytes(const void* data, std::size_t size) { m_out.append(static_cast<const char*>(data), size); }
    // Plain arrays of doubles or 32-bit integers, little-endian whatever the host.
    template <class T, class Scalar> void array(const std::vector<T>& values);
    // The header of a block: the tag alone for a fixed-size tag, else tag, flags and size.
    // open_block returns the place of the size field, for close_block.
    void header(std::uint32_t tag, std::uint16_t flags, std::uint32_t size);
    std::size_t open_block(std::uint32_t tag, std::uint16_t flags);
    // std::length_error when the payload does not fit the 32-bit size field.
    void close_block(std::size_t sizeField);

private:
    std::string& m_out;
};

class file_write_visitor : public visitor
{
public:
    explicit file_write_visitor(std::string& out) : m_out(out) {}

    void visit(const triangle_mesh& m) override;
    void visit(const text_label& t) override;
    void visit(const area& a) override;
    void visit(const line& l) override;
    void visit(const point_3d& p) override;
    void visit(const point_cloud& c) override;
    bool enter_group(const group& g) override;
    void leave_group(const group& g) override;

    // The geometry of lines and area edges, each element one block with flags 0.
    struct geometry_writer : geom::visitor
    {
        explicit geometry_writer(block_writer& w) : out(w) {}
        void visit(const geom::spline& s) override;
        void visit(const geom::elliptical_arc& e) override;
        void visit(const geom::arc_3d& a) override;
        void visit(const geom::arc& a) override;
        void visit(const geom::line_3d& l) override;
        void visit(const geom::line& l) override;
        void attributes(const geom::vertex_attributes& v);
        block_writer& out;
    };

private:
    void properties(const primitive& p);
    // The outline colour and width lines and areas carry.
    void outline(const primitive& p);

    block_writer m_out;
    std::vector<std::size_t> m_frames; // size fields of the open groups
};

} // namespace Rux::cad
