/*
 * Stores byte streams in a header list by cutting them into fixed-size chunk records under one
 * header record, and builds object shapes and a coordinate system text on top. Writing encodes the
 * value, prefixes its content type and length, and adds header and chunks; reading gathers the
 * chunks by index, splits off that prefix and decodes the rest. Small linking records hold the
 * blob id, so blob and link must change together. Shapes have a second home: one kind of object
 * record carries its points inline, and it takes precedence over a blob. Writing does not replace
 * an existing blob, so an old one has to be removed first.
 */
#include "libraries/database/HdrBlob.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "libraries/core/Archive.h"
#include "libraries/database/HdrList.h"

namespace
{

// How much of a blob's stream is gathered to read its content type and length:
// any content type in use is far shorter.
constexpr size_t kBlobHeadProbe = 256;

// Copies the bytes because the payload need not be aligned for a 32-bit read. There is no bounds
// check; the caller must know that offset + 4 lies within the record.
int32_t WordAt(const void* payload, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(payload) + offset, 4);
    return v;
}

void SetWordAt(void* payload, size_t offset, int32_t v)
{
    std::memcpy(static_cast<BYTE*>(payload) + offset, &v, 4);
}

// The record 166 or 267 that holds an object (a negative number selects the first one).
template <class List> auto FindObjectRecord(List& list, int recId, int objectNumber)
{
    for (auto* e : list.EntriesOf(recId))
    {
        // The object number occupies bytes 40 to 43, so a record below 44 bytes cannot be matched.
        if (e->Size >= 44 && (objectNumber < 0 || WordAt(e->data(), 40) == objectNumber))
            return e;
    }
    // Gives the null the list's own entry pointer type, so one template serves const and non-const
    // lists. The decltype operand is not evaluated, so an empty list is not indexed.
    return decltype(list.EntriesOf(recId)[0])(nullptr);
}

template <class List> auto FindShapeRecord(List& list, int objectNumber)
{
    for (auto* e : list.EntriesOf(kShapeRecordId))
    {
        // Twelve bytes cover the two words tested here and the blob id at 8, which callers read
        // without checking the size again.
        if (e->Size >= 12 && WordAt(e->data(), 0) == objectNumber && WordAt(e->data(), 4) == 1)
            return e;
    }
    return decltype(list.EntriesOf(kShapeRecordId)[0])(nullptr);
}

template <class List> auto FindBlobHeaderIn(List& list, int blobId)
{
    for (auto* e : list.EntriesOf(kBlobHeaderId))
    {
        if (e->Size >= sizeof(sBlobHeaderRecord) && WordAt(e->data(), offsetof(sBlobHeaderRecord, blobId)) == blobId)
            return e->data();
    }
    return decltype(list.EntriesOf(kBlobHeaderId)[0]->data())(nullptr);
}

} // namespace

void EncodeShapePoints(const std::vector<sShapePoint>& points, std::vector<char>& data)
{
    data.clear();
    Rux::ByteVectorArchive ar(data);
    ar.write_uint32(uint32_t(points.size()));
    for (const sShapePoint& p : points)
        ar.write_bytes(p.bytes.data(), p.bytes.size());
}

// A count larger than the data is cut to whole points: if it claims 10 but 56 bytes remain,
// 28-byte points give 2. The product is formed in 64 bits so that a huge count cannot wrap and
// pass the test.
void DecodeShapePoints(const std::vector<char>& data, std::vector<sShapePoint>& points)
{
    points.clear();
    if (data.empty())
        return;
    try
    {
        Rux::ByteVectorArchive ar(data);
        uint32_t count = 0;
        ar.read_uint32(count);
        // Never trust the count beyond the bytes that are there.
        if (uint64_t(count) * sizeof(sShapePoint) > ar.remaining())
            count = uint32_t(ar.remaining() / sizeof(sShapePoint));
        points.resize(count);
        for (sShapePoint& p : points)
            ar.read_bytes(p.bytes.data(), p.bytes.size());
    }
    catch (const Rux::IArchiveException&)
    {}
}

void EncodeWktText(const std::string& wkt, std::vector<char>& data)
{
    data.clear();
    Rux::ByteVectorArchive ar(data);
    ar.write_string(wkt);
}

void DecodeWktText(const std::vector<char>& data, std::string& wkt)
{
    wkt.clear();
    if (data.empty())
        return;
    try
    {
        Rux::ByteVectorArchive ar(data);
        ar.read_string(wkt);
    }
    catch (const Rux::IArchiveException&)
    {
        // Drops whatever was read before the failure, so the caller sees either the full text or
        // none.
        wkt.clear();
    }
}

