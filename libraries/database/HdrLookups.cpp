/*
 * Answers questions about the records in a header list by comparing words at fixed byte offsets in
 * their payloads, and writes back a few values derived from other records. Public lookups go
 * through small private searches that walk the list and yield an entry or its payload, from which
 * link and event id are also reported. The pointers handed out point into the list or sub-list
 * searched, so they last no longer than the entry or copy behind them. The update functions
 * towards the end count and cross-reference records with the same word comparisons, so their
 * results hold only until the list changes again.
 */
#include "libraries/database/HdrLookups.h"

#include <algorithm>
#include <cstring>

#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrWords.h"
#include "platform/suite/UnitLibrary.h"

using namespace HdrWords;

namespace
{

// Compared with sSysDef::type before a search starts. Header keys are only meaningful within one
// kind of system, so a lookup for one kind refuses a system of another even if its keys happen to
// match a record.
enum SystemType
{
    kSinglebeam = 1,
    kUsbl = 2,
    kPrh = 3,
    kGnss = 12,
    kMultibeam = 20,
    kMultitransducer = 26,
    kSidescan = 27,
    kMagnetometer = 35
};

struct Found
{
    sHdrEntry* entry = nullptr;
    void* payload() const { return entry ? entry->data() : nullptr; }
};

// Without an entry the link becomes -1 and the event id 0, whatever event was passed. Callers can
// therefore work out the event before knowing whether the search succeeded. Either output pointer
// may be null.
void Report(const sHdrEntry* e, int* link, int* eventId, int event)
{
    if (link)
        *link = e ? e->Link : -1;
    if (eventId)
        *eventId = e ? event : 0;
}

// The two keys are neighbouring words: with at = 4 they are read at bytes 4 and 8.
bool Keys(const sHdrEntry& e, size_t at, int k1, int k2)
{
    return IntIs(e, at, k1) && IntIs(e, at + 4, k2);
}
// Same as Keys with a third word at at + 8, for the positioning records, where two keys are not
// enough to pick the system.
bool Keys3(const sHdrEntry& e, size_t at, const sSysDef& s)
{
    return IntIs(e, at, s.headerKey1) && IntIs(e, at + 4, s.headerKey2) && IntIs(e, at + 8, s.headerKey3);
}

// The offset comes from the 258 layout, but the function is also applied to USBL, PRH, singlebeam,
// multibeam and multitransducer records. It works because their selector sits at the same offset;
// moving the field in one layout would break the others' event ids.
int Selector(const sHdrEntry& e)
{
    return Int(e, offsetof(sHdrGnssPosition258Record, eventFormat));
}

// Only a 258 carries a selector, so the older record is answered before the selector is read. For
// a 258 the sign decides: 1 gives iE6282, -1 gives iE620n, and 0 gives iE62nn, the same as the
// older record.
int Event258(const sHdrEntry& e)
{
    if (e.RecId != HdrId::GnssPosition_iH6282)
        return HdrId::GnssPosition_iE62nn;
    const int s = Selector(e);
    return s > 0 ? HdrId::GnssPosition_iE6282 : s < 0 ? HdrId::GnssPosition_iE620n : HdrId::GnssPosition_iE62nn;
}

const void* Payload(const sHdrEntry* e)
{
    return e ? e->data() : nullptr;
}
// The overload for a mutable entry, so that a lookup on a non-const list returns a payload the
// caller may write to.
void* Payload(sHdrEntry* e)
{
    return e ? e->data() : nullptr;
}

// The first entry, in list order, of any of the ids that matches; as const as the list.
template <class List>
auto FirstAny(List& list, std::initializer_list<int> ids, bool (*match)(const sHdrEntry&, const void*), const void* ctx)
    -> decltype(list.GetAt(0))
{
    // The list is the outer loop, so position in the list decides and the order of ids does not.
    // With ids {A, B} and a list holding B then A, both matching, B is returned.
    for (int i = 0; i < list.GetCount(); ++i)
    {
        auto* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        for (int id : ids)
            if (e->RecId == id && match(*e, ctx))
                return e;
    }
    return nullptr;
}

// With negativeTakesFirst set, a negative value is a wildcard that accepts the first record of the
// id without looking at the word. With it clear, a negative value is compared like any other
// number.
const void* ByWord(const CHdrList& list, int recId, size_t at, int value, bool negativeTakesFirst)
{
    const sHdrEntry* e = FirstOf(
        list, recId, [&](const sHdrEntry& r) { return (negativeTakesFirst && value < 0) || IntIs(r, at, value); });
    return e ? e->data() : nullptr;
}

// The 260 that extends a USBL system, found by the system's two keys (any third key).
const sHdrEntry* UsblExtensionOf(const CHdrList& list, int k1, int k2)
{
    return FirstOf(list, HdrId::Usbl_iQ1682,
                   [&](const sHdrEntry& r) { return Keys(r, offsetof(sHdrUsbl260Record, key1), k1, k2); });
}

// These records hold their id in the second word, at byte 4. A failed search reports link -1 next
// to the null payload, so a stale link is never left behind in the caller's variable.
const void* ByIdWithLink(const CHdrList& list, int recId, int id, int* link)
{
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return IntIs(r, 4, id); });
    if (link)
        *link = e ? e->Link : -1;
    return e ? e->data() : nullptr;
}

// Searches both positioning layouts by second key and id. An id of -1 accepts any id, so the first
// record of the system wins.
const void* GnssBySystemAndId(const CHdrList& list, int system, int id)
{
    // Only the system number is reduced before comparing; the id is matched as given.
    const int sys = Modulo10000(system);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const sHdrEntry* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        // The second key lies at a different offset in the 258 than in the older records, so the
        // offset is chosen per entry. In both layouts the id is the word straight after it.
        size_t at;
        if (e->RecId == HdrId::GnssPosition_iH620n || e->RecId == HdrId::GnssPosition_iH62nn)
            at = offsetof(sHdrGnssPosition205Record, key2);
        else if (e->RecId == HdrId::GnssPosition_iH6282)
            at = offsetof(sHdrGnssPosition258Record, key2);
        else
            continue;
        if (IntIs(*e, at, sys) && (id == -1 || IntIs(*e, at + 4, id)))
            return e->data();
    }
    return nullptr;
}

