#pragma once
#include <stdexcept>
#include <string>

namespace Rux
{
// Raised when a file cannot be opened; keeps the path it was given.
class file_open_error : public std::runtime_error
{
public:
    explicit file_open_error(const std::u16string& path);
    const std::u16string& path() const noexcept { return m_path; }

private:
    std::u16string m_path;
};
} // namespace Rux
