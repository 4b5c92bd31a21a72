/*
 * Works out which rows each filter and results grid shows for a filter definition, and writes
 * edits back into that definition or on to related ones. The row functions only read: they reduce
 * the two model numbers to the flags of FilterConditionsOf and combine these with option bits and
 * observation fields. The Store functions change the definition in place, so a row list built
 * before a store can be out of date after it. Of these stores, only StorePrediction calls
 * NormaliseFilterDef itself. The Collect functions gather object groups through node links or
 * observations, and PropagateFilterDef copies shared settings to the definitions of such groups.
 */
#include "Core/setup/computation/FilterPageRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "libraries/database/AdjDefList.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"

namespace Rux::ComputationSetup
{
namespace
{
// Both bounds belong to the range.
bool In(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}
constexpr int kPipeBundleType = 13;
} // namespace

// Dynamic model 13 with height model 0 sets P, V, N, H and R but neither C nor M. Height model 1
// with dynamic model 0 sets M alone. V and C split the range 2..15 between them without overlap,
// so V or C holds exactly when P does.
sFilterConditions FilterConditionsOf(const sFiltDef& d)
{
    const int m = d.dynamicModel;
    const int h = d.heightModel;
    sFilterConditions c;
    c.P = In(m, 2, 15);
    c.V = In(m, 4, 7) || In(m, 12, 15);
    c.C = m == 2 || m == 3 || In(m, 8, 11);
    c.N = In(m, 1, 15);
    c.H = In(m, 13, 15) || In(h, 2, 15);
    c.M = In(h, 1, 15);
    c.R = c.P || In(h, 2, 15);
    return c;
}

std::vector<int> FilterGeneralRows(const sFiltDef& d)
{
    const sFilterConditions c = FilterConditionsOf(d);
    std::vector<int> rows = {kFiltRowTitle, kFiltRowDynamicModel};
    // Each strength row is pushed right after its model row, because the order of the vector is
    // the order of the list.
    if (c.P)
        rows.push_back(kFiltRowPositionStrength);
    rows.push_back(kFiltRowHeightModel);
    if (c.H)
        rows.push_back(kFiltRowHeightStrength);
    return rows;
}

std::vector<int> FilterExtendedRows(const sFiltDef& d)
{
    const sFilterConditions c = FilterConditionsOf(d);
    std::vector<int> rows = {kFiltRowTitle};
    if (c.N)
        rows.push_back(kFiltRowUseHeading);
    // The course row appears only once speed has been switched on, so the speed row has to be
    // offered first.
    if (c.V || c.C)
    {
        rows.push_back(kFiltRowAddSpeed);
        if (d.options & kFiltAddSpeed)
            rows.push_back(kFiltRowAddCourse);
    }
    if (c.H)
    {
        rows.push_back(kFiltRowAddVertSpeed);
        // One of the two height rows is listed, never both, since they edit the same option bit,
        // kFiltHeightOption.
        rows.push_back((d.options & kFiltAddVertSpeed) ? kFiltRowAddHeightError : kFiltRowUseObjectHeight);
    }
    else if (c.M)
        rows.push_back(kFiltRowUseObjectHeight);
    return rows;
}

std::vector<int> FilterObservationRows(const sFiltDef& d)
{
    const sFilterConditions c = FilterConditionsOf(d);
    std::vector<int> rows = {kFiltRowTitle};
    // The option bits can outlive a change of model, so each one counts only together with the
    // condition of the present model.
    if (c.P && (d.options & kFiltAddCourse))
        rows.push_back(kFiltRowCourseObs);
    if (c.P && (d.options & kFiltAddSpeed))
        rows.push_back(kFiltRowSpeedObs);
    if (c.H && (d.options & kFiltAddVertSpeed))
        rows.push_back(kFiltRowVertSpeedObs);
    return rows;
}

std::vector<int> FilterObservationParameterRows(const sFiltDef& d)
{
    const sFilterConditions c = FilterConditionsOf(d);
    std::vector<int> rows = {kFiltRowTitle};
    // The value -2 asks for a typed course. Unlike the two speeds, course has no reject row, so a
    // positive courseObs adds nothing here.
    if (c.P && (d.options & kFiltAddCourse) && d.courseObs == -2)
        rows.push_back(kFiltRowCourseValue);
    if (c.P && (d.options & kFiltAddSpeed))
    {
        // A positive speedObs brings the reject row and -2 the value row; 0 and -1 bring neither.
        if (d.speedObs > 0)
            rows.push_back(kFiltRowRejectSpeed);
        else if (d.speedObs == -2)
            rows.push_back(kFiltRowSpeedValue);
    }
    if (c.H && (d.options & kFiltAddVertSpeed))
    {
        if (d.vertSpeedObs > 0)
            rows.push_back(kFiltRowRejectVertSpeed);
        else if (d.vertSpeedObs == -2)
            rows.push_back(kFiltRowVertSpeedValue);
    }
    return rows;
}

std::vector<int> FilterResetRows(const sFiltDef& d)
{
    std::vector<int> rows = {kFiltRowTitle};
    if (FilterConditionsOf(d).R)
    {
        rows.push_back(kFiltRowResetOption);
        // Any of these four bits opens the action and count rows. Two of them, 0x200 and 0x400,
        // also open the rows of FilterThresholdRows.
        if (d.options & 0xF00u)
        {
            rows.push_back(kFiltRowResetAction);
            rows.push_back(kFiltRowResetCount);
        }
    }
    return rows;
}

std::vector<int> FilterThresholdRows(const sFiltDef& d)
{
    const sFilterConditions c = FilterConditionsOf(d);
    std::vector<int> rows = {kFiltRowTitle};
    // With 0x600 in the options, a model with both P and H lists both thresholds, while one with P
    // alone lists only the position threshold.
    if (c.P && (d.options & 0x200u))
        rows.push_back(kFiltRowPositionThreshold);
    if (c.H && (d.options & 0x400u))
        rows.push_back(kFiltRowHeightThreshold);
    return rows;
}

// Rows without a check box give 0, so masking the options with the result reads as unchecked. The
// speed row gives only its own bit here, although storing that row also writes the course bit.
uint32_t ExtendedRowBit(int row)
{
    switch (row)
    {
    case kFiltRowUseHeading: return kFiltUseObjectHeading;
    case kFiltRowAddCourse: return kFiltAddCourse;
    case kFiltRowAddSpeed: return kFiltAddSpeed;
    case kFiltRowAddVertSpeed: return kFiltAddVertSpeed;
    case kFiltRowAddHeightError:
    case kFiltRowUseObjectHeight: return kFiltHeightOption;
    default: return 0;
    }
}

void StoreDynamicModel(sFiltDef& d, int model)
{
    // The model has to be stored first, because FilterConditionsOf reads it back from the
    // definition.
    d.dynamicModel = model;
    const sFilterConditions c = FilterConditionsOf(d);
    if (c.P)
    {
        // Only 0 is replaced by -1; a typed value (-2) or a positive choice survives the change of
        // model.
        if (d.cogObs == 0)
            d.cogObs = -1;
        if (d.sogObs == 0)
            d.sogObs = -1;
        // Resets the position result field to 1 and leaves the other bits alone: 0x2200 becomes
        // 0x2100.
        d.predictionFlags = (d.predictionFlags & ~0xF00u) | 0x100u;
    }
    // Course models keep the course and speed bits equal, and the speed bit decides. Other models
    // leave both bits as they were.
    if (c.C)
        d.options = (d.options & ~kFiltAddCourse) | ((d.options & kFiltAddSpeed) ? kFiltAddCourse : 0u);
}

void StoreHeightModel(sFiltDef& d, int model)
{
    d.heightModel = model;
    // H also holds for dynamic models 13..15, so under those even height model 0 resets the height
    // result field.
    if (FilterConditionsOf(d).H)
    {
        if (d.thirdObs == 0)
            d.thirdObs = -1;
        d.predictionFlags = (d.predictionFlags & ~0xF000u) | 0x1000u;
    }
}

void StoreExtendedRows(sFiltDef& d, const sExtendedInput& in)
{
    // The conditions depend on the two models only, so they stay valid while the loop below
    // changes option bits.
    const sFilterConditions c = FilterConditionsOf(d);
    auto set = [&](uint32_t bit, bool on) { d.options = on ? (d.options | bit) : (d.options & ~bit); };
    auto edited = [&](int row) { return in.editedRow == row && in.noise.has_value(); };
    // The checks are applied in list order and later rows see the bits set by earlier ones. The
    // speed row must therefore come before the course row, as FilterExtendedRows lists them.
    for (auto [row, checked] : in.checks)
        switch (row)
        {
        case kFiltRowUseHeading:
            set(kFiltUseObjectHeading, checked);
            // A typed noise is stored as its absolute value, and only when this row is the edited
            // one and the model uses it.
            if (c.N && edited(row))
                d.headingNoiseSd = std::fabs(*in.noise);
            break;
        // Writes both bits, so switching speed on while the course row is not yet listed switches
        // course on too. A course row later in the list can then clear its own bit.
        case kFiltRowAddSpeed:
            set(kFiltAddCourse | kFiltAddSpeed, checked);
            if (c.V && edited(row))
                d.speedNoiseSd = std::fabs(*in.noise);
            break;
        case kFiltRowAddCourse:
            // Course cannot stay on without speed. With speed checked and course unchecked, a V
            // model ends with speed alone.
            if (d.options & kFiltAddSpeed)
            {
                set(kFiltAddCourse, checked);
                // In a course model the speed bit follows the course bit, so unchecking course
                // switches both off.
                if (c.C)
                    set(kFiltAddSpeed, checked);
            }
            else
                set(kFiltAddCourse, false);
            if (c.V && edited(row))
                d.courseNoiseSd = std::fabs(*in.noise);
            break;
        case kFiltRowAddVertSpeed:
            set(kFiltAddVertSpeed, checked);
            if (c.H && edited(row))
                d.vertSpeedNoiseSd = std::fabs(*in.noise);
            break;
        case kFiltRowAddHeightError:
            set(kFiltHeightOption, checked);
            // Noise and time constant are stored independently, so typing one keeps the other. The
            // time constant loses its fraction: -12.7 is stored as 12.
            if (c.H && in.editedRow == row)
            {
                if (in.noise)
                    d.heightErrorSd = std::fabs(*in.noise);
                if (in.timeConstant)
                    d.heightErrorTimeConstant = int32_t(std::fabs(*in.timeConstant));
            }
            break;
        case kFiltRowUseObjectHeight:
            set(kFiltHeightOption, checked);
            // This row shares heightErrorSd with the height error row, but its noise is taken only
            // while H is false.
            if (!c.H && edited(row))
                d.heightErrorSd = std::fabs(*in.noise);
            break;
        default: break;
        }
}

bool IsCourseObservation(const sObsDef& o)
{
    return is_angle_without_node_observation(&o);
}

bool IsSpeedObservation(const sObsDef& o)
{
    return is_speed_without_node_observation(&o);
}

bool IsVerticalSpeedObservation(const sObsDef& o)
{
    // Besides the type, the observation must have no to-node and a positive number.
    return o.type == 77 && o.toNode <= 0 && o.number > 0;
}

std::vector<const sObsDef*> FilterAidingObservations(const CObsDefList& observations, const CNodeDefList& nodes,
                                                     int objectId, int kind)
{
    std::vector<const sObsDef*> out;
    for (const sObsDef* o : observations)
    {
        // Any kind other than the course and speed rows is treated as vertical speed.
        const bool fits = kind == kFiltRowCourseObs  ? IsCourseObservation(*o)
                          : kind == kFiltRowSpeedObs ? IsSpeedObservation(*o)
                                                     : IsVerticalSpeedObservation(*o);
        // The node is looked up only for observations that fit, and one whose from-node is not
        // found is left out. The result points at the list's own records and is valid only as long
        // as they are.
        const sNodeDef* from = fits ? nodes.FindById(o->fromNode) : nullptr;
        if (from && from->objectId == objectId)
            out.push_back(o);
    }
    return out;
}

double FilterObsDefaultSd(int kind)
{
    return GetObsTypeDefaultStdDev(kind == kFiltRowCourseObs ? 11 : kind == kFiltRowSpeedObs ? 56 : 77);
}

// --- results page -----------------------------------------------------------

std::vector<int> PredictionCogSogRows(const sFiltDef& d)
{
    std::vector<int> rows = {kPredRowTitle, kPredRowCog};
    // The position count and threshold rows serve both COG and SOG but are listed once. With both
    // fields 0 they follow the SOG row; with cogObs 0 and sogObs -2 they follow the COG row
    // instead.
    if (d.cogObs == -2)
        rows.push_back(kPredRowCourseValue);
    else if (d.cogObs == 0 && d.sogObs != 0)
        rows.insert(rows.end(), {kPredRowPositionCount, kPredRowPositionThreshold});
    rows.push_back(kPredRowSog);
    if (d.sogObs == -2)
        rows.push_back(kPredRowSpeedValue);
    else if (d.sogObs == 0)
        rows.insert(rows.end(), {kPredRowPositionCount, kPredRowPositionThreshold});
    return rows;
}

std::vector<int> PredictionRotRows(const sFiltDef& d)
{
    std::vector<int> rows = {kPredRowTitle, kPredRowRotValue};
    // A negative rotCount hides the count row, while 0 still shows it.
    if (d.rotCount >= 0)
        rows.push_back(kPredRowRotCount);
    return rows;
}

std::vector<int> PredictionResultRows(const sFiltDef&)
{
    return {kPredRowTitle, kPredRowPositionResults, kPredRowHeightResults};
}

std::vector<int> PredictionRows(const sFiltDef& d)
{
    std::vector<int> rows = {kPredRowTitle, kPredRowPrediction};
    // The maximum age row is listed in either state, but StorePrediction reads its value only
    // while prediction is off.
    if (d.predictionFlags & kFiltPrediction)
        rows.insert(rows.end(), {kPredRowInterval, kPredRowStartAge, kPredRowStopAge});
    rows.push_back(kPredRowMaximumAge);
    return rows;
}

std::vector<int> SnapRows(int s)
{
    // State -2 is the one known state without the snap option row, and unknown states leave just
    // the title.
    switch (s)
    {
    case 0:
    case 1: return {kPredRowTitle, kPredRowSnapOption};
    case 2: return {kPredRowTitle, kPredRowSnapOption, kPredRowLine};
    case -1: return {kPredRowTitle, kPredRowSnapOption, kPredRowObject, kPredRowNode};
    case -2: return {kPredRowTitle, kPredRowLine, kPredRowObject, kPredRowNode};
    default: return {kPredRowTitle};
    }
}

void StorePrediction(sFiltDef& d, const sPredictionInput& in, CAdjDefList* computations)
{
    // The switch is applied before the ages, because the resulting state decides which of them are
    // used.
    if (in.on)
        d.predictionFlags = *in.on ? (d.predictionFlags | kFiltPrediction) : (d.predictionFlags & ~kFiltPrediction);
    if (d.predictionFlags & kFiltPrediction)
    {
        if (in.startAge)
            d.startPredictionAge = std::fabs(*in.startAge);
        if (in.stopAge)
            d.stopPredictionAge = std::fabs(*in.stopAge);
    }
    else if (in.maximumAge)
    {
        const double v = std::fabs(*in.maximumAge);
        d.startPredictionAge = v;
        // The stop age becomes six times the maximum age: 10 gives a start of 10 and a stop of 60.
        d.stopPredictionAge = v * 30.0 / 5.0;
    }
    // Typing only one age can put the two out of order, so they are swapped to keep start at or
    // below stop.
    if (d.startPredictionAge > d.stopPredictionAge)
        std::swap(d.startPredictionAge, d.stopPredictionAge);
    // Normalisation comes before the step below so that the computation receives the corrected
    // start age.
    NormaliseFilterDef(&d);
    if (CAdjustDef* c = computations ? computations->FindById(d.computationId) : nullptr)
    {
        const float start = float(d.startPredictionAge);
        sAdjustDef& r = c->Record();
        // The limit is only ever lowered, and only by a start age within 5..60. A start of 20
        // turns a limit of 30 into 20, while a start of 3 or 70 leaves it.
        if (start >= 5.0f && start <= 60.0f && start < r.lowerLimitMaxAge)
            r.lowerLimitMaxAge = start;
    }
}

void StoreResultKind(sFiltDef& d, int row, uint32_t value)
{
    if (row == kPredRowPositionResults)
    {
        d.predictionFlags = (d.predictionFlags & ~0xF00u) | (value & 0xF00u);
        // Position result 0x200 forces height result 0x2000: flags 0x1101 with value 0x200 become
        // 0x2201. The reverse does not hold, as the height branch leaves the position field alone.
        if ((value & 0xF00u) == 0x200u)
            d.predictionFlags = (d.predictionFlags & ~0xF000u) | 0x2000u;
    }
    else if (row == kPredRowHeightResults)
        d.predictionFlags = (d.predictionFlags & ~0xF000u) | (value & 0xF000u);
}

// --- groups and propagation ---------------------------------------------------

std::vector<sObjDef*> CollectPipeBundleGroup(CObjDefList& objects, const CNodeDefList& nodes, const CHdrList& header)
{
    std::vector<sObjDef*> group;
    // Null pointers and objects already in the group are ignored, so the lookups below can pass
    // their results on unchecked.
    auto add = [&](sObjDef* o) {
        if (o && std::find(group.begin(), group.end(), o) == group.end())
            group.push_back(o);
    };
    auto objectOfNumber = [&](int number) -> sObjDef* {
        const sNodeDef* n = nodes.FindByAltId(number);
        return n ? objects.FindById(n->objectId) : nullptr;
    };
    for (sObjDef* o : objects)
        if (o->type == kPipeBundleType)
        {
            add(o);
            for (const sHdrEntry* e : header.EntriesOf(HdrId::NodeLink))
            {
                // An entry must hold at least two 32-bit node numbers; shorter ones are skipped
                // before the copy reads them.
                if (!e || !e->data() || e->Size < 2 * sizeof(int32_t))
                    continue;
                int32_t numbers[2];
                std::memcpy(numbers, e->data(), sizeof numbers);
                sObjDef* a = objectOfNumber(numbers[0]);
                sObjDef* b = objectOfNumber(numbers[1]);
                // Only links with one end on this bundle count, and links are not followed further
                // from the object at the other end.
                if (a == o)
                    add(b);
                else if (b == o)
                    add(a);
            }
        }
    return group;
}

std::vector<sObjDef*> CollectObsLinkedObjects(int objectId, CObjDefList& objects, const CObsDefList& observations,
                                              const CNodeDefList& nodes)
{
    std::vector<sObjDef*> out;
    if (objects.GetCount() < 2 || !objects.FindById(objectId))
        return out;
    for (const sObsDef* o : observations)
    {
        const sNodeDef* to = nodes.FindById(o->toNode);
        const sNodeDef* from = nodes.FindById(o->fromNode);
        // The observation must run from a node of type 3 or 4 on another object to a node of this
        // one.
        if (!to || !from || to->objectId != objectId || from->objectId == objectId ||
            (from->type != 3 && from->type != 4))
            continue;
        sObjDef* owner = objects.FindById(from->objectId);
        if (owner && std::find(out.begin(), out.end(), owner) == out.end())
            out.push_back(owner);
    }
    return out;
}

int FindTowpointNode(int objectId, int parentId, const std::vector<sObjDef*>& linked, const CObsDefList& observations,
                     const CNodeDefList& nodes)
{
    if (linked.empty())
        return 0;
    auto holds = [&](int id) {
        return std::any_of(linked.begin(), linked.end(), [id](const sObjDef* o) { return o->id == id; });
    };
    // The search is pointless when the object is itself among the linked ones, or when a parent is
    // given that is not. The list must hold no null pointers, since each id is read directly.
    if (holds(objectId) || (parentId > 0 && !holds(parentId)))
        return 0;
    for (const sObsDef* o : observations)
    {
        const sNodeDef* to = nodes.FindById(o->toNode);
        const sNodeDef* from = nodes.FindById(o->fromNode);
        if (to && from && to->objectId == objectId && from->objectId != objectId &&
            (from->type == 3 || from->type == 4) && (parentId <= 0 || from->objectId == parentId))
            return from->id;
    }
    return -1;
}

void PropagateFilterDef(const sFiltDef& d, CFiltDefList& filters, const std::vector<sObjDef*>& pipeBundleGroup,
                        const std::vector<int>& linkedObjects)
{
    if (!pipeBundleGroup.empty())
    {
        // The group can contain the object of the source definition, hence the test against &d.
        // Members without a definition in this computation are skipped.
        for (const sObjDef* o : pipeBundleGroup)
            if (sFiltDef* f = filters.Find(d.computationId, o->id); f && f != &d)
            {
                f->priority = d.priority;
                f->priorityNode = d.priorityNode;
                f->priorityNodeNew = d.priorityNodeNew;
            }
        // A group takes precedence: linkedObjects is not looked at when one exists.
        return;
    }
    for (int id : linkedObjects)
    {
        sFiltDef* f = id == d.objectId ? nullptr : filters.Find(d.computationId, id);
        if (!f)
            continue;
        f->dynamicModel = 0;
        f->cogObs = 0;
        f->sogObs = 0;
        f->thirdObs = 0;
        f->predictionFlags = d.predictionFlags;
        f->startPredictionAge = d.startPredictionAge;
        f->stopPredictionAge = d.stopPredictionAge;
        f->predictionInterval = d.predictionInterval;
        // A linked definition with priorityNodeNew -2 keeps its own priority fields; in the others
        // they are cleared.
        if (f->priorityNodeNew != -2)
        {
            f->priority = 0;
            f->priorityNode = 0;
            f->priorityNodeNew = 0;
        }
    }
}

} // namespace Rux::ComputationSetup
