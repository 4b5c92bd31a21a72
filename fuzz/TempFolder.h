#pragma once
// A scratch folder for entry points that must read from real files: made once
// per fuzzing process (a function-local static) in the temporary folder ($TMPDIR,
// else /tmp), emptied after each input so that files one input leaves never shape
// the next, and removed with everything in it when the process ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class RuxFuzzTempFolder
{
public:
    explicit RuxFuzzTempFolder(const char* tag)
    {
        std::error_code noTemp;
        std::filesystem::path temp = std::filesystem::temp_directory_path(noTemp);
        if (noTemp)
            temp = "/tmp";
        std::string tmpl = (temp / (std::string("rux-fuzz-") + tag + "-XXXXXX")).string();
        if (const char* made = mkdtemp(tmpl.data()))
            m_path = made;
        else
            std::abort();
    }
    ~RuxFuzzTempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    RuxFuzzTempFolder(const RuxFuzzTempFolder&) = delete;
    RuxFuzzTempFolder& operator=(const RuxFuzzTempFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Removes everything the last input left behind; the folder itself stays.
    void Clear() const
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(m_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

private:
    std::string m_path;
};
