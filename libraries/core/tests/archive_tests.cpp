// Byte images of the archives, the counted encodings and the behaviour of every
// reader at the end of its data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"

namespace
{
// Takes ints because values such as 0xFE in a braced list of char would be a narrowing error where
// char is signed. The cast keeps the low eight bits.
std::vector<char> CharBytes(std::initializer_list<int> values)
{
    std::vector<char> out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// Returns what write put into an archive bound to an empty buffer. The archive fills that buffer
// directly, so there is nothing to flush or close.
std::vector<char> Written(const std::function<void(Rux::IArchive&)>& write)
{
    std::vector<char> buffer;
    Rux::ByteVectorArchive archive(buffer);
    write(archive);
    return buffer;
}

// Passes if action throws the archive exception with code 7 and exactly this text. FAIL returns
// from this helper alone, so a caller's loop goes on with its next reader.
void ExpectOutsideBlock(const std::function<void()>& action)
{
    try
    {
        action();
        FAIL() << "no exception";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_STREQ(e.what(), "Rux archive exception: Tried to serialize outside block - code: \"7\"");
    }
}

// Every reader of the interface, to run each against data that is too short.
struct Reader
{
    const char* name;
    // Bytes needed by the first step of the read, not by the whole value: a string needs 4 for its
    // length, a counted string 1 for its shortest prefix. Data of width - 1 bytes is therefore too
    // short for each reader.
    size_t width;
    std::function<void(Rux::IArchive&)> read;
};

// A new reader of the interface has to be added here, with its width, for the two end-of-data
// tests to cover it.
std::vector<Reader> AllReaders()
{
    return {
        {"bool", 1,
         [](Rux::IArchive& a) {
             bool v;
             a.read_bool(v);
         }},
        {"int8", 1,
         [](Rux::IArchive& a) {
             int8_t v;
             a.read_int8(v);
         }},
        {"uint8", 1,
         [](Rux::IArchive& a) {
             uint8_t v;
             a.read_uint8(v);
         }},
        {"int16", 2,
         [](Rux::IArchive& a) {
             int16_t v;
             a.read_int16(v);
         }},
        {"uint16", 2,
         [](Rux::IArchive& a) {
             uint16_t v;
             a.read_uint16(v);
         }},
        {"int32", 4,
         [](Rux::IArchive& a) {
             int32_t v;
             a.read_int32(v);
         }},
        {"uint32", 4,
         [](Rux::IArchive& a) {
             uint32_t v;
             a.read_uint32(v);
         }},
        {"float", 4,
         [](Rux::IArchive& a) {
             float v;
             a.read_float(v);
         }},
        {"int64", 8,
         [](Rux::IArchive& a) {
             int64_t v;
             a.read_int64(v);
         }},
        {"uint64", 8,
         [](Rux::IArchive& a) {
             uint64_t v;
             a.read_uint64(v);
         }},
        {"double", 8,
         [](Rux::IArchive& a) {
             double v;
             a.read_double(v);
         }},
        {"bytes", 5,
         [](Rux::IArchive& a) {
             char v[5];
             a.read_bytes(v, 5);
         }},
        {"string", 4,
         [](Rux::IArchive& a) {
             std::string v;
             a.read_string(v);
         }},
        {"count", 1, [](Rux::IArchive& a) { Rux::read_count(a); }},
        {"short count", 2, [](Rux::IArchive& a) { Rux::read_short_count(a); }},
        {"counted string", 1,
         [](Rux::IArchive& a) {
             std::string v;
             Rux::read_counted_string(a, v);
         }},
    };
}
} // namespace

// The 16 bytes are a 32-bit version, 1, a 32-bit day and the seconds as a double. The day 0xC958
// is 51544, the Modified Julian Date of 1 January 2000. The 'x' is missing from the result, so
// serialize_to_bytes replaces what the vector held.
TEST(Archive, TimeImageOfNewYear2000)
{
    CRUXTime t(2000, 1, 1, 0, 0, 0.0);
    std::vector<char> bytes{'x'};
    ASSERT_TRUE(Rux::serialize_to_bytes(bytes, t, 64));
    EXPECT_EQ(bytes, CharBytes({0x01, 0, 0, 0, 0x58, 0xC9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    CRUXTime back;
    ASSERT_TRUE(Rux::deserialize_from_bytes(back, bytes));
    EXPECT_EQ(back, t);
}

TEST(Archive, TimeRoundTripsBitForBitThroughEveryArchive)
{
    CRUXTime t;
    t.m_day = 59000;
    t.m_seconds = 12345.678901234567;

    std::vector<char> bytes;
    Rux::serialize_to_bytes(bytes, t);
    CRUXTime fromBytes;
    Rux::deserialize_from_bytes(fromBytes, bytes);
    // Compares the bits of the double, so that even a change in the last place is noticed.
    EXPECT_EQ(std::memcmp(&fromBytes.m_seconds, &t.m_seconds, sizeof(double)), 0);
    EXPECT_EQ(fromBytes.m_day, t.m_day);

    std::stringstream stream;
    Rux::IOStreamArchive out(stream);
    t.serialize_to(out, 0);
    // The stream archive must produce the same bytes as the vector archive. str() returns a copy
    // and leaves the read position alone, so the same stream can be read below.
    EXPECT_EQ(stream.str(), std::string(bytes.begin(), bytes.end()));
    CRUXTime fromStream;
    Rux::IOStreamArchive in(stream);
    fromStream.serialize_from(in);
    EXPECT_EQ(fromStream, t);
}

TEST(Archive, UnknownTimeVersionNamesTheStream)
{
    // The image of the test above with version 2 in place of 1. The reader must refuse it instead
    // of taking the remaining fields as they are.
    std::vector<char> bytes = CharBytes({2, 0, 0, 0, 0x58, 0xC9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CRUXTime t;
    try
    {
        Rux::deserialize_from_bytes(t, bytes);
        FAIL() << "no exception";
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 7);
        EXPECT_STREQ(e.what(), "Rux archive exception: RuxTime - code: \"7\"");
    }
    // The refused read leaves the time invalid. The try_ form takes the same bytes, with its
    // arguments in the other order, and reports failure by its result instead of an exception.
    EXPECT_FALSE(t.IsValid());
    EXPECT_FALSE(Rux::try_deserialize_from_bytes(bytes, t));
}

// The two families treat an empty vector differently: deserialize_from_bytes succeeds and leaves
// the time as it was, while try_deserialize_from_bytes returns false.
TEST(Archive, EmptyVectorForms)
{
    CRUXTime t(2000, 1, 1, 0, 0, 5.0);
    const CRUXTime before = t;
    EXPECT_TRUE(Rux::deserialize_from_bytes(t, {}));
    EXPECT_EQ(t, before);
    EXPECT_FALSE(Rux::try_deserialize_from_bytes({}, t));

    // try_serialize_to_bytes appends: the 'a' stays and 16 bytes follow, 17 in all. A caller that
    // reuses a buffer has to clear it first.
    std::vector<char> appended{'a'};
    EXPECT_TRUE(Rux::try_serialize_to_bytes(t, appended));
    EXPECT_EQ(appended.size(), 17u);
    EXPECT_EQ(appended[0], 'a');
}

// Fixes the layout of each primitive: low byte first, no padding, and a string as a 32-bit length
// followed by its bytes, unlike the shorter prefix of a counted string. A null source with length
// 4 and a length of 0 both write nothing, so the image ends with "xyz".
TEST(Archive, PrimitiveImages)
{
    const auto bytes = Written([](Rux::IArchive& a) {
        a.write_bool(true).write_int8(-2).write_uint8(0xAB).write_int16(-2).write_uint16(0x1234);
        a.write_int32(-2).write_uint32(0x12345678).write_float(1.0f).write_int64(-2).write_uint64(1);
        a.write_double(1.0).write_string("ab").write_bytes("xyz", 3).write_bytes(nullptr, 4).write_bytes("q", 0);
    });
    const auto expected = CharBytes({1,    0xFE, 0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x78, 0x56,
                                     0x34, 0x12, 0,    0,    0x80, 0x3F, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 1,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                                     0,    0,    0xF0, 0x3F, 2,    0,    0,    0,    'a',  'b',  'x',  'y',  'z'});
    EXPECT_EQ(bytes, expected);

    Rux::ByteVectorArchive in(bytes);
    bool b;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    float f;
    int64_t i64;
    uint64_t u64;
    double d;
    std::string s;
    char raw[3];
    in.read_bool(b).read_int8(i8).read_uint8(u8).read_int16(i16).read_uint16(u16).read_int32(i32);
    in.read_uint32(u32).read_float(f).read_int64(i64).read_uint64(u64).read_double(d).read_string(s);
    // A null target is accepted when the length is 0.
    in.read_bytes(raw, 3).read_bytes(nullptr, 0);
    EXPECT_TRUE(b);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u8, 0xAB);
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(i64, -2);
    EXPECT_EQ(u64, 1u);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(s, "ab");
    EXPECT_EQ(std::string(raw, 3), "xyz");
    // The reads must use up the image to its last byte. A wrong width somewhere would leave the
    // position elsewhere.
    EXPECT_EQ(in.position(), bytes.size());
}

// write_count uses one byte up to 254, 0xFF and a word up to 0xFFFD, and 0xFF, 0xFFFF and 32 bits
// above that. write_short_count uses a word up to 0xFFFE, then 0xFFFF and 32 bits. So 255 is FF FF
// 00 in the first form and FF 00 in the second, and 0xFFFF is the first to need the long form in
// the second.
TEST(Archive, CountForms)
{
    struct
    {
        uint32_t n;
        std::vector<char> count;
        std::vector<char> shortCount;
    } cases[] = {
        {0, CharBytes({0}), CharBytes({0, 0})},
        {254, CharBytes({0xFE}), CharBytes({0xFE, 0})},
        {255, CharBytes({0xFF, 0xFF, 0x00}), CharBytes({0xFF, 0})},
        {0xFFFD, CharBytes({0xFF, 0xFD, 0xFF}), CharBytes({0xFD, 0xFF})},
        {0xFFFE, CharBytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}), CharBytes({0xFE, 0xFF})},
        {0xFFFF, CharBytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}),
         CharBytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {0x12345678, CharBytes({0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}),
         CharBytes({0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12})},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n);
        const auto count = Written([&](Rux::IArchive& a) { Rux::write_count(a, c.n); });
        EXPECT_EQ(count, c.count);
        // Reading the image back shows that the reader picks the form from the bytes alone,
        // without being told the count.
        Rux::ByteVectorArchive countIn(count);
        EXPECT_EQ(Rux::read_count(countIn), c.n);

        const auto shortCount = Written([&](Rux::IArchive& a) { Rux::write_short_count(a, c.n); });
        EXPECT_EQ(shortCount, c.shortCount);
        Rux::ByteVectorArchive shortIn(shortCount);
        EXPECT_EQ(Rux::read_short_count(shortIn), c.n);
    }
}

