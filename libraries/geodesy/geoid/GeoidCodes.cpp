/*
 * Translates between the numeric codes of a geoid definition and their keywords, sorts codes into
 * families, and finds geoid and shift files on disk. The keyword functions share three constant
 * tables and two template lookups, one for each direction. File searches start from the bare file
 * name: GeoidResolve picks the sub-folder, GeoidSearchShared walks the shared folders and then the
 * PROJ folder, and GeoidFindInFolder tries the exact path before a scan that ignores case. A
 * resolver that finds nothing hands back the bare name, and the Find functions compare with that
 * name to tell a miss from a hit.
 */
#include "libraries/geodesy/geoid/GeoidCodes.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cctype>
#include <sys/stat.h>

#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/geo2/init/settings.h"
#include "libraries/util/DataFolders.h"

namespace
{

struct GeoidKeyword
{
    int code;
    const char* keyword;
};

constexpr GeoidKeyword kGeoidStatusKeywords[] = {{0, "fixed"}, {1, "enabled"}, {2, "disabled"}, {3, "invalid"}};
constexpr GeoidKeyword kGeoidCalcKeywords[] = {{0, "manual"},  {1, "dll"},     {10, "bilinear"},
                                               {11, "spline"}, {12, "potent"}, {13, "clenqt"},
                                               {30, "line"},   {31, "pro"},    {32, "tin"}};
// Row order matters here: GeoidCodeOf returns the first match, so moving row 41 above row 31 would
// change the code that "pro" gives.
constexpr GeoidKeyword kGeoidSourceKeywords[] = {
    {0, "manual"},  {1, "geodll"},  {2, "griddll"},   {3, "linedll"}, {10, "lldlld"}, {11, "lllldd"}, {12, "ife"},
    {13, "ngs"},    {14, "llh"},    {15, "ausgeoid"}, {16, "nga"},    {17, "nrcan"},  {18, "ign"},    {19, "dsbb"},
    {20, "eednnd"}, {21, "eenndd"}, {22, "enh"},      {23, "OSTN02"}, {24, "OSGM02"}, {25, "xxdyyd"}, {26, "xxyydd"},
    {27, "nvt2"},   {28, "gtx"},    {30, "line"},     {31, "pro"},    {32, "rux"},    {33, "simrad"}, {34, "sz"},
    {35, "csv"},    {40, "tin"},    {41, "pro"},      {42, "ylmvom"}};

// The array reference lets the compiler deduce N, so a table can grow without a separate count.
// The result points to a string literal: it is never null and must not be freed.
template <std::size_t N> const char* GeoidKeywordOf(const GeoidKeyword (&table)[N], int code)
{
    for (const GeoidKeyword& k : table)
        if (k.code == code)
            return k.keyword;
    return "";
}

bool GeoidEqualNoCase(const std::string& a, const std::string& b)
{
    // The size test comes first because std::equal reads as many characters of b as a has. The
    // casts to unsigned char are needed since tolower is undefined for negative char values, as in
    // non-ASCII file names.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

template <std::size_t N> int GeoidCodeOf(const GeoidKeyword (&table)[N], const std::string& keyword)
{
    for (const GeoidKeyword& k : table)
        if (GeoidEqualNoCase(k.keyword, keyword))
            return k.code;
    return -1;
}

std::string GeoidLower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The extension after the last dot of the file name, without the dot.
std::string GeoidExtension(const std::string& path)
{
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "v1.2/grid" gives an empty text, "v1.2/grid.GTX" gives "GTX".
    const std::string name = ExtractFileName(path, false);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// True for a folder as well as a file; GeoidFindInFolder relies on this when it tests for the
// sub-folder.
bool GeoidPathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// Separators removed from a sub-folder text ("\Geoid" -> "Geoid").
std::string GeoidStripSeparators(std::string text)
{
    // Separators inside the text go too, so the result names a single folder level: "\Geoid\Local"
    // becomes "GeoidLocal".
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\\' || c == '/'; }), text.end());
    return text;
}

// folder/sub/name when it exists, else the first entry of folder/sub whose
// name matches in any letter case (and likewise for the sub-folder itself).
std::string GeoidFindInFolder(const std::string& folder, const std::string& sub, const std::string& name)
{
    // "." and ".." name folders, not files: never a match, so no name leads out of its folder.
    if (folder.empty() || name.empty() || name == "." || name == ".." || sub == "." || sub == "..")
        return {};
    // Trailing slashes go so that the joined path has one separator, but a lone "/" is kept as the
    // root: "/data//" becomes "/data".
    std::string base = folder;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    // The exact spelling is tried before any listing. It saves reading the folder and wins when
    // two entries differ only in case.
    const std::string exact = sub.empty() ? base + "/" + name : base + "/" + sub + "/" + name;
    if (GeoidPathExists(exact))
        return exact;
    namespace fs = boost::filesystem;
    // Returns the path as spelled on disk. Errors arrive through ec instead of exceptions, so an
    // unreadable folder simply counts as no match. Entries come in no set order, so among several
    // names that differ only in case the one returned is not fixed.
    auto matchIn = [](const std::string& dir, const std::string& wanted) -> std::string {
        boost::system::error_code ec;
        if (!fs::is_directory(dir, ec))
            return {};
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        {
            const std::string entry = it->path().filename().string();
            if (GeoidEqualNoCase(entry, wanted))
                return it->path().string();
        }
        return {};
    };
    std::string dir = base;
    if (!sub.empty())
    {
        // The sub-folder gets the same treatment as the file: its exact spelling first, then any
        // letter case. Without a sub-folder, only base itself is scanned.
        dir = GeoidPathExists(base + "/" + sub) ? base + "/" + sub : matchIn(base, sub);
        if (dir.empty())
            return {};
    }
    return matchIn(dir, name);
}

// The shared search of geoid and shift files: the shared machine data, the
// common files and the installation folder,
// then the PROJ data folder (its sub-folder, then the folder itself).
std::string GeoidSearchShared(const std::string& name, const std::string& subfolder)
{
    // List order is precedence: a file in an earlier folder hides one of the same name in the
    // later ones.
    for (int kind : {kDataFolderSharedGeo, kDataFolderCommonGeo, kDataFolderInstallationGeo})
    {
        std::string folder;
        GetFolderPath(kind, folder, false, false);
        const std::string found = GeoidFindInFolder(folder, subfolder, name);
        if (!found.empty())
            return found;
    }
    const std::string proj = Rux::geo2::settings::proj_data_folder();
    if (!proj.empty())
    {
        std::string found = GeoidFindInFolder(proj, subfolder, name);
        if (found.empty())
            found = GeoidFindInFolder(proj, {}, name);
        if (!found.empty())
            return found;
    }
    return {};
}

// Shared by geoid and shift lookups. Any folder in the given path is dropped, and when the search
// fails the bare name comes back, so a caller must compare the result with the name to know
// whether a file was found.
std::string GeoidResolve(const std::string& path, std::string subfolder, bool isShift)
{
    const std::string name = ExtractFileName(path, false);
    if (name.empty())
        return name;
    if (!isShift && name.size() >= 3)
    {
        // Model libraries are found by the system's library search.
        const std::string tail = name.substr(name.size() - 3);
        if (tail == "dll" || tail == "DLL")
            return name;
    }
    // An explicit sub-folder wins. Otherwise a shift file gets its folder from its extension, so
    // "conus.las" is looked for in "NadCon" and other shift files in "Shift".
    if (subfolder.empty())
        subfolder = isShift ? GetShiftSubfolder(name) : "Geoid";
    subfolder = GeoidStripSeparators(subfolder);
    const std::string found = GeoidSearchShared(name, subfolder);
    return found.empty() ? name : found;
}

} // namespace

const char* GeoidStatusKeyword(int code)
{
    return GeoidKeywordOf(kGeoidStatusKeywords, code);
}

const char* GeoidCalcKeyword(int code)
{
    return GeoidKeywordOf(kGeoidCalcKeywords, code);
}

const char* GeoidSourceKeyword(int code)
{
    return GeoidKeywordOf(kGeoidSourceKeywords, code);
}

int GeoidStatusFromKeyword(const std::string& keyword)
{
    return GeoidCodeOf(kGeoidStatusKeywords, keyword);
}

int GeoidCalcFromKeyword(const std::string& keyword)
{
    return GeoidCodeOf(kGeoidCalcKeywords, keyword);
}

int GeoidSourceFromKeyword(const std::string& keyword)
{
    return GeoidCodeOf(kGeoidSourceKeywords, keyword);
}

bool IsFixedStatus(int status)
{
    return status == 0;
}

// A fixed definition counts as active along with an enabled one; disabled, invalid and the -1 of
// an unknown keyword do not.
bool IsActiveStatus(int status)
{
    return status == 0 || status == 1;
}

bool IsProjectFileCalc(int calcOption)
{
    return calcOption == 31 || calcOption == 32;
}

// The same numbers appear in CGeoidData::IsAngular, so a kind added to only one of the two lists
// would make them disagree.
bool IsGeographicSource(int kind)
{
    return kind == 0 || kind == 1 || (kind >= 10 && kind <= 19) || kind == 27 || kind == 28;
}

bool IsGridCoordinateSource(int kind)
{
    return kind == 2 || (kind >= 20 && kind <= 26);
}

bool IsLineSource(int kind)
{
    return kind == 3 || (kind >= 30 && kind <= 35);
}

bool IsTinSource(int kind)
{
    return kind >= 40 && kind <= 42;
}

// With strict off, WGS84 and GRS80 stand in for each other: code -3 passes here and code -2 passes
// IsGrs80Datum. With strict on, each accepts only its own code.
bool IsWgs84Datum(int code, bool strict)
{
    return code == -2 || (!strict && code == -3);
}

bool IsGrs80Datum(int code, bool strict)
{
    return code == -3 || (!strict && code == -2);
}

bool IsProFile(const std::string& path)
{
    return !path.empty() && GeoidLower(GeoidExtension(path)) == "pro";
}

std::string ExtractFileName(const std::string& path, bool stripExtension)
{
    const std::size_t sep = path.find_last_of("\\/");
    std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
    if (stripExtension)
    {
        // The test on position 0 keeps a name such as ".pro" from becoming empty. Only the last
        // dot counts: "a.b.bin" becomes "a.b".
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.resize(dot);
    }
    return name;
}

std::string ResolveGeoidFile(const std::string& name, const std::string& subfolder)
{
    return GeoidResolve(name, subfolder, false);
}

std::string FindProjectGeoidFile(const std::string& path, const Rux::IProjectFolders* settings)
{
    const std::string name = ExtractFileName(path, false);
    if (name.empty())
        return name;
    // A result equal to the bare name means the shared folders had no such file, or that it is a
    // model library, which GeoidResolve does not search for. Either way the project folders come
    // next.
    const std::string shared = ResolveGeoidFile(name, {});
    if (shared != name && GeoidPathExists(shared))
        return shared;
    if (!settings)
        return {};
    const std::string sub = GeoidStripSeparators(settings->GetSubFolder(kGeoidProjectFolderKind).GetString());
    // A set bit in the mask takes this folder kind out of the alternate folder. Otherwise the
    // alternate folder is searched before the project folder, so its copy wins.
    if ((settings->GetAlternateExcludedMask() & kGeoidProjectFolderKind) == 0)
    {
        const std::string alternate = settings->GetAlternateFolder().GetString();
        const std::string found = GeoidFindInFolder(alternate, sub, name);
        if (!found.empty())
            return found;
    }
    return GeoidFindInFolder(settings->GetProjectFolder().GetString(), sub, name);
}

std::string ResolveShiftFile(const std::string& name, const std::string& subfolder)
{
    return GeoidResolve(name, subfolder, true);
}

// Differs from ResolveShiftFile in what a miss returns: an empty text here, the bare name there.
std::string FindShiftFile(const std::string& path)
{
    const std::string name = ExtractFileName(path, false);
    if (name.empty())
        return name;
    const std::string found = ResolveShiftFile(name, {});
    return found != name && GeoidPathExists(found) ? found : std::string();
}

std::string GetShiftSubfolder(const std::string& name)
{
    const std::string ext = GeoidLower(GeoidExtension(name));
    return ext == "las" || ext == "los" ? "NadCon" : "Shift";
}

std::string GetProjectGeoidFileExt()
{
    CString value = "ylmvom";
    CRUXRegistry registry(2, 1, HKEY_CURRENT_USER, false);
    registry.ReadString("ProjectGeoidFileExt", value);
    std::string text = value.GetString();
    // The setting is a registry text of at most 260 characters.
    if (text.size() > 260)
        text.resize(260);
    return text;
}
