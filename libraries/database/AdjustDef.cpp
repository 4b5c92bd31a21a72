/*
 * Keeps one computation: its settings record and its entries, which say how each observation takes
 * part. Free functions set defaults, repair values and convert between entries and their stored
 * form, while the class owns the entries and merely points to observations, nodes and systems. A
 * state change finds or makes the entry, sets the state and then lets PropagateUsbl adjust
 * dependent offsets; enabling also checks the trigger system. These follow-ups need the lists
 * given to SetLists and do nothing without them. Most questions about use are predicates run over
 * the entries by AnyEntry.
 */
#include "libraries/database/AdjustDef.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

namespace
{

bool Within(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The whole field is cleared and at most size - 1 characters are copied, so a terminator remains
// and a longer name is cut. A null name gives an empty field.
void CopyName(char* target, size_t size, const char* name)
{
    std::memset(target, 0, size);
    if (name)
        std::strncpy(target, name, size - 1);
}

// Texts of a fixed-size field, never reading past its end.
CString FieldText(const char* field, size_t size)
{
    return CString(field, int(strnlen(field, size)));
}

bool IsMovableNode(const sNodeDef* node)
{
    return node && (node->type == 3 || node->type == 4);
}

// Compares instead of subtracting, because an unsigned difference would wrap: 0 minus 1 would look
// like a large positive number.
int CompareU32(uint32_t a, uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Compares the data as unsigned 32-bit words, whatever they hold. The sign is a steady order but
// not a numeric one: the float -1 sorts after the float 1, as its sign bit is set. `bytes` must be
// a multiple of 4, since each step reads four.
int CompareWords(const void* a, const void* b, size_t bytes)
{
    for (size_t i = 0; i < bytes; i += 4)
    {
        uint32_t x = 0, y = 0;
        std::memcpy(&x, static_cast<const uint8_t*>(a) + i, 4);
        std::memcpy(&y, static_cast<const uint8_t*>(b) + i, 4);
        if (int r = CompareU32(x, y))
            return r;
    }
    return 0;
}

// Two nulls are equal, and a null sorts before an object.
int CompareOptional(const void* a, const void* b, size_t bytes)
{
    if (!a || !b)
        return (!a && !b) ? 0 : (a ? 1 : -1);
    return CompareWords(a, b, bytes);
}

int SignOf(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

bool IsGpsObsType(int type)
{
    return Within(type, 20, 23);
}
bool IsPositionObsType(int type)
{
    return Within(type, 30, 32) || type == 68 || type == 69;
}
// These groups overlap: type 20 is also a GPS type, 32 a position type and 40 a height aiding
// type. Code that tells aiding from plain heights must test for aiding first.
bool IsHeightObsType(int type)
{
    return type == 20 || type == 32 || type == 40;
}
bool IsHeightAidingObsType(int type)
{
    return type == 40 || type == 71 || type == 72;
}
bool IsOffsetObsType(int type)
{
    return Within(type, 37, 39);
}
bool IsUsblObsType(int type)
{
    return Within(type, 43, 45);
}

bool IsComputationObsType(int type, int toNode)
{
    switch (type)
    {
    case 1:
    case 20:
    case 30:
    case 31:
    case 32:
    case 33:
    case 37:
    case 38:
    case 39:
    case 40:
    case 43:
    case 44:
    case 45:
    case 60:
    case 68:
    case 69:
    case 97: return true;
    // These types count only when the observation has a second node: type 11 with a toNode of 0
    // gives false.
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 49: return toNode > 0;
    default: return false;
    }
}

// The defaults keep the computation off the priority list: priority -1 goes with a status other
// than 0. The cleared refFormatFlag marks the reference block as not yet filled, which
// ValidateReferenceBlock and GetReferencePoint act on.
void InitAdjustRecordDefaults(sAdjustDef* r)
{
    if (!r)
        return;
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    r->triggerSystem = -1;
    r->status = 2;
    r->options = 0x11;
    r->iterationThreshold = 10;
    r->redundancyMinimum = 1;
    r->powerOfTest = 80.0f;
    r->significance = 1.0f;
    r->priority = -1;
}

void InitAdjustRecord(sAdjustDef* r, int id, const char* name)
{
    if (!r)
        return;
    // The defaults clear the whole record, so the id and the name have to be written afterwards.
    InitAdjustRecordDefaults(r);
    r->id = id;
    CopyName(r->name, sizeof(r->name), name);
}

// The order matters: a block not yet filled first gets kind 2 and format 25, and the last test may
// then set that same format to 0 by looking at the coordinates.
void ValidateReferenceBlock(sAdjustDef* r)
{
    if (r->refFormatFlag == 0)
    {
        r->refFormatFlag = 1;
        r->refFormat1 = 25;
        r->refKind = 2;
    }
    if (r->refSetting1 < 1)
    {
        r->refSetting1 = 10000;
        r->refSetting4 = -2;
    }
    if (r->refKind == 2 && r->refFormat1 != 0)
    {
        const double length = std::sqrt(r->refX * r->refX + r->refY * r->refY + r->refZ * r->refZ);
        // Coordinates (3900000, 300000, 5000000) have a length of about 6348000, within 1000000 of
        // the middle value, so the format becomes 0. A point at the origin has length 0 and keeps
        // its format.
        if (std::fabs(length - 6371000.0) < 1000000.0)
            r->refFormat1 = 0;
    }
}

void ValidateAdjustRecord(sAdjustDef* r)
{
    if (!r)
        return;
    // Ages from 5 to 60 inclusive are kept, and others become 0, which ApplyLowerLimit takes as no
    // limit. A NaN fails both comparisons and so becomes 0 too.
    auto ageOk = [](float v) { return v >= 5.0f && v <= 60.0f; };
    if (!ageOk(r->lowerLimitMaxAge))
        r->lowerLimitMaxAge = 0.0f;
    if (!ageOk(r->predictionAge))
        r->predictionAge = 0.0f;
    // The priority decides and the status follows. Priority 3 with status 2 gives status 0, and
    // priority -1 with status 0 gives status 1; priority -1 with status 2 stays as it is.
    if (r->priority >= 0)
        r->status = 0;
    else if (r->status == 0)
        r->status = 1;
    ValidateReferenceBlock(r);
}

// Afterwards the entry has no observation, no nodes and no link ids. The mode 0x20 is one that
// NormaliseEntryMode accepts unchanged for an entry without an observation.
void InitObsEntry(sAdjObsEntry* e)
{
    if (!e)
        return;
    std::memset(static_cast<void*>(e), 0, sizeof(*e));
    e->state = kAdjEntryDisabled;
    e->flags = 7;
    e->distanceWeight = 1.0f;
    e->elevationMask = 5.0f;
    e->sdMode = 0x20;
    e->reservedInt76 = -1;
}

// Brings sdMode to one permitted value in each half byte, then corrects the low half for the type
// of observation. For example 0x35 becomes 0x25 by the high half, 0x20 by the low half, and 0x21
// for a position observation.
void NormaliseEntryMode(sAdjObsEntry* e, const sObsDef* obs)
{
    if (!e)
        return;
    const uint32_t high = e->sdMode & 0xF0;
    if (high != 0x10 && high != 0x20 && high != 0x40 && high != 0x80)
        e->sdMode = (e->sdMode & ~0xD0u) | 0x20u;
    const uint32_t low = e->sdMode & 0x0F;
    if (low != 0 && low != 1 && low != 2 && low != 4)
        e->sdMode &= ~0x0Fu;
    if (!obs)
        return;
    // Read again after the repair above, since an invalid low half has just become 0 and must be
    // treated as 0.
    const uint32_t source = e->sdMode & 0x0F;
    auto setSource = [e](uint32_t s) { e->sdMode = (e->sdMode & ~0x0Fu) | s; };
    if (IsPositionObsType(obs->type) && source == 0)
        setSource(1);
    else if (obs->type == 40 && (source == 4 || (source == 0 && e->aprioriSd == 0.0f)))
        setSource(1);
}

// Leaves the observation and node pointers null and does not carry the record's ids over. The
// caller has to look them up and link the entry, as ReadFromIpc does, before inserting it.
void RecordToEntry(const sAdjObsEntryRecord& r, sAdjObsEntry* e)
{
    InitObsEntry(e);
    e->state = r.state;
    e->flags = r.flags;
    e->distanceWeight = r.distanceWeight;
    e->elevationMask = r.elevationMask;
    std::memcpy(e->reserved16, r.reserved16, sizeof r.reserved16);
    e->sdMode = r.sdMode;
    e->aprioriSd = r.aprioriSd;
    e->maxAge = r.maxAge;
    e->skewAge = r.skewAge;
    std::memcpy(e->reserved52, r.reserved52, sizeof r.reserved52);
    e->reservedInt76 = r.reservedInt76;
}

// Turns the pointers into ids that mean something outside this process. A missing object, or one
// with an id of 0 or below, is written as 0, which the reader takes as no link.
sAdjObsEntryRecord EntryToRecord(const sAdjObsEntry& e)
{
    sAdjObsEntryRecord r{};
    r.state = e.state;
    r.flags = e.flags;
    r.distanceWeight = e.distanceWeight;
    r.elevationMask = e.elevationMask;
    std::memcpy(r.reserved16, e.reserved16, sizeof(r.reserved16));
    r.sdMode = e.sdMode;
    r.aprioriSd = e.aprioriSd;
    r.obsId = (e.obs && e.obs->id > 0) ? e.obs->id : 0;
    r.fromNodeId = (e.fromNode && e.fromNode->id > 0) ? e.fromNode->id : 0;
    r.toNodeId = (e.toNode && e.toNode->id > 0) ? e.toNode->id : 0;
    r.maxAge = e.maxAge;
    r.skewAge = e.skewAge;
    std::memcpy(r.reserved52, e.reserved52, sizeof(r.reserved52));
    r.reservedInt76 = e.reservedInt76;
    return r;
}

// The result tells whether the state really changed, not whether the entry now has it. The callers
// use this to run their follow-up work once, which also stops enabling and propagating from
// calling each other without end.
static bool SetEntryState(sAdjObsEntry* e, int state)
{
    if (!e || e->state == state)
        return false;
    e->state = state;
    return true;
}
bool SetEntryActive(sAdjObsEntry* e)
{
    return SetEntryState(e, kAdjEntryActive);
}
bool SetEntrySuspended(sAdjObsEntry* e)
{
    return SetEntryState(e, kAdjEntrySuspended);
}
bool SetEntryDisabled(sAdjObsEntry* e)
{
    return SetEntryState(e, kAdjEntryDisabled);
}
// The thresholds lie in the entry's reserved bytes, from offset 0. The height aiding value uses
// bytes 4 to 7 of the same area, so one entry cannot hold both independently.
EntryThresholds ThresholdsOf(const sAdjObsEntry& entry)
{
    EntryThresholds t;
    std::memcpy(&t, entry.reserved52, sizeof t);
    return t;
}

void SetThresholds(sAdjObsEntry& entry, const EntryThresholds& t)
{
    std::memcpy(entry.reserved52, &t, sizeof t);
}

// The option flag switches the threshold on, and the kind bits in sdMode decide which one it is.
// This and IsSdThresholdOn therefore cannot both be true.
bool IsRmsThresholdOn(const sAdjObsEntry& entry)
{
    return (entry.flags & kOptSdThreshold) && (entry.sdMode & kSdThresholdKindMask) == 0;
}

bool IsSdThresholdOn(const sAdjObsEntry& entry)
{
    return (entry.flags & kOptSdThreshold) && (entry.sdMode & kSdThresholdKindMask) == kSdThresholdKindSd;
}

// An entry without an observation is in none of the three states for the tests below. A false
// answer from IsEntryActive thus does not mean that the entry is disabled.
bool IsEntryValid(const sAdjObsEntry* e)
{
    return e && e->obs;
}
bool IsEntryActive(const sAdjObsEntry* e)
{
    return IsEntryValid(e) && e->state == kAdjEntryActive;
}
bool IsEntrySuspended(const sAdjObsEntry* e)
{
    return IsEntryValid(e) && e->state == kAdjEntrySuspended;
}
bool IsEntryDisabled(const sAdjObsEntry* e)
{
    return IsEntryValid(e) && e->state == kAdjEntryDisabled;
}

bool IsTriggerSystemType(const sSysDef* s)
{
    return s && (s->type == 2 || s->type == 10 || s->type == 11 || s->type == 12);
}

// Gives -1 or 1 when the names or the labels differ, and 999 or 888 when other values do. Those
// two numbers carry no order: swapping the records gives the same number, so the result tells
// equality but cannot serve for sorting.
int CompareAdjustRecords(const sAdjustDef& a, const sAdjustDef& b)
{
    if (int r = FieldText(a.name, sizeof(a.name)).Compare(FieldText(b.name, sizeof(b.name))))
        return SignOf(r);
    if (a.id != b.id || a.triggerSystem != b.triggerSystem || a.status != b.status || a.obsKinds != b.obsKinds ||
        a.options != b.options || a.iterationThreshold != b.iterationThreshold ||
        a.redundancyMinimum != b.redundancyMinimum || a.powerOfTest != b.powerOfTest ||
        a.significance != b.significance || a.lowerLimitMaxAge != b.lowerLimitMaxAge ||
        a.predictionAge != b.predictionAge || a.priority != b.priority || a.maxTriggerRate != b.maxTriggerRate)
        return 999;
    if (int r = FieldText(a.refLabel, sizeof(a.refLabel)).Compare(FieldText(b.refLabel, sizeof(b.refLabel))))
        return SignOf(r);
    if (a.refSetting1 != b.refSetting1 || a.refSetting2 != b.refSetting2 || a.refSetting3 != b.refSetting3 ||
        a.refSetting4 != b.refSetting4 || a.refX != b.refX || a.refY != b.refY || a.refZ != b.refZ)
        return 888;
    return 0;
}

// Joins one text for each bit that is set, with the separator between them. Flags of 0x9 give "No
// degrees of freedom" and "No solution". Flags with none of the known bits give an empty text, not
// "OK".
CString GetAdjustStatusText(int flags, int node, float threshold, CString separator)
{
    if (flags == 0)
        return CString("OK");
    CString out;
    auto add = [&](const CString& t) {
        if (!out.IsEmpty())
            out += separator;
        out += t;
    };
    static const char* const kPlain[] = {"No degrees of freedom", "No unknowns", "No observations", "No solution"};
    for (int i = 0; i < 4; ++i)
        if (flags & (1 << i))
            add(CString(kPlain[i]));
    if (flags & 0x10)
    {
        CString t;
        t.Format("LSA singular at node %d", node);
        add(t);
    }
    if (flags & 0x20)
    {
        CString t;
        t.Format("No convergence below %2.2G", double(threshold));
        add(t);
    }
    if (flags & 0x40)
        add(CString("No reference time"));
    if (flags & 0x80)
        add(CString("F-test failure"));
    if (flags & 0x100)
        add(CString("Large shift"));
    return out;
}

CString GetObsStatusText(int flags, CString separator)
{
    if (flags == 0)
        return CString("OK");
    CString out;
    auto add = [&](const char* t) {
        if (!out.IsEmpty())
            out += separator;
        out += t;
    };
    const uint32_t f = uint32_t(flags);
    // At most one marker in brackets is written, the first that applies; a negative value means
    // that the top bit is set. Flags of 0x10000012 give "[Predicted]", "No data" and "Stale".
    if (f & 0x10000000u)
        add("[Predicted]");
    else if (f & 0x20000000u)
        add("[Old]");
    else if (f & 0x40000000u)
        add("[Invalid]");
    else if (flags < 0)
        add("[Reset]");
    static const struct
    {
        uint32_t bit;
        const char* text;
    } kBits[] = {
        {0x100000, "Old data"},    {0x200000, "No rotation"},  {0x400000, "No MWLM"},     {0x800000, "Outside MWLM"},
        {0x1, "No check"},         {0x2, "No data"},           {0x4, "Disabled"},         {0x8, "Standby"},
        {0x10, "Stale"},           {0x20, "Blocked"},          {0x40, "Unlinked"},        {0x80, "Unknown node"},
        {0x100, "Bad data"},       {0x80000, "Disconnected"},  {0x200, "Snooped"},        {0x400, "W-test failure"},
        {0x800, "F-test failure"}, {0x1000, "No range"},       {0x2000, "No correction"}, {0x4000, "Wrong IODE"},
        {0x8000, "No ephemeris"},  {0x10000, "Bad ephemeris"}, {0x20000, "Unhealthy"},    {0x40000, "Below mask"}};
    // The texts follow the order of the table and not that of the bits, so "Old data" comes before
    // "No check".
    for (const auto& b : kBits)
        if (f & b.bit)
            add(b.text);
    return out;
}

// Compares the whole word, unlike GetObsStatusText. A marker combined with another bit, such as
// 0x10000001, gives an empty text, while any negative value gives "Reset".
CString GetResultStatusText(int flags)
{
    if (flags == 0)
        return CString("OK");
    if (flags == 0x10000000)
        return CString("Predicted");
    if (flags == 0x20000000)
        return CString("Old");
    if (flags == 0x40000000)
        return CString("Invalid");
    if (flags < 0)
        return CString("Reset");
    return CString();
}

CString GetDopName(int type)
{
    static const char* const kNames[] = {"GDOP", "PDOP", "HDOP", "TDOP", "VDOP", "user", "RTCM"};
    return (type >= 0 && type < 7) ? CString(kNames[type]) : CString();
}

// Level 1 takes status 0, status 1 or a word with the 0x10000000 bit. From level 2 on exactly
// 0x200000 is accepted as well, so 0x200001 is still refused. The status 2 of a fresh result
// record fails at every level above 0.
bool IsResultAcceptable(int level, int status)
{
    return level <= 0 || status == 0 || status == 1 || (uint32_t(status) & 0x10000000u) ||
           (level > 1 && status == 0x200000);
}

// Bits 0x10 and 0x20 exclude each other and 0x10 wins; the value that belongs to the remaining bit
// is stored. Flags 0x37 with values 1.5 and 2.5 store 0x17 and 1.5. With neither bit the stored
// value becomes 0.
void SetHeightAidingFlags(sAdjObsEntry* entry, int flags, float value1, float value2)
{
    if (!entry)
        return;
    uint32_t word = uint32_t(flags);
    float value = 0.0f;
    if (word & 0x10u)
    {
        word &= ~0x20u;
        value = value1;
    }
    else if (word & 0x20u)
    {
        word &= ~0x10u;
        value = value2;
    }
    entry->flags = word;
    std::memcpy(entry->reserved52 + 4, &value, sizeof value);
}

// Returns the number alone. Whether it is the first or the second value shows in bits 0x10 and
// 0x20 of the entry's flags.
float GetHeightAidingValue(const sAdjObsEntry& entry)
{
    float value = 0.0f;
    std::memcpy(&value, entry.reserved52 + 4, sizeof value);
    return value;
}

// ---------------------------------------------------------------------------

CAdjustDef::CAdjustDef()
{
    InitAdjustRecord(&m_record, 0, "");
}
CAdjustDef::CAdjustDef(CString name)
{
    InitAdjustRecord(&m_record, 0, name.GetString());
}
CAdjustDef::CAdjustDef(int id, CString name)
{
    InitAdjustRecord(&m_record, id, name.GetString());
}
CAdjustDef::~CAdjustDef()
{
    Clear();
}

// Entries are copied one by one, while their observation and node pointers are shared with the
// source. The list pointers are not taken over: Clear sets them to null, so SetLists has to be
// called again on the target.
CAdjustDef& CAdjustDef::operator=(const CAdjustDef& other)
{
    // Without this test an assignment to itself would delete its own entries before copying them.
    if (this == &other)
        return *this;
    Clear();
    m_record = other.m_record;
    m_entries.reserve(other.m_entries.size());
    for (const sAdjObsEntry* e : other.m_entries)
        m_entries.push_back(new sAdjObsEntry(*e));
    return *this;
}

// Leaves an all-zero record, which is not the default one: priority and status are both 0 here.
// InitRecord or an assignment has to follow before the computation is used again.
void CAdjustDef::Clear()
{
    SetLists(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    for (sAdjObsEntry* e : m_entries)
        delete e;
    m_entries.clear();
    std::memset(static_cast<void*>(&m_record), 0, sizeof(m_record));
}

void CAdjustDef::SetLists(CObjDefList* objects, CSysDefList* systems, CObsDefList* observations, CNodeDefList* nodes,
                          CFiltDefList* filters, Rux::Tides::CTideSettingsContainer* tides)
{
    m_objects = objects;
    m_systems = systems;
    m_observations = observations;
    m_nodes = nodes;
    m_filters = filters;
    m_tides = tides;
}

void CAdjustDef::InitRecord(int id, const char* name)
{
    InitAdjustRecord(&m_record, id, name);
}

CString CAdjustDef::GetName() const
{
    return FieldText(m_record.name, sizeof(m_record.name));
}

// A new entry starts disabled, whether it is copied from a pattern or built from defaults. Without
// a pattern the observation supplies the standard deviation and the time-out. The result is 0 when
// the observation already has an entry.
int CAdjustDef::AddEntry(const sObsDef* obs, const sAdjObsEntry* pattern)
{
    if (obs && FindObsEntryOf(obs))
        return 0;
    auto* e = new sAdjObsEntry;
    if (pattern)
    {
        *e = *pattern;
        e->state = kAdjEntryDisabled;
    }
    else
    {
        InitObsEntry(e);
        if (obs)
        {
            e->aprioriSd = obs->stdDev;
            e->maxAge = obs->timeout;
            e->skewAge = 0.0f;
            e->obs = obs;
        }
    }
    if (InsertEntry(e))
        return 1;
    delete e;
    return 0;
}

// Takes ownership only when it returns 1; after 0 the entry still belongs to the caller. It
// refuses a second entry with the same observation id, which is what keeps FindEntry unambiguous,
// but takes any number of entries without an observation.
int CAdjustDef::InsertEntry(sAdjObsEntry* e)
{
    if (!e)
        return 0;
    if (e->obs && FindEntry(e->obs->id))
        return 0;
    m_entries.push_back(e);
    NormaliseEntryMode(e, e->obs);
    // A limit of 0 asks for the lower limit of the record, so an entry cannot join with a positive
    // age below it.
    ApplyLowerLimit(e, 0.0f);
    UpdateObsKinds();
    return 1;
}

void CAdjustDef::RemoveAllEntries()
{
    for (sAdjObsEntry* e : m_entries)
        delete e;
    m_entries.clear();
    UpdateObsKinds();
}

void CAdjustDef::RemoveEntryAt(int index)
{
    if (index < 0 || size_t(index) >= m_entries.size())
        throw std::invalid_argument("CAdjustDef::RemoveEntryAt: no such entry");
    delete m_entries[size_t(index)];
    m_entries.erase(m_entries.begin() + index);
    UpdateObsKinds();
}

void CAdjustDef::RemoveEntriesOf(const sObsDef* obs)
{
    if (!obs)
        return;
    const int id = obs->id;
    std::erase_if(m_entries, [id](sAdjObsEntry* e) {
        if (!e->obs || e->obs->id != id)
            return false;
        // The vector holds plain pointers, so the entry has to be freed here before erase_if drops
        // its slot.
        delete e;
        return true;
    });
    UpdateObsKinds();
}

// The entry passed in is itself deleted when it belongs to this computation, so the caller must
// not use it afterwards.
void CAdjustDef::RemoveEntriesOf(const sAdjObsEntry* entry)
{
    if (entry && entry->obs)
        RemoveEntriesOf(entry->obs);
}

sAdjObsEntry* CAdjustDef::FindEntry(int obsId) const
{
    // The tree and the pages ask for every observation of templates with
    // thousands of them: an index spares a walk over the entries each time.
    // A hit is checked against the entry itself, so an index left behind by
    // a change of the entries is never believed; a miss rebuilds it.
    auto indexed = [&]() -> sAdjObsEntry* {
        const auto it = m_entryIndex.find(obsId);
        if (it == m_entryIndex.end() || it->second >= m_entries.size())
            return nullptr;
        sAdjObsEntry* e = m_entries[it->second];
        return e && e->obs && e->obs->id == obsId ? e : nullptr;
    };
    if (sAdjObsEntry* e = indexed())
        return e;
    // Every miss costs a walk over all entries, also for an observation that has none. The index
    // is rewritten although the method is const, so calls from several threads on one computation
    // need a common lock.
    m_entryIndex.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] && m_entries[i]->obs)
            m_entryIndex.emplace(m_entries[i]->obs->id, i); // the first entry of an id, as the walk found it
    return indexed();
}

sAdjObsEntry* CAdjustDef::FindObsEntryOf(const sObsDef* obs) const
{
    return obs ? FindEntry(obs->id) : nullptr;
}

bool CAdjustDef::HasEntry(const sObsDef* obs) const
{
    return IsEntryValid(FindObsEntryOf(obs));
}

// Makes a disabled entry when there is none. This may grow the entry vector, so it must not be
// called, directly or through the setters below, during a walk over the entries.
sAdjObsEntry* CAdjustDef::EnsureEntry(const sObsDef* obs)
{
    if (!obs)
        return nullptr;
    if (sAdjObsEntry* e = FindObsEntryOf(obs))
        return e;
    AddEntry(obs, nullptr);
    return FindObsEntryOf(obs);
}

// Raises an age that is too small; an age of 0 stays as it is. With a limit of 10, a maximum age
// of 6 and a skew age of 3 both become 10, but a skew age of 0 remains 0.
void CAdjustDef::ApplyLowerLimit(sAdjObsEntry* e, float limit) const
{
    if (limit == 0.0f)
        limit = m_record.lowerLimitMaxAge > 0.0f ? m_record.lowerLimitMaxAge : 0.0f;
    if (e->maxAge > 0.0f && e->maxAge < limit)
    {
        e->maxAge = limit;
        if (e->skewAge > 0.0f)
            e->skewAge = limit;
    }
}

// The state is set first because both follow-ups look at active entries only. An observation that
// is active already, or a null one, ends the method before them.
void CAdjustDef::EnableObservation(const sObsDef* obs)
{
    sAdjObsEntry* e = EnsureEntry(obs);
    if (!SetEntryActive(e))
        return;
    ApplyLowerLimit(e, 0.0f);
    PropagateUsbl(obs);
    CheckTrigger();
}

// Keeps the present trigger as long as its system is in use. Otherwise the first system in list
// order that is of a trigger type and in use takes over; when there is none the old id stays.
void CAdjustDef::CheckTrigger()
{
    if (!m_systems)
        return;
    if (const sSysDef* trigger = m_systems->FindById(m_record.triggerSystem))
        if (UsesSystemDef(trigger, -1, TRUE))
            return;
    for (const sSysDef* s : *m_systems)
        if (IsTriggerSystemType(s) && UsesSystemDef(s, -1, TRUE))
        {
            m_record.triggerSystem = s->id;
            return;
        }
}

// An observation without an entry gets one that is then suspended. Unlike enabling, this does not
// look at the trigger system.
void CAdjustDef::SuspendObservation(const sObsDef* obs)
{
    if (SetEntrySuspended(EnsureEntry(obs)))
        PropagateUsbl(obs);
}

void CAdjustDef::DisableObservation(const sObsDef* obs)
{
    if (SetEntryDisabled(EnsureEntry(obs)))
        PropagateUsbl(obs);
}

bool CAdjustDef::IsObservationActive(const sObsDef* obs) const
{
    return IsEntryActive(FindObsEntryOf(obs));
}
bool CAdjustDef::IsObservationSuspended(const sObsDef* obs) const
{
    return IsEntrySuspended(FindObsEntryOf(obs));
}
bool CAdjustDef::IsObservationDisabled(const sObsDef* obs) const
{
    return IsEntryDisabled(FindObsEntryOf(obs));
}
bool CAdjustDef::IsObsIdActive(int obsId) const
{
    return IsEntryActive(FindEntry(obsId));
}

// The entry's own node goes before the one named by the observation. Without a node list only the
// first can be found, so the answer may be null although the observation names a node.
const sNodeDef* CAdjustDef::FromNodeOf(const sAdjObsEntry* e) const
{
    if (e->fromNode)
        return e->fromNode;
    return (m_nodes && e->obs && e->obs->fromNode > 0) ? m_nodes->FindById(e->obs->fromNode) : nullptr;
}

const sNodeDef* CAdjustDef::ToNodeOf(const sAdjObsEntry* e) const
{
    if (e->toNode)
        return e->toNode;
    return (m_nodes && e->obs && e->obs->toNode > 0) ? m_nodes->FindById(e->obs->toNode) : nullptr;
}

bool CAdjustDef::LiesOn(const sAdjObsEntry* e, int objectId) const
{
    const sNodeDef* from = FromNodeOf(e);
    const sNodeDef* to = ToNodeOf(e);
    return (from && from->objectId == objectId) || (to && to->objectId == objectId);
}

// Looks nodes up in the list passed in and not in the one from SetLists. The two ends follow
// different rules: a from node counts unless its type is 1, 2 or 5, a to node only with type 3 or
// 4. The entry must have an observation, which AnyEntry ensures.
bool CAdjustDef::Touches(const sAdjObsEntry* e, int objectId, const CNodeDefList* nodes) const
{
    const sNodeDef* from = e->fromNode;
    const sNodeDef* to = e->toNode;
    if (nodes)
    {
        if (!from && e->obs->fromNode > 0)
            from = nodes->FindById(e->obs->fromNode);
        if (!to && e->obs->toNode > 0)
            to = nodes->FindById(e->obs->toNode);
    }
    if (from && from->objectId == objectId && from->type != 1 && from->type != 2 && from->type != 5)
        return true;
    return to && to->objectId == objectId && IsMovableNode(to);
}

// An observation passes by its own type, or because its from node lies on an object of type 13, or
// because its system has type 37 to 39. The last two need the lists from SetLists; without them
// only the type decides.
bool CAdjustDef::PassesRestrict(const sAdjObsEntry* e) const
{
    const sObsDef* obs = e->obs;
    if (!obs)
        return false;
    if (IsComputationObsType(obs->type, obs->toNode))
        return true;
    if (m_objects)
    {
        const sNodeDef* from = FromNodeOf(e);
        if (from && from->objectId > 0 && m_objects->GetObjectType(from->objectId) == 13)
            return true;
    }
    if (m_systems && obs->systemId > 0)
    {
        const int type = m_systems->GetSystemType(obs->systemId);
        if (type >= 37 && type <= 39)
            return true;
    }
    return false;
}

bool CAdjustDef::IsComputationObservation(const sObsDef* obs) const
{
    if (!obs)
        return false;
    // A temporary entry without nodes lets the same rules answer for an observation that has no
    // entry. FromNodeOf then finds the node through the observation.
    sAdjObsEntry probe;
    InitObsEntry(&probe);
    probe.obs = obs;
    return PassesRestrict(&probe);
}

// Entries without an observation are skipped before the predicate runs, so predicates may use
// e->obs without a test.
template <class Pred> bool CAdjustDef::AnyEntry(Pred pred) const
{
    for (const sAdjObsEntry* e : m_entries)
        if (e->obs && pred(e))
            return true;
    return false;
}

// The methods named References look at entries in any state, while those named Uses ask for an
// active one.
bool CAdjustDef::ReferencesObject(int objectId, const CNodeDefList* nodes) const
{
    if (objectId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) { return Touches(e, objectId, nodes); });
}

bool CAdjustDef::UsesObject(int objectId, const CNodeDefList* nodes, BOOL restrict) const
{
    if (objectId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) {
        return e->state == kAdjEntryActive && (!restrict || PassesRestrict(e)) && Touches(e, objectId, nodes);
    });
}

// Compares the node ids of the observation itself, so a node pointer set on the entry has no
// influence here.
bool CAdjustDef::UsesNode(int nodeId, BOOL withOffsets, BOOL restrict) const
{
    if (nodeId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) {
        return e->state == kAdjEntryActive && (!restrict || PassesRestrict(e)) &&
               (withOffsets || !IsOffsetObsType(e->obs->type)) &&
               (e->obs->fromNode == nodeId || e->obs->toNode == nodeId);
    });
}

