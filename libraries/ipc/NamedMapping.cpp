/*
 * Wraps a shared file as a mapping: the constructor opens or creates it and caches its address and
 * size, and later calls pass through to the file.
 */
#include "libraries/ipc/NamedMapping.h"

#include "platform/win32/NamedObjects.h"

#include <cstring>
#include <stdexcept>

namespace Rux
{

NamedMapping::NamedMapping(const std::string& name, DWORD sizeLow, DWORD sizeHigh, const void* initialBytes)
{
    // Widened first, as shifting a 32-bit DWORD by 32 is undefined; high 1 and low 0 give
    // 4294967296 bytes.
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    if (size == 0)
        return;
    try
    {
        m_file = Win32::SharedFile::OpenOrCreate("map", name, static_cast<size_t>(size), [&](void* bytes, size_t) {
            if (initialBytes)
                std::memcpy(bytes, initialBytes, sizeLow);
        });
    }
    catch (const std::exception& e)
    {
        throw std::runtime_error("Could not create shared memory: " + name + " (" + e.what() + ")");
    }
    if (m_file->size() < size)
    {
        m_file.reset();
        throw std::runtime_error("Could not create shared memory: " + name);
    }
    m_data = m_file->data();
    m_size = m_file->size();
    m_existed = m_file->existed();
}

// Defaulted here because unique_ptr needs the complete SharedFile, which the header only declares.
NamedMapping::~NamedMapping() = default;

void NamedMapping::SetRemoveOnLastClose(bool remove)
{
    if (m_file)
        m_file->SetRemoveOnLastClose(remove);
}

bool NamedMapping::TryTakeLastHold()
{
    // With no file (size 0) there is nothing to hold, so the answer is true.
    return !m_file || m_file->TryTakeLastHold();
}

} // namespace Rux

#include "platform/win32/IpcFolder.h"
#include <unistd.h>

namespace Rux
{
void RemoveNamedMapping(const std::string& name)
{
    // The result of unlink is ignored: a name already gone raises no error.
    if (!name.empty())
        unlink(Win32::ObjectPath("map", name).c_str());
}
} // namespace Rux
