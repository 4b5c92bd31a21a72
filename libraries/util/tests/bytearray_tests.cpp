/*
 * Checks a byte array class with its searches, hex text and splitting, and free functions that
 * copy pointer containers and byte arrays. Literals go in through Bytes and come back through Text
 * or Segments, so expectations read as plain strings. Several tests reuse one object from check to
 * check, so the order of statements matters: a later expectation can rest on what an earlier call
 * left behind. Memory allocated by the pointer copying functions is released by the test that
 * asked for it.
 */
#include <gtest/gtest.h>

#include <string>

#include "libraries/util/ByteArrayEx.h"
#include "platform/mfc/Exception.h"

namespace
{
// The length is passed explicitly, so the array does not take in a closing zero, and empty text
// gives a length of 0 with a pointer that is not null.
CByteArrayEx Bytes(const std::string& text)
{
    return CByteArrayEx(reinterpret_cast<const BYTE*>(text.data()), static_cast<INT>(text.size()));
}
std::string Text(const CByteArray& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), static_cast<size_t>(bytes.GetSize()));
}
// Keeps the array's order, so one comparison of the result checks the number, order and content of
// the segments.
std::vector<std::string> Segments(const CByteArrayExArray& array)
{
    std::vector<std::string> out;
    for (INT i = 0; i < array.GetSize(); ++i)
        out.push_back(Text(array[i]));
    return out;
}
} // namespace

TEST(ByteArrayEx, ConstructionCopyAndComparison)
{
    CByteArrayEx empty;
    EXPECT_TRUE(empty == CByteArrayEx());
    CByteArrayEx text("abc");
    EXPECT_EQ("abc", Text(text));
    EXPECT_TRUE(text == Bytes("abc"));
    EXPECT_TRUE(text != Bytes("abd"));
    EXPECT_TRUE(text != Bytes("ab"));
    CByteArray base;
    base.SetSize(100);
    // Sizing to 100 and then to 3 gives a source whose storage may be larger than its content,
    // which is what makes the capacity check on the copy meaningful.
    base.SetSize(3);
    CByteArrayEx copy(base);
    EXPECT_EQ(3, copy.GetSize());
    EXPECT_EQ(copy.vector().size(), copy.vector().capacity()); // copies carry no spare room
    copy = text;
    EXPECT_EQ("abc", Text(copy));
    EXPECT_EQ(5, copy.Append(reinterpret_cast<const BYTE*>("de"), 2));
    // Append returns the resulting size, not the number of bytes added. A null source or a count
    // of 0 adds nothing, so the answer stays 5.
    EXPECT_EQ(5, copy.Append(nullptr, 4));
    EXPECT_EQ(5, copy.Append(reinterpret_cast<const BYTE*>("x"), 0));
    copy.SetData(reinterpret_cast<const BYTE*>("zz"), 2);
    EXPECT_EQ("zz", Text(copy));
}

TEST(ByteArrayEx, Searches)
{
    const CByteArrayEx data = Bytes("ABCDABCD");
    // The forward search includes the start position: 'C' from 3 is found at 6, but from 7 only
    // the last 'D' is left. A start of -1 or of 8, the size, gives -1 and is not moved into range.
    struct ByteCase
    {
        BYTE byte;
        INT start;
        bool backwards;
        INT expected;
    } byte_cases[] = {
        {'C', 0, false, 2},  {'C', 3, false, 6},   {'C', 7, false, -1},
        {'C', 0, true, 6}, // backwards ignores the start
        {'A', 8, false, -1}, {'A', -1, false, -1}, {'Z', 0, true, -1},
    };
    for (const auto& c : byte_cases)
        EXPECT_EQ(c.expected, data.FindByte(c.byte, c.start, c.backwards)) << c.byte << " " << c.start;
    EXPECT_EQ(-1, CByteArrayEx().FindByte('A', 0, false));

    // The position in the data decides, not the order within the set: 'B' at 1 comes before 'C' at
    // 2 although the set names 'C' first.
    EXPECT_EQ(1, data.FindOneOf(Bytes("CB"), 0));
    EXPECT_EQ(5, data.FindOneOf(Bytes("CB"), 4));
    EXPECT_EQ(-1, data.FindOneOf(Bytes(""), 0));
    EXPECT_EQ(-1, data.FindOneOf(Bytes("C"), 9));

    // A minimum distance of -1 sets no limit. With 3, the match of "BC" ending at 2 is passed over
    // and the one ending at 6 is taken.
    struct SeqCase
    {
        const char* seq;
        INT start, min_distance;
        bool backwards;
        INT expected;
    } seq_cases[] = {
        {"BC", 0, -1, false, 2},                         // index of the last byte of the match
        {"BC", 0, -1, true, 5},                          // backwards: first byte of the last match
        {"BC", 3, -1, false, 6}, {"BC", 0, 3, false, 6}, // the first match ends too close to the start
        {"DA", 0, -1, false, 4}, {"CDX", 0, -1, false, -1}, {"ABCDABCDA", 0, -1, false, -1},
        {"", 0, -1, false, -1},  {"BC", 8, -1, false, -1},
    };
    for (const auto& c : seq_cases)
        EXPECT_EQ(c.expected, data.FindSequence(Bytes(c.seq), c.start, c.min_distance, c.backwards)) << c.seq;
    // The single match covers indexes 1 and 2. Searching forwards reports its last byte and
    // searching backwards its first, so callers must know the direction before they use the index.
    EXPECT_EQ(2, Bytes("ABCD").FindSequence(Bytes("BC"), 0, -1, false));
    EXPECT_EQ(1, Bytes("ABCD").FindSequence(Bytes("BC"), 0, -1, true));
}

