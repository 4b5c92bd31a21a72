#include "libraries/database/AdjDefList.h"

#include <cstdlib>
#include <cstring>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"

namespace {

bool ReadAll(CFile& file, void* buffer, UINT size) { return file.Read(buffer, size) == size; }

template <class T> T WordAt(const uint8_t* p, size_t offset)
{
    T v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// Maps one stored entry of the given version onto a fresh entry; returns the
// observation id it names.
int MapEntry(const uint8_t* p, uint8_t version, sAdjObsEntry* e)
{
    InitObsEntry(e);
    if (version >= 4) {
        sAdjObsEntryRecord r;
        std::memcpy(&r, p, sizeof r);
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
        return r.obsId;
    }
    e->state = WordAt<int32_t>(p, 0);
    e->flags = 0;
    if (WordAt<int32_t>(p, 4))
        e->flags |= 0x1;
    e->distanceWeight = WordAt<float>(p, 8);
    if (WordAt<int32_t>(p, 12))
        e->flags |= 0x4;
    e->elevationMask = WordAt<float>(p, 16);
    if (WordAt<int32_t>(p, 20))
        e->flags |= 0x2;
    if (version == 3) {
        e->sdMode = WordAt<uint32_t>(p, 24);
        e->aprioriSd = WordAt<float>(p, 28);
        e->maxAge = WordAt<float>(p, 52);
        if (p[56])
            e->flags |= 0x10;
        std::memcpy(e->reserved52 + 4, p + 64, 4);
        if (p[68])
            e->flags |= 0x20;
        const int32_t a = int32_t(WordAt<float>(p, 72)), b = int32_t(WordAt<float>(p, 76));
        std::memcpy(e->reserved52 + 8, &a, 4);
        std::memcpy(e->reserved52 + 12, &b, 4);
        return WordAt<int32_t>(p, 32);
    }
    e->maxAge = float(WordAt<uint32_t>(p, 24));
    e->aprioriSd = WordAt<float>(p, 32);
    return WordAt<int32_t>(p, 36);
}

} // namespace

void CAdjDefList::RemoveAll()
{
    for (CAdjustDef* a : m_items)
        delete a;
    m_items.clear();
}

void CAdjDefList::Copy(const CAdjDefList& source)
{
    if (&source == this)
        return;
    RemoveAll();
    for (const CAdjustDef* a : source.m_items) {
        auto* c = new CAdjustDef;
        *c = *a;
        m_items.push_back(c);
    }
}

int CAdjDefList::Compare(const CAdjDefList& other) const
{
    if (GetCount() != other.GetCount())
        return GetCount() - other.GetCount();
    for (size_t i = 0; i < m_items.size(); ++i)
        if (int r = m_items[i]->Compare(*other.m_items[i]))
            return r;
    return 0;
}

int CAdjDefList::GetFreeId() const
{
    int id = 1;
    while (FindById(id))
        ++id;
    return id;
}

CAdjustDef* CAdjDefList::FindById(int id) const
{
    if (id <= 0)
        return nullptr;
    for (CAdjustDef* a : m_items)
        if (a->GetId() == id)
            return a;
    return nullptr;
}

int CAdjDefList::GetIndexOfId(int id) const
{
    if (id <= 0)
        return 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetId() == id)
            return int(i);
    return -1;
}

CAdjustDef* CAdjDefList::GetAt(int index) const
{
    return (index >= 0 && size_t(index) < m_items.size()) ? m_items[size_t(index)] : nullptr;
}

CString CAdjDefList::GetNameById(int id) const
{
    const CAdjustDef* a = FindById(id);
    return a ? a->GetName() : CString();
}

CAdjustDef* CAdjDefList::FindByPriority(int priority, unsigned level) const
{
    for (CAdjustDef* a : m_items) {
        const sAdjustDef& r = a->Record();
        if (unsigned(r.status) <= level && std::abs(r.priority) == priority)
            return a;
    }
    return nullptr;
}

CString CAdjDefList::GetNameByPriority(int priority, unsigned level) const
{
    const CAdjustDef* a = FindByPriority(priority, level);
    return a ? a->GetName() : CString();
}

