#pragma once
// The two status words of a footprint (status, extended status). Some bits are
// reasons and requests, others are derived from them: rejected, valid and the
// changed mark. Every change of either word passes one update rule that
// derives those bits again, so that no editing path can leave a footprint
// valid with a reason against it, or changed without the mark.
#include <cstdint>

namespace Rux::KVT2
{

namespace StatusBits
{
inline constexpr uint32_t kLock = 0x80000000;
inline constexpr uint32_t kRejected = 0x00030000;
inline constexpr uint32_t kValid = 0x00040000;
inline constexpr uint32_t kWatched = 0x60000000;
inline constexpr uint32_t kReasons = 0x00000FFF;
inline constexpr uint32_t kResolution = 0x11800000;
// Extended word.
inline constexpr uint32_t kExReasons = 0x0001C0F0;
inline constexpr uint32_t kExRejectRequest = 0x00000100;
inline constexpr uint32_t kExKeepRequest = 0x00001000;
inline constexpr uint32_t kExWatched = 0x00000001;
inline constexpr uint32_t kExChanged = 0x00000400;
} // namespace StatusBits

// The update rule: replaces both stored words by the new ones with the derived
// bits set; true when either word differs from before (the extended word
// compared as given, before the changed mark).
bool FootprintStatusUpdate(uint32_t& status, uint32_t& extended, uint32_t newStatus, uint32_t newExtended);

// A change of both words: for each word with a non-zero mask the new word is
// (mask & value) | (old & ~mask); a zero mask leaves that word alone.
struct StatusMask
{
    uint32_t value = 0;
    uint32_t value_ex = 0;
    uint32_t mask = 0;
    uint32_t mask_ex = 0;

    // Applies the mask to the pair through the update rule.
    bool Apply(uint32_t& status, uint32_t& extended) const;
};

// A status pair with the setters that go through the update rule.
struct StatusPair
{
    uint32_t status = 0;
    uint32_t extended = 0;

    // A pair of zeros updated with the given words.
    static StatusPair Make(uint32_t status, uint32_t extended);
    bool Set(uint32_t newStatus, uint32_t newExtended)
    {
        return FootprintStatusUpdate(status, extended, newStatus, newExtended);
    }
    bool SetStatus(uint32_t newStatus) { return Set(newStatus, extended); }
    bool SetExtended(uint32_t newExtended) { return Set(status, newExtended); }
    bool Set(const StatusPair& other) { return Set(other.status, other.extended); }
    bool operator==(const StatusPair&) const = default;
};

// The edit operations: each builds a mask from the current pair and applies it.
namespace FootprintStatus
{
StatusMask ClearRejectionMask(uint32_t status, uint32_t extended, bool flag);
StatusMask SetRejectionMask(uint32_t status, uint32_t extended, bool flag);
StatusMask RequestRejectMask(uint32_t status, uint32_t extended, bool flag);
StatusMask WithdrawKeepMask(uint32_t status, uint32_t extended, bool flag);
StatusMask RequestKeepMask(uint32_t status, uint32_t extended, bool flag);
StatusMask LockValidMask(uint32_t status, uint32_t extended);
StatusMask LockRejectedMask(uint32_t status, uint32_t extended);

bool ClearRejection(uint32_t& status, uint32_t& extended, bool flag);
bool SetRejection(uint32_t& status, uint32_t& extended, bool flag);
bool RequestReject(uint32_t& status, uint32_t& extended, bool flag);
bool WithdrawKeep(uint32_t& status, uint32_t& extended, bool flag);
bool RequestKeep(uint32_t& status, uint32_t& extended, bool flag);
bool LockValid(uint32_t& status, uint32_t& extended);
bool LockRejected(uint32_t& status, uint32_t& extended);
} // namespace FootprintStatus

} // namespace Rux::KVT2
