// The engine's life: definitions, the choice of the datum pair, loading and
// unloading of ellipsoids, projections and the datum shift.
#include "libraries/geodesy/datum/DatumTrafo.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/database/HeightModel.h"
#include "libraries/geo2/shift/datum_shift_epoch.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/datum/DatumShiftCreation.h"
#include "libraries/geodesy/datum/DatumShift.h"
#include "libraries/geodesy/datum/ShiftGrids.h"

// Turns a definition record into live objects for one or two of its datums and takes them down
// again. Setting a definition frees what is loaded, settles the pair of slots, and then LoadDatums
// builds each side through LoadSide, makes the shift between them and calls Bind, which points the
// scratch points at the new objects. Two copies of the definition are kept: m_def is the working
// one and may be changed, m_saved is what Reset puts back. Ellipsoids must outlive the projections
// and the shift that refer to them, so freeing follows a fixed order.
bool IsDatumSlotValid(const sDatumTrafoDef* def, int slot)
{
    if (!def || slot < 0 || slot >= kDatumSlots)
        return false;
    const sHdrEllipsoidRecord& d = def->datums[slot];
    // A figure: a finite axis and an inverse flattening above 1 (0, the sphere, is none the engine
    // takes; up to 1 the minor axis is 0 or below).
    return d.semiMajorAxis > 1.0 && std::isfinite(d.semiMajorAxis) && d.inverseFlattening > 1.0 &&
           std::isfinite(d.inverseFlattening);
}

// The caller owns the result and has to keep the ellipsoid alive as long as the projection, which
// refers to it.
CProjection* CreateProjectionFromDefinition(const sDatumTrafoDef& def, const CEllipsoid* ellipsoid)
{
    ProjectionParameters parameters;
    std::memcpy(&parameters, def.parameters, sizeof parameters);
    LocalGridPoints points;
    std::memcpy(&points, def.localGrid, sizeof points);
    return CreateProjection(def.projectionType, def.localGridKind, def.correctionCode, def.correctionType, parameters,
                            points, ellipsoid);
}

// Counting stops at the first empty slot: datum numbers 1, 2, 0, 4 give 2, and SelectDatums then
// treats slot 3 as out of range.
int CountDatums(const sDatumTrafoDef& def)
{
    int n = 0;
    while (n < kDatumSlots && def.datums[n].number != 0)
        ++n;
    return n;
}

namespace
{
// The spheroid name without trailing blanks, at most 20 characters.
std::string SpheroidName(const sHdrEllipsoidRecord& d)
{
    // The field may fill all its characters without a terminator, so the length is bounded by the
    // field.
    std::string name(d.ellipsoidName, strnlen(d.ellipsoidName, sizeof d.ellipsoidName));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
        name.pop_back();
    return name;
}
} // namespace

CDatumTrafo::CDatumTrafo()
{
    Reset();
}

CDatumTrafo::CDatumTrafo(const sDatumTrafoDef* def, int primary, int secondary) : CDatumTrafo()
{
    SetDefinition(def, primary, secondary);
}

CDatumTrafo::CDatumTrafo(CHdrList* list, const CSysDefList* systems, int primary, int secondary, int reportLevel)
    : CDatumTrafo()
{
    InitFromHeaderList(list, systems, primary, secondary, reportLevel);
}

CDatumTrafo::~CDatumTrafo()
{
    // The engine never takes the process-wide current ellipsoid or projection,
    // so it has none to release here.
    FreeLoaded();
}

// Delegating first gives the assignment an empty engine to unload.
CDatumTrafo::CDatumTrafo(const CDatumTrafo& other) : CDatumTrafo()
{
    *this = other;
}

CDatumTrafo& CDatumTrafo::operator=(const CDatumTrafo& other)
{
    // Without this test Unload would put the saved definition over the working one before it is
    // copied.
    if (this == &other)
        return *this;
    Unload();
    m_def = other.m_def;
    // The pair is not taken from the other engine but chosen from the definition.
    ChoosePairAnew();
    LoadDatums(false);
    return *this;
}

