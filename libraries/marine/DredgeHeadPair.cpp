/*
 * Carries dredge-head pairs, each a head model with shape points, an object number and a source
 * path, between survey databases, a byte archive and the settings. The settings hold only paths,
 * so the list is read first and the databases are imported from it, each dredging tool object
 * becoming a pair. Writing back replaces models and shapes of objects the header already has and
 * creates no objects. The byte form goes through the serializer in both directions.
 */
#include "libraries/marine/DredgeHeadPair.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "libraries/core/QLog.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/database/DbContainer.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace Rux::Dredging
{
namespace
{
constexpr const char* kCountValue = "Dredge Head Models External Db Count";
constexpr const char* kPathValue = "Dredge Head Models External Db %d";
constexpr int kDredgingToolObjectType = 12;
constexpr size_t kObjectNumberOffset = 40;

class CCollectionSchemaException : public CArchiveException
{
public:
    explicit CCollectionSchemaException(const std::string& path) : CArchiveException(CArchiveException::badSchema, path)
    {
        m_text = "File " + path + ": (CDredgeHeadPairColSerializer class)";
    }
};

// The error_code form gives false for a path that cannot be examined, instead of an exception; a
// directory is false too.
bool FileExists(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::is_regular_file(path.GetString(), ec);
}

// Each stored pair takes at least its number, an empty location, the
// model's fixed part and a shape count.
constexpr ULONGLONG kMinStoredPairBytes = 4 + 1 + 4 + 24 + 1 + 8 + 12 + 4;

ULONGLONG PairArchiveBound(const CArchive& ar)
{
    const CFile* file = ar.GetFile();
    return file ? file->GetLength() : 0;
}
} // namespace

void CDredgeHeadPair::Reset()
{
    ObjectNumber = 0;
    m_model.Reset();
    ShapeRecords.clear();
    Location.Empty();
}

bool CDredgeHeadPair::LoadFromDatabase(const CHdrList& header, int objectNumber)
{
    Reset();
    ObjectNumber = objectNumber;
    m_model.LoadFromDatabase(header, objectNumber);
    header.GetObjectShape(objectNumber, ShapeRecords);
    return m_model.Matrix.GetCellCount() >= 1;
}

// A negative count empties the list. A count without data gives that many default points, so the
// size still matches the count.
void CDredgeHeadPair::SetShapeRecords(int count, const void* data)
{
    ShapeRecords.assign(size_t(std::max(count, 0)), sShapePoint());
    if (count > 0 && data)
        std::memcpy(ShapeRecords.data(), data, size_t(count) * sizeof(sShapePoint));
}

// The capacity counts points, not bytes, and the return value is the number copied: capacity 10
// with 4 points gives 4. With nothing to copy the buffer is not touched.
int CDredgeHeadPair::GetShapeRecords(void* buffer, int capacity) const
{
    const int n = std::min(std::max(capacity, 0), int(ShapeRecords.size()));
    if (n > 0)
        std::memcpy(buffer, ShapeRecords.data(), size_t(n) * sizeof(sShapePoint));
    return n;
}

// Import does not check for numbers already present, so two databases can each bring an object 5;
// the earlier pair is the one found.
CDredgeHeadPair* CDredgeHeadPairCollection::FindByObject(int objectNumber)
{
    for (CDredgeHeadPair& p : Pairs)
        if (p.ObjectNumber == objectNumber)
            return &p;
    return nullptr;
}

const CDredgeHeadPair* CDredgeHeadPairCollection::FindByObject(int objectNumber) const
{
    return const_cast<CDredgeHeadPairCollection*>(this)->FindByObject(objectNumber);
}

const CDredgeHeadPair* CDredgeHeadPairCollection::FindByLocation(const CString& location) const
{
    for (const CDredgeHeadPair& p : Pairs)
        if (p.Location == location)
            return &p;
    return nullptr;
}

// The match is exact, description and centre included. Values that went through the float fields
// of the records can differ from their doubles: 0.1 comes back as 0.10000000149.
const CDredgeHeadPair* CDredgeHeadPairCollection::FindByModel(const CDredgeHeadModel& model) const
{
    for (const CDredgeHeadPair& p : Pairs)
        if (p.Model() == model)
            return &p;
    return nullptr;
}

void CDredgeHeadPairCollection::GetLocations(std::vector<CString>& locations) const
{
    locations.clear();
    for (const CDredgeHeadPair& p : Pairs)
        locations.push_back(p.Location);
}

bool CDredgeHeadPairCollection::WriteModelsToDatabase(CHdrList& header) const
{
    bool written = false;
    for (const CDredgeHeadPair& pair : Pairs)
    {
        sHdrEntry* target = nullptr;
        for (sHdrEntry* e : header.EntriesOf(kDredgeModelRecordId))
        {
            int32_t number = 0;
            // The whole record must be there, because the full struct is copied out and back in
            // place.
            if (e->Size >= sizeof(sDredgeModelRecord))
                std::memcpy(&number, e->data() + offsetof(sDredgeModelRecord, objectNumber), sizeof number);
            if (e->Size >= sizeof(sDredgeModelRecord) && number == pair.ObjectNumber)
            {
                target = e;
                break;
            }
        }
        if (!target)
            continue;
        sDredgeModelRecord record;
        std::memcpy(&record, target->data(), sizeof record);
        pair.Model().WriteHeaderRecord(record, pair.ObjectNumber);
        std::memcpy(target->data(), &record, sizeof record);
        // Old cells go before the new ones come; otherwise a load would collect both sets under
        // the same number.
        header.RemoveRecordsByKey(kDredgeCellRecordId, pair.ObjectNumber);
        std::vector<sH951n> cells;
        pair.Model().BuildCellRecords(cells, pair.ObjectNumber);
        for (const sH951n& cell : cells)
            header.AddRecord(kDredgeCellRecordId, int(sizeof cell), &cell, -1);
        written = true;
    }
    return written;
}

bool CDredgeHeadPairCollection::WriteShapesToDatabase(CHdrList& header) const
{
    bool stored = false;
    for (int id : {HdrId::Object_iH021n, HdrId::Object_iH021m})
    {
        // Numbers are gathered first, so that storing shapes does not change the header while its
        // entries are being walked.
        std::vector<int32_t> numbers;
        // The object records keep their object's number at offset 40.
        for (const sHdrEntry* e : header.EntriesOf(id))
            if (e->Size >= kObjectNumberOffset + 4)
            {
                int32_t number = 0;
                std::memcpy(&number, e->data() + kObjectNumberOffset, sizeof number);
                numbers.push_back(number);
            }
        for (int32_t number : numbers)
            if (const CDredgeHeadPair* pair = FindByObject(number))
            {
                // Only this copy is cut to the limit; the pair keeps its full shape in memory.
                std::vector<sShapePoint> points = pair->ShapeRecords;
                if (points.size() > size_t(CDredgeHeadPair::kMaxStoredShapeRecords))
                    points.resize(size_t(CDredgeHeadPair::kMaxStoredShapeRecords));
                header.SetObjectShape(number, points);
                stored = true;
            }
    }
    return stored;
}

// The stream holds a version, the pair count, then for each pair its number, location, model,
// shape count and raw shape points, so the memory layout of sShapePoint is part of the format. A
// load clears the collection first and can throw part way.
void CDredgeHeadPairColSerializer::Serialize(CArchive& ar)
{
    if (!m_collection)
        return;
    if (ar.IsStoring())
    {
        ar << 1 << int(m_collection->Pairs.size());
        for (CDredgeHeadPair& pair : m_collection->Pairs)
        {
            ar << pair.ObjectNumber << pair.Location;
            pair.Model().Serialize(ar);
            ar << int(pair.ShapeRecords.size());
            if (!pair.ShapeRecords.empty())
                ar.Write(pair.ShapeRecords.data(), UINT(pair.ShapeRecords.size() * sizeof(sShapePoint)));
        }
        return;
    }
    m_collection->Pairs.clear();
    int version = 0;
    ar >> version;
    if (version != 1)
        throw CCollectionSchemaException(ar.m_strFileName.GetString());
    int count = 0;
    ar >> count;
    // A pair takes at least 58 bytes, so a count of 1000 needs 58000; a larger claim than the file
    // can hold is refused before resize allocates for it.
    if (count < 0 || ULONGLONG(count) * kMinStoredPairBytes > PairArchiveBound(ar))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    m_collection->Pairs.resize(size_t(count));
    for (CDredgeHeadPair& pair : m_collection->Pairs)
    {
        ar >> pair.ObjectNumber >> pair.Location;
        pair.Model().Serialize(ar);
        int shapes = 0;
        ar >> shapes;
        if (shapes <= 0)
            continue;
        if (ULONGLONG(shapes) * sizeof(sShapePoint) > PairArchiveBound(ar))
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
        pair.ShapeRecords.resize(size_t(shapes));
        const UINT bytes = UINT(size_t(shapes) * sizeof(sShapePoint));
        if (ar.Read(pair.ShapeRecords.data(), bytes) != bytes)
            AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName.GetString());
    }
}