// Reads one word of copy i, or returns false and leaves v untouched when the copy is too short. A
// 6-byte copy has a word at 0 but none at 4, since 4 + 4 is more than 6. The bytes are copied out
// because nothing guarantees that at is aligned within them.
bool SubWord(const CHdrSubList& items, int i, size_t at, int32_t& v)
{
    if (at + 4 > size_t(items.GetLengthAt(i)))
        return false;
    std::memcpy(&v, items.GetAt(i) + at, 4);
    return true;
}

// Hands match a word(at, value) test bound to the current copy and returns the first copy it
// accepts. A word beyond the end of a copy equals nothing, so short copies are passed over and the
// callers need no length checks of their own.
template <class F> const BYTE* FirstInSubList(const CHdrSubList& items, F match)
{
    for (int i = 0; i < items.GetCount(); ++i)
    {
        auto word = [&](size_t at, int32_t value) {
            int32_t v;
            return SubWord(items, i, at, v) && v == value;
        };
        if (match(word))
            return items.GetAt(i);
    }
    return nullptr;
}

// The text ends at the first zero byte, at max, or at the end of the record, whichever comes
// first, so an unterminated field is still read within bounds. With at = 8 and max = 60, a 40-byte
// record yields at most 32 characters. An offset at or past the end gives an empty string.
std::string Text(const sHdrEntry& e, size_t at, size_t max)
{
    if (!e.data() || at >= e.Size)
        return {};
    const char* p = reinterpret_cast<const char*>(e.data()) + at;
    return std::string(p, strnlen(p, std::min<size_t>(max, e.Size - at)));
}

// Replaces the record that has the same three keys as payload and returns FALSE when there is
// none; it never adds one. The payload must reach at least 12 bytes past at, and must cover the
// number of bytes copied below.
BOOL OverwriteUsbl(CHdrList& list, int recId, size_t at, const void* payload)
{
    if (!payload)
        return FALSE;
    int32_t keys[3];
    std::memcpy(keys, static_cast<const BYTE*>(payload) + at, sizeof keys);
    const size_t size = size_t(GetHdrRecordSize(recId));
    sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) {
        return IntIs(r, at, keys[0]) && IntIs(r, at + 4, keys[1]) && IntIs(r, at + 8, keys[2]);
    });
    if (!e)
        return FALSE;
    // The entry keeps its size, so the smaller of the two lengths is copied. If the record size is
    // 120 and the entry holds 100 bytes, 100 are replaced and the rest of the payload is dropped.
    std::memcpy(e->data(), payload, std::min<size_t>(size, e->Size));
    return TRUE;
}

} // namespace

namespace
{
// The current or the event-referenced record of a positioning system, by its three keys.
template <class List> auto GnssPositionEntry(List& list, const sSysDef* system) -> decltype(list.GetAt(0))
{
    if (!system || system->type != kGnss)
        return nullptr;
    // FirstAny takes a plain function pointer, so the lambda may not capture anything; the system
    // travels through the context pointer instead. The offset of the three keys depends on which
    // of the two records is being tested.
    return FirstAny(
        list, {HdrId::GnssPosition_iH6282, HdrId::GnssPosition_iH62nn},
        [](const sHdrEntry& r, const void* c) {
            auto s = static_cast<const sSysDef*>(c);
            return Keys3(r,
                         r.RecId == HdrId::GnssPosition_iH6282 ? offsetof(sHdrGnssPosition258Record, gnssSystem)
                                                               : offsetof(sHdrGnssPosition205Record, gnssSystem),
                         *s);
        },
        system);
}
} // namespace

// Read-only form: unlike the overload for a mutable list, it does not stamp the system id into the
// record.
const void* FindGnssPositionRecord(const CHdrList& list, const sSysDef* system, int* recId)
{
    const sHdrEntry* e = GnssPositionEntry(list, system);
    if (recId)
        *recId = e ? e->RecId : 0;
    return Payload(e);
}

// Besides finding the record, this writes the system's id into a 258, so a lookup on a mutable
// list changes its contents. The older record is returned as it is.
void* FindGnssPositionRecord(CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId)
{
    sHdrEntry* e = GnssPositionEntry(list, system);
    if (e && e->RecId == HdrId::GnssPosition_iH6282)
        Write<int32_t>(*e, offsetof(sHdrGnssPosition258Record, systemId), system->id);
    if (recId)
        *recId = e ? e->RecId : 0;
    Report(e, link, eventId, e ? Event258(*e) : 0);
    return Payload(e);
}

// Considers the 258 only. A system that has just the older record gets a null payload, link -1 and
// event id 0 here, while FindGnssPositionRecord would find it.
void* FindGnssPositionRecordEx(CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    sHdrEntry* e = nullptr;
    if (system && system->type == kGnss)
        e = FirstOf(list, HdrId::GnssPosition_iH6282, [&](const sHdrEntry& r) {
            return Keys3(r, offsetof(sHdrGnssPosition258Record, gnssSystem), *system);
        });
    if (e)
        Write<int32_t>(*e, offsetof(sHdrGnssPosition258Record, systemId), system->id);
    Report(e, link, eventId, e ? Event258(*e) : 0);
    return Payload(e);
}

// The search below tests both records with the offset from the 202 layout, which is right only
// while the first key has the same place in each. The second key follows directly, so it needs no
// check of its own.
static_assert(offsetof(sHdrUsblSystem195Record, key1) == offsetof(sHdrUsblSystem202Record, key1));

