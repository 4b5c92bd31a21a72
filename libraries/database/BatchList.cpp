#include "libraries/database/BatchList.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "libraries/util/Paths.h"
#include "libraries/util/RegularFile.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/File.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/KnownFolders.h"

namespace Rux::db
{
namespace
{
constexpr const char* kBatchFileName = "Batch.txt";

// A batch file is a short list; a larger file is not one.
constexpr ULONGLONG kMaxBatchFileSize = 16 * 1024 * 1024;

CString CutLine(const std::string& line)
{
    const size_t end = line.find_first_of("\r\n");
    return CString(line.substr(0, end).c_str());
}
} // namespace

CString GetDefaultBatchPath()
{
    std::string folder;
    if (!Rux::platform::GetKnownFolder(CSIDL_LOCAL_APPDATA, folder, true))
        return CString();
    folder += "/RUX/DORVu";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return CString((folder + "/" + kBatchFileName).c_str());
}

CBatch::CBatch(bool load)
{
    if (load)
        Load();
}

CBatch::CBatch(const CString& path, bool load)
{
    if (!path.IsEmpty() && FileExists(path))
        m_strFilePath = path;
    if (load)
        Load();
}

void CBatch::Clear()
{
    m_strTitle.Empty();
    m_databases.clear();
    m_missing.clear();
}

int CBatch::LoadFrom(const CString& path)
{
    if (!path.IsEmpty() && FileExists(path))
        m_strFilePath = path;
    return Load();
}

int CBatch::Load()
{
    Clear();
    const UINT flags = CFile::modeRead | CFile::shareDenyWrite | CFile::typeText;
    CFile file;
    CFileException error;
    // A list that is there but is no regular file (a FIFO would hold the
    // open until someone writes into it) is refused by the open, which says
    // what stands there.
    auto open = [&](const CString& path) { return bool(file.Open(path, flags, &error)); };
    bool opened = false;
    if (!m_strFilePath.IsEmpty())
    {
        opened = open(m_strFilePath);
    }
    else
    {
        const CString defaultPath = GetDefaultBatchPath();
        if (!defaultPath.IsEmpty())
            opened = open(defaultPath);
        // The list in the current folder only stands in for one that is not
        // there: one that is there but cannot be read is told as it is.
        if (!opened && (defaultPath.IsEmpty() || error.m_lOsError == ENOENT))
            opened = open(kBatchFileName);
    }
    if (!opened)
        throw error;

    const ULONGLONG length = file.GetLength();
    if (length > kMaxBatchFileSize)
        AfxThrowFileException(CFileException::invalidFile, -1, file.GetFilePath());
    std::string text(size_t(length), '\0');
    const UINT got = text.empty() ? 0 : file.Read(text.data(), UINT(text.size()));
    text.resize(got);
    file.Close();

    size_t pos = 0;
    bool first = true;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const CString line = CutLine(text.substr(pos, end - pos));
        pos = end + 1;
        if (first)
        {
            m_strTitle = line;
            first = false;
        }
        else if (!line.IsEmpty())
        {
            (FileExists(line) ? m_databases : m_missing).push_back(line);
        }
    }
    return int(m_databases.size());
}

bool CBatch::Save() const
{
    const CString path = m_strFilePath.IsEmpty() ? GetDefaultBatchPath() : m_strFilePath;
    if (path.IsEmpty())
        return false;
    std::string content = std::string(m_strTitle.GetString()) + "\n";
    for (const auto& database : m_databases)
        content += std::string(database.GetString()) + "\n";

    return Rux::WriteFileAtomically(path.str(), content);
}
} // namespace Rux::db
