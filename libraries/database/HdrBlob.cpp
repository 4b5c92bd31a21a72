#include "libraries/database/HdrBlob.h"

#include <algorithm>
#include <cstring>

#include "libraries/core/Archive.h"
#include "libraries/database/HdrList.h"

namespace {

int32_t WordAt(const void* payload, size_t offset)
{
    int32_t v;
    std::memcpy(&v, static_cast<const BYTE*>(payload) + offset, 4);
    return v;
}

void SetWordAt(void* payload, size_t offset, int32_t v) { std::memcpy(static_cast<BYTE*>(payload) + offset, &v, 4); }

// The first record 270 of a blob with a given chunk index.
const sHdrEntry* FindChunk(const CHdrList& list, int blobId, int index)
{
    for (const sHdrEntry* e : list.Entries()) {
        if (e->RecId == kBlobChunkId && e->Size >= 12 && WordAt(e->data(), 0) == blobId &&
            WordAt(e->data(), 4) == index)
            return e;
    }
    return nullptr;
}

// The record 166 or 267 that holds an object (a negative number selects the first one).
sHdrEntry* FindObjectRecord(const CHdrList& list, int recId, int objectNumber)
{
    const int n = list.CountRecords(recId);
    for (int i = 1; i <= n; ++i) {
        sHdrEntry* e = list.FindEntry(recId, i);
        if (e->Size >= 44 && (objectNumber < 0 || WordAt(e->data(), 40) == objectNumber))
            return e;
    }
    return nullptr;
}

sHdrEntry* FindShapeRecord(const CHdrList& list, int objectNumber)
{
    const int n = list.CountRecords(kShapeRecordId);
    for (int i = 1; i <= n; ++i) {
        sHdrEntry* e = list.FindEntry(kShapeRecordId, i);
        if (e->Size >= 12 && WordAt(e->data(), 0) == objectNumber && WordAt(e->data(), 4) == 1)
            return e;
    }
    return nullptr;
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

void DecodeShapePoints(const std::vector<char>& data, std::vector<sShapePoint>& points)
{
    points.clear();
    if (data.empty())
        return;
    try {
        Rux::ByteVectorArchive ar(data);
        uint32_t count = 0;
        ar.read_uint32(count);
        // Never trust the count beyond the bytes that are there.
        if (uint64_t(count) * sizeof(sShapePoint) > ar.remaining())
            count = uint32_t(ar.remaining() / sizeof(sShapePoint));
        points.resize(count);
        for (sShapePoint& p : points)
            ar.read_bytes(p.bytes.data(), p.bytes.size());
    } catch (const Rux::IArchiveException&) {
    }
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
    try {
        Rux::ByteVectorArchive ar(data);
        ar.read_string(wkt);
    } catch (const Rux::IArchiveException&) {
        wkt.clear();
    }
}

int CHdrList::NextFreeBlobId() const
{
    for (int id = 1;; ++id) {
        if (FindBlobHeader(id) == nullptr)
            return id;
    }
}

void* CHdrList::FindBlobHeader(int blobId) const
{
    for (const auto& e : m_entries) {
        if (e->RecId == kBlobHeaderId && e->Size >= 12 && WordAt(e->data(), 0) == blobId)
            return e->data();
    }
    return nullptr;
}

void CHdrList::WriteBlob(int blobId, const std::string& contentType, const std::vector<char>& data)
{
    std::vector<char> stream;
    try {
        Rux::ByteVectorArchive ar(stream);
        ar.write_string(contentType);
        ar.write_uint32(uint32_t(data.size()));
        ar.write_bytes(data.data(), data.size());
    } catch (const Rux::IArchiveException&) {
    }
    const int chunks = int((stream.size() + kBlobChunkBytes - 1) / kBlobChunkBytes);
    BYTE header[12];
    SetWordAt(header, 0, blobId);
    SetWordAt(header, 4, chunks);
    SetWordAt(header, 8, int32_t(stream.size()));
    AddRecord(kBlobHeaderId, 12, header, -1);
    for (int i = 0; i < chunks; ++i) {
        const size_t begin = size_t(i) * kBlobChunkBytes;
        const size_t used = std::min<size_t>(kBlobChunkBytes, stream.size() - begin);
        BYTE* chunk = static_cast<BYTE*>(AddRecord(kBlobChunkId, kBlobChunkRecordSize, nullptr, -1));
        SetWordAt(chunk, 0, blobId);
        SetWordAt(chunk, 4, i);
        SetWordAt(chunk, 8, int32_t(used));
        std::memcpy(chunk + 12, stream.data() + begin, used);
    }
}

void CHdrList::ReadBlob(int blobId, std::string& contentType, std::vector<char>& data) const
{
    contentType.clear();
    data.clear();
    const void* header = FindBlobHeader(blobId);
    if (header == nullptr)
        return;
    const int chunks = WordAt(header, 4);
    std::vector<char> stream;
    for (int i = 0; i < chunks; ++i) {
        const sHdrEntry* chunk = FindChunk(*this, blobId, i);
        if (chunk == nullptr)
            return;
        int32_t used = WordAt(chunk->data(), 8);
        const int32_t room = int32_t(chunk->Size) - 12;
        used = used < 0 ? 0 : (used > room ? room : used);
        stream.insert(stream.end(), chunk->data() + 12, chunk->data() + 12 + used);
    }
    try {
        const std::vector<char>& bytes = stream;
        Rux::ByteVectorArchive ar(bytes);
        ar.read_string(contentType);
        uint32_t length = 0;
        ar.read_uint32(length);
        // Only what is really there is allocated; a short stream keeps what was read.
        const uint64_t available = ar.remaining();
        data.resize(size_t(std::min<uint64_t>(length, available)));
        ar.read_bytes(data.data(), data.size());
    } catch (const Rux::IArchiveException&) {
    }
}

void CHdrList::RemoveBlob(int blobId)
{
    RemoveRecordsByKey(kBlobHeaderId, blobId);
    RemoveRecordsByKey(kBlobChunkId, blobId);
}

void CHdrList::GetObjectShape(int objectNumber, std::vector<sShapePoint>& points) const
{
    points.clear();
    if (const sHdrEntry* obj = FindObjectRecord(*this, 166, objectNumber)) {
        int32_t count = obj->Size >= 80 ? WordAt(obj->data(), 76) : 0;
        const int32_t room = obj->Size >= 80 ? int32_t((obj->Size - 80) / sizeof(sShapePoint)) : 0;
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
    if (type == kShapeContentType && !data.empty())
        DecodeShapePoints(data, points);
}

void CHdrList::SetObjectShape(int objectNumber, const std::vector<sShapePoint>& points)
{
    if (sHdrEntry* obj = FindObjectRecord(*this, 166, objectNumber)) {
        const size_t room = obj->Size >= 80 ? (obj->Size - 80) / sizeof(sShapePoint) : 0;
        const size_t count = std::min<size_t>({points.size(), size_t(kMaxObjectPoints), room});
        for (size_t i = 0; i < count; ++i)
            std::memcpy(obj->data() + 80 + 28 * i, points[i].bytes.data(), 28);
        SetWordAt(obj->data(), 76, int32_t(count));
        return;
    }
    if (FindObjectRecord(*this, 267, objectNumber) == nullptr)
        return;
    std::vector<char> data;
    EncodeShapePoints(points, data);
    if (sHdrEntry* shape = FindShapeRecord(*this, objectNumber)) {
        const int blobId = WordAt(shape->data(), 8);
        RemoveBlob(blobId);
        WriteBlob(blobId, kShapeContentType, data);
        return;
    }
    const int blobId = NextFreeBlobId();
    WriteBlob(blobId, kShapeContentType, data);
    BYTE rec[400] = {};
    SetWordAt(rec, 0, objectNumber);
    SetWordAt(rec, 4, 1);
    SetWordAt(rec, 8, blobId);
    SetWordAt(rec, 288, 63);
    const double one = 1.0;
    for (size_t off : {344u, 352u, 360u})
        std::memcpy(rec + off, &one, 8);
    AddRecord(kShapeRecordId, 400, rec, -1);
}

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
    if (type == kWktContentType && !data.empty()) {
        DecodeWktText(data, wkt);
        blobId = id;
    }
}

void CHdrList::SetCrsWkt(const std::string& wkt, int blobId)
{
    std::vector<char> data;
    EncodeWktText(wkt, data);
    if (void* rec = FindRecord(kWktRecordId, 1)) {
        RemoveBlob(WordAt(rec, 0));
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
