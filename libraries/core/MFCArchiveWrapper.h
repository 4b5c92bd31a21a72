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

    // Text in the archive's own CString form.
    IArchive& write_string(const std::string& value) override;
    IArchive& read_string(std::string& value) override;
    // Raw bytes through Read/Write: a short read delivers fewer bytes.
    IArchive& write_bytes(const void* data, size_t length) override;
    IArchive& read_bytes(void* data, size_t length) override;

    // The number of bytes the last read_bytes delivered.
    size_t last_read_count() const { return m_lastRead; }

protected:
    // Values as their memory images through the archive's buffer.
    void put_bytes(const void* data, size_t length) override;
    void get_bytes(void* data, size_t length) override;

private:
    CArchive& m_archive;
    size_t m_lastRead = 0;
};
} // namespace Rux