// Succeeds only when the list holds both the 202 and the 195 of the system. The payload and link
// returned belong to whichever of the two comes later in the list, so callers who need a
// particular one should use system202 or system195.
const void* FindUsblSystemRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId,
                                 const void** system202, const void** system195)
{
    const sHdrEntry *last202 = nullptr, *last195 = nullptr, *stop = nullptr;
    if (system && system->type == kUsbl)
    {
        for (int i = 0; i < list.GetCount() && !stop; ++i)
        {
            const sHdrEntry* e = list.GetAt(i);
            if (!e || !e->data() || (e->RecId != HdrId::UsblSystem_iH16n0 && e->RecId != HdrId::UsblSystem_iH16n1) ||
                !Keys(*e, offsetof(sHdrUsblSystem202Record, key1), system->headerKey1, system->headerKey2))
                continue;
            (e->RecId == HdrId::UsblSystem_iH16n0 ? last202 : last195) = e;
            // The walk ends at the entry that completes the pair; until then a repeated record
            // replaces the earlier one. For 202, 202, 195 the pair is the second 202 with the 195,
            // and the 195 is the one returned.
            if (last202 && last195)
                stop = e;
        }
    }
    // Half a pair is not reported: if only one record was found, both pointers are set to null.
    if (system202)
        *system202 = stop ? Payload(last202) : nullptr;
    if (system195)
        *system195 = stop ? Payload(last195) : nullptr;
    if (!stop)
    {
        if (recId)
            *recId = 0;
        Report(nullptr, link, eventId, 0);
        return nullptr;
    }
    // The 260 is optional. It decides the record id given to the caller and, when its selector is
    // above 0, the event id; without it both fall back to the iQ16n0 and iE16n0 values.
    const sHdrEntry* ext = UsblExtensionOf(list, Int(*last202, offsetof(sHdrUsblSystem202Record, key1)),
                                           Int(*last202, offsetof(sHdrUsblSystem202Record, key2)));
    if (recId)
        *recId = ext ? HdrId::Usbl_iQ1682 : HdrId::Usbl_iQ16n0;
    Report(stop, link, eventId, ext && Selector(*ext) > 0 ? HdrId::Usbl_iE1682 : HdrId::Usbl_iE16n0);
    return Payload(stop);
}

// Takes whichever of the 260 and the 128 comes first in the list. The keys start at byte 4 in the
// 260 and at byte 0 in the 128, and only the 260 has a selector, so its id is checked before the
// selector is read.
const void* FindUsblRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && system->type == kUsbl)
        e = FirstAny(
            list, {HdrId::Usbl_iQ1682, HdrId::Usbl_iQ16n0},
            [](const sHdrEntry& r, const void* c) {
                auto s = static_cast<const sSysDef*>(c);
                return Keys(r, r.RecId == HdrId::Usbl_iQ1682 ? 4 : 0, s->headerKey1, s->headerKey2);
            },
            system);
    if (recId)
        *recId = e ? e->RecId : 0;
    Report(e, link, eventId,
           e && e->RecId == HdrId::Usbl_iQ1682 && Selector(*e) > 0 ? HdrId::Usbl_iE1682 : HdrId::Usbl_iE16n0);
    return Payload(e);
}

namespace
{

// Finds one half of the system pair by its two leading keys, without asking for the other half as
// FindUsblSystemRecord does. The event id is not in this record: it comes from the 260 with the
// same keys, if the list has one.
const void* UsblSystemOf(const CHdrList& list, int recId, const sSysDef* system, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && system->type == kUsbl)
        e = FirstOf(list, recId,
                    [&](const sHdrEntry& r) { return Keys(r, 0, system->headerKey1, system->headerKey2); });
    const sHdrEntry* ext = e ? UsblExtensionOf(list, Int(*e, offsetof(sHdrUsblSystem202Record, key1)),
                                               Int(*e, offsetof(sHdrUsblSystem202Record, key2)))
                             : nullptr;
    Report(e, link, eventId, ext && Selector(*ext) > 0 ? HdrId::Usbl_iE1682 : HdrId::Usbl_iE16n0);
    return Payload(e);
}

// Records whose header keys 1 and 2 sit at 4 and 8 and whose selector picks the event id.
const void* KeyedSystem(const CHdrList& list, const sSysDef* system, std::initializer_list<int> types, int recId,
                        int eventAbove, int eventElse, bool nonZero, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && std::find(types.begin(), types.end(), system->type) != types.end())
        e = FirstOf(list, recId,
                    [&](const sHdrEntry& r) { return Keys(r, 4, system->headerKey1, system->headerKey2); });
    // A missing record counts as selector 0, and Report then ignores the event chosen from it.
    // With nonZero false, selector -1 picks eventElse; with it true, -1 picks eventAbove.
    const int s = e ? Selector(*e) : 0;
    Report(e, link, eventId, (nonZero ? s != 0 : s > 0) ? eventAbove : eventElse);
    return Payload(e);
}

// Matches on the system's own id at the given offset instead of on its header keys. Any selector
// other than 0 picks eventAbove, so -1 does too, unlike the callers of KeyedSystem that pass
// nonZero as false.
const void* IdSystem(const CHdrList& list, const sSysDef* system, int type, int recId, size_t at, int eventAbove,
                     int eventElse, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && system->type == type)
        e = FirstOf(list, recId, [&](const sHdrEntry& r) { return IntIs(r, at, system->id); });
    Report(e, link, eventId, e && Selector(*e) != 0 ? eventAbove : eventElse);
    return Payload(e);
}

} // namespace

const void* FindUsblSystem(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return UsblSystemOf(list, HdrId::UsblSystem_iH16n0, system, link, eventId);
}

const void* FindUsblSystemExtension(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return UsblSystemOf(list, HdrId::UsblSystem_iH16n1, system, link, eventId);
}

