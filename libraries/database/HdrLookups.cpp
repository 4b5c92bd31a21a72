#include "libraries/database/HdrLookups.h"

#include <algorithm>
#include <cstring>

#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrWords.h"
#include "platform/suite/UnitLibrary.h"

using namespace HdrWords;

namespace {

enum SystemType { kSinglebeam = 1, kUsbl = 2, kPrh = 3, kGnss = 12, kMultibeam = 20, kMultitransducer = 26,
                  kSidescan = 27, kMagnetometer = 35 };

struct Found {
    sHdrEntry* entry = nullptr;
    void* payload() const { return entry ? entry->data() : nullptr; }
};

void Report(const sHdrEntry* e, int* link, int* eventId, int event)
{
    if (link)
        *link = e ? e->Link : -1;
    if (eventId)
        *eventId = e ? event : 0;
}

bool Keys(const sHdrEntry& e, size_t at, int k1, int k2) { return IntIs(e, at, k1) && IntIs(e, at + 4, k2); }
bool Keys3(const sHdrEntry& e, size_t at, const sSysDef& s)
{
    return IntIs(e, at, s.headerKey1) && IntIs(e, at + 4, s.headerKey2) && IntIs(e, at + 8, s.headerKey3);
}

int Selector(const sHdrEntry& e) { return Int(e, 0); }

int Event258(const sHdrEntry& e)
{
    if (e.RecId != 258)
        return 165;
    const int s = Selector(e);
    return s > 0 ? 259 : s < 0 ? 98 : 165;
}

const void* Payload(const sHdrEntry* e) { return e ? e->data() : nullptr; }
void* Payload(sHdrEntry* e) { return e ? e->data() : nullptr; }

// The first entry, in list order, of any of the ids that matches; as const as the list.
template <class List>
auto FirstAny(List& list, std::initializer_list<int> ids, bool (*match)(const sHdrEntry&, const void*), const void* ctx)
    -> decltype(list.GetAt(0))
{
    for (int i = 0; i < list.GetCount(); ++i) {
        auto* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        for (int id : ids)
            if (e->RecId == id && match(*e, ctx))
                return e;
    }
    return nullptr;
}

const void* ByWord(const CHdrList& list, int recId, size_t at, int value, bool negativeTakesFirst)
{
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) {
        return (negativeTakesFirst && value < 0) || IntIs(r, at, value);
    });
    return e ? e->data() : nullptr;
}

// The 260 that extends a USBL system, found by the system's two keys (any third key).
const sHdrEntry* UsblExtensionOf(const CHdrList& list, int k1, int k2)
{
    return FirstOf(list, 260, [&](const sHdrEntry& r) { return Keys(r, 4, k1, k2); });
}

const void* ByIdWithLink(const CHdrList& list, int recId, int id, int* link)
{
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return IntIs(r, 4, id); });
    if (link)
        *link = e ? e->Link : -1;
    return e ? e->data() : nullptr;
}

const void* GnssBySystemAndId(const CHdrList& list, int system, int id)
{
    const int sys = Modulo10000(system);
    for (int i = 0; i < list.GetCount(); ++i) {
        const sHdrEntry* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        size_t at;
        if (e->RecId == 73 || e->RecId == 205)
            at = 4;
        else if (e->RecId == 258)
            at = 12;
        else
            continue;
        if (IntIs(*e, at, sys) && (id == -1 || IntIs(*e, at + 4, id)))
            return e->data();
    }
    return nullptr;
}

bool SubWord(const CHdrSubList& items, int i, size_t at, int32_t& v)
{
    if (at + 4 > size_t(items.GetLengthAt(i)))
        return false;
    std::memcpy(&v, items.GetAt(i) + at, 4);
    return true;
}

template <class F>
const BYTE* FirstInSubList(const CHdrSubList& items, F match)
{
    for (int i = 0; i < items.GetCount(); ++i) {
        auto word = [&](size_t at, int32_t value) {
            int32_t v;
            return SubWord(items, i, at, v) && v == value;
        };
        if (match(word))
            return items.GetAt(i);
    }
    return nullptr;
}

std::string Text(const sHdrEntry& e, size_t at, size_t max)
{
    if (!e.data() || at >= e.Size)
        return {};
    const char* p = reinterpret_cast<const char*>(e.data()) + at;
    return std::string(p, strnlen(p, std::min<size_t>(max, e.Size - at)));
}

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
    std::memcpy(e->data(), payload, std::min<size_t>(size, e->Size));
    return TRUE;
}

} // namespace

