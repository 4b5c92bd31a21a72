#pragma once
// The block layout of geometry block files and the iterator over it.
//
// A file is an 8-byte header (0x80 | version, then "YLM\r\n\x1a\n") and a sequence of blocks.
// A block is a 32-bit tag stored little-endian (the tag's first character is its most significant
// byte, so 'grup' is the bytes 70 75 72 67) and, except for the eight fixed-size tags, a 16-bit
// flags field and a 32-bit payload size. Flag bit 0 marks a hierarchical block whose payload is
// itself a sequence of blocks. All numbers are little-endian.
//
// The iterator stands at one block of one byte range of a stream (a file, or the payload of a
// record inside a container file) and never reads a payload it is not asked for: skipping is a
// seek. Every operation seeks first, so iterators over one stream may be used alternately.
#include <cstdint>
#include <istream>
#include <string>

#include "libraries/cad/read_error.h"

namespace Rux::ylm
{

constexpr unsigned char file_header_magic[8] = {0x81, 'Y', 'L', 'M', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t file_header_size = 8;
constexpr std::uint16_t hierarchical_flag = 1;
constexpr std::uint16_t cloud_flag = 2; // on a point cloud block: the cloud has property 1021

// The payload size implied by a fixed-size tag: -1 for a long-form tag, 0 for 'Data' (the rest of
// the range).
int fixed_payload_size(std::uint32_t tag);

struct block_header
{
    std::uint32_t tag = 0;
    std::uint16_t flags = 0;
    std::uint32_t size = 0;
};

class file_iterator
{
public:
    // A range of the stream from start for length bytes (the file header included); a length of
    // 0 or less runs to the end of the stream. Raises not_ylm_error without the file header.
    explicit file_iterator(std::istream& stream, std::uint64_t start = 0, std::int64_t length = 0);
    file_iterator(const file_iterator&) = default;
    virtual ~file_iterator() = default;
    // Raises std::runtime_error "cross-file iterator assign" for an iterator of another stream.
    file_iterator& operator=(const file_iterator& other);

    // The current block's header; the stream then stands at its first payload byte.
    block_header header();
    std::uint32_t tag() { return header().tag; }
    std::uint16_t flags() { return header().flags; }
    std::uint32_t size() { return header().size; }
    bool is_hierarchical() { return (header().flags & hierarchical_flag) != 0; }
    std::uint64_t payload_size() { return header().size; }

    // To the next sibling, whatever part of the payload was read.
    void next();
    // The blocks inside the current block; descend_error when it is not hierarchical.
    file_iterator descend();
    // An iterator standing at the end of this range.
    file_iterator end() const;
    int version() const { return m_version; }
    std::istream& stream() const { return *m_stream; }
    // The stream offset of the current block, or of its payload once its header is loaded.
    std::int64_t position() const { return m_position; }

    bool operator==(const file_iterator& other) const { return m_position == other.m_position; }

private:
    file_iterator() = default;
    void load();

    std::istream* m_stream = nullptr;
    std::int64_t m_position = 0;
    std::int64_t m_end = 0;
    bool m_loaded = false;
    block_header m_header;
    int m_version = 0;
    std::uint64_t m_start = 0;
};

// The tag's four characters, most significant first; anything but letters and digits as a blank.
std::string tag_text(std::uint32_t tag);

} // namespace Rux::ylm