const void* FindPrhRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return KeyedSystem(list, system, {kPrh}, HdrId::PrhSensor_iH1775, HdrId::PrhSensor_iE1775, HdrId::PrhSensor_iE17n0,
                       false, link, eventId);
}

// Accepts two system types, because magnetometers are looked up in the same record as singlebeams.
const void* FindSinglebeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return KeyedSystem(list, system, {kSinglebeam, kMagnetometer}, HdrId::Singlebeam_iH1475, HdrId::Singlebeam_iE1475,
                       HdrId::Singlebeam_iE14n0, false, link, eventId);
}

const void* FindMultibeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return IdSystem(list, system, kMultibeam, HdrId::Multibeam_iH8575, 4, HdrId::Multibeam_iE8575,
                    HdrId::Multibeam_iE8500, link, eventId);
}

const void* FindMultitransducerRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return IdSystem(list, system, kMultitransducer, HdrId::Multitransducer_iH9175, 4, HdrId::Multitransducer_iE9175,
                    HdrId::Multitransducer_iE9101, link, eventId);
}

const void* FindSidescanRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    // Record 173 starts with the system id, not a selector: its events are always 175.
    return IdSystem(list, system, kSidescan, HdrId::SideScanSonar_iH9201, 0, HdrId::SideScanSonar_iE9201,
                    HdrId::SideScanSonar_iE9201, link, eventId);
}

// Does not look at the type: a system of any kind with matching header keys finds its raw data
// record.
const void* FindRawDataRecord(const CHdrList& list, const sSysDef* system)
{
    if (!system)
        return nullptr;
    const sHdrEntry* e = FirstOf(list, HdrId::RawData_iH9800, [&](const sHdrEntry& r) {
        return Keys(r, 4, system->headerKey1, system->headerKey2);
    });
    return e ? e->data() : nullptr;
}

// A negative number returns the first object in the list. The same holds for the compact objects,
// streamers, gun arrays, towed buoys and pipe bundles below.
const void* FindObject(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Object_iH021n, 40, number, true);
}
const void* FindCompactObject(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Object_iH021m, 40, number, true);
}
// A negative object number takes the first shape of any object and ignores index; otherwise both
// words must match.
const void* FindShape(const CHdrList& list, int objectNumber, int index)
{
    const sHdrEntry* e = FirstOf(list, HdrId::Shape, [&](const sHdrEntry& r) {
        return objectNumber < 0 || (IntIs(r, 0, objectNumber) && IntIs(r, 4, index));
    });
    return e ? e->data() : nullptr;
}
const void* FindStreamer(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Streamer_iH022n, 40, number, true);
}
const void* FindGunArray(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::GunArray_iH023n, 40, number, true);
}
const void* FindTowedBuoy(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::TowedBuoy_iH024n, 40, number, true);
}
const void* FindPipeBundle(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::PipeBundle, 0, number, true);
}
// The id is compared literally, so a negative one does not fall back to the first record.
const void* FindReferencePoint(const CHdrList& list, const sObjDef* object)
{
    return object ? ByWord(list, HdrId::ReferencePoint_iH10n0, 0, object->id, false) : nullptr;
}
const void* FindReferencePointByNumber(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::ReferencePoint_iH10n0, 0, number, false);
}
// The number of the wanted record is the third word of definition, which must therefore be at
// least 12 bytes long.
const void* FindSquatModelOf(const CHdrList& list, const void* definition)
{
    if (!definition)
        return nullptr;
    int32_t n;
    std::memcpy(&n, static_cast<const BYTE*>(definition) + 8, 4);
    return ByWord(list, HdrId::SquatModel_iQ10n1, 0, n, false);
}
// Follows the same word of definition as FindSquatModelOf, so one definition leads to both
// records.
const void* FindReferencePointOf(const CHdrList& list, const void* definition)
{
    if (!definition)
        return nullptr;
    int32_t n;
    std::memcpy(&n, static_cast<const BYTE*>(definition) + 8, 4);
    return ByWord(list, HdrId::ReferencePoint_iH10n0, 0, n, false);
}
const void* FindWaterColumnSettings(const CHdrList& list, int system)
{
    return ByWord(list, HdrId::Pps_iQ1006, 4, system, false);
}
const void* FindVariableNode(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::VariableNode_iH51n0, 4, Modulo10000(number), false);
}
// The three floats are compared exactly. The caller must pass values taken unchanged from a
// record; a coordinate that was recomputed or rounded will generally not match, and a NaN never
// does.
const void* FindVariableNodeAt(const CHdrList& list, int system, float a, float b, float c)
{
    const sHdrEntry* e = FirstOf(list, HdrId::VariableNode_iH51n0, [&](const sHdrEntry& r) {
        float x, y, z;
        return IntIs(r, 28, system) && Read(r, 32, x) && Read(r, 36, y) && Read(r, 40, z) && x == a && y == b && z == c;
    });
    return e ? e->data() : nullptr;
}
const void* FindObservation(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Observation_iH52nn, 4, number, false);
}
const void* FindObservationDetail(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Observation_iH54nn, 4, number, false);
}
// This and the two functions after it run the same search, so a change in GnssBySystemAndId
// reaches all three.
const void* FindGnssPosition(const CHdrList& list, int system, int id)
{
    return GnssBySystemAndId(list, system, id);
}
const void* FindGnssPositionByKeys(const CHdrList& list, int system, int id)
{
    return GnssBySystemAndId(list, system, id);
}
const void* FindGnssPositionNew(const CHdrList& list, int system, int id)
{
    return GnssBySystemAndId(list, system, id);
}
const void* FindGnssSystem(const CHdrList& list, int ellipsoidNumber)
{
    return ByWord(list, HdrId::GnssSystem, 16, ellipsoidNumber, false);
}

