/*
 * Keeps a file's bytes in one memory block, with the position, the file length and the block's
 * capacity as three separate numbers. Write and SetLength extend the block through GrowFile, which
 * calls the virtual Alloc or Realloc, and copies pass through Memcpy. Nothing here opens the
 * inherited descriptor, so the base destructor finds nothing to close.
 */
#include "platform/mfc/MemFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes)
{}

CMemFile::CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes) : m_nGrowBytes(growBytes)
{
    Attach(buffer, bufferSize, growBytes);
}

CMemFile::~CMemFile()
{
    // Close may not raise out of a destructor; freeing never does.
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

void CMemFile::Attach(BYTE* buffer, UINT bufferSize, UINT growBytes)
{
    m_nGrowBytes = growBytes;
    m_nPosition = 0;
    m_nBufferSize = bufferSize;
    // With growBytes 0, a 100-byte buffer reads as a 100-byte file, and a write past it raises in
    // GrowFile.
    m_nFileSize = growBytes == 0 ? bufferSize : 0;
    m_lpBuffer = buffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    // The caller takes over the block; with the pointer cleared, neither Close nor the destructor
    // frees it.
    BYTE* buffer = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return buffer;
}

BOOL CMemFile::Open(const char*, UINT, CFileException* error)
{
    // A memory file has no name to open.
    if (error)
        *error = CFileException(CFileException::genericException, EINVAL);
    return FALSE;
}

BYTE* CMemFile::Alloc(size_t bytes)
{
    // At least one byte is requested, so a null result means failure.
    return static_cast<BYTE*>(std::malloc(bytes ? bytes : 1));
}

BYTE* CMemFile::Realloc(BYTE* block, size_t bytes)
{
    return static_cast<BYTE*>(std::realloc(block, bytes ? bytes : 1));
}

BYTE* CMemFile::Memcpy(BYTE* target, const BYTE* source, size_t bytes)
{
    if (bytes)
        std::memcpy(target, source, bytes);
    return target;
}

void CMemFile::Free(BYTE* block)
{
    std::free(block);
}

void CMemFile::GrowFile(size_t newLength)
{
    if (newLength <= m_nBufferSize)
        return;
    size_t newBufferSize = m_nBufferSize;
    if (m_nGrowBytes == 0)
        AfxThrowMemoryException();
    // Capacity grows in whole steps: from 0 with steps of 1024, a length of 1500 ends at 2048.
    while (newBufferSize < newLength)
        newBufferSize += m_nGrowBytes;
    BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, newBufferSize) : Alloc(newBufferSize);
    // A failed Realloc leaves the old block valid, and the members still describe it.
    if (!p)
        AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newBufferSize;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Seek may leave the position past the end; testing it first keeps the unsigned subtraction
    // below from wrapping.
    if (count == 0 || m_nPosition >= m_nFileSize)
        return 0;
    size_t n = std::min<size_t>(count, m_nFileSize - m_nPosition);
    Memcpy(static_cast<BYTE*>(buffer), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0)
        return;
    size_t end = m_nPosition + count;
    if (end > m_nBufferSize)
        GrowFile(end);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(buffer), count);
    m_nPosition = end;
    if (m_nPosition > m_nFileSize)
        m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    LONGLONG base = from == begin     ? 0
                    : from == current ? static_cast<LONGLONG>(m_nPosition)
                                      : static_cast<LONGLONG>(m_nFileSize);
    // From the end of a 100-byte file, -10 gives 90. A position past the end is accepted without
    // growing the block.
    LONGLONG pos = base + offset;
    if (pos < 0)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    m_nPosition = static_cast<size_t>(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG newLength)
{
    if (newLength > m_nBufferSize)
        GrowFile(static_cast<size_t>(newLength));
    // Unlike in CFile, a position beyond the new length is pulled back to it.
    if (m_nPosition > newLength)
        m_nPosition = static_cast<size_t>(newLength);
    m_nFileSize = static_cast<size_t>(newLength);
}

void CMemFile::Close()
{
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete)
        Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}