bool CAdjustDef::ReferencesNode(int nodeId, BOOL withOffsets) const
{
    if (nodeId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) {
        return (withOffsets || !IsOffsetObsType(e->obs->type)) &&
               (e->obs->fromNode == nodeId || e->obs->toNode == nodeId);
    });
}

// An objectId of 0 or below means any object. Otherwise one end of the observation has to lie on
// that object, whatever the type of the node.
bool CAdjustDef::UsesSystem(int systemId, int objectId, BOOL restrict) const
{
    if (systemId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) {
        return e->state == kAdjEntryActive && (!restrict || PassesRestrict(e)) && e->obs->systemId == systemId &&
               (objectId <= 0 || LiesOn(e, objectId));
    });
}

bool CAdjustDef::UsesSystemDef(const sSysDef* system, int objectId, BOOL restrict) const
{
    return system && UsesSystem(system->id, objectId, restrict);
}

bool CAdjustDef::ReferencesSystem(int systemId, int objectId) const
{
    if (systemId <= 0)
        return false;
    return AnyEntry(
        [&](const sAdjObsEntry* e) { return e->obs->systemId == systemId && (objectId <= 0 || LiesOn(e, objectId)); });
}

bool CAdjustDef::HasObservation(int obsId) const
{
    return obsId > 0 && AnyEntry([&](const sAdjObsEntry* e) { return e->obs->id == obsId; });
}

