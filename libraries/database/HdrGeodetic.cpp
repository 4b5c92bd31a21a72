/*
 * Answers geodetic questions from the header records of a CHdrList and repairs those records in
 * place. Queries find a record through FirstOf, match integer keys at struct offsets, and return a
 * pointer into the payload, a number or a copied block. A positioning system reaches its ellipsoid
 * in three hops: its header keys select a GNSS position record, that record gives a GNSS system
 * number, and the system's own record names the ellipsoid. Datum pairs match in either order. The
 * changing functions patch single words or add and remove whole records, and the list holds the
 * state they share.
 */
#include "libraries/database/HdrGeodetic.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/HeightModel.h"
#include "platform/suite/UnitLibrary.h"

using namespace HdrWords;

namespace
{

constexpr size_t kEllipsoidSize = sizeof(sHdrEllipsoidRecord);
constexpr int kPositionNavigationSystem = 12;

// The shift, shift-values, epoch and epoch-values records open alike.
static_assert(offsetof(sHdrDatumShiftExtensionRecord, targetDatum) == offsetof(sHdrDatumShiftRecord, targetDatum));
static_assert(offsetof(sHdrDatumEpochRecord, targetDatum) == offsetof(sHdrDatumShiftRecord, targetDatum));
static_assert(offsetof(sHdrDatumEpochExtensionRecord, targetDatum) == offsetof(sHdrDatumShiftRecord, targetDatum));

// Reads the pair at the datum shift offsets whichever of the four record kinds it gets, which the
// asserts above permit. Order does not matter: a record stored as (1, 2) also answers a request
// for (2, 1), so a caller that needs the direction must read the record itself. A record too short
// for both numbers matches nothing.
bool PairMatches(const sHdrEntry& e, int a, int b)
{
    int32_t x, y;
    if (!Read(e, offsetof(sHdrDatumShiftRecord, sourceDatum), x) ||
        !Read(e, offsetof(sHdrDatumShiftRecord, targetDatum), y))
        return false;
    return (x == a && y == b) || (x == b && y == a);
}

// The result points at the payload of the first matching record, so it is of use only while the
// list keeps that record.
const void* FindPair(const CHdrList& list, int recId, int a, int b)
{
    const sHdrEntry* e = FirstOf(list, recId, [&](const sHdrEntry& r) { return PairMatches(r, a, b); });
    return e ? e->data() : nullptr;
}

// Smallest ellipsoid number whose record the classifier rates at least minRate.
template <class F> int SmallestRated(const CHdrList& list, int minRate, F classify)
{
    // Zero stands for "none found yet", which works because only numbers above 0 are accepted.
    int best = 0;
    FirstOf(list, HdrId::DatumEllipsoid, [&](const sHdrEntry& e) {
        int32_t n;
        // The classifier gets a bare pointer without a size, so the record must hold the whole
        // 72-byte layout before it is called.
        if (Has(e, 0, kEllipsoidSize) && Read(e, offsetof(sHdrEllipsoidRecord, number), n) && n > 0 &&
            classify(e.data()) >= minRate && (best == 0 || n < best))
            best = n;
        // Refusing each record keeps the search going to the end of the list; the answer is
        // collected in best instead.
        return false;
    });
    return best;
}

template <class F> int SmallestRatedExactly(const CHdrList& list, int rate, F classify)
{
    // Turns any other rating into -1 so that the "at least" test becomes "exactly". A record rated
    // 2 is therefore refused when rate is 1, where SmallestRated alone would take it.
    return SmallestRated(list, rate, [&](const void* p) { return classify(p) == rate ? rate : -1; });
}

// The matching GNSS position record of a system definition: 73 and 205 keep the
// header keys at 0, 4, 8; 258 at 8, 12, 16.
const sHdrEntry* FindGnssPositionEntry(const CHdrList& list, const sSysDef& s)
{
    // Both layouts are tried in list order, so the first record with matching keys wins, whichever
    // kind it is.
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const sHdrEntry* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        static_assert(offsetof(sHdrGnssPosition73Record, gnssSystem) ==
                      offsetof(sHdrGnssPosition205Record, gnssSystem));
        size_t base;
        if (e->RecId == HdrId::GnssPosition_iH620n || e->RecId == HdrId::GnssPosition_iH62nn)
            base = offsetof(sHdrGnssPosition205Record, gnssSystem);
        else if (e->RecId == HdrId::GnssPosition_iH6282)
            base = offsetof(sHdrGnssPosition258Record, gnssSystem);
        else
            continue;
        // The three keys are consecutive 4-byte integers, so one base offset per layout is enough.
        if (IntIs(*e, base, s.headerKey1) && IntIs(*e, base + 4, s.headerKey2) && IntIs(*e, base + 8, s.headerKey3))
            return e;
    }
    return nullptr;
}

