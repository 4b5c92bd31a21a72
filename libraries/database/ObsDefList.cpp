/*
 * Finds, counts, copies and filters observation records, derives their ids, reads them in three
 * block layouts and converts values through their calibration. Finders built on FirstIf return the
 * first match in list order, and that record stays the list's; copiers built on CopyIf fill the
 * target with separate records. In the key searches a node id of zero or less matches any node,
 * and two records belong together when their numbers differ only in sign. The calibration
 * arithmetic sits in free functions that return the value unchanged without an observation; the
 * member versions look the record up first.
 */
#include "libraries/database/ObsDefList.h"

#include <cmath>
#include <strings.h>

#include "libraries/database/EnumTexts.h"
#include "libraries/database/NodeDefList.h"

namespace
{

bool ObsIn(int v, std::initializer_list<int> set)
{
    for (int x : set)
        if (x == v)
            return true;
    return false;
}

bool ObsInRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// The field need not end in a zero byte: strnlen stops at its size, so a completely filled field
// is still read correctly.
CString ObsFieldText(const char* field, size_t size)
{
    return CString(field, int(strnlen(field, size)));
}

// Ignores case, unlike the code comparison in CopyByCode.
bool LabelEquals(const char* field, size_t size, const CString& label)
{
    const CString text = ObsFieldText(field, size);
    return strcasecmp(text, label) == 0;
}

// INT32_MIN reports an unknown node, so callers can tell it from a node on another object.
int NodeObject(const CNodeDefList* nodes, int nodeId)
{
    const sNodeDef* n = nodes->FindById(nodeId);
    return n ? n->objectId : INT32_MIN;
}

} // namespace

// The type, or a base shared by related types, supplies the millions; number, system id or running
// index fill the rest, depending on the type. Number 7 of type 51 becomes 51000007. Type 0 gives
// 0, and a type in none of the groups gives -1.
int ComputeObsDefId(sObsDef* obs, int running)
{
    const int t = obs->type;
    // Worked out wide and kept to 32 bits, as the stored id is: the numbers
    // come from the file, and an id of numbers out of range wraps rather than
    // overflows.
    const int64_t n = obs->number, s = obs->systemId, k = running, wide = t;
    // Stores the id as well as returning it, so the record and the result agree on each path.
    const auto id = [obs](int64_t value) { return obs->id = static_cast<int32_t>(value); };
    if (t == 0)
        return id(0);
    if (ObsInRange(t, 1, 13) || ObsIn(t, {49, 51, 52, 56, 57, 59, 60, 61, 70, 77}) || ObsInRange(t, 81, 88) ||
        ObsInRange(t, 91, 95) || t == 97 || ObsInRange(t, 99, 109))
        return id(wide * 1000000 + n);
    // Type 20, system 3, running index 2 gives 20003002. A running index of 1000 or more would
    // carry into the system digits.
    if (ObsInRange(t, 20, 23))
        return id(wide * 1000000 + s * 1000 + k);
    // Types 68 and 69 share the ids of 30 and 31, so a 30 and a 68 of one system get the same id.
    // For system 4, the last digit separates 30000040, 30000041 and 30000042.
    if (t == 30 || t == 68)
        return id(30000000 + s * 10);
    if (t == 31 || t == 69)
        return id(30000001 + s * 10);
    if (t == 32)
        return id(30000002 + s * 10);
    // The number goes into the id before it is cleared. A second call on the same record would
    // therefore work from number 0 and give another id.
    if (t == 33)
    {
        id(wide * 1000000 + n * 1000 + k);
        obs->number = 0;
        return obs->id;
    }
    // The system id plays no part here: type 38 with running index 5 gives 37000051.
    if (ObsInRange(t, 37, 39))
        return id(37000000 + k * 10 + (wide - 37));
    if (t == 40 || t == 71 || t == 72)
        return id(wide * 1000000 + s * 10000 + k);
    // Type 44, system 3, running index 2 gives 43000000 + 1 + 3002 * 10 = 43030021.
    if (ObsInRange(t, 43, 45))
        return id(43000000 + (wide - 43) + (s * 1000 + k) * 10);
    // Without a running index, a system has room for one id per type: type 47 of system 12 gives
    // 46000121.
    if (ObsInRange(t, 46, 48))
        return id(46000000 + s * 10 + (wide - 46));
    if (ObsIn(t, {50, 53, 54, 55, 62, 63, 73, 74, 75, 76, 78, 79, 89, 90, 96, 98}) || ObsInRange(t, 110, 113))
        return id(wide * 1000000 + s);
    return id(-1);
}

