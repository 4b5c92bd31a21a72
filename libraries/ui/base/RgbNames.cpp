#include "libraries/ui/base/RgbNames.h"
#include "platform/win32/FileStream.h"

#include <cstdlib>
#include <sstream>

namespace
{

// atoi of a fixed column, missing columns reading 0; taken modulo 256 into
// its byte.
std::uint32_t RgbColumn(const std::string& line, std::size_t from)
{
    if (from >= line.size())
        return 0;
    std::string col = line.substr(from, 3);
    long v = std::strtol(col.c_str(), nullptr, 10);
    return static_cast<std::uint32_t>(v) & 0xFF;
}

} // namespace

bool IsColorNear(std::uint32_t a, std::uint32_t b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        int x = static_cast<int>((a >> shift) & 0xFF), y = static_cast<int>((b >> shift) & 0xFF);
        int d = x > y ? x - y : y - x;
        if (d != 0 && d >= tolerance)
            return false;
    }
    return true;
}

bool ParseRgbLine(const std::string& raw, RgbInfo& out)
{
    std::string line = raw;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.empty() || line[0] == '!')
        return false;
    std::string name = line.size() > 12 ? line.substr(12) : std::string();
    auto first = name.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    auto last = name.find_last_not_of(" \t");
    out.name = name.substr(first, last - first + 1);
    out.colour = RgbColumn(line, 0) | (RgbColumn(line, 4) << 8) | (RgbColumn(line, 8) << 16);
    return true;
}

int LoadRgbText(const std::string& text, std::vector<RgbInfo>& list)
{
    std::istringstream in(text);
    std::string line;
    int n = 0;
    RgbInfo info;
    while (std::getline(in, line))
        if (ParseRgbLine(line, info))
        {
            list.push_back(info);
            ++n;
        }
    return n;
}

int LoadRgbFile(const std::string& path, std::vector<RgbInfo>& list)
{
    Rux::InFile in(path, std::ios::binary);
    if (!in)
        return 0;
    std::ostringstream ss;
    ss << in.rdbuf();
    return LoadRgbText(ss.str(), list);
}
