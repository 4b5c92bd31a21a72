#include "libraries/core/MFCArchiveWrapper.h"

namespace Rux
{
// Text is taken up to its first NUL both ways, as an MFC string made from a C string holds it.
IArchive& MFCArchiveWrapper::write_string(const std::string& value)
{
    m_archive << CString(value.c_str());
    return *this;
}
IArchive& MFCArchiveWrapper::write_bool(bool value) { return put(value); }
IArchive& MFCArchiveWrapper::write_double(double value) { return put(value); }
IArchive& MFCArchiveWrapper::write_float(float value) { return put(value); }
IArchive& MFCArchiveWrapper::write_int64(int64_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_uint64(uint64_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_int32(int32_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_uint32(uint32_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_int16(int16_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_uint16(uint16_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_int8(int8_t value) { return put(value); }
IArchive& MFCArchiveWrapper::write_uint8(uint8_t value) { return put(value); }

IArchive& MFCArchiveWrapper::write_bytes(const void* data, size_t length)
{
    if (data && length)
        m_archive.Write(data, static_cast<UINT>(length));
    return *this;
}

IArchive& MFCArchiveWrapper::read_string(std::string& value)
{
    CString s;
    m_archive >> s;
    value = s.str().c_str();
    return *this;
}

IArchive& MFCArchiveWrapper::read_bool(bool& value)
{
    // The byte is taken as it is stored; any non-zero byte is true.
    uint8_t b = 0;
    get(b);
    value = b != 0;
    return *this;
}
IArchive& MFCArchiveWrapper::read_double(double& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_float(float& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_int64(int64_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_uint64(uint64_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_int32(int32_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_uint32(uint32_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_int16(int16_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_uint16(uint16_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_int8(int8_t& value) { return get(value); }
IArchive& MFCArchiveWrapper::read_uint8(uint8_t& value) { return get(value); }

IArchive& MFCArchiveWrapper::read_bytes(void* data, size_t length)
{
    m_lastRead = 0;
    if (data && length)
        m_lastRead = m_archive.Read(data, static_cast<UINT>(length));
    return *this;
}
} // namespace Rux
