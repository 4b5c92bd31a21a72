#pragma once
// A dredge-head pair: one dredging-tool object of a survey database with its
// dredge-head model, the object's shape records and the database it came
// from. The document keeps the pairs of the open database (written back to
// its header list and sent to the multibeam module) and the pairs imported
// from other databases, whose paths the session remembers.
#include <string>
#include <vector>

#include "libraries/database/HdrBlob.h"
#include "libraries/marine/DredgeHeadModel.h"
#include "platform/mfc/CString.h"

class CArchive;
class CHdrList;
class ISettingsProvider;

namespace Rux::Dredging
{
class CDredgeHeadPair
{
public:
    virtual ~CDredgeHeadPair() = default;
    bool operator==(const CDredgeHeadPair&) const = default;

    void Reset();
    // Every object asked for gives a pair; true when its model has a cell.
    bool LoadFromDatabase(const CHdrList& header, int objectNumber);
    void SetShapeRecords(int count, const void* data);
    int GetShapeRecords(void* buffer, int capacity) const;
    CDredgeHeadModel& Model() { return m_model; }
    const CDredgeHeadModel& Model() const { return m_model; }

    static constexpr int kMaxStoredShapeRecords = 1000;

    int ObjectNumber = 0;
    CDredgeHeadModel m_model;
    std::vector<sShapePoint> ShapeRecords;
    CString Location; // the database it was imported from; empty for the open one
};

class CDredgeHeadPairCollection
{
public:
    virtual ~CDredgeHeadPairCollection() = default;
    bool operator==(const CDredgeHeadPairCollection&) const = default;

    CDredgeHeadPair* FindByObject(int objectNumber);
    const CDredgeHeadPair* FindByObject(int objectNumber) const;
    const CDredgeHeadPair* FindByLocation(const CString& location) const;
    bool HasLocation(const CString& location) const { return FindByLocation(location) != nullptr; }
    const CDredgeHeadPair* FindByModel(const CDredgeHeadModel& model) const;
    void GetLocations(std::vector<CString>& locations) const;
    bool WriteModelsToDatabase(CHdrList& header) const;
    bool WriteShapesToDatabase(CHdrList& header) const;

    std::vector<CDredgeHeadPair> Pairs;
};

// Writes and reads a collection (not owned) as an archive; no collection,
// nothing done.
class CDredgeHeadPairColSerializer
{
public:
    explicit CDredgeHeadPairColSerializer(CDredgeHeadPairCollection* collection) : m_collection(collection) {}
    void Serialize(CArchive& ar);

private:
    CDredgeHeadPairCollection* m_collection;
};

// The archive bytes of a collection, as the multibeam module reads them.
std::vector<uint8_t> SaveToBytes(const CDredgeHeadPairCollection& collection);
// False (collection unchanged) when the bytes are no collection.
bool LoadFromBytes(CDredgeHeadPairCollection& collection, const void* data, size_t size);

// Pairs of the dredging-tool objects (object type 12) of another database.
bool ImportFromDatabase(CDredgeHeadPairCollection& collection, const CString& path);
int ImportFromDatabases(CDredgeHeadPairCollection& collection, const std::vector<CString>& paths);
void ReadExternalDatabaseList(ISettingsProvider& settings, std::vector<CString>& paths);
void WriteExternalDatabaseList(ISettingsProvider& settings, const CDredgeHeadPairCollection& collection);
} // namespace Rux::Dredging
