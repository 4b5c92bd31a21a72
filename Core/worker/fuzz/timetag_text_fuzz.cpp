// Time-tag messages come from receivers and networks outside the program: their
// raw text goes through the NTP error search and the time-tags-only calculator.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "Core/worker/TimeSync.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TimeSync::FindNtpError(std::string_view(reinterpret_cast<const char*>(data), size));

    TimeSync::CTimetagBuffer tags;
    for (int i = 0; i < 3; ++i)
    {
        TimeSync::sTimetagObs tag{};
        tag.counter = 1000000 * (i + 1);
        tag.frequency = 1000000;
        tag.decodedTime = SYSTEMTIME{2024, 5, 0, 6, 12, 0, static_cast<WORD>(i), 0};
        std::memcpy(tag.raw, data, std::min(size, sizeof tag.raw)); // not terminated on purpose
        tags.Add(tag);
    }
    TimeSync::CCalculatorTimetagOnly calculator(tags);
    calculator.Calculate(3000000, true);
    return 0;
}