void* FindGnssPositionRecord(CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId)
{
    sHdrEntry* e = nullptr;
    if (system && system->type == kGnss)
        e = FirstAny(list, {258, 205}, [](const sHdrEntry& r, const void* c) {
            auto s = static_cast<const sSysDef*>(c);
            return Keys3(r, r.RecId == 258 ? 8 : 0, *s);
        }, system);
    if (e && e->RecId == 258)
        Write<int32_t>(*e, 4, system->id);
    if (recId)
        *recId = e ? e->RecId : 0;
    Report(e, link, eventId, e ? Event258(*e) : 0);
    return Payload(e);
}

void* FindGnssPositionRecordEx(CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    sHdrEntry* e = nullptr;
    if (system && system->type == kGnss)
        e = FirstOf(list, 258, [&](const sHdrEntry& r) { return Keys3(r, 8, *system); });
    if (e)
        Write<int32_t>(*e, 4, system->id);
    Report(e, link, eventId, e ? Event258(*e) : 0);
    return Payload(e);
}

const void* FindUsblSystemRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId,
                           const void** system202, const void** system195)
{
    const sHdrEntry *last202 = nullptr, *last195 = nullptr, *stop = nullptr;
    if (system && system->type == kUsbl) {
        for (int i = 0; i < list.GetCount() && !stop; ++i) {
            const sHdrEntry* e = list.GetAt(i);
            if (!e || !e->data() || (e->RecId != 202 && e->RecId != 195) ||
                !Keys(*e, 0, system->headerKey1, system->headerKey2))
                continue;
            (e->RecId == 202 ? last202 : last195) = e;
            if (last202 && last195)
                stop = e;
        }
    }
    if (system202)
        *system202 = stop ? Payload(last202) : nullptr;
    if (system195)
        *system195 = stop ? Payload(last195) : nullptr;
    if (!stop) {
        if (recId)
            *recId = 0;
        Report(nullptr, link, eventId, 0);
        return nullptr;
    }
    const sHdrEntry* ext = UsblExtensionOf(list, Int(*last202, 0), Int(*last202, 4));
    if (recId)
        *recId = ext ? 260 : 128;
    Report(stop, link, eventId, ext && Selector(*ext) > 0 ? 261 : 86);
    return Payload(stop);
}

const void* FindUsblRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && system->type == kUsbl)
        e = FirstAny(list, {260, 128}, [](const sHdrEntry& r, const void* c) {
            auto s = static_cast<const sSysDef*>(c);
            return Keys(r, r.RecId == 260 ? 4 : 0, s->headerKey1, s->headerKey2);
        }, system);
    if (recId)
        *recId = e ? e->RecId : 0;
    Report(e, link, eventId, e && e->RecId == 260 && Selector(*e) > 0 ? 261 : 86);
    return Payload(e);
}

namespace {

const void* UsblSystemOf(const CHdrList& list, int recId, const sSysDef* system, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && system->type == kUsbl)
        e = FirstOf(list, recId, [&](const sHdrEntry& r) { return Keys(r, 0, system->headerKey1, system->headerKey2); });
    const sHdrEntry* ext = e ? UsblExtensionOf(list, Int(*e, 0), Int(*e, 4)) : nullptr;
    Report(e, link, eventId, ext && Selector(*ext) > 0 ? 261 : 86);
    return Payload(e);
}

// Records whose header keys 1 and 2 sit at 4 and 8 and whose selector picks the event id.
const void* KeyedSystem(const CHdrList& list, const sSysDef* system, std::initializer_list<int> types, int recId,
                  int eventAbove, int eventElse, bool nonZero, int* link, int* eventId)
{
    const sHdrEntry* e = nullptr;
    if (system && std::find(types.begin(), types.end(), system->type) != types.end())
        e = FirstOf(list, recId, [&](const sHdrEntry& r) { return Keys(r, 4, system->headerKey1, system->headerKey2); });
    const int s = e ? Selector(*e) : 0;
    Report(e, link, eventId, (nonZero ? s != 0 : s > 0) ? eventAbove : eventElse);
    return Payload(e);
}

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
    return UsblSystemOf(list, 202, system, link, eventId);
}

const void* FindUsblSystemExtension(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return UsblSystemOf(list, 195, system, link, eventId);
}

