/*
 * Answers questions about a record from its numeric id: name, payload size, keys and label for
 * header records, size and time stamp for event records. Fixed facts come from a table indexed by
 * id or from switch statements; variable ones are read from the raw payload at byte offsets chosen
 * by id. A header record's id, with its format word for some ids, leads to an event id, which then
 * selects the size and time layout. Functions given a bare pointer cannot know the buffer's
 * length, so the caller must pass a complete record.
 */
#include "libraries/database/HdrCatalogue.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "libraries/database/HdrList.h"
#include "libraries/core/TimeConversion.h"
#include "platform/win32/SystemTime.h"

namespace
{

// One row of kHdrRecords, which is indexed directly by record id. A row's position is its id, so
// the included table must hold kHdrRecordIdCount rows in id order.
struct HdrRecordInfo
{
    const char* code;
    const char* name;
    int size;
};

#include "libraries/database/HdrCatalogueTable.inc"

bool InRange(int recId)
{
    return recId >= 0 && recId < kHdrRecordIdCount;
}

// The index counts 4-byte words, not bytes: index 11 reads bytes 44 to 47. The memcpy avoids a
// misaligned or wrongly typed access to the raw payload.
int32_t Word(const void* payload, int index)
{
    int32_t v;
    std::memcpy(&v, static_cast<const char*>(payload) + 4 * index, 4);
    return v;
}

uint32_t U32At(const void* record, int offset)
{
    uint32_t v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, 4);
    return v;
}

uint16_t U16At(const void* record, int offset)
{
    uint16_t v;
    std::memcpy(&v, static_cast<const char*>(record) + offset, 2);
    return v;
}

// Text stored in a fixed payload: it ends at its terminator or at the end of
// the record's payload, whichever comes first.
CString TextAt(int recId, const void* payload, int offset)
{
    // The table's size bounds the search, so an id of size 0 gives an empty text without touching
    // the payload.
    const int size = GetHdrRecordSize(recId);
    if (offset >= size)
        return CString();
    const char* p = static_cast<const char*>(payload) + offset;
    const void* nul = std::memchr(p, 0, size_t(size - offset));
    const size_t len = nul ? size_t(static_cast<const char*>(nul) - p) : size_t(size - offset);
    return CString(std::string(p, len).c_str());
}

bool OneOf(int v, std::initializer_list<int> list)
{
    for (int x : list)
        if (x == v)
            return true;
    return false;
}

// How an event's variable part is measured: the name gives the count's type, its multiplier, its
// byte offset and, after Plus, the base it is added to. Where that base is below the fixed size,
// the stored length has to cover the rest of the fixed part too.
enum class Tail
{
    None,
    U16Times32At20,
    U16Times24At18,
    U32At32Plus40,
    Gun,
    U32At24Plus32,
    U32At28Plus32,
    U32At80Plus88
};

struct EventSizeInfo
{
    int fixed;
    Tail tail;
};

EventSizeInfo EventSize(int id)
{
    switch (id)
    {
    case 83:
    case 86:
    case 87:
    case 96: return {64, Tail::None};
    case 85:
    case 104:
    case 150:
    case 156: return {24, Tail::None};
    case 94:
    case 117: return {40, Tail::None};
    case 98: return {104, Tail::None};
    case 102: return {72, Tail::None};
    case 115: return {256, Tail::None};
    case 116: return {120, Tail::None};
    case 145: return {40, Tail::U16Times32At20};
    case 172: return {40, Tail::U16Times24At18};
    case 255: return {40, Tail::U32At32Plus40};
    case 146:
    case 250: return {216, Tail::None};
    case 148: return {136, Tail::Gun};
    case 152: return {48, Tail::None};
    case 158: return {32, Tail::U32At24Plus32};
    case 175:
    case 186: return {32, Tail::U32At28Plus32};
    case 165: return {160, Tail::None};
    case 178: return {312, Tail::None};
    case 211:
    case 227:
    case 242: return {152, Tail::None};
    case 216: return {56, Tail::None};
    case 222:
    case 232: return {112, Tail::None};
    case 223:
    // Base 32 against 112 fixed bytes: a stored length of 80 means the fixed part alone, and 100
    // gives a total of 132.
    case 224: return {112, Tail::U32At28Plus32};
    case 235: return {320, Tail::U32At32Plus40};
    case 239: return {88, Tail::U32At80Plus88};
    case 252: return {96, Tail::None};
    case 259: return {288, Tail::None};
    case 261: return {128, Tail::None};
    case 263: return {92, Tail::U32At28Plus32};
    default: return {0, Tail::None};
    }
}

