// The builder of the engine's definition record from the geodetic header
// records of a survey database. Datum shifts are normalised to run from the
// other datum to the survey datum (the header list's records are reversed in
// place), and problems are logged as warnings from the geodetic setup table.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "libraries/core/QLog.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HeightModel.h"
#include "libraries/database/SysDefList.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/Projection.h"
#include "libraries/geodesy/classic/ProjectionFactory.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/datum/GeodeticLibrary.h"
#include "libraries/geodesy/datum/ShiftList.h"
#include "libraries/geodesy/geoid/HeightModels.h"
#include "libraries/util/LatLonText.h"

namespace
{
// Builds the flat definition record from a header list in numbered steps and returns false at the
// first problem that makes it unusable. A first pass over the datum shifts completes shift, datum
// and projection records in the list, the ellipsoids are then copied, and a second pass turns the
// shifts toward datum 1 and files them by source datum. The projection is created once as a check,
// and shift files and height models are checked last. The ellipsoid and projection made on the way
// become the process-wide current ones if none were set, and the two builder pointers remember
// them for release.
constexpr int kIdEllipsoid = 13;
constexpr int kIdProjection = 16;
constexpr int kIdLeapSeconds = 139;
constexpr int kIdSurveyUnit = 153;
constexpr int kIdShiftExtension = 188;
constexpr int kIdShift = 206;
constexpr int kIdChartDatum = 228;
constexpr int kIdLocalGrid = 236;
constexpr int kIdEpoch = 246;
constexpr int kIdEpochExtension = 247;
constexpr int kGnssSystemType = 11;
// Tested on the result of CheckDatumHeightModels before the low four bits are masked off; the
// status kept in the definition no longer has it.
constexpr uint32_t kRequiresWgs84 = 0x4;

// The current ellipsoid and projection this builder set, so that clearing
// releases only its own.
CEllipsoid* g_builderEllipsoid = nullptr;
CProjection* g_builderProjection = nullptr;

// A record as its full layout: a short payload reads as zero past its end.
template <class T> T Load(const sHdrEntry* e)
{
    // A null entry gives a record of zeros, so callers may load an optional record without testing
    // for it first.
    T value{};
    if (e && e->data())
        std::memcpy(&value, e->data(), std::min<size_t>(e->Size, sizeof(T)));
    return value;
}

template <class T> void Store(sHdrEntry* e, const T& value)
{
    // The payload never grows: fields past a short payload are not written, and the tail of a
    // longer one stays. A null entry is ignored, which lets optional records be stored without a
    // test.
    if (e && e->data())
        std::memcpy(e->data(), &value, std::min<size_t>(e->Size, sizeof(T)));
}

// The first record of id whose first two int32 are (a, b) or (b, a).
sHdrEntry* FindPairEntry(CHdrList& list, int id, int a, int b)
{
    // Records of one id are counted from 1, not from 0.
    const int n = list.CountRecords(id);
    for (int i = 1; i <= n; ++i)
    {
        sHdrEntry* e = list.FindEntry(id, i);
        if (!e || !e->data() || e->Size < 8)
            continue;
        int32_t pair[2];
        std::memcpy(pair, e->data(), sizeof pair);
        // Direction does not matter, so the extension and epoch records of a shift are found
        // whether they were written as 1 to 3 or as 3 to 1.
        if ((pair[0] == a && pair[1] == b) || (pair[0] == b && pair[1] == a))
            return e;
    }
    return nullptr;
}

sHdrEntry* FindEllipsoidEntry(CHdrList& list, int number)
{
    const int n = list.CountRecords(kIdEllipsoid);
    for (int i = 1; i <= n; ++i)
    {
        sHdrEntry* e = list.FindEntry(kIdEllipsoid, i);
        if (e && Load<sHdrEllipsoidRecord>(e).number == number)
            return e;
    }
    return nullptr;
}

bool HasShiftBetween(CHdrList& list, int a, int b)
{
    return FindPairEntry(list, kIdShift, a, b) != nullptr;
}

void Report(int level, int id, int* messageId)
{
    // The id is handed out at level 0 as well; the level silences only the log. A later report
    // replaces an earlier id.
    if (messageId)
        *messageId = id;
    if (level != 0)
        QLog::Log(QLog::Warning, "%s", GetDatumSetupMessage(id).GetString());
}

double Dms(const uint8_t* record, size_t offset)
{
    sDMS dms;
    // Copied out because the offsets need not suit the alignment of the type: projection types 1
    // to 4 have an angle at byte 4.
    std::memcpy(&dms, record + offset, sizeof dms);
    return DmsToRadians(dms);
}

double F64(const uint8_t* record, size_t offset)
{
    double v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// Step 9: the parameter block of projection types 1 to 23 from their record.
void FillProjectionParameters(sDatumTrafoDef& def, CHdrList& list)
{
    const int type = def.projectionType;
    struct Row
    {
        // One row says how parameters 0 to 6 are read from one record: the kind of value and its
        // byte offset, in parameter order.
        int record;
        char kind[7]; // per parameter: 'D' DMS, 'F' f64, 'G' f64 degrees, 0 none
        int offset[7];
    };
    // Zeroed, so parameters beyond the given kinds have kind 0 and are skipped by the loop below.
    Row row{};
    auto set = [&row](int record, const char* kinds, std::initializer_list<int> offsets) {
        row.record = record;
        std::memcpy(row.kind, kinds, std::min<size_t>(std::strlen(kinds), 7));
        std::copy(offsets.begin(), offsets.end(), row.offset);
    };
    switch (type)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    // For type 1 this reads record 17: parameters 0 and 1 are angles at bytes 4 and 20, parameters
    // 2, 3 and 4 are doubles at bytes 48, 40 and 56, and 5 and 6 stay zero. The offsets do not
    // rise steadily, because the record's order differs from the parameter order.
    case 23: set(17, "DDFFF", {4, 20, 48, 40, 56}); break;
    case 5:
    case 20: set(19, "DDFFFD", {32, 48, 72, 64, 80, 0}); break;
    case 6:
    case 19:
    case 21:
    // The same fields as for types 5 and 20, with one more angle from byte 16.
    case 22: set(19, "DDFFFDD", {32, 48, 72, 64, 80, 0, 16}); break;
    case 7:
    case 11:
    case 17: set(18, "DDFFF", {0, 16, 40, 32, 48}); break;
    case 8: set(19, "DDFFF", {32, 48, 72, 64, 80}); break;
    case 9:
    // The last two values are angles too, but stored as plain degrees instead of DMS, hence the
    // kind 'G'.
    case 13: set(20, "DDFFFGG", {0, 16, 88, 80, 96, 64, 72}); break;
    case 10:
    case 14:
    case 18: set(22, "DDFFFD", {0, 16, 40, 32, 48, 56}); break;
    case 12: set(21, "DDFFFFG", {0, 16, 56, 48, 64, 32, 40}); break;
    case 15:
    case 16: set(237, "DDFFFDF", {0, 16, 40, 32, 48, 56, 88}); break;
    // Types 1 to 23 all have a case above, so the range the builder calls with does not end here.
    default: return;
    }
    const sHdrEntry* e = list.FindEntry(row.record, 1);
    // Without the record the parameters keep the zeros the builder set at its start.
    if (!e)
        return;
    // The buffer is zeroed so that a short record reads as zeros. The largest offset in the table
    // is 88, whose double ends at byte 96, within the 128.
    uint8_t record[128] = {};
    std::memcpy(record, e->data(), std::min<size_t>(e->Size, sizeof record));
    for (int i = 0; i < 7; ++i)
    {
        switch (row.kind[i])
        {
        case 'D': def.parameters[i] = Dms(record, size_t(row.offset[i])); break;
        case 'F': def.parameters[i] = F64(record, size_t(row.offset[i])); break;
        // Degrees to radians: 90.0 is stored as about 1.5708.
        case 'G': def.parameters[i] = F64(record, size_t(row.offset[i])) * M_PI / 180.0; break;
        default: break;
        }
    }
}

bool VerticalModelDefined(const sDatumDef& d)
{
    // Any one of the three parts is enough. An offset of -0.5 counts, one of 0.0005 does not.
    return (d.geoid_model >= 2 && d.geoid_model <= 998) || (d.level_model >= 1001 && d.level_model <= 1998) ||
           std::fabs(d.fixed_offset) > 0.001;
}

void ReleaseBuilderObjects()
{
    // Released only while still the current one: if another has taken its place, that one belongs
    // to somebody else and is left alone. The pointers are forgotten either way, so a second call
    // does nothing.
    if (g_builderEllipsoid && GetCurrentEllipsoid() == g_builderEllipsoid)
        ClearCurrentEllipsoid();
    if (g_builderProjection && GetCurrentProjection() == g_builderProjection)
        ClearCurrentProjection();
    g_builderEllipsoid = nullptr;
    g_builderProjection = nullptr;
}

// A datum record whose ellipsoid is a figure: a finite axis and an inverse flattening above 1
// (up to 1 the minor axis is 0 or below; infinite is no sphere).
bool IsFigureRecord(const sHdrEllipsoidRecord& d)
{
    return d.semiMajorAxis > 1.0 && std::isfinite(d.semiMajorAxis) && d.inverseFlattening > 1.0 &&
           std::isfinite(d.inverseFlattening);
}

int16_t ClampShort(int32_t v)
{
    // A plain cast would wrap 40000 to -25536; clamped, it becomes 32767.
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}
} // namespace

