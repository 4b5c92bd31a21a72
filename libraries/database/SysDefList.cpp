/*
 * Reads the survey's systems from the newest block form present, answers look-ups over the list,
 * and compares or copies single definitions through a bit mask. Reading converts older record
 * sizes first and ends with one pass over the driver codes of the whole list. Look-ups by type,
 * name or header keys scan in list order and take the first match, so order decides between
 * duplicates. The comparison and the copy use the same bits, so the mask from one can be handed to
 * the other.
 */
#include "libraries/database/SysDefList.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrConverters.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SystemDriverCodes.h"

namespace
{

// Takes the word by its index, so index 1 covers bytes 4 to 7. A word that would pass the end
// reads as 0: with a Size of 10, index 1 is read, but index 2 would need bytes 8 to 11 and gives
// 0.
int32_t Word(const sHdrEntry& e, size_t index)
{
    const size_t offset = index * 4;
    if (!e.data() || offset + 4 > e.Size)
        return 0;
    int32_t v;
    std::memcpy(&v, e.data() + offset, 4);
    return v;
}

// Takes a byte offset instead of a word index; the memcpy below keeps the read valid at any
// alignment.
int32_t WordAt(const sHdrEntry& e, size_t offset)
{
    if (!e.data() || offset + 4 > e.Size)
        return 0;
    int32_t v;
    std::memcpy(&v, e.data() + offset, 4);
    return v;
}

bool SysIn(int id, std::initializer_list<int> ids)
{
    for (int v : ids)
        if (v == id)
            return true;
    return false;
}

bool FloatDiffers(float a, float b)
{
    return !(a == b);
} // NaN always differs

} // namespace

void sSysDefTraits::AfterRead(sSysDef& r)
{
    MigrateSystemDriverCode(&r);
}

int CSysDefList::ReadBlock(CFile& file)
{
    int result = 1;
    size_t oldSize = 0;
    uint32_t found = 0;
    // Newest form first, and the first hit ends the search: a file holding both 43 and 27 is read
    // from 43 alone. With none of the three, the result stays 1 and no record is added.
    for (uint32_t type : {43u, 27u, 2u})
        if (DbFindBlock(file, type))
        {
            found = type;
            break;
        }
    if (found)
    {
        uint32_t type;
        uint64_t start, end;
        if (!DefListDetail::ReadBlockHeader(file, type, start, end))
            result = 0;
        else if (found == 43)
            result = ReadCurrentRecords(file, end);
        else
        {
            oldSize = found == 27 ? 512 : 148;
            // One lambda serves both old forms; the captured oldSize tells it which conversion
            // matches the bytes it is given.
            result = ReadOlderRecords(file, end, oldSize, [&](sSysDef& r, const uint8_t* old) {
                if (oldSize == 512)
                    ConvertSystem512To776(&r, old);
                else
                    ConvertSystem148To776(&r, old);
            });
        }
    }
    // Runs on every path, so records that were in the list before this read, or were added before
    // a failure, are covered too.
    ReplaceObsoleteDriverIds(*this);
    return result;
}

// An unknown id gives 0, which a caller cannot tell from a system whose type is 0.
int CSysDefList::GetSystemType(int systemId) const
{
    const sSysDef* s = FindById(systemId);
    return s ? s->type : 0;
}

sSysDef* CSysDefList::FindByType(int type) const
{
    // Zero and negative types are refused here, whereas HasType and GetIdByType compare whatever
    // they are given.
    if (type <= 0)
        return nullptr;
    for (sSysDef* s : *this)
        if (s->type == type)
            return s;
    return nullptr;
}

BOOL CSysDefList::HasType(int type) const
{
    for (const sSysDef* s : *this)
        if (s->type == type)
            return TRUE;
    return FALSE;
}

BOOL CSysDefList::HasSatelliteNavigation() const
{
    return HasType(11);
}

int CSysDefList::GetIdByType(int type) const
{
    for (const sSysDef* s : *this)
        if (s->type == type)
            return s->id;
    return -1;
}