bool CAdjustDef::SystemHasSuspended(const sSysDef* system, BOOL restrict) const
{
    return system && system->id > 0 && AnyEntry([&](const sAdjObsEntry* e) {
               return e->state == kAdjEntrySuspended && e->obs->systemId == system->id &&
                      (!restrict || PassesRestrict(e));
           });
}

bool CAdjustDef::SystemHasDisabled(const sSysDef* system, BOOL restrict) const
{
    return system && system->id > 0 && AnyEntry([&](const sAdjObsEntry* e) {
               return e->state == kAdjEntryDisabled && e->obs->systemId == system->id &&
                      (!restrict || PassesRestrict(e));
           });
}

// GPS and position observations give a position to the object of their from node, USBL
// observations to that of their to node. Other types do not count, even when they are active on
// the object.
bool CAdjustDef::UsesObjectForPosition(int objectId) const
{
    if (objectId <= 0)
        return false;
    return AnyEntry([&](const sAdjObsEntry* e) {
        if (e->state != kAdjEntryActive)
            return false;
        const int type = e->obs->type;
        if (IsGpsObsType(type) || IsPositionObsType(type))
        {
            const sNodeDef* from = FromNodeOf(e);
            return from && from->objectId == objectId;
        }
        if (IsUsblObsType(type))
        {
            const sNodeDef* to = ToNodeOf(e);
            return to && to->objectId == objectId;
        }
        return false;
    });
}