// Returns 0 when the header cannot be read or the block type is none of the three. The older
// layouts have records of 200 and 192 bytes, which the lambdas rearrange into the present one.
int CObsDefList::ReadBlock(CFile& file)
{
    uint32_t type;
    uint64_t start, end;
    if (!DefListDetail::ReadBlockHeader(file, type, start, end))
        return 0;
    if (type == 40)
        return ReadCurrentRecords(file, end);
    if (type == 37)
        return ReadOlderRecords(file, end, 200, [](sObsDef& r, const uint8_t* old) {
            auto* b = reinterpret_cast<uint8_t*>(&r);
            std::memcpy(b, old, 12);
            // Bytes 76 to 151 lie at the same offsets in both layouts; the fields around them are
            // placed one by one.
            std::memcpy(b + 76, old + 76, 76);
            std::memcpy(r.name, old + 12, 60);
            r.attribute1 = old[74];
            r.attribute2 = old[75];
            r.quadratic = 0.0;
            std::memcpy(&r.stdDev, old + 152, 4);
            std::memcpy(&r.reservedInt164, old + 156, 4);
            // The old label fields start 11 bytes apart, and ten bytes of each are taken.
            std::memcpy(r.label1, old + 160, 10);
            std::memcpy(r.label2, old + 171, 10);
            std::memcpy(r.code, old + 182, 13);
            std::memcpy(&r.timeout, old + 196, 4);
        });
    if (type == 4)
        return ReadOlderRecords(file, end, 192, [](sObsDef& r, const uint8_t* old) {
            auto* b = reinterpret_cast<uint8_t*>(&r);
            std::memcpy(b, old, 12);
            // Bytes 92 to 103 of this layout are deliberately left out of the two copies.
            std::memcpy(b + 76, old + 76, 16);
            std::memcpy(b + 104, old + 104, 48);
            std::memcpy(r.name, old + 12, 60);
            std::memcpy(&r.stdDev, old + 152, 4);
            std::memcpy(r.label1, old + 156, 10);
            std::memcpy(r.label2, old + 167, 10);
            std::memcpy(r.code, old + 178, 13);
            // This layout supplies no timeout, so the type's default stands in. It must follow the
            // copies, because it depends on the type they bring in.
            r.timeout = GetObsTypeDefaultTimeout(r.type);
        });
    return 0;
}

// Tests in list order and stops at the first hit, which lets the nth-match finders count inside
// their predicate.
template <class Pred> sObsDef* CObsDefList::FirstIf(Pred pred) const
{
    for (sObsDef* o : *this)
        if (pred(*o))
            return o;
    return nullptr;
}

template <class Pred> void CObsDefList::CopyIf(CObsDefList* target, Pred pred) const
{
    if (!target)
        return;
    // Copies first: the target may be this list.
    Records copies;
    for (const sObsDef* o : *this)
        if (pred(*o))
            copies.push_back(NewCopy(*o));
    target->RemoveAll();
    target->AppendAll(std::move(copies));
}

// Number 0 means "none", as ComputeObsDefId leaves it for type 33, so it finds nothing.
sObsDef* CObsDefList::FindByAltId(int number) const
{
    if (number == 0)
        return nullptr;
    return FirstIf([&](const sObsDef& o) { return o.number == number; });
}

sObsDef* CObsDefList::FindBySystem(int systemId, int type, int n) const
{
    if (systemId <= 0)
        return nullptr;
    int seen = 0;
    // n counts from 1. The increment stands last in the && chain so that it runs just for records
    // passing the other tests; moved forward, it would count the wrong ones.
    return FirstIf(
        [&](const sObsDef& o) { return o.systemId == systemId && (type <= 0 || o.type == type) && ++seen == n; });
}

