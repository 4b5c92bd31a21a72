#pragma once
// Memory files over a caller's container, so that CArchive serialisation can
// run into and out of a CByteArray (CByteArrayFile) or a std::vector<char>
// (ByteVectorFile). Usage: Attach the container, open a CArchive on the file,
// serialise, close the archive, Detach. Closing or destroying a file that still
// has its container attached empties the container.
#include <vector>

#include "platform/mfc/ByteArray.h"
#include "platform/mfc/MemFile.h"

template <class Container> class ContainerMemFile : public CMemFile
{
public:
    explicit ContainerMemFile(UINT growBytes = 1024) : CMemFile(growBytes) {}
    // Bound but not yet used as the buffer: the first write allocates through
    // Alloc and replaces the container's content.
    ContainerMemFile(Container* container, UINT growBytes) : CMemFile(growBytes), m_container(container) {}
    ~ContainerMemFile() override
    {
        if (m_lpBuffer)
            Close();
    }

    void Attach(Container* container, bool growable = true)
    {
        m_container = container;
        m_bGrowable = growable;
        m_lpBuffer = container && !container->empty() ? Data() : nullptr;
        m_nBufferSize = container ? container->size() : 0;
        m_nFileSize = m_nBufferSize;
        m_nPosition = 0;
    }

    Container* Detach()
    {
        Container* container = m_container;
        if (container)
            container->resize(m_nFileSize);
        m_container = nullptr;
        m_lpBuffer = nullptr;
        m_nBufferSize = 0;
        m_nFileSize = 0;
        m_nPosition = 0;
        return container;
    }

protected:
    BYTE* Alloc(size_t bytes) override
    {
        if (!m_container)
            return CMemFile::Alloc(bytes);
        m_container->resize(bytes);
        return Data();
    }
    BYTE* Realloc(BYTE* block, size_t bytes) override
    {
        if (!m_container)
            return m_bGrowable ? CMemFile::Realloc(block, bytes) : nullptr;
        if (!m_bGrowable)
            return nullptr;
        m_container->resize(bytes);
        return Data();
    }
    void Free(BYTE* block) override
    {
        if (!m_container)
        {
            CMemFile::Free(block);
            return;
        }
        m_container->clear();
    }

private:
    BYTE* Data() { return m_container->empty() ? nullptr : reinterpret_cast<BYTE*>(m_container->data()); }

    BOOL m_bGrowable = TRUE;
    Container* m_container = nullptr;
};

class CByteArrayFile : public ContainerMemFile<std::vector<BYTE>>
{
public:
    explicit CByteArrayFile(UINT growBytes = 1024) : ContainerMemFile(growBytes) {}
    CByteArrayFile(CByteArray* container, UINT growBytes)
        : ContainerMemFile(container ? &container->vector() : nullptr, growBytes), m_pArray(container)
    {}

    void Attach(CByteArray* container, BOOL growable = TRUE)
    {
        m_pArray = container;
        ContainerMemFile::Attach(container ? &container->vector() : nullptr, growable != FALSE);
    }
    CByteArray* Detach()
    {
        ContainerMemFile::Detach();
        CByteArray* array = m_pArray;
        m_pArray = nullptr;
        return array;
    }

private:
    CByteArray* m_pArray = nullptr;
};

using ByteVectorFile = ContainerMemFile<std::vector<char>>;