bool CAdjustDef::HasHeightReference(const CNodeDefList* nodes) const
{
    return AnyEntry([&](const sAdjObsEntry* e) {
        if (e->state != kAdjEntryActive)
            return false;
        if (IsHeightObsType(e->obs->type))
            return true;
        const sNodeDef* from = e->fromNode;
        const sNodeDef* to = e->toNode;
        if (nodes)
        {
            if (!from && e->obs->fromNode > 0)
                from = nodes->FindById(e->obs->fromNode);
            if (!to && e->obs->toNode > 0)
                to = nodes->FindById(e->obs->toNode);
        }
        // A node of type 2 at either end serves as a height reference even if the observation is
        // not of a height type.
        return (from && from->type == 2) || (to && to->type == 2);
    });
}

bool CAdjustDef::UsesHeightAiding(BOOL ask) const
{
    return ask && AnyEntry([](const sAdjObsEntry* e) {
               return e->state == kAdjEntryActive && IsHeightAidingObsType(e->obs->type);
           });
}

bool CAdjustDef::IsTriggerSystem(const sSysDef* system) const
{
    return system && system->id == m_record.triggerSystem;
}

bool CAdjustDef::ReferencesSystemObservationType(int systemId, int obsType) const
{
    return systemId > 0 &&
           AnyEntry([&](const sAdjObsEntry* e) { return e->obs->systemId == systemId && e->obs->type == obsType; });
}