sObsDef* CObsDefList::FindNthOfType(int type, int n) const
{
    int seen = 0;
    return FirstIf([&](const sObsDef& o) { return o.type == type && ++seen == n; });
}

// The system id must match exactly, while a type or node of zero or less matches any.
static bool KeysMatch(const sObsDef& o, int systemId, int type, int fromNode, int toNode)
{
    return o.systemId == systemId && (type <= 0 || o.type == type) && (fromNode <= 0 || o.fromNode == fromNode) &&
           (toNode <= 0 || o.toNode == toNode);
}

// Here the type is compared exactly, even when it is zero or negative.
static bool TypeNodesMatch(const sObsDef& o, int type, int fromNode, int toNode)
{
    return o.type == type && (fromNode <= 0 || o.fromNode == fromNode) && (toNode <= 0 || o.toNode == toNode);
}

sObsDef* CObsDefList::FindByKeys(int systemId, int type, int fromNode, int toNode) const
{
    if (systemId <= 0)
        return nullptr;
    return FirstIf([&](const sObsDef& o) { return KeysMatch(o, systemId, type, fromNode, toNode); });
}

sObsDef* CObsDefList::FindByTypeAndNodes(int type, int fromNode, int toNode) const
{
    return FirstIf([&](const sObsDef& o) { return TypeNodesMatch(o, type, fromNode, toNode); });
}

sObsDef* CObsDefList::FindCompanionByKeys(int systemId, int type, int fromNode, int toNode) const
{
    if (systemId <= 0)
        return nullptr;
    return FirstIf([&](const sObsDef& o) { return o.number < 0 && KeysMatch(o, systemId, type, fromNode, toNode); });
}

sObsDef* CObsDefList::FindCompanionByTypeAndNodes(int type, int fromNode, int toNode) const
{
    return FirstIf([&](const sObsDef& o) { return o.number < 0 && TypeNodesMatch(o, type, fromNode, toNode); });
}

sObsDef* CObsDefList::FindByNode(const int* nodeId, BOOL asFrom, BOOL asTo) const
{
    if (!nodeId)
        return nullptr;
    return FirstIf(
        [&](const sObsDef& o) { return (asFrom && o.fromNode == *nodeId) || (asTo && o.toNode == *nodeId); });
}

// Goes by the opposite number alone, whatever the type: 5 finds -5, and -5 finds 5.
sObsDef* CObsDefList::FindCompanion(const sObsDef* obs) const
{
    if (!obs)
        return nullptr;
    const int wanted = -obs->number;
    return FirstIf([&](const sObsDef& o) { return o.number == wanted; });
}

sObsDef* CObsDefList::FindPartner(const sObsDef* obs) const
{
    if (!obs)
        return nullptr;
    const int wanted = -obs->number;
    // Two passes give types 51 and 88 preference over type 11, even if the type 11 record comes
    // earlier in the list.
    if (obs->type == 91)
    {
        if (sObsDef* p =
                FirstIf([&](const sObsDef& o) { return (o.type == 51 || o.type == 88) && o.number == wanted; }))
            return p;
        return FirstIf([&](const sObsDef& o) { return o.type == 11 && o.number == wanted; });
    }
    if (obs->type == 97)
        return FirstIf([&](const sObsDef& o) { return o.type == 11 && o.number == wanted; });
    return nullptr;
}

sObsDef* CObsDefList::FindSwathObservation(int systemId, int n) const
{
    int seen = 0;
    return FirstIf([&](const sObsDef& o) {
        return o.systemId == systemId && ObsIn(o.type, {50, 54, 73, 76, 80, 113, 62, 74}) && ++seen == n;
    });
}

// A count of -1 marks an invalid argument, as distinct from 0 for no match; type 0 is accepted.
int CObsDefList::CountByType(int type) const
{
    if (type < 0)
        return -1;
    int count = 0;
    for (const sObsDef* o : *this)
        count += o->type == type;
    return count;
}

