/*
 * Translates records between layouts by moving fields from one set of byte offsets to another.
 * GNSS and USBL records are converted one way, into a zeroed local that is copied out last, so
 * source and target may share memory. System and definition records convert both ways; the sSysDef
 * converters write the target while still reading the source and need separate buffers. Going back
 * to a smaller layout drops whatever it has no place for.
 */
#include "libraries/database/HdrConverters.h"

#include <algorithm>
#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HeightModel.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

using Bytes = unsigned char;

template <typename T> T Get(const void* rec, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const Bytes*>(rec) + offset, sizeof v);
    return v;
}
// The type T decides how many bytes are written, so callers name it where a literal would
// otherwise be taken as int.
template <typename T> void Set(void* rec, size_t offset, T v)
{
    std::memcpy(static_cast<Bytes*>(rec) + offset, &v, sizeof v);
}

void Copy(void* dst, size_t dstOffset, const void* src, size_t srcOffset, size_t n)
{
    std::memcpy(static_cast<Bytes*>(dst) + dstOffset, static_cast<const Bytes*>(src) + srcOffset, n);
}

using Rec258 = sHdrGnssPosition258Record;

// The system number, the two further keys and the object number open every
// GNSS position layout alike.
template <class Old> void CarryPositionHead(Rec258& rec, const Old& old)
{
    rec.gnssSystem = old.gnssSystem;
    rec.key2 = old.key2;
    rec.key3 = old.key3;
    rec.objectNumber = old.objectNumber;
}