const void* FindPrhRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return KeyedSystem(list, system, {kPrh}, 226, 227, 87, false, link, eventId);
}

const void* FindSinglebeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return KeyedSystem(list, system, {kSinglebeam, kMagnetometer}, 219, 222, 85, false, link, eventId);
}

const void* FindMultibeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return IdSystem(list, system, kMultibeam, 220, 4, 223, 145, link, eventId);
}

const void* FindMultitransducerRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    return IdSystem(list, system, kMultitransducer, 221, 4, 224, 172, link, eventId);
}

const void* FindSidescanRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId)
{
    // Record 173 starts with the system id, not a selector: its events are always 175.
    return IdSystem(list, system, kSidescan, 173, 0, 175, 175, link, eventId);
}

const void* FindRawDataRecord(const CHdrList& list, const sSysDef* system)
{
    if (!system)
        return nullptr;
    const sHdrEntry* e = FirstOf(list, 234, [&](const sHdrEntry& r) { return Keys(r, 4, system->headerKey1, system->headerKey2); });
    return e ? e->data() : nullptr;
}

const void* FindObject(const CHdrList& list, int number) { return ByWord(list, 166, 40, number, true); }
const void* FindCompactObject(const CHdrList& list, int number) { return ByWord(list, 267, 40, number, true); }
const void* FindShape(const CHdrList& list, int objectNumber, int index)
{
    const sHdrEntry* e = FirstOf(list, 268, [&](const sHdrEntry& r) {
        return objectNumber < 0 || (IntIs(r, 0, objectNumber) && IntIs(r, 4, index));
    });
    return e ? e->data() : nullptr;
}
const void* FindStreamer(const CHdrList& list, int number) { return ByWord(list, 167, 40, number, true); }
const void* FindGunArray(const CHdrList& list, int number) { return ByWord(list, 168, 40, number, true); }
const void* FindTowedBuoy(const CHdrList& list, int number) { return ByWord(list, 169, 40, number, true); }
const void* FindPipeBundle(const CHdrList& list, int number) { return ByWord(list, 229, 0, number, true); }
const void* FindReferencePoint(const CHdrList& list, const sObjDef* object)
{
    return object ? ByWord(list, 197, 0, object->id, false) : nullptr;
}
const void* FindReferencePointByNumber(const CHdrList& list, int number) { return ByWord(list, 197, 0, number, false); }
const void* FindSquatModelOf(const CHdrList& list, const void* definition)
{
    if (!definition)
        return nullptr;
    int32_t n;
    std::memcpy(&n, static_cast<const BYTE*>(definition) + 8, 4);
    return ByWord(list, 213, 0, n, false);
}
const void* FindReferencePointOf(const CHdrList& list, const void* definition)
{
    if (!definition)
        return nullptr;
    int32_t n;
    std::memcpy(&n, static_cast<const BYTE*>(definition) + 8, 4);
    return ByWord(list, 197, 0, n, false);
}
const void* FindWaterColumnSettings(const CHdrList& list, int system) { return ByWord(list, 241, 4, system, false); }
const void* FindVariableNode(const CHdrList& list, int number) { return ByWord(list, 201, 4, Modulo10000(number), false); }
const void* FindVariableNodeAt(const CHdrList& list, int system, float a, float b, float c)
{
    const sHdrEntry* e = FirstOf(list, 201, [&](const sHdrEntry& r) {
        float x, y, z;
        return IntIs(r, 28, system) && Read(r, 32, x) && Read(r, 36, y) && Read(r, 40, z) && x == a && y == b &&
               z == c;
    });
    return e ? e->data() : nullptr;
}
const void* FindObservation(const CHdrList& list, int number) { return ByWord(list, 65, 4, number, false); }
const void* FindObservationDetail(const CHdrList& list, int number) { return ByWord(list, 68, 4, number, false); }
const void* FindGnssPosition(const CHdrList& list, int system, int id) { return GnssBySystemAndId(list, system, id); }
const void* FindGnssPositionByKeys(const CHdrList& list, int system, int id) { return GnssBySystemAndId(list, system, id); }
const void* FindGnssPositionNew(const CHdrList& list, int system, int id) { return GnssBySystemAndId(list, system, id); }
const void* FindGnssSystem(const CHdrList& list, int ellipsoidNumber) { return ByWord(list, 71, 16, ellipsoidNumber, false); }

