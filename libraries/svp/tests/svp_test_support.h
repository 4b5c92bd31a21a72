#pragma once
// What the profile tests share: a scratch folder of their own, removed with
// everything in it at the end of the test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace SvpTest
{
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "svp-tests-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    // Writes the text as the file's whole content; returns its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = m_path / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

private:
    std::filesystem::path m_path;
};
} // namespace SvpTest
