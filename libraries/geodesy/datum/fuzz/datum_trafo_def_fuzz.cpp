// Any bytes as the geodetic records of a header list: a sequence of records,
// each a selector byte naming the record id, a length byte and that many
// payload bytes (short payloads are what old files hold). The builder must
// keep to its tables and the engine load and convert whatever it built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr int kIds[] = {13, 16, 17, 18, 19, 20, 21, 22, 139, 153, 188, 206, 228, 236, 237, 246, 247};
    static constexpr size_t kLengthUnit = 8; // room for the 1192-byte chart datum within a byte's range
    CHdrList list;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const int id = kIds[data[at] % (sizeof kIds / sizeof kIds[0])];
        const size_t length = std::min(size - at - 2, size_t(data[at + 1]) * kLengthUnit);
        list.AddRecord(id, int(length), data + at + 2, -1);
        at += 2 + length;
    }
    sDatumTrafoDef def;
    const bool ok = BuildDatumTrafoDef(&def, &list, nullptr, 0);
    if (ok && def.datums[0].number != 1)
        std::abort();
    CDatumTrafo engine(&def, 0, 1);
    for (int from : {0, 1, 2, 9})
        for (int to : {0, 1, 2, 9})
        {
            double p[3] = {52.0, 3.0, 10.0};
            engine.Convert(p, from, to, 0, -2, 0);
        }
    ClearDatumTrafoDef(&def);
    return 0;
}
