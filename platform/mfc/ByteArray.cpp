/*
 * Saves and loads a CByteArray through a CArchive, picking the direction from the archive's mode;
 * loading replaces the old contents.
 */
#include "platform/mfc/ByteArray.h"

#include "platform/mfc/Archive.h"

void CByteArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD>(m_data.size()));
        ar.Write(GetData(), static_cast<UINT>(m_data.size()));
    }
    else
    {
        DWORD n = ar.ReadCount();
        // Grow as the bytes arrive, so a damaged count cannot reserve gigabytes.
        m_data.clear();
        constexpr DWORD kChunk = 1 << 16;
        while (m_data.size() < n)
        {
            size_t piece = std::min<size_t>(kChunk, n - m_data.size());
            size_t old = m_data.size();
            m_data.resize(old + piece);
            // CArchive::Read reports the end of the file only by a short count, so the check here
            // raises the error.
            if (ar.Read(m_data.data() + old, static_cast<UINT>(piece)) != piece)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        }
    }
}