bool CAdjustDef::UsesSystemObservationType(int systemId, int obsType) const
{
    return systemId > 0 && AnyEntry([&](const sAdjObsEntry* e) {
               return e->state == kAdjEntryActive && e->obs->systemId == systemId && e->obs->type == obsType;
           });
}

int CAdjustDef::GetHeightMode(int systemId) const
{
    if (systemId <= 0)
        return -1;
    auto active = [&](auto test) {
        return AnyEntry([&](const sAdjObsEntry* e) {
            return e->state == kAdjEntryActive && e->obs->systemId == systemId && test(e->obs->type);
        });
    };
    // Type 40 belongs to both groups, so aiding must be tested first. An active 40 alone gives 1
    // and an active 32 alone gives 0; types 20 and 71 together give 1.
    if (active(IsHeightAidingObsType))
        return 1;
    if (active(IsHeightObsType))
        return 0;
    return -1;
}

// Only types 32 and 40 are switched. A system with an active observation of type 20 therefore
// still reports height mode 0 after both were switched off with mode -1.
void CAdjustDef::SetHeightMode(int systemId, int mode)
{
    if (!UsesSystem(systemId, -1, TRUE))
        return;
    // The setters may add entries; walk a snapshot of the observations.
    std::vector<const sObsDef*> observations;
    for (const sAdjObsEntry* e : m_entries)
        if (e->obs && e->obs->systemId == systemId)
            observations.push_back(e->obs);
    for (const sObsDef* obs : observations)
    {
        if (obs->type == 32)
            mode == 0 ? EnableObservation(obs) : DisableObservation(obs);
        else if (obs->type == 40)
            mode == 1 ? EnableObservation(obs) : DisableObservation(obs);
    }
}

