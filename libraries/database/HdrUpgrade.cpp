/*
 * Brings a loaded header list up to the current record layouts, step by step and in place, and
 * reads or writes the version, build and unit that the list carries. UpgradeList drives the work:
 * a step collects the records of an old id, builds zero-filled payloads of the new catalogue size,
 * appends them and then removes the old records. Later steps look up records by their new ids, so
 * the order of calls in UpgradeList is part of the logic. LoadUpgraded runs this on a private list
 * and swaps it into the caller's list at the end. Links to recorded events decide in several steps
 * whether a record may change format.
 */
#include "libraries/database/HdrUpgrade.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrConverters.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HeightModel.h"
#include "platform/suite/UnitLibrary.h"

using namespace HdrWords;

namespace HdrUpgrade
{
namespace
{

// The payload read from this record is a 40-byte name followed by a double, 48 bytes in all, as
// ApplyUnitRecord unpacks it.
constexpr int kSurveyUnitRecordId = 153;

const sHdrEntry* FindVersionEntry(const CHdrList& list)
{
    return list.FindEntry(kVersionId, 1);
}

// A link of -1 stands for none; any other value, 0 included, counts as a link.
bool HasLink(const sHdrEntry& e)
{
    return e.Link != -1;
}

// The payload of a new record: the catalogue size, zero-filled.
std::vector<BYTE> NewPayload(int recId)
{
    // A size of 0 or less gives an empty payload, into which the bounded writers Put, CopyBytes
    // and CopyText then write nothing.
    const int size = GetHdrRecordSize(recId);
    return std::vector<BYTE>(size_t(size > 0 ? size : 0), 0);
}

// Writes a value at a byte offset through memcpy, so the offset need not be aligned for T. A value
// that would cross the end of the payload is dropped whole, never written in part.
template <class T> void Put(std::vector<BYTE>& p, size_t offset, T v)
{
    if (offset + sizeof(T) <= p.size())
        std::memcpy(p.data() + offset, &v, sizeof(T));
}

// Copies bytes from the source payload; what lies beyond either end stays zero.
void CopyBytes(const sHdrEntry& src, size_t from, std::vector<BYTE>& dst, size_t to, size_t length)
{
    // This test also keeps the unsigned subtraction below from wrapping round to a huge length.
    if (to >= dst.size())
        return;
    length = std::min(length, dst.size() - to);
    CopyOut(src, from, dst.data() + to, length);
}

// Copies a text, bounded by the source payload and by maxChars, into a field of
// fieldSize bytes; the copy is always zero-terminated.
void CopyText(const sHdrEntry& src, size_t from, size_t maxChars, std::vector<BYTE>& dst, size_t to, size_t fieldSize)
{
    // A field that does not fit the destination completely is skipped, not shortened.
    if (fieldSize == 0 || to + fieldSize > dst.size())
        return;
    // Cleared before the source is looked at, so a missing or short source leaves an empty text
    // and no stale bytes follow a short one.
    std::memset(dst.data() + to, 0, fieldSize);
    if (!src.data() || from >= src.Size)
        return;
    // The smallest of three limits wins: with maxChars 40, a field of 16 and 10 bytes left in the
    // source, n is 10; with 30 bytes left it is 15, which keeps the last byte for the zero. The
    // test above ensures that Size - from does not wrap.
    size_t n = std::min({maxChars, fieldSize - 1, size_t(src.Size - from)});
    const BYTE* s = src.data() + from;
    // The source text need not be terminated; if a zero comes earlier than n, the copy ends there
    // and ignores whatever follows it in the old field.
    const void* nul = std::memchr(s, 0, n);
    if (nul)
        n = size_t(static_cast<const BYTE*>(nul) - s);
    std::memcpy(dst.data() + to, s, n);
}

// Fills a fixed text field, cutting the text to fieldSize - 1 characters so that a zero remains.
// It checks no bounds: fieldSize must be at least 1 and the caller must have made sure that the
// field lies inside the payload.
void PutText(BYTE* dst, size_t fieldSize, const std::string& text)
{
    std::memset(dst, 0, fieldSize);
    std::memcpy(dst, text.data(), std::min(text.size(), fieldSize - 1));
}

// Removes the first record of the id again and again until RemoveRecord reports that there was
// none left.
void RemoveAllOf(CHdrList& list, int recId)
{
    while (list.RemoveRecord(recId, 1))
    {}
}

// Takes a snapshot of the matching entries, so a loop over it does not meet the records it appends
// itself. Entries without a payload are left out; a converter therefore makes no new record for
// them, though RemoveAllOf still removes them.
std::vector<const sHdrEntry*> EntriesOf(const CHdrList& list, int recId)
{
    std::vector<const sHdrEntry*> out;
    for (const sHdrEntry* e : list.Entries())
        if (e->RecId == recId && e->data())
            out.push_back(e);
    return out;
}

using Builder = void (*)(const sHdrEntry& src, std::vector<BYTE>& dst);

// Converts every record `from` into a new record `to` appended at the end, then
// removes the old ones. Returns whether any converted record carried a link.
bool Convert(CHdrList& list, int from, int to, Builder build, bool carryLinks)
{
    // Links are noted even when carryLinks is false, since the result speaks of the old records
    // and not of the new ones.
    bool anyLink = false;
    for (const sHdrEntry* e : EntriesOf(list, from))
    {
        std::vector<BYTE> p = NewPayload(to);
        build(*e, p);
        anyLink = anyLink || HasLink(*e);
        list.AddRecord(to, int(p.size()), p.data(), carryLinks ? e->Link : -1);
    }
    // The ids from and to must differ, because this would otherwise remove the records just added.
    RemoveAllOf(list, from);
    return anyLink;
}

// Records without a link are marked as recording events in the current format,
// unless some converted record had a link (its events keep the older format).
void ApplyEventFormat(CHdrList& list, int recId, bool anyLink)
{
    if (anyLink)
        return;
    // The converted records have no link at this point, but the list may already have held records
    // of this id with one; the test inside leaves those alone.
    Each(list, recId, [](sHdrEntry& e) {
        if (!HasLink(e))
            Write<int32_t>(e, 0, 1);
    });
}

// A copy of the source padded with zeros to its catalogue size, for the
// layout converters that read a whole record.
std::vector<BYTE> Padded(const sHdrEntry& s)
{
    const int size = GetHdrRecordSize(s.RecId);
    // At least one byte is allocated, so data() can be handed to a converter even when the
    // catalogue has no size for the id.
    std::vector<BYTE> p(std::max<size_t>(size_t(size > 0 ? size : 0), 1), 0);
    CopyOut(s, 0, p.data(), p.size());
    return p;
}

// The layout converter writes through a plain pointer, so it runs only if the new payload has at
// least 72 bytes; a smaller one stays zero.
void Usbl(const sHdrEntry& s, std::vector<BYTE>& d)
{
    if (d.size() >= 72)
        ConvertUsbl128To260(d.data(), Padded(s).data());
}

// Same pattern as Usbl: the source is padded to its full layout first, and a destination under 712
// bytes is left zero.
void GnssFrom73(const sHdrEntry& s, std::vector<BYTE>& d)
{
    if (d.size() >= 712)
        ConvertGnssPosition73To258(d.data(), Padded(s).data());
}

// Shares its target layout with GnssFrom73, hence the same minimum of 712 bytes.
void GnssFrom205(const sHdrEntry& s, std::vector<BYTE>& d)
{
    if (d.size() >= 712)
        ConvertGnssPosition205To258(d.data(), Padded(s).data());
}

// The oldest GNSS position record in the intermediate layout, for lists that
// keep their recorded events.
void Gnss73To205(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrGnssPosition73Record;
    using New = sHdrGnssPosition205Record;
    if (d.size() < offsetof(New, name) + sizeof(New::name))
        return;
    // The keys and the object number open both layouts alike.
    static_assert(offsetof(Old, objectNumber) == offsetof(New, objectNumber));
    // Everything ahead of the height model is taken over in one block first; the single fields
    // written afterwards replace what the block put in their places.
    CopyBytes(s, 0, d, 0, offsetof(New, heightModel));
    CopyBytes(s, offsetof(Old, carried16), d, offsetof(New, carried592), sizeof(New::carried592));
    // The three deviations are the defaults of the observation types 30, 31 and 32, not values
    // from the old record.
    for (int i = 0; i < 3; ++i)
        Put<float>(d, offsetof(New, stdDev) + sizeof(float) * size_t(i), ConvertObsStdDev(30 + i, 0, 0.0));
    CopyText(s, offsetof(Old, name), Old::kNameReadLength, d, offsetof(New, name), sizeof(New::name));
    const int32_t word0 = Int(s, offsetof(Old, gnssSystem));
    // Systems from 5 up are renumbered from 1, so 7 gives 3, while 4 and below give 0. This call
    // writes through a raw pointer, without the bounds checks of the copies above.
    BuildHeightModelRecord(d.data() + offsetof(New, heightModel), word0 >= 5 ? word0 - 4 : 0, 0, 0.0, 0.0);
}

// Step: line names.
void LineNames(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrLineName1Record;
    using New = sHdrLineNameRecord;
    // Both texts go through CopyText and not CopyBytes, so they end in a zero even if the old
    // field was filled to its last character.
    CopyText(s, offsetof(Old, name), Old::kNameReadLength, d, offsetof(New, name), sizeof(New::name));
    Put(d, offsetof(New, lineNumber), Int(s, offsetof(Old, lineNumber)));
    CopyText(s, offsetof(Old, text), Old::kTextReadLength, d, offsetof(New, text), sizeof(New::text));
}

// Steps: outline records growing from 100 to 1000 points. The point count sits
// just before the points, in the same place in the old and the new layout; the
// numbers, the name and the words before the count are carried.
template <class Old, class New> void Outline(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Head = sHdrObjectHead;
    // These asserts carry the block copy below: with head, count and points at equal offsets, one
    // copy moves all words up to the points. The last one makes sure that a full old outline fits
    // into the new record.
    static_assert(offsetof(Old, head) == 0 && offsetof(New, head) == 0);
    static_assert(offsetof(Old, pointCount) == offsetof(New, pointCount));
    static_assert(offsetof(Old, points) == offsetof(New, points));
    static_assert(Old::kCapacity < New::kCapacity);
    CopyBytes(s, offsetof(Head, number), d, offsetof(Head, number), sizeof(Head::number));
    CopyText(s, offsetof(Head, name), Head::kNameReadLength, d, offsetof(Head, name), sizeof(Head::name));
    CopyBytes(s, offsetof(Head, objectNumber), d, offsetof(Head, objectNumber),
              offsetof(New, points) - offsetof(Head, objectNumber));
    // A negative count copies no points, and a large one is cut to the points that fit the new
    // payload. If the source ends earlier than its count says, CopyBytes leaves the remaining
    // points zero.
    int32_t count = Int(s, offsetof(Old, pointCount));
    if (count < 0)
        count = 0;
    const size_t pointsAt = offsetof(New, points);
    const size_t room = d.size() > pointsAt ? (d.size() - pointsAt) / kHdrOutlinePointSize : 0;
    const size_t points = std::min<size_t>(size_t(count), room);
    CopyBytes(s, pointsAt, d, pointsAt, points * kHdrOutlinePointSize);
}

// Replaces each full object record by a compact one without points and hands the points to the
// list as the shape of the object number. The shapes are set in a second pass, once the old
// records are gone and the compact ones stand in the list.
void CompactObjects(CHdrList& list)
{
    using Old = sHdrObjectRecord;
    using New = sHdrCompactObjectRecord;
    using Head = sHdrObjectHead;
    static_assert(sizeof(sShapePoint) == kHdrOutlinePointSize);
    // Owns copies of the points, because the records they came from are removed before the shapes
    // are set.
    struct Pending
    {
        int number;
        std::vector<sShapePoint> points;
    };
    std::vector<Pending> pending;
    for (const sHdrEntry* e : EntriesOf(list, HdrId::Object_iH021n))
    {
        std::vector<BYTE> p = NewPayload(HdrId::Object_iH021m);
        CopyBytes(*e, offsetof(Head, number), p, offsetof(Head, number), sizeof(Head::number));
        CopyText(*e, offsetof(Head, name), Head::kNameReadLength, p, offsetof(Head, name), sizeof(Head::name));
        // Only the part up to the end of the compact layout is copied, which leaves the point
        // array of the full record behind.
        CopyBytes(*e, offsetof(Head, objectNumber), p, offsetof(Head, objectNumber),
                  sizeof(New) - offsetof(Head, objectNumber));
        Pending item{Int(*e, offsetof(Head, number)), {}};
        // The count is bounded by the payload: points it does not hold are not read.
        const int32_t count = Int(*e, offsetof(Old, pointCount));
        for (int32_t i = 0; i < count; ++i)
        {
            const size_t at = offsetof(Old, points) + size_t(i) * kHdrOutlinePointSize;
            // Stops at the first point that is not wholly inside the payload: a count of 50 over
            // data for 20 points yields 20. A count of 0 or less yields an empty shape, which is
            // still passed on.
            if (!Has(*e, at, kHdrOutlinePointSize))
                break;
            sShapePoint pt;
            CopyOut(*e, at, pt.bytes.data(), kHdrOutlinePointSize);
            item.points.push_back(pt);
        }
        list.AddRecord(HdrId::Object_iH021m, int(p.size()), p.data(), -1);
        pending.push_back(std::move(item));
    }
    RemoveAllOf(list, HdrId::Object_iH021n);
    for (const Pending& item : pending)
        list.SetObjectShape(item.number, item.points);
}

// Splits the packed word of the old layout into separate fields and moves the parameters to their
// new places.
void DatumShift(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrDatumShift14Record;
    using New = sHdrDatumShiftRecord;
    CopyBytes(s, 0, d, 0, offsetof(New, flags));
    // Bit 0 is the flag, bits 1 to 7 the shift code, bits 8 to 15 the method: 0x0305 gives flag 1,
    // code 2 and method 3. The word is unsigned so that the shifts bring in zeros, and bits 16 and
    // up are dropped.
    const uint32_t packed = uint32_t(Int(s, offsetof(Old, packed)));
    Put<int32_t>(d, offsetof(New, flags), int32_t(packed & 1u));
    Put<int32_t>(d, offsetof(New, shiftCode), int32_t((packed >> 1) & 0x7Fu));
    Put<int32_t>(d, offsetof(New, shiftMethod), int32_t((packed >> 8) & 0xFFu));
    // Translations and rotations, then the scale.
    CopyBytes(s, offsetof(Old, translation), d, offsetof(New, translation),
              offsetof(Old, scale) - offsetof(Old, translation));
    CopyBytes(s, offsetof(Old, scale), d, offsetof(New, scale), sizeof(double));
}

// The last chart datum layout already holds both height-model records.
void ChartDatum203(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrChartDatum203Record;
    using New = sHdrChartDatumRecord;
    // The old words start four bytes into the new head, so the first word of the head keeps its 0.
    CopyBytes(s, offsetof(Old, words), d, offsetof(New, head) + 4, sizeof(Old::words));
    CopyBytes(s, offsetof(Old, heightModels), d, offsetof(New, datumDefs), sizeof(Old::heightModels));
    CopyBytes(s, offsetof(Old, word1160), d, offsetof(New, unused1168), sizeof(int32_t));
}

// The first record alone decides. If it has no link, all records of the old id give way to a
// single new one holding a zero word; if it has a link, or there is none at all, the list stays as
// it is.
void FixRecords(CHdrList& list)
{
    const sHdrEntry* first = list.FindEntry(HdrId::Fix_iQ1xxx, 1);
    if (!first || HasLink(*first))
        return;
    const int32_t zero = 0;
    list.AddRecord(HdrId::Fix_iQ1000, 4, &zero, -1);
    RemoveAllOf(list, HdrId::Fix_iQ1xxx);
}

// Fills number, value and name only; the type is not copied and keeps the 0 of the fresh payload.
void ReferencePointOld(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrReferencePoint29Record;
    using New = sHdrReferencePointRecord;
    CopyBytes(s, offsetof(Old, number), d, offsetof(New, number), sizeof(int32_t));
    CopyBytes(s, offsetof(Old, value), d, offsetof(New, value12), sizeof(float));
    CopyText(s, offsetof(Old, name), New::kNameReadLength, d, offsetof(New, name), sizeof(New::name));
}

void ReferencePointMid(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrReferencePoint182Record;
    using New = sHdrReferencePointRecord;
    // One copy of eight bytes moves two fields, which relies on the type directly following the
    // number in both layouts.
    CopyBytes(s, offsetof(Old, number), d, offsetof(New, number), 2 * sizeof(int32_t)); // number and type
    CopyBytes(s, offsetof(Old, value), d, offsetof(New, value12), sizeof(float));
    CopyText(s, offsetof(Old, name), New::kNameReadLength, d, offsetof(New, name), sizeof(New::name));
}

// Keeps the fields ahead of the method and translates the method code; whatever the layout holds
// after it stays 0.
void SquatModel(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Rec = sHdrSquatModelRecord;
    CopyBytes(s, 0, d, 0, offsetof(Rec, method));
    int32_t code = 0;
    // Even codes count up from 1 and odd ones from 101: 0, 2, 4 become 1, 2, 3, and 1, 3 become
    // 101, 102. Any other code becomes 0.
    switch (Int(s, offsetof(Rec, method)))
    {
    case 0: code = 1; break;
    case 1: code = 101; break;
    case 2: code = 2; break;
    case 3: code = 102; break;
    case 4: code = 3; break;
    default: code = 0; break;
    }
    Put(d, offsetof(Rec, method), code);
}

void SquatTable(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrSquatTable163Record;
    using New = sHdrSquatTableRecord;
    CopyBytes(s, offsetof(Old, number), d, offsetof(New, number), sizeof(int32_t));
    CopyBytes(s, offsetof(Old, table), d, offsetof(New, table), sizeof(New::table));
    // Fixed at 1 for every converted table, not read from the old record.
    Put<int32_t>(d, offsetof(New, word40), 1);
}

void SoundVelocity(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrSoundVelocity35Record;
    using New = sHdrSoundVelocityRecord;
    CopyBytes(s, 0, d, 0, sizeof(Old::head));
    const int32_t w = Int(s, offsetof(Old, number));
    // The sign of the old number picks its slot: 5 gives {-1, 5, -1, -1}, while 0 gives {0, -1,
    // -1, -1} and -2 gives {-2, -1, -1, -1}. Unused slots need an explicit -1, since the zero fill
    // would read as number 0.
    const int32_t numbers[4] = {w < 1 ? w : -1, w < 1 ? -1 : w, -1, -1};
    for (size_t i = 0; i < 4; ++i)
        Put<int32_t>(d, offsetof(New, numbers) + i * sizeof(int32_t), numbers[i]);
    CopyText(s, offsetof(Old, name), Old::kNameReadLength, d, offsetof(New, name), New::kConvertedNameBytes);
}

void SoundVelocitySamples(const sHdrEntry& s, std::vector<BYTE>& d)
{
    using Old = sHdrSoundVelocitySample36Record;
    using New = sHdrSoundVelocitySampleRecord;
    CopyBytes(s, 0, d, 0, sizeof(Old::words));
    // The word at index 4 of the old block supplies the conductivity.
    Put(d, offsetof(New, conductivity), Int(s, offsetof(Old, words) + 4 * sizeof(int32_t)));
}

// Variable nodes get the default standard deviations of their observation
// types; a survey whose summary says so uses the depth default for the middle one.
void VariableNodes(CHdrList& list)
{
    using Old = sHdrVariableNode64Record;
    using New = sHdrVariableNodeRecord;
    const sHdrEntry* summary = list.FindEntry(HdrId::Summary, 1);
    // A list without a summary record does not count as having mode 0, so it gets the default of
    // type 38.
    const bool depthDefault = summary && HdrWords::IntIs(*summary, offsetof(sHdrSummaryRecord, offsetMode), 0);
    // This loop does not use Convert because a Builder is a plain function pointer and could not
    // carry depthDefault along.
    for (const sHdrEntry* e : EntriesOf(list, HdrId::VariableNode_iH5166))
    {
        std::vector<BYTE> p = NewPayload(HdrId::VariableNode_iH51n0);
        // The words around the name stand at the same offsets in both layouts.
        for (size_t at : {offsetof(Old, referencePoint), offsetof(Old, number), offsetof(Old, objectNumber),
                          offsetof(Old, offsetA), offsetof(Old, offsetB), offsetof(Old, offsetZ)})
            CopyBytes(*e, at, p, at, 4);
        // The field size passed is one more than the characters read, so a name of full length
        // keeps all its characters and its closing zero.
        CopyText(*e, offsetof(Old, name), Old::kNameReadLength, p, offsetof(New, name), Old::kNameReadLength + 1);
        Put<float>(p, offsetof(New, sdA), ConvertObsStdDev(37, 0, 0.0));
        Put<float>(p, offsetof(New, sdB), depthDefault ? GetObsTypeDefaultStdDev(8) : ConvertObsStdDev(38, 0, 0.0));
        Put<float>(p, offsetof(New, sdZ), ConvertObsStdDev(39, 0, 0.0));
        list.AddRecord(HdrId::VariableNode_iH51n0, int(p.size()), p.data(), -1);
    }
    RemoveAllOf(list, HdrId::VariableNode_iH5166);
}

// Old single-number records (raw data, eventing) become the current record
// keyed by the number at offset 4.
void NumberedSystems(CHdrList& list, int oldId, int newId)
{
    using New = sHdrNumberedSystemRecord;
    // Records already in the new layout are handled first; the ones added below get their format
    // when they are built.
    Each(list, newId, [](sHdrEntry& e) {
        if (IntIs(e, offsetof(New, eventFormat), 0) && !HasLink(e))
            Write<int32_t>(e, offsetof(New, eventFormat), 1);
    });
    for (const sHdrEntry* e : EntriesOf(list, oldId))
    {
        const int32_t number = Int(*e, offsetof(sHdrSystemNumberRecord, number));
        // A number that already has a new record is skipped. As added records are seen by this
        // search too, two old records with the same number yield one new record, made from the
        // first.
        if (FirstOf(list, newId, [&](const sHdrEntry& r) { return IntIs(r, offsetof(New, number), number); }))
            continue;
        std::vector<BYTE> p = NewPayload(newId);
        // A linked record keeps format 0 together with its link, as its events were recorded in
        // the older format.
        Put<int32_t>(p, offsetof(New, eventFormat), HasLink(*e) ? 0 : 1);
        Put(p, offsetof(New, number), number);
        list.AddRecord(newId, int(p.size()), p.data(), e->Link);
    }
    RemoveAllOf(list, oldId);
}

// Splits each old record into a system record and a channel record that share the number.
void SubBottom(CHdrList& list)
{
    using Old = sHdrSubBottom257Record;
    using New = sHdrSubBottomRecord;
    using Channel = sHdrSubBottomChannelRecord;
    for (const sHdrEntry* e : EntriesOf(list, HdrId::SubBottomProfiling_iQ9004))
    {
        const int32_t number = Int(*e, offsetof(Old, number));
        // If the number already has a system record, neither of the two is added, so an existing
        // system does not gain a second channel here.
        if (FirstOf(list, HdrId::SubBottomProfiling_iQ9005,
                    [&](const sHdrEntry& r) { return IntIs(r, offsetof(New, number), number); }))
            continue;
        std::vector<BYTE> p = NewPayload(HdrId::SubBottomProfiling_iQ9005);
        Put<int32_t>(p, offsetof(New, eventFormat), 1);
        Put(p, offsetof(New, number), number);
        Put(p, offsetof(New, word8), Int(*e, offsetof(Old, word8)));
        Put<int32_t>(p, offsetof(New, word12), 1);
        list.AddRecord(HdrId::SubBottomProfiling_iQ9005, int(p.size()), p.data(), e->Link);
        std::vector<BYTE> q = NewPayload(HdrId::SubBottomProfiling_iQ9005n);
        Put(q, offsetof(Channel, node), Int(*e, offsetof(Old, node)));
        Put(q, offsetof(Channel, number), number);
        list.AddRecord(HdrId::SubBottomProfiling_iQ9005n, int(q.size()), q.data(), -1);
    }
    RemoveAllOf(list, HdrId::SubBottomProfiling_iQ9004);
}

// Searches the current node layout only, so VariableNodes must have run before any caller. Both
// numbers go through Modulo10000 before they are compared, and a record too short to hold a number
// is read as -1.
sHdrEntry* FindNode(CHdrList& list, int number)
{
    const int key = Modulo10000(number);
    return FirstOf(list, HdrId::VariableNode_iH51n0, [&](const sHdrEntry& r) {
        return Modulo10000(Int(r, offsetof(sHdrVariableNodeRecord, number), -1)) == key;
    });
}

// The reference point of the node numbered `nodeNumber`, switched to type 12.
sHdrEntry* DredgeReferencePoint(CHdrList& list, int nodeNumber)
{
    // The way leads from the node to the number of its reference point and from there to the
    // record; null is returned if either is missing. The records searched are those of the current
    // layouts, so the reference point conversions must have run as well.
    const sHdrEntry* node = FindNode(list, nodeNumber);
    if (!node)
        return nullptr;
    const int32_t object = Int(*node, offsetof(sHdrVariableNodeRecord, referencePoint));
    using Ref = sHdrReferencePointRecord;
    sHdrEntry* ref = FirstOf(list, HdrId::ReferencePoint_iH10n0,
                             [&](const sHdrEntry& r) { return IntIs(r, offsetof(Ref, number), object); });
    if (ref && !IntIs(*ref, offsetof(Ref, type), 12))
        Write<int32_t>(*ref, offsetof(Ref, type), 12);
    return ref;
}

// Moves dredge heads and links from the system that owned them to the reference points of its
// nodes. For system 3 with reference points 101 and 102, records of owner 3 get owner 101, and
// each is copied with owner 102; the heads are renamed "Upgraded System 3" and "Upgraded System
// 3(2)".
void Dredging(CHdrList& list)
{
    // Heads and links keep the owning system at the same offset.
    constexpr size_t kOwnerAt = offsetof(sHdrDredgeHeadRecord, owner);
    static_assert(offsetof(sHdrDredgingLinkRecord, owner) == kOwnerAt);
    constexpr size_t kHeadNameAt = offsetof(sHdrDredgeHeadRecord, name);
    constexpr size_t kHeadNameSize = sizeof(sHdrDredgeHeadRecord::name);
    for (int i = 0; i < list.GetCount(); ++i)
    {
        sHdrEntry* sys = list.GetAt(i);
        using Sys = sHdrDredgingSystemRecord;
        if (sys->RecId != HdrId::Dredging_iH9500 || !IntIs(*sys, offsetof(Sys, upgraded), 0))
            continue;
        // Marked before the lookups, so a system is tried once only, even if its first reference
        // point is not found and its heads and links stay as they are.
        Write<int32_t>(*sys, offsetof(Sys, upgraded), 1);
        const int32_t systemNumber = Int(*sys, offsetof(Sys, number));
        const sHdrEntry* first = DredgeReferencePoint(list, Int(*sys, offsetof(Sys, firstNode)));
        if (!first)
            continue;
        const sHdrEntry* second = DredgeReferencePoint(list, Int(*sys, offsetof(Sys, secondNode)));
        const std::string text = "Upgraded System " + std::to_string(systemNumber);
        const int32_t firstNumber = Int(*first, offsetof(sHdrReferencePointRecord, number));
        // Copies are made after the inner loop, not in it: that loop runs to the current end of
        // the list and would otherwise walk over its own copies.
        std::vector<const sHdrEntry*> remembered;
        for (int j = 0; j < list.GetCount(); ++j)
        {
            sHdrEntry* r = list.GetAt(j);
            if ((r->RecId != HdrId::Dredging_iH9510 && r->RecId != HdrId::Dredging_iH951n) ||
                !IntIs(*r, kOwnerAt, systemNumber))
                continue;
            Write(*r, kOwnerAt, firstNumber);
            // PutText checks no bounds, so a head too short for the whole name field keeps its
            // bytes and only changes owner.
            if (r->RecId == HdrId::Dredging_iH9510 && Has(*r, kHeadNameAt, kHeadNameSize))
                PutText(r->data() + kHeadNameAt, kHeadNameSize, text);
            if (second)
                remembered.push_back(r);
        }
        // With one reference point the records simply change owner and nothing is duplicated.
        if (!second)
            continue;
        const int32_t secondNumber = Int(*second, offsetof(sHdrReferencePointRecord, number));
        for (const sHdrEntry* r : remembered)
        {
            const int recId = r->RecId;
            void* copy = list.AddRecord(recId, int(r->Size), r->data(), -1);
            // The new record is expected at the end of the list; the id is compared before the
            // entry is written to.
            sHdrEntry* c = list.GetAt(list.GetCount() - 1);
            if (!copy || c->RecId != recId)
                continue;
            // The source already carries the first reference point as its owner, so the copy has
            // to be given the second one here.
            Write(*c, kOwnerAt, secondNumber);
            if (recId == HdrId::Dredging_iH9510 && Has(*c, kHeadNameAt, kHeadNameSize))
                PutText(c->data() + kHeadNameAt, kHeadNameSize, text + "(2)");
        }
    }
}

// The detail record is tied to its observation by number; null if there is none.
sHdrEntry* FirstObservationDetail(CHdrList& list, int32_t number)
{
    return FirstOf(list, HdrId::Observation_iH54nn,
                   [&](const sHdrEntry& r) { return IntIs(r, offsetof(sHdrObservationDetailRecord, number), number); });
}

// Turns observations of type 60 into type 97 and adds a height record naming the node each one
// points to.
void ObservationType60(CHdrList& list)
{
    constexpr size_t kTypeAt = offsetof(sHdrObservationRecord, type);
    // All or nothing: a single linked observation of type 60 keeps every one of them in the old
    // form.
    if (FirstOf(list, HdrId::Observation_iH52nn,
                [](const sHdrEntry& r) { return IntIs(r, kTypeAt, 60) && HasLink(r); }))
        return;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        sHdrEntry* obs = list.GetAt(i);
        if (obs->RecId != HdrId::Observation_iH52nn || !IntIs(*obs, kTypeAt, 60))
            continue;
        using Height = sHdrGnssHeightRecord;
        using Node = sHdrVariableNodeRecord;
        // Without the node there is nothing to fill a height record from, but the type still
        // changes below.
        if (const sHdrEntry* node = FindNode(list, Int(*obs, offsetof(sHdrObservationRecord, toNode))))
        {
            std::vector<BYTE> p = NewPayload(HdrId::GnssHeight_iH67n0);
            Put(p, offsetof(Height, referencePoint), Int(*node, offsetof(Node, referencePoint)));
            Put(p, offsetof(Height, node), Int(*node, offsetof(Node, number)));
            Put(p, offsetof(Height, systemId), Int(*obs, offsetof(sHdrObservationRecord, systemId)));
            CopyText(*node, offsetof(Node, name), Height::kNameReadLength, p, offsetof(Height, nodeName),
                     sizeof(Height::nodeName));
            list.AddRecord(HdrId::GnssHeight_iH67n0, int(p.size()), p.data(), -1);
            obs = list.GetAt(i); // the list may have moved its entries
        }
        Write<int32_t>(*obs, offsetof(sHdrObservationRecord, type), 97);
        // The detail record repeats the type, so both must change together.
        if (sHdrEntry* detail = FirstObservationDetail(list, Int(*obs, offsetof(sHdrObservationRecord, number))))
            Write<int32_t>(*detail, offsetof(sHdrObservationDetailRecord, type), 97);
    }
}

// Brings each detail record into line with its observation: the type is copied and unset codes are
// replaced. It runs after ObservationType60, so it copies the type 97 and not the 60.
void ObservationPairs(CHdrList& list)
{
    for (const sHdrEntry* obs : EntriesOf(list, HdrId::Observation_iH52nn))
    {
        using Obs = sHdrObservationRecord;
        using Detail = sHdrObservationDetailRecord;
        sHdrEntry* d = FirstObservationDetail(list, Int(*obs, offsetof(Obs, number)));
        if (!d)
            continue;
        const int32_t type = Int(*obs, offsetof(Obs, type));
        Write(*d, offsetof(Detail, type), type);
        if (IntIs(*d, offsetof(Detail, unitType), -1))
            Write<int32_t>(*d, offsetof(Detail, unitType), 25);
        uint8_t flag = 0;
        // A detail record too short to hold the code is left without one.
        if (Read(*d, offsetof(Detail, referenceCode), flag))
        {
            // The order of the two tests matters: for type 51 a code of 255 first becomes 0 and
            // then 1, while for other types it ends as 0. Codes from 1 to 254 pass unchanged.
            if (flag == 255)
                flag = 0;
            if (type == 51 && flag == 0)
                flag = 1;
            Write<uint8_t>(*d, offsetof(Detail, referenceCode), flag);
        }
    }
}

// Moves the first record whose second word is 33 to the end and sets that word to 1: (1,5),
// (2,33), (3,7) becomes (1,5), (3,7), (2,1). Without such a record the list is not touched.
void QualityRecords(CHdrList& list)
{
    const std::vector<const sHdrEntry*> all = EntriesOf(list, HdrId::Quality_iQ55nn);
    CHdrSubList items;
    const sHdrEntry* moved = nullptr;
    using Rec = sHdrQualityRecord;
    for (const sHdrEntry* e : all)
    {
        // Only the first match is taken out; a later record with 33 keeps its place and value.
        if (!moved && IntIs(*e, offsetof(Rec, second), 33))
        {
            moved = e;
            continue;
        }
        Rec r;
        CopyOut(*e, 0, &r, sizeof r);
        items.AddTail(&r, sizeof r);
    }
    if (!moved)
        return;
    const Rec last{Int(*moved, offsetof(Rec, first)), 1};
    items.AddTail(&last, sizeof last);
    list.SetRecords(items, HdrId::Quality_iQ55nn, int(sizeof(Rec)));
}

} // namespace

