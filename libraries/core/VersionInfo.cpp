/*
 * Finds the version strings and product numbers that belong to a file path. A lookup asks the
 * registered source first and then, if the path is the running executable, uses values built in
 * through macros. The two classes each keep their own copy of the block found, so a source set
 * later affects them only when they read again.
 */
#include "libraries/core/VersionInfo.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>

#include "libraries/core/VersionInfoBuild.h"

namespace Rux
{
namespace
{
// Guards g_source and stays locked while the source runs. A source must therefore not call
// LoadVersionResource or SetVersionResourceSource, since this mutex cannot be locked twice by one
// thread.
std::mutex g_sourceMutex;
std::function<std::optional<VersionResource>(const std::string&)> g_source;

// Resolves links and relative parts so that two spellings of one file compare equal; a path that
// cannot be resolved is compared as given.
std::string Canonical(const std::string& path)
{
    char buf[4096];
    if (realpath(path.c_str(), buf))
        return buf;
    return path;
}
} // namespace

std::string OwnModulePath()
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

const VersionResource& OwnVersionResource()
{
    static const VersionResource own = [] {
        VersionResource r;
        auto& table = r.stringTables["040904B0"];
        table["CompanyName"] = RUX_VI_COMPANY_NAME;
        table["ProductName"] = RUX_VI_PRODUCT_NAME;
        table["ProductVersion"] = RUX_VI_PRODUCT_VERSION;
        table["FileVersion"] = RUX_VI_FILE_VERSION;
        table["FileDescription"] = RUX_VI_FILE_DESCRIPTION;
        table["LegalCopyright"] = RUX_VI_LEGAL_COPYRIGHT;
        std::string exe = OwnModulePath();
        // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
        // text.
        table["InternalName"] = exe.substr(exe.find_last_of('/') + 1);
        table["OriginalFilename"] = table["InternalName"];
        r.productVersion = {RUX_VI_PRODUCT_MAJOR, RUX_VI_PRODUCT_MINOR, RUX_VI_PRODUCT_BUILD, RUX_VI_PRODUCT_REVISION};
        return r;
    }();
    return own;
}

std::optional<VersionResource> LoadVersionResource(const std::string& path)
{
    {
        std::lock_guard lock(g_sourceMutex);
        // The source has the first say, even for the program's own path; an empty answer falls
        // through to the built-in block.
        if (g_source)
            if (auto r = g_source(path))
                return r;
    }
    if (!path.empty() && Canonical(path) == Canonical(OwnModulePath()))
        return OwnVersionResource();
    return std::nullopt;
}

void SetVersionResourceSource(std::function<std::optional<VersionResource>(const std::string&)> source)
{
    std::lock_guard lock(g_sourceMutex);
    g_source = std::move(source);
}
} // namespace Rux

namespace
{
// The pointer leads into the block and is valid only while that block lives unchanged. Language
// keys match in any letter case.
const std::string* FindString(const Rux::VersionResource& block, const char* language, const char* name)
{
    for (const auto& [key, table] : block.stringTables)
    {
        if (strcasecmp(key.c_str(), language) != 0)
            continue;
        auto it = table.find(name);
        if (it != table.end())
            return &it->second;
    }
    return nullptr;
}

std::unique_ptr<Rux::VersionResource> ReadBlock(const std::string& path)
{
    auto r = Rux::LoadVersionResource(path);
    return r ? std::make_unique<Rux::VersionResource>(std::move(*r)) : nullptr;
}
} // namespace

CFileVersion::CFileVersion() : m_block(ReadBlock(Rux::OwnModulePath())), m_nLanguages(2)
{
    m_strLanguages[0] = "040904B0";
    m_strLanguages[1] = "040904E4";
}

CFileVersion::CFileVersion(LPCTSTR path, LPCTSTR language) : m_block(ReadBlock(path ? path : "")), m_nLanguages(1)
{
    m_strLanguages[0] = language;
}

CFileVersion::CFileVersion(LPCTSTR path, LPCTSTR language1, LPCTSTR language2)
    : m_block(ReadBlock(path ? path : "")), m_nLanguages(2)
{
    m_strLanguages[0] = language1;
    m_strLanguages[1] = language2;
}

CFileVersion::~CFileVersion()
{
    m_block.reset();
    m_strLanguages[0].Empty();
    m_strLanguages[1].Empty();
}

// The old block is dropped even if the new path yields none. The language list stays as it is,
// including one narrowed by GetString.
bool CFileVersion::Open(LPCTSTR path)
{
    m_block = ReadBlock(path ? path : "");
    return m_block != nullptr;
}

// Tries the languages in order. A missing value and an empty one both come back as empty text.
CString CFileVersion::GetString(LPCTSTR valueName)
{
    if (!m_block)
        return {};
    for (int i = 0; i < m_nLanguages; ++i)
    {
        if (const std::string* v = FindString(*m_block, m_strLanguages[i], valueName))
        {
            if (i != 0)
            {
                // Remember the language that answered, for the next queries.
                m_strLanguages[0] = m_strLanguages[i];
                m_strLanguages[1].Empty();
                m_nLanguages = 1;
            }
            return CString(*v);
        }
    }
    return {};
}

bool CFileVersion::GetFixedProductVersion(WORD& major, WORD& minor, WORD& build, WORD& revision) const
{
    // Cleared first, so the caller gets zeros along with false.
    major = minor = build = revision = 0;
    if (!m_block)
        return false;
    major = m_block->productVersion[0];
    minor = m_block->productVersion[1];
    build = m_block->productVersion[2];
    revision = m_block->productVersion[3];
    return true;
}

bool CVersionStrings::Load(LPCTSTR path)
{
    Free();
    struct stat st
    {};
    // A null, empty or nonexistent path falls back to the running executable, so success does not
    // mean that the given path was read; m_strPath holds the one used. It must be set before
    // Reload, which reads it.
    if (path && *path && ::stat(path, &st) == 0)
        m_strPath = path;
    else
        m_strPath = Rux::OwnModulePath();
    Reload();
    return m_bLoaded;
}

void CVersionStrings::Reload()
{
    m_block = ReadBlock(m_strPath.str());
    m_bLoaded = m_block != nullptr;
    m_nSize = m_bLoaded ? m_block->stringTables.size() : 0;
}

bool CVersionStrings::GetString(LPCTSTR valueName, CString& text) const
{
    text.Empty();
    if (!m_bLoaded || !m_block)
        return false;
    CString key;
    // Gives "040904b0" in lower case, which finds the table "040904B0" because FindString ignores
    // case.
    key.Format("%04x%04x", 1033, 1200);
    if (const std::string* v = FindString(*m_block, key, valueName))
    {
        text = *v;
        return true;
    }
    return false;
}

// Leaves m_strPath alone, so Reload can fetch the same file again.
void CVersionStrings::Free()
{
    m_block.reset();
    m_bLoaded = false;
    m_nSize = 0;
}