// Expects an entry from FindGnssPositionEntry: any kind other than 258 is read with the 205
// layout, which the 73 record shares for this word.
int GnssNumberOf(const sHdrEntry& e)
{
    return Int(e,
               e.RecId == HdrId::GnssPosition_iH6282 ? offsetof(sHdrGnssPosition258Record, gnssSystem)
                                                     : offsetof(sHdrGnssPosition205Record, gnssSystem),
               -1);
}

// An angle of the old Lambert record in decimal degrees: these are latitudes,
// so only a southern hemisphere turns them negative.
// Each part counts only when the record holds all of it.
double Angle(const HdrRecordView<sHdrLambertRecord>& rec, const sDMS& a)
{
    // For example 12 degrees 30 minutes 36 seconds gives 12 + 0.5 + 0.01 = 12.51, or -12.51 with
    // hemisphere 'S'.
    const double v = rec.Whole(a.degrees) + rec.Whole(a.minutes) / 60.0 + double(rec.Whole(a.seconds)) / 3600.0;
    const char hemisphere = rec.Whole(a.hemisphere);
    return (hemisphere == 's' || hemisphere == 'S') ? -v : v;
}

// Writes only where the old value stands, so words that refer to another number stay as they are.
void RenumberWord(sHdrEntry& e, size_t offset, int from, int to)
{
    if (IntIs(e, offset, from))
        Write<int32_t>(e, offset, to);
}

} // namespace

const sHdrEntry* FindEllipsoidEntry(const CHdrList& list, int number)
{
    return FirstOf(list, HdrId::DatumEllipsoid,
                   [&](const sHdrEntry& r) { return IntIs(r, offsetof(sHdrEllipsoidRecord, number), number); });
}

const void* FindEllipsoid(const CHdrList& list, int number)
{
    const sHdrEntry* e = FindEllipsoidEntry(list, number);
    return e ? e->data() : nullptr;
}

BOOL HasEllipsoidOne(const CHdrList& list)
{
    return FindEllipsoid(list, 1) ? TRUE : FALSE;
}

int EllipsoidOneStatus(const CHdrList& list)
{
    return HasEllipsoidOne(list) ? 0 : -1;
}

// Tries three grades in turn: an ellipsoid rated 2 as WGS 84, then, if allowed, one rated 2 as GRS
// 80, then one rated 1. Within a grade the smallest number wins, not the first in the list. When
// nothing fits, number is left at 0.
BOOL FindWgs84Ellipsoid(const CHdrList& list, int& number, BOOL allowGrs80)
{
    number = SmallestRatedExactly(list, 2, ClassifyWgs84Ellipsoid);
    if (number <= 0 && allowGrs80)
    {
        number = SmallestRatedExactly(list, 2, ClassifyGrs80Ellipsoid);
        if (number <= 0)
            number = SmallestRatedExactly(list, 1, ClassifyGrs80Ellipsoid);
    }
    return number > 0 ? TRUE : FALSE;
}

// Turns the 1-based number into a 0-based index: ellipsoid 1 gives 0, and no match gives -1.
int GetWgs84EllipsoidIndex(const CHdrList& list, BOOL allowGrs80)
{
    int n = 0;
    return FindWgs84Ellipsoid(list, n, allowGrs80) ? n - 1 : -1;
}

// Prefers a GRS 80 ellipsoid that the classifier does not count as ITRF; allowItrf opens the
// second pass, which drops that distinction.
BOOL FindGrs80Ellipsoid(const CHdrList& list, int& number, BOOL allowItrf)
{
    number = SmallestRatedExactly(list, 2, ClassifyGrs80NonItrfEllipsoid);
    if (number <= 0 && allowItrf)
        number = SmallestRatedExactly(list, 2, ClassifyGrs80Ellipsoid);
    return number > 0 ? TRUE : FALSE;
}