int GetVersion(const CHdrList& list)
{
    const sHdrEntry* e = FindVersionEntry(list);
    // An empty list counts as current, but a list with records and no version entry gives 0, older
    // than any numbered one.
    if (!e)
        return list.IsEmpty() ? kCurrentVersion : 0;
    const int32_t word = Int(*e, 0);
    // The entry comes in two forms. Below 100 the words are major and minor, so 6 and 20 give 620;
    // otherwise the first word is already the combined number.
    return word < 100 ? word * 100 + Int(*e, 4) : word;
}

unsigned GetBuild(const CHdrList& list)
{
    const sHdrEntry* e = FindVersionEntry(list);
    if (!e)
        return list.IsEmpty() ? unsigned(kCurrentBuild) : 0u;
    // In the combined form the second word is the build. In the older form that word is the minor
    // version, so a fixed build of 2 is reported.
    return Int(*e, 0) > 99 ? unsigned(Int(*e, 4)) : 2u;
}

CString GetVersionText(const CHdrList& list)
{
    CString text;
    // An empty list does not end here, since GetVersion and GetBuild answer for it with the
    // current values.
    if (!FindVersionEntry(list) && !list.IsEmpty())
    {
        text = "< 6.20.0000";
        return text;
    }
    // The words 6 and 20 print as "6.20.0002".
    text.Format("%.2f.%04u", GetVersion(list) / 100.0, GetBuild(list));
    return text;
}

