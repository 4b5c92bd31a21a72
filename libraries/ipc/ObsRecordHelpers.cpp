/*
 * Answers questions about raw observation records through switches on the record type that pick
 * fixed byte offsets, sizes or keys. Records stay untyped bytes: RecordInt and RecordSystemTime
 * copy single fields out, and the public functions build on them without any shared state. A
 * record type that a switch does not name falls to its default, so a new type has to be entered in
 * each switch that should know it. The TimeAtReference functions stand apart and only shift a
 * given time.
 */
#include "libraries/ipc/ObsRecordHelpers.h"

#include "libraries/core/TimeConversion.h"
#include "platform/win32/SystemTime.h"

#include <cstdlib>
#include <cstring>

// RecordSystemTime copies sizeof st bytes, so this size decides how much of a record it reads. In
// type 9, for example, the tag fills bytes 0 to 15 and the source key follows at 16.
static_assert(sizeof(SYSTEMTIME) == 16, "record time tags are 16 bytes");

namespace
{
// Copied with memcpy because a record pointer need not be aligned for an int32. The caller answers
// for offset + 4 bytes being readable.
int32_t RecordInt(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
    return value;
}

CRUXTime RecordSystemTime(const void* record, size_t offset)
{
    SYSTEMTIME st{};
    std::memcpy(&st, static_cast<const char*>(record) + offset, sizeof st);
    return CRUXTime(SystemTimeToMjdTime(st));
}

// Shared body of the three public functions, with k as the wanted point. With k = 2, reference 0,
// p = 0.5 and q = 10 the result is base + 20.5 seconds; with k = 0 and reference 2 it is base -
// 19.5 seconds.
int TimeAtReferencePoint(int k, CRUXTime& out, int reference, const CRUXTime& base, double p, double q)
{
    out = base;
    // The mask makes a negative reference large, so the one test below catches it too: -1 becomes
    // 65535 and returns 65533.
    const int r = reference & 0xFFFF;
    if (r > 2)
        return r - 2;
    out += p + (k - r) * q;
    return 0;
}
} // namespace

// Needs no record: b counts for type 6 only and a for type 26 only. Type 6 with b = 12 gives
// -1000012, which for b from 0 up stays clear of the fixed keys -10001 to -10007.
int GetSpecialSourceKey(int recordType, int a, int b)
{
    switch (recordType)
    {
    case 6: return -1000000 - b;
    case 7: return -10003;
    case 8: return -10004;
    case 23: return -10001;
    case 26: return -a;
    case 41: return -10006;
    case 64: return -10007;
    case 68: return -10002;
    case 99: return -10005;
    default: return 0;
    }
}

// The constant keys must stay equal to those of GetSpecialSourceKey for the same types. Type 26
// differs between the two: here the key is read from the record as it stands, there it is -a. A
// result of 0 means no known key field or a stored 0.
int GetRecordSourceKey(int recordType, const void* record, int extra)
{
    if (!record)
        return 0;
    switch (recordType)
    {
    case 6: return -1000000 - extra;
    case 7: return -10003;
    case 8: return -10004;
    case 23: return -10001;
    case 41: return -10006;
    case 68: return -10002;
    case 99: return -10005;
    case 9:
    case 10:
    case 11:
    case 24:
    case 25:
    case 26:
    case 39:
    case 40:
    case 49:
    case 54:
    case 59:
    case 69:
    case 73:
    case 84:
    case 86:
    case 89:
    case 110: return RecordInt(record, 16);
    case 35: return RecordInt(record, 32);
    case 48:
    case 55:
    case 83:
    case 91:
    case 100:
    case 123: return RecordInt(record, 20);
    case 87: return RecordInt(record, 8);
    case 115:
    case 116: return RecordInt(record, 4);
    default: return 0;
    }
}