int CSysDefList::GetFreeId() const
{
    // One flag per possible id keeps this to one pass over the list and one over the ids. With ids
    // 1, 2 and 4 in use the result is 3; ids outside 1 to 999999 are ignored, and 0 means that the
    // range is full.
    std::vector<bool> taken(1000000, false);
    for (const sSysDef* s : *this)
        if (s->id >= 1 && s->id <= 999999)
            taken[size_t(s->id)] = true;
    for (int id = 1; id <= 999999; ++id)
        if (!taken[size_t(id)])
            return id;
    return 0;
}

int CSysDefList::GetIdByName(const char* name) const
{
    if (!name)
        return -1;
    // The bounded compare copes with a name field that lacks its terminator. The length test
    // refuses a longer text that merely begins with the stored characters, so a field filled to
    // its last byte matches no name.
    for (const sSysDef* s : *this)
        if (std::strncmp(s->name, name, sizeof s->name) == 0 && std::strlen(name) < sizeof s->name)
            return s->id;
    return -1;
}

sSysDef* CSysDefList::FindOfTypeWithKey1(int type, int objectId) const
{
    // Without this, an object id of 0 would match any system of the type whose first key is 0.
    if (objectId <= 0)
        return nullptr;
    for (sSysDef* s : *this)
        if (s->type == type && s->headerKey1 == objectId)
            return s;
    return nullptr;
}

sSysDef* CSysDefList::FindOffsetSystem(int objectId) const
{
    return FindOfTypeWithKey1(16, objectId);
}
sSysDef* CSysDefList::FindComputedAttitude(int objectId) const
{
    return FindOfTypeWithKey1(41, objectId);
}
sSysDef* CSysDefList::FindComputedHeight(int objectId) const
{
    return FindOfTypeWithKey1(46, objectId);
}

// Changes all matching systems, not just the first. The order of several calls matters: 1 to 2
// followed by 2 to 3 carries the first group on to 3.
void CSysDefList::RenumberPositionKey(int oldKey, int newKey)
{
    for (sSysDef* s : *this)
        if (s->type == 12 && s->headerKey1 == oldKey)
            s->headerKey1 = newKey;
}

// Brings the count into line, then overwrites record by record. Going from 5 records to 3 drops
// the first two, and the old third record receives the source's first one, so a pointer to a
// surviving record may afterwards describe another system.
int CSysDefList::CopyInPlace(const CSysDefList* source)
{
    if (!source || source == this)
        return 1;
    while (GetCount() > source->GetCount())
        RemoveAt(0);
    while (GetCount() < source->GetCount())
        Adopt(NewRecord());
    for (int i = 0; i < GetCount(); ++i)
        std::memcpy(static_cast<void*>(GetAt(i)), source->GetAt(i), sizeof(sSysDef));
    return 1;
}

// Passing the same type twice limits the search to that one type.
int CSysDefList::MatchTwoKeys(int type, int otherType, int key1, int key2) const
{
    for (const sSysDef* s : *this)
        if ((s->type == type || s->type == otherType) && s->headerKey1 == key1 && s->headerKey2 == key2)
            return s->id;
    return -1;
}

int CSysDefList::MatchThreeKeys(int type, int key1, int key2, int key3) const
{
    for (const sSysDef* s : *this)
        if (s->type == type && s->headerKey1 == key1 && s->headerKey2 == key2 && s->headerKey3 == key3)
            return s->id;
    return -1;
}

// The result is either the id passed in or -1, so this is in effect a test that the system exists.
int CSysDefList::MatchSystemId(int type, int systemId) const
{
    for (const sSysDef* s : *this)
        if ((type == 0 || s->type == type) && s->id == systemId)
            return s->id;
    return -1;
}