namespace {
const void* Att(const CHdrList& list, int recId, int key, int key2)
{
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) {
        return IntIs(r, 12, key) && (key2 == -1 || IntIs(r, 8, key2));
    });
    return e ? e->data() : nullptr;
}
} // namespace

const void* FindSimplifiedAtt(const CHdrList& list, int key, int key2) { return Att(list, 244, key, key2); }
const void* FindFullHarmonicsAtt(const CHdrList& list, int key, int key2) { return Att(list, 245, key, key2); }
const void* FindWaterColumn(const CHdrList& list, int id, int* link) { return ByIdWithLink(list, 240, id, link); }
const void* FindSnippets(const CHdrList& list, int id, int* link) { return ByIdWithLink(list, 243, id, link); }
const void* FindMultibeamById(const CHdrList& list, int id, int* link) { return ByIdWithLink(list, 220, id, link); }
const void* FindAdcp(const CHdrList& list, int id, int* link) { return ByIdWithLink(list, 262, id, link); }

const void* FindDredgingSystem(const CHdrList& list, int number) { return ByWord(list, 207, 0, number, number == -1); }
const void* FindFirstDredgingSystem(const CHdrList& list) { return ByWord(list, 207, 0, -1, true); }
const void* FindLatestDredgingSystem(const CHdrList& list)
{
    const sHdrEntry* best = nullptr;
    Each(list, 207, [&](const sHdrEntry& e) {
        if (!best || Int(e, 44) > Int(*best, 44))
            best = &e;
    });
    return best ? best->data() : nullptr;
}
const void* FindDredgingItem(const CHdrList& list, int a, int b)
{
    const sHdrEntry* e = FirstOf(list, 217, [&](const sHdrEntry& r) { return IntIs(r, 8, a) && IntIs(r, 4, b); });
    return e ? e->data() : nullptr;
}
const void* FindDredgeHead(const CHdrList& list, int number) { return ByWord(list, 208, 4, number, false); }
const void* FindDredgingPart(const CHdrList& list, int number) { return ByWord(list, 209, 4, number, false); }
const void* FindDumping(const CHdrList& list, int number) { return ByWord(list, 225, 4, number, false); }
const void* FindDumpingArea(const CHdrList& list, int number) { return ByWord(list, 264, 4, number, false); }
const void* FindControl(const CHdrList& list, int number) { return ByWord(list, 231, 4, number, false); }

void CollectDredgingLinks(const CHdrList& list, int key, CHdrSubList& links)
{
    links.RemoveAll();
    Each(list, 210, [&](const sHdrEntry& e) {
        if (!IntIs(e, 4, key))
            return;
        BYTE copy[64];
        CopyOut(e, 0, copy, sizeof copy);
        links.AddTail(copy, sizeof copy);
    });
}

namespace {
const void* LikeByKeys(const CHdrList& list, int recId, const void* payload)
{
    if (!payload)
        return nullptr;
    int32_t k[2];
    std::memcpy(k, static_cast<const BYTE*>(payload) + 4, sizeof k);
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return Keys(r, 4, k[0], k[1]); });
    return e ? e->data() : nullptr;
}

bool HoldsNode(const sHdrEntry& e, int number) { return IntIs(e, 0, number) || IntIs(e, 4, number); }

const sHdrEntry* NthNodeLink(const CHdrList& list, int number, int n)
{
    int seen = 0;
    return FirstOf(list, 230, [&](const sHdrEntry& r) {
        if (!HoldsNode(r, number))
            return false;
        ++seen;
        return n <= 0 ? true : seen == n; // n -1 (or 0): the first
    });
}
} // namespace

const void* FindRawDataLike(const CHdrList& list, const void* payload) { return LikeByKeys(list, 234, payload); }
const void* FindSinglebeamLike(const CHdrList& list, const void* payload) { return LikeByKeys(list, 219, payload); }

BOOL IsNodeLinked(const CHdrList& list, int number, unsigned sides, const CHdrSubList* links)
{
    const int n = Modulo10000(number);
    auto holds = [&](int32_t first, int32_t second) {
        return ((sides & 1u) && first == n) || ((sides & 2u) && second == n);
    };
    if (links) {
        for (int i = 0; i < links->GetCount(); ++i) {
            int32_t a, b;
            if (SubWord(*links, i, 0, a) && SubWord(*links, i, 4, b) && holds(a, b))
                return TRUE;
        }
        return FALSE;
    }
    return FirstOf(list, 230, [&](const sHdrEntry& r) {
        int32_t a, b;
        return Read(r, 0, a) && Read(r, 4, b) && holds(a, b);
    }) ? TRUE : FALSE;
}