BOOL FindItrfEllipsoid(const CHdrList& list, int& number, const std::string& name)
{
    // Unlike the WGS 84 and GRS 80 searches, this accepts any rating of 2 or more.
    number = SmallestRated(list, 2, [&](const void* p) { return ClassifyItrfDatum(p, name); });
    return number > 0 ? TRUE : FALSE;
}

CString GetDatumName(const CHdrList& list, int number)
{
    // The datum name of a known ellipsoid, trimmed; otherwise the generic name.
    if (const sHdrEntry* e = FindEllipsoidEntry(list, number))
    {
        using Rec = sHdrEllipsoidRecord;
        const HdrRecordView<Rec> rec(*e);
        CString name(rec.Text(offsetof(Rec, datumName), sizeof rec->datumName).c_str());
        name.Trim();
        if (!name.IsEmpty())
            return name;
    }
    return CString("Survey Datum");
}

BOOL HasDatumShift(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumShift_iH0120, a, b) ? TRUE : FALSE;
}
BOOL HasDatumShiftValues(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumShift_iQ0120, a, b) ? TRUE : FALSE;
}
const void* FindDatumShift(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumShift_iH0120, a, b);
}
const void* FindDatumShiftValues(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumShift_iQ0120, a, b);
}
const void* FindDatumEpoch(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumEpoch_iH0121, a, b);
}
const void* FindDatumEpochValues(const CHdrList& list, int a, int b)
{
    return FindPair(list, HdrId::DatumEpoch_iQ0121, a, b);
}

// Follows the chain from system to position record to GNSS system record. Each hop can fail,
// through a wrong system type, no matching record or a missing value, and each failure gives -1.
int GetSystemEllipsoidNumber(const CHdrList& list, const sSysDef* system)
{
    if (!system || system->type != kPositionNavigationSystem)
        return -1;
    const sHdrEntry* pos = FindGnssPositionEntry(list, *system);
    if (!pos)
        return -1;
    const int gnss = GnssNumberOf(*pos);
    if (gnss < 0)
        return -1;
    using Rec = sHdrGnssSystemRecord;
    const sHdrEntry* sys =
        FirstOf(list, HdrId::GnssSystem, [&](const sHdrEntry& r) { return IntIs(r, offsetof(Rec, gnssSystem), gnss); });
    return sys ? Int(*sys, offsetof(Rec, ellipsoidNumber), -1) : -1;
}

// A failed lookup passes -1 on as the number to find, which gives null unless a record really
// carries that number.
const void* FindSystemEllipsoid(const CHdrList& list, const sSysDef* system)
{
    return FindEllipsoid(list, GetSystemEllipsoidNumber(list, system));
}

int GetSystemEllipsoidIndex(const CHdrList& list, const sSysDef* system)
{
    const int n = GetSystemEllipsoidNumber(list, system);
    // An unresolved system falls back to index 0, the same answer as for ellipsoid 1. Callers that
    // must tell the two apart need GetSystemEllipsoidNumber.
    return n > 0 ? n - 1 : 0;
}

int GetGnssSystemNumber(const CHdrList& list, const sSysDef* system)
{
    if (!system || system->type != kPositionNavigationSystem)
        return -1;
    const sHdrEntry* pos = FindGnssPositionEntry(list, *system);
    return pos ? GnssNumberOf(*pos) : -1;
}

// Takes the first word of the first projection record; -1 covers a missing record as well as one
// too short to hold the type.
int GetProjectionType(const CHdrList& list)
{
    const sHdrEntry* e = FirstOf(list, HdrId::Projection_iH0140, [](const sHdrEntry&) { return true; });
    return e ? Int(*e, 0, -1) : -1;
}

int GetLocalGridNumber(const CHdrList& list)
{
    const sHdrEntry* e = FirstOf(list, HdrId::LocalGrid, [](const sHdrEntry&) { return true; });
    return e ? Int(*e, 0, -1) : -1;
}