// Offset of the event's sMjdTime and of its SYSTEMTIME copy (-1: none).
struct EventTimeInfo
{
    int mjd;
    int systemTime;
};

// Readers take the time from mjd; systemTime serves SetEventRecordTime alone, which writes both
// copies. An id without a case has no time and gets -1 for both.
EventTimeInfo EventTime(int id)
{
    switch (id)
    {
    case 83:
    case 85:
    case 104:
    case 150:
    case 156:
    case 158:
    case 175:
    case 186:
    case 232:
    case 239:
    case 255: return {8, -1};
    case 148: return {8, 24};
    case 211:
    case 222:
    case 223:
    case 224:
    case 263: return {8, 34};
    case 227:
    case 259:
    case 261: return {8, 32};
    case 235: return {8, 42};
    case 86:
    case 87:
    case 96:
    case 242: return {48, -1};
    case 94:
    case 117:
    case 145:
    case 172:
    case 252: return {24, -1};
    case 152:
    case 216: return {32, -1};
    case 250: return {40, -1};
    case 98: return {72, -1};
    case 102: return {56, -1};
    case 115: return {240, -1};
    case 116: return {104, -1};
    case 146: return {200, -1};
    case 165: return {128, -1};
    case 178: return {296, -1};
    default: return {-1, -1};
    }
}

} // namespace

CString GetHdrRecordName(int recId, BOOL code)
{
    if (!InRange(recId))
    {
        CString s;
        s.Format("Unsupported (%d)", recId);
        return s;
    }
    return CString(code ? kHdrRecords[recId].code : kHdrRecords[recId].name);
}

int GetHdrRecordSize(int recId)
{
    // Starts at 1, so id 0 has a name but reports size 0.
    if (recId < 1 || recId >= kHdrRecordIdCount)
        return 0;
    return kHdrRecords[recId].size;
}

// Fetches up to three identifying words of a payload, each id list standing for one placement of
// the keys. A key the layout lacks, an unlisted id or a null payload gives -1, and each output
// pointer may be null. The payload must reach the highest word its branch reads: word 10, for
// example, needs 44 bytes.
void GetHdrRecordKeys(int recId, const void* payload, int* key1, int* key2, int* key3)
{
    int k[3] = {-1, -1, -1};
    const bool wantKey2 = key2 != nullptr;
    auto w = [&](int i) { return Word(payload, i); };
    if (payload != nullptr)
    {
        if (OneOf(recId, {12,  13,  30,  31,  32,  33,  66,  67,  69,  72,  126, 138, 143, 147, 155, 157,
                          173, 177, 185, 187, 189, 193, 194, 197, 207, 213, 214, 229, 256, 268, 269}))
        {
            k[0] = w(0);
        }
        else if (OneOf(recId,
                       {39, 54, 55, 56, 57, 58, 59, 60, 61, 127, 129, 188, 195, 202, 206, 230, 246, 247, 248, 270}))
        {
            k[0] = w(0);
            k[1] = w(1);
        }
        else if (recId == HdrId::Observation_iH52nn)
        {
            k[0] = w(1);
            // This key lies at byte 44, far behind the first, and is read only on request, so a
            // caller without key2 needs fewer payload bytes.
            if (wantKey2)
                k[1] = w(11);
        }
        else if (OneOf(recId, {68,  77,  131, 171, 201, 208, 209, 210, 212, 220, 221, 225,
                               231, 238, 240, 243, 249, 251, 253, 254, 257, 262, 264, 265}))
        {
            k[0] = w(1);
        }
        else if (OneOf(recId, {70, 174, 219, 226, 234, 241, 266}))
        {
            k[0] = w(1);
            k[1] = w(2);
        }
        else if (recId == HdrId::GnssSystem)
        {
            k[0] = w(0);
            if (wantKey2)
                k[1] = w(4);
        }
        else if (OneOf(recId, {73, 128, 205}))
        {
            k[0] = w(0);
            k[1] = w(1);
            k[2] = w(2);
        }
        else if (recId == HdrId::GnssHeight_iH67n0)
        {
            k[0] = w(2);
            k[1] = w(3);
        }
        else if (recId == HdrId::DgpsSource_iQ65nn)
        {
            k[0] = w(0);
            k[1] = w(2);
        }
        else if (OneOf(recId, {166, 167, 168, 169, 267}))
        {
            k[0] = w(10);
        }
        else if (recId == HdrId::DgpsSource_iH65nn)
        {
            k[0] = w(1);
            if (wantKey2)
                k[1] = w(5);
        }
        else if (recId == HdrId::FixedNode_iH5000)
        {
            k[0] = w(0);
            // Adding 1 in unsigned arithmetic lets the largest int wrap instead of overflowing. A
            // stored -1 becomes 0 and a stored 4 becomes 5.
            if (wantKey2)
                k[1] = int(uint32_t(w(8)) + 1u);
        }
        else if (OneOf(recId, {217, 228}))
        {
            k[0] = w(2);
        }
        else if (OneOf(recId, {244, 245}))
        {
            k[0] = w(4);
            k[1] = w(2);
        }
        else if (recId == HdrId::GnssPosition_iH6282)
        {
            k[0] = w(2);
            k[1] = w(3);
            k[2] = w(4);
        }
        else if (recId == HdrId::Usbl_iQ1682)
        {
            k[0] = w(1);
            k[1] = w(2);
            k[2] = w(3);
        }
    }
    if (key1)
        *key1 = k[0];
    if (key2)
        *key2 = k[1];
    if (key3)
        *key3 = k[2];
}

