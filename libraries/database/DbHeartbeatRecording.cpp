#include "libraries/database/DbHeartbeatRecording.h"

#include <cstring>
#include <iterator>

namespace
{
constexpr uint32_t kHeartbeatRecHeaderBlock = 33;
constexpr uint32_t kHeartbeatRecEventBlock = 7;
constexpr int32_t kHeartbeatRecRecord = 149;
constexpr uint32_t kHeartbeatRecPayload = 4;
constexpr size_t kHeartbeatRecEventSize = 24;
// No chain starts at offset 0 of the event block.
constexpr size_t kHeartbeatRecFirstEvent = 8;
// What the heartbeat record adds to the header list: payload size, flag, id,
// payload and link.
constexpr uint32_t kHeartbeatRecAdded = 4 + 1 + 4 + kHeartbeatRecPayload + 4;
// The fix record added after it has the same shape.
constexpr int32_t kFixRecRecord = 215;
constexpr size_t kFixRecEventSize = 56;

void HeartbeatRecPut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void HeartbeatRecPutDouble(std::vector<uint8_t>& out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

uint32_t HeartbeatRecGet32(const std::vector<uint8_t>& in, size_t at)
{
    return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 3]) << 24;
}

// Days since 1858-11-17 and seconds of the day of a UTC system time.
void HeartbeatRecMjd(const SYSTEMTIME& t, int32_t& day, double& seconds)
{
    // Days from civil (proleptic Gregorian), then the offset of the MJD epoch.
    const int y = t.wMonth <= 2 ? t.wYear - 1 : t.wYear;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (t.wMonth + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + t.wDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    day = era * 146097 + doe - 719468 + 40587;
    seconds = t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}
} // namespace

namespace
{
// The 24 bytes of epoch i of a chain whose next epoch, if any, follows it.
void HeartbeatRecPutEpoch(std::vector<uint8_t>& out, const SYSTEMTIME& epoch, size_t i, bool last)
{
    HeartbeatRecPut32(out, last ? uint32_t(-1) : uint32_t(kHeartbeatRecFirstEvent + (i + 1) * kHeartbeatRecEventSize));
    HeartbeatRecPut32(out, 0);
    int32_t day = 0;
    double seconds = 0;
    HeartbeatRecMjd(epoch, day, seconds);
    HeartbeatRecPut32(out, uint32_t(day));
    HeartbeatRecPut32(out, 0);
    HeartbeatRecPutDouble(out, seconds);
}

// Where the recording made from the template keeps the heartbeat record's
// link and the event block's header; false for a template the image does
// not extend.
bool HeartbeatRecLayout(const std::vector<uint8_t>& templateImage, size_t& headerLinkAt, size_t& eventBlockAt)
{
    if (templateImage.size() < 4)
        return false;
    const int32_t count = int32_t(HeartbeatRecGet32(templateImage, 0));
    if (count < 0 || count > 10000)
        return false;
    size_t at = 4;
    bool header = false;
    for (int32_t b = 0; b < count; ++b)
    {
        if (templateImage.size() - at < 8)
            return false;
        const uint32_t type = HeartbeatRecGet32(templateImage, at);
        const uint32_t length = HeartbeatRecGet32(templateImage, at + 4);
        at += 8;
        if (length > templateImage.size() - at || type == kHeartbeatRecEventBlock)
            return false;
        if (type == kHeartbeatRecHeaderBlock && !header)
        {
            header = true;
            // The link is the last word of the record appended to the list.
            headerLinkAt = at + length + kHeartbeatRecAdded - 4;
        }
        at += length;
    }
    eventBlockAt = at + kHeartbeatRecAdded;
    return header;
}
} // namespace