bool CDatumTrafo::operator==(const CDatumTrafo& other) const
{
    // A comparison of bytes over the working definitions: a changed GNSS flag makes two engines
    // differ, and so does 0.0 against -0.0.
    return std::memcmp(&m_def, &other.m_def, sizeof m_def) == 0 && m_primary == other.m_primary &&
           m_secondary == other.m_secondary;
}

// Expects the loaded objects to be freed already, or none to exist yet, since it drops the
// borrowed projection pointers and binds again. Changes made to m_def alone are lost here.
void CDatumTrafo::Reset()
{
    m_active[0] = m_active[1] = nullptr;
    m_localGrid[0] = m_localGrid[1] = nullptr;
    m_def = m_saved;
    m_primary = m_secondary = 0;
    m_wgs84TypeSlot = m_grs80TypeSlot = -1;
    m_mode = 0;
    m_convergence[0] = m_convergence[1] = 0.0;
    m_scale[0][0] = m_scale[0][1] = m_scale[1][0] = m_scale[1][1] = 1.0;
    m_warnedNoShift = false;
    Bind();
}

void CDatumTrafo::FreeLoaded()
{
    // The shift refers to the ellipsoids, and projections to them too: free
    // the shift and the projections before the ellipsoids.
    m_shift.reset();
    // These are borrowed from m_projection, so they are cleared before their owners go. The
    // scratch points are not touched: whoever goes on using the engine has to reach Bind
    // afterwards.
    m_active[0] = m_active[1] = nullptr;
    m_localGrid[0] = m_localGrid[1] = nullptr;
    m_projection[1].reset();
    m_projection[0].reset();
    m_ellipsoid[1].reset();
    m_ellipsoid[0].reset();
}

void CDatumTrafo::Unload()
{
    FreeLoaded();
    Reset();
}

void CDatumTrafo::Clear()
{
    FreeLoaded();
    std::memset(&m_saved, 0, sizeof m_saved);
    Reset();
}

// Has to follow each change of an ellipsoid or of an active projection, because the scratch points
// are reused by the conversions and would otherwise still refer to the previous objects.
void CDatumTrafo::Bind()
{
    for (int i = 0; i < 2; ++i)
    {
        // With one datum loaded, side 1 borrows the objects of side 0; with none, both sides get
        // null.
        const int own = m_ellipsoid[i] ? i : 0;
        CEllipsoid* e = m_ellipsoid[own].get();
        m_side[i].geocentric.SetDatum(e);
        m_side[i].geographic.SetDatum(e);
        m_side[i].grid.SetDatum(e);
        m_side[i].grid.SetProjection(m_ellipsoid[i] ? m_active[i] : m_active[0]);
    }
}

// A null def keeps the saved definition, which Unload has just put back, and loads it with the
// pair asked for.
void CDatumTrafo::SetDefinition(const sDatumTrafoDef* def, int primary, int secondary)
{
    Unload();
    // After the unload the pair is (0, 0): a request with the pair exchanged
    // asks for the shift to be inverted.
    const bool invert = primary == m_secondary && secondary == m_primary && primary != secondary;
    if (def)
    {
        m_def = *def;
        m_saved = *def;
    }
    SelectDatums(primary, secondary);
    LoadDatums(invert);
}

bool CDatumTrafo::InitFromHeaderList(CHdrList* list, const CSysDefList* systems, int primary, int secondary,
                                     int reportLevel)
{
    FreeLoaded();
    std::memset(&m_saved, 0, sizeof m_saved);
    Reset();
    if (!BuildDatumTrafoDef(&m_def, list, systems, reportLevel))
        return false;
    // Saved only after the builder succeeds. After a failure m_saved stays zero, so the next
    // Unload empties the working definition too.
    m_saved = m_def;
    SelectDatums(primary, secondary);
    LoadDatums(false);
    return true;
}

