// Arbitrary bytes as lines of the line catalogue: every line becomes an entry
// and every query of it is asked.
#include <cstdint>
#include <string>

#include "libraries/drivers/DriversIOLegacy.h"
#include "libraries/drivers/fuzz/exercise_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t pos = 0;
    while (pos <= text.size())
    {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos)
            nl = text.size();
        DriversIO::EntryLegacy entry(text.substr(pos, nl - pos));
        ExerciseEntry(entry);
        for (int n = -1; n < 12; ++n)
            (void)DriversIO::GetCsvField(entry.GetLine(), n);
        pos = nl + 1;
    }
    return 0;
}