// Returns a fixed caption, the text stored at the id's offset, or the record's code when there is
// no offset or no payload. An empty stored text is returned as it is, without falling back to the
// code.
CString GetHdrRecordLabel(int recId, const void* payload)
{
    int offset = -1;
    switch (recId)
    {
    case 39:
    case 58:
    case 65:
    case 72:
    case 200:
    case 201: offset = 8; break;
    case 56:
    case 66:
    case 128: offset = 12; break;
    case 69:
    case 204: offset = 4; break;
    case 71: offset = 39; break;
    case 73: offset = 28; break;
    case 77: offset = 27; break;
    case 193: offset = 100; break;
    case 205: offset = 616; break;
    case 219: offset = 32; break;
    case 220:
    case 260: offset = 16; break;
    case 221:
    case 244:
    case 245: offset = 20; break;
    case 226: offset = 72; break;
    case 258: offset = 632; break;
    case 126: return CString("--- Cycle Record");
    case 149: return CString("--- Heartbeat");
    case 151: return CString("--- Version Info");
    case 159: return CString("--- Last Used ID's");
    case 161: return CString("--- Last Used ID's (extension)");
    case 271: return CString("--- Last Used ID's (extension 2)");
    case 195:
    case 202: return CString("-");
    case 215: return CString("--- Fix Info");
    case 241: return CString("--- PPS");
    case 249:
    case 251: {
        CString s;
        s.Format(recId == HdrId::PpsTimetag_iQ1007 ? "PPS timetag %d" : "PPS pulse %d", payload ? Word(payload, 1) : 0);
        return s;
    }
    default: break;
    }
    if (offset >= 0 && payload != nullptr)
        return TextAt(recId, payload, offset);
    return GetHdrRecordName(recId, TRUE);
}

int GetEventRecordId(const sHdrEntry* entry)
{
    if (entry == nullptr)
        return 0;
    const int id = entry->RecId;
    int word = 0;
    // An id whose mapping depends on the format word has to be in this list, or it is mapped as if
    // the word were 0. An entry shorter than 4 bytes is treated the same way: for id 258 that
    // gives event id 165.
    if (OneOf(id, {65, 68, 219, 220, 221, 226, 238, 240, 243, 254, 257, 258, 260, 262, 265}) && entry->Size >= 4)
        word = Word(entry->data(), 0);
    return GetEventRecordIdFor(id, word);
}

