// Arbitrary bytes as blob chunk records and as shape and WKT data.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> raw(data, data + size);
    std::vector<sShapePoint> points;
    DecodeShapePoints(raw, points);
    std::string wkt;
    DecodeWktText(raw, wkt);

    // The bytes cut into a blob header and chunk records as a damaged list holds them.
    CHdrList list;
    BYTE header[12] = {};
    std::memcpy(header, data, std::min<size_t>(size, 12));
    list.AddRecord(kBlobHeaderId, 12, header, -1);
    for (size_t pos = 12; pos < size; pos += kBlobChunkRecordSize)
    {
        BYTE chunk[kBlobChunkRecordSize] = {};
        std::memcpy(chunk, data + pos, std::min<size_t>(size - pos, kBlobChunkRecordSize));
        list.AddRecord(kBlobChunkId, kBlobChunkRecordSize, chunk, -1);
    }
    int32_t id;
    std::memcpy(&id, header, 4);
    std::string type;
    std::vector<char> out;
    list.ReadBlob(id, type, out);
    list.AddRecord(kWktRecordId, 4, header, -1);
    int blobId;
    list.GetCrsWkt(wkt, blobId);
    return 0;
}
