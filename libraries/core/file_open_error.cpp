#include "libraries/core/file_open_error.h"
#include "libraries/core/file_read_error.h"

#include "platform/win32/Utf8.h"

namespace Rux
{
namespace
{
// The message carries the path as UTF-8; a lone surrogate becomes U+FFFD.
std::string ToUtf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        Rux::append_utf8(out, static_cast<char32_t>(c));
    }
    return out;
}
} // namespace

file_open_error::file_open_error(const std::u16string& path)
    : std::runtime_error("cannot open " + ToUtf8(path)), m_path(path)
{}

// Defined here to share the path conversion of the message.
file_read_error::file_read_error(const std::u16string& path)
    : std::runtime_error("cannot read from " + ToUtf8(path)), m_path(path)
{}
} // namespace Rux
