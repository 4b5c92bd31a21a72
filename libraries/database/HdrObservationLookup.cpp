/*
 * Finds the header entry behind an observation by turning its type into a set of record ids and a
 * test on the payload's words, then scanning the list once for the first entry that passes. Type
 * groups are tried in order: observations known by their own number, those keyed by a satellite's
 * PRN, those keyed by a node, and last a table of types keyed by system. Payload words are read
 * with a bounds check, so short records can take part in the scan.
 */
#include "libraries/database/HdrObservationLookup.h"

#include <cstring>
#include <initializer_list>

#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/SysDefList.h"

namespace
{

// Index counts 4-byte words: word 3 is bytes 12 to 15 and needs a Size of at least 16. A word
// beyond the payload reads as 0, so a search for key 0 also matches a record too short to hold
// that key.
int32_t ObsLookupWord(const sHdrEntry* e, size_t index)
{
    const size_t offset = index * 4;
    if (!e->data() || offset + 4 > e->Size)
        return 0;
    int32_t v;
    // Copying avoids any demand on the payload's alignment.
    std::memcpy(&v, e->data() + offset, 4);
    return v;
}

bool IsAmong(int v, std::initializer_list<int> set)
{
    for (int x : set)
        if (x == v)
            return true;
    return false;
}

bool InRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The ids form a set, not a ranking: whichever entry stands earlier in the list wins. The id is
// tested before match runs, so match may rely on the layouts of the ids given.
template <class Match> const sHdrEntry* FirstOf(const CHdrList* header, std::initializer_list<int> recIds, Match match)
{
    for (const sHdrEntry* e : header->Entries())
        if (IsAmong(e->RecId, recIds) && match(e))
            return e;
    return nullptr;
}

int RecordSystem(const CSysDefList* systems, const sHdrEntry* e)
{
    return systems ? systems->GetSystemOfHeaderRecord(e) : -1;
}

} // namespace

const sHdrEntry* FindObservationHdrEntry(const sObsDef* obs, const CHdrList* header, const CSysDefList* systems,
                                         const CNodeDefList* nodes)
{
    if (!obs || !header || obs->type == 0 || obs->number < 0)
        return nullptr;
    const int t = obs->type;
    const int number = obs->number;
    const int system = obs->systemId;

    // The number in word 1 decides alone here; the observation's system is not compared.
    if (InRange(t, 1, 12) || IsAmong(t, {49, 51, 52, 56, 59, 61, 70, 77, 60, 97}) || InRange(t, 81, 88) ||
        InRange(t, 91, 95) || InRange(t, 99, 109))
        return FirstOf(header, {HdrId::Observation_iH52nn},
                       [&](const sHdrEntry* e) { return ObsLookupWord(e, 1) == number; });

    if (InRange(t, 20, 23))
    {
        // Without a node list the search still runs, with -1 as the PRN to match.
        const int prn = nodes ? nodes->GetSatellitePrn(obs->toNode) : -1;
        return FirstOf(header, {HdrId::Quality_iQ55nn},
                       [&](const sHdrEntry* e) { return ObsLookupWord(e, 0) == number && ObsLookupWord(e, 1) == prn; });
    }
    if (t == 33)
    {
        const sNodeDef* from = nodes ? nodes->FindById(obs->fromNode) : nullptr;
        // This return also covers a null node list, which the next step dereferences.
        if (!from)
            return nullptr;
        const int prn = nodes->GetSatellitePrn(obs->toNode);
        return FirstOf(header, {HdrId::DgpsSource_iQ65nn}, [&](const sHdrEntry* e) {
            return ObsLookupWord(e, 0) == from->number && ObsLookupWord(e, 2) == prn;
        });
    }
    if (IsAmong(t, {30, 31, 32, 68, 69}) || InRange(t, 43, 45))
    {
        const bool position = !InRange(t, 43, 45);
        const sNodeDef* node = nodes ? nodes->FindById(position ? obs->fromNode : obs->toNode) : nullptr;
        if (!node)
            return nullptr; // every candidate record would be skipped
        const int newer = position ? HdrId::GnssPosition_iH6282 : HdrId::Usbl_iQ1682;
        const int older = position ? HdrId::GnssPosition_iH62nn : HdrId::Usbl_iQ16n0;
        // One scan can meet both layouts, so the node number's word is picked per entry: word 3 in
        // the newer records, word 1 (position) or 2 (USBL) in the older.
        return FirstOf(header, {newer, older}, [&](const sHdrEntry* e) {
            size_t word;
            if (position)
                word = e->RecId == HdrId::GnssPosition_iH6282 ? 3 : 1;
            else
                word = e->RecId == HdrId::Usbl_iQ1682 ? 3 : 2;
            return RecordSystem(systems, e) == system && ObsLookupWord(e, word) == node->number;
        });
    }

    struct BySystem
    {
        int type;
        int recId;
        int word; // -1: the record's system from the system lookups
        bool notMinusOne;
    };
    static const BySystem kTable[] = {
        {46, HdrId::PrhSensor_iH1775, -1, true},
        {47, HdrId::PrhSensor_iH1775, -1, true},
        {48, HdrId::PrhSensor_iH1775, -1, true},
        {50, HdrId::Singlebeam_iH1475, -1, true},
        {90, HdrId::RawData_iH9800, -1, true},
        {53, HdrId::P594_iQ8600, 0, true},
        {54, HdrId::Multibeam_iH8575, 1, true},
        {73, HdrId::Multitransducer_iH9175, 1, true},
        {55, HdrId::GunController_iQ8700, 0, false},
        {62, HdrId::SideScanSonar_iQ8900, 0, false},
        {74, HdrId::SideScanSonar_iH9201, 0, false},
        {75, HdrId::Eventing_iQ8602, 1, false},
        {76, HdrId::Dredging_iH9500, 0, false},
        {78, HdrId::Target_iQ9300, 0, false},
        {79, HdrId::Target_iQ9300, 0, false},
        {63, HdrId::RawData_iQ9001, 1, false},
        {96, HdrId::WaterColumn, 1, false},
        {98, HdrId::Snippets, 1, false},
        {110, HdrId::PpsTimetag_iQ1007, 1, false},
        {111, HdrId::PpsPulse_iQ1008, 1, false},
        {112, HdrId::SubBottomProfiling_iQ9004, 1, false},
        {113, HdrId::Adcp_iH9900, 1, false},
    };
    for (const BySystem& row : kTable)
    {
        if (row.type != t)
            continue;
        if (t == 74 && number != 173)
            return nullptr;
        // For these rows -1 means no system, so it must not pair with a record whose own system is
        // unresolved.
        if (row.notMinusOne && system == -1)
            return nullptr;
        return FirstOf(header, {row.recId}, [&](const sHdrEntry* e) {
            // A type 54 observation of system 7, for example, needs a multibeam record whose word
            // 1 is 7.
            const int value = row.word < 0 ? RecordSystem(systems, e) : ObsLookupWord(e, size_t(row.word));
            return value == system && (!row.notMinusOne || value != -1);
        });
    }
    // Types in no group, such as 13 or 24, end here.
    return nullptr;
}