TEST(Archive, CountedAndPaddedStrings)
{
    std::string s = "junk";
    // The prefix says 4, so a, NUL, b and c belong to the string and 'z' does not. The text ends
    // at the NUL, yet the position moves past all four: 1 + 4 = 5. Stopping at the NUL would put
    // the next reader out of step.
    const auto counted = CharBytes({4, 'a', 0, 'b', 'c', 'z'});
    Rux::ByteVectorArchive in(counted);
    Rux::read_counted_string(in, s);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(in.position(), 5u);

    const auto roundTrip = Written([](Rux::IArchive& a) { Rux::write_counted_string(a, std::string(300, 'q')); });
    // 300 exceeds 254, so the prefix takes three bytes: 3 + 300 = 303.
    EXPECT_EQ(roundTrip.size(), 303u);
    Rux::ByteVectorArchive back(roundTrip);
    Rux::read_counted_string(back, s);
    EXPECT_EQ(s, std::string(300, 'q'));

    const auto empty = CharBytes({0});
    Rux::ByteVectorArchive emptyIn(empty);
    Rux::read_counted_string(emptyIn, s);
    EXPECT_EQ(s, "");

    // n is the width of the field, whatever the length of the text: "abc" gets two zero bytes for
    // 5 and loses its 'c' for 2. With 0 nothing is written, not even a count byte.
    struct
    {
        std::string text;
        uint32_t n;
        std::vector<char> expected;
    } padded[] = {
        {"abc", 5, CharBytes({5, 'a', 'b', 'c', 0, 0})},
        {"abc", 2, CharBytes({2, 'a', 'b'})},
        {"abc", 3, CharBytes({3, 'a', 'b', 'c'})},
        {"abc", 0, {}},
    };
    for (const auto& c : padded)
        EXPECT_EQ(Written([&](Rux::IArchive& a) { Rux::write_padded_string(a, c.text, c.n); }), c.expected) << c.n;
}

