#pragma once
// Object sources of the emergency hoist: where an alarm provider gets the
// no-go objects it builds its zones from (a layer of a line data file, or a
// dynamic object of the template database), whether the source changed, and
// how built zones are written back into a line data file as a named layer.
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/marine/DredgingSetup.h"
#include "libraries/marine/IntrusionZone.h"
#include "platform/mfc/CString.h"

#include <exception>
#include <functional>
#include <memory>

class CObjDefList;
class CAdjDefList;
class CHdrList;
class CIpcBuffer;
class CYlmFile;
struct sObjDef;

namespace Rux::Dredging
{
class IDredgingEMHoistObjectProvider
{
public:
    virtual bool ProvideObjects(ITMProjectReader& reader) = 0;
    virtual void WriteZones(const IntrusionZoneList& zones, const CString& layerName, int isError) = 0;
    virtual bool HasChanged() = 0;
    virtual ~IDredgingEMHoistObjectProvider() = default;
};

class CDredgingEMHoistObjectProviderCreationException : public std::exception
{};

// The write-back shared by both sources.
class CDredgingEMHoistObjectProvider : public IDredgingEMHoistObjectProvider
{
public:
    // Into the line data file beside path (its extension replaced by the line-file one).
    static void WriteZonesToFile(const IntrusionZoneList& zones, const CString& layerName, const CString& path);
    // The layer emptied and filled with one polyline per zone outline; the file written in place.
    static void WriteZoneLayer(const IntrusionZoneList& zones, const CString& layerName, CYlmFile& file);
};

// The objects of one layer of a line data file.
class CDredgingEMHoistObjectProviderProjectFile : public CDredgingEMHoistObjectProvider
{
public:
    CDredgingEMHoistObjectProviderProjectFile(const CString& path, int layer);
    ~CDredgingEMHoistObjectProviderProjectFile() override;

    bool ProvideObjects(ITMProjectReader& reader) override;
    void WriteZones(const IntrusionZoneList& zones, const CString& layerName, int isError) override;
    bool HasChanged() override;
    void Reload();

private:
    void ReadLineObjects(ITMProjectReader& reader);

    CString m_path;
    int32_t m_layer = 0;
    bool m_errorWritten = false;
    bool m_warningWritten = false;
    // Another program changed the file before one of our own writes took it over.
    bool m_foreignChange = false;
    std::unique_ptr<CYlmFile> m_model;
};

// A dynamic object of the template database: its outline, the convex hull of
// its shapes in its own frame, placed where the object's latest result puts
// it. The result is the position filter's result of the object's reference
// node (the computation chosen by the priority list): easting, northing and
// height, heading, pitch and roll, and the grid convergence at the node as the
// heading's correction.
class CDredgingEMHoistObjectProviderObject : public CDredgingEMHoistObjectProvider
{
public:
    CDredgingEMHoistObjectProviderObject(const CString& resultBufferName, int objectId, const CObjDefList* objects,
                                         const CAdjDefList* computations, const CHdrList* headers,
                                         double positionTolerance, double attitudeTolerance, const CString& fileName);
    ~CDredgingEMHoistObjectProviderObject() override;

    bool ProvideObjects(ITMProjectReader& reader) override;
    void WriteZones(const IntrusionZoneList& zones, const CString& layerName, int isError) override;
    bool HasChanged() override;

    void ResetZoneHeader();
    // The object's latest result, read under the buffer's read lock; false
    // without the object, the buffer or a result.
    bool ReadObjectResult(Rux::Results::sNodeResult& result);
    // The outline turned by the result's attitude and moved to its position.
    CRealPolygon TransformOutline(const Rux::Results::sNodeResult& result) const;

    const CRealPolygon& Outline() const { return m_outline; }
    const sTMObjectHeader& ZoneHeader() const { return m_header; }

private:
    void BuildOutline(const CHdrList* headers);

    std::unique_ptr<CIpcBuffer> m_results;
    std::unique_ptr<CObjDefList> m_objects;
    std::unique_ptr<CAdjDefList> m_computations;
    const sObjDef* m_object = nullptr; // in m_objects
    // All zero until ProvideObjects takes a result.
    Rux::Results::sNodeResult m_last{};
    sTMObjectHeader m_header;
    CString m_fileName;
    CRealPolygon m_outline;
    double m_positionTolerance = 0.1;
    double m_attitudeTolerance = 1.0;
};

// What the object sources are created from besides their settings.
struct sObjectProviderContext
{
    CString resultBufferName;
    const CObjDefList* objects = nullptr;
    const CAdjDefList* computations = nullptr;
    const CHdrList* headers = nullptr;
};

// Type 1 line data file, 2 dynamic object; any other type throws the creation exception.
std::unique_ptr<IDredgingEMHoistObjectProvider> CreateObjectProvider(const CDredgingEMHoistProviderSettings& settings,
                                                                     const sObjectProviderContext& context);

// How an alarm provider creates its object source; CreateObjectProvider unless a caller supplies another.
using ObjectProviderFactory = std::function<std::unique_ptr<IDredgingEMHoistObjectProvider>(
    const CDredgingEMHoistProviderSettings&, const sObjectProviderContext&)>;
} // namespace Rux::Dredging