std::vector<uint8_t> DbRecordingWithHeartbeats(const std::vector<uint8_t>& templateImage,
                                               const std::vector<SYSTEMTIME>& epochs,
                                               const std::vector<sRecordedFix>& fixes)
{
    const size_t fixesAt = kHeartbeatRecFirstEvent + epochs.size() * kHeartbeatRecEventSize;
    const uint32_t fixRecAdded = fixes.empty() ? 0 : kHeartbeatRecAdded;
    size_t headerLinkAt = 0, eventBlockAt = 0;
    if (!HeartbeatRecLayout(templateImage, headerLinkAt, eventBlockAt))
        return {};
    const int32_t count = int32_t(HeartbeatRecGet32(templateImage, 0));
    std::vector<uint8_t> out;
    out.reserve(templateImage.size() + 32 + kHeartbeatRecFirstEvent + epochs.size() * kHeartbeatRecEventSize);
    HeartbeatRecPut32(out, uint32_t(count + 1));
    size_t at = 4;
    bool header = false;
    for (int32_t b = 0; b < count; ++b)
    {
        const uint32_t type = HeartbeatRecGet32(templateImage, at);
        const uint32_t length = HeartbeatRecGet32(templateImage, at + 4);
        at += 8;
        const bool isHeader = type == kHeartbeatRecHeaderBlock && !header;
        // The heartbeat record goes at the end of the header list: its
        // payload size, flag, id, payload, and the link to the first epoch.
        HeartbeatRecPut32(out, type);
        HeartbeatRecPut32(out, length + (isHeader ? kHeartbeatRecAdded + fixRecAdded : 0));
        out.insert(out.end(), templateImage.begin() + std::ptrdiff_t(at),
                   templateImage.begin() + std::ptrdiff_t(at + length));
        if (isHeader)
        {
            header = true;
            HeartbeatRecPut32(out, kHeartbeatRecPayload);
            out.push_back(0);
            HeartbeatRecPut32(out, uint32_t(kHeartbeatRecRecord));
            HeartbeatRecPut32(out, 0);
            HeartbeatRecPut32(out, epochs.empty() ? uint32_t(-1) : uint32_t(kHeartbeatRecFirstEvent));
            if (!fixes.empty())
            {
                HeartbeatRecPut32(out, kHeartbeatRecPayload);
                out.push_back(0);
                HeartbeatRecPut32(out, uint32_t(kFixRecRecord));
                HeartbeatRecPut32(out, 0);
                HeartbeatRecPut32(out, uint32_t(fixesAt));
            }
        }
        at += length;
    }
    HeartbeatRecPut32(out, kHeartbeatRecEventBlock);
    HeartbeatRecPut32(out, uint32_t(fixesAt + fixes.size() * kFixRecEventSize));
    out.insert(out.end(), kHeartbeatRecFirstEvent, uint8_t(0xEE));
    for (size_t i = 0; i < epochs.size(); ++i)
        HeartbeatRecPutEpoch(out, epochs[i], i, i + 1 == epochs.size());
    for (size_t i = 0; i < fixes.size(); ++i)
    {
        const bool last = i + 1 == fixes.size();
        HeartbeatRecPut32(out, last ? uint32_t(-1) : uint32_t(fixesAt + (i + 1) * kFixRecEventSize));
        HeartbeatRecPut32(out, uint32_t(fixes[i].number));
        out.insert(out.end(), 24, uint8_t(0));
        int32_t day = 0;
        double seconds = 0;
        HeartbeatRecMjd(fixes[i].time, day, seconds);
        HeartbeatRecPut32(out, uint32_t(day));
        HeartbeatRecPut32(out, 0);
        HeartbeatRecPutDouble(out, seconds);
        out.insert(out.end(), 8, uint8_t(0));
    }
    return out;
}

bool DbHeartbeatAppend(const std::vector<uint8_t>& templateImage, size_t written, const std::vector<SYSTEMTIME>& added,
                       sHeartbeatAppend& out)
{
    out = {};
    size_t headerLinkAt = 0, eventBlockAt = 0;
    if (!HeartbeatRecLayout(templateImage, headerLinkAt, eventBlockAt))
        return false;
    const size_t firstAt = eventBlockAt + 8 + kHeartbeatRecFirstEvent;
    out.offset = firstAt + written * kHeartbeatRecEventSize;
    if (added.empty())
        return true;
    for (size_t i = 0; i < added.size(); ++i)
        HeartbeatRecPutEpoch(out.epochs, added[i], written + i, i + 1 == added.size());
    const size_t total = written + added.size();
    out.patches.push_back({eventBlockAt + 4, uint32_t(kHeartbeatRecFirstEvent + total * kHeartbeatRecEventSize)});
    const uint32_t firstNew = uint32_t(kHeartbeatRecFirstEvent + written * kHeartbeatRecEventSize);
    // The link that reaches the first new epoch: the header record's for
    // the first epochs, else that of the last epoch written.
    const size_t linkAt = written == 0 ? headerLinkAt : firstAt + (written - 1) * kHeartbeatRecEventSize;
    out.patches.push_back({linkAt, firstNew});
    return true;
}