TEST(ByteArrayEx, HexText)
{
    // Text is read in pairs of characters, and a sign counts as part of a pair: "-1" is minus one,
    // stored as 0xFF, and "+2" is 2. A "0x" prefix is not skipped; it is a pair of its own and
    // gives 0.
    struct Case
    {
        const char* text;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"0aFfz1", {0x0A, 0xFF, 0x00}}, // a pair that is not hex gives 0
        {"123", {0x12}},                // an odd last character is ignored
        {"", {}},
        {"7", {}},
        {" a5b", {0x0A, 0x5B}}, // a blank before one digit, scanned in its pair only
        {"a-", {0x0A}},
        {"-1+2", {0xFF, 0x02}},
        {"0x10", {0x00, 0x10}},
    };
    for (const auto& c : cases)
    {
        // The old content shows that FromHexString replaces what was there, even when the text
        // yields no bytes.
        CByteArrayEx array("junk");
        array.FromHexString(c.text);
        EXPECT_EQ(c.bytes, array.vector()) << c.text;
    }

    std::string out = "old";
    CByteArrayEx().ToHexString(out, 16, true);
    EXPECT_EQ("", out);
    const BYTE two[] = {0x0A, 0xFF};
    // A row width of 0 gives one run of digits without blanks or line breaks. With a width of 1
    // every byte gets its own row, with a blank before the line break.
    CByteArrayEx(two, 2).ToHexString(out, 0, false);
    EXPECT_EQ("0AFF", out);
    CByteArrayEx(two, 2).ToHexString(out, 1, false);
    EXPECT_EQ("0A \nFF \n", out);

    CByteArrayEx big;
    // The cast wraps at 256, so bytes 256 to 299 hold 0 to 43. 300 bytes in rows of 16 make 18
    // full rows and one of 12.
    for (int i = 0; i < 300; ++i)
        big.Add(static_cast<BYTE>(i));
    CString dump;
    big.ToHexString(dump, 16, true);
    const std::string text = dump.GetString();
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    EXPECT_EQ(text.size(), from); // the last line ends with "\n" too
    ASSERT_EQ(19u, lines.size());
    EXPECT_EQ("  0 000: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", lines[0]);
    // The row starts with its offset in decimal and then in hex: 256 is 100 and 288 is 120.
    EXPECT_EQ("256 100: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ", lines[16]);
    EXPECT_EQ("288 120: 20 21 22 23 24 25 26 27 28 29 2A 2B ", lines[18]); // 12 bytes, not padded

    std::string hex;
    big.ToHexString(hex, 0, false);
    CByteArrayEx back;
    back.FromHexString(hex);
    EXPECT_TRUE(back == big);
}