// Returns FALSE if the entry already holds both words, so TRUE tells the caller that the list has
// changed. A missing entry is added.
BOOL SetVersion(CHdrList& list, int versionWord, int secondWord)
{
    sHdrEntry* e = list.FindEntry(kVersionId, 1);
    if (e && IntIs(*e, 0, versionWord) && IntIs(*e, 4, secondWord))
        return FALSE;
    const int32_t words[2] = {versionWord, secondWord};
    if (!e)
    {
        list.AddRecord(kVersionId, 8, words, -1);
        return TRUE;
    }
    Write(*e, 0, words[0]);
    Write(*e, 4, words[1]);
    return TRUE;
}

// Without force an existing version entry is kept whatever it says, and only a list lacking one is
// stamped.
BOOL SetCurrentVersion(CHdrList& list, BOOL force)
{
    if (list.FindEntry(kVersionId, 1) && !force)
        return FALSE;
    return SetVersion(list, kCurrentVersion, kCurrentBuild);
}

// Takes the first two dot-separated parts of the version text as a number: "6.20.3" gives 6.2. A
// missing record, a payload of 608 bytes or less, or a text without a dot gives 0.
double GetMetaDataVersion(const CHdrList& list)
{
    std::string text;
    if (const sHdrEntry* e = list.FindEntry(HdrId::MetaData, 1); e && e->data() && e->Size > 608)
    {
        const char* s = reinterpret_cast<const char*>(e->data()) + 608;
        // The text may run to the end of the payload without a zero, so its length is bounded by
        // the bytes that remain.
        text.assign(s, strnlen(s, e->Size - 608));
    }
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    // Splitting always yields at least one part, the whole text, so fewer than two means that
    // there was no dot.
    if (parts.size() < 2)
        return 0.0;
    return std::stod(parts[0] + "." + parts[1]);
}

