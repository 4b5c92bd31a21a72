#pragma once
// One named shared-memory mapping, created or opened atomically.
#include "platform/win32/Types.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Rux::Win32
{
class SharedFile;
}

namespace Rux
{

class NamedMapping
{
public:
    // Creates the mapping of (sizeHigh << 32 | sizeLow) bytes, filled with
    // sizeLow bytes of initialBytes (zeros when null), or opens the existing
    // one, which keeps its contents. Both sizes 0: no mapping is made and
    // data() is null. Throws std::runtime_error "Could not create shared
    // memory: <name>" when the mapping cannot be made or an existing one is
    // smaller than asked.
    NamedMapping(const std::string& name, DWORD sizeLow, DWORD sizeHigh, const void* initialBytes);
    ~NamedMapping();
    NamedMapping(const NamedMapping&) = delete;
    NamedMapping& operator=(const NamedMapping&) = delete;

    void* data() const { return m_data; }
    // Bytes really mapped (an opened mapping may be larger than asked).
    size_t size() const { return m_size; }
    // True when the mapping existed before this object was made.
    bool existed() const { return m_existed; }
    // See Win32::SharedFile: whether the last close removes the name, and
    // whether this is the last hold (only right before closing).
    void SetRemoveOnLastClose(bool remove);
    bool TryTakeLastHold();

private:
    std::unique_ptr<Win32::SharedFile> m_file;
    void* m_data = nullptr;
    size_t m_size = 0;
    bool m_existed = false;
};

} // namespace Rux

namespace Rux
{
// Removes the name of a mapping that nobody may legitimately hold (debris of
// a process that died half way through a growth); holders keep their bytes.
void RemoveNamedMapping(const std::string& name);
} // namespace Rux