TEST(Archive, ReadStringBounds)
{
    std::string s = "keep?";
    // The length 5 can be read, but only two bytes follow. The target is left empty, so old text
    // is not mistaken for data.
    const auto shortData = CharBytes({5, 0, 0, 0, 'a', 'b'});
    Rux::ByteVectorArchive in(shortData);
    ExpectOutsideBlock([&] { in.read_string(s); });
    EXPECT_EQ(s, "");
    EXPECT_EQ(in.position(), 4u); // just after the length already read

    const auto emptyString = CharBytes({0, 0, 0, 0});
    Rux::ByteVectorArchive emptyIn(emptyString);
    s = "x";
    emptyIn.read_string(s);
    EXPECT_EQ(s, "");
    EXPECT_EQ(emptyIn.position(), 4u);

    // A length near 4 GiB must fail at the bound check, not wrap or allocate.
    const auto huge = CharBytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'});
    // Were four bytes and the length added in 32 bits, 4 + 0xFFFFFFFF would wrap to 3 and pass a
    // check against the five bytes present.
    Rux::ByteVectorArchive hugeIn(huge);
    ExpectOutsideBlock([&] { hugeIn.read_string(s); });
    // The same for a counted string: FF and FF FF lead to the 32-bit count 0xFFFFFFF0, with one
    // byte behind it.
    const auto hugeCount = CharBytes({0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'a'});
    Rux::ByteVectorArchive hugeCountIn(hugeCount);
    ExpectOutsideBlock([&] { Rux::read_counted_string(hugeCountIn, s); });
}