// For most ids with several formats, a word of 1 or more selects an event id of their own, and
// lower words one that another header id also uses. Id 258 gives 259 for 1, 165 for 0 (as id 205
// does) and 98 for -1 (as id 73 does). Id 65 differs: it tests for exactly 60.
int GetEventRecordIdFor(int recId, int w)
{
    const bool current = w >= 1;
    switch (recId)
    {
    case 34:
    case 183:
    case 190: return 85;
    case 40:
    case 196:
    case 218: return 87;
    case 65: return w == 60 ? 152 : 94;
    case 73: return 98;
    case 125: return 83;
    case 126: return 104;
    case 128: return 86;
    case 129: return 96;
    case 131: return 115;
    case 132: return 116;
    case 133: return 117;
    case 134: return 102;
    case 143: return 146;
    case 144:
    case 191: return 145;
    case 147: return 148;
    case 149: return 150;
    case 151: return 232;
    case 155: return 156;
    case 157: return 158;
    case 170:
    case 192: return 172;
    case 173: return 175;
    case 177: return 178;
    case 185: return 186;
    case 205: return 165;
    case 207: return 211;
    case 215: return 216;
    case 219: return current ? 222 : 85;
    case 220: return current ? 223 : 145;
    case 221: return current ? 224 : 172;
    case 226: return current ? 227 : 87;
    case 234: return 235;
    case 238: return current ? 239 : 158;
    case 240:
    case 243:
    case 257:
    case 265: return 239;
    case 241: return 242;
    case 249: return 250;
    case 251: return 252;
    case 254: return current ? 255 : 178;
    case 258: return current ? 259 : (w == 0 ? 165 : 98);
    case 260: return current ? 261 : 86;
    case 262: return 263;
    default: return 0;
    }
}

// For id 219 and word 1, style 1 gives "1 (E1475)", style -1 gives "E1475 (1)" and other styles
// give "E1475". An id that has no text here shows the bare number whatever the style.
CString GetEventFormatText(int recId, int w, int style)
{
    const char* text = nullptr;
    const bool current = w >= 1;
    switch (recId)
    {
    case 65: text = w == 60 ? "E8800" : "E52nn"; break;
    case 219: text = current ? "E1475" : "E14n0"; break;
    case 220: text = current ? "E8575" : "E8500"; break;
    case 221: text = current ? "E9175" : "E9101"; break;
    case 226: text = current ? "E1775" : "E17n0"; break;
    case 238: text = current ? "E9001" : "E9000"; break;
    case 240:
    case 243: text = "E9001"; break;
    case 254: text = current ? "E8602" : "E8601"; break;
    case 257:
    case 265: text = current ? "Q9005 E9001" : "Q9004 E9001"; break;
    case 260: text = current ? "E1682" : "E16n0"; break;
    case 262: text = "E9900"; break;
    case 207: text = current ? "Current" : "Initial"; break;
    case 242: text = current ? "Current" : "Old"; break;
    case 244: text = current ? "Suffix" : "Initial"; break;
    // The switch comes one step earlier than for id 244: word 0 is already Suffix here but still
    // Initial there.
    case 245: text = w < 0 ? "Initial" : "Suffix"; break;
    case 264: text = "Initial"; break;
    case 258: text = w >= 1 ? "E6282" : (w == 0 ? "E62nn" : "E620n"); break;
    default: break;
    }
    CString s;
    if (text == nullptr)
        s.Format("%d", w);
    else if (style == 1)
        s.Format("%d (%s)", w, text);
    else if (style == -1)
        s.Format("%s (%d)", text, w);
    else
        s = text;
    return s;
}

void GetEventRecordSize(int eventId, int* fixedSize, int* hasTail)
{
    const EventSizeInfo info = EventSize(eventId);
    if (fixedSize)
        *fixedSize = info.fixed;
    if (hasTail)
        *hasTail = info.tail != Tail::None ? 1 : 0;
}

int GetEventRecordFixedSize(int eventId)
{
    return EventSize(eventId).fixed;
}

