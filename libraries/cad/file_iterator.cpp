/*
 * Walks the blocks of one byte range of a stream, parsing a header only when it is needed. load()
 * does the parsing, and header(), next() and descend() all go through it. m_position has two
 * meanings: the block's first byte until load() succeeds, then its first payload byte, with
 * m_loaded telling which. The checks against m_end keep a nested iterator inside its parent's
 * payload.
 */
#include "libraries/cad/file_iterator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <locale>

#include "libraries/cad/tag.h"

namespace Rux::ylm
{
namespace
{
struct fixed_tag
{
    std::uint32_t tag;
    int size;
};
// Ordered by tag value for the binary search.
constexpr std::array<fixed_tag, 8> fixed_tags = {{
    {cad::tag("Colr"), 4},
    {cad::tag("Data"), 0},
    {cad::tag("Fill"), 4},
    {cad::tag("Font"), 6},
    {cad::tag("Idnr"), 4},
    {cad::tag("Scmn"), 8},
    {cad::tag("Size"), 4},
    {cad::tag("Styl"), 1},
}};
static_assert(std::is_sorted(fixed_tags.begin(), fixed_tags.end(),
                             [](const fixed_tag& a, const fixed_tag& b) { return a.tag < b.tag; }));

std::uint32_t le32(const unsigned char* p)
{
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int. The bytes 70 75 72 67 give 0x67727570, 'grup'.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
} // namespace

int fixed_payload_size(std::uint32_t tag)
{
    auto it = std::lower_bound(fixed_tags.begin(), fixed_tags.end(), tag,
                               [](const fixed_tag& f, std::uint32_t t) { return f.tag < t; });
    // lower_bound yields the first tag not less than the one sought, so equality must still be
    // tested; 'grup' sorts after the whole table and gives -1.
    return it != fixed_tags.end() && it->tag == tag ? it->size : -1;
}

file_iterator::file_iterator(std::istream& stream, std::uint64_t start, std::int64_t length)
    : m_stream(&stream), m_start(start)
{
    stream.clear();
    stream.seekg(std::streamoff(start));
    unsigned char head[file_header_size] = {};
    stream.read(reinterpret_cast<char*>(head), file_header_size);
    if (!stream || stream.gcount() != std::streamsize(file_header_size) || (head[0] & 0x80) == 0 ||
        std::memcmp(head + 1, file_header_magic + 1, file_header_size - 1) != 0)
        throw not_ylm_error();
    m_version = head[0] & 0x7f;
    // length counts from start, header included: start 100 and length 50 put the first block at
    // 108 and the end at 150.
    m_position = std::int64_t(start) + std::int64_t(file_header_size);
    if (length > 0)
        m_end = std::int64_t(start) + length;
    else
    {
        stream.seekg(0, std::ios::end);
        const std::streamoff size = stream.tellg();
        m_end = size < 0 ? 0 : std::int64_t(size);
        stream.clear();
    }
    stream.seekg(m_position);
}

file_iterator& file_iterator::operator=(const file_iterator& other)
{
    if (other.m_stream != m_stream)
        throw std::runtime_error("cross-file iterator assign");
    m_position = other.m_position;
    m_end = other.m_end;
    m_loaded = other.m_loaded;
    m_header = other.m_header;
    m_version = other.m_version;
    return *this;
}

void file_iterator::load()
{
    std::istream& in = *m_stream;
    // Another iterator may have moved the shared stream or left it failed, so this runs even when
    // the header is already loaded.
    in.clear();
    in.seekg(m_position);
    if (m_loaded)
        return;
    const std::int64_t blockStart = m_position;
    auto fail = [&]() {
        in.clear();
        in.seekg(blockStart);
        throw unexpected_eof_error();
    };
    unsigned char bytes[10];
    if (m_end != 0 && blockStart + 4 > m_end)
        fail();
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        fail();
    block_header h;
    h.tag = le32(bytes);
    std::int64_t payloadStart = blockStart + 4;
    const int fixed = fixed_payload_size(h.tag);
    if (fixed > 0)
        h.size = std::uint32_t(fixed);
    else if (fixed == 0)
    {
        // The size of 'Data' is whatever remains of the range, so it needs a known end and next()
        // then lands on that end.
        if (m_end == 0)
            throw structure_error();
        h.size = std::uint32_t(m_end - payloadStart);
    }
    else
    {
        if (m_end != 0 && blockStart + 10 > m_end)
            fail();
        if (!in.read(reinterpret_cast<char*>(bytes + 4), 6))
            fail();
        h.flags = std::uint16_t(bytes[4] | (bytes[5] << 8));
        h.size = le32(bytes + 6);
        payloadStart = blockStart + 10;
    }
    if (m_end != 0 && payloadStart + std::int64_t(h.size) > m_end)
        fail();
    // Members change only after all checks pass, so a failed load leaves the iterator at the block
    // start. Compare with end() before loading: a last block with an empty payload already equals
    // it afterwards.
    m_position = payloadStart;
    m_header = h;
    m_loaded = true;
}

block_header file_iterator::header()
{
    load();
    return m_header;
}

void file_iterator::next()
{
    load();
    m_position += std::int64_t(m_header.size);
    m_loaded = false;
    m_stream->seekg(m_position);
}

file_iterator file_iterator::descend()
{
    load();
    if ((m_header.flags & hierarchical_flag) == 0)
        throw descend_error();
    // A nested payload has no file header, so the public constructor, which demands one, cannot be
    // used.
    file_iterator inner;
    inner.m_stream = m_stream;
    inner.m_position = m_position;
    inner.m_end = m_position + std::int64_t(m_header.size);
    inner.m_version = m_version;
    inner.m_start = m_start;
    return inner;
}

file_iterator file_iterator::end() const
{
    file_iterator last(*this);
    last.m_position = m_end;
    last.m_loaded = false;
    return last;
}

std::string tag_text(std::uint32_t tag)
{
    std::string text(4, ' ');
    const std::locale locale;
    for (int i = 0; i < 4; ++i)
    {
        const char c = char((tag >> (24 - 8 * i)) & 0xff);
        text[std::size_t(i)] = std::isalnum(c, locale) ? c : ' ';
    }
    return text;
}

} // namespace Rux::ylm
