// Archive readers over arbitrary bytes: the first byte picks a reading plan, the
// rest is the data. Every reader must end in a value or IArchiveException.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"

namespace
{
// Runs one sequence of 64 reads over the same bytes twice, first from a vector and then from a
// stream, and finally decodes a time from them. The plan byte sets where the cycle of twelve reads
// starts: plan 5 begins with a double, then a 64-bit integer, and reaches the time at the eighth
// step. Each archive has its own try block, so running out of data in the first does not keep the
// second from being tried.
void ReadEverything(Rux::IArchive& archive, uint8_t plan)
{
    std::string s;
    for (int step = 0; step < 64; ++step)
    {
        switch ((plan + step) % 12)
        {
        case 0: {
            CRUXTime t;
            t.serialize_from(archive);
            break;
        }
        case 1: archive.read_string(s); break;
        case 2: Rux::read_counted_string(archive, s); break;
        case 3: Rux::read_count(archive); break;
        case 4: Rux::read_short_count(archive); break;
        case 5: {
            double d;
            archive.read_double(d);
            break;
        }
        case 6: {
            int64_t v;
            archive.read_int64(v);
            break;
        }
        case 7: {
            uint16_t v;
            archive.read_uint16(v);
            break;
        }
        case 8: {
            bool b;
            archive.read_bool(b);
            break;
        }
        case 9: {
            char raw[17];
            // The remainder is 0 to 17, so the length covers an empty read and a full one without
            // exceeding the buffer.
            archive.read_bytes(raw, plan % 18);
            break;
        }
        case 10: {
            float f;
            archive.read_float(f);
            break;
        }
        default: {
            int8_t v;
            archive.read_int8(v);
            break;
        }
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t plan = data[0];
    // The plan byte is left out of the data; a one-byte input gives an empty vector.
    const std::vector<char> bytes(reinterpret_cast<const char*>(data) + 1, reinterpret_cast<const char*>(data) + size);
    try
    {
        Rux::ByteVectorArchive archive(bytes);
        ReadEverything(archive, plan);
    }
    catch (const Rux::IArchiveException&)
    {}
    try
    {
        std::istringstream stream(std::string(bytes.begin(), bytes.end()));
        Rux::IOStreamArchive archive(stream);
        ReadEverything(archive, plan);
    }
    catch (const Rux::IArchiveException&)
    {}
    CRUXTime t;
    // Called outside the try blocks, so an exception leaving it would stop the fuzzer.
    Rux::try_deserialize_from_bytes(bytes, t);
    return 0;
}
