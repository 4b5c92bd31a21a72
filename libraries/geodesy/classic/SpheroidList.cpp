/*
 * Reads a text list of ellipsoids, one entry a line with fields separated by "*", and finds
 * entries by number, name or axes. Load fills a list line by line through ParseLine, and the
 * version in the first line decides which fields an entry has. A process-wide default list is read
 * on first demand and kept behind a mutex. It is handed out as a shared pointer to const, so
 * callers can go on using a list after it has been replaced.
 */
#include "libraries/geodesy/classic/SpheroidList.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

#include "libraries/core/QLog.h"
#include "libraries/util/DataFolders.h"
#include "platform/win32/FileStream.h"

namespace
{

std::string SpheroidTrim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks has no first character to keep and gives an empty string.
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SpheroidEqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // tolower is undefined for negative values, which a plain char above 127 can be, so the
        // bytes are made unsigned first.
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

// The next "*"-separated field from pos; pos moves past its separator, or to npos at the end.
std::string SpheroidField(const std::string& text, std::size_t& pos)
{
    // Reading past the end gives empty fields instead of failing. From "7*Sample" the calls return
    // "7", then "Sample", then an empty string each time.
    if (pos == std::string::npos || pos > text.size())
    {
        pos = std::string::npos;
        return {};
    }
    const std::size_t star = text.find('*', pos);
    std::string field = text.substr(pos, star == std::string::npos ? std::string::npos : star - pos);
    pos = star == std::string::npos ? std::string::npos : star + 1;
    return field;
}

// atoi without its overflow behaviour: out-of-range values clamp.
int SpheroidInt(const std::string& field)
{
    // Text without leading digits gives 0, and 99999999999 becomes 2147483647.
    const long long v = std::strtoll(field.c_str(), nullptr, 10);
    if (v > 2147483647LL)
        return 2147483647;
    if (v < -2147483647LL - 1)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

double SpheroidDouble(const std::string& field)
{
    const double v = std::strtod(field.c_str(), nullptr);
    // Infinity and not-a-number become 0, which the lookups by axes skip; text that is no number
    // is 0 as well.
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

// A version above 0 has the id in the line, version 0 takes the position as id, and a negative
// version reads nothing from the line. With version 1, "7*Sample*6378000*300*12" gives id 7,
// semi-major axis 6378000, inverse flattening 300, alias 12 and a semi-minor axis of 6356740.
bool CSpheroidInfo::ParseLine(const std::string& text, int version, int position)
{
    Reset();
    std::size_t pos = 0;
    if (version <= 0)
        m_id = position;
    else
        m_id = SpheroidInt(SpheroidField(text, pos));
    if (version >= 0)
    {
        m_name = SpheroidField(text, pos);
        m_semiMajorAxis = SpheroidDouble(SpheroidField(text, pos));
        m_inverseFlattening = SpheroidDouble(SpheroidField(text, pos));
        // The alias is optional; without it the value left by Reset stands.
        if (pos != std::string::npos && pos < text.size())
            m_aliasId = SpheroidInt(SpheroidField(text, pos));
    }
    // So slight a flattening is treated as a sphere, written as 0. This must come before the
    // semi-minor axis is derived, which then equals the semi-major one.
    if (m_inverseFlattening > 1000.0)
        m_inverseFlattening = 0.0;
    m_semiMinorAxis = SpheroidSemiMinorAxis(m_semiMajorAxis, m_inverseFlattening);
    return true;
}

// Whether an entry line holds every field its version reads: the id (version
// above 0), the name, the semi-major axis and the inverse flattening, the
// last of them not empty.
static bool SpheroidLineComplete(const std::string& text, int version)
{
    if (version < 0)
        return true;
    // Counts separators up to the inverse flattening, the last required field. With version 1,
    // "7*Sample*6378000*" has four fields but the last is empty, so the line is incomplete.
    const std::size_t needed = version > 0 ? 4 : 3;
    std::size_t fields = 1, lastStart = 0;
    for (std::size_t i = 0; i < text.size() && fields <= needed; ++i)
        if (text[i] == '*')
        {
            ++fields;
            if (fields == needed)
                lastStart = i + 1;
        }
    if (fields < needed)
        return false;
    const std::size_t end = text.find('*', lastStart);
    return SpheroidTrim(text.substr(lastStart, end == std::string::npos ? std::string::npos : end - lastStart)) != "";
}

// Drops the earlier entries first, so a file that cannot be opened leaves the list empty. A
// damaged last line does not make the result false; it is reported through m_damage.
bool CSpheroidList::Load(const std::string& path)
{
    RemoveAll();
    m_damage.clear();
    Rux::InFile file(path, std::ios::binary);
    if (!file)
        return false;
    int version = 0, position = 0;
    std::string line;
    // Reads one line of at most kMaxLineLength characters; a longer line is cut there.
    bool ended = false; // the line read last ended with its line end
    // The file is opened as binary, so the carriage return is removed by hand. Characters beyond
    // the limit are still read and dropped, otherwise the rest of a long line would be taken for
    // the next entry. False means that not a single character was left.
    auto readLine = [&file, &ended](std::string& out) {
        out.clear();
        ended = false;
        char c = 0;
        bool any = false;
        while (file.get(c))
        {
            any = true;
            if (c == '\n')
            {
                ended = true;
                break;
            }
            if (out.size() < kMaxLineLength)
                out.push_back(c);
        }
        if (!out.empty() && out.back() == '\r')
            out.pop_back();
        return any;
    };
    // The first line is used up here whether or not it holds a version; without one the version
    // stays 0.
    if (readLine(line) && !line.empty() && line[0] == 'V')
        version = SpheroidInt(line.substr(1));
    while (readLine(line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        if (m_entries.size() >= kMaxEntries)
            continue;
        // The last line of a file cut short: its entry would read with the
        // fields it lost as zeros (an axis of 0).
        if (!ended && !SpheroidLineComplete(line, version))
        {
            m_damage = path + " is damaged or cut short: its last line \"" + line.substr(0, 80) +
                       "\" ends inside an entry, which is left out";
            continue;
        }
        auto entry = std::make_unique<CSpheroidInfo>();
        // The position counts stored entries from 1, so comments and empty lines do not shift the
        // ids derived from it.
        entry->ParseLine(line, version, ++position);
        m_entries.push_back(std::move(entry));
    }
    // Reaching the end of the file is the normal way out and does not count as bad; only a read
    // error does.
    return !file.bad();
}

bool CSpheroidList::LoadDefault()
{
    const std::string path = GetSpheroidFilePath();
    if (path.empty())
    {
        // Clears the list so that entries from an earlier load do not pass for the default ones.
        RemoveAll();
        return false;
    }
    return Load(path);
}

const CSpheroidInfo* CSpheroidList::FindById(int number) const
{
    // The first match in file order wins, so an alias in an earlier entry goes before the same
    // number as a later entry's id. Aliases of 0 or less are ignored. The pointer belongs to the
    // list and is valid only while the entry is in it.
    for (const auto& e : m_entries)
        if (e->m_id == number || (e->m_aliasId > 0 && e->m_aliasId == number))
            return e.get();
    return nullptr;
}

const CSpheroidInfo* CSpheroidList::FindByName(const std::string& name) const
{
    const std::string wanted = SpheroidTrim(name);
    for (const auto& e : m_entries)
        if (SpheroidEqualNoCase(SpheroidTrim(e->m_name), wanted))
            return e.get();
    return nullptr;
}

// Despite its name, f is compared with the inverse flattening, so it is a value such as 300 and
// not 1/300.
const CSpheroidInfo* CSpheroidList::FindByAxes(double a, double f) const
{
    for (const auto& e : m_entries)
    {
        // An entry with a zero axis or a sphere has nothing to compare relatively: never a match.
        if (e->m_semiMajorAxis == 0.0 || e->m_unitFactor == 0.0 || e->m_inverseFlattening == 0.0)
            continue;
        // The axis is first divided by the entry's unit factor. The relative limit of 1e-10 allows
        // about 0.6 mm on an axis of 6378000 m.
        const bool axis = std::fabs(a / e->m_unitFactor - e->m_semiMajorAxis) / e->m_semiMajorAxis <= 1e-10;
        const bool flattening = std::fabs(f - e->m_inverseFlattening) / e->m_inverseFlattening <= 3e-9;
        if (axis && flattening)
            return e.get();
    }
    return nullptr;
}

std::string GetSpheroidFilePath()
{
    std::string folder;
    if (!GetRootFolder(kDataRootInstallation, folder) || folder.empty())
        return {};
    return folder + "/" + CSpheroidList::kFileName;
}

bool SpheroidFileExists()
{
    const std::string path = GetSpheroidFilePath();
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

namespace
{
// The lock guards the three variables below. g_defaultRead is separate from the pointer because a
// null list is also a remembered result.
std::mutex g_defaultLock;
bool g_defaultRead = false;
std::string g_defaultPath;
std::shared_ptr<const CSpheroidList> g_default;
} // namespace

std::shared_ptr<const CSpheroidList> DefaultSpheroidList()
{
    const std::string path = GetSpheroidFilePath();
    std::lock_guard lock(g_defaultLock);
    // A changed path causes a new read. A failed read is remembered too, so the file is not tried
    // again on each call until the path changes or ForgetDefaultSpheroidList is called.
    if (!g_defaultRead || path != g_defaultPath)
    {
        auto list = std::make_shared<CSpheroidList>();
        g_default = !path.empty() && list->Load(path) ? std::move(list) : nullptr;
        // Logged once per read, not once per request.
        if (g_default && !g_default->Damage().empty())
            QLog::LogEx(0, QLog::Warning, "The ellipsoid list %s.", g_default->Damage().c_str());
        g_defaultPath = path;
        g_defaultRead = true;
    }
    return g_default;
}

void ForgetDefaultSpheroidList()
{
    std::lock_guard lock(g_defaultLock);
    // Drops only this reference; callers that hold the list keep it, and the next request reads
    // the file again.
    g_default.reset();
    g_defaultPath.clear();
    g_defaultRead = false;
}

std::string GetSpheroidName(int number)
{
    // The local shared pointer keeps the entry alive until its name has been copied, even if
    // another thread drops the default list meanwhile.
    const auto list = DefaultSpheroidList();
    const CSpheroidInfo* entry = list ? list->FindById(number) : nullptr;
    return entry ? entry->m_name : std::string();
}

double SpheroidSemiMinorAxis(double a, double rf)
{
    // An inverse flattening of 0 stands for a sphere and would otherwise divide by zero.
    return rf == 0.0 ? a : (1.0 - 1.0 / rf) * a;
}

double SpheroidInverseFlattening(double a, double b)
{
    // The reverse of SpheroidSemiMinorAxis: 6378000 and 6356740 give 6378000 / 21260 = 300. Equal
    // axes give 0, the same mark for a sphere.
    return a == b ? 0.0 : a / (a - b);
}
