#pragma once
// CMemFile: a file in memory with MFC's member layout and its allocation hooks
// (Alloc, Realloc, Free, Memcpy, GrowFile), so that derived files can keep
// their bytes in a container of their own.
#include <cstddef>

#include "platform/mfc/File.h"

class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT growBytes = 1024);
    CMemFile(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    ~CMemFile() override;

    // A buffer attached with growBytes 0 is a fixed, full file of bufferSize
    // bytes; with growBytes > 0 the file starts empty and may grow. The buffer
    // stays the caller's (it is not freed on Close).
    void Attach(BYTE* buffer, UINT bufferSize, UINT growBytes = 0);
    BYTE* Detach();

    BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG newLength) override;
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

protected:
    virtual BYTE* Alloc(size_t bytes);
    virtual BYTE* Realloc(BYTE* block, size_t bytes);
    virtual BYTE* Memcpy(BYTE* target, const BYTE* source, size_t bytes);
    virtual void Free(BYTE* block);
    virtual void GrowFile(size_t newLength);

    size_t m_nGrowBytes;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