int CObsDefList::CountBySystem(int systemId) const
{
    if (systemId <= 0)
        return -1;
    int count = 0;
    for (const sObsDef* o : *this)
        count += o->systemId == systemId;
    return count;
}

int CObsDefList::CountByNodes(int fromNode, int toNode) const
{
    if (fromNode <= 0)
        return -1;
    int count = 0;
    for (const sObsDef* o : *this)
        count += o->fromNode == fromNode && (toNode <= 0 || o->toNode == toNode);
    return count;
}

// Records are skipped by address, so a copy of a skipped record still counts.
int CObsDefList::CountLabelUses(int systemId, const CString& label, const void* skip1, const void* skip2,
                                const void* skip3) const
{
    if (systemId <= 0 || label.IsEmpty())
        return -1;
    int count = 0;
    for (const sObsDef* o : *this)
    {
        if (o->systemId != systemId || o == skip1 || o == skip2 || o == skip3)
            continue;
        // A record carrying the label in both fields counts twice.
        count += LabelEquals(o->label1, sizeof o->label1, label);
        count += LabelEquals(o->label2, sizeof o->label2, label);
    }
    return count;
}

// Adds to what ids already holds, without duplicates and in order of first appearance.
void CObsDefList::CollectSystemIds(std::vector<UINT>& ids) const
{
    for (const sObsDef* o : *this)
    {
        bool held = false;
        for (UINT id : ids)
            held = held || id == UINT(o->systemId);
        if (!held)
            ids.push_back(UINT(o->systemId));
    }
}

void CObsDefList::CopyBySystem(CObsDefList* target, int systemId) const
{
    CopyIf(target, [&](const sObsDef& o) { return o.systemId == systemId; });
}

void CObsDefList::CopyByType(CObsDefList* target, int type) const
{
    CopyIf(target, [&](const sObsDef& o) { return o.type == type; });
}

void CObsDefList::CopyByCode(CObsDefList* target, const CString& code) const
{
    CopyIf(target, [&](const sObsDef& o) { return ObsFieldText(o.code, sizeof o.code) == code; });
}

void CObsDefList::CopyByTypeAndObject(CObsDefList* target, const CNodeDefList* nodes, int type, int objectId) const
{
    // Objects cannot be determined without the nodes, so the target is emptied rather than left
    // with its earlier contents.
    if (!nodes)
    {
        if (target)
            target->RemoveAll();
        return;
    }
    CopyIf(target, [&](const sObsDef& o) {
        return o.type == type && o.fromNode > 0 && NodeObject(nodes, o.fromNode) == objectId;
    });
}

void CObsDefList::CopyLeavingObject(CObsDefList* target, const CNodeDefList* nodes, int objectId) const
{
    if (!nodes)
    {
        if (target)
            target->RemoveAll();
        return;
    }
    CopyIf(target, [&](const sObsDef& o) {
        if (o.fromNode <= 0 || o.toNode <= 0 || NodeObject(nodes, o.fromNode) != objectId)
            return false;
        const int other = NodeObject(nodes, o.toNode);
        // An unknown to-node would otherwise pass as lying on a different object.
        return other != INT32_MIN && other != objectId;
    });
}

// Mirror of CopyLeavingObject: the to-node lies on the object and the from-node on another known
// one.
void CObsDefList::CopyArrivingAtObject(CObsDefList* target, const CNodeDefList* nodes, int objectId) const
{
    if (!nodes)
    {
        if (target)
            target->RemoveAll();
        return;
    }
    CopyIf(target, [&](const sObsDef& o) {
        if (o.fromNode <= 0 || o.toNode <= 0 || NodeObject(nodes, o.toNode) != objectId)
            return false;
        const int other = NodeObject(nodes, o.fromNode);
        return other != INT32_MIN && other != objectId;
    });
}

void CObsDefList::ViewByNodePair(CObsDefView* target, const int* fromNode, const int* toNode) const
{
    // A null argument leaves the target as it was, whereas ViewByNode empties it when the node is
    // null.
    if (!target || !fromNode || !toNode)
        return;
    target->RemoveAllPointers();
    for (sObsDef* o : *this)
        if (o->fromNode == *fromNode && o->toNode == *toNode)
            target->AddTail(o);
}