// Only sets the pair; LoadDatums has to follow before the objects match it. Slots within the count
// are taken as they are, others are replaced by a default.
void CDatumTrafo::SelectDatums(int primary, int secondary)
{
    const int n = CountDatums(m_def);
    const int w = m_def.wgs84Slot;
    if (primary < 0 || primary >= n)
        primary = primary == -2 && w >= 1 ? w : 0;
    // With three datums and w = 2, a secondary of -1 or -2 becomes 2. With w = -1, -1 becomes slot
    // 1 and -2 becomes slot 0.
    if (secondary < 0 || secondary >= n)
    {
        if (secondary == -2 || w > 0)
            secondary = w >= 1 ? w : 0;
        else
            secondary = n > 1 ? 1 : 0;
    }
    m_primary = primary;
    m_secondary = secondary;
}

void CDatumTrafo::ChoosePairAnew()
{
    const int w = m_def.wgs84Slot;
    m_primary = 0;
    m_secondary = w >= 1 ? w : (CountDatums(m_def) >= 2 ? 1 : 0);
    if (m_secondary >= kDatumSlots)
        m_secondary = 0;
}

// Starts again from the saved definition, so working changes and an earlier pair are dropped.
void CDatumTrafo::Reload()
{
    Unload();
    ChoosePairAnew();
    LoadDatums(false);
}

void CDatumTrafo::LoadSide(int side, int slot)
{
    // The slot must have passed IsDatumSlotValid; nothing is checked again here. Unit factors that
    // are not positive count as 1.
    const sHdrEllipsoidRecord& d = m_def.datums[slot];
    const double target = m_def.unitFactor > 0.0 ? m_def.unitFactor : 1.0;
    const double unit = d.metresPerUnit > 0.0 ? d.metresPerUnit : 1.0;
    const std::string name = SpheroidName(d);
    auto e = std::make_unique<CEllipsoid>(name.c_str(), d.semiMajorAxis, 0.0, d.inverseFlattening, unit, target);
    // Side 1 is loaded after side 0, so when both datums fall into the same class the secondary
    // slot is the one remembered.
    if (ClassifyWgs84Ellipsoid(&d) == 2 || ClassifyGrs80Ellipsoid(&d) == 2)
        m_wgs84TypeSlot = slot;
    else if (ClassifyGrs80NonItrfEllipsoid(&d) >= 1)
        m_grs80TypeSlot = slot;
    // What is attached belongs to the datum itself, apart from the shift between the two. It has
    // to happen before the move below, which leaves e null.
    if (d.shiftMethod == 3)
        AttachHarnGrid(&d, e.get());
    else if (d.shiftMethod == kHdrPrimeMeridianShift)
        AttachPrimeMeridian(&d, e.get());
    m_ellipsoid[side] = std::move(e);

    // Bit 0 is the geographic mode. Each load sets it again from the projection type, so a
    // SetGeographicMode call lasts until the next load.
    m_mode = m_def.projectionType == 1000 ? (m_mode | 1u) : (m_mode & ~1u);
    m_projection[side].reset(CreateProjectionFromDefinition(m_def, m_ellipsoid[side].get()));
    m_active[side] = m_projection[side].get();
    // Kept beside m_active so that ActivateBase can return to the local grid after the base
    // projection was active.
    m_localGrid[side] = m_active[side] && m_active[side]->IsLocalGrid() ? m_active[side] : nullptr;
}

