/*
 * Checks how a header list stores variable-length data as blobs: coordinate system text, object
 * shapes and typed byte strings. The tests write through the list's own methods, look at the raw
 * records with FindRecord and read the value back. A record 269 heads a blob with its id, chunk
 * count and stream length, and records 270 carry the stream in pieces of up to 2048 bytes. Some
 * tests alter or remove a chunk between writing and reading, so that order matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"

namespace
{

// The offset counts bytes, not words, and is not checked against the record's size. Copying avoids
// a 32-bit read from an address that may not be aligned.
int32_t WordAt(const void* p, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(p) + offset, 4);
    return v;
}

std::vector<sShapePoint> Points(size_t n)
{
    std::vector<sShapePoint> pts(n);
    // A point's bytes depend on its index alone, so a short list equals the start of a longer one;
    // byte 0 of point 2 is 62. This lets a truncated outline be compared with Points of the
    // shorter length.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < 28; ++j)
            pts[i].bytes[j] = BYTE(i * 31 + j);
    return pts;
}

void AddCompactObject(CHdrList& list, int32_t number)
{
    BYTE rec[76] = {};
    std::memcpy(rec, &number, 4);
    std::memcpy(rec + 40, &number, 4);
    list.AddRecord(267, 76, rec, -1);
}

} // namespace

TEST(HdrBlob, WktIsChunkedIntoRecords)
{
    CHdrList list;
    const std::string wkt(5000, 'W');
    list.SetCrsWkt(wkt, -1);
    ASSERT_EQ(list.CountRecords(269), 1);
    const void* header = list.FindRecord(269, 1);
    // The 5036 stream bytes are 36 more than the text and split into 2048 + 2048 + 940, hence
    // three chunks.
    EXPECT_EQ(WordAt(header, 0), 1);
    EXPECT_EQ(WordAt(header, 4), 3);
    EXPECT_EQ(WordAt(header, 8), 5036);
    ASSERT_EQ(list.CountRecords(270), 3);
    const int used[] = {2048, 2048, 940};
    for (int i = 0; i < 3; ++i)
    {
        const void* chunk = list.FindRecord(270, i + 1);
        // FindRecord counts from 1, while the index stored in a chunk counts from 0.
        EXPECT_EQ(WordAt(chunk, 4), i);
        EXPECT_EQ(WordAt(chunk, 8), used[i]);
    }
    std::string back;
    int id = 0;
    list.GetCrsWkt(back, id);
    EXPECT_EQ(back, wkt);
    EXPECT_EQ(id, 1);
}

TEST(HdrBlob, SetCrsWktKeepsTheRecordsBlobId)
{
    CHdrList list;
    list.SetCrsWkt("GEOGCS[\"a\"]", 4);
    // With -1 no blob is asked for, so the id 4 set before must survive. A second blob would show
    // as a second record 269.
    list.SetCrsWkt("GEOGCS[\"b\"]", -1);
    std::string wkt;
    int id = 0;
    list.GetCrsWkt(wkt, id);
    EXPECT_EQ(wkt, "GEOGCS[\"b\"]");
    EXPECT_EQ(id, 4);
    EXPECT_EQ(list.CountRecords(269), 1);
    EXPECT_EQ(list.CountRecords(272), 1);
}

TEST(HdrBlob, FreeBlobIdsFillGaps)
{
    CHdrList list;
    EXPECT_EQ(list.NextFreeBlobId(), 1);
    list.WriteBlob(1, "x", {});
    list.WriteBlob(3, "x", {});
    EXPECT_EQ(list.NextFreeBlobId(), 2);
}

// Content types of every length prefix (one byte, 0xFF and two bytes, 0xFFFF
// and four bytes), short and spanning several chunks, with data that starts
// in the first chunk or far behind it, among other blobs' chunks.
TEST(HdrBlob, ContentTypeAndDataOfEveryLengthReadBack)
{
    // 254 is the last length the one-byte prefix holds and 255 the first that needs the 0xFF form;
    // 70000 is past the 65535 of the two-byte form.
    const size_t typeLengths[] = {0, 1, 200, 254, 255, 3000, 70000};
    const size_t dataLengths[] = {0, 1, 2040, 2048, 5000, 70001};
    for (size_t typeLength : typeLengths)
        for (size_t dataLength : dataLengths)
        {
            CHdrList list;
            list.WriteBlob(1, "other", std::vector<char>(3000, 'o'));
            std::string type(typeLength, 't');
            for (size_t i = 0; i < typeLength; ++i)
                type[i] = char('a' + i % 26);
            std::vector<char> data(dataLength);
            for (size_t i = 0; i < dataLength; ++i)
                data[i] = char(i * 7 + 3);
            list.WriteBlob(2, type, data);
            list.WriteBlob(3, "after", std::vector<char>(100, 'x'));
            std::string typeBack = "stale";
            std::vector<char> dataBack(10, 'z');
            list.ReadBlob(2, typeBack, dataBack);
            EXPECT_EQ(typeBack, type) << typeLength << " " << dataLength;
            EXPECT_EQ(dataBack, data) << typeLength << " " << dataLength;
        }
}

// A stream cut short inside its data keeps what it holds; one cut inside its
// content type gives nothing.
TEST(HdrBlob, StreamCutShortKeepsWhatItHolds)
{
    CHdrList list;
    list.WriteBlob(1, "type", std::vector<char>(5000, 'd'));
    // Stream: the content type and the length, then 5000 data bytes: three chunks.
    ASSERT_EQ(list.CountRecords(270), 3);
    // The bytes in front of the data are the stream length less 5000. After the cut the chunks
    // hold 2048 + 2048 + 100 = 4196 bytes, of which 4196 - head are data.
    const size_t head = size_t(WordAt(list.FindRecord(269, 1), 8)) - 5000;
    void* last = list.FindRecord(270, 3);
    const int32_t used = 100;
    std::memcpy(static_cast<BYTE*>(last) + 8, &used, 4);
    std::string type;
    std::vector<char> data;
    list.ReadBlob(1, type, data);
    EXPECT_EQ(type, "type");
    EXPECT_EQ(data, std::vector<char>(2048 + 2048 + 100 - head, 'd'));

    CHdrList cut;
    cut.WriteBlob(1, std::string(3000, 'T'), {});
    void* second = cut.FindRecord(270, 2);
    const int32_t none = 0;
    std::memcpy(static_cast<BYTE*>(second) + 8, &none, 4);
    // Here data still holds the bytes of the read above, so an empty vector shows that ReadBlob
    // clears its output.
    cut.ReadBlob(1, type, data);
    EXPECT_TRUE(data.empty());
}

TEST(HdrBlob, MissingChunkGivesEmptyResult)
{
    CHdrList list;
    list.WriteBlob(1, kWktContentType, std::vector<char>(3000, 'a'));
    // 3000 data bytes need two chunks. With one gone even the content type comes back empty,
    // unlike a chunk that is present but cut short.
    ASSERT_TRUE(list.RemoveRecord(270, 2));
    std::string type;
    std::vector<char> data{'z'};
    list.ReadBlob(1, type, data);
    EXPECT_TRUE(type.empty());
    EXPECT_TRUE(data.empty());
}

TEST(HdrBlob, DamagedLengthsAreBounded)
{
    CHdrList list;
    list.WriteBlob(1, "t", std::vector<char>(10, 'a'));
    // A chunk claiming more bytes than it holds, and a data length beyond the stream.
    void* chunk = list.FindRecord(270, 1);
    const int32_t bad = 999999;
    std::memcpy(static_cast<BYTE*>(chunk) + 8, &bad, 4);
    std::string type;
    std::vector<char> data;
    list.ReadBlob(1, type, data);
    EXPECT_EQ(type, "t");
    EXPECT_LE(data.size(), 2048u);
}

TEST(HdrBlob, ShapesOnFullAndCompactObjects)
{
    CHdrList list;
    std::vector<BYTE> full(28080, 0);
    const int32_t number = 7;
    std::memcpy(full.data() + 40, &number, 4);
    list.AddRecord(166, 28080, full.data(), -1);
    // Points are 28 bytes, so 1000 of them take 28000 of the record's 28080 bytes; the other 200
    // are dropped without an error.
    list.SetObjectShape(7, Points(1200));
    std::vector<sShapePoint> back;
    list.GetObjectShape(7, back);
    ASSERT_EQ(back.size(), 1000u);
    EXPECT_EQ(back[999], Points(1000)[999]);

    AddCompactObject(list, 9);
    // An empty outline is still stored: the object gets a shape record whose blob holds four zero
    // bytes.
    list.SetObjectShape(9, {});
    ASSERT_EQ(list.CountRecords(268), 1);
    const void* shape = list.FindRecord(268, 1);
    EXPECT_EQ(WordAt(shape, 0), 9);
    EXPECT_EQ(WordAt(shape, 4), 1);
    EXPECT_EQ(WordAt(shape, 288), 63);
    std::string type;
    std::vector<char> data;
    list.ReadBlob(WordAt(shape, 8), type, data);
    EXPECT_EQ(type, kShapeContentType);
    EXPECT_EQ(data, std::vector<char>(4, 0));

    list.SetObjectShape(9, Points(3));
    list.GetObjectShape(9, back);
    EXPECT_EQ(back, Points(3));
    // Replacing the outline reuses the object's blob, so the count of blob headers stays at 1.
    EXPECT_EQ(list.CountRecords(269), 1);

    // No object record: nothing stored.
    list.SetObjectShape(11, Points(2));
    list.GetObjectShape(11, back);
    EXPECT_TRUE(back.empty());
}

TEST(HdrBlob, WktBlobIsNotTakenAsShape)
{
    CHdrList list;
    AddCompactObject(list, 5);
    list.SetObjectShape(5, Points(2));
    const int blob = WordAt(list.FindRecord(268, 1), 8);
    // The shape record keeps pointing at this id. Writing text under the same id leaves the
    // content type as the sign that the data is no outline.
    list.RemoveBlob(blob);
    std::vector<char> wkt;
    EncodeWktText("x", wkt);
    list.WriteBlob(blob, kWktContentType, wkt);
    std::vector<sShapePoint> back;
    list.GetObjectShape(5, back);
    EXPECT_TRUE(back.empty());
}