// Fills up to three caller buffers, each of which may be null. Whatever the projection, the
// parameters come out in the layout of record 17: latitude at 4, longitude at 20, then false
// northing, false easting and scale factor from 40.
BOOL GetProjection(const CHdrList& list, void* projection80, void* localGrid176, void* parameters64)
{
    auto first = [&](int id) { return FirstOf(list, id, [](const sHdrEntry&) { return true; }); };
    const sHdrEntry* proj = first(16);
    const sHdrEntry* grid = first(236);
    if (projection80)
    {
        if (proj)
            CopyOut(*proj, 0, projection80, 80);
        else
            std::memset(projection80, 0, 80);
    }
    if (localGrid176)
    {
        if (grid)
            CopyOut(*grid, 0, localGrid176, 176);
        else
            std::memset(localGrid176, 0, 176);
    }
    // Starts at zero so that bytes a record kind does not supply, such as the zone number in bytes
    // 0 to 3, have a defined value.
    BYTE form[64] = {};
    bool found = false;
    // Two 16-byte blocks and three doubles, from where each record keeps them.
    auto common = [&](const sHdrEntry& e, size_t base, size_t doubles) {
        CopyOut(e, base, form + 4, 16);
        CopyOut(e, base + 16, form + 20, 16);
        CopyOut(e, doubles, form + 40, 24);
        found = true;
    };
    // The order of this list decides which parameter record is used; the projection type is not
    // consulted. The first kind present ends the search, so a leftover record 19 would hide a
    // record 20 or 21.
    for (int id : {17, 18, 19, 20, 21, 22, 237})
    {
        const sHdrEntry* e = first(id);
        if (!e)
            continue;
        switch (id)
        {
        case 17:
            CopyOut(*e, 0, form, 64);
            found = true;
            break;
        // The Lambert record opens with two parallels of 16 bytes each, so its origin starts at 32
        // and its lengths at 64.
        case 19: common(*e, 32, 64); break;
        case 20: common(*e, 0, 80); break;
        case 21: common(*e, 0, 48); break;
        default: common(*e, 0, 32); break;
        }
        // Leaves the for loop, not the switch: only one parameter record is used.
        break;
    }
    if (parameters64)
        std::memcpy(parameters64, form, 64);
    // Success needs both the projection and a parameter record. A geographical grid, which has no
    // parameter record, therefore returns FALSE even though projection80 has been filled.
    return proj && found ? TRUE : FALSE;
}

// With a null buffer this only reports whether a survey unit record exists; otherwise a missing
// record clears the buffer.
BOOL GetSurveyUnitRecord(const CHdrList& list, void* buffer48)
{
    const sHdrEntry* e = FirstOf(list, CHdrList::kSurveyUnitId, [](const sHdrEntry&) { return true; });
    if (!e)
    {
        if (buffer48)
            std::memset(buffer48, 0, 48);
        return FALSE;
    }
    if (buffer48)
        CopyOut(*e, 0, buffer48, 48);
    return TRUE;
}

CString GetSurveyUnitName(const CHdrList& list)
{
    char rec[48];
    if (!GetSurveyUnitRecord(list, rec))
        return CString(GetUnitName(1));
    // The name may fill its field without a terminator; stop at the factor.
    return CString(std::string(rec, strnlen(rec, 40)).c_str());
}

// Copies one of the two embedded models: the first starts at byte 16, the second at 16 + 576 =
// 592. A record that does not hold the chosen model whole counts as missing, and the output is
// then cleared. model576 must not be null.
BOOL GetChartDatumModel(const CHdrList& list, void* model576, BOOL second)
{
    const sHdrEntry* e = FirstOf(list, HdrId::ChartDatum_iQ0140, [](const sHdrEntry&) { return true; });
    static_assert(sizeof(sDatumDef) == kHeightModelRecordSize);
    const size_t at = offsetof(sHdrChartDatumRecord, datumDefs) + (second ? sizeof(sDatumDef) : 0);
    if (!e || !Has(*e, at, kHeightModelRecordSize))
    {
        std::memset(model576, 0, kHeightModelRecordSize);
        return FALSE;
    }
    CopyOut(*e, at, model576, kHeightModelRecordSize);
    return TRUE;
}

