#pragma once
// A survey database together with the lists read from it (`CRUXContainer`),
// and several of them ordered by the time they were recorded
// (`CRUXContainerCollection`), as a batch or replay run reads them.
#include <memory>
#include <string>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "libraries/database/DbIterator.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"

class CRUXContainer
{
public:
    enum : unsigned
    {
        FlagMainLists = 0x10,
        FlagDefinitions = 0x20,
        FlagSettings = 0x100
    };

    CRUXContainer() = default;
    explicit CRUXContainer(int report) : m_report(report) {}

    // Empties every list.
    void Clear();
    // Back to read only, exclusive, report 0; clears.
    void ResetOptions();
    bool ReadHeader(const std::string& path, unsigned flags);
    // Loads the main lists and the objects, the observations and nodes with
    // flag 0x20, and the settings blocks with flag 0x100.
    bool Load(const std::string& path, unsigned flags);
    bool Open(const std::string& path);
    bool LoadAll(const std::string& path, bool clearFirst);
    bool SaveAll(const std::string& path, bool clearAfter);

    CRUXDatabase database;
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CDbSettingsBlocks settings;
    bool readOnly = true;
    bool exclusive = true;

private:
    int m_report = 0;
};

class CRUXContainerCollection
{
public:
    // Loads each path; databases with a recorded end time (history entry 3)
    // that qualify are kept in the order of that time, the others go to the
    // failed paths. With sameTemplate, only databases made from the template
    // of the first one (history entry 2 start time) qualify; with keepOpen
    // each kept database stays open for writing, exclusively. True when
    // every path was kept.
    bool Load(const std::vector<std::string>& paths, bool keepOpen, bool sameTemplate, unsigned flags);
    void Clear();
    // Start (else end) time of history entry 3 of the first database.
    CRUXTime GetStartTime() const;
    size_t GetCount() const { return m_containers.size(); }
    CRUXContainer& At(size_t i) { return *m_containers[i]; }
    const std::vector<std::string>& GetFailedPaths() const { return m_failed; }
    // The databases and their header lists in time order, for `CDbIterator`.
    std::vector<CDbIterator::Source> Sources();

private:
    std::vector<std::unique_ptr<CRUXContainer>> m_containers;
    std::vector<CRUXTime> m_times;
    std::vector<std::string> m_failed;
};
