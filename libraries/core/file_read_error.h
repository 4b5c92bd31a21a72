#pragma once
#include <stdexcept>
#include <string>

namespace Rux
{
// Raised when a read from an open file fails or comes up short; keeps the path it was given.
class file_read_error : public std::runtime_error
{
public:
    explicit file_read_error(const std::u16string& path);
    const std::u16string& path() const noexcept { return m_path; }

private:
    std::u16string m_path;
};
} // namespace Rux