namespace
{
// The first argument is matched against the later word, at byte 12, and key2 against the one at
// byte 8. A key2 of -1 accepts any value there.
const void* Att(const CHdrList& list, int recId, int key, int key2)
{
    const sHdrEntry* e = FirstOf(
        list, recId, [&](const sHdrEntry& r) { return IntIs(r, 12, key) && (key2 == -1 || IntIs(r, 8, key2)); });
    return e ? e->data() : nullptr;
}
} // namespace

const void* FindSimplifiedAtt(const CHdrList& list, int key, int key2)
{
    return Att(list, HdrId::SimplifiedAtt, key, key2);
}
const void* FindFullHarmonicsAtt(const CHdrList& list, int key, int key2)
{
    return Att(list, HdrId::FullHarmonicsAtt, key, key2);
}
const void* FindWaterColumn(const CHdrList& list, int id, int* link)
{
    return ByIdWithLink(list, HdrId::WaterColumn, id, link);
}
const void* FindSnippets(const CHdrList& list, int id, int* link)
{
    return ByIdWithLink(list, HdrId::Snippets, id, link);
}
const void* FindMultibeamById(const CHdrList& list, int id, int* link)
{
    return ByIdWithLink(list, HdrId::Multibeam_iH8575, id, link);
}
const void* FindAdcp(const CHdrList& list, int id, int* link)
{
    return ByIdWithLink(list, HdrId::Adcp_iH9900, id, link);
}

// Only -1 asks for the first system. Any other negative number, such as -2, is compared with the
// stored number.
const void* FindDredgingSystem(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Dredging_iH9500, offsetof(sHdrDredgingSystemRecord, number), number, number == -1);
}
const void* FindFirstDredgingSystem(const CHdrList& list)
{
    return FindDredgingSystem(list, -1);
}
const void* FindLatestDredgingSystem(const CHdrList& list)
{
    const sHdrEntry* best = nullptr;
    // The comparison is strict, so of several records with the same highest sequence the one met
    // first is kept. For sequences 3, 7, 7 that is the second record.
    Each(list, HdrId::Dredging_iH9500, [&](const sHdrEntry& e) {
        constexpr size_t sequence = offsetof(sHdrDredgingSystemRecord, sequence);
        if (!best || Int(e, sequence) > Int(*best, sequence))
            best = &e;
    });
    return best ? best->data() : nullptr;
}
const void* FindDredgingItem(const CHdrList& list, int a, int b)
{
    const sHdrEntry* e = FirstOf(list, HdrId::Dredging_iH9501, [&](const sHdrEntry& r) {
        return IntIs(r, offsetof(sHdrDredgingItemRecord, systemNumber), a) &&
               IntIs(r, offsetof(sHdrDredgingItemRecord, key), b);
    });
    return e ? e->data() : nullptr;
}
const void* FindDredgeHead(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Dredging_iH9510, offsetof(sHdrDredgeHeadRecord, owner), number, false);
}
const void* FindDredgingPart(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Dredging_iH9511, 4, number, false);
}
const void* FindDumping(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Dredging_iH9512, 4, number, false);
}
const void* FindDumpingArea(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Dumping, 4, number, false);
}
const void* FindControl(const CHdrList& list, int number)
{
    return ByWord(list, HdrId::Control, 4, number, false);
}

// The sub-list is emptied first, so it ends up holding only the links of this key, or nothing when
// there are none. Each copy has the full size of the link record.
void CollectDredgingLinks(const CHdrList& list, int key, CHdrSubList& links)
{
    links.RemoveAll();
    Each(list, HdrId::Dredging_iH951n, [&](const sHdrEntry& e) {
        if (!IntIs(e, offsetof(sHdrDredgingLinkRecord, owner), key))
            return;
        BYTE copy[sizeof(sHdrDredgingLinkRecord)];
        CopyOut(e, 0, copy, sizeof copy);
        links.AddTail(copy, sizeof copy);
    });
}

namespace
{
// Uses payload as a pattern: the words at bytes 4 and 8 are the keys to look for, so it must hold
// at least 12 bytes. If payload itself lies in the list, the search may return that same record.
const void* LikeByKeys(const CHdrList& list, int recId, const void* payload)
{
    if (!payload)
        return nullptr;
    int32_t k[2];
    std::memcpy(k, static_cast<const BYTE*>(payload) + 4, sizeof k);
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return Keys(r, 4, k[0], k[1]); });
    return e ? e->data() : nullptr;
}

bool HoldsNode(const sHdrEntry& e, int number)
{
    return IntIs(e, 0, number) || IntIs(e, 4, number);
}

// Counts the links that touch the node at either end; one with the node at both ends counts once.
// The count lives outside the test, so it depends on the entries being offered one at a time in
// list order.
const sHdrEntry* NthNodeLink(const CHdrList& list, int number, int n)
{
    int seen = 0;
    return FirstOf(list, HdrId::NodeLink, [&](const sHdrEntry& r) {
        if (!HoldsNode(r, number))
            return false;
        ++seen;
        return n <= 0 ? true : seen == n; // n -1 (or 0): the first
    });
}
} // namespace

const void* FindRawDataLike(const CHdrList& list, const void* payload)
{
    return LikeByKeys(list, HdrId::RawData_iH9800, payload);
}
const void* FindSinglebeamLike(const CHdrList& list, const void* payload)
{
    return LikeByKeys(list, HdrId::Singlebeam_iH1475, payload);
}

// Bit 1 of sides allows a match on the link's first node and bit 2 on its second; 3 allows either
// and 0 matches nothing. When links is given it replaces the list altogether: an empty sub-list
// answers FALSE even if the list has such a link.
BOOL IsNodeLinked(const CHdrList& list, int number, unsigned sides, const CHdrSubList* links)
{
    const int n = Modulo10000(number);
    auto holds = [&](int32_t first, int32_t second) {
        return ((sides & 1u) && first == n) || ((sides & 2u) && second == n);
    };
    if (links)
    {
        for (int i = 0; i < links->GetCount(); ++i)
        {
            int32_t a, b;
            if (SubWord(*links, i, 0, a) && SubWord(*links, i, 4, b) && holds(a, b))
                return TRUE;
        }
        return FALSE;
    }
    return FirstOf(list, HdrId::NodeLink,
                   [&](const sHdrEntry& r) {
                       int32_t a, b;
                       return Read(r, 0, a) && Read(r, 4, b) && holds(a, b);
                   })
               ? TRUE
               : FALSE;
}

