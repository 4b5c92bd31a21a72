#pragma once
// CTime: a point in time as 64-bit seconds since 1970-01-01 UTC, the form in
// which MFC archives store it.
#include <cstdint>
#include <ctime>

class CTime
{
public:
    CTime() = default;
    CTime(int64_t time) : m_time(time) {}

    static CTime GetCurrentTime() { return CTime(static_cast<int64_t>(std::time(nullptr))); }
    int64_t GetTime() const { return m_time; }

    friend bool operator==(const CTime& a, const CTime& b) { return a.m_time == b.m_time; }
    friend bool operator!=(const CTime& a, const CTime& b) { return a.m_time != b.m_time; }
    friend bool operator<(const CTime& a, const CTime& b) { return a.m_time < b.m_time; }

private:
    int64_t m_time = 0;
};
