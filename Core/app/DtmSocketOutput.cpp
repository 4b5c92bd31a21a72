// The DTM socket output record and the parsers of what the operator types.
#include "Core/app/DtmSocketOutput.h"

#include <algorithm>

namespace Rux::App
{
sDtmSocketOutput DefaultDtmSocketOutput()
{
    sDtmSocketOutput output{};
    output.mode = 2;
    output.format = 0;
    output.maxPacketSize = 8192;
    output.ipAddress = 0x7F000001;
    output.port = 2012;
    return output;
}

int UsedDtmSocketOutputs(const sDtmSocketOutputSetup& setup)
{
    int used = 0;
    while (used < sDtmSocketOutputSetup::kMaxOutputs && setup.outputs[used].mode != 0)
        ++used;
    return used;
}

std::optional<uint32_t> ParseIpAddress(std::string_view text)
{
    uint32_t address = 0;
    int parts = 0;
    size_t i = 0;
    while (true)
    {
        if (parts == 4)
            return std::nullopt;
        // One part: its digits, the value held below 256 while reading so
        // that a long run of digits cannot overflow.
        uint32_t value = 0;
        size_t digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
            value = std::min<uint32_t>(value * 10 + uint32_t(text[i] - '0'), 1000);
        if (digits == 0)
            return std::nullopt;
        address |= std::min<uint32_t>(value, 255) << (8 * (3 - parts));
        ++parts;
        if (i == text.size())
            return address;
        if (text[i] != '.')
            return std::nullopt;
        ++i;
    }
}

std::optional<int32_t> ParsePort(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535)
        return std::nullopt;
    return value;
}
} // namespace Rux::App