int CHdrList::NextFreeBlobId() const
{
    // The smallest id from 1 that no header uses: one of 1..n+1 is free for n headers.
    const auto headers = EntriesOf(kBlobHeaderId);
    // The slots run from 0 to n + 1, with slot 0 unused. Example: headers with ids 1, 2 and 5 give
    // five slots; 5 falls outside and is ignored, and the result is 3.
    std::vector<bool> used(headers.size() + 2, false);
    for (const sHdrEntry* e : headers)
    {
        if (e->Size < sizeof(sBlobHeaderRecord))
            continue;
        const int32_t id = WordAt(e->data(), offsetof(sBlobHeaderRecord, blobId));
        if (id >= 1 && size_t(id) < used.size())
            used[size_t(id)] = true;
    }
    int id = 1;
    // Needs no bound: n headers can mark at most n of the n + 1 candidates, so a free slot is
    // reached inside the vector.
    while (used[size_t(id)])
        ++id;
    return id;
}

const void* CHdrList::FindBlobHeader(int blobId) const
{
    return FindBlobHeaderIn(*this, blobId);
}

void* CHdrList::FindBlobHeader(int blobId)
{
    return FindBlobHeaderIn(*this, blobId);
}

// Adds records without looking for earlier ones. Readers take the first header and the first chunk
// of an index, so a blob already stored under this id has to go through RemoveBlob beforehand.
void CHdrList::WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& data)
{
    std::vector<char> stream;
    try
    {
        Rux::ByteVectorArchive ar(stream);
        ar.write_string(contentType);
        ar.write_uint32(uint32_t(data.size()));
        ar.write_bytes(data.data(), data.size());
    }
    catch (const Rux::IArchiveException&)
    {}
    // Rounds up, so a stream one byte longer than a chunk takes two chunks. The prefix counts as
    // part of the stream.
    const int chunks = int((stream.size() + kBlobChunkBytes - 1) / kBlobChunkBytes);
    const sBlobHeaderRecord header{blobId, chunks, int32_t(stream.size())};
    AddRecord(kBlobHeaderId, sizeof header, &header, -1);
    for (int i = 0; i < chunks; ++i)
    {
        const size_t begin = size_t(i) * kBlobChunkBytes;
        const size_t used = std::min<size_t>(kBlobChunkBytes, stream.size() - begin);
        // The record is stored at full size even when the last chunk is partly filled; its tail is
        // zero and the used count marks where the data ends.
        sBlobChunkRecord chunk{blobId, i, int32_t(used), {}};
        std::memcpy(chunk.data, stream.data() + begin, used);
        AddRecord(kBlobChunkId, sizeof chunk, &chunk, -1);
    }
}