// Sets the length unit from a unit record, or meters for null, and degrees as the angle unit in
// both cases. The result tells whether a record was used. No size is passed, so the caller must
// ensure that 48 bytes can be read.
BOOL ApplyUnitRecord(const void* record48, int mode)
{
    if (record48)
    {
        const char* p = static_cast<const char*>(record48);
        // The name may fill its 40 bytes without a closing zero. The factor is copied out bytewise
        // because the payload need not be aligned for a double.
        const std::string name(p, strnlen(p, 40));
        double factor = 0.0;
        std::memcpy(&factor, p + 40, sizeof factor);
        SetUnit(name.c_str(), factor, mode);
    }
    else
    {
        SetUnit(UNIT_METERS);
    }
    SetAngUnit(ANGUNIT_DEGREES);
    return record48 != nullptr;
}

BOOL ApplySurveyUnit(const CHdrList& list)
{
    const sHdrEntry* e = list.FindEntry(kSurveyUnitRecordId, 1);
    // A missing record and one too short for name and factor are treated alike: meters, and FALSE
    // as the result.
    if (!e || !Has(*e, 0, 48))
        return ApplyUnitRecord(nullptr, 1);
    return ApplyUnitRecord(e->data(), 1);
}

// Runs the conversion steps in their fixed order. It does not stamp the version itself;
// SetCurrentVersion is a separate call.
void UpgradeList(CHdrList& list, bool hasEventBlock, int mode)
{
    // Mode 2 treats a list with an event block as if it had none, which allows the steps that
    // change the format of recorded events.
    const bool withoutEvents = !hasEventBlock || mode == 2;

    ApplySurveyUnit(list);
    Convert(list, HdrId::LineName_iHxxxx, HdrId::LineName_iH0000, LineNames, false);
    Convert(list, HdrId::Object_iH021x, HdrId::Object_iH021n, Outline<sHdrObject25Record, sHdrObjectRecord>, false);
    // Comes after the conversion above, so objects from the oldest layout are compacted too.
    if (withoutEvents)
        CompactObjects(list);
    Convert(list, HdrId::Streamer_iH022x, HdrId::Streamer_iH022n, Outline<sHdrStreamer26Record, sHdrStreamerRecord>,
            false);
    Convert(list, HdrId::GunArray_iH023x, HdrId::GunArray_iH023n, Outline<sHdrGunArray27Record, sHdrGunArrayRecord>,
            false);
    Convert(list, HdrId::TowedBuoy_iH024x, HdrId::TowedBuoy_iH024n, Outline<sHdrTowedBuoy28Record, sHdrTowedBuoyRecord>,
            false);
    Convert(list, HdrId::DatumShift_iHx12x, HdrId::DatumShift_iH0120, DatumShift, false);
    Convert(list, HdrId::ChartDatum_iQ1474, HdrId::ChartDatum_iQ0140, ChartDatum203, false);
    FixRecords(list);
    Convert(list, HdrId::ReferencePoint_iH10xx, HdrId::ReferencePoint_iH10n0, ReferencePointOld, false);
    Convert(list, HdrId::ReferencePoint_iH10x0, HdrId::ReferencePoint_iH10n0, ReferencePointMid, false);
    Convert(list, HdrId::SquatModel_iQ10x1, HdrId::SquatModel_iQ10n1, SquatModel, false);
    Convert(list, HdrId::SquatModel_iQ10x2, HdrId::SquatModel_iQ10n2, SquatTable, false);
    Convert(list, HdrId::SoundVelocity_iH15x0, HdrId::SoundVelocity_iH1500, SoundVelocity, false);
    Convert(list, HdrId::SoundVelocity_iH15x1, HdrId::SoundVelocity_iH1501, SoundVelocitySamples, false);
    VariableNodes(list);
    // The conversion runs first, as an argument, and its result tells ApplyEventFormat whether a
    // converted record had a link.
    if (withoutEvents)
        ApplyEventFormat(list, HdrId::Usbl_iQ1682, Convert(list, HdrId::Usbl_iQ16n0, HdrId::Usbl_iQ1682, Usbl, true));
    // A list that keeps its events stops at the intermediate layout, and its existing 205 records
    // are not converted further.
    if (!withoutEvents)
        Convert(list, HdrId::GnssPosition_iH620n, HdrId::GnssPosition_iH62nn, Gnss73To205, true);
    if (withoutEvents)
    {
        // The 205s first: a 73 becomes a 205 behind the existing ones before
        // the 205s become 258s, and lookups take the first match.
        bool anyLink = Convert(list, HdrId::GnssPosition_iH62nn, HdrId::GnssPosition_iH6282, GnssFrom205, true);
        // Convert has to stand left of the ||; on the right it would be skipped whenever the 205s
        // had a link, and the 73s would stay unconverted.
        anyLink = Convert(list, HdrId::GnssPosition_iH620n, HdrId::GnssPosition_iH6282, GnssFrom73, true) || anyLink;
        ApplyEventFormat(list, HdrId::GnssPosition_iH6282, anyLink);
    }
    NumberedSystems(list, HdrId::RawData_iQ9000, HdrId::RawData_iQ9001);
    NumberedSystems(list, HdrId::EventingOld_iQ8601, HdrId::Eventing_iQ8602);
    SubBottom(list);
    // Needs the variable nodes and reference points in their current layouts, which the steps
    // above provide.
    Dredging(list);
    ObservationType60(list);
    ObservationPairs(list);
    ApplyEllipsoidUnits(list);
    AddDefaultDatumShift(list);
    UpgradeProjection(list);
    if (list.CountRecords(HdrId::ChartDatum_iQ0140) > 0)
        NormaliseChartDatum(list);
    CompleteDatumShifts(list);
    QualityRecords(list);
}

BOOL LoadUpgraded(CHdrList& list, CFile& file, BOOL report, int mode)
{
    // Loaded and upgraded apart from the caller's list, which changes only when
    // both succeed.
    CHdrList loaded;
    bool hasEventBlock = false;
    // Load also reports whether the file has an event block, which UpgradeList needs to choose its
    // steps.
    if (!loaded.Load(file, report, &hasEventBlock))
        return FALSE;
    // Mode 0 delivers the records as they were loaded, without any conversion.
    if (mode != 0)
        UpgradeList(loaded, hasEventBlock, mode);
    list.Swap(loaded);
    return TRUE;
}

} // namespace HdrUpgrade