namespace
{

// Shared search behind both GetGnssHeightModel overloads. The matchers are plain function
// pointers, so they cannot capture anything and get their keys through ctx, which has to live only
// for the call.
BOOL CopyGnssModel(const CHdrList& list, void* model576, bool (*match258)(const sHdrEntry&, const void*),
                   bool (*match205)(const sHdrEntry&, const void*), const void* ctx)
{
    // A single 258 record anywhere in the list settles the layout for the whole search. If none of
    // the 258 records matches, the 205 records are not tried and the result is FALSE.
    const bool have258 = list.CountRecords(HdrId::GnssPosition_iH6282) > 0;
    const int id = have258 ? 258 : 205;
    const size_t at =
        have258 ? offsetof(sHdrGnssPosition258Record, heightModel) : offsetof(sHdrGnssPosition205Record, heightModel);
    const sHdrEntry* e = FirstOf(list, id, [&](const sHdrEntry& r) {
        return Has(r, at, kHeightModelRecordSize) && (have258 ? match258(r, ctx) : match205(r, ctx));
    });
    if (!e)
    {
        std::memset(model576, 0, kHeightModelRecordSize);
        return FALSE;
    }
    CopyOut(*e, at, model576, kHeightModelRecordSize);
    return TRUE;
}

// A new record of the layout for the ellipsoid pair (a, b), zero elsewhere.
template <class Rec> std::vector<BYTE> PairRecord(int a, int b)
{
    Rec r{};
    r.sourceDatum = a;
    r.targetDatum = b;
    std::vector<BYTE> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

// The pair goes into the first two words, where PairMatches looks for it; Rec must be the layout
// that belongs to recId.
template <class Rec> void AddPairRecord(CHdrList& list, int recId, int a, int b)
{
    std::vector<BYTE> r = PairRecord<Rec>(a, b);
    list.AddRecord(recId, int(r.size()), r.data(), -1);
}

struct NumberAndId
{
    int system;
    int id;
};

} // namespace

// Matches on the second and third header keys only, so the GNSS system number plays no part. An id
// of -1 accepts any third key, and the first record that fits is used.
BOOL GetGnssHeightModel(const CHdrList& list, void* model576, int systemNumber, int id)
{
    const NumberAndId key{Modulo10000(systemNumber), id};
    return CopyGnssModel(
        list, model576,
        [](const sHdrEntry& r, const void* c) {
            auto k = static_cast<const NumberAndId*>(c);
            using Rec = sHdrGnssPosition258Record;
            return IntIs(r, offsetof(Rec, key2), k->system) && (k->id == -1 || IntIs(r, offsetof(Rec, key3), k->id));
        },
        [](const sHdrEntry& r, const void* c) {
            auto k = static_cast<const NumberAndId*>(c);
            using Rec = sHdrGnssPosition205Record;
            return IntIs(r, offsetof(Rec, key2), k->system) && (k->id == -1 || IntIs(r, offsetof(Rec, key3), k->id));
        },
        &key);
}

// Stricter than the overload by number: the three header keys of the system must agree. A null
// system or one of another type clears the output and returns FALSE.
BOOL GetGnssHeightModel(const CHdrList& list, void* model576, const sSysDef* system)
{
    if (!system || system->type != kPositionNavigationSystem)
    {
        std::memset(model576, 0, kHeightModelRecordSize);
        return FALSE;
    }
    return CopyGnssModel(
        list, model576,
        [](const sHdrEntry& r, const void* c) {
            auto s = static_cast<const sSysDef*>(c);
            using Rec = sHdrGnssPosition258Record;
            return IntIs(r, offsetof(Rec, gnssSystem), s->headerKey1) && IntIs(r, offsetof(Rec, key2), s->headerKey2) &&
                   IntIs(r, offsetof(Rec, key3), s->headerKey3);
        },
        [](const sHdrEntry& r, const void* c) {
            auto s = static_cast<const sSysDef*>(c);
            using Rec = sHdrGnssPosition205Record;
            return IntIs(r, offsetof(Rec, gnssSystem), s->headerKey1) && IntIs(r, offsetof(Rec, key2), s->headerKey2) &&
                   IntIs(r, offsetof(Rec, key3), s->headerKey3);
        },
        system);
}

CString CoordinateKindText(int kind, BOOL withWord)
{
    CString text = GetCoordinateKindName(kind, FALSE);
    if (withWord)
        text += " Coordinates";
    return text;
}

CString UnitText(int quantityType, BOOL longName)
{
    const int unit = GetUnitConstantOfKind(quantityType);
    return CString(longName ? GetUnitName(unit) : GetUnitShort(unit));
}

// Changes the ellipsoid's own record and the references to it in the record kinds listed here.
// Numbers are not checked for collisions: after 1 becomes 2, references to an earlier 2 cannot be
// told apart. Swapping two ellipsoids therefore takes three calls by way of an unused number.
void RenumberEllipsoid(CHdrList& list, int oldNumber, int newNumber)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        sHdrEntry* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        switch (e->RecId)
        {
        case 13: RenumberWord(*e, offsetof(sHdrEllipsoidRecord, number), oldNumber, newNumber); break;
        case 71: RenumberWord(*e, offsetof(sHdrGnssSystemRecord, ellipsoidNumber), oldNumber, newNumber); break;
        case 188:
        case 206:
        case 246:
        case 247:
            RenumberWord(*e, offsetof(sHdrDatumShiftRecord, sourceDatum), oldNumber, newNumber);
            RenumberWord(*e, offsetof(sHdrDatumShiftRecord, targetDatum), oldNumber, newNumber);
            break;
        case 200: RenumberWord(*e, offsetof(sHdrDgpsSourceRecord, ellipsoidNumber), oldNumber, newNumber); break;
        case 204:
            // These records hold 0-based indices instead of numbers, so both values drop by one:
            // renumbering 3 to 5 replaces index 2 with index 4.
            for (size_t off : EllipsoidIndexOffsets<sHdrFixedNodeRecord>())
                RenumberWord(*e, off, oldNumber - 1, newNumber - 1);
            break;
        case 258:
            for (size_t off : EllipsoidIndexOffsets<sHdrGnssPosition258Record>())
                RenumberWord(*e, off, oldNumber - 1, newNumber - 1);
            break;
        case 205:
            for (size_t off : EllipsoidIndexOffsets<sHdrGnssPosition205Record>())
                RenumberWord(*e, off, oldNumber - 1, newNumber - 1);
            break;
        default: break;
        }
    }
}