// Both outputs stay empty when the header or a chunk is missing. The byte count in the header is
// not consulted; sizes come from the chunks themselves.
void CHdrList::ReadBlob(int blobId, std::string& contentType, std::vector<char>& data) const
{
    contentType.clear();
    data.clear();
    const void* header = FindBlobHeader(blobId);
    if (header == nullptr)
        return;
    const int32_t chunks = WordAt(header, offsetof(sBlobHeaderRecord, chunkCount));
    // One pass over the chunk records files each of the blob's chunks under its
    // index; the first record of an index in list order is the one that counts.
    const auto records = EntriesOf(kBlobChunkId);
    // Checked before the index is allocated, so a damaged count cannot ask for more slots than
    // there are chunk records.
    if (chunks > 0 && size_t(chunks) > records.size())
        return; // some chunk is missing
    std::vector<const sHdrEntry*> byIndex(size_t(std::max(chunks, 0)), nullptr);
    size_t found = 0;
    for (const sHdrEntry* e : records)
    {
        if (found == byIndex.size())
            break;
        // Requires only the fixed fields before the data, so a shortened chunk record is still
        // accepted and its bytes are clipped below.
        if (e->Size < offsetof(sBlobChunkRecord, data) ||
            WordAt(e->data(), offsetof(sBlobChunkRecord, blobId)) != blobId)
            continue;
        const int32_t index = WordAt(e->data(), offsetof(sBlobChunkRecord, index));
        if (index < 0 || index >= chunks || byIndex[size_t(index)] != nullptr)
            continue;
        byIndex[size_t(index)] = e;
        ++found;
    }
    if (found != byIndex.size())
        return;
    // The bytes each chunk holds, bounded by its record.
    const auto chunkBytes = [](const sHdrEntry* chunk) {
        // Example: a record with room for 100 bytes that claims 500 yields 100, and one that
        // claims -1 yields none.
        int32_t used = WordAt(chunk->data(), offsetof(sBlobChunkRecord, used));
        const int32_t room = int32_t(chunk->Size - offsetof(sBlobChunkRecord, data));
        used = used < 0 ? 0 : (used > room ? room : used);
        // The span points into the record itself, so it is valid only while the list is left
        // unchanged.
        return std::span<const BYTE>(chunk->data() + offsetof(sBlobChunkRecord, data), size_t(used));
    };
    // The stream is the chunks one after the other: its content type and
    // length are read from the first chunks, and the data is copied from the
    // chunks straight into `data`, not through a copy of the whole stream.
    std::vector<char> head;
    size_t total = 0;
    for (const sHdrEntry* chunk : byIndex)
    {
        const std::span<const BYTE> bytes = chunkBytes(chunk);
        total += bytes.size();
        // Whole chunks are added until at least the probe size is reached, so the head may run
        // well past it. The total keeps counting over the remaining chunks.
        if (head.size() < kBlobHeadProbe)
            head.insert(head.end(), bytes.begin(), bytes.end());
    }
    std::string type;
    uint32_t length = 0;
    size_t consumed = 0;
    bool headRead = false;
    try
    {
        const std::vector<char>& bytes = head;
        Rux::ByteVectorArchive ar(bytes);
        ar.read_string(type);
        ar.read_uint32(length);
        // What the archive has used up is the length of the prefix, and so the stream position
        // where the data begins.
        consumed = head.size() - size_t(ar.remaining());
        headRead = true;
    }
    catch (const Rux::IArchiveException&)
    {}
    if (!headRead)
    {
        // A content type longer than the probe, or a stream that ends inside
        // its head: read from the whole stream, as it always was.
        std::vector<char> stream;
        stream.reserve(total);
        for (const sHdrEntry* chunk : byIndex)
        {
            const std::span<const BYTE> bytes = chunkBytes(chunk);
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        }
        try
        {
            const std::vector<char>& bytes = stream;
            Rux::ByteVectorArchive ar(bytes);
            ar.read_string(contentType);
            ar.read_uint32(length);
            const uint64_t available = ar.remaining();
            // Limits the stated length to the bytes left, so a damaged length neither allocates
            // too much nor reads past the end.
            data.resize(size_t(std::min<uint64_t>(length, available)));
            ar.read_bytes(data.data(), data.size());
        }
        catch (const Rux::IArchiveException&)
        {}
        return;
    }
    // Set only now, from a local, so a failed first attempt leaves the output empty for the
    // fallback above.
    contentType = std::move(type);
    // Only what is really there is taken; a short stream keeps what it holds.
    size_t need = size_t(std::min<uint64_t>(length, total - consumed));
    data.reserve(need);
    // Example: a 30-byte prefix, a length of 50 and chunks of 20 and 100 bytes. The first chunk is
    // skipped whole, leaving 10 to skip; the second then gives 50 bytes from its offset 10.
    size_t skip = consumed;
    for (const sHdrEntry* chunk : byIndex)
    {
        if (need == 0)
            break;
        const std::span<const BYTE> bytes = chunkBytes(chunk);
        if (skip >= bytes.size())
        {
            skip -= bytes.size();
            continue;
        }
        const size_t take = std::min(bytes.size() - skip, need);
        const char* from = reinterpret_cast<const char*>(bytes.data()) + skip;
        data.insert(data.end(), from, from + take);
        need -= take;
        skip = 0;
    }
}

// Chunks must go along with the header: leftovers would come before newly written ones, and
// ReadBlob would take the old bytes.
void CHdrList::RemoveBlob(int blobId)
{
    RemoveRecordsByKey(kBlobHeaderId, blobId);
    RemoveRecordsByKey(kBlobChunkId, blobId);
}

