#include "libraries/core/MFCArchiveWrapper.h"

namespace Rux
{
// Text is taken up to its first NUL both ways, as an MFC string made from a C string holds it.
IArchive& MFCArchiveWrapper::write_string(const std::string& value)
{
    m_archive << CString(value.c_str());
    return *this;
}

IArchive& MFCArchiveWrapper::read_string(std::string& value)
{
    CString s;
    m_archive >> s;
    value = s.str().c_str();
    return *this;
}

IArchive& MFCArchiveWrapper::write_bytes(const void* data, size_t length)
{
    if (data && length)
        m_archive.Write(data, static_cast<UINT>(length));
    return *this;
}

IArchive& MFCArchiveWrapper::read_bytes(void* data, size_t length)
{
    m_lastRead = 0;
    if (data && length)
        m_lastRead = m_archive.Read(data, static_cast<UINT>(length));
    return *this;
}

void MFCArchiveWrapper::put_bytes(const void* data, size_t length)
{
    m_archive.WriteRaw(data, static_cast<UINT>(length));
}

void MFCArchiveWrapper::get_bytes(void* data, size_t length)
{
    m_archive.ReadRaw(data, static_cast<UINT>(length));
}
} // namespace Rux
