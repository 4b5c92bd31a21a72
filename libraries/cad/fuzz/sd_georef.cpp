// Reads arbitrary bytes as the payload of a georeference record of each version and byte order,
// wrapped in a well-formed container so that the payload reader itself is what is exercised.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/sd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("sd_georef");
    if (size < 1)
        return 0;
    // The first byte chooses the record version (0 to 3) and the byte order.
    const std::uint16_t version = data[0] & 3;
    const bool big_endian = (data[0] & 4) != 0;
    const std::string payload(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string header(32, '\0');
    const auto put = [&header, big_endian](std::size_t at, std::uint64_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            header[at + (big_endian ? n - 1 - i : i)] = char((v >> (8 * i)) & 0xff);
    };
    put(0, Rux::sd_id::georef, 4);
    put(4, payload.size(), 4);
    header[10] = 1;
    header[11] = 1;
    header[12] = big_endian ? 0 : 1;
    put(13, version, 2);
    put(15, payload.size(), 8);
    const std::string path = folder.Path() + "/georef.sd";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "%% TDR 2.1 Binary\n%%\x0c\n" << header << payload;
    {
        Rux::sd_file file(true);
        if (file.open(path, "rb") == 0 && file.read_header(true, false) == Rux::sd_file::header_good &&
            file.next_record() == Rux::sd_id::georef)
        {
            Rux::sd_georef georef;
            Rux::sd_georef::read(georef, &file, false);
        }
    }
    folder.Clear();
    return 0;
}
