/*
 * Pins the byte format of CArchive and the behaviour of the memory files beneath it. Store runs a
 * callback on a storing archive over a byte array and returns the bytes; Load feeds bytes to a
 * callback on a loading archive. Most tests compare an image from Store with literal bytes and
 * pass it, whole, cut short or damaged, to Load. Others drive the wrapper class, a file on disk or
 * the memory files directly. An archive has to be closed before its file is detached, since it
 * buffers what is written.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libraries/core/MFCArchiveWrapper.h"
#include "libraries/core/MemFiles.h"
#include "platform/mfc/Archive.h"

namespace
{
using Bytes = std::vector<BYTE>;

// Returns exactly the bytes that write produced. The array is attached as growable, so the image
// may be of any length.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CByteArray array;
    CByteArrayFile file(4096);
    file.Attach(&array, TRUE);
    {
        CArchive ar(&file, CArchive::store, 4096);
        write(ar);
        // Close pushes the buffered bytes into the file. It has to come before Detach, which ends
        // the file's hold on the array.
        ar.Close();
    }
    file.Detach();
    return array.vector();
}

// An exception from read passes to the caller and skips Close and Detach. The locals are then
// destroyed in reverse order, archive, file, array, so each outlives what uses it.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CByteArray array;
    array.vector() = std::move(bytes);
    CByteArrayFile file(4096);
    file.Attach(&array, TRUE);
    CArchive ar(&file, CArchive::load, 4096);
    read(ar);
    ar.Close();
    file.Detach();
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Repeat(BYTE b, size_t n)
{
    return Bytes(n, b);
}

// A narrow length up to 254 takes one byte. From 255 to 0xFFFD it is 0xFF and a 16-bit word, and
// from 0xFFFE on 0xFF, the word 0xFFFF and a 32-bit length. So 255 gives FF FF 00, low byte first.
// The word 0xFFFE cannot be a length, because FF FE FF introduces the wide form.
TEST(ArchiveMfc, StringImagesUseEachLengthPrefix)
{
    struct Case
    {
        std::string text;
        Bytes image;
    } cases[] = {
        {"", {0x00}},
        {"abc", {0x03, 'a', 'b', 'c'}},
        {std::string(254, 'x'), Concat({{0xFE}, Repeat('x', 254)})},
        {std::string(255, 'x'), Concat({{0xFF, 0xFF, 0x00}, Repeat('x', 255)})},
        {std::string(0xFFFD, 'y'), Concat({{0xFF, 0xFD, 0xFF}, Repeat('y', 0xFFFD)})},
        {std::string(0xFFFE, 'z'), Concat({{0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}, Repeat('z', 0xFFFE)})},
        // Windows-1252: e acute, euro sign, left double quotation mark
        {"\xC3\xA9\xE2\x82\xAC\xE2\x80\x9C", {0x03, 0xE9, 0x80, 0x93}},
        // Greek capital omega has no Windows-1252 byte: the wide form
        {"\xCE\xA9", {0xFF, 0xFE, 0xFF, 0x01, 0xA9, 0x03}},
    };
    // Each text is checked against its image first and then read back, so an error made alike in
    // writer and reader still shows up.
    for (const Case& c : cases)
    {
        Bytes image = Store([&](CArchive& ar) { ar << CString(c.text); });
        EXPECT_EQ(c.image, image) << c.text.size();
        CString back;
        Load(image, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(c.text, back.str()) << c.text.size();
    }
}

// Images that the writer would not choose for these texts must load as well. In the second case FF
// FE FF marks a wide string, the next FF says that a 16-bit length follows, and 02 00 gives two
// UTF-16 units: 0x20AC, the euro sign, and 0xD83D, half of a pair, which becomes U+FFFD.
TEST(ArchiveMfc, ReadsWideAndLongStringForms)
{
    struct Case
    {
        Bytes image;
        std::string text;
    } cases[] = {
        {{0xFF, 0xFE, 0xFF, 0x02, 'h', 0, 'i', 0}, "hi"},
        {{0xFF, 0xFE, 0xFF, 0xFF, 0x02, 0x00, 0xAC, 0x20, 0x3D, 0xD8}, "\xE2\x82\xAC\xEF\xBF\xBD"}, // lone surrogate
        {Concat({{0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00}, {'a', 'b', 'c'}}), "abc"},
        {{0x02, 0x81, 0xFC}, "\xC2\x81\xC3\xBC"}, // undefined 0x81 keeps its value
    };
    for (const Case& c : cases)
    {
        CString s;
        Load(c.image, [&](CArchive& ar) { ar >> s; });
        EXPECT_EQ(c.text, s.str());
    }
}

TEST(ArchiveMfc, CountsTimesAndPrimitives)
{
    Bytes image = Store([](CArchive& ar) {
        // A plain count uses another scheme than a string length: a 16-bit word, with 0xFFFF as
        // the escape to 32 bits. 0xFFFE is thus stored as FE FF, while 0xFFFF becomes FF FF
        // followed by FF FF 00 00.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar << CTime(0x0102030405060708LL);
        ar << true << static_cast<BYTE>(0xAB) << static_cast<WORD>(0x1234) << static_cast<LONG>(-2)
           << static_cast<DWORD>(0xA0B0C0D0) << 1.0 << 2.0f << static_cast<LONGLONG>(-1);
    });
    // Values lie back to back without padding, low byte first. The time takes eight bytes and the
    // bool one.
    Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                      0x01, 0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD0, 0xC0, 0xB0, 0xA0, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(expected, image);

    Load(image, [](CArchive& ar) {
        EXPECT_EQ(0xFFFEu, ar.ReadCount());
        EXPECT_EQ(0xFFFFu, ar.ReadCount());
        CTime t;
        ar >> t;
        EXPECT_EQ(0x0102030405060708LL, t.GetTime());
        bool b = false;
        BYTE by = 0;
        WORD w = 0;
        LONG l = 0;
        DWORD dw = 0;
        double d = 0;
        float f = 0;
        LONGLONG ll = 0;
        // The types must follow the order of writing. The archive stores no type tags, so a wrong
        // width would shift all later values.
        ar >> b >> by >> w >> l >> dw >> d >> f >> ll;
        EXPECT_TRUE(b);
        EXPECT_EQ(0xAB, by);
        EXPECT_EQ(0x1234, w);
        EXPECT_EQ(-2, l);
        EXPECT_EQ(0xA0B0C0D0u, dw);
        EXPECT_EQ(1.0, d);
        EXPECT_EQ(2.0f, f);
        EXPECT_EQ(-1, ll);
    });
}

TEST(ArchiveMfc, ByteArraysSerializeCountAndBytes)
{
    CByteArray in;
    for (int i = 0; i < 5; ++i)
        in.Add(static_cast<BYTE>(i + 1));
    Bytes image = Store([&](CArchive& ar) { in.Serialize(ar); });
    // The count is the two-byte form 05 00, not the single length byte that a string of five
    // characters would get.
    EXPECT_EQ((Bytes{0x05, 0x00, 1, 2, 3, 4, 5}), image);
    CByteArray out;
    Load(image, [&](CArchive& ar) { out.Serialize(ar); });
    EXPECT_EQ(in, out);
}

// Stores one value per reader and loads each proper prefix of its image. A cut may fall inside the
// length, between length and data, or inside the data, and all must give the same error.
TEST(ArchiveMfc, EveryTruncatedReadRaisesEndOfFile)
{
    // Declared outside the table because the byte array writer captures it by reference and runs
    // later, in the loop.
    CByteArray arr;
    arr.Add(1);
    arr.Add(2);
    struct Reader
    {
        const char* what;
        std::function<void(CArchive&)> write;
        std::function<void(CArchive&)> read;
    } readers[] = {
        {"string", [](CArchive& ar) { ar << CString(std::string(300, 'q')); },
         [](CArchive& ar) {
             CString s;
             ar >> s;
         }},
        {"wide string", [](CArchive& ar) { ar << CString("\xCE\xA9\xCE\xA9"); },
         [](CArchive& ar) {
             CString s;
             ar >> s;
         }},
        {"count", [](CArchive& ar) { ar.WriteCount(70000); }, [](CArchive& ar) { ar.ReadCount(); }},
        {"time", [](CArchive& ar) { ar << CTime(5); },
         [](CArchive& ar) {
             CTime t;
             ar >> t;
         }},
        {"double", [](CArchive& ar) { ar << 3.0; },
         [](CArchive& ar) {
             double d;
             ar >> d;
         }},
        {"dword", [](CArchive& ar) { ar << static_cast<DWORD>(3); },
         [](CArchive& ar) {
             DWORD d;
             ar >> d;
         }},
        {"word", [](CArchive& ar) { ar << static_cast<WORD>(3); },
         [](CArchive& ar) {
             WORD d;
             ar >> d;
         }},
        {"byte array", [&](CArchive& ar) { arr.Serialize(ar); },
         [](CArchive& ar) {
             CByteArray a;
             a.Serialize(ar);
         }},
    };
    for (const Reader& r : readers)
    {
        Bytes full = Store(r.write);
        // The 300-character string has a three-byte prefix, so its image is 303 bytes and cuts 0
        // to 302 are tried. The full image is loaded after the loop to show that the reader itself
        // accepts it.
        for (size_t cut = 0; cut < full.size(); ++cut)
        {
            Bytes part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
            try
            {
                Load(part, r.read);
                ADD_FAILURE() << r.what << " read " << cut << " of " << full.size() << " bytes";
            }
            catch (const CArchiveException& e)
            {
                EXPECT_EQ(CArchiveException::endOfFile, e.m_cause) << r.what;
            }
        }
        EXPECT_NO_THROW(Load(full, r.read)) << r.what;
    }
}

// A string whose length prefix claims more than the file holds is a damaged
// file: every reader of the archive's strings refuses it with the end-of-file
// error, before anything is allocated for it, also where twice a wide
// length would wrap around to a small number. The same over a file on disk,
// whose length the archive learns from the file.
TEST(ArchiveMfc, ALengthBeyondTheFileIsTheEndOfFile)
{
    // Builds an image from the prefix, the length as eight bytes, low byte first, and bytesAfter
    // filler characters.
    auto prefixed = [](std::initializer_list<BYTE> prefix, uint64_t length, size_t bytesAfter) {
        Bytes image(prefix);
        for (int i = 0; i < 8; ++i)
            image.push_back(BYTE(length >> (8 * i)));
        image.insert(image.end(), bytesAfter, 'x');
        return image;
    };
    // After the wide marker FF FE FF come the escapes of the 8, 16 and 32-bit lengths, 1 + 2 + 4
    // bytes of 0xFF, which lead to a 64-bit length. The narrow prefix is the same without the
    // marker.
    const std::initializer_list<BYTE> wideLong = {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const std::initializer_list<BYTE> narrowLong = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const struct
    {
        const char* what;
        Bytes image;
    } cases[] = {
        // 2 * 2^63 wraps to 0: nothing would be read, and 2^63 characters made.
        {"wide, twice the length wraps to none", prefixed(wideLong, uint64_t(1) << 63, 0)},
        {"wide, twice the length wraps to two bytes", prefixed(wideLong, (uint64_t(1) << 63) + 1, 2)},
        {"wide, one character more than the file", prefixed(wideLong, 3, 5)},
        {"narrow, the largest length", prefixed(narrowLong, UINT64_MAX, 4)},
        {"narrow, one byte more than the file", Bytes{0x05, 'a', 'b', 'c', 'd'}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The wrapper reads into std::string and the operator into CString. Both must refuse the
        // image in the same way.
        for (const bool wrapper : {false, true})
        {
            try
            {
                Load(c.image, [wrapper](CArchive& ar) {
                    if (wrapper)
                    {
                        std::string s;
                        Rux::MFCArchiveWrapper(ar).read_string(s);
                    }
                    else
                    {
                        CString s;
                        ar >> s;
                    }
                });
                ADD_FAILURE() << "read as a string";
            }
            catch (const CArchiveException& e)
            {
                EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
            }
        }
    }
    // A project settings file as one is damaged: its schema byte, then such a string.
    const std::string path = testing::TempDir() + "/damaged-length.bin";
    {
        Bytes image = prefixed(wideLong, uint64_t(1) << 63, 0);
        image.insert(image.begin(), 11);
        // One schema byte, ten prefix bytes and eight length bytes make 19, with no text after
        // them.
        ASSERT_EQ(image.size(), 19u);
        CFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        out.Write(image.data(), UINT(image.size()));
        out.Close();
    }
    CFile in(path.c_str(), CFile::modeRead);
    CArchive ar(&in, CArchive::load, 4096);
    BYTE schema = 0;
    // The schema byte has to be consumed first; otherwise the string prefix would be read one byte
    // off.
    ar >> schema;
    CString s;
    try
    {
        ar >> s;
        ADD_FAILURE() << "read as a string";
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(CArchiveException::endOfFile, e.m_cause);
    }
    ar.Abort();
}

// Using an archive against its direction must raise the matching cause and leave the archive
// usable: the store still takes the 5 after the refused read, and the load still returns it after
// the refused write.
TEST(ArchiveMfc, DirectionIsChecked)
{
    CByteArray array;
    CByteArrayFile file(4096);
    file.Attach(&array, TRUE);
    {
        CArchive ar(&file, CArchive::store);
        int v = 0;
        try
        {
            ar >> v;
            ADD_FAILURE();
        }
        catch (const CArchiveException& e)
        {
            EXPECT_EQ(CArchiveException::writeOnly, e.m_cause);
        }
        // There is no explicit Close. Leaving the block destroys the archive, which has to flush
        // this value to the file.
        ar << 5;
    }
    // Storing left the file position behind the value, so the load would otherwise start at the
    // end.
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    try
    {
        in << 1;
        ADD_FAILURE();
    }
    catch (const CArchiveException& e)
    {
        EXPECT_EQ(CArchiveException::readOnly, e.m_cause);
    }
    int v = 0;
    in >> v;
    EXPECT_EQ(5, v);
    in.Close();
    file.Detach();
}

// The wrapper must give the same encodings as the archive beneath it: fixed-width numbers, a
// string with its length byte, and raw bytes without any count. Its calls return the wrapper, so
// the chained order is the order in the image.
TEST(ArchiveMfc, WrapperCarriesTheArchiveInterface)
{
    Bytes image = Store([](CArchive& ar) {
        Rux::MFCArchiveWrapper w(ar);
        w.write_int32(1).write_string("abc").write_bool(true).write_double(0.5).write_uint16(7);
        w.write_bytes("xyz", 3);
    });
    Bytes expected = {0x01, 0x00, 0x00, 0x00, 0x03, 'a',  'b',  'c',  0x01, 0,   0,
                      0,    0,    0,    0,    0xE0, 0x3F, 0x07, 0x00, 'x',  'y', 'z'};
    EXPECT_EQ(expected, image);
    Load(image, [](CArchive& ar) {
        Rux::MFCArchiveWrapper w(ar);
        int32_t i = 0;
        std::string s;
        bool b = false;
        double d = 0;
        uint16_t u = 0;
        w.read_int32(i).read_string(s).read_bool(b).read_double(d).read_uint16(u);
        EXPECT_EQ(1, i);
        EXPECT_EQ("abc", s);
        EXPECT_TRUE(b);
        EXPECT_EQ(0.5, d);
        EXPECT_EQ(7, u);
        // Zero-filled, so the three bytes read are followed by a NUL and can be compared as a C
        // string.
        char raw[8] = {};
        w.read_bytes(raw, 8); // only three remain: a short read, no error
        EXPECT_EQ(3u, w.last_read_count());
        EXPECT_STREQ("xyz", raw);
        // With the data used up a typed read throws, unlike read_bytes, which reports a short
        // count through last_read_count.
        EXPECT_THROW(w.read_int8(*reinterpret_cast<int8_t*>(raw)), CArchiveException);
    });
    // Reading through a wrapper over a storing archive must throw as well.
    Store([](CArchive& ar) {
        Rux::MFCArchiveWrapper w(ar);
        int32_t i;
        EXPECT_THROW(w.read_int32(i), CArchiveException);
    });
}

// The length written is that of the text before the NUL: five characters with a NUL at index 2
// give the prefix 02 and two bytes.
TEST(ArchiveMfc, WrapperStringsEndAtTheirFirstNul)
{
    const std::string withNul("ab\0cd", 5);
    Bytes image = Store([&](CArchive& ar) { Rux::MFCArchiveWrapper(ar).write_string(withNul); });
    EXPECT_EQ((Bytes{0x02, 'a', 'b'}), image);
    // A stored string that holds a NUL reads back up to it.
    Load(Bytes{0x03, 'x', 0, 'y'}, [](CArchive& ar) {
        // All three stored bytes belong to the string, but the result is cut at the NUL, so the
        // 'y' is dropped.
        std::string s;
        Rux::MFCArchiveWrapper(ar).read_string(s);
        EXPECT_EQ("x", s);
    });
}

// The block size of 4096 must not show in the container's final size: ten one-byte writes leave
// ten elements.
TEST(MemoryFiles, ContainerHoldsExactlyTheBytesWritten)
{
    CByteArray array;
    CByteArrayFile file(4096);
    file.Attach(&array, TRUE);
    {
        CArchive ar(&file, CArchive::store, 4096);
        for (BYTE b = 0; b < 10; ++b)
            ar << b;
        ar.Close();
    }
    // Detach hands back the container that was attached and leaves its contents in place.
    EXPECT_EQ(&array, file.Detach());
    ASSERT_EQ(10, array.GetSize());
    EXPECT_EQ(9, array[9]);

    // The same over a byte vector, with a few pages of data.
    std::vector<char> vec;
    ByteVectorFile vfile(4096);
    vfile.Attach(&vec, true);
    // 10000 is no multiple of 4096, so spare room left after Detach would make the comparison
    // fail.
    std::string big(10000, 'k');
    vfile.Write(big.data(), static_cast<UINT>(big.size()));
    vfile.Detach();
    EXPECT_EQ(big, std::string(vec.begin(), vec.end()));
}

// Attached with FALSE, the file may fill the four existing bytes but not add a fifth. The refused
// write throws and the array keeps its size.
TEST(MemoryFiles, FixedContainerRefusesToGrow)
{
    CByteArray array;
    array.SetSize(4);
    CByteArrayFile file(4096);
    file.Attach(&array, FALSE);
    BYTE data[5] = {1, 2, 3, 4, 5};
    EXPECT_NO_THROW(file.Write(data, 4));
    // Without the rewind the second write would start at offset 4. From 0 it needs five bytes
    // where four exist.
    file.SeekToBegin();
    EXPECT_THROW(file.Write(data, 5), CMemoryException);
    file.Detach();
    EXPECT_EQ(4, array.GetSize());
    EXPECT_EQ(4, array[3]);
}

// A file destroyed while still attached empties the caller's container, so code that wants to keep
// the data must call Detach first.
TEST(MemoryFiles, CloseWithoutDetachEmptiesTheContainer)
{
    CByteArray array;
    array.Add(1);
    array.Add(2);
    {
        CByteArrayFile file(4096);
        file.Attach(&array, TRUE);
        BYTE b = 0;
        // The successful read shows that attaching kept the contents; it is the end of the block
        // that clears them.
        EXPECT_EQ(1u, file.Read(&b, 1));
    }
    EXPECT_TRUE(array.IsEmpty());

    // A bound container is replaced by the first write.
    CByteArray bound;
    bound.Add(9);
    CByteArrayFile file(&bound, 16);
    // The old 9 is neither kept in front nor left behind: after Detach the array holds exactly
    // these two bytes.
    file.Write("ab", 2);
    file.Detach();
    EXPECT_EQ((Bytes{'a', 'b'}), bound.vector());
}
} // namespace