void CDatumTrafo::LoadDatums(bool invertShift)
{
    FreeLoaded();
    // An unusable primary falls back to the survey datum in slot 0; an unusable secondary falls
    // back to the primary, which means one datum and no shift.
    if (!IsDatumSlotValid(&m_def, m_primary))
        m_primary = 0;
    if (!IsDatumSlotValid(&m_def, m_primary))
    {
        // Nothing usable: the engine stays unloaded.
        m_secondary = m_primary;
        Bind();
        return;
    }
    LoadSide(0, m_primary);
    if (!IsDatumSlotValid(&m_def, m_secondary))
        m_secondary = m_primary;
    if (m_secondary == m_primary)
    {
        Bind();
        return;
    }
    LoadSide(1, m_secondary);

    // Shift entry j - 1 serves slot j. Pair (0, 2) takes entry 1 as it stands, while pair (2, 0)
    // has no entry for its secondary, takes entry 1 through the primary and reverses it.
    int e = m_secondary - 1;
    if (e < 0)
    {
        e = m_primary - 1;
        invertShift = true;
    }
    if (e >= 0 && e < kDatumShiftSlots)
    {
        // The reversal is written into m_def, so the reference s and the copies below already see
        // the reversed values.
        if (invertShift)
            ReverseDatumShift(&m_def.shifts[e], &m_def.shiftExtensions[e], &m_def.epochs[e], &m_def.epochExtensions[e]);
        // Entry e carries datum (e + 2) to the survey datum. After an
        // inversion it runs the other way: the ellipsoids follow the entry.
        const sHdrDatumShiftRecord& s = m_def.shifts[e];
        std::vector<Rux::geo2::datum_shift_entry> table(2);
        static_assert(sizeof(Rux::geo2::datum_shift_epoch_record) == sizeof(sHdrDatumEpochExtensionRecord));
        std::memcpy(&table[0].parameters, &m_def.shifts[e], sizeof(sHdrDatumShiftRecord));
        std::memcpy(&table[0].extra, &m_def.shiftExtensions[e], sizeof(sHdrDatumShiftExtensionRecord));
        std::memcpy(&table[0].rates, &m_def.epochs[e], sizeof(sHdrDatumEpochRecord));
        std::memcpy(&table[0].epoch, &m_def.epochExtensions[e], sizeof(sHdrDatumEpochExtensionRecord));
        // Row 0 is the source and row 1 the target, as the indexes 0 and 1 in the call say. The
        // datum pointers lead into m_def and are not copies.
        table[0].datum = &m_def.datums[m_secondary];
        table[1].datum = &m_def.datums[m_primary];
        std::unique_ptr<Rux::geo2::datum_shift> made =
            Rux::geo2::make_datum_shift_at_epoch(DatumShiftFactory(), s.shiftCode, s.shiftMethod, table, 0, 1,
                                                 m_ellipsoid[1].get(), m_ellipsoid[0].get(), m_def.parameters);
        // The cast relies on DatumShiftFactory making CDatumShift objects. A null result stays
        // null, and both datums are then loaded without a shift.
        m_shift.reset(static_cast<CDatumShift*>(made.release()));
    }
    Bind();
}

bool CDatumTrafo::IsDefinitionEqual(const sDatumTrafoDef* def) const
{
    return def && std::memcmp(def, &m_def, sizeof m_def) == 0;
}

// Nothing is reloaded: the current objects stay as they were until the next LoadDatums, and Unload
// drops the new definition because m_saved is not changed.
void CDatumTrafo::SetWorkingDefinition(const sDatumTrafoDef* def)
{
    if (def)
        m_def = *def;
}

void CDatumTrafo::SetGnssFlag(bool on)
{
    m_def.flags = on ? (m_def.flags | kDatumTrafoGnss) : (m_def.flags & ~kDatumTrafoGnss);
}

void CDatumTrafo::SetGeographicMode(bool on)
{
    m_mode = on ? (m_mode | 1u) : (m_mode & ~1u);
}

// False when the side has no local grid. The cast to CLocalGrid holds because LoadSide fills
// m_localGrid only after IsLocalGrid said yes.
bool CDatumTrafo::ActivateBase(int side, bool base)
{
    CProjection* local = m_localGrid[side];
    if (!local)
        return false;
    // Projections are read-only once made; the grid point only keeps a pointer.
    m_active[side] = base ? const_cast<CProjection*>(static_cast<CLocalGrid*>(local)->GetBase()) : local;
    Bind();
    return true;
}

void CDatumTrafo::SelectLocalGrid(bool useLocalGrid)
{
    SelectPrimaryLocalGrid(useLocalGrid);
    SelectSecondaryLocalGrid(useLocalGrid);
}

void CDatumTrafo::SelectPrimaryLocalGrid(bool useLocalGrid)
{
    ActivateBase(0, !useLocalGrid);
}

void CDatumTrafo::SelectSecondaryLocalGrid(bool useLocalGrid)
{
    ActivateBase(1, !useLocalGrid);
}
