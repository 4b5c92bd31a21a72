#include "libraries/util/UTC2GPSTable.h"

#include "libraries/core/TimeConversion.h"
#include "libraries/util/DateTimeText.h"
#include "platform/win32/KnownFolders.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace
{

// Seconds since 1970 of a valid-from time; 0 for a time that is not valid.
double UnixSeconds(const SYSTEMTIME& st)
{
    const sMjdTime t = SystemTimeToMjdTime(st);
    if (!(t.seconds > -1.0))
        return 0.0;
    return (static_cast<double>(t.day) - 40587.0) * 86400.0 + t.seconds;
}

// A leading decimal number as the C library's atof reads it, without the
// process locale; 0 when there is none.
double ParseNumber(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

} // namespace

CString CUTC2GPSTable::DefaultPath()
{
    const std::filesystem::path folder(Rux::platform::GetInstallationFolder());
    std::filesystem::path xml = folder / "XML";
    // shipped files with fixed names are also found when the case differs
    if (!std::filesystem::is_directory(xml))
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            if (name == "XML" && entry.is_directory())
            {
                xml = entry.path();
                break;
            }
        }
    }
    return CString((xml / "utc2gps.xml").string());
}

CUTC2GPSTable::CUTC2GPSTable()
{
    Reload(DefaultPath());
}

bool CUTC2GPSTable::Reload(const char* path)
{
    InitDocument();
    m_entries.clear();
    if (!LoadFile(path))
        return false;
    return ReadEntries();
}

bool CUTC2GPSTable::ReadEntries()
{
    ResetPos();
    if (!FindElem() || GetTagName() != "UTC2GPSTable")
        return false;
    UTC2GPSEntry pending;
    auto clear = [&pending]() { pending = UTC2GPSEntry(); };
    int depth = 0;
    IntoElem();
    for (;;)
    {
        if (!FindElem())
        {
            if (depth == 0)
                break;
            OutOfElem();
            --depth;
            continue;
        }
        const CString tag = GetTagName();
        bool check = true;
        if (tag == "UTC2GPS")
        {
            clear();
            check = false;
        }
        else if (tag == "ValidFrom")
        {
            SYSTEMTIME st{};
            if (ParseIso8601(GetData().str(), st, nullptr))
            {
                pending.validFrom = st;
            }
            else
            {
                clear();
                check = false;
            }
        }
        else if (tag == "Seconds")
        {
            pending.seconds = ParseNumber(GetData().str());
        }
        if (check && pending.seconds > 0 && pending.validFrom.wYear != 0)
        {
            m_entries.push_back(pending);
            clear();
        }
        IntoElem();
        ++depth;
    }
    if (m_entries.empty())
        return false;
    SortEntries();
    return true;
}

void CUTC2GPSTable::SortEntries()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const UTC2GPSEntry& a, const UTC2GPSEntry& b) {
        return UnixSeconds(a.validFrom) > UnixSeconds(b.validFrom);
    });
}

bool CUTC2GPSTable::Lookup(const SYSTEMTIME& t, double& seconds, SYSTEMTIME& validFrom)
{
    const double at = UnixSeconds(t);
    SortEntries();
    for (const UTC2GPSEntry& e : m_entries)
    {
        if (UnixSeconds(e.validFrom) <= at)
        {
            seconds = e.seconds;
            validFrom = e.validFrom;
            return true;
        }
    }
    return false;
}

bool CUTC2GPSTable::LookupNow(double& seconds, SYSTEMTIME& validFrom)
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return Lookup(now, seconds, validFrom);
}

bool CUTC2GPSTable::LookupNow(double& seconds)
{
    SYSTEMTIME validFrom{};
    return LookupNow(seconds, validFrom);
}
