/*
 * Turns no-go objects into zones and tests positions against them. Each provider asks its source
 * to deliver objects into the error list, derives the warning list from it, and builds outlines
 * for two clearances. An evaluation looks for an error zone first and for a warning zone only when
 * none is hit; the engine then merges the providers' results into one. Settings must be applied
 * before positions are evaluated, and Refresh has to be called for changes in a source to reach
 * the zones.
 */
#include "libraries/marine/DredgingEMHoist.h"

#include "platform/win32/AtomicFile.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Rux::Dredging
{
namespace
{
// The warning corridor switched off.
constexpr double kWarningsOff = -1.0;

// One text line per vertex: first is 1 on the vertex that begins a polygon and 0 on those that
// continue it. Output beyond 255 characters is cut off, including the newline.
std::string FormatPoint(int first, const char* name, double x, double y, double z)
{
    char line[256];
    std::snprintf(line, sizeof line, "%d,%s,%.3f,%.3f,%.3f\n", first, name, x, y, z);
    return line;
}
} // namespace

DredgingEMHoistAlarmProvider::DredgingEMHoistAlarmProvider() : DredgingEMHoistAlarmProvider(ObjectProviderFactory())
{}

// An empty factory is replaced by CreateObjectProvider, which is why the engine can hand over its
// own factory without checking whether one was set.
DredgingEMHoistAlarmProvider::DredgingEMHoistAlarmProvider(ObjectProviderFactory factory)
    : m_factory(factory ? std::move(factory) : ObjectProviderFactory(&CreateObjectProvider))
{}

DredgingEMHoistAlarmProvider::~DredgingEMHoistAlarmProvider() = default;

// Settings stored by older versions may carry fewer clearances than two: the
// missing ones keep their defaults rather than being read past the list.
double DredgingEMHoistAlarmProvider::WarningClearance() const
{
    // Entry 0 is the warning clearance and entry 1 the error clearance, so a list with one entry
    // sets the warning and leaves the error at its default.
    return m_settings.HorizontalClearances.size() > 0 ? m_settings.HorizontalClearances[0]
                                                      : CDredgingEMHoistProviderSettings().HorizontalClearances[0];
}

double DredgingEMHoistAlarmProvider::ErrorClearance() const
{
    return m_settings.HorizontalClearances.size() > 1 ? m_settings.HorizontalClearances[1]
                                                      : CDredgingEMHoistProviderSettings().HorizontalClearances[1];
}

bool DredgingEMHoistAlarmProvider::Update(const CDredgingEMHoistProviderSettings& settings,
                                          const sObjectProviderContext& context)
{
    // Only the settings are compared; a different context with equal settings does not cause a
    // rebuild.
    if (settings == m_settings)
        return false;
    // The settings must be stored first, because WarningClearance reads them from the member.
    m_settings = settings;
    m_warningsEnabled = WarningClearance() != kWarningsOff;
    // The old source is released before the factory runs, so a failed creation leaves no source
    // behind. Exceptions of other types pass on to the caller.
    m_source.reset();
    try
    {
        m_source = m_factory(m_settings, context);
    }
    catch (const CDredgingEMHoistObjectProviderCreationException&)
    {
        // No source of this type: the provider goes on without one.
    }
    Rebuild();
    return true;
}

void DredgingEMHoistAlarmProvider::Rebuild()
{
    if (!m_source)
        return;
    // Both lists are emptied first because the source adds its objects through the reader methods
    // of this class.
    m_warningZones.clear();
    m_errorZones.clear();
    m_source->ProvideObjects(*this);
    RebuildGeometry();
    if (m_settings.SaveToFile)
    {
        m_source->WriteZones(m_warningZones, "DREDGE_WARNING", 0);
        m_source->WriteZones(m_errorZones, "DREDGE_ERROR", 1);
    }
}

void DredgingEMHoistAlarmProvider::RebuildGeometry()
{
    // The copy is taken before the error outlines are built, so both lists start from the same
    // objects and differ by the clearance applied to each.
    if (m_warningsEnabled)
        m_warningZones = m_errorZones;
    BuildZones(m_errorZones, ErrorClearance());
    NameZones(m_errorZones, 1);
    if (m_warningsEnabled)
    {
        BuildZones(m_warningZones, WarningClearance());
        NameZones(m_warningZones, 0);
    }
}

bool DredgingEMHoistAlarmProvider::Refresh()
{
    if (!m_source || !m_source->HasChanged())
        return false;
    Rebuild();
    return true;
}

sEMHoistResult DredgingEMHoistAlarmProvider::Evaluate(double x, double y, double z)
{
    sEMHoistResult result;
    result.x = x;
    result.y = y;
    result.z = z;
    // Counts the zones held, not the zones entered.
    result.zoneCount = static_cast<int32_t>(m_errorZones.size() + (m_warningsEnabled ? m_warningZones.size() : 0));
    CheckZones(m_errorZones, result, x, y, z, 2);
    // An error makes the warning test needless, and skipping it keeps a warning from overwriting
    // the error's zone and level.
    if (result.level != 2 && m_warningsEnabled)
        CheckZones(m_warningZones, result, x, y, z, 1);
    return result;
}

// Zones containing the position are split in two groups: those where being inside is enough, and
// line zones that also need a height test. The first group takes precedence. When no zone contains
// the position, the result is left untouched.
void DredgingEMHoistAlarmProvider::CheckZones(IntrusionZoneList& zones, sEMHoistResult& result, double x, double y,
                                              double z, int level)
{
    std::vector<sIntrusionZone*> plane, vertical;
    for (auto& zone : zones)
    {
        if (!zone.bounds.Contains(x, y))
            continue;
        bool inside = true; // a test that fails counts as an intrusion
        try
        {
            inside = zone.outline.IsPointInside(x, y);
        }
        catch (...)
        {}
        if (!inside)
            continue;
        if (zone.isLineZone && m_settings.HeightMode == 1)
            vertical.push_back(&zone);
        else
            plane.push_back(&zone);
    }
    if (!plane.empty())
    {
        sIntrusionZone* chosen = plane.front();
        // Among overlapping zones the one whose mean point lies nearest in plan is reported; on
        // equal distances the earlier zone stays.
        if (plane.size() > 1)
        {
            double best = std::numeric_limits<double>::infinity();
            for (sIntrusionZone* zone : plane)
            {
                double cx = 0.0, cy = 0.0, cz = 0.0;
                zone->outline.GetMeanPoint(cx, cy, cz);
                const double d = std::hypot(cx - x, cy - y);
                if (d < best)
                {
                    best = d;
                    chosen = zone;
                }
            }
        }
        result.level = level;
        result.isLineZone = 0;
        result.zoneId = chosen->id;
        result.zoneName = chosen->name;
        return;
    }
    if (vertical.empty())
        return;
    for (sIntrusionZone* zone : vertical)
    {
        const double v = zone->profile.GetHeightDifference(x, y, z);
        // The first zone in list order below the clearance decides, not the one with the smallest
        // difference. With z = -12, a difference of 1.5 and a clearance of 2, the alarm is raised
        // and the profile height is -12 - 1.5 = -13.5.
        if (v < m_settings.VerticalClearance)
        {
            result.level = level;
            result.isLineZone = 1;
            result.profileHeight = z - v;
            result.zoneId = zone->id;
            result.zoneName = zone->name;
            return;
        }
    }
    // Line corridors were entered but the height sufficed: level 0 with isLineZone 1 tells this
    // apart from being outside all zones.
    result.level = 0;
    result.isLineZone = 1;
    result.profileHeight = 0.0;
}

CDredgingEMHoist::CDredgingEMHoist() = default;
CDredgingEMHoist::~CDredgingEMHoist() = default;

bool CDredgingEMHoist::SetProviderSettings(const std::vector<CDredgingEMHoistProviderSettings>& settings,
                                           const CString& resultBufferName, const CObjDefList* objects,
                                           const CAdjDefList* computations, const CHdrList* headers)
{
    sObjectProviderContext context;
    context.resultBufferName = resultBufferName;
    context.objects = objects;
    context.computations = computations;
    context.headers = headers;
    size_t k = 0;
    for (const auto& entry : settings)
    {
        // Disabled entries take no provider: with entries on, off, on, the third entry uses
        // provider 1. Switching an entry therefore shifts the later ones to other providers, which
        // rebuild where their settings differ.
        if (!entry.Enabled)
            continue;
        if (k < m_providers.size())
        {
            m_providers[k]->Update(entry, context);
        }
        else
        {
            auto provider = std::make_unique<DredgingEMHoistAlarmProvider>(m_factory);
            provider->Update(entry, context);
            m_providers.push_back(std::move(provider));
        }
        ++k;
    }
    // Drops the providers left over from a longer list; k never exceeds the size here, so no null
    // entries are added.
    m_providers.resize(k);
    m_settings = settings;
    return true;
}

// The first error wins and replaces a warning taken earlier; among warnings the first is kept.
// Provider levels 1, 2, 2 thus return the second provider's result.
sEMHoistResult CDredgingEMHoist::Evaluate(double x, double y, double z)
{
    sEMHoistResult result;
    int32_t total = 0;
    bool tookError = false, tookWarning = false;
    for (auto& provider : m_providers)
    {
        sEMHoistResult r = provider->Evaluate(x, y, z);
        total += r.zoneCount;
        // Later providers are still evaluated after an error so that their zones enter the total.
        if (tookError)
            continue;
        if (r.level == 2)
        {
            result = r;
            tookError = true;
        }
        else if (r.level == 1 && !tookWarning)
        {
            result = r;
            tookWarning = true;
        }
    }
    result.zoneCount = total;
    return result;
}

bool CDredgingEMHoist::Refresh()
{
    bool any = false;
    // The call stands before the "or" so that each provider is refreshed even when an earlier one
    // has already changed.
    for (auto& provider : m_providers)
        any = provider->Refresh() || any;
    return any;
}

// Appends to the list, so a second call without ClearExportZones adds the zones again.
void CDredgingEMHoist::CollectExportZones()
{
    for (const auto& provider : m_providers)
    {
        const auto& errors = provider->GetErrorZones();
        const auto& warnings = provider->GetWarningZones();
        m_exportZones.insert(m_exportZones.end(), errors.begin(), errors.end());
        m_exportZones.insert(m_exportZones.end(), warnings.begin(), warnings.end());
    }
}

// The three flags are independent, so one zone can yield several polygons under the same name. The
// text is assembled completely before the file is written.
void CDredgingEMHoist::ExportZones(const std::string& path, bool outlines, bool sources, bool bounds) const
{
    std::string text;
    auto polygon = [&text](const CRealPolygon& p, const char* name) {
        int first = 1;
        for (const auto& v : p.GetPoints())
        {
            text += FormatPoint(first, name, v.x, v.y, v.z);
            first = 0;
        }
    };
    for (const auto& zone : m_exportZones)
    {
        if (outlines && !zone.outline.IsEmpty())
            polygon(zone.outline, zone.name);
        if (sources && !zone.source.IsEmpty())
            polygon(zone.source, zone.name);
        if (bounds)
        {
            const auto& b = zone.bounds;
            // The rectangle is closed by repeating its first corner, giving five lines at height
            // 0.
            text += FormatPoint(1, zone.name, b.left(), b.top(), 0.0);
            text += FormatPoint(0, zone.name, b.right(), b.top(), 0.0);
            text += FormatPoint(0, zone.name, b.right(), b.bottom(), 0.0);
            text += FormatPoint(0, zone.name, b.left(), b.bottom(), 0.0);
            text += FormatPoint(0, zone.name, b.left(), b.top(), 0.0);
        }
    }
    // A file that cannot be written is left as it was; the export reports nothing.
    Rux::WriteFileAtomically(path, text);
}

// Replaces the caller's list. The first two names must match those Rebuild passes to WriteZones.
void CDredgingEMHoist::GetReservedLayerNames(std::vector<CString>& names)
{
    names.clear();
    names.emplace_back("DREDGE_ERROR");
    names.emplace_back("DREDGE_WARNING");
    names.emplace_back("RUX_HOIST_AVOID");
}
} // namespace Rux::Dredging