void CObsDefList::ViewByNode(CObsDefView* target, const sNodeDef* node, BOOL asFrom, BOOL asTo) const
{
    if (!target)
        return;
    target->RemoveAllPointers();
    if (!node)
        return;
    for (sObsDef* o : *this)
        if ((asFrom && o->fromNode == node->id) || (asTo && o->toNode == node->id))
            target->AddTail(o);
}

void CObsDefList::ClearLabel(int systemId, const CString& label)
{
    for (sObsDef* o : *this)
    {
        if (o->systemId != systemId)
            continue;
        if (LabelEquals(o->label1, sizeof o->label1, label))
            std::memset(o->label1, 0, sizeof o->label1);
        if (LabelEquals(o->label2, sizeof o->label2, label))
            std::memset(o->label2, 0, sizeof o->label2);
    }
}

double CObsDefList::ApplyCalibration(double x, int obsId) const
{
    // The :: is needed because the member of the same name hides the free function.
    return ::ApplyCalibration(x, FindById(obsId));
}

double CObsDefList::ApplyScale(double x, int obsId) const
{
    return ::ApplyScale(x, FindById(obsId));
}

double ApplyCalibration(double x, const sObsDef* obs)
{
    if (!obs)
        return x;
    return ApplyCalibrationTerms(x, obs->correction1 + obs->correction2, obs->scaleFactor, obs->quadratic);
}

// The quadratic term uses the raw x, not the corrected one: x 10, correction 1, scale 2, quadratic
// 0.1 gives 22 + 10 = 32.
double ApplyCalibrationTerms(double x, double correction, double scale, double quadratic)
{
    // A scale of 0 counts as not set: just the correction applies, and the quadratic term is
    // dropped too.
    if (scale == 0.0)
        return x + correction;
    double y = (x + correction) * scale;
    if (quadratic != 0.0)
        y += quadratic * x * x;
    return y;
}

double RemoveCalibration(double y, const sObsDef* obs)
{
    if (!obs)
        return y;
    return RemoveCalibrationTerms(y, obs->correction1 + obs->correction2, obs->scaleFactor, obs->quadratic);
}

// Inverse of ApplyCalibrationTerms, with matching branches for a zero scale and a zero quadratic;
// a change to one must be made in the other.
double RemoveCalibrationTerms(double y, double correction, double scale, double quadratic)
{
    const double c = correction, s = scale, q = quadratic;
    if (s == 0.0)
        return y - c;
    if (q == 0.0)
        return y / s - c;
    // Solves q*x*x + s*x + (c*s - y) = 0 for x.
    const double d = std::sqrt((y - c * s) * 4.0 * q + s * s);
    const double r1 = (d - s) / (2.0 * q);
    const double r2 = -(s + d) / (2.0 * q);
    // Of the two roots, the one nearer to y is taken as the raw value. For y 11, correction 0,
    // scale 1, quadratic 0.01, d is 1.2 and the roots are 10 and -110, so 10 is returned.
    return std::fabs(r1 - y) < std::fabs(r2 - y) ? r1 : r2;
}

double ApplyScale(double x, const sObsDef* obs)
{
    return obs ? ApplyScaleFactor(x, obs->scaleFactor) : x;
}

double ApplyScaleFactor(double x, double scale)
{
    return scale == 0.0 ? x : x * scale;
}

// Multiplies by valueR / valueQ, and DivideByRatio undoes it. If either is zero the ratio counts
// as not set, which also avoids a division by zero in both functions.
double MultiplyByRatio(double x, const sObsDef* obs)
{
    if (!obs || obs->valueQ == 0.0 || obs->valueR == 0.0)
        return x;
    return x * obs->valueR / obs->valueQ;
}

double DivideByRatio(double x, const sObsDef* obs)
{
    if (!obs || obs->valueQ == 0.0 || obs->valueR == 0.0)
        return x;
    return x * obs->valueQ / obs->valueR;
}