TEST(ByteArrayEx, Splits)
{
    CByteArrayExArray parts;
    // Empty segments are dropped: the doubled and the trailing comma add nothing to the count.
    EXPECT_EQ(2, parts.Split(Bytes("a,,b,"), ','));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), Segments(parts));
    EXPECT_EQ(0, parts.Split(Bytes(","), ','));
    // Empty input gives -1, unlike input made up of separators, which gives 0. The array is left
    // empty as well.
    EXPECT_EQ(-1, parts.Split(Bytes(""), ','));
    EXPECT_EQ(0, parts.GetSize());
    EXPECT_EQ(3, parts.Split(Bytes("one"), 'x') + 2);

    // Any single byte of the second argument separates here, whereas SplitSequence below needs the
    // whole sequence.
    EXPECT_EQ(3, parts.SplitAny(Bytes("a;b,c;"), Bytes(",;")));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Segments(parts));
    EXPECT_EQ(-1, parts.SplitAny(Bytes("abc"), Bytes("")));

    EXPECT_EQ(2, parts.SplitSequence(Bytes("AB\r\nCD"), Bytes("\r\n")));
    EXPECT_EQ((std::vector<std::string>{"AB", "CD"}), Segments(parts));
    EXPECT_EQ(2, parts.SplitSequence(Bytes("\r\nAB\r\n\r\nCD\r\n"), Bytes("\r\n")));
    EXPECT_EQ(-1, parts.SplitSequence(Bytes("AB"), Bytes("")));

    // With a minimum distance a separator too close after the segment's start is data.
    EXPECT_EQ(2, parts.SplitSequence(Bytes("A|BCDEF|GHIJKL"), Bytes("|"), 5));
    // The separator at index 1 is closer than 5 and stays in the segment; the one at index 7
    // splits. The tail of 6 bytes is long enough to be kept.
    EXPECT_EQ((std::vector<std::string>{"A|BCDEF", "GHIJKL"}), Segments(parts));
    // A final segment too short for the closing frame to count is not returned.
    EXPECT_EQ(1, parts.SplitSequence(Bytes("ABCDEFG|HI"), Bytes("|"), 5));
    // The tail "HI" has 2 bytes, fewer than the minimum of 5, so it is dropped.
    EXPECT_EQ((std::vector<std::string>{"ABCDEFG"}), Segments(parts));

    EXPECT_THROW(parts.GetAt(5), CInvalidArgException);
}

TEST(ByteArrayEx, FreeCopyFunctions)
{
    int a = 1, b = 2;
    std::list<void*> source_list = {&a, &b};
    std::list<void*> list = {nullptr};
    // An element size of 0 copies nothing and returns 0; the null entry stays the only one.
    EXPECT_EQ(0, CopyPtrList(list, source_list, 0));
    EXPECT_EQ(1u, list.size());
    // The return value of 1 signals success and is not a count, as two elements were added.
    EXPECT_EQ(1, CopyPtrList(list, source_list, sizeof(int)));
    ASSERT_EQ(3u, list.size()); // not cleared first
    EXPECT_EQ(2, *static_cast<int*>(list.back()));
    // The value is equal but the address differs, so the list holds its own copy of the pointed-to
    // bytes.
    EXPECT_NE(&b, list.back());
    // The caller owns the copies and frees them as BYTE arrays. The null entry from the start
    // needs no exception, since delete[] ignores null.
    for (void* p : list)
        delete[] static_cast<BYTE*>(p);

    std::map<void*, void*> source_map = {{&a, &b}};
    std::map<void*, void*> map;
    EXPECT_EQ(0, CopyPtrMap(map, source_map, 0));
    EXPECT_EQ(1, CopyPtrMap(map, source_map, sizeof(int)));
    // Keys are carried over as the same pointers, so &a finds the entry; the value behind it is a
    // new allocation.
    EXPECT_EQ(2, *static_cast<int*>(map[&a]));
    delete[] static_cast<BYTE*>(map[&a]);

    std::vector<void*> array = {nullptr, nullptr, nullptr};
    EXPECT_EQ(1, CopyPtrArray(array, {&a, &b}, sizeof(int)));
    // Unlike the list, the array is replaced: its three null entries are gone.
    ASSERT_EQ(2u, array.size());
    EXPECT_EQ(1, *static_cast<int*>(array[0]));
    for (void* p : array)
        delete[] static_cast<BYTE*>(p);

    std::vector<DWORD> words;
    EXPECT_EQ(1, CopyDWordArray(words, {1, 2, 3}));
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3}), words);

    CByteArray bytes;
    EXPECT_EQ(3, CopyByteArray(bytes, Bytes("xyz")));
    // A null source returns 0 and leaves "xyz" in place, whereas the null append below returns the
    // unchanged size.
    EXPECT_EQ(0, SetByteArray(bytes, nullptr, 5));
    EXPECT_EQ("xyz", Text(bytes));
    EXPECT_EQ(2, SetByteArray(bytes, reinterpret_cast<const BYTE*>("ab"), 2));
    EXPECT_EQ(2, AppendToByteArray(bytes, nullptr, 3));
    EXPECT_EQ(4, AppendToByteArray(bytes, reinterpret_cast<const BYTE*>("cd"), 2));
    ReverseByteArray(bytes);
    EXPECT_EQ("dcba", Text(bytes));
    CByteArray none;
    ReverseByteArray(none);
    EXPECT_TRUE(none.IsEmpty());
    BYTE raw[] = {1, 2, 3};
    ReverseBytes(raw, 3);
    EXPECT_EQ(3, raw[0]);
    // A count of 0 and a null pointer must both be harmless, so the bytes stay as the first call
    // left them.
    ReverseBytes(raw, 0);
    ReverseBytes(nullptr, 3);
    EXPECT_EQ(3, raw[0]);
}