// Returns 1 when the trigger system is in use, and changes the record only when `choose` is set
// and a replacement is found. Without a system list it can still check the stored id, but not
// choose another.
int CAdjustDef::ValidateTriggerSystem(BOOL choose)
{
    if (m_systems)
    {
        if (const sSysDef* trigger = m_systems->FindById(m_record.triggerSystem))
            if (UsesSystemDef(trigger, -1, TRUE))
                return 1;
    }
    else if (UsesSystem(m_record.triggerSystem, -1, TRUE))
    {
        return 1;
    }
    if (!choose || !m_systems)
        return 0;
    for (const sSysDef* s : *m_systems)
        if (IsTriggerSystemType(s) && UsesSystemDef(s, -1, TRUE))
        {
            m_record.triggerSystem = s->id;
            return 1;
        }
    return 0;
}

// Ages 10, 0 and 30 give 30, or 0 under requirePositive. The default time-out answers only when no
// entry matches, which `matched` tells apart from a real age of 0.
float CAdjustDef::GetMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const
{
    bool matched = false;
    float best = 0.0f;
    for (const sAdjObsEntry* e : m_entries)
    {
        if (!e->obs || e->obs->type != obsType || (activeOnly && e->state != kAdjEntryActive))
            continue;
        if (requirePositive && e->maxAge <= 0.0f)
            return 0.0f;
        best = matched ? std::max(best, e->maxAge) : e->maxAge;
        matched = true;
    }
    return matched ? best : GetObsTypeDefaultTimeout(obsType);
}