// Adds to the set without clearing it, so keys of several records can be gathered. Equal keys
// merge, so a record with three key fields may add fewer than three. The first offset of each list
// is the one GetRecordSourceKey reads.
void CollectRecordSourceKeys(std::set<int>& keys, int recordType, const void* record, int extra)
{
    if (!record)
        return;
    switch (recordType)
    {
    case 35:
        for (size_t at : {32, 48, 64})
            keys.insert(RecordInt(record, at));
        return;
    case 39:
        for (size_t at : {16, 32, 48})
            keys.insert(RecordInt(record, at));
        return;
    case 40:
    case 49:
        for (size_t at : {16, 36, 52})
            keys.insert(RecordInt(record, at));
        return;
    case 11:
    case 86: keys.insert(RecordInt(record, 16)); return;
    // Types that GetRecordSourceKey does not know put the key 0 into the set.
    default: keys.insert(GetRecordSourceKey(recordType, record, extra));
    }
}

CRUXTime GetRecordTime(int recordType, const void* record)
{
    if (!record)
        return CRUXTime();
    switch (recordType)
    {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 23:
    case 24:
    case 25:
    case 26:
    case 35:
    case 39:
    case 40:
    case 49:
    case 54:
    case 59:
    case 64:
    case 68:
    case 69:
    case 73:
    case 84:
    case 86:
    case 89:
    case 99:
    case 110: return RecordSystemTime(record, 0);
    case 41: return RecordSystemTime(record, 32);
    case 48:
    case 55:
    case 83:
    case 91:
    case 100:
    case 123: return RecordSystemTime(record, 2);
    case 115: return RecordSystemTime(record, 40);
    case 116: return RecordSystemTime(record, 24);
    case 87: {
        // This type holds its time as a day number and seconds instead of a SYSTEMTIME. The two
        // are copied one by one, so the layout of sMjdTime need not match the record.
        sMjdTime mjd;
        std::memcpy(&mjd.day, static_cast<const char*>(record) + 16, sizeof mjd.day);
        std::memcpy(&mjd.seconds, static_cast<const char*>(record) + 24, sizeof mjd.seconds);
        return CRUXTime(mjd);
    }
    default: return CRUXTime();
    }
}

int GetObsRecordSize(int recordType, const void* record, int64_t limit)
{
    if (!record)
        return 0;
    // Stays 0 for the types of constant size; the others set it to the part before their counted
    // data, so that a negative count shows as a size below it.
    int64_t fixed = 0;
    int64_t size = 0;
    // Widened before the multiplications: 48 * 100000000 would overflow an int32, but here gives
    // 4800000000 and fails the limit test.
    const auto at = [record](size_t offset) { return static_cast<int64_t>(RecordInt(record, offset)); };
    switch (recordType)
    {
    case 6: size = 240; break;
    case 7: size = 152; break;
    case 8: size = 32; break;
    case 9:
    case 11:
    case 86:
    case 116: size = 56; break;
    case 10: size = 160; break;
    case 23: size = 72; break;
    case 24:
    case 69: size = 64; break;
    case 25:
    case 41: size = 128; break;
    case 26:
    case 68:
    case 99: size = 20; break;
    case 35: size = 256; break;
    case 39: size = 96; break;
    case 40:
    case 49:
    case 91: size = 120; break;
    case 48: size = 80; break;
    case 54: size = 232; break;
    case 64: size = 28; break;
    case 115: size = 176; break;
    case 117: size = 24; break;
    case 55:
    case 83:
        fixed = 80;
        // A count of 3 gives 80 + 48 * 3 = 224 bytes.
        size = fixed + 48 * at(76);
        break;
    case 59:
        fixed = 112;
        // With 2 at byte 56 and 5 at byte 52 this is 112 + 4 * 23 = 204 bytes.
        size = fixed + 4 * (9 * at(56) + at(52));
        break;
    case 73:
    case 110:
        fixed = 104;
        size = fixed + at(56);
        break;
    case 84:
        fixed = 32;
        size = fixed + at(28);
        break;
    case 87:
        fixed = 40;
        size = fixed + at(32);
        break;
    case 89:
        fixed = 28;
        size = fixed + at(24);
        break;
    case 100:
        fixed = 280;
        // Only the magnitude of the field at 104 counts: -256 there and 1000 at byte 100 give
        // 256280 bytes. The widened value also lets the smallest int32 be negated.
        size = fixed + std::llabs(at(104)) * at(100);
        break;
    case 123:
        fixed = 60;
        size = fixed + 120 * at(52);
        break;
    default: return 0;
    }
    // Counts come from the module that wrote the record: a size that cannot be
    // a record of this type, or that passes the block, is no size at all.
    if (size < fixed || size > limit || size > INT32_MAX)
        return 0;
    return static_cast<int>(size);
}

