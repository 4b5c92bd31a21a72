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
