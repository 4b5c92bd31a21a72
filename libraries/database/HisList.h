#pragma once
// The history of a survey database: for each kind of action (1 to 19) when it
// first and last happened, by whom and with what comment. Stored as block 35;
// the older block 8 is read too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/SystemTime.h"
#include "platform/win32/Types.h"

class CFile;
class CArchive;

struct sHisEntry
{
    int32_t version;  // 1 for entries written by this program
    int32_t action;   // 1 to 19, 0 for a free entry
    int32_t reserved; // element 0: the number of used entries
    SYSTEMTIME start;
    SYSTEMTIME end;
    char user[260];
    char comment[260];
};
static_assert(sizeof(sHisEntry) == 564);
static_assert(offsetof(sHisEntry, start) == 12);
static_assert(offsetof(sHisEntry, end) == 28);
static_assert(offsetof(sHisEntry, user) == 44);
static_assert(offsetof(sHisEntry, comment) == 304);

class CHisList
{
public:
    static constexpr int kEntryCount = 20;
    static constexpr int kOldEntrySize = 104;

    CHisList();
    explicit CHisList(const std::vector<sHisEntry>* source);
    virtual ~CHisList() = default;

    int Assign(const std::vector<sHisEntry>* source);
    void Reset();
    int Load(CFile& file);
    int Save(CFile& file) const;
    // Writes the list back into a database file that already has its blocks:
    // over the first history block when that block has exactly the list's
    // size, else by retiring the old history blocks and appending a new one
    // behind the counted blocks (the count is raised by one). Returns 35.
    int SaveInPlace(CFile& file) const;
    sHisEntry* SetEntryTime(int action, const SYSTEMTIME* time, BOOL endTime);
    void SetEntryTexts(int action, const char* user, const char* comment);
    void ClearEntry(int action);
    sHisEntry* GetEntry(int index);
    const sHisEntry* GetEntry(int index) const;
    int GetSize() const { return kEntryCount; }
    int GetUsedCount() const { return m_entries[0].reserved; }
    virtual void Serialize(CArchive& ar);

private:
    sHisEntry* MarkUsed(int action);
    void Take(const sHisEntry& e);

    std::vector<sHisEntry> m_entries;
};
