#pragma once
// Read-only views over bytes the viewer does not own (they may be a read-only
// mapping of the file): a begin and an end pointer, and
// the error raised when a layout computed from counts inside the bytes would
// reach past their end. Readers check once, when the view is made, so that
// every later access is a plain read at a fixed offset.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace Rux::View
{

class memory_range_error : public std::length_error
{
public:
    memory_range_error() : std::length_error("the calculated size is greater than the provided memory range") {}
};

class memory_view
{
public:
    memory_view() = default;
    memory_view(const char* begin, const char* end) : m_begin(begin), m_end(end) {}
    // A value, never owned through a pointer to it: without a virtual
    // destructor the record views built on it are trivially destroyed, and a
    // ping view drops them at every ping.

    const char* begin() const { return m_begin; }
    const char* end() const { return m_end; }
    size_t size() const { return size_t(m_end - m_begin); }

    // Raises memory_range_error unless bytes [0, offset) lie inside the view.
    // Offsets are computed in 64 bits from counts that may be hostile.
    void require(uint64_t offset) const
    {
        if (offset > uint64_t(size())) [[unlikely]]
            out_of_range();
    }
    // Out of line and cold: a record view checks its layout several times,
    // and a throw in each check kept them from being inlined.
    [[noreturn, gnu::cold, gnu::noinline]] static void out_of_range() { throw memory_range_error(); }

    template <typename T> T get(size_t offset) const
    {
        T v;
        std::memcpy(&v, m_begin + offset, sizeof(T));
        return v;
    }

private:
    const char* m_begin = nullptr;
    const char* m_end = nullptr;
};

} // namespace Rux::View