// Ages 10, 0 and 30 give 10, or 0 under requirePositive. Without that option, entries that all
// have an age of 0 count as no match and lead to the default time-out.
float CAdjustDef::GetMinMaxAgeOfType(int obsType, BOOL requirePositive, BOOL activeOnly) const
{
    bool matched = false;
    float best = 0.0f;
    for (const sAdjObsEntry* e : m_entries)
    {
        if (!e->obs || e->obs->type != obsType || (activeOnly && e->state != kAdjEntryActive))
            continue;
        if (requirePositive && e->maxAge <= 0.0f)
            return 0.0f;
        if (e->maxAge > 0.0f && (!matched || e->maxAge < best))
        {
            best = e->maxAge;
            matched = true;
        }
    }
    return matched ? best : GetObsTypeDefaultTimeout(obsType);
}

void CAdjustDef::UpdateObsKinds()
{
    // Clears only the two bits computed here; all others in the word are kept.
    m_record.obsKinds &= ~(kAdjKindGps | kAdjKindDcs);
    for (const sAdjObsEntry* e : m_entries)
    {
        if (!IsEntryActive(e))
            continue;
        if (IsGpsObsType(e->obs->type))
            m_record.obsKinds |= kAdjKindGps;
        else if (e->obs->type == 33)
            m_record.obsKinds |= kAdjKindDcs;
        if ((m_record.obsKinds & (kAdjKindGps | kAdjKindDcs)) == (kAdjKindGps | kAdjKindDcs))
            break;
    }
}

// Enabling, suspending or disabling an observation does not recompute the kind bits for its new
// state. This brings them and the trigger system up to date after such changes.
void CAdjustDef::UpdateSystemStates()
{
    UpdateObsKinds();
    CheckTrigger();
}

void CAdjustDef::EnableObjectOffsets(const sObjDef* object)
{
    if (!object || !m_observations || !m_nodes)
        return;
    std::vector<const sObsDef*> toEnable;
    for (const sObsDef* obs : *m_observations)
    {
        // Takes only offsets whose entry is disabled. A suspended offset stays suspended, and an
        // offset without an entry is left out.
        if (!IsOffsetObsType(obs->type) || !IsEntryDisabled(FindObsEntryOf(obs)))
            continue;
        const sNodeDef* from = obs->fromNode > 0 ? m_nodes->FindById(obs->fromNode) : nullptr;
        if (from && from->objectId == object->id)
            toEnable.push_back(obs);
    }
    for (const sObsDef* obs : toEnable)
        EnableObservation(obs);
}

void CAdjustDef::PropagateUsbl(const sObsDef* obs)
{
    // Each round handles one observation; the offset observation it leads to
    // ends the walk at the USBL test, so this never runs more than twice.
    while (obs)
    {
        // Offset observations are kept out because enabling the offsets of an object comes back
        // here for each of them.
        if (m_objects && m_nodes && !IsOffsetObsType(obs->type) && IsObservationActive(obs))
        {
            for (int nodeId : {obs->fromNode, obs->toNode})
                if (nodeId > 0)
                    EnableObjectOffsets(m_objects->FindObjectOfNode(nodeId, m_nodes));
        }
        if (!m_observations || !m_nodes || !IsUsblObsType(obs->type))
            return;
        const sNodeDef* from = obs->fromNode > 0 ? m_nodes->FindById(obs->fromNode) : nullptr;
        const sNodeDef* to = obs->toNode > 0 ? m_nodes->FindById(obs->toNode) : nullptr;
        // The offset rule below applies only when both ends of the USBL observation lie on the
        // same object.
        if (!from || !to || from->objectId != to->objectId)
            return;
        // Subtracting 6 maps the USBL types 43 to 45 onto the offset types 37 to 39, so type 44
        // looks for an offset of type 38 at the same to node.
        const sObsDef* offset = m_observations->FindByTypeAndNodes(obs->type - 6, -1, obs->toNode);
        if (!offset)
            return;
        const bool usblActive = IsObservationActive(obs);
        const bool offsetActive = IsObservationActive(offset);
        // The offset takes the place of a USBL observation that is not active, and gives way to
        // one that is.
        if (!usblActive)
        {
            if (!offsetActive)
                EnableObservation(offset);
            return;
        }
        if (!offsetActive)
            return;
        // Suspended and not disabled: EnableObjectOffsets switches on disabled offsets only, so it
        // leaves this one alone afterwards.
        SetEntrySuspended(EnsureEntry(offset));
        obs = offset;
    }
}

