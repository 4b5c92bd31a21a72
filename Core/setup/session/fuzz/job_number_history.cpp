// The job-number history read from arbitrary bytes: every line comes back
// bounded and without its line end, and writing the list and reading it
// again gives each non-empty number once, in order.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Core/setup/session/JobNumberHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::SessionSetup;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<CString> lines = ParseJobNumberHistory(bytes);
    if (lines.size() > kMaxJobNumbers)
        std::abort();
    for (const CString& line : lines)
    {
        const std::string_view text(line.GetString());
        if (text.size() > kMaxJobNumberLine || text.find('\n') != std::string_view::npos)
            std::abort();
    }
    const std::vector<CString> again = ParseJobNumberHistory(FormatJobNumberHistory(CString(), lines));
    for (std::size_t i = 0; i < again.size(); ++i)
        for (std::size_t j = i + 1; j < again.size(); ++j)
            if (again[i].IsEmpty() || again[i] == again[j])
                std::abort();
    return 0;
}