// A positive code with method 0 is a reference into the shift list and is replaced by the code and
// type found there. When the lookup fails, neither record is changed.
void ResolveShiftMethod(sHdrDatumShiftRecord* shift, sHdrDatumShiftRecord* second)
{
    if (!shift)
        return;
    if (shift->shiftCode > 0 && shift->shiftMethod == 0)
    {
        CShiftList shifts;
        int32_t code = 0, type = 0;
        if (!shifts.GetCodeAndType(shift->shiftCode, code, type))
            return;
        shift->shiftCode = code;
        shift->shiftMethod = type;
    }
    // Bytes 16 to 31 are kept the same in the shift record and its epoch record. The copy is also
    // made when no lookup was needed.
    if (second)
        std::memcpy(reinterpret_cast<uint8_t*>(second) + 16, reinterpret_cast<const uint8_t*>(shift) + 16, 16);
}

void MatchShiftToDatum(int16_t code, int16_t type, sHdrEllipsoidRecord* datum)
{
    if (!datum)
        return;
    datum->shiftReference = code;
    datum->shiftMethod = type;
}

// Moves a shift that belongs to one datum, not to the pair, from the shift record into the datum
// record it starts from. Nothing changes unless the shift is of such a type, is in the list, and
// both spheroids are recognised.
void MatchShiftToDatums(sHdrDatumShiftRecord* shift, sHdrEllipsoidRecord* source, sHdrEllipsoidRecord* target)
{
    if (!shift || !source || !target || !IsDatumAttachedShiftType(shift->shiftMethod))
        return;
    CShiftList shifts;
    const CShiftInfo* info = shifts.Find(shift->shiftCode);
    if (!info)
        return;
    auto spheroid = [](const sHdrEllipsoidRecord& d) {
        std::string name(d.ellipsoidName, strnlen(d.ellipsoidName, sizeof d.ellipsoidName));
        // The axis is compared in metres, so a datum stored in another unit is still recognised.
        const double unit = d.metresPerUnit > 0.0 ? d.metresPerUnit : 1.0;
        return FindSpheroidId(name, d.semiMajorAxis * unit, d.inverseFlattening);
    };
    const int32_t a = spheroid(*source), b = spheroid(*target);
    if (a <= 0 || b <= 0)
        return;
    // When both datums use the spheroid of the first id, the source datum is the one chosen.
    sHdrEllipsoidRecord* datum = info->ellipsoidIdA == a ? source : info->ellipsoidIdA == b ? target : nullptr;
    if (!datum)
        return;
    MatchShiftToDatum(ClampShort(info->code), ClampShort(info->type), datum);
    // Cleared so that the shift is held in one place. A later build finds code 0 and does not move
    // it again.
    shift->shiftCode = 0;
    shift->shiftMethod = 0;
}