TEST(Archive, EveryByteVectorReaderStopsAtTheEnd)
{
    for (const Reader& reader : AllReaders())
    {
        SCOPED_TRACE(reader.name);
        // One byte short of what the reader needs first; the position stays.
        std::vector<char> data(reader.width - 1, '\xFF');
        Rux::ByteVectorArchive archive(data);
        ExpectOutsideBlock([&] { reader.read(archive); });
        // A refused read consumes nothing, even if part of the value was there.
        EXPECT_EQ(archive.position(), 0u);
    }
    // A huge byte count after a position that is not 0 must not wrap around.
    const auto data = CharBytes({1, 2});
    Rux::ByteVectorArchive archive(data);
    uint8_t first;
    // Moves the position to 1, so that position plus SIZE_MAX would wrap to 0 and look as if it
    // fitted.
    archive.read_uint8(first);
    char sink;
    // sink holds a single byte, so the refusal has to come before anything is copied.
    ExpectOutsideBlock([&] { archive.read_bytes(&sink, SIZE_MAX); });
}

TEST(Archive, EveryStreamReaderRaisesOnShortInput)
{
    for (const Reader& reader : AllReaders())
    {
        SCOPED_TRACE(reader.name);
        // For the readers of width 1 the stream is empty; for the others it ends inside their
        // first field.
        std::stringstream stream(std::string(reader.width - 1, '\xFF'));
        Rux::IOStreamArchive archive(stream);
        ExpectOutsideBlock([&] { reader.read(archive); });
    }
    // A string whose bytes fall short.
    std::stringstream stream(std::string("\x05\x00\x00\x00"
                                         "ab",
                                         6));
    // The length 5 is complete but two bytes of text follow. The explicit size 6 is needed to
    // carry the zero bytes of the length into the stream.
    Rux::IOStreamArchive archive(stream);
    std::string s = "x";
    ExpectOutsideBlock([&] { archive.read_string(s); });
    EXPECT_EQ(s, "");

    // A count of nearly 4 GiB over a stream that holds a few pages is refused
    // as it is read: nothing of the text is read for it.
    std::stringstream pages(std::string("\xF0\xFF\xFF\xFF", 4) + std::string(20000, 'p'));
    Rux::IOStreamArchive pagesIn(pages);
    ExpectOutsideBlock([&] { pagesIn.read_string(s); });
    // tellg gives -1 on a failed stream, so 4 shows both that just the length was consumed and
    // that the stream is still in a good state.
    EXPECT_EQ(pages.tellg(), std::streampos(4));
}