// The types that no record carries are turned away before the switch because its default is 11,
// not 0: type 16 gives 0, type 1 gives 11. A type above 113 needs the upper bound raised as well
// as a case.
int RecordTypeOfObsType(int t)
{
    if (t < 1 || t > 113)
        return 0;
    if ((t >= 14 && t <= 19) || (t >= 24 && t <= 29) || (t >= 37 && t <= 39) || t == 58 || t == 62 || t == 77 ||
        t == 89)
        return 0;
    switch (t)
    {
    case 20: return 9;
    case 30:
    case 31:
    case 32:
    case 68:
    case 69: return 35;
    case 33: return 10;
    case 34: return 23;
    case 35: return 6;
    case 36: return 26;
    case 41: return 7;
    case 42: return 8;
    case 43:
    case 44:
    case 45: return 39;
    case 46:
    case 47:
    case 48: return 40;
    case 50:
    case 80: return 48;
    case 53: return 54;
    case 54:
    case 64:
    case 65: return 55;
    case 55: return 59;
    case 60: return 69;
    case 63:
    case 98:
    case 112: return 73;
    case 73: return 83;
    case 74: return 84;
    case 75: return 87;
    case 76: return 91;
    case 78:
    case 79: return 89;
    case 90: return 100;
    case 96: return 110;
    case 110: return 115;
    case 111: return 116;
    case 113: return 123;
    default: return 11;
    }
}

// 0 is returned both for a type without this field and for a field that holds 0.
int GetRecordAuxField(int recordType, const void* record)
{
    if (!record)
        return 0;
    switch (recordType)
    {
    case 48:
    case 55:
    case 83: return RecordInt(record, 72);
    case 73:
    case 110: return RecordInt(record, 36);
    case 100: return RecordInt(record, 28);
    case 123: return RecordInt(record, 56);
    default: return 0;
    }
}

bool IsFlaggedRecord73(int recordType, const void* record)
{
    // The type is tested before the read because byte 20 means something else in other types; in
    // type 48 it starts the source key.
    return recordType == 73 && record && (RecordInt(record, 20) & 0x20) != 0;
}

// The record is looked at for type 73 only, so the other types are answered even with a null
// pointer.
bool IsListedRecordType(int recordType, const void* record)
{
    switch (recordType)
    {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 26:
    case 35:
    case 39:
    case 40:
    case 41:
    case 49:
    case 68:
    case 69:
    case 86:
    case 89:
    case 115:
    case 116: return true;
    case 73: return IsFlaggedRecord73(recordType, record);
    default: return false;
    }
}

// With reference 1 and q = 10, the three functions give base + p - 10, base + p and base + p + 10
// seconds.
int TimeAtReference0(CRUXTime& out, int reference, const CRUXTime& base, double p, double q)
{
    return TimeAtReferencePoint(0, out, reference, base, p, q);
}

int TimeAtReference1(CRUXTime& out, int reference, const CRUXTime& base, double p, double q)
{
    return TimeAtReferencePoint(1, out, reference, base, p, q);
}

int TimeAtReference2(CRUXTime& out, int reference, const CRUXTime& base, double p, double q)
{
    return TimeAtReferencePoint(2, out, reference, base, p, q);
}