// Returns the node at the other end of the nth link, or -1 if there are fewer. For links 3-7, 5-3
// and 3-9, number 3 with n = 2 finds 5-3 and returns 5. The number is compared as given, not
// reduced as in IsNodeLinked.
int GetLinkedNode(const CHdrList& list, int number, int n)
{
    const sHdrEntry* e = NthNodeLink(list, number, n);
    if (!e)
        return -1;
    return IntIs(*e, 0, number) ? Int(*e, 4, -1) : Int(*e, 0, -1);
}

const void* FindNodeLink(const CHdrList& list, int number, int n)
{
    return Payload(NthNodeLink(list, number, n));
}

const BYTE* FindInSubListByFirst(const CHdrSubList& items, int value)
{
    return FirstInSubList(items, [&](auto word) { return word(0, value); });
}
// Valid numbers run from 1 to 9999. The parameter is unsigned, so a negative argument arrives as a
// very large value and is refused by the upper limit.
const BYTE* FindInSubListByNumber(const CHdrSubList& items, unsigned value)
{
    if (value < 1 || value > 9999)
        return nullptr;
    return FirstInSubList(items, [&](auto word) { return word(0, int32_t(value)); });
}
const BYTE* FindInSubListByPair(const CHdrSubList& items, int a, int b)
{
    return FirstInSubList(items, [&](auto word) { return word(0, a) && word(4, b); });
}
// A c of -1 leaves the third word unchecked. Otherwise c is reduced before comparing, while a and
// b must match as given.
const BYTE* FindInSubListByTriple(const CHdrSubList& items, int a, int b, int c)
{
    return FirstInSubList(items,
                          [&](auto word) { return word(0, a) && word(4, b) && (c == -1 || word(8, Modulo10000(c))); });
}
// The same test as the triple above, moved one word on, because the keys start at byte 4 in these
// copies.
const BYTE* FindUsblInSubList(const CHdrSubList& items, int a, int b, int c)
{
    return FirstInSubList(items,
                          [&](auto word) { return word(4, a) && word(8, b) && (c == -1 || word(12, Modulo10000(c))); });
}
// Zero and negative values are refused before the search, so a copy whose second word is 0 can
// never be returned. The two functions that follow guard their first argument in the same way.
const BYTE* FindInSubListBySecond(const CHdrSubList& items, int value)
{
    if (value <= 0)
        return nullptr;
    return FirstInSubList(items, [&](auto word) { return word(4, value); });
}
const BYTE* FindInSubListBySecondAndThird(const CHdrSubList& items, int a, int b)
{
    if (a <= 0)
        return nullptr;
    return FirstInSubList(items, [&](auto word) { return word(4, a) && word(8, b); });
}
// The first argument is matched at byte 12 and the second at byte 8, where -1 accepts anything.
const BYTE* FindInSubListByFourth(const CHdrSubList& items, int a, int b)
{
    if (a <= 0)
        return nullptr;
    return FirstInSubList(items, [&](auto word) { return word(12, a) && (b == -1 || word(8, b)); });
}
const BYTE* FindInSubListByThird(const CHdrSubList& items, const int* value)
{
    if (!value)
        return nullptr;
    return FirstInSubList(items, [&](auto word) { return word(8, *value); });
}
const BYTE* FindInSubListByThirdAndSecond(const CHdrSubList& items, int a, int b)
{
    return FirstInSubList(items, [&](auto word) { return word(8, a) && word(4, b); });
}

// Looks for the id among multibeams, then multitransducers, then side-scan sonars. The first kind
// that has a record for it settles the answer: if that record does not give the value, the default
// is returned and the remaining kinds are not tried.
double GetSystemValue(const CHdrList& list, int id, double defaultValue)
{
    // The value's word or double, when the record says the value is given;
    // multibeams and side-scan sonars are read as floats here (see their layouts).
    using Mb = sHdrMultibeamRecord;
    using Mt = sHdrMultitransducerRecord;
    using Ss = sHdrSideScanRecord;
    if (const sHdrEntry* e = FirstOf(list, HdrId::Multibeam_iH8575,
                                     [&](const sHdrEntry& r) { return IntIs(r, offsetof(Mb, systemId), id); }))
    {
        float v;
        return Int(*e, offsetof(Mb, inSurveyUnits)) != 0 && Read(*e, offsetof(Mb, range), v) ? double(v) : defaultValue;
    }
    if (const sHdrEntry* e = FirstOf(list, HdrId::Multitransducer_iH9175,
                                     [&](const sHdrEntry& r) { return IntIs(r, offsetof(Mt, systemId), id); }))
    {
        // This layout stores the range as a double, so it must be read at that width; the other
        // two branches read a float and widen it.
        double v;
        return Int(*e, offsetof(Mt, inSurveyUnits)) != 0 && Read(*e, offsetof(Mt, range), v) ? v : defaultValue;
    }
    if (const sHdrEntry* e = FirstOf(list, HdrId::SideScanSonar_iH9201,
                                     [&](const sHdrEntry& r) { return IntIs(r, offsetof(Ss, systemId), id); }))
    {
        float v;
        return Int(*e, offsetof(Ss, inSurveyUnits)) != 0 && Read(*e, offsetof(Ss, range), v) ? double(v) : defaultValue;
    }
    return defaultValue;
}

// Returns -1 when the list has no line name record.
int GetLineNumber(const CHdrList& list)
{
    const sHdrEntry* e = list.FindEntry(HdrId::LineName_iH0000, 1);
    return e ? Int(*e, offsetof(sHdrLineNameRecord, lineNumber), -1) : -1;
}

