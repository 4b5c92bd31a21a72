#pragma once
// The dynamic-height term of pressure-to-depth conversion from a measured
// profile: the geopotential anomaly integrated from the surface down through
// the profile's temperature and salinity, divided by 9.8, kept per sample
// pressure and interpolated for any pressure in between.
#include <cstdint>
#include <vector>

#include "libraries/geometry/SeaWater.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::Svp
{
// A fixed-capacity ring of key/value pairs in insertion order; the newest
// pair overwrites the oldest once the ring is full.
template <class Key, class Value, int Tag> class CGPRingBuffer
{
public:
    virtual ~CGPRingBuffer() = default;

    void Resize(size_t capacity)
    {
        values.assign(capacity, Value());
        keys.assign(capacity, Key());
        Clear();
    }
    void Clear()
    {
        head = -1;
        count = 0;
    }
    void Push(Key key, Value value)
    {
        const int32_t capacity = static_cast<int32_t>(keys.size());
        if (capacity == 0)
            return;
        const int32_t slot = (head + 1) % capacity;
        if (count < capacity)
            ++count;
        keys[slot] = key;
        values[slot] = value;
        head = slot;
    }
    // 4 empty; 2 below the oldest key; 3 above the newest; 1 bracketed by the
    // slots lower and upper (keys ascending from the oldest to the newest).
    int Find(Key key, int& lower, int& upper) const
    {
        if (count == 0)
            return 4;
        const int32_t capacity = static_cast<int32_t>(keys.size());
        const int32_t oldest = count < capacity ? 0 : (head + 1) % capacity;
        const auto slotOf = [&](int32_t logical) { return (oldest + logical) % capacity; };
        if (key < keys[slotOf(0)])
        {
            lower = upper = slotOf(0);
            return 2;
        }
        if (key > keys[slotOf(count - 1)])
        {
            lower = upper = slotOf(count - 1);
            return 3;
        }
        int32_t lo = 0;
        int32_t hi = count - 1;
        while (hi - lo > 1)
        {
            const int32_t mid = lo + (hi - lo) / 2;
            if (keys[slotOf(mid)] <= key)
                lo = mid;
            else
                hi = mid;
        }
        lower = slotOf(lo);
        upper = slotOf(hi);
        return 1;
    }

    std::vector<Value> values;
    std::vector<Key> keys;
    int32_t head = -1;
    int32_t count = 0;
};

class CUnescoGPAFromSvp : public IUnescoGPACorrection
{
public:
    explicit CUnescoGPAFromSvp(const CVelocityProfile& profile) { Update(profile); }
    // Rebuilds the corrections only when the profile differs from the one they were built from.
    void Update(const CVelocityProfile& profile);
    // Metres at a pressure in bar; 0 without samples, the nearest end's value outside the profile.
    double GetCorrection(double pressure) const override;
    const CGPRingBuffer<double, double, 1>& Ring() const { return m_ring; }

private:
    void Rebuild();

    CVelocityProfile m_profile;
    CGPRingBuffer<double, double, 1> m_ring;
};
} // namespace Rux::Svp
