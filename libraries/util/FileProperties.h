#pragma once
// What a folder watch records of one file, and the comparison of two records.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"

class CFileProperties
{
public:
    CFileProperties() = default;
    CFileProperties(const CFileProperties&) = default;
    CFileProperties& operator=(const CFileProperties&) = default;
    virtual ~CFileProperties() = default;

    void Set(const CString& name, const CRUXTime& time, int64_t size, int readOnly);
    void Clear();

    CString m_name;     // full path, also the record's key
    int64_t m_size = 0; // bytes; 64-bit so that large files are seen growing
    CRUXTime m_time;    // last write, local time, whole seconds
    int m_readOnly = 0; // 1 when the file is read-only
};

// 0 different files, 1 unchanged, 2 removed, 3 added, 4 time changed,
// 5 size changed, 6 read-only flag changed.
enum eFileStatus : int
{
    FileDifferent = 0,
    FileUnchanged = 1,
    FileRemoved = 2,
    FileAdded = 3,
    FileTimeChanged = 4,
    FileSizeChanged = 5,
    FileReadOnlyChanged = 6,
};

class CReportEntry : public CFileProperties
{
public:
    CReportEntry() = default;
    CReportEntry(const CFileProperties& properties, int status) : CFileProperties(properties), m_status(status) {}
    int m_status = FileDifferent;
};

using CFolderSpyReport = std::vector<CReportEntry>;

// The status of a file seen before (old) and now (new); the first difference
// in the order time, size, read-only decides.
int CompareFileProperties(const CFileProperties& oldProperties, const CFileProperties& newProperties);

// Records by full path; the map owns them.
class CFilePropMap
{
public:
    void Add(const CFileProperties& properties);
    bool Lookup(const CFileProperties& properties, CFileProperties& out) const;
    void Remove(const CFileProperties& properties);
    void RemoveAll();
    void Copy(const CFilePropMap& other);

    size_t GetCount() const { return m_map.size(); }
    bool IsEmpty() const { return m_map.empty(); }
    const std::map<CString, std::unique_ptr<CFileProperties>>& Entries() const { return m_map; }

private:
    std::map<CString, std::unique_ptr<CFileProperties>> m_map;
};