std::string GetLineName(const CHdrList& list)
{
    const sHdrEntry* e = list.FindEntry(HdrId::LineName_iH0000, 1);
    return e ? Text(*e, offsetof(sHdrLineNameRecord, name), sHdrLineNameRecord::kNameReadLength) : std::string();
}

BOOL UpdateUsblRecord(CHdrList& list, const void* payload)
{
    return OverwriteUsbl(list, HdrId::Usbl_iQ16n0, offsetof(sHdrUsbl128Record, key1), payload);
}
BOOL UpdateUsblExtension(CHdrList& list, const void* payload)
{
    return OverwriteUsbl(list, HdrId::Usbl_iQ1682, offsetof(sHdrUsbl260Record, key1), payload);
}

// Word 0 is the driver key, the name takes up to 60 bytes from byte 8 and the value up to 84 from
// byte 68. If a name occurs twice for the driver, the later record's value replaces the earlier
// one.
std::map<std::string, std::string> GetDriverSettings(const CHdrList& list, int driverKey)
{
    std::map<std::string, std::string> settings;
    Each(list, HdrId::DriverSetting, [&](const sHdrEntry& e) {
        if (IntIs(e, 0, driverKey))
            settings[Text(e, 8, 60)] = Text(e, 68, 84);
    });
    return settings;
}

// An absent setting and one with an empty value both come back as an empty string. Callers who
// must tell them apart can look for the name in the map from GetDriverSettings.
std::string GetDriverSetting(const CHdrList& list, const std::string& name, int driverKey)
{
    const sHdrEntry* e = FirstOf(list, HdrId::DriverSetting,
                                 [&](const sHdrEntry& r) { return IntIs(r, 0, driverKey) && Text(r, 8, 60) == name; });
    return e ? Text(*e, 68, 84) : std::string();
}

// Every output may be null. Buffers that are given must hold 72 bytes for the 241 and 80 each for
// the 249 and 251.
void GetPpsAndWaterColumn(const CHdrList& list, int system, void* rec241, bool* found241, void* rec249, bool* found249,
                          void* rec251, bool* found251)
{
    auto one = [&](int recId, size_t keyAt, size_t size, void* out, bool* found) {
        // The buffer is cleared before the search, so a system without the record leaves zeros
        // there and not the caller's old contents.
        if (out)
            std::memset(out, 0, size);
        const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return IntIs(r, keyAt, system); });
        if (e && out)
            CopyOut(*e, 0, out, size);
        if (found)
            *found = e != nullptr;
    };
    one(241, 4, 72, rec241, found241);
    one(249, 4, 80, rec249, found249);
    // In the 251 the system number is the third word, not the second as in the other two.
    one(251, 8, 80, rec251, found251);
}

namespace
{

int CountWhere(const CHdrList& list, int recId, size_t at, int value)
{
    int n = 0;
    Each(list, recId, [&](const sHdrEntry& e) { n += IntIs(e, at, value) ? 1 : 0; });
    return n;
}

// Whether node number belongs to a variable node carried by object n.
bool NodeOfObject(const CHdrList& list, int node, int n)
{
    // Only the first variable node with this number is examined. If it is carried by another
    // object the answer is false, even if a later record has the same number.
    const sHdrEntry* v = FirstOf(list, HdrId::VariableNode_iH51n0, [&](const sHdrEntry& r) {
        return IntIs(r, offsetof(sHdrVariableNodeRecord, number), Modulo10000(node));
    });
    return v && IntIs(*v, offsetof(sHdrVariableNodeRecord, objectNumber), n);
}

// Adds the positioning records that name the object directly, each through the offset of its own
// layout, to the observations of type 20 that reach it through their from node. Nodes below 1 are
// not looked up.
int PositionedOn(const CHdrList& list, int n)
{
    int count = CountWhere(list, HdrId::GnssPosition_iH620n, offsetof(sHdrGnssPosition73Record, objectNumber), n) +
                CountWhere(list, HdrId::GnssPosition_iH62nn, offsetof(sHdrGnssPosition205Record, objectNumber), n) +
                CountWhere(list, HdrId::GnssPosition_iH6282, offsetof(sHdrGnssPosition258Record, objectNumber), n);
    Each(list, HdrId::Observation_iH52nn, [&](const sHdrEntry& e) {
        const int node = Int(e, offsetof(sHdrObservationRecord, fromNode));
        if (IntIs(e, offsetof(sHdrObservationRecord, type), 20) && node >= 1 && NodeOfObject(list, node, n))
            ++count;
    });
    return count;
}

} // namespace

void UpdateSummary(CHdrList& list)
{
    // These defaults apply only when the list has no summary yet. An existing one is copied over
    // them, so the fields not recomputed below keep their stored values.
    sHdrSummaryRecord summary{0, 0, 0, 0, 1, 0, 0};
    if (const sHdrEntry* e = list.FindEntry(HdrId::Summary, 1))
        CopyOut(*e, 0, &summary, sizeof summary);
    int32_t unit = 0;
    if (const sHdrEntry* u = list.FindEntry(HdrId::SurveyUnit, 1))
    {
        const double factor = HdrRecordView<sHdrSurveyUnitRecord>(*u)->metresPerUnit;
        // The factor is compared exactly with the first two conversion factors; any other gives
        // 25. Without a survey unit record the result stays 0, as for the first factor.
        unit = factor == GetConvToMeters(1) ? 0 : factor == GetConvToMeters(2) ? 1 : 25;
    }
    summary.surveyUnit = unit;
    summary.smallObjects = summary.largeObjects = 0;
    // Word 40 is the object's number, so the split is by number and not by physical size: object 9
    // is counted as small and object 10 as large.
    for (int id : {HdrId::Object_iH021n, HdrId::Object_iH021m})
        Each(list, id, [&](const sHdrEntry& e) { ++(Int(e, 40) > 9 ? summary.largeObjects : summary.smallObjects); });
    summary.nodes = list.CountRecords(HdrId::FixedNode_iH5000);
    Each(list, HdrId::VariableNode_iH51n0, [&](const sHdrEntry& e) {
        const int s = Int(e, 28);
        // Fixed nodes are all counted, but a variable node only when the object number in its word
        // 28 has two digits. Nodes with 9 or 100 there are left out.
        summary.nodes += (s >= 10 && s <= 99) ? 1 : 0;
    });
    summary.ellipsoids = list.CountRecords(HdrId::DatumEllipsoid);
    CHdrSubList one;
    // SetRecords takes its records from a sub-list, so the single summary is wrapped in one.
    one.AddTail(&summary, sizeof summary);
    list.SetRecords(one, HdrId::Summary, sizeof summary);
}

