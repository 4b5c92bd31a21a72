#include "libraries/database/HdrList.h"

#include <cstdio>
#include <cstring>

#include "libraries/core/QLog.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrSubList.h"
#include "platform/mfc/File.h"

namespace {

CHdrList::UpgradeHook g_upgradeHook = nullptr;

std::unique_ptr<BYTE[]> AllocPayload(uint32_t size)
{
    // Zero-filled, and never a null pointer, so callers may always take its address.
    return std::unique_ptr<BYTE[]>(new BYTE[size ? size : 1]());
}

enum class LoadFailure { NoHeaderRecords, UnsupportedRecord };

void ReportLoadFailure(BOOL report, CFile& file, LoadFailure failure)
{
    if (!report)
        return;
    const CString title = file.GetFileName();
    if (failure == LoadFailure::NoHeaderRecords)
        QLog::Log(QLog::Warning, "No header records found in file %s", title.GetString());
    else
        QLog::Log(QLog::Warning, "Unsupported header record in file %s", title.GetString());
}

} // namespace

void CHdrList::SetUpgradeHook(UpgradeHook hook) { g_upgradeHook = hook; }

CHdrList::CHdrList() = default;

CHdrList::CHdrList(const CHdrList& other)
{
    for (const auto& e : other.m_entries)
        AppendCopyOf(*e);
}

CHdrList::~CHdrList() { RemoveAll(); }

void CHdrList::Assign(const CHdrList& other)
{
    if (&other == this)
        return;
    RemoveAll();
    for (const auto& e : other.m_entries)
        AppendCopyOf(*e);
}

void CHdrList::AppendCopyOf(const sHdrEntry& e)
{
    auto copy = std::make_unique<sHdrEntry>();
    copy->pData = AllocPayload(e.Size);
    if (e.Size)
        std::memcpy(copy->pData.get(), e.pData.get(), e.Size);
    copy->RecId = e.RecId;
    copy->Size = e.Size;
    copy->Link = e.Link;
    copy->Link2 = e.Link2;
    copy->FilePos = e.FilePos;
    copy->Flag = e.Flag;
    RefreshCaches(copy->RecId, copy->pData.get(), copy->Size);
    m_entries.push_back(std::move(copy));
}

void CHdrList::RemoveAll() { m_entries.clear(); }

std::vector<const sHdrEntry*> CHdrList::Entries() const
{
    std::vector<const sHdrEntry*> out;
    out.reserve(m_entries.size());
    for (const auto& e : m_entries)
        out.push_back(e.get());
    return out;
}

void CHdrList::RefreshCaches(int recId, const void* payload, uint32_t size)
{
    if (payload == nullptr)
        return;
    if (recId == kLeapSecondsId && size >= 4) {
        float f;
        std::memcpy(&f, payload, 4);
        m_leapSeconds = f;
    } else if (recId == kSurveyUnitId && size >= 48) {
        double d;
        std::memcpy(&d, static_cast<const BYTE*>(payload) + 40, 8);
        m_surveyUnitFactor = d;
    }
}

int CHdrList::CountRecords(int recId) const
{
    int n = 0;
    for (const auto& e : m_entries)
        n += e->RecId == recId;
    return n;
}

int CHdrList::CountRecordPair(int idA, int idB, int& countA, int& countB) const
{
    countA = countB = 0;
    for (const auto& e : m_entries) {
        countA += e->RecId == idA;
        countB += e->RecId == idB;
    }
    return countA + countB;
}

int CHdrList::CountRecordTriple(int idA, int idB, int idC, int& countA, int& countB, int& countC) const
{
    countA = countB = countC = 0;
    for (const auto& e : m_entries) {
        countA += e->RecId == idA;
        countB += e->RecId == idB;
        countC += e->RecId == idC;
    }
    return countA + countB + countC;
}

sHdrEntry* CHdrList::FindEntry(int recId, int n) const
{
    if (n < 1)
        return nullptr;
    for (const auto& e : m_entries) {
        if (e->RecId == recId && --n == 0)
            return e.get();
    }
    return nullptr;
}

void* CHdrList::FindRecord(int recId, int n) const
{
    sHdrEntry* e = FindEntry(recId, n);
    return e ? e->pData.get() : nullptr;
}

void* CHdrList::FindRecordEx(int recId, int n, int& link) const
{
    sHdrEntry* e = FindEntry(recId, n);
    if (!e)
        return nullptr;
    link = e->Link;
    return e->pData.get();
}

void* CHdrList::AddRecord(int recId, int size, const void* source, int link)
{
    auto e = std::make_unique<sHdrEntry>();
    const uint32_t n = size > 0 ? uint32_t(size) : 0;
    e->pData = AllocPayload(n);
    if (source && n)
        std::memcpy(e->pData.get(), source, n);
    e->RecId = recId;
    e->Size = n;
    e->Link = link;
    RefreshCaches(recId, e->pData.get(), n);
    void* payload = e->pData.get();
    m_entries.push_back(std::move(e));
    return payload;
}