void RenumberGnssSystem(CHdrList& list, int oldNumber, int newNumber)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        sHdrEntry* e = list.GetAt(i);
        if (!e || !e->data())
            continue;
        switch (e->RecId)
        {
        // These five kinds keep the GNSS system number in their first word, whereas record 258 has
        // two other words before it.
        case 71:
        case 72:
        case 73:
        case 130:
        case 205: RenumberWord(*e, 0, oldNumber, newNumber); break;
        case 258: RenumberWord(*e, offsetof(sHdrGnssPosition258Record, gnssSystem), oldNumber, newNumber); break;
        default: break;
        }
    }
}

BOOL SetCurrentDatumEpoch(CHdrList& list, BOOL all)
{
    return SetDatumEpoch(list, GetCurrentDecimalYear(), all);
}

BOOL SetDatumEpoch(CHdrList& list, double epoch, BOOL all)
{
    // Written as a negated comparison so that NaN is refused along with years before 1900.
    if (!(epoch >= 1900.0))
        return FALSE;
    bool changed = false;
    Each(list, HdrId::DatumEpoch_iQ0121, [&](sHdrEntry& e) {
        using Rec = sHdrDatumEpochExtensionRecord;
        double current = 0.0;
        // Only epochs of kind 2 are touched; records of the other kinds keep their values.
        if (!IntIs(e, offsetof(Rec, epochKind), 2) || !Read(e, offsetof(Rec, epochOfKind2), current))
            return;
        // Without all, only unset epochs are filled. With epoch 2020.5, a stored 2010.0 stays,
        // while a stored 0.0 becomes 2020.5.
        if (all || !(current >= 1900.0))
        {
            // Rewriting an equal value does not count as a change, so the return value tells
            // whether the stored data really differs.
            changed |= current != epoch;
            Write(e, offsetof(Rec, epochOfKind2), epoch);
        }
    });
    return changed ? TRUE : FALSE;
}

// Does nothing once any datum shift exists or while there are fewer than two ellipsoids. Otherwise
// it links the first two with one record of each of the four kinds, so that the lookups by pair
// find a complete set.
void AddDefaultDatumShift(CHdrList& list)
{
    if (list.CountRecords(HdrId::DatumShift_iH0120) > 0)
        return;
    const sHdrEntry* first = list.FindEntry(HdrId::DatumEllipsoid, 1);
    const sHdrEntry* second = list.FindEntry(HdrId::DatumEllipsoid, 2);
    if (!first || !second)
        return;
    // The numbers come from the records, since an ellipsoid's place in the list need not equal its
    // number. They are read before the first AddRecord, so the entry pointers are not used once
    // the list has grown.
    const int a = Int(*first, offsetof(sHdrEllipsoidRecord, number));
    const int b = Int(*second, offsetof(sHdrEllipsoidRecord, number));
    AddPairRecord<sHdrDatumShiftRecord>(list, HdrId::DatumShift_iH0120, a, b);
    AddPairRecord<sHdrDatumShiftExtensionRecord>(list, HdrId::DatumShift_iQ0120, a, b);
    AddPairRecord<sHdrDatumEpochRecord>(list, HdrId::DatumEpoch_iH0121, a, b);
    AddPairRecord<sHdrDatumEpochExtensionRecord>(list, HdrId::DatumEpoch_iQ0121, a, b);
}