int CAdjDefList::GetIdByPriority(int priority, unsigned level) const
{
    const CAdjustDef* a = FindByPriority(priority, level);
    return a ? a->GetId() : -1;
}

int CAdjDefList::GetMaxPriority(unsigned level) const
{
    int best = -1;
    for (const CAdjustDef* a : m_items)
        if (unsigned(a->Record().status) <= level)
            best = std::max(best, std::abs(a->Record().priority));
    return best;
}

int CAdjDefList::CountByStatus(unsigned level) const
{
    int n = 0;
    for (const CAdjustDef* a : m_items)
        n += unsigned(a->Record().status) <= level ? 1 : 0;
    return n;
}

int CAdjDefList::NormalisePriorities()
{
    int i = GetMaxPriority(0);
    if (i < 0) {
        if (m_items.empty())
            return i;
        m_items.front()->Record().priority = 0;
        m_items.front()->Record().status = 0;
        i = 0;
    } else if (m_version > 4 && i + 1 == GetCount()) {
        return i;
    }
    for (int status : {1, 2})
        for (CAdjustDef* a : m_items) {
            sAdjustDef& r = a->Record();
            if (r.status == status && r.priority < 0)
                r.priority = -(++i);
        }
    if (m_version <= 4)
        m_version = 5;
    return i;
}

void CAdjDefList::WriteBlock(CFile& file)
{
    m_version = 6;
    file.Write(&m_version, 1);
    const uint32_t count = uint32_t(m_items.size());
    file.Write(&count, 4);
    for (const CAdjustDef* a : m_items) {
        file.Write(&a->Record(), sizeof(sAdjustDef));
        std::vector<sAdjObsEntryRecord> records;
        for (const sAdjObsEntry* e : a->Entries()) {
            sAdjObsEntryRecord r = EntryToRecord(*e);
            r.fromNodeId = 0;
            r.toNodeId = 0;
            records.push_back(r);
        }
        const uint32_t n = uint32_t(records.size());
        file.Write(&n, 4);
        if (n)
            file.Write(records.data(), UINT(n * sizeof(sAdjObsEntryRecord)));
    }
}

int CAdjDefList::ReadBlock(CFile& file, const CNodeDefList* nodes, const CObsDefList* observations, BOOL hasVersion)
{
    uint8_t version = 0;
    uint32_t count = 0;
    if ((hasVersion && !ReadAll(file, &version, 1)) || !ReadAll(file, &count, 4))
        return 1;
    m_version = version;
    const UINT entrySize = version >= 3 ? 80 : 48;
    for (uint32_t c = 0; c < count; ++c) {
        auto* adj = new CAdjustDef;
        sAdjustDef& r = adj->Record();
        const UINT recordSize = version >= 2 ? 176 : 168;
        if (!ReadAll(file, &r, recordSize)) {
            delete adj;
            break;
        }
        if (version < 2) {
            r.obsKinds = 0;
            r.priority = -1;
            r.status = 1;
        }
        ValidateAdjustRecord(&r);
        uint8_t legacy[148];
        uint32_t entries = 0;
        if ((version == 0 && !ReadAll(file, legacy, sizeof legacy)) || !ReadAll(file, &entries, 4)) {
            delete adj;
            break;
        }
        bool complete = true;
        for (uint32_t k = 0; k < entries; ++k) {
            uint8_t raw[80];
            if (!ReadAll(file, raw, entrySize)) {
                complete = false;
                break;
            }
            if (!observations)
                continue;
            auto* e = new sAdjObsEntry;
            const int obsId = MapEntry(raw, version, e);
            sObsDef* obs = obsId > 0 ? const_cast<CObsDefList*>(observations)->FindById(obsId) : nullptr;
            if (obs) {
                e->obs = obs;
                if (version == 3 && e->maxAge == 0.0f)
                    e->maxAge = GetObsTypeDefaultTimeout(obs->type);
                if (nodes) {
                    e->fromNode = const_cast<CNodeDefList*>(nodes)->FindById(obs->fromNode);
                    e->toNode = const_cast<CNodeDefList*>(nodes)->FindById(obs->toNode);
                }
            }
            if (!obs || !adj->InsertEntry(e))
                delete e;
        }
        m_items.push_back(adj);
        if (!complete)
            break;
    }
    NormalisePriorities();
    return 1;
}
