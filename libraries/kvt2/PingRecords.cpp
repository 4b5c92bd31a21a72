/*
 * Converts the uncertainty, launch angle and footprint info records to and from their stored form,
 * and walks the nested footprint info as one flat sequence. Each writer puts a version byte of 1
 * first, and each reader reports an error for any other value. Readers check a stored count
 * against the archive before using it, fill a local object and move it into place at the end, so
 * the old contents are replaced only after the last field was read. Field order is the format: a
 * writer and its reader have to change together.
 */
#include "libraries/kvt2/PingRecords.h"

#include <algorithm>
#include <cmath>

#include "libraries/core/QLog.h"
#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{

// Picks the finest of four scales at which the largest value still fits 16 bits: a largest value
// of 70.0 is over 65.535, so the scale is 100 and 70.0 is stored as 7000. One large value
// therefore coarsens its whole list. Negative values and NaN do not influence the choice, as the
// maximum starts at 0 and a comparison with NaN is false.
uint16_t SelectTpuScale(const std::vector<float>& values)
{
    if (values.empty())
        return 1000;
    float largest = 0.0f;
    for (float v : values)
        largest = std::max(largest, v);
    if (largest > 6553.5f)
        return 1;
    if (largest > 655.35f)
        return 10;
    if (largest > 65.535f)
        return 100;
    return 1000;
}

namespace
{
// Stored as the product truncated toward zero; what the 16 bits cannot hold
// (negative, NaN, or above 65535) is brought to the nearest stored value.
uint16_t StoreTpu(float value, uint16_t scale, size_t& saturated)
{
    // With scale 1000, 1.2349 is stored as 1234. The range tests have to come before the cast,
    // since converting a float that does not fit the integer type is undefined.
    const float product = value * float(scale);
    // Written as a negated comparison so that NaN lands here too.
    if (!(product >= 0.0f))
    {
        saturated += product < 0.0f || std::isnan(product);
        return 0;
    }
    // Products from 65535 up to just below 65536 truncate to 65535 by themselves and are not
    // counted as saturated.
    if (product >= 65536.0f)
    {
        ++saturated;
        return 65535;
    }
    return uint16_t(product);
}
} // namespace

void CTpuContainer::serialize_to(IArchive& archive, int32_t) const
{
    // Each list gets its own scale, so large vertical values do not cost the horizontal ones
    // precision. The horizontal list sets the count, and vertical values beyond it are not
    // written.
    const uint16_t sh = SelectTpuScale(horizontal), sv = SelectTpuScale(vertical);
    const size_t n = horizontal.size();
    archive.write_uint8(1);
    archive.write_uint32(ping_id);
    archive.write_double(time);
    archive.write_int32(int32_t(n));
    archive.write_uint16(sh);
    archive.write_uint16(sv);
    size_t saturated = 0;
    std::vector<uint16_t> words(n);
    for (size_t i = 0; i < n; ++i)
        words[i] = StoreTpu(horizontal[i], sh, saturated);
    archive.write_bytes(words.data(), n * 2);
    // The record has one count: the vertical list is written with it, so that
    // a reader never runs short (a missing value is stored as 0).
    for (size_t i = 0; i < n; ++i)
        words[i] = i < vertical.size() ? StoreTpu(vertical[i], sv, saturated) : 0;
    archive.write_bytes(words.data(), n * 2);
    if (saturated != 0)
        QLog::Log(QLog::Warning, "Ping %u: %zu uncertainty values outside the stored range were saturated", ping_id,
                  saturated);
}

void CTpuContainer::serialize_from(IArchive& archive)
{
    uint8_t v = 0;
    archive.read_uint8(v);
    if (v != 1)
        archive.raise_error(kArchiveErrorCode, kTag);
    CTpuContainer read;
    archive.read_uint32(read.ping_id);
    archive.read_double(read.time);
    int32_t n = 0;
    archive.read_int32(n);
    uint16_t sh = 0, sv = 0;
    archive.read_uint16(sh);
    archive.read_uint16(sv);
    // Each beam takes 4 bytes, one 16-bit word in each list. The check precedes the resizing, so
    // that a damaged count does not decide how much is allocated.
    CheckRecordCount(archive, n, 4, kTag);
    std::vector<uint16_t> words;
    // A zero scale is never written; its values read as 0 rather than infinite.
    const float fh = sh != 0 ? 1.0f / float(sh) : 0.0f, fv = sv != 0 ? 1.0f / float(sv) : 0.0f;
    // Horizontal first, then vertical, as written. A word of 12345 with scale 1000 reads as
    // 12.345.
    for (int pass = 0; pass < 2; ++pass)
    {
        words.resize(size_t(n));
        archive.read_bytes(words.data(), size_t(n) * 2);
        std::vector<float>& list = pass == 0 ? read.horizontal : read.vertical;
        list.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i)
            list[size_t(i)] = float(words[size_t(i)]) * (pass == 0 ? fh : fv);
    }
    *this = std::move(read);
}