void CHdrList::GetObjectShape(int objectNumber, std::vector<sShapePoint>& points) const
{
    points.clear();
    // An inline object record settles the answer, even with no points; the shape record is looked
    // up only without one. A negative number selects the first inline object but has no such
    // meaning for shape records.
    if (const sHdrEntry* obj = FindObjectRecord(*this, HdrId::Object_iH021n, objectNumber))
    {
        int32_t count = obj->Size >= 80 ? WordAt(obj->data(), 76) : 0;
        const int32_t room = obj->Size >= 80 ? int32_t((obj->Size - 80) / sizeof(sShapePoint)) : 0;
        // The count at byte 76 is limited to what fits after byte 80. Example: a 136-byte record
        // has room for 2 points, so a count of 5 gives 2.
        count = count < 0 ? 0 : (count > room ? room : count);
        points.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            std::memcpy(points[size_t(i)].bytes.data(), obj->data() + 80 + 28 * size_t(i), 28);
        return;
    }
    const sHdrEntry* shape = FindShapeRecord(*this, objectNumber);
    if (shape == nullptr)
        return;
    std::string type;
    std::vector<char> data;
    ReadBlob(WordAt(shape->data(), 8), type, data);
    // A blob of another content type is not decoded, and the points stay empty.
    if (type == kShapeContentType && !data.empty())
        DecodeShapePoints(data, points);
}

void CHdrList::SetObjectShape(int objectNumber, const std::vector<sShapePoint>& points)
{
    if (sHdrEntry* obj = FindObjectRecord(*this, HdrId::Object_iH021n, objectNumber))
    {
        const size_t room = obj->Size >= 80 ? (obj->Size - 80) / sizeof(sShapePoint) : 0;
        // The inline record keeps its size, so points beyond its room or beyond kMaxObjectPoints
        // are dropped without notice. A caller can read the shape back to see what was kept.
        const size_t count = std::min<size_t>({points.size(), size_t(kMaxObjectPoints), room});
        for (size_t i = 0; i < count; ++i)
            std::memcpy(obj->data() + 80 + 28 * i, points[i].bytes.data(), 28);
        SetWordAt(obj->data(), 76, int32_t(count));
        return;
    }
    // Without an object record of either kind nothing is stored, which avoids a shape that belongs
    // to no object.
    if (FindObjectRecord(*this, HdrId::Object_iH021m, objectNumber) == nullptr)
        return;
    std::vector<char> data;
    EncodeShapePoints(points, data);
    if (sHdrEntry* shape = FindShapeRecord(*this, objectNumber))
    {
        // Keeping the same blob id means the shape record still points at the right blob and needs
        // no change.
        const int blobId = WordAt(shape->data(), 8);
        RemoveBlob(blobId);
        WriteBlob(blobId, kShapeContentType, data);
        return;
    }
    const int blobId = NextFreeBlobId();
    WriteBlob(blobId, kShapeContentType, data);
    BYTE rec[400] = {};
    SetWordAt(rec, 0, objectNumber);
    // FindShapeRecord accepts only records with 1 in this word, so without it the new shape would
    // not be found again.
    SetWordAt(rec, 4, 1);
    SetWordAt(rec, 8, blobId);
    SetWordAt(rec, 288, 63);
    const double one = 1.0;
    for (size_t off : {344u, 352u, 360u})
        std::memcpy(rec + off, &one, 8);
    AddRecord(kShapeRecordId, 400, rec, -1);
}

// The id stays -1 unless a blob with the expected content type was found, so -1 tells a caller
// that there is no stored text. Passing it on to SetCrsWkt lets that method choose the id.
void CHdrList::GetCrsWkt(std::string& wkt, int& blobId) const
{
    wkt.clear();
    blobId = -1;
    const void* rec = FindRecord(kWktRecordId, 1);
    if (rec == nullptr)
        return;
    const int id = WordAt(rec, 0);
    std::string type;
    std::vector<char> data;
    ReadBlob(id, type, data);
    if (type == kWktContentType && !data.empty())
    {
        DecodeWktText(data, wkt);
        blobId = id;
    }
}

void CHdrList::SetCrsWkt(const std::string& wkt, int blobId)
{
    std::vector<char> data;
    EncodeWktText(wkt, data);
    if (void* rec = FindRecord(kWktRecordId, 1))
    {
        // The old blob is removed while the record still names it; once the id is overwritten,
        // nothing here would lead to its records.
        RemoveBlob(WordAt(rec, 0));
        // Example: the record names blob 4. Passing -1 writes the new text under 4 again, while
        // passing 7 stores 7 in the record and writes there.
        if (blobId == -1)
            blobId = WordAt(rec, 0);
        else
            SetWordAt(rec, 0, blobId);
        WriteBlob(blobId, kWktContentType, data);
        return;
    }
    if (blobId == -1)
        blobId = NextFreeBlobId();
    WriteBlob(blobId, kWktContentType, data);
    BYTE rec[4];
    SetWordAt(rec, 0, blobId);
    AddRecord(kWktRecordId, 4, rec, -1);
}