// Fills in a correction grid for projection type 14 when the record names none. Since the builder
// stores the result in the list, the first shift record decides and later ones find a grid already
// set.
void SetProjectionCorrectionDefaults(const sHdrDatumShiftRecord* shift, sHdrProjectionRecord* projection)
{
    if (!shift || !projection || projection->type != 14 || projection->correctionGrid != 0 ||
        projection->correctionGridMethod != 0)
        return;
    const int32_t t = shift->shiftMethod;
    // With methods 4, 5, 8 and 9 the grid follows the shift: shift code 12 gives grid 112. Other
    // methods give 158.
    const int32_t code = (t == 4 || t == 5 || t == 8 || t == 9) ? shift->shiftCode + 100 : 158;
    projection->correctionGrid = ClampShort(code);
    CShiftList shifts;
    int32_t c = 0, type = 0;
    // When the code is not in the list the method stays 0.
    if (shifts.GetCodeAndType(code, c, type))
        projection->correctionGridMethod = ClampShort(type);
}

bool BuildDatumTrafoDef(sDatumTrafoDef* def, CHdrList* list, const CSysDefList* systems, int reportLevel,
                        int* messageId)
{
    // Reset before the first test, so the caller reads 0 even when the arguments are refused.
    if (messageId)
        *messageId = 0;
    if (!def || !list)
        return false;
    AcquireGeodeticLibrary();
    // Gives the library back on each of the many returns below.
    struct Release
    {
        ~Release() { ReleaseGeodeticLibrary(); }
    } release;
    // Later steps rely on the zeros: records missing from the list, empty shift entries and unused
    // parameters are recognised by them.
    std::memset(def, 0, sizeof *def);

    // Step 2.
    def->leapSeconds = 18.0f;
    if (const sHdrEntry* e = list->FindEntry(kIdLeapSeconds, 1))
        def->leapSeconds = Load<float>(e);
    def->unitFactor = 1.0;
    if (const sHdrEntry* e = list->FindEntry(kIdSurveyUnit, 1))
    {
        // Zero, negative, NaN and infinite factors keep the default of 1.
        const double f = Load<sHdrSurveyUnitRecord>(e).metresPerUnit;
        if (f > 0.0 && std::isfinite(f))
            def->unitFactor = f;
    }

    // Step 3.
    if (!FindEllipsoidEntry(*list, 1))
    {
        // The other datums are tied to datum 1 by their shifts, so there is no use in going on
        // without it.
        Report(reportLevel, kMsgNoSurveyDatum, messageId);
        return false;
    }

    // Step 4.
    def->wgs84Slot = GetWgs84EllipsoidIndex(*list, FALSE);
    if (def->wgs84Slot >= kDatumSlots)
        def->wgs84Slot = -1;
    def->flags = 0;
    if (systems && systems->HasType(kGnssSystemType))
    {
        const int w = def->wgs84Slot;
        // Slot 0 needs no shift, as the survey datum then is the WGS 84 one. Slot 2 is datum
        // number 3 and needs a shift record between 3 and 1, in either direction.
        if (w < 0 || (w > 0 && !HasShiftBetween(*list, w + 1, 1)))
        {
            Report(reportLevel, kMsgGnssNeedsWgs84, messageId);
            return false;
        }
        def->flags |= kDatumTrafoGnss;
    }

    // Step 5.
    const int shiftCount = list->CountRecords(kIdShift);
    // Has to run before the ellipsoids and the projection are read in steps 6 and 9, because it
    // changes those records in the list.
    for (int i = 1; i <= shiftCount; ++i)
    {
        sHdrEntry* e = list->FindEntry(kIdShift, i);
        sHdrDatumShiftRecord shift = Load<sHdrDatumShiftRecord>(e);
        sHdrEntry* epochEntry = FindPairEntry(*list, kIdEpoch, shift.sourceDatum, shift.targetDatum);
        sHdrDatumEpochRecord epoch = Load<sHdrDatumEpochRecord>(epochEntry);
        const int32_t codeBefore = shift.shiftCode, typeBefore = shift.shiftMethod;
        ResolveShiftMethod(&shift, epochEntry ? &epoch : nullptr);
        const bool lookupFailed = codeBefore > 0 && typeBefore == 0 && shift.shiftMethod == 0;
        if (!lookupFailed && epochEntry)
            Store(epochEntry, epoch);
        sHdrEntry* source = FindEllipsoidEntry(*list, shift.sourceDatum);
        sHdrEntry* target = FindEllipsoidEntry(*list, shift.targetDatum);
        if (source && target)
        {
            // MatchShiftToDatums may move the shift into one of these copies, so both are written
            // back, and the shift itself at the end of the pass.
            sHdrEllipsoidRecord a = Load<sHdrEllipsoidRecord>(source), b = Load<sHdrEllipsoidRecord>(target);
            MatchShiftToDatums(&shift, &a, &b);
            Store(source, a);
            Store(target, b);
        }
        if (sHdrEntry* p = list->FindEntry(kIdProjection, 1))
        {
            sHdrProjectionRecord projection = Load<sHdrProjectionRecord>(p);
            SetProjectionCorrectionDefaults(&shift, &projection);
            Store(p, projection);
        }
        Store(e, shift);
    }

    // Step 6. Datum numbers outside 1 to 5 have no slot: skipped, not stored past the table.
    CEllipsoid* survey = nullptr;
    const int ellipsoidCount = list->CountRecords(kIdEllipsoid);
    for (int i = 1; i <= ellipsoidCount; ++i)
    {
        sHdrEntry* e = list->FindEntry(kIdEllipsoid, i);
        sHdrEllipsoidRecord d = Load<sHdrEllipsoidRecord>(e);
        // A corrected unit goes back into the list, so that the list and the definition agree.
        if (FixEllipsoidUnit(&d))
            Store(e, d);
        if (d.number < 1 || d.number > kDatumSlots)
        {
            if (reportLevel != 0)
                QLog::Log(QLog::Warning, "Datum %d ignored: datums are numbered 1 to %d", d.number, kDatumSlots);
            continue;
        }
        def->datums[d.number - 1] = d;
        // The last test keeps a second record numbered 1 from replacing, and so losing, the
        // ellipsoid already made.
        if (d.number == 1 && IsFigureRecord(d) && !survey)
        {
            std::string name(d.datumName, strnlen(d.datumName, sizeof d.datumName));
            const double unit = d.metresPerUnit > 0.0 ? d.metresPerUnit : 1.0;
            survey = new CEllipsoid(name.c_str(), d.semiMajorAxis, 0.0, d.inverseFlattening, unit, def->unitFactor);
        }
    }

    // Step 7.
    if (!survey)
    {
        Report(reportLevel, kMsgNoSurveyEllipsoid, messageId);
        return false;
    }
    // Decides who owns the ellipsoid from here on. If taken, it is given back through
    // ReleaseBuilderObjects; if not, this function has to delete it itself.
    const bool taken = SetCurrentEllipsoidIfNone(survey);
    if (taken)
        g_builderEllipsoid = survey;

    // Step 8. Shift entry = source datum - 2 once the shift runs to datum 1,
    // so that slot j finds its shift in entry j - 1 whatever the list order.
    for (int i = 1; i <= shiftCount; ++i)
    {
        sHdrEntry* e = list->FindEntry(kIdShift, i);
        sHdrDatumShiftRecord shift = Load<sHdrDatumShiftRecord>(e);
        // Looked up before the reversal; the pair search would find them in either direction.
        sHdrEntry* ext = FindPairEntry(*list, kIdShiftExtension, shift.sourceDatum, shift.targetDatum);
        sHdrEntry* epoch = FindPairEntry(*list, kIdEpoch, shift.sourceDatum, shift.targetDatum);
        sHdrEntry* epochExt = FindPairEntry(*list, kIdEpochExtension, shift.sourceDatum, shift.targetDatum);
        sHdrDatumShiftExtensionRecord extV = Load<sHdrDatumShiftExtensionRecord>(ext);
        sHdrDatumEpochRecord epochV = Load<sHdrDatumEpochRecord>(epoch);
        sHdrDatumEpochExtensionRecord epochExtV = Load<sHdrDatumEpochExtensionRecord>(epochExt);
        // A shift from 1 to 3 becomes one from 3 to 1 and so lands in entry 1. Companion records
        // are reversed along with it where they exist, and all are stored, so a later build finds
        // them already turned.
        if (shift.sourceDatum == 1)
        {
            ReverseDatumShift(&shift, ext ? &extV : nullptr, epoch ? &epochV : nullptr,
                              epochExt ? &epochExtV : nullptr);
            Store(e, shift);
            Store(ext, extV);
            Store(epoch, epochV);
            Store(epochExt, epochExtV);
        }
        // A shift between two other datums, such as 3 to 2, has no entry in the definition.
        if (shift.targetDatum != 1)
            continue;
        // The datum number comes from the record: the slot is worked out wide.
        const int64_t k = int64_t(shift.sourceDatum) - 2;
        // Source datum 2 gives entry 0 and source datum 5 entry 3; 6 is out of range. An entry
        // whose target is already 1 is occupied, so the first record for a datum wins.
        if (k < 0 || k >= kDatumShiftSlots || def->shifts[k].targetDatum == 1)
        {
            if (reportLevel != 0)
                QLog::Log(QLog::Warning, "Datum shift from datum %d to datum 1 ignored: no room for it",
                          shift.sourceDatum);
            continue;
        }
        def->shifts[k] = shift;
        if (ext)
            def->shiftExtensions[k] = extV;
        if (epoch)
            def->epochs[k] = epochV;
        if (epochExt)
            def->epochExtensions[k] = epochExtV;
    }

    // Step 9.
    if (const sHdrEntry* p = list->FindEntry(kIdProjection, 1))
    {
        const sHdrProjectionRecord projection = Load<sHdrProjectionRecord>(p);
        def->projectionType = projection.type;
        def->correctionCode = projection.correctionGrid;
        def->correctionType = projection.correctionGridMethod;
        // One byte less than the field, so the zero from the start stays as terminator.
        std::memcpy(def->projectionName, projection.name, 59);
        // Types 999 and 1000 are above this range and get no parameters here.
        if (def->projectionType >= 1 && def->projectionType <= 23)
            FillProjectionParameters(*def, *list);
    }

    // Step 10.
    sDatumDef chart[2]{};
    const sHdrEntry* chartEntry = list->FindEntry(kIdChartDatum, 1);
    if (chartEntry)
    {
        const sHdrChartDatumRecord c = Load<sHdrChartDatumRecord>(chartEntry);
        chart[0] = c.datumDefs[0];
        chart[1] = c.datumDefs[1];
    }
    if (const sHdrEntry* g = list->FindEntry(kIdLocalGrid, 1))
    {
        const sHdrLocalGridRecord local = Load<sHdrLocalGridRecord>(g);
        def->localGridKind = local.kind;
        std::memset(def->projectionName, 0, sizeof def->projectionName);
        std::memcpy(def->projectionName, local.name, 59);
        std::memcpy(def->localGrid, local.values, sizeof def->localGrid);
        // The chart record is read before the local grid because a vertical model there changes
        // which grid values are kept.
        const bool vertical = chartEntry && VerticalModelDefined(chart[0]);
        for (auto& block : def->localGrid)
        {
            if (local.kind == 1001)
            {
                // Zero stands for a value not given. Order matters: the sixth value takes over the
                // fifth after that has its default, so 0.9996 and 0 become 0.9996 twice, and 0 and
                // 0 become 1 twice.
                if (block[4] == 0.0)
                    block[4] = 1.0;
                if (block[5] == 0.0)
                    block[5] = block[4];
                // Stored in degrees, used in radians.
                block[3] *= M_PI / 180.0;
                if (vertical)
                    block[2] = 0.0;
            }
            else if (local.kind == 1002 && vertical)
                block[2] = block[5] = 0.0;
        }
    }

    // Step 11.
    ProjectionParameters parameters;
    std::memcpy(&parameters, def->parameters, sizeof parameters);
    LocalGridPoints points;
    std::memcpy(&points, def->localGrid, sizeof points);
    // Made on the survey ellipsoid to find out whether the definition gives a projection at all.
    // Type 0 leads to the same failure as one that cannot be created.
    CProjection* projection = def->projectionType == 0
                                  ? nullptr
                                  : CreateProjection(def->projectionType, def->localGridKind, def->correctionCode,
                                                     def->correctionType, parameters, points, survey);
    // The geographical grid (1000) has no projection object: its grid
    // coordinates are geographic ones.
    if (!projection && def->projectionType != 1000)
    {
        if (taken)
            ReleaseBuilderObjects();
        else
            delete survey;
        Report(reportLevel, kMsgInvalidProjection, messageId);
        return false;
    }

    // Step 12.
    if (!taken)
    {
        // The projection was only a check in this case. It goes first because it refers to the
        // ellipsoid.
        delete projection;
        delete survey;
    }
    else if (projection && SetCurrentProjectionIfNone(projection))
        g_builderProjection = projection;
    else if (projection)
    {
        // Another projection is current: ours is not offered and its ellipsoid goes too.
        delete projection;
        ReleaseBuilderObjects();
    }

    // Step 13.
    if (reportLevel != 0)
    {
        // The results of all file checks are collected by OR, so one finding is not lost when a
        // later file passes.
        int status = 0;
        if (def->projectionType != 14)
            status |= CheckShiftFiles(def->correctionCode, reportLevel);
        for (int i = 0; i < kDatumSlots && def->datums[i].number != 0; ++i)
            status |= CheckShiftFiles(def->datums[i].shiftReference, reportLevel);
        for (int k = 0; k < kDatumShiftSlots; ++k)
        {
            if (def->shifts[k].sourceDatum == 0 || def->shifts[k].targetDatum == 0)
                break;
            status |= CheckShiftFiles(def->shifts[k].shiftCode, reportLevel);
        }
        // The low four bits serve only during the checks: 0x14 is kept as 0x10.
        def->verticalStatus = uint32_t(status) & ~0xFu;
    }

    // Step 14.
    if (!chartEntry)
        return true;
    def->verticalModels[0] = chart[0];
    def->verticalModels[1] = chart[1];
    // The same condition as for GNSS in step 4, needed here for height models that work from WGS
    // 84 positions.
    auto wgs84Missing = [&] {
        const int w = def->wgs84Slot;
        return w < 0 || (w > 0 && !HasShiftBetween(*list, w + 1, 1));
    };
    uint32_t status = def->verticalStatus | uint32_t(CheckDatumHeightModels(chart[0], nullptr, reportLevel));
    // Tested on the unmasked status, since the mask below removes this very bit.
    if ((status & kRequiresWgs84) && wgs84Missing())
    {
        def->verticalStatus = status & ~0xFu;
        Report(reportLevel, kMsgChartDatumNeedsWgs84, messageId);
        return false;
    }
    def->verticalStatus = status & ~0xFu;

    // Step 15.
    if (reportLevel > 1)
    {
        // When the status already has one of these bits, the second model is still checked, but
        // with report level 0.
        const int check = (def->verticalStatus & 0xCCC0u) == 0 ? reportLevel : 0;
        status = def->verticalStatus | uint32_t(CheckDatumHeightModels(chart[1], nullptr, check));
        // Only a warning, unlike the chart datum in step 14: the definition stays usable.
        if ((status & kRequiresWgs84) && wgs84Missing())
            Report(reportLevel, kMsgWaterLevelNeedsWgs84, messageId);
        def->verticalStatus = status & ~0xFu;
    }
    return true;
}

// The remembered ellipsoid and projection are not tied to one definition, so clearing any
// definition gives them back. A null def leaves them alone.
bool ClearDatumTrafoDef(sDatumTrafoDef* def)
{
    if (!def)
        return false;
    std::memset(def, 0, sizeof *def);
    ReleaseBuilderObjects();
    return true;
}
