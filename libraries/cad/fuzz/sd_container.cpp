// Reads arbitrary bytes as an SD container: the text header with its end-record check, then the
// record chain with every georeference payload, the way grid files and the model reader walk it.
// Damage may only show as status codes and refused records.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/cad/sd_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("sd_container");
    const std::string path = folder.Path() + "/input.sd";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        Rux::sd_file file(true);
        if (file.open(path, "rb") == 0)
        {
            const int status = file.read_header(false, false);
            if (status == Rux::sd_file::header_good || status == Rux::sd_file::header_no_end)
                for (int n = 0; n < 64; ++n)
                {
                    std::uint64_t record_size = 0;
                    const std::uint32_t id = file.next_record(&record_size);
                    if (file.payload_position() == 0 || id == Rux::sd_id::end_of_file)
                        break;
                    if (id == Rux::sd_id::georef)
                    {
                        Rux::sd_georef georef;
                        Rux::sd_georef::read(georef, &file, true);
                    }
                    if (file.skip_record(0) != 0)
                        break;
                }
        }
    }
    folder.Clear();
    return 0;
}
