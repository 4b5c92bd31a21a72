// The address and port the operator types into the DTM socket outputs: any
// text. A text that parses gives an address whose dotted form parses to the
// same address again; a port is in 1..65535 and prints as it was read back.
//
// Input: the text of the address and, after the first zero byte, the port.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "Core/app/DtmSocketOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t zero = all.find('\0');
    const std::string_view address = all.substr(0, zero);
    const std::string_view port = zero == std::string_view::npos ? std::string_view() : all.substr(zero + 1);

    if (const auto ip = Rux::App::ParseIpAddress(address))
    {
        char dotted[32];
        std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", *ip >> 24, (*ip >> 16) & 0xFF, (*ip >> 8) & 0xFF,
                      *ip & 0xFF);
        const auto again = Rux::App::ParseIpAddress(dotted);
        if (!again || *again != *ip)
            std::abort();
    }
    if (const auto p = Rux::App::ParsePort(port))
    {
        if (*p < 1 || *p > 65535 || Rux::App::ParsePort(std::to_string(*p)) != p)
            std::abort();
    }
    return 0;
}