// Keeps the companion kinds 188, 246 and 247 in step with the shifts in 206: each shift pair gets
// the companions it lacks, and without any shift the companions are removed. Companions that
// already exist are left unchanged, so a second run adds nothing.
void CompleteDatumShifts(CHdrList& list)
{
    if (list.CountRecords(HdrId::DatumShift_iH0120) == 0)
    {
        for (int id : {188, 246, 247})
            while (list.RemoveRecord(id, 1))
            {}
        return;
    }
    // New records are collected here and added after the walk, so the list does not change while
    // Each and FindPair go through it.
    std::vector<std::vector<BYTE>> add188, add246, add247;
    Each(list, HdrId::DatumShift_iH0120, [&](sHdrEntry& e) {
        const int a = Int(e, offsetof(sHdrDatumShiftRecord, sourceDatum));
        const int b = Int(e, offsetof(sHdrDatumShiftRecord, targetDatum));
        // Catches a second shift for the same pair, in either order. FindPair cannot see the
        // companion made for the first one, because it is not in the list yet.
        auto pending = [&](const std::vector<std::vector<BYTE>>& v) {
            for (const auto& r : v)
            {
                int32_t x, y;
                std::memcpy(&x, r.data(), 4);
                std::memcpy(&y, r.data() + 4, 4);
                if ((x == a && y == b) || (x == b && y == a))
                    return true;
            }
            return false;
        };
        if (!FindPair(list, HdrId::DatumShift_iQ0120, a, b) && !pending(add188))
            add188.push_back(PairRecord<sHdrDatumShiftExtensionRecord>(a, b));
        if (!FindPair(list, HdrId::DatumEpoch_iH0121, a, b) && !pending(add246))
        {
            auto r = PairRecord<sHdrDatumEpochRecord>(a, b);
            // Copies the 32 bytes before the translation, that is the pair, flags, units and
            // method. The seven rates stay zero, so the new record describes a shift that does not
            // change with time.
            CopyOut(e, 0, r.data(), offsetof(sHdrDatumEpochRecord, translation));
            add246.push_back(std::move(r));
        }
        if (!FindPair(list, HdrId::DatumEpoch_iQ0121, a, b) && !pending(add247))
            add247.push_back(PairRecord<sHdrDatumEpochExtensionRecord>(a, b));
    });
    for (auto& r : add188)
        list.AddRecord(HdrId::DatumShift_iQ0120, int(r.size()), r.data(), -1);
    for (auto& r : add246)
        list.AddRecord(HdrId::DatumEpoch_iH0121, int(r.size()), r.data(), -1);
    for (auto& r : add247)
        list.AddRecord(HdrId::DatumEpoch_iQ0121, int(r.size()), r.data(), -1);
}

// Moves oblique Mercator (13) and tangent plane (12) parameters out of the Lambert record into
// their own kind. The two parallels of the old record carry the two angles, or the height and the
// azimuth. The projection record itself is not changed, and without a Lambert record the function
// does nothing.
void UpgradeProjection(CHdrList& list)
{
    const sHdrEntry* proj = list.FindEntry(HdrId::Projection_iH0140, 1);
    if (!proj)
        return;
    const int type = Int(*proj, 0, -1);
    const sHdrEntry* lambert = list.FindEntry(HdrId::Lambert, 1);
    if (!lambert || (type != 12 && type != 13))
        return;
    const HdrRecordView<sHdrLambertRecord> old(*lambert);
    const double first = Angle(old, old->firstParallel), second = Angle(old, old->secondParallel);
    if (type == 13)
    {
        sHdrObliqueMercatorRecord rec{};
        rec.latitudeOfCentre = old->latitudeOfOrigin;
        rec.longitudeOfCentre = old->longitudeOfOrigin;
        rec.azimuth = first;
        rec.skewAngle = second;
        rec.falseNorthing = old->falseNorthing;
        rec.falseEasting = old->falseEasting;
        rec.scaleFactor = old->scaleFactor;
        // The values are already copied into rec, because old reads from the entry being removed.
        // Removal matters as well: GetProjection looks at record 19 before 20 and 21.
        list.RemoveRecord(HdrId::Lambert, 1);
        list.AddRecord(HdrId::ObliqueMercator, int(sizeof rec), &rec, -1);
    }
    else
    {
        // Older files kept the plane's height as the first angle's degrees times 1000.
        sHdrTangentPlaneRecord rec{};
        rec.latitudeOfOrigin = old->latitudeOfOrigin;
        rec.longitudeOfOrigin = old->longitudeOfOrigin;
        // For example 0 degrees 7 minutes 30 seconds is 0.125, which gives a height of 125 grid
        // units; a southern hemisphere letter makes it negative.
        rec.height = first * 1000.0;
        rec.azimuth = second;
        rec.falseNorthing = old->falseNorthing;
        rec.falseEasting = old->falseEasting;
        rec.scaleFactor = old->scaleFactor;
        list.RemoveRecord(HdrId::Lambert, 1);
        list.AddRecord(HdrId::TangentPlane, int(sizeof rec), &rec, -1);
    }
}