void CTpuContainer::Clear()
{
    ping_id = 0;
    time = 0.0;
    horizontal.clear();
    vertical.clear();
}

// Later beams move down by one in both lists. Each list is checked by itself because their lengths
// may differ; an index past the end changes nothing.
void CTpuContainer::Remove(size_t i)
{
    if (i < horizontal.size())
        horizontal.erase(horizontal.begin() + std::ptrdiff_t(i));
    if (i < vertical.size())
        vertical.erase(vertical.begin() + std::ptrdiff_t(i));
}

void CTpuContainer::Resize(size_t n)
{
    horizontal.resize(n);
    vertical.resize(n);
}

// Compares the values alone: ping id and time are ignored, and a list holding NaN is unequal even
// to a copy of itself.
bool CTpuContainer::operator==(const CTpuContainer& o) const
{
    return horizontal == o.horizontal && vertical == o.vertical;
}

void LaunchAngles::serialize_to(IArchive& archive, int32_t) const
{
    // The list is cut before the count is written, so that count and angle data agree for the
    // reader; what was left out is reported in the log.
    const size_t n = std::min(angles.size(), kMaxAngles);
    archive.write_uint8(1);
    archive.write_double(time);
    archive.write_int32(ping_id);
    archive.write_int16(int16_t(n));
    // Two little-endian 16-bit words per angle, as the list holds them.
    archive.write_bytes(angles.data(), n * sizeof(BeamLaunchAngle));
    if (n < angles.size())
        QLog::Log(QLog::Warning, "Ping %d: %zu launch angles beyond the first %zu were not stored", ping_id,
                  angles.size() - n, n);
}

void LaunchAngles::serialize_from(IArchive& archive)
{
    uint8_t v = 0;
    archive.read_uint8(v);
    if (v != 1)
        archive.raise_error(kArchiveErrorCode, kTag);
    LaunchAngles read;
    read.version = v;
    archive.read_double(read.time);
    archive.read_int32(read.ping_id);
    int16_t n = 0;
    archive.read_int16(n);
    CheckRecordCount(archive, n, 4, kTag);
    read.angles.resize(size_t(n));
    archive.read_bytes(read.angles.data(), read.angles.size() * sizeof(BeamLaunchAngle));
    *this = std::move(read);
}

void LaunchAngles::Remove(size_t i)
{
    if (i < angles.size())
        angles.erase(angles.begin() + std::ptrdiff_t(i));
}