int GetLinkedNode(const CHdrList& list, int number, int n)
{
    const sHdrEntry* e = NthNodeLink(list, number, n);
    if (!e)
        return -1;
    return IntIs(*e, 0, number) ? Int(*e, 4, -1) : Int(*e, 0, -1);
}

const void* FindNodeLink(const CHdrList& list, int number, int n) { return Payload(NthNodeLink(list, number, n)); }

const BYTE* FindInSubListByFirst(const CHdrSubList& items, int value)
{
    return FirstInSubList(items, [&](auto word) { return word(0, value); });
}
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
const BYTE* FindInSubListByTriple(const CHdrSubList& items, int a, int b, int c)
{
    return FirstInSubList(items, [&](auto word) { return word(0, a) && word(4, b) && (c == -1 || word(8, Modulo10000(c))); });
}
const BYTE* FindUsblInSubList(const CHdrSubList& items, int a, int b, int c)
{
    return FirstInSubList(items, [&](auto word) { return word(4, a) && word(8, b) && (c == -1 || word(12, Modulo10000(c))); });
}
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

double GetSystemValue(const CHdrList& list, int id, double defaultValue)
{
    if (const sHdrEntry* e = FirstOf(list, 220, [&](const sHdrEntry& r) { return IntIs(r, 4, id); })) {
        float v;
        return Int(*e, 76) != 0 && Read(*e, 80, v) ? double(v) : defaultValue;
    }
    if (const sHdrEntry* e = FirstOf(list, 221, [&](const sHdrEntry& r) { return IntIs(r, 4, id); })) {
        double v;
        return Int(*e, 68) != 0 && Read(*e, 72, v) ? v : defaultValue;
    }
    if (const sHdrEntry* e = FirstOf(list, 173, [&](const sHdrEntry& r) { return IntIs(r, 0, id); })) {
        float v;
        return Int(*e, 8) != 0 && Read(*e, 12, v) ? double(v) : defaultValue;
    }
    return defaultValue;
}

int GetLineNumber(const CHdrList& list)
{
    const sHdrEntry* e = list.FindEntry(176, 1);
    return e ? Int(*e, 84, -1) : -1;
}

std::string GetLineName(const CHdrList& list)
{
    const sHdrEntry* e = list.FindEntry(176, 1);
    return e ? Text(*e, 0, 84) : std::string();
}

BOOL UpdateUsblRecord(CHdrList& list, const void* payload) { return OverwriteUsbl(list, 128, 0, payload); }
BOOL UpdateUsblExtension(CHdrList& list, const void* payload) { return OverwriteUsbl(list, 260, 4, payload); }

std::map<std::string, std::string> GetDriverSettings(const CHdrList& list, int driverKey)
{
    std::map<std::string, std::string> settings;
    Each(list, 256, [&](const sHdrEntry& e) {
        if (IntIs(e, 0, driverKey))
            settings[Text(e, 8, 60)] = Text(e, 68, 84);
    });
    return settings;
}

std::string GetDriverSetting(const CHdrList& list, const std::string& name, int driverKey)
{
    const sHdrEntry* e = FirstOf(list, 256, [&](const sHdrEntry& r) { return IntIs(r, 0, driverKey) && Text(r, 8, 60) == name; });
    return e ? Text(*e, 68, 84) : std::string();
}