TEST(Archive, WritesToReadOnlyBindingsFail)
{
    // The const vector selects the read-only binding. A write has to throw, as a silent no-op
    // would lose data unnoticed.
    const std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    EXPECT_THROW(archive.write_int32(1), Rux::IArchiveException);

    // An input-only stream has nowhere to write to, and the archive reports this in the same way.
    std::istringstream input("abc");
    Rux::IOStreamArchive reader(input);
    EXPECT_THROW(reader.write_int32(1), Rux::IArchiveException);
}

TEST(Archive, RaiseErrorFormatsCodeAndMessage)
{
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    try
    {
        archive.raise_error(1, "CSurveyLine::serialize_from");
        FAIL();
    }
    catch (const Rux::IArchiveException& e)
    {
        EXPECT_EQ(e.code(), 1);
        EXPECT_STREQ(e.what(), "Rux archive exception: CSurveyLine::serialize_from - code: \"1\"");
        // A copy has to carry the full message, since exceptions may be copied on their way to a
        // handler.
        const Rux::IArchiveException copy = e;
        EXPECT_STREQ(copy.what(), e.what());
    }
}

TEST(Archive, ByteVectorHelpers)
{
    std::vector<char> empty;
    // An empty vector yields null in both overloads, while data() of an empty vector may be any
    // pointer. The cast below selects the const overload.
    EXPECT_EQ(Rux::buffer_data(empty), nullptr);
    EXPECT_EQ(Rux::buffer_data(static_cast<const std::vector<char>&>(empty)), nullptr);
    Rux::append_bytes(empty, "abc", 3);
    // A null source or a length of 0 appends nothing, so the content stays "abc".
    Rux::append_bytes(empty, nullptr, 3);
    Rux::append_bytes(empty, "d", 0);
    EXPECT_EQ(std::string(empty.begin(), empty.end()), "abc");
    EXPECT_EQ(*Rux::buffer_data(empty), 'a');
    EXPECT_EQ(Rux::make_byte_vector("xy", 2), CharBytes({'x', 'y'}));
    // A null source gives an empty vector even though the length says 2.
    EXPECT_TRUE(Rux::make_byte_vector(nullptr, 2).empty());
}

#include "libraries/core/file_open_error.h"

TEST(FileOpenError, MessageAndPath)
{
    const std::u16string path = u"/data/\u00e6ble/\u03A9.svp";
    const Rux::file_open_error error(path);
    // The message is the path in UTF-8: U+00E6 becomes C3 A6 and U+03A9 becomes CE A9. The literal
    // is split after \xA6 because the 'b' that follows would be read as another hex digit.
    EXPECT_STREQ(error.what(), "cannot open /data/\xC3\xA6"
                               "ble/\xCE\xA9.svp");
    // path() keeps the UTF-16 form, so a handler need not recover it from the message.
    EXPECT_EQ(error.path(), path);
    // A handler that catches std::runtime_error must see the same text.
    const std::runtime_error& base = error;
    EXPECT_STREQ(base.what(), error.what());
}