namespace FootPrintInfo
{

// Missing levels are created on the way down and the entry goes to the end of its list, duplicates
// included. Every path built here thus ends in a non-empty list, which ContainerIterator relies
// on.
void Container::Add(int8_t key1, int32_t key2, int32_t key3, int32_t key4, uint16_t number, uint8_t flag)
{
    sources[key1][key2][key3][key4].push_back({number, flag});
}

// Written depth first, each key followed by the number of its children. A single entry under four
// keys takes 40 bytes: 1 for the version, 4 for the outer count, 8 for each of the four keys with
// its count, and 3 for the entry.
void Container::serialize_to(IArchive& archive, int32_t) const
{
    archive.write_uint8(1);
    archive.write_int32(int32_t(sources.size()));
    for (const auto& [k1, l2] : sources)
    {
        archive.write_int32(k1);
        archive.write_int32(int32_t(l2.size()));
        for (const auto& [k2, l3] : l2)
        {
            archive.write_int32(k2);
            archive.write_int32(int32_t(l3.size()));
            for (const auto& [k3, l4] : l3)
            {
                archive.write_int32(k3);
                archive.write_int32(int32_t(l4.size()));
                for (const auto& [k4, list] : l4)
                {
                    archive.write_int32(k4);
                    archive.write_int32(int32_t(list.size()));
                    for (const Entry& e : list)
                    {
                        archive.write_uint16(e.number);
                        archive.write_uint8(e.flag);
                    }
                }
            }
        }
    }
}

void Container::serialize_from(IArchive& archive)
{
    uint8_t v = 0;
    archive.read_uint8(v);
    if (v != 1)
        archive.raise_error(kArchiveErrorCode, kTag);
    // Every level entry takes at least a key and a count (8 bytes), every list entry 3.
    auto count = [&](uint64_t each) {
        int32_t n = 0;
        archive.read_int32(n);
        CheckRecordCount(archive, n, each, kTag);
        return n;
    };
    auto key = [&] {
        int32_t k = 0;
        archive.read_int32(k);
        return k;
    };
    Sources read;
    // The count is read once, in the loop's initialiser, and each key before the count of the
    // level below it, as serialize_to wrote them. A key that occurs twice adds to the same branch.
    for (int32_t a = count(8); a > 0; --a)
    {
        // The first key is stored in 32 bits but held in 8, so it is narrowed here.
        Level2& l2 = read[int8_t(key())];
        for (int32_t b = count(8); b > 0; --b)
        {
            Level3& l3 = l2[key()];
            for (int32_t c = count(8); c > 0; --c)
            {
                Level4& l4 = l3[key()];
                for (int32_t d = count(8); d > 0; --d)
                {
                    List& list = l4[key()];
                    for (int32_t m = count(3); m > 0; --m)
                    {
                        Entry e;
                        archive.read_uint16(e.number);
                        archive.read_uint8(e.flag);
                        list.push_back(e);
                    }
                }
            }
        }
    }
    sources = std::move(read);
}

ContainerIterator::ContainerIterator(const Container& container) : m_container(container)
{
    Reset();
}

// Goes to the first entry and returns whether there is one. Each level is tested before the next
// is entered, since an end iterator must not be dereferenced. An empty level or list on this path
// ends the walk.
bool ContainerIterator::Reset()
{
    m_1 = m_container.sources.begin();
    m_finished = m_1 == m_container.sources.end();
    if (m_finished)
        return false;
    m_2 = m_1->second.begin();
    m_finished = m_2 == m_1->second.end();
    if (m_finished)
        return false;
    m_3 = m_2->second.begin();
    m_finished = m_3 == m_2->second.end();
    if (m_finished)
        return false;
    m_4 = m_3->second.begin();
    m_entry = 0;
    m_finished = m_4 == m_3->second.end() || m_4->second.empty();
    return !m_finished;
}

// Brings the position back onto an entry after m_entry was advanced, turning over from the
// innermost level outward like a counter. With two entries in a list, the second step resets
// m_entry to 0 and moves to the next fourth key; when those run out the third key moves on, and so
// forth. Each outer step restarts the levels inside it. False means the walk is over.
bool ContainerIterator::Settle()
{
    if (m_entry < m_4->second.size())
        return true;
    m_entry = 0;
    if (++m_4 != m_3->second.end())
        return !m_4->second.empty();
    if (++m_3 != m_2->second.end())
    {
        m_4 = m_3->second.begin();
        return m_4 != m_3->second.end() && !m_4->second.empty();
    }
    if (++m_2 != m_1->second.end())
    {
        m_3 = m_2->second.begin();
        if (m_3 == m_2->second.end())
            return false;
        m_4 = m_3->second.begin();
        return m_4 != m_3->second.end() && !m_4->second.empty();
    }
    if (++m_1 != m_container.sources.end())
    {
        m_2 = m_1->second.begin();
        if (m_2 == m_1->second.end())
            return false;
        m_3 = m_2->second.begin();
        if (m_3 == m_2->second.end())
            return false;
        m_4 = m_3->second.begin();
        return m_4 != m_3->second.end() && !m_4->second.empty();
    }
    return false;
}

// Hands out the current entry and then moves on, so m_finished already tells whether another
// follows. Once finished, it returns false and leaves the outputs untouched.
bool ContainerIterator::Next(int8_t& key1, int32_t& key2, int32_t& key3, int32_t& key4, uint16_t& number, uint8_t& flag)
{
    if (m_finished)
        return false;
    key1 = m_1->first;
    key2 = m_2->first;
    key3 = m_3->first;
    key4 = m_4->first;
    number = m_4->second[m_entry].number;
    flag = m_4->second[m_entry].flag;
    ++m_entry;
    m_finished = !Settle();
    return true;
}

} // namespace FootPrintInfo

} // namespace Rux::KVT2