void GetPpsAndWaterColumn(const CHdrList& list, int system, void* rec241, bool* found241, void* rec249,
                          bool* found249, void* rec251, bool* found251)
{
    auto one = [&](int recId, size_t keyAt, size_t size, void* out, bool* found) {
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
    one(251, 8, 80, rec251, found251);
}

namespace {

int CountWhere(const CHdrList& list, int recId, size_t at, int value)
{
    int n = 0;
    Each(list, recId, [&](const sHdrEntry& e) { n += IntIs(e, at, value) ? 1 : 0; });
    return n;
}

// Whether node number belongs to a variable node carried by object n.
bool NodeOfObject(const CHdrList& list, int node, int n)
{
    const sHdrEntry* v = FirstOf(list, 201, [&](const sHdrEntry& r) { return IntIs(r, 4, Modulo10000(node)); });
    return v && IntIs(*v, 28, n);
}

int PositionedOn(const CHdrList& list, int n)
{
    int count = CountWhere(list, 73, 12, n) + CountWhere(list, 205, 12, n) + CountWhere(list, 258, 20, n);
    Each(list, 65, [&](const sHdrEntry& e) {
        const int node = Int(e, 28);
        if (IntIs(e, 0, 20) && node >= 1 && NodeOfObject(list, node, n))
            ++count;
    });
    return count;
}

} // namespace

void UpdateSummary(CHdrList& list)
{
    int32_t words[7] = {0, 0, 0, 0, 1, 0, 0};
    if (const sHdrEntry* e = list.FindEntry(24, 1))
        CopyOut(*e, 0, words, sizeof words);
    int32_t unit = 0;
    if (const sHdrEntry* u = list.FindEntry(CHdrList::kSurveyUnitId, 1)) {
        double factor = 0.0;
        Read(*u, 40, factor);
        unit = factor == GetConvToMeters(1) ? 0 : factor == GetConvToMeters(2) ? 1 : 25;
    }
    words[5] = unit;
    words[0] = words[1] = 0;
    for (int id : {166, 267})
        Each(list, id, [&](sHdrEntry& e) { ++words[Int(e, 40) > 9 ? 1 : 0]; });
    words[2] = list.CountRecords(204);
    Each(list, 201, [&](sHdrEntry& e) {
        const int s = Int(e, 28);
        words[2] += (s >= 10 && s <= 99) ? 1 : 0;
    });
    words[3] = list.CountRecords(13);
    CHdrSubList one;
    one.AddTail(words, sizeof words);
    list.SetRecords(one, 24, sizeof words);
}

void UpdateObjectCounts(CHdrList& list)
{
    for (int id : {166, 267}) {
        Each(list, id, [&](sHdrEntry& e) {
            const int n = Int(e, 40, -1);
            int systems = CountWhere(list, 219, 4, n) + CountWhere(list, 221, 8, n);
            Each(list, 220, [&](sHdrEntry& mb) {
                const int node = Int(mb, 32);
                if (node > 0 && NodeOfObject(list, node, n))
                    ++systems;
            });
            const int32_t counts[8] = {CountWhere(list, 167, 44, n), CountWhere(list, 168, 44, n),
                                       CountWhere(list, 169, 44, n), systems,
                                       CountWhere(list, 226, 4, n),  CountWhere(list, 202, 0, n),
                                       PositionedOn(list, n),        CountWhere(list, 201, 28, n)};
            for (size_t k = 0; k < 8; ++k)
                Write(e, 44 + 4 * k, counts[k]);
        });
    }
}

void UpdateGunArrayCounts(CHdrList& list)
{
    Each(list, 168, [&](sHdrEntry& e) {
        const int n = Int(e, 40, -1);
        const int32_t counts[4] = {CountWhere(list, 169, 44, n), PositionedOn(list, n), CountWhere(list, 201, 28, n),
                                   CountWhere(list, 57, 4, n)};
        for (size_t k = 0; k < 4; ++k)
            Write(e, 48 + 4 * k, counts[k]);
    });
}

void UpdateCorrectionSources(CHdrList& list)
{
    if (list.CountRecords(140) == 0)
        return;
    const bool sources = list.CountRecords(141) > 0 || list.CountRecords(204) > 0;
    Each(list, 140, [&](sHdrEntry& corr) {
        for (size_t at : {16u, 32u, 36u})
            Write<int32_t>(corr, at, 0);
        if (!sources)
            return;
        const int key = Int(corr, 0);
        Each(list, 65, [&](sHdrEntry& obs) {
            if (!IntIs(obs, 0, 1) || !IntIs(obs, 44, key))
                return;
            const int node = Int(obs, 28), group = Int(obs, 32);
            if (const sHdrEntry* fixed = FirstOf(list, 204, [&](const sHdrEntry& r) { return IntIs(r, 0, node); }))
                Write<int32_t>(corr, 16, Int(*fixed, 672));
            Each(list, 141, [&](sHdrEntry& src) {
                if (IntIs(src, 4, group) && Int(src, 0) > 0) {
                    Write<int32_t>(corr, 32, Int(src, 8));
                    Write<int32_t>(corr, 36, Int(src, 12));
                }
            });
        });
    });
}
