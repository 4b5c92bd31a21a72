#pragma once
// Temporary folders and archive images for the session tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/mfc/MemFile.h"

namespace session_test
{
class TempFolder
{
public:
    TempFolder()
    {
        char tmpl[] = "/tmp/rux-session-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Stores through an archive over a file and returns the bytes.
inline std::string Store(const std::string& path, const std::function<void(CArchive&)>& body)
{
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.m_strFileName = path.c_str();
        body(ar);
        ar.Close();
        file.Close();
    }
    return ReadAll(path);
}

inline void Load(const std::string& path, const std::function<void(CArchive&)>& body)
{
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = path.c_str();
    body(ar);
}
// Stores through an archive over memory and returns the bytes.
inline std::vector<BYTE> StoreToMemory(const std::function<void(CArchive&)>& body)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        body(ar);
        ar.Close();
    }
    const size_t length = static_cast<size_t>(file.GetLength());
    BYTE* data = file.Detach();
    std::vector<BYTE> bytes(data, data + length);
    std::free(data);
    return bytes;
}

// Loads the bytes through an archive over memory; returns what body returns.
template <typename Body> auto LoadFromMemory(std::vector<BYTE> bytes, Body body)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return body(ar);
}
} // namespace session_test