// The record id decides where the system is named: either directly in one data word, or through
// header keys that have to be matched against the list.
int CSysDefList::GetSystemOfHeaderRecord(const sHdrEntry* entry) const
{
    if (!entry)
        return -1;
    const sHdrEntry& e = *entry;
    const int id = e.RecId;
    if (id == 65)
        return WordAt(e, 44);
    // A word returned directly is not checked against the list, and an entry too short to hold it
    // gives 0, not -1.
    if (SysIn(id,
              {69, 77, 126, 138, 140, 141, 143, 147, 155, 157, 171, 173, 177, 185, 187, 189, 200, 207, 248, 253, 256}))
        return Word(e, 0);
    if (SysIn(id, {70, 217, 244, 245}))
        return Word(e, 2);
    if (id == 78)
        return Word(e, 3);
    if (SysIn(id, {174, 208, 209, 210, 212, 220, 221, 225, 231, 238, 240, 241, 243, 249, 251, 254, 257, 265, 266}))
        return Word(e, 1);
    if (id == 73 || id == 205)
        return MatchThreeKeys(12, Word(e, 0), Word(e, 1), Word(e, 2));
    if (id == 258)
        return MatchThreeKeys(12, Word(e, 2), Word(e, 3), Word(e, 4));
    // A record 128 with words 5 and 7 belongs to the first type 2 system whose headerKey1 is 5 and
    // headerKey2 is 7.
    if (SysIn(id, {128, 195, 202}))
        return MatchTwoKeys(2, 2, Word(e, 0), Word(e, 1));
    if (id == 260)
        return MatchTwoKeys(2, 2, Word(e, 1), Word(e, 2));
    if (id == 219)
        return MatchTwoKeys(1, 35, Word(e, 1), Word(e, 2));
    if (id == 226)
        return MatchTwoKeys(3, 3, Word(e, 1), Word(e, 2));
    if (id == 234)
        return MatchTwoKeys(1, 1, Word(e, 1), Word(e, 2));
    if (id == 262)
        return MatchSystemId(45, Word(e, 1));
    return -1;
}

// Gives 0 when no compared field differs; recordSize and version take no part.
int CompareSystemDefs(const sSysDef& a, const sSysDef& b)
{
    int mask = 0;
    if (a.type != b.type || a.id != b.id || a.headerKey1 != b.headerKey1 || a.headerKey2 != b.headerKey2 ||
        a.headerKey3 != b.headerKey3)
        mask |= 0x001;
    if (a.driverCode != b.driverCode)
        mask |= 0x002;
    if (a.interface5 != b.interface5)
        mask |= 0x004;
    // An interface4 of -1 on either side matches anything: 3 against -1 is no change, 3 against 4
    // sets the bit. A change of interface5 sets both 0x004 and 0x008.
    if (a.interface1 != b.interface1 || a.interface2 != b.interface2 || a.interface3 != b.interface3 ||
        a.interface5 != b.interface5 || (a.interface4 != b.interface4 && a.interface4 != -1 && b.interface4 != -1))
        mask |= 0x008;
    if (a.settingC1 != b.settingC1 || a.settingC2 != b.settingC2)
        mask |= 0x010;
    if (FloatDiffers(a.valueB, b.valueB))
        mask |= 0x020;
    if (FloatDiffers(a.valueA, b.valueA))
        mask |= 0x040;
    if (std::strncmp(a.name, b.name, sizeof a.name) != 0)
        mask |= 0x080;
    if (a.settingD != b.settingD)
        mask |= 0x100;
    if (a.settingE != b.settingE)
        mask |= 0x200;
    return mask;
}

void CopySystemFields(sSysDef& target, const sSysDef& source, int mask)
{
    if (mask & 0x001)
    {
        target.id = source.id;
        target.headerKey1 = source.headerKey1;
        target.headerKey2 = source.headerKey2;
        target.headerKey3 = source.headerKey3;
        target.type = source.type;
    }
    if (mask & 0x002)
        target.driverCode = source.driverCode;
    if (mask & 0x004)
        target.interface5 = source.interface5;
    if (mask & 0x008)
    {
        target.interface1 = source.interface1;
        target.interface2 = source.interface2;
        target.interface3 = source.interface3;
        target.interface4 = source.interface4;
        target.interface5 = source.interface5;
    }
    if (mask & 0x010)
    {
        target.settingC1 = source.settingC1;
        target.settingC2 = source.settingC2;
    }
    if (mask & 0x020)
        target.valueB = source.valueB;
    if (mask & 0x040)
        target.valueA = source.valueA;
    if (mask & 0x080)
    {
        // Clearing first and copying one byte less than the field keeps the name terminated.
        std::memset(target.name, 0, sizeof target.name);
        std::memcpy(target.name, source.name, sizeof target.name - 1);
    }
    if (mask & 0x100)
        target.settingD = source.settingD;
    if (mask & 0x200)
        target.settingE = source.settingE;
}