// The count lies inside the fixed part, so at least that much of the record must be in memory. A
// null record gives the fixed size.
int GetEventRecordTotalSize(int eventId, const void* record)
{
    const EventSizeInfo info = EventSize(eventId);
    if (record == nullptr || info.tail == Tail::None)
        return info.fixed;
    int64_t total = info.fixed;
    switch (info.tail)
    {
    case Tail::U16Times32At20: total = 40 + 32 * int64_t(U16At(record, 20)); break;
    case Tail::U16Times24At18: total = 40 + 24 * int64_t(U16At(record, 18)); break;
    case Tail::U32At32Plus40: total = 40 + int64_t(U32At(record, 32)); break;
    // Each unit counted at byte 80 adds nine 4-byte words, each unit at byte 76 adds one. Counts
    // of 2 and 3 give 136 + 4 * 21 = 220.
    case Tail::Gun: total = 136 + 4 * (9 * int64_t(U32At(record, 80)) + int64_t(U32At(record, 76))); break;
    case Tail::U32At24Plus32: total = 32 + int64_t(U32At(record, 24)); break;
    case Tail::U32At28Plus32: total = 32 + int64_t(U32At(record, 28)); break;
    case Tail::U32At80Plus88: total = 88 + int64_t(U32At(record, 80)); break;
    case Tail::None: break;
    }
    // Reached when the base is below the fixed size: event 223 with a stored length of 10 computes
    // 42 and is raised to 112.
    if (total < info.fixed)
        return info.fixed;
    if (total > INT_MAX)
        return INT_MAX;
    return int(total);
}

int GetEventRecordFixedTimeOffset(int eventId)
{
    // 242 may carry its time as a SYSTEMTIME instead (GetEventRecordTime).
    return eventId == 242 ? -1 : EventTime(eventId).mjd;
}

CRUXTime GetEventRecordTime(int eventId, const void* record)
{
    CRUXTime t;
    const EventTimeInfo info = EventTime(eventId);
    if (record == nullptr || info.mjd < 0)
        return t;
    const char* p = static_cast<const char*>(record);
    // In event 242 the word at byte 4 decides what lies at byte 48: a SYSTEMTIME when it is 0,
    // otherwise an sMjdTime.
    if (eventId == 242 && U32At(record, 4) == 0)
    {
        SYSTEMTIME st;
        std::memcpy(&st, p + 48, sizeof st);
        t.Set(SystemTimeToMjdTime(st));
        return t;
    }
    sMjdTime mjd;
    std::memcpy(&mjd, p + info.mjd, sizeof mjd);
    t.Set(mjd);
    return t;
}

// Where the id has a SYSTEMTIME copy, both are written from the same value so that they agree. A
// null record or an id without a time is left alone.
void SetEventRecordTime(int eventId, void* record, const CRUXTime& time)
{
    const EventTimeInfo info = EventTime(eventId);
    if (record == nullptr || info.mjd < 0)
        return;
    char* p = static_cast<char*>(record);
    const sMjdTime mjd = time.GetMjdTime();
    std::memcpy(p + info.mjd, &mjd, sizeof mjd);
    if (info.systemTime >= 0)
    {
        const SYSTEMTIME st = CRUXTimeToSystemTime(time);
        std::memcpy(p + info.systemTime, &st, sizeof st);
    }
}

// Zeroes a 16-byte field and returns whether the id has one, so a null record can be passed just
// to ask. In event 98 the field is the end of the fixed part, bytes 88 to 103 of 104; in event 259
// it lies further forward, at byte 48.
bool ClearEventRecordExtraTime(int eventId, void* record)
{
    int offset = -1;
    switch (eventId)
    {
    case 98: offset = 88; break;
    case 148: offset = 120; break;
    case 165: offset = 144; break;
    case 227: offset = 136; break;
    case 259: offset = 48; break;
    case 261: offset = 112; break;
    default: return false;
    }
    if (record != nullptr)
        std::memset(static_cast<char*>(record) + offset, 0, 16);
    return true;
}

BOOL IsGeodeticHdrRecord(int recId)
{
    return OneOf(recId,
                 {11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 139, 153, 188, 206, 228, 236, 237, 246, 247, 272})
               ? TRUE
               : FALSE;
}

// Within an id the entries keep the order of the header list. The groups hold pointers to the
// payloads, not copies, so they are good only while those payloads stay in place. An id without
// entries has no key in the map.
static HdrRecordGroups Group(const CHdrList& header, bool geodeticOnly)
{
    HdrRecordGroups groups;
    for (const sHdrEntry* e : header.Entries())
    {
        if (geodeticOnly && !IsGeodeticHdrRecord(e->RecId))
            continue;
        groups[e->RecId].push_back(e->data());
    }
    return groups;
}

HdrRecordGroups GroupHdrRecordsById(const CHdrList& header)
{
    return Group(header, false);
}
HdrRecordGroups GroupGeodeticHdrRecords(const CHdrList& header)
{
    return Group(header, true);
}