std::vector<uint8_t> SaveToBytes(const CDredgeHeadPairCollection& collection)
{
    // The serializer needs a collection it may change, as it also loads, so the const one is
    // copied.
    CDredgeHeadPairCollection copy = collection;
    CMemFile file(4096);
    {
        CArchive ar(&file, CArchive::store);
        CDredgeHeadPairColSerializer(&copy).Serialize(ar);
        // Close flushes the archive's buffer into the file; before it the length could fall short.
        // Writing leaves the position at the end, hence the later Seek.
        ar.Close();
    }
    std::vector<uint8_t> bytes(size_t(file.GetLength()));
    file.Seek(0, CFile::begin);
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The bytes are read into a local collection, which replaces the caller's only after the whole
// load succeeded. When the archive throws, the caller's pairs stay as they were.
bool LoadFromBytes(CDredgeHeadPairCollection& collection, const void* data, size_t size)
{
    std::vector<BYTE> bytes(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDredgeHeadPairCollection read;
    try
    {
        CArchive ar(&file, CArchive::load);
        CDredgeHeadPairColSerializer(&read).Serialize(ar);
    }
    catch (const CException& e)
    {
        QLog::Log(QLog::Warning, "Dredge head pairs not read: %s", e.what());
        return false;
    }
    collection = std::move(read);
    return true;
}

// New pairs are added behind those already present. An object whose model cannot be read is logged
// and skipped, so the others still come in; true means at least one pair was added.
bool ImportFromDatabase(CDredgeHeadPairCollection& collection, const CString& path)
{
    CRUXContainer database;
    database.exclusive = false;
    if (!database.Load(path.GetString(), CRUXContainer::FlagDefinitions))
        return false;
    const size_t before = collection.Pairs.size();
    for (const sObjDef* object : database.objects)
    {
        if (database.objects.GetObjectType(object->id) != kDredgingToolObjectType)
            continue;
        CDredgeHeadPair pair;
        try
        {
            pair.LoadFromDatabase(database.header, object->id);
        }
        catch (const CException& e)
        {
            QLog::Log(QLog::Warning, "Dredge head model of object %d in %s not read: %s", int(object->id),
                      path.GetString(), e.what());
            continue;
        }
        // Set after the load, which empties the location.
        pair.Location = path;
        collection.Pairs.push_back(std::move(pair));
    }
    return collection.Pairs.size() > before;
}

// The result counts databases, not pairs: three files bringing 4, 0 and 2 pairs return 2.
int ImportFromDatabases(CDredgeHeadPairCollection& collection, const std::vector<CString>& paths)
{
    int added = 0;
    for (const CString& path : paths)
        added += ImportFromDatabase(collection, path) ? 1 : 0;
    return added;
}

void ReadExternalDatabaseList(ISettingsProvider& settings, std::vector<CString>& paths)
{
    int count = 0;
    settings.GetInt(kCountValue, count, 0);
    for (int i = 1; i <= count; ++i)
    {
        CString name, path;
        name.Format(kPathValue, i);
        // A missing entry ends the list: the count is no promise.
        if (!settings.ReadString(name, path))
            break;
        // A path whose file is gone is skipped and reading goes on; paths already in the caller's
        // list are kept.
        if (FileExists(path))
            paths.push_back(path);
    }
}

// One entry is written per path: pairs from A, A and B, with B no longer on disk, give one entry
// and a count of 1. Numbers are given after the checks, so there is no gap at which the reader
// would stop.
void WriteExternalDatabaseList(ISettingsProvider& settings, const CDredgeHeadPairCollection& collection)
{
    std::set<std::string> written;
    int k = 0;
    for (const CDredgeHeadPair& pair : collection.Pairs)
    {
        if (!FileExists(pair.Location) || !written.insert(pair.Location.str()).second)
            continue;
        CString name;
        name.Format(kPathValue, ++k);
        settings.WriteString(name, pair.Location);
    }
    settings.WriteInt(kCountValue, k);
}
} // namespace Rux::Dredging