BOOL CHdrList::RemoveRecord(int recId, int n)
{
    if (n < 1)
        return FALSE;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->RecId == recId && --n == 0) {
            m_entries.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void CHdrList::RemoveRecordsByKey(int recId, int key)
{
    auto matches = [&](const sHdrEntry& e) {
        if (e.RecId != recId)
            return false;
        int32_t v;
        if (recId == 210) {
            if (e.Size < 8)
                return false;
            std::memcpy(&v, e.data() + 4, 4);
            return v == key;
        }
        if (recId == 269 || recId == 270) {
            if (e.Size < 4)
                return false;
            std::memcpy(&v, e.data(), 4);
            return v == key;
        }
        return true;
    };
    std::erase_if(m_entries, [&](const std::unique_ptr<sHdrEntry>& e) { return matches(*e); });
}

BOOL CHdrList::SetRecords(const CHdrSubList& items, int recId, int size)
{
    const int k = items.GetCount();
    int c = CountRecords(recId);
    while (c > k && RemoveRecord(recId, 1))
        --c;
    for (; c < k; ++c) {
        AddRecord(recId, size, nullptr, -1);
    }
    for (int j = 1; j <= k; ++j) {
        sHdrEntry* e = FindEntry(recId, j);
        if (!e)
            return FALSE;
        const size_t n = std::min<size_t>({size_t(size > 0 ? size : 0), size_t(e->Size),
                                           size_t(items.GetLengthAt(j - 1))});
        std::memcpy(e->data(), items.GetAt(j - 1), n);
        RefreshCaches(recId, e->data(), e->Size);
    }
    return TRUE;
}

void CHdrList::SetRecordsPreferring(const CHdrSubList& items, int recId, int preferredId, int size)
{
    SetRecords(items, CountRecords(preferredId) > 0 ? preferredId : recId, size);
}

void CHdrList::AppendEntry(sHdrEntry* entry)
{
    if (!entry)
        return;
    RefreshCaches(entry->RecId, entry->data(), entry->Size);
    m_entries.emplace_back(entry);
}

void CHdrList::CopyPayload(int recId, void* payload, const void* source, int size)
{
    if (!payload || !source || size <= 0)
        return;
    std::memcpy(payload, source, size_t(size));
    if (recId == kLeapSecondsId || recId == kSurveyUnitId)
        RefreshCaches(recId, payload, uint32_t(size));
}

BOOL CHdrList::Load(CFile& file, BOOL report, int upgradeMode)
{
    const bool hasEvents = DbFindBlock(file, DB_BLOCK_OBS_EVENTS);
    const uint64_t fileLength = file.GetLength();
    const bool current = DbFindBlock(file, DB_BLOCK_HEADER);
    if (!current && !DbFindBlock(file, DB_BLOCK_HEADER_OLD)) {
        ReportLoadFailure(report, file, LoadFailure::NoHeaderRecords);
        return FALSE;
    }
    sDbBlockHeader header;
    if (file.Read(&header, sizeof header) != sizeof header) {
        ReportLoadFailure(report, file, LoadFailure::NoHeaderRecords);
        return FALSE;
    }
    const uint64_t dataStart = file.GetPosition();
    const uint64_t dataEnd = dataStart + header.length;
    if (dataEnd > fileLength) {
        // The block runs past the end of the file: the list cannot be trusted.
        ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
        return FALSE;
    }
    auto remaining = [&]() { return dataEnd - file.GetPosition(); };

    while (file.GetPosition() + 4 <= dataEnd) {
        auto e = std::make_unique<sHdrEntry>();
        if (current) {
            // Size, flag and id take 9 bytes; the link follows the payload.
            if (remaining() < 9) {
                ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
                return FALSE;
            }
            file.Read(&e->Size, 4);
            file.Read(&e->Flag, 1);
            file.Read(&e->RecId, 4);
            const int catalogue = GetHdrRecordSize(e->RecId);
            if ((catalogue != 0 && uint32_t(catalogue) != e->Size) || e->Size > remaining()) {
                ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
                return FALSE;
            }
        } else {
            file.Read(&e->RecId, 4);
            const int catalogue = GetHdrRecordSize(e->RecId);
            if (catalogue == 0 || uint32_t(catalogue) > remaining()) {
                ReportLoadFailure(report, file, LoadFailure::UnsupportedRecord);
                return FALSE;
            }
            e->Size = uint32_t(catalogue);
        }
        e->pData = AllocPayload(e->Size);
        file.Read(e->pData.get(), e->Size);
        e->FilePos = int32_t(file.GetPosition());
        if (remaining() >= 4)
            file.Read(&e->Link, 4);
        if (!current && remaining() >= 4)
            file.Read(&e->Link2, 4);
        RefreshCaches(e->RecId, e->pData.get(), e->Size);
        m_entries.push_back(std::move(e));
    }

    if (!hasEvents) {
        for (auto& e : m_entries)
            e->Link = -1;
    }
    if (upgradeMode != 0 && g_upgradeHook)
        g_upgradeHook(*this, hasEvents, upgradeMode);
    return TRUE;
}

BOOL CHdrList::Write(CFile& file, BOOL clearLinks)
{
    const int64_t dataStart = DbBeginBlock(file);
    for (auto& e : m_entries) {
        file.Write(&e->Size, 4);
        file.Write(&e->Flag, 1);
        file.Write(&e->RecId, 4);
        if (e->Size)
            file.Write(e->pData.get(), e->Size);
        e->FilePos = int32_t(file.GetPosition());
        if (clearLinks)
            e->Link = -1;
        file.Write(&e->Link, 4);
    }
    DbEndBlock(file, dataStart, int64_t(file.GetPosition()) - dataStart, DB_BLOCK_HEADER);
    return TRUE;
}

BOOL CHdrList::CheckIntegrity(const char* path) const
{
    FILE* f = std::fopen(path, "w");
    bool clean = true;
    int index = 0;
    for (const auto& e : m_entries) {
        ++index;
        if (e->RecId > 0 && e->Size != 0)
            continue;
        clean = false;
        // The entry's position in the list identifies it (no addresses in reports).
        if (f)
            std::fprintf(f, "pHdrEntry %d Size %d RecId %d \n", index, int(e->Size), e->RecId);
    }
    if (f)
        std::fclose(f);
    return clean ? TRUE : FALSE;
}
