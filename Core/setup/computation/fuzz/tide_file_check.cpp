// The tide-file check over arbitrary file contents: long lines, no line end,
// binary bytes. It answers pass or too-many-lines exactly as a plain count of
// the bytes does, and reads a small file not at all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/setup/computation/TideFileCheck.h"
#include "fuzz/TempFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::ComputationSetup;
    static RuxFuzzTempFolder folder("tide-file-check");
    static const std::string path = folder.Path() + "/tide.txt";
    // The fuzzer may repeat small inputs: stretch them past the read
    // threshold by repeating, so both branches are reached.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes.size() < 64 && (bytes[0] & 1))
        while (bytes.size() < size_t(kTideFileReadThreshold))
            bytes += bytes;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    const sTideFileCheck r = CheckTideFileUncached(path);
    long lines = 0;
    for (char c : bytes)
        lines += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n')
        ++lines;
    const bool tooMany = std::int64_t(bytes.size()) >= kTideFileReadThreshold && lines > kTideFileMaxLines;
    if (r.severity != (tooMany ? 2 : 0))
        std::abort();
    return 0;
}