void UpdateObjectCounts(CHdrList& list)
{
    for (int id : {166, 267})
    {
        Each(list, id, [&](sHdrEntry& e) {
            const int n = Int(e, 40, -1);
            // A singlebeam's first key is the number of the object carrying it.
            int systems = CountWhere(list, HdrId::Singlebeam_iH1475, offsetof(sHdrSinglebeamRecord, key1), n) +
                          CountWhere(list, HdrId::Multitransducer_iH9175, 8, n);
            // A multibeam does not name its object. It names a node, which leads to a variable
            // node and from there to the object, so these are counted one by one instead of with
            // CountWhere.
            Each(list, HdrId::Multibeam_iH8575, [&](sHdrEntry& mb) {
                const int node = Int(mb, offsetof(sHdrMultibeamRecord, node));
                if (node > 0 && NodeOfObject(list, node, n))
                    ++systems;
            });
            // The order of this array is the order of the words in the record: the eight counts
            // land at bytes 44 to 72 in steps of 4. Inserting or swapping an element shifts what
            // the later words mean.
            const int32_t counts[8] = {CountWhere(list, HdrId::Streamer_iH022n, 44, n),
                                       CountWhere(list, HdrId::GunArray_iH023n, 44, n),
                                       CountWhere(list, HdrId::TowedBuoy_iH024n, 44, n),
                                       systems,
                                       CountWhere(list, HdrId::PrhSensor_iH1775, 4, n),
                                       CountWhere(list, HdrId::UsblSystem_iH16n0, 0, n),
                                       PositionedOn(list, n),
                                       CountWhere(list, HdrId::VariableNode_iH51n0, 28, n)};
            for (size_t k = 0; k < 8; ++k)
                Write(e, 44 + 4 * k, counts[k]);
        });
    }
}

void UpdateGunArrayCounts(CHdrList& list)
{
    Each(list, HdrId::GunArray_iH023n, [&](sHdrEntry& e) {
        const int n = Int(e, 40, -1);
        const int32_t counts[4] = {CountWhere(list, HdrId::TowedBuoy_iH024n, 44, n), PositionedOn(list, n),
                                   CountWhere(list, HdrId::VariableNode_iH51n0, 28, n),
                                   CountWhere(list, HdrId::GunArrayDepth_iH32n1, 4, n)};
        // The counts start at byte 48, not 44 as for objects. Word 44 of a gun array holds the
        // number of the object it belongs to, and UpdateObjectCounts relies on it.
        for (size_t k = 0; k < 4; ++k)
            Write(e, 48 + 4 * k, counts[k]);
    });
}

void UpdateCorrectionSources(CHdrList& list)
{
    if (list.CountRecords(HdrId::Corrections_iH8100) == 0)
        return;
    const bool sources =
        list.CountRecords(HdrId::Corrections_iH81n0) > 0 || list.CountRecords(HdrId::FixedNode_iH5000) > 0;
    Each(list, HdrId::Corrections_iH8100, [&](sHdrEntry& corr) {
        using Corr = sHdrCorrectionsRecord;
        constexpr size_t source = offsetof(Corr, fixedNodeSource), words = offsetof(Corr, sourceWords);
        // The old values are cleared before the check for sources, so a list that has lost its
        // sources does not keep words that refer to them.
        for (size_t at : {source, words, words + 4})
            Write<int32_t>(corr, at, 0);
        if (!sources)
            return;
        const int key = Int(corr, offsetof(Corr, systemId));
        // An observation of type 1 for the same system ties the correction to its sources: its
        // from node selects a fixed node, and its to node selects a group of source records. If
        // several observations match, values from later ones overwrite earlier ones.
        Each(list, HdrId::Observation_iH52nn, [&](sHdrEntry& obs) {
            using Obs = sHdrObservationRecord;
            if (!IntIs(obs, offsetof(Obs, type), 1) || !IntIs(obs, offsetof(Obs, systemId), key))
                return;
            const int node = Int(obs, offsetof(Obs, fromNode)), group = Int(obs, offsetof(Obs, toNode));
            if (const sHdrEntry* fixed = FirstOf(list, HdrId::FixedNode_iH5000, [&](const sHdrEntry& r) {
                    return IntIs(r, offsetof(sHdrFixedNodeRecord, number), node);
                }))
            {
                const HdrRecordView<sHdrFixedNodeRecord> rec(*fixed);
                Write<int32_t>(corr, source, rec.Whole(rec->correctionSource));
            }
            Each(list, HdrId::Corrections_iH81n0, [&](sHdrEntry& src) {
                // A source record qualifies when its second word is the group and its first is
                // above 0. Its words at 8 and 12 are copied as a pair, and with several qualifying
                // records the last one remains.
                if (IntIs(src, 4, group) && Int(src, 0) > 0)
                {
                    Write<int32_t>(corr, words, Int(src, 8));
                    Write<int32_t>(corr, words + 4, Int(src, 12));
                }
            });
        });
    });
}
