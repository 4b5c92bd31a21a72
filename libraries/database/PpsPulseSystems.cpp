/*
 * Walks the systems of type 18 and, for those without a 249 or 251 record yet, writes the records
 * that link system and pulse. Where the driver reports a kind other than 0, a system of type 43 is
 * appended first, because its new id goes into the 251, 249 and 241 records. Records are built as
 * zeroed byte buffers filled by 4-byte word index, and existing ones are patched in place at the
 * same offsets.
 */
#include "libraries/database/PpsPulseSystems.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "libraries/database/HdrList.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/SysDefList.h"

namespace
{

constexpr int kTimeSyncSystem = 18;
constexpr int kPpsPulseSystem = 43;
constexpr int kPpsPulseDriver = 430001;
constexpr int kLastIdRecord = 159;

// The caller sizes the buffer: word 3 touches bytes 12 to 15, so r must hold at least 16.
void PutWord(std::vector<BYTE>& r, size_t word, int32_t value)
{
    std::memcpy(r.data() + word * 4, &value, 4);
}

// A record too short for the word reads as 0, so word 3 of a 12-byte record gives 0 and nothing
// past its end is touched.
int32_t WordOf(const sHdrEntry& e, size_t word)
{
    int32_t v = 0;
    if (e.Size >= (word + 1) * 4)
        std::memcpy(&v, e.data() + word * 4, 4);
    return v;
}

} // namespace

bool AddPpsPulseSystems(CHdrList& header, CSysDefList& systems, const sPpsDriverQueries& drivers)
{
    bool any = false;
    // Systems appended here are of type 43 and are not visited again.
    const int count = systems.GetCount();
    for (int i = 0; i < count; ++i)
    {
        sSysDef* s = systems.GetAt(i);
        if (s->type != kTimeSyncSystem)
            continue;
        bool found241 = false, found249 = false, found251 = false;
        GetPpsAndWaterColumn(header, s->id, nullptr, &found241, nullptr, &found249, nullptr, &found251);
        // This test keeps repeated loads from adding the same pulse and records again.
        if (found249 || found251)
            continue;
        // The kind is asked for with the code the system came with; the base id may replace that
        // code just below, and the time tag setting is then looked up with the replaced one.
        const int kind = drivers.ppsKind ? drivers.ppsKind(s->driverCode) : 0;
        if (drivers.baseDriverId)
            if (const int base = drivers.baseDriverId(s->driverCode))
                s->driverCode = base;
        int32_t pulseId = 0;
        if (kind != 0)
        {
            // GetCount is read afresh here, so pulses appended for earlier systems in this run
            // count too. With system ids up to 5 and a stored last id of 7, the new id is 8.
            int32_t highest = 0;
            for (int j = 0; j < systems.GetCount(); ++j)
                highest = std::max(highest, systems.GetAt(j)->id);
            sHdrEntry* lastId = header.FindEntry(kLastIdRecord, 1);
            if (lastId)
                highest = std::max(highest, WordOf(*lastId, 3));
            pulseId = highest + 1;
            // Word 3 sits at byte 12, hence the 16 bytes needed; storing the id there keeps the
            // next search from handing it out again.
            if (lastId && lastId->Size >= 16)
                std::memcpy(lastId->data() + 12, &pulseId, 4);
            auto pulse = CSysDefList::NewRecord(); // zeroed
            pulse->type = kPpsPulseSystem;
            pulse->driverCode = kPpsPulseDriver;
            pulse->interface1 = 1200;
            pulse->interface2 = 8;
            pulse->interface5 = kind;
            std::strncpy(pulse->name, "PPS Pulse System", sizeof pulse->name - 1);
            pulse->id = pulseId;
            systems.Adopt(std::move(pulse));
            std::vector<BYTE> r251(80, 0);
            PutWord(r251, 1, pulseId);
            PutWord(r251, 2, s->id);
            header.AddRecord(251, int(r251.size()), r251.data(), -1);
        }
        // Written even when the kind is 0; the pulse id in word 2 is then 0.
        std::vector<BYTE> r249(80, 0);
        PutWord(r249, 1, s->id);
        PutWord(r249, 2, pulseId);
        PutWord(r249, 3, drivers.timeTagSetting ? drivers.timeTagSetting(s->driverCode) : 0);
        header.AddRecord(249, int(r249.size()), r249.data(), -1);
        // The system's 241, added or brought up to date.
        sHdrEntry* own = nullptr;
        for (sHdrEntry* e : header.EntriesOf(241))
            if (WordOf(*e, 1) == s->id)
            {
                own = e;
                break;
            }
        // Word 2, at byte 8, takes the pulse id, so a 241 under 12 bytes cannot hold it and a new
        // record is added instead.
        if (own && own->Size >= 12)
        {
            std::memcpy(own->data() + 8, &pulseId, 4);
        }
        else
        {
            std::vector<BYTE> r241(72, 0);
            PutWord(r241, 1, s->id);
            PutWord(r241, 2, pulseId);
            header.AddRecord(241, int(r241.size()), r241.data(), -1);
        }
        any = true;
    }
    return any;
}
