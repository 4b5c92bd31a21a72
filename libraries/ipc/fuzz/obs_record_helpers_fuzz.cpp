// Takes arbitrary bytes as a record head of any record type and asks every
// record helper about it, as a faulty module could leave the record.
#include "libraries/ipc/ObsRecordHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int recordType = data[0];
    std::vector<char> record(kObsRecordHeadBytes, 0);
    std::memcpy(record.data(), data + 1, std::min(size - 1, record.size()));
    std::set<int> keys;
    CollectRecordSourceKeys(keys, recordType, record.data(), static_cast<int>(size));
    GetRecordSourceKey(recordType, record.data(), static_cast<int>(size));
    GetRecordTime(recordType, record.data());
    const int bytes = GetObsRecordSize(recordType, record.data(), 4096);
    if (bytes < 0 || bytes > 4096)
        __builtin_trap();
    GetRecordAuxField(recordType, record.data());
    IsListedRecordType(recordType, record.data());
    CRUXTime out;
    int32_t reference = 0;
    std::memcpy(&reference, record.data(), 4);
    TimeAtReference1(out, reference, GetRecordTime(recordType, record.data()), 0.5, 0.25);
    return 0;
}
