// Network addresses typed into the settings or stored with a system: dotted
// IPv4 texts with or without a port, and subnet checks over three of them. The
// input, cut at NUL bytes, gives the address, a second address and the mask.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/util/NetworkAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= input.size(); ++i)
    {
        const std::size_t nul = input.find('\0', start);
        parts[i] = input.substr(start, nul == std::string::npos ? std::string::npos : nul - start);
        start = nul == std::string::npos ? input.size() + 1 : nul + 1;
    }
    DWORD number = 0;
    (void)ParseIPv4(number, CString(parts[0].c_str()));
    // Whatever was read prints as an address and reads back as the same number.
    CString text;
    FormatIPv4(text, number);
    DWORD again = 0;
    ParseIPv4(again, text);
    if (again != number)
        std::abort();
    sockaddr_in address{};
    if (StringToSocketAddress(address, CString(parts[0].c_str())))
        (void)SocketAddressToString(text, address);
    (void)IsSameSubnetText(CString(parts[0].c_str()), CString(parts[1].c_str()), CString(parts[2].c_str()));
    return 0;
}
