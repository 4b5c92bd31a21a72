/*
 * Derives the rejected, valid and changed bits of a footprint from its reasons, requests and lock,
 * and turns edit operations into masks that pass through that derivation. An edit builds a
 * StatusMask from the current pair; Apply merges it into the old words and hands both to
 * FootprintStatusUpdate, which writes them. The masks only choose inputs: without a lock the rule
 * can still add rejection, and it recomputes validity afterwards.
 */
#include "libraries/kvt2/FootprintStatus.h"

namespace Rux::KVT2
{
using namespace StatusBits;

namespace
{
bool HasReasons(uint32_t s, uint32_t e)
{
    return (s & kReasons) != 0 || (e & kExReasons) != 0;
}
} // namespace

bool FootprintStatusUpdate(uint32_t& status, uint32_t& extended, uint32_t newStatus, uint32_t newExtended)
{
    uint32_t s = newStatus;
    // Rejected bits already given are kept, so removing a reason does not lift a rejection. With
    // an old status of 0x00040000 and extended 0, a new status of 0x00040001 becomes 0x00070001
    // here and 0x00030001 once valid is dropped below.
    if ((s & (kLock | kRejected)) == 0 &&
        ((newExtended & kExRejectRequest) != 0 || (HasReasons(s, newExtended) && (newExtended & kExKeepRequest) == 0)))
        s |= kRejected;
    if ((s & kLock) == 0)
    {
        if ((s & kRejected) != 0)
            s &= ~kValid;
        else
            s |= kValid;
    }
    uint32_t e = newExtended;
    // A pair that was all zero counts as new, so its first fill gets no changed mark.
    if ((((s ^ status) & (kWatched | kValid)) != 0 || ((newExtended ^ extended) & kExWatched) != 0) &&
        (status != 0 || extended != 0))
        e |= kExChanged;
    const bool changed = s != status || newExtended != extended;
    status = s;
    extended = e;
    return changed;
}

bool StatusMask::Apply(uint32_t& status, uint32_t& extended) const
{
    const uint32_t s = mask != 0 ? (mask & value) | (status & ~mask) : status;
    const uint32_t e = mask_ex != 0 ? (mask_ex & value_ex) | (extended & ~mask_ex) : extended;
    return FootprintStatusUpdate(status, extended, s, e);
}

StatusPair StatusPair::Make(uint32_t status, uint32_t extended)
{
    StatusPair p;
    p.Set(status, extended);
    return p;
}

namespace FootprintStatus
{
namespace
{
void SetPart(StatusMask& m, uint32_t value, uint32_t mask)
{
    m.value = value;
    m.mask = mask;
}
void SetEx(StatusMask& m, uint32_t bit, bool on)
{
    m.mask_ex |= bit;
    if (on)
        m.value_ex |= bit;
    else
        m.value_ex &= ~bit;
}
void ClearKeepWithoutReasons(StatusMask& m, bool reasons)
{
    if (!reasons)
        SetEx(m, kExKeepRequest, false);
}
} // namespace

// A lock on a valid footprint is respected, and with flag so is any other lock. Remaining reasons
// need the keep request, or the update rule would reject again: 0x00030001 with extended 0 ends as
// 0x00040001.
StatusMask ClearRejectionMask(uint32_t s, uint32_t e, bool flag)
{
    StatusMask m;
    const bool l = (s & kLock) != 0, v = (s & kValid) != 0, r = HasReasons(s, e);
    if (!l || (!v && !flag))
    {
        SetPart(m, 0, kLock | kRejected);
        SetEx(m, kExRejectRequest, false);
        if (r)
            SetEx(m, kExKeepRequest, true);
    }
    ClearKeepWithoutReasons(m, r);
    return m;
}

StatusMask SetRejectionMask(uint32_t s, uint32_t e, bool flag)
{
    StatusMask m;
    const bool l = (s & kLock) != 0, v = (s & kValid) != 0, r = HasReasons(s, e);
    if (!l || (v && !flag))
    {
        SetPart(m, kRejected, kLock | kRejected);
        if (r && (e & kExRejectRequest) == 0)
            SetEx(m, kExKeepRequest, false);
    }
    ClearKeepWithoutReasons(m, r);
    return m;
}

// Records the request and leaves the rejection to the update rule, which is why a lock on a valid
// footprint is released first. With flag that lock stays and so does validity.
StatusMask RequestRejectMask(uint32_t s, uint32_t e, bool flag)
{
    StatusMask m;
    const bool l = (s & kLock) != 0, v = (s & kValid) != 0, r = HasReasons(s, e);
    if (v && l && !flag)
        SetPart(m, 0, kLock);
    SetEx(m, kExRejectRequest, true);
    ClearKeepWithoutReasons(m, r);
    return m;
}

StatusMask WithdrawKeepMask(uint32_t s, uint32_t e, bool flag)
{
    StatusMask m;
    const bool l = (s & kLock) != 0, v = (s & kValid) != 0, r = HasReasons(s, e);
    if (r)
    {
        if (v && l)
        {
            if (!flag)
                SetPart(m, kRejected, kLock | kRejected);
        }
        else
            SetPart(m, kRejected, kRejected);
    }
    SetEx(m, kExKeepRequest, false);
    return m;
}

// Granted only while reasons exist. An outstanding reject request still wins: the update rule
// rejects again unless a lock holds.
StatusMask RequestKeepMask(uint32_t s, uint32_t e, bool flag)
{
    StatusMask m;
    const bool l = (s & kLock) != 0, v = (s & kValid) != 0, r = HasReasons(s, e);
    if (r)
    {
        if (v || !l)
            SetPart(m, 0, kRejected);
        else if (!flag)
            SetPart(m, 0, kLock | kRejected);
    }
    SetEx(m, kExKeepRequest, r);
    return m;
}

// The lock makes the update rule skip its derivation, so the mask has to write valid and rejected
// itself.
StatusMask LockValidMask(uint32_t s, uint32_t e)
{
    StatusMask m;
    SetPart(m, kLock | kValid, kLock | kValid | kRejected);
    ClearKeepWithoutReasons(m, HasReasons(s, e));
    return m;
}

StatusMask LockRejectedMask(uint32_t s, uint32_t e)
{
    StatusMask m;
    SetPart(m, kLock | kRejected, kLock | kValid | kRejected);
    ClearKeepWithoutReasons(m, HasReasons(s, e));
    return m;
}

bool ClearRejection(uint32_t& s, uint32_t& e, bool flag)
{
    return ClearRejectionMask(s, e, flag).Apply(s, e);
}
bool SetRejection(uint32_t& s, uint32_t& e, bool flag)
{
    return SetRejectionMask(s, e, flag).Apply(s, e);
}
bool RequestReject(uint32_t& s, uint32_t& e, bool flag)
{
    return RequestRejectMask(s, e, flag).Apply(s, e);
}
bool WithdrawKeep(uint32_t& s, uint32_t& e, bool flag)
{
    return WithdrawKeepMask(s, e, flag).Apply(s, e);
}
bool RequestKeep(uint32_t& s, uint32_t& e, bool flag)
{
    return RequestKeepMask(s, e, flag).Apply(s, e);
}
bool LockValid(uint32_t& s, uint32_t& e)
{
    return LockValidMask(s, e).Apply(s, e);
}
bool LockRejected(uint32_t& s, uint32_t& e)
{
    return LockRejectedMask(s, e).Apply(s, e);
}
} // namespace FootprintStatus

} // namespace Rux::KVT2
