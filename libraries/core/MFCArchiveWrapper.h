#pragma once
// Rux::IArchive over an MFC-format CArchive that it references and does not
// own: primitives as their memory images through the archive's buffer (MFC's
// end-of-file error on a read past the end), strings in the archive's own
// CString form, raw bytes through Read/Write (a short read returns fewer
// bytes). Reading from a storing archive raises the write-only error.
#include "libraries/core/Archive.h"
#include "platform/mfc/Archive.h"

namespace Rux
{
class MFCArchiveWrapper final : public IArchive
{
public:
    explicit MFCArchiveWrapper(CArchive& archive) : m_archive(archive) {}

    IArchive& write_string(const std::string& value) override;
    IArchive& write_bool(bool value) override;
    IArchive& write_double(double value) override;
    IArchive& write_float(float value) override;
    IArchive& write_int64(int64_t value) override;
    IArchive& write_uint64(uint64_t value) override;
    IArchive& write_int32(int32_t value) override;
    IArchive& write_uint32(uint32_t value) override;
    IArchive& write_int16(int16_t value) override;
    IArchive& write_uint16(uint16_t value) override;
    IArchive& write_int8(int8_t value) override;
    IArchive& write_uint8(uint8_t value) override;
    IArchive& write_bytes(const void* data, size_t length) override;

    IArchive& read_string(std::string& value) override;
    IArchive& read_bool(bool& value) override;
    IArchive& read_double(double& value) override;
    IArchive& read_float(float& value) override;
    IArchive& read_int64(int64_t& value) override;
    IArchive& read_uint64(uint64_t& value) override;
    IArchive& read_int32(int32_t& value) override;
    IArchive& read_uint32(uint32_t& value) override;
    IArchive& read_int16(int16_t& value) override;
    IArchive& read_uint16(uint16_t& value) override;
    IArchive& read_int8(int8_t& value) override;
    IArchive& read_uint8(uint8_t& value) override;
    IArchive& read_bytes(void* data, size_t length) override;

    // The number of bytes the last read_bytes delivered.
    size_t last_read_count() const { return m_lastRead; }

private:
    template <class T> IArchive& put(T value)
    {
        m_archive.WriteRaw(&value, sizeof value);
        return *this;
    }
    template <class T> IArchive& get(T& value)
    {
        m_archive.ReadRaw(&value, sizeof value);
        return *this;
    }

    CArchive& m_archive;
    size_t m_lastRead = 0;
};
} // namespace Rux