// The lists passed in decide which objects are in use, but EnableObjectOffsets works on the lists
// from SetLists. Without those nothing is enabled.
void CAdjustDef::EnableOffsetsOfUsedObjects(const CObjDefList* objects, const CObsDefList* observations,
                                            const CNodeDefList* nodes)
{
    if (!objects || !observations || !nodes)
        return;
    for (const sObjDef* object : *objects)
        if (UsesObject(object->id, nodes, TRUE))
            EnableObjectOffsets(object);
}

// Stores the ids beside the pointers so that RelinkEntries can find the objects again once the
// pointers are stale. A missing object is stored as 0.
void CAdjustDef::EntriesToIds()
{
    for (sAdjObsEntry* e : m_entries)
    {
        e->linkObsId = e->obs && e->obs->id > 0 ? e->obs->id : 0;
        e->linkFromNodeId = e->fromNode && e->fromNode->id > 0 ? e->fromNode->id : 0;
        e->linkToNodeId = e->toNode && e->toNode->id > 0 ? e->toNode->id : 0;
    }
}

// With byPointer the id is read from the old observation, which must still exist, and the nodes
// follow the new observation. Otherwise the ids stored by EntriesToIds are used. An entry with no
// observation in the new list is deleted, while a missing node only becomes null.
void CAdjustDef::RelinkEntries(const CNodeDefList* nodes, const CObsDefList* observations, bool byPointer)
{
    if (!nodes || !observations)
        return;
    bool removed = false;
    for (size_t i = 0; i < m_entries.size();)
    {
        sAdjObsEntry* e = m_entries[i];
        const int obsId = byPointer ? (e->obs ? e->obs->id : 0) : e->linkObsId;
        const sObsDef* obs = obsId > 0 ? observations->FindById(obsId) : nullptr;
        if (!obs)
        {
            delete e;
            m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
            removed = true;
            // The next entry has moved into slot i, so the index must not advance after an erase.
            continue;
        }
        e->obs = obs;
        const int from = byPointer ? obs->fromNode : e->linkFromNodeId;
        const int to = byPointer ? obs->toNode : e->linkToNodeId;
        e->fromNode = from > 0 ? nodes->FindById(from) : nullptr;
        e->toNode = to > 0 ? nodes->FindById(to) : nullptr;
        ++i;
    }
    if (removed)
        UpdateObsKinds();
}

void CAdjustDef::PropagateAllUsbl()
{
    if (!m_observations)
        return;
    // The walk covers the whole observation list and not just the entries. An observation without
    // an entry counts as not active, so such a USBL observation can enable its offset.
    for (const sObsDef* obs : *m_observations)
        PropagateUsbl(obs);
}

// Not const, because the first read of a block not yet filled stores kind 2 and format 25 in the
// record. Each pointer may be null; xyz needs room for three values.
void CAdjustDef::GetReferencePoint(double* xyz, int* node, int* kind, int* format)
{
    if (m_record.refFormatFlag == 0)
    {
        m_record.refFormatFlag = 1;
        m_record.refFormat1 = 25;
        m_record.refKind = 2;
    }
    if (xyz)
    {
        xyz[0] = m_record.refX;
        xyz[1] = m_record.refY;
        xyz[2] = m_record.refZ;
    }
    if (node)
        *node = m_record.refNode;
    if (kind)
        *kind = m_record.refKind;
    if (format)
        *format = m_record.refFormat1;
}

int CAdjustDef::Compare(const CAdjustDef& other) const
{
    if (m_entries.size() != other.m_entries.size())
        return int(m_entries.size()) - int(other.m_entries.size());
    // Entries are matched by observation id, so their order does not matter. With equal counts and
    // no id twice, one direction is enough to show that both sides hold the same observations.
    for (const sAdjObsEntry* a : m_entries)
    {
        const sAdjObsEntry* b = a->obs ? other.FindEntry(a->obs->id) : nullptr;
        if (!b)
            return 999;
        if (int r = CompareWords(a, b, 28))
            return r;
        // Observations and nodes are compared by content, since two lists hold the same object at
        // different addresses.
        if (int r = CompareOptional(a->obs, b->obs, 236))
            return r;
        if (int r = CompareOptional(a->fromNode, b->fromNode, 124))
            return r;
        if (int r = CompareOptional(a->toNode, b->toNode, 124))
            return r;
        // The stored form holds ids in place of pointers, so its words can be compared directly
        // between two lists.
        const sAdjObsEntryRecord ra = EntryToRecord(*a), rb = EntryToRecord(*b);
        if (int r = CompareWords(reinterpret_cast<const uint8_t*>(&ra) + 44, reinterpret_cast<const uint8_t*>(&rb) + 44,
                                 32))
            return r;
    }
    return CompareAdjustRecords(m_record, other.m_record);
}

// Scales the values in place, so a second call would scale them again; the caller has to make sure
// it runs once. The result is the number of entries changed.
int CAdjustDef::ConvertPositionSdUnits(const CObsDefList* observations)
{
    if (!observations)
        return 0;
    int changed = 0;
    for (sAdjObsEntry* e : m_entries)
    {
        if (!e->obs || !IsPositionObsType(e->obs->type))
            continue;
        // The unit comes from the type 32 observation of the same system, also for the other
        // position types. Without one the entry stays as it is.
        const sObsDef* height = observations->FindBySystem(e->obs->systemId, 32, 1);
        if (!height)
            continue;
        const double ratio = GetUnitRatio(25, height->unitCode);
        // A ratio of 0 would wipe the values out and a ratio of 1 changes nothing, so neither is
        // applied or counted.
        if (ratio == 0.0 || ratio == 1.0)
            continue;
        e->aprioriSd = float(e->aprioriSd * ratio);
        // The two floats at the start of the reserved bytes are in the same unit as the standard
        // deviation. With a ratio of 2, values of 0.5 and 1.5 become 1 and 3.
        for (size_t offset : {size_t(0), size_t(4)})
        {
            float v;
            std::memcpy(&v, e->reserved52 + offset, sizeof v);
            v = float(v * ratio);
            std::memcpy(e->reserved52 + offset, &v, sizeof v);
        }
        ++changed;
    }
    return changed;
}
