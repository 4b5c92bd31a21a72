#include "libraries/drivers/DriversIOEntry.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "libraries/drivers/DriverInstallation.h"
#include "libraries/util/TextSplit.h"

namespace DriversIO
{

bool Entry::IsDriverTypeKnown() const
{
    const int type = GetDriverType();
    return type >= 0 && type <= 2;
}

std::string Entry::GetExecutableBaseName() const
{
    const std::string exe = GetExecutable();
    const std::size_t dot = exe.find('.');
    if (dot == std::string::npos || dot == 0)
        return {};
    return exe.substr(0, dot);
}

bool Entry::IsPlaceholderDriver() const
{
    const std::string& placeholder = Installation::Get()->placeholder;
    return !placeholder.empty() && GetExecutable().find(placeholder) != std::string::npos;
}

bool Entry::IsLaserScanningDriver() const
{
    return GetSystemType() == 20 && GetDescription().find("Laser Scanning -") != std::string::npos;
}

bool Entry::HasCustomDriverSpecificSettings() const
{
    return GetDriverSpecificSettings().rfind("CUSTOM", 0) == 0;
}

std::string Entry::GetCustomDriverSpecificSettingsDialogId() const
{
    const std::vector<std::string> parts = Rux::split(GetDriverSpecificSettings(), '=');
    if (parts.size() == 2 && parts[0] == "CUSTOM")
        return parts[1];
    throw std::runtime_error("CustomDriverSpecificSettingsDialogId called, but no custom DSS exist for this driver");
}

bool Entry::HasDeviceControl() const
{
    const int mode = GetDeviceControl();
    return mode >= 1 && mode <= 3;
}

std::string GetCsvField(const std::string& text, int n)
{
    std::size_t start = 0;
    if (n > 0)
    {
        std::size_t comma = 0; // the first comma is looked for from character 1 on
        for (int i = 0; i < n; ++i)
        {
            comma = text.find(',', i == 0 ? 1 : comma + 1);
            if (comma == std::string::npos)
                return {};
        }
        start = comma + 1;
    }
    else if (n < 0)
        return {};
    std::size_t end = text.find(',', start);
    if (end == std::string::npos)
        end = text.size();
    while (start < end && text[start] == ' ')
        ++start;
    while (end > start && text[end - 1] == ' ')
        --end;
    return text.substr(start, end - start);
}

int ParseLeadingInt(const std::string& text)
{
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return int(v);
}

} // namespace DriversIO
