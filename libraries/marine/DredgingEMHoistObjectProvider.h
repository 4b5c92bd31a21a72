#pragma once
// Object sources of the emergency hoist: where an alarm provider gets the
// no-go objects it builds its zones from (a layer of a line data file, or a
// dynamic object of the template database), whether the source changed, and
// how built zones are written back into a line data file as a named layer.
#include "libraries/marine/DredgingSetup.h"
#include "libraries/marine/IntrusionZone.h"
#include "platform/mfc/CString.h"

#include <exception>
#include <functional>
#include <memory>

class CObjDefList;
class CAdjDefList;
class CHdrList;
class CYlmFile;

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