// A text of at most maxChars characters of the source field, terminated, into
// a zeroed field with room for them.
template <size_t N, size_t M> void CopyName(char (&dst)[N], const char (&src)[M], size_t maxChars)
{
    static_assert(N > 0);
    // The smallest of the three limits wins: a 32-byte source, a 16-byte target and a maxChars of
    // 20 allow 15 characters, leaving room for the terminator.
    const size_t n = strnlen(src, std::min({maxChars, M, N - 1}));
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace

void ConvertGnssPosition73To258(void* t, const void* s)
{
    sHdrGnssPosition73Record old;
    std::memcpy(&old, s, sizeof old);
    sHdrGnssPosition258Record rec{};
    rec.eventFormat = -1; // its recorded events keep the oldest layout
    CarryPositionHead(rec, old);
    std::memcpy(rec.carried608, old.carried16, sizeof rec.carried608);
    for (int i = 0; i < 3; ++i)
        rec.stdDev[i] = ConvertObsStdDev(30 + i, 0, 0.0);
    CopyName(rec.name, old.name, Rec258::kNameReadLength);
    // System numbers from 5 up are passed on less 4, so 5 gives 1 and 7 gives 3; lower numbers
    // give 0.
    BuildHeightModelRecord(&rec.heightModel, old.gnssSystem >= 5 ? old.gnssSystem - 4 : 0, 0, 0.0, 0.0);
    std::memcpy(t, &rec, sizeof rec);
}

void ConvertGnssPosition205To258(void* t, const void* s)
{
    sHdrGnssPosition205Record old;
    std::memcpy(&old, s, sizeof old);
    sHdrGnssPosition258Record rec{};
    rec.eventFormat = 0; // its recorded events keep the layout of 205
    CarryPositionHead(rec, old);
    std::memcpy(rec.carried608, old.carried592, sizeof rec.carried608);
    for (int i = 0; i < 3; ++i)
        rec.stdDev[i] = float(UnitsToMeters(old.stdDev[i]));
    CopyName(rec.name, old.name, Rec258::kNameReadLength);
    rec.heightModel = old.heightModel;
    std::memcpy(t, &rec, sizeof rec);
}

void ConvertUsbl128To260(void* t, const void* s)
{
    sHdrUsbl128Record old;
    std::memcpy(&old, s, sizeof old);
    // Fields without a source stay zero. A format word of 0 maps id 260 to event id 86, the one id
    // 128 uses.
    sHdrUsbl260Record rec{};
    rec.key1 = old.key1;
    rec.key2 = old.key2;
    rec.otherNode = old.otherNode;
    CopyName(rec.label1, old.label1, sHdrUsbl128Record::kLabelReadLength);
    CopyName(rec.label2, old.label2, sHdrUsbl128Record::kLabelReadLength);
    std::memcpy(t, &rec, sizeof rec);
}

// The old 148 bytes move up by 8, to bytes 8 to 155. The size and version are set last because the
// memset would erase them.
void ConvertSystem148To776(sSysDef* target, const void* old)
{
    std::memset(target, 0, sizeof *target);
    Copy(target, 8, old, 0, 72);
    Copy(target, 80, old, 72, 76);
    target->name[75] = 0;
    target->recordSize = 776;
    target->version = 2;
}

void ConvertSystem776To148(void* old, const sSysDef* source)
{
    Copy(old, 0, source, 8, 72);
    Copy(old, 72, source, 80, 76);
    static_cast<Bytes*>(old)[147] = 0;
}

void ConvertSystem512To776(sSysDef* target, const void* old)
{
    std::memset(target, 0, sizeof *target);
    Copy(target, 8, old, 0, 72);
    Copy(target, 80, old, 72, 76);
    target->name[75] = 0;
    Copy(target, 156, old, 148, 260);
    Set(target, 680, Get<int32_t>(old, 416));
    Set(target, 684, Get<int32_t>(old, 420));
    Set(target, 688, Get<int32_t>(old, 424));
    Set(target, 692, Get<int32_t>(old, 428));
    static_cast<Bytes*>(static_cast<void*>(target))[696] = static_cast<const Bytes*>(old)[432];
    target->recordSize = 776;
    target->version = 2;
}

// Bytes 409 to 411 and 433 to 511 of the old record are not written and keep what the buffer held.
// Byte 408 and the word at 412 get constants, as the forward conversion does not carry them over.
void ConvertSystem776To512(void* old, const sSysDef* source)
{
    Copy(old, 0, source, 8, 72);
    Copy(old, 72, source, 80, 76);
    Copy(old, 148, source, 156, 260);
    static_cast<Bytes*>(old)[408] = 0;
    Set<int32_t>(old, 412, 1);
    for (int i = 0; i < 4; ++i)
        Set(old, size_t(416 + 4 * i), Get<int32_t>(source, size_t(680 + 4 * i)));
    static_cast<Bytes*>(old)[432] = static_cast<const Bytes*>(static_cast<const void*>(source))[696];
}

namespace
{

// Fields that keep their meaning between the 768- and 568-byte layouts:
// (new offset, old offset, size).
struct FieldMap
{
    size_t to, from, size;
};
// Both directions walk this table, so a changed row affects reading and writing alike, and ranges
// must not overlap in either layout.
const FieldMap kEsDtmFields[] = {
    {8, 4, 4},     {12, 304, 4},   {16, 20, 4},   {20, 61, 227}, {248, 288, 4},  {252, 292, 4}, {256, 296, 4},
    {260, 300, 4}, {264, 312, 8},  {272, 320, 8}, {280, 336, 8}, {288, 344, 8},  {296, 360, 8}, {304, 368, 8},
    {312, 384, 8}, {320, 396, 31}, {352, 428, 4}, {360, 432, 8}, {368, 440, 8},  {376, 448, 8}, {384, 456, 4},
    {388, 464, 4}, {392, 472, 8},  {400, 480, 8}, {408, 488, 4}, {412, 492, 4},  {416, 496, 4}, {424, 24, 8},
    {432, 32, 8},  {440, 504, 4},  {444, 508, 4}, {448, 536, 4}, {452, 540, 4},  {456, 560, 4}, {460, 564, 4},
    {464, 427, 1}, {465, 333, 1},  {466, 334, 1}, {467, 335, 1}, {468, 512, 20}, {488, 544, 4}, {496, 552, 8},
    {504, 44, 17},
};

// Option bits and the old words that set them (each when the word is 1 or more).
struct OptionFlag
{
    int bit;
    size_t oldWord;
};
const OptionFlag kOptionFlags[] = {{13, 16}, {14, 40}, {2, 308},  {3, 328}, {4, 352},
                                   {5, 376}, {6, 392}, {15, 460}, {7, 500}, {8, 532}};

} // namespace

void ConvertOldDefinitionRecord(sEsDtmDef* target, const void* old)
{
    std::memset(target, 0, sizeof *target);
    Set<uint16_t>(target, 4, 1);
    for (const FieldMap& f : kEsDtmFields)
        Copy(target, f.to, old, f.from, f.size);
    // Ends the 31 bytes copied to 320 to 350. The old byte after them, 427, is a field of its own
    // and goes to 464.
    target->bytes[351] = 0;
    // The mask carries bits 0, 1, 16 and 17 over unchanged. The bits added below, 12, 18 and those
    // in kOptionFlags, are all different, so no source disturbs another.
    uint32_t options = uint32_t(Get<int32_t>(old, 12)) & 0x30003u;
    if (Get<int32_t>(old, 8) > 0)
        options |= 1u << 12;
    for (const OptionFlag& f : kOptionFlags)
        if (Get<int32_t>(old, f.oldWord) >= 1)
            options |= 1u << f.bit;
    if (static_cast<const Bytes*>(old)[332] != 0)
        options |= 1u << 18;
    Set(target, 760, options);
}

// Builds the record in a local, so the target needs no particular alignment and may overlap the
// source.
void ConvertOldDefinitionRecordCopy(void* target, const void* old568)
{
    sEsDtmDef local;
    ConvertOldDefinitionRecord(&local, old568);
    std::memcpy(target, &local, sizeof local);
}

// A source without the value 1 at byte 4, which the forward conversion writes, leaves the old
// record untouched, and the caller gets no sign of it.
void ConvertEsDtm768To568(void* old, const sEsDtmDef* source)
{
    if (Get<uint16_t>(source, 4) != 1)
        return;
    Set<int32_t>(old, 0, 568);
    for (const FieldMap& f : kEsDtmFields)
        Copy(old, f.from, source, f.to, f.size);
    const uint32_t options = Get<uint32_t>(source, 760);
    Set<int32_t>(old, 12, int32_t(options & 0x30003u));
    Set<int32_t>(old, 8, (options >> 12) & 1u ? 1 : 0);
    // Only on or off survives the round trip: an old word of 5 sets its bit and comes back as 1, a
    // negative one as 0.
    for (const OptionFlag& f : kOptionFlags)
        Set<int32_t>(old, f.oldWord, (options >> f.bit) & 1u ? 1 : 0);
    static_cast<Bytes*>(old)[332] = (options >> 18) & 1u ? 1 : 0;
}
