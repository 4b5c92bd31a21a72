/*
 * Walks tagged blocks in byte strings built in memory and checks where the iterator stands, what
 * it reads and when it refuses. Iterators move along one level with next() and enter a container
 * with descend(), which gives a second iterator bounded by the container's payload. Errors appear
 * at different moments: a bad signature on construction, a block running past its range when its
 * header is read.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "libraries/cad/file_iterator.h"
#include "ylm_test_support.h"

using namespace Rux::ylm;
using namespace ylm_test;
using Rux::cad::tag;

namespace
{
// Takes the iterator by value, so the caller's own stays on its first block and can be used
// afterwards.
std::vector<std::string> tags_of(file_iterator it)
{
    std::vector<std::string> names;
    for (const file_iterator last = it.end(); !(it == last); it.next())
        names.push_back(tag_text(it.tag()));
    return names;
}
} // namespace

TEST(YlmIterator, FileHeaderAndVersion)
{
    std::istringstream onlyHeader(header_bytes());
    file_iterator it(onlyHeader);
    EXPECT_EQ(it.version(), 1);
    EXPECT_TRUE(it == it.end());

    // In turn a wrong first byte, swapped line end characters and a signature cut after three
    // bytes.
    for (const char* bytes : {"\x01YLM\r\n\x1a\n", "\x81YLM\n\r\x1a\n", "\x81YL"})
    {
        std::istringstream bad(std::string(bytes, std::strlen(bytes)));
        EXPECT_THROW(file_iterator{bad}, not_ylm_error) << bytes;
    }
}

TEST(YlmIterator, ShortAndLongHeadersAndSkipping)
{
    const std::string blocks = fixed(tag("Colr"), le32(0xff0000ff)) + block(tag("zzzz"), "skipped payload") +
                               block(tag("Qxyz"), "abc") + container(tag("grup"), "") + fixed(tag("Idnr"), le32(7));
    std::istringstream in(file_of(blocks));
    file_iterator it(in);
    EXPECT_EQ(tags_of(it), (std::vector<std::string>{"Colr", "zzzz", "Qxyz", "grup", "Idnr"}));

    const block_header colr = it.header();
    EXPECT_EQ(colr.size, 4u);
    EXPECT_EQ(colr.flags, 0);
    EXPECT_EQ(it.position(), 12); // payload right after the 4-byte tag
    it.next();
    // With the header of zzzz still unread the position is the block's start: 8 bytes of file
    // header plus the 8 of Colr.
    EXPECT_EQ(it.position(), 16); // a 'Colr' block is 8 bytes
    it.next();
    it.next();
    EXPECT_TRUE(it.is_hierarchical());
    EXPECT_EQ(it.payload_size(), 0u);
    EXPECT_TRUE(it.descend() == it.descend().end());
    it.next();
    EXPECT_THROW(it.descend(), descend_error);
}

TEST(YlmIterator, RangeEnds)
{
    // The payload may reach the end of its range exactly; one byte more is a truncated file.
    const std::string inner = fixed(tag("Size"), f32(1));
    std::string exact = file_of(container(tag("grup"), inner));
    std::istringstream a(exact);
    file_iterator ok(a);
    EXPECT_EQ(tags_of(ok.descend()), (std::vector<std::string>{"Size"}));

    std::string past = exact;
    // Byte 14 is the low byte of the payload size, after 8 bytes of file header, 4 of tag and 2 of
    // flags. The inner block has 8 bytes, so the size now claims 9.
    past[8 + 6] = char(inner.size() + 1);
    std::istringstream b(past);
    file_iterator bad(b);
    EXPECT_THROW(bad.header(), unexpected_eof_error);

    // A child running past its parent's range, though the stream goes on.
    const std::string nested =
        file_of(container(tag("grup"), le32(tag("name")) + le16(0) + le32(8) + "abc") + "tailtail");
    std::istringstream c(nested);
    file_iterator outer(c);
    file_iterator child = outer.descend();
    EXPECT_THROW(child.header(), unexpected_eof_error);
}

TEST(YlmIterator, RangesInsideALargerStream)
{
    // A block stream stored at offset 5 of another file, followed by unrelated bytes.
    const std::string payload = file_of(container(tag("grup"), fixed(tag("Data"), "xyz")));
    std::istringstream in("12345" + payload + "trailing");
    file_iterator it(in, 5, std::int64_t(payload.size()));
    file_iterator inner = it.descend();
    EXPECT_EQ(inner.tag(), tag("Data"));
    EXPECT_EQ(inner.size(), 3u); // the rest of the enclosing range
    inner.next();
    EXPECT_TRUE(inner == inner.end());
    it.next();
    EXPECT_TRUE(it == it.end());

    std::istringstream other(payload);
    file_iterator foreign(other);
    // Assignment is allowed between iterators over the same stream and throws for another one.
    EXPECT_THROW(it = foreign, std::runtime_error);
    file_iterator same(in, 5, std::int64_t(payload.size()));
    same = it;
    EXPECT_TRUE(same == it);
}

TEST(YlmIterator, TagText)
{
    EXPECT_EQ(tag_text(tag("grup")), "grup");
    // Characters are taken from the high byte down, and unsuitable ones become blanks: 1400 is
    // 0x00000578, whose last byte 78 is x.
    EXPECT_EQ(tag_text(1400), "   x");
    EXPECT_EQ(tag_text(0x2d2d4142), "  AB");
}