// Sets ellipsoid indices that point past the last ellipsoid back to 0, in the records of one kind.
// Returns FALSE when nothing changed, when recId is another kind or when the list has no
// ellipsoid.
BOOL ResetEllipsoidIndices(CHdrList& list, int recId)
{
    const int n = list.CountRecords(HdrId::DatumEllipsoid);
    if (n == 0)
        return FALSE;
    size_t size, gnssAt = 0;
    std::array<size_t, 3> idx;
    switch (recId)
    {
    case 258:
        size = sizeof(sHdrGnssPosition258Record);
        gnssAt = offsetof(sHdrGnssPosition258Record, gnssSystem);
        idx = EllipsoidIndexOffsets<sHdrGnssPosition258Record>();
        break;
    case 205:
        size = sizeof(sHdrGnssPosition205Record);
        gnssAt = offsetof(sHdrGnssPosition205Record, gnssSystem);
        idx = EllipsoidIndexOffsets<sHdrGnssPosition205Record>();
        break;
    case 204:
        size = sizeof(sHdrFixedNodeRecord);
        idx = EllipsoidIndexOffsets<sHdrFixedNodeRecord>();
        break;
    default: return FALSE;
    }
    // The GNSS system that uses ellipsoid 1 takes over positions whose ellipsoid vanished.
    using Sys = sHdrGnssSystemRecord;
    const sHdrEntry* sys = FirstOf(list, HdrId::GnssSystem,
                                   [](const sHdrEntry& r) { return IntIs(r, offsetof(Sys, ellipsoidNumber), 1); });
    bool changed = false;
    Each(list, recId, [&](sHdrEntry& e) {
        // The offsets hold for the exact layout only, so records of any other size are skipped.
        if (e.Size != size)
            return;
        for (int k = 0; k < 3; ++k)
        {
            // With three ellipsoids the highest index is 2, so 3 is reset. Negative values pass,
            // which keeps the special datums -2 and -3.
            if (Int(e, idx[k]) <= n - 1)
                continue;
            Write<int32_t>(e, idx[k], 0);
            changed = true;
            // Only the first of the three indices moves the position to another GNSS system. Fixed
            // nodes are excluded because they have no such field here and gnssAt is still 0 for
            // them. Without a system on ellipsoid 1, the old number stays.
            if (k == 0 && recId != HdrId::FixedNode_iH5000 && sys)
                Write<int32_t>(e, gnssAt, Int(*sys, offsetof(Sys, gnssSystem)));
        }
    });
    return changed ? TRUE : FALSE;
}

void NormaliseChartDatum(CHdrList& list)
{
    sHdrEntry* e = list.FindEntry(HdrId::ChartDatum_iQ0140, 1);
    // The overload called here gets only a pointer, so a record shorter than the full layout is
    // left alone.
    if (e && e->Size >= uint32_t(kChartDatumRecordSize))
        NormaliseChartDatum(static_cast<void*>(e->data()));
}

void ApplyEllipsoidUnits(CHdrList& list)
{
    Each(list, HdrId::DatumEllipsoid, [](sHdrEntry& e) {
        if (e.Size >= kEllipsoidSize)
            FixEllipsoidUnit(e.data());
    });
}

// Resets the link of each entry, including entries without a payload.
void ClearLinks(CHdrList& list)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (sHdrEntry* e = list.GetAt(i))
            e->Link = -1;
}
