/*
 * Turns header records into node, observation, object and system definitions.
 * ConvertHeaderToDefinitions checks that the computed numbers fit, tries the run on copies when
 * the system counter is at its limit, and then lets RunConversion empty the node, observation and
 * object lists and call the Make steps in a fixed order. The steps share one Conversion:
 * references to the lists, plus a map from node number to node id that the fixed and variable node
 * steps fill and later steps read. The system list is not emptied but searched, pruned and
 * extended. The header changes too, in its system counter and its correction records.
 */
#include "libraries/database/HdrToDefs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/EnumTexts.h"
#include "libraries/database/HdrGeodetic.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrLookups.h"
#include "libraries/database/HdrRecordLayouts.h"
#include "libraries/database/HdrSubList.h"
#include "libraries/database/HdrWords.h"
#include "libraries/database/HeightModel.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/util/LatLonText.h"
#include "platform/suite/UnitLibrary.h"

namespace
{

using Recs = std::vector<sHdrEntry*>;

// Gathers pointers, not copies: the entries still belong to the header list, so a pointer is good
// only as long as its entry stays there. Without a matching record the result is empty and the
// callers' loops do nothing.
Recs Records(CHdrList& h, int recId)
{
    Recs v;
    HdrWords::Each(h, recId, [&](sHdrEntry& e) { v.push_back(&e); });
    return v;
}

// A stored degrees, minutes and seconds coordinate as signed decimal degrees.
double Degrees(const sDMS& c)
{
    return DmsToDegrees(c.degrees, c.minutes, double(c.seconds), c.hemisphere);
}

// Clears the whole field and copies at most N - 1 bytes, so the text always ends in a zero byte
// and no old bytes stay behind it. With N = 32, a name of 40 bytes keeps its first 31.
template <size_t N> void Put(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

double UnitScale(int unitCode)
{
    return GetUnitKindFactor(unitCode);
}

// Every observation starts from the same defaults before its fields are set.
void InitObservation(sObsDef* o, int type, int unitCode)
{
    // Wipes the whole definition, so this has to run before a caller sets fields of its own.
    std::memset(static_cast<void*>(o), 0, sizeof *o);
    // -1 stands for no known node. Several steps later set toNode to 0 instead, for an observation
    // that has no second node.
    o->fromNode = o->toNode = -1;
    o->type = type;
    o->unitCode = unitCode;
    o->scaleFactor = UnitScale(unitCode);
    o->stdDev = GetObsTypeDefaultStdDev(type);
    o->timeout = GetObsTypeDefaultTimeout(type);
}

// Called once type, unit, system and number are set. A deviation of zero or less is then replaced
// by the default for the type and unit; pass false where a zero has to stay.
void Finish(sObsDef* o, int running, bool defaultStdDev = true)
{
    ComputeObsDefId(o, running);
    if (defaultStdDev && o->stdDev <= 0.0f)
        o->stdDev = ConvertObsStdDev(o->type, o->unitCode, 0.0);
}

// The types that give one observation per record in MakeRecordObservations. The types of IsGpsType
// give 32, and a type in neither set gives none: type 50, for example, is made by
// MakeSensorObservations from records of its own.
bool IsNumberType(int t)
{
    return (t >= 1 && t <= 13) || t == 49 || t == 51 || t == 52 || t == 56 || (t >= 59 && t <= 61) || t == 70 ||
           t == 77 || (t >= 81 && t <= 88) || (t >= 91 && t <= 95) || t == 97 || (t >= 99 && t <= 109);
}

bool IsGpsType(int t)
{
    return t >= 20 && t <= 23;
}

// The working state of one conversion.
struct Conversion
{
    // The caller owns these lists. Each step writes straight into them, so a later step sees the
    // work of the earlier ones, and nothing here undoes a step.
    CNodeDefList& nodes;
    CObsDefList& obs;
    CObjDefList& objects;
    CHdrList& header;
    CSysDefList& systems;
    // Node number to node id, written by MakeFixedNodes and MakeVariableNodes. When a number comes
    // twice, the later node replaces the earlier one in the map, though both stay in the node
    // list. The 17 is the starting bucket count.
    std::unordered_map<int, int> nodeOfNumber = std::unordered_map<int, int>(17);

    // Looks in the map alone, so it finds fixed and variable nodes but not the satellite and
    // station nodes. An unknown number gives -1.
    int Mapped(int number) const
    {
        auto it = nodeOfNumber.find(number);
        return it == nodeOfNumber.end() ? -1 : it->second;
    }
    // Searches the node list itself, so unlike Mapped it also reaches station and satellite nodes
    // adopted so far. For a number held twice it returns the first node in list order, where
    // Mapped gives the one entered last.
    int Numbered(int number) const
    {
        for (const sNodeDef* n : nodes)
            if (n->number == number)
                return n->id;
        return -1;
    }
    // An id of zero or less means no system and is not looked up. Callers have to test the result
    // for null.
    const sSysDef* System(int id) const { return id > 0 ? systems.FindById(id) : nullptr; }
    std::string SystemName(int id) const
    {
        const sSysDef* s = System(id);
        // A name that fills its field may have no closing zero byte, so the read is bounded by the
        // field's size. The same pattern is used for node, object and observation names below.
        return s ? std::string(s->name, strnlen(s->name, sizeof s->name)) : std::string();
    }
    // The list takes ownership; the pointer returned is for further changes by the caller.
    sObsDef* Add(std::unique_ptr<sObsDef> o) { return obs.Adopt(std::move(o)); }

    // Set when a new system id was asked for past the counter's last
    // number: the conversion is then not one to keep.
    bool systemCounterExhausted = false;

    // Counts up the system number kept in the header and returns the new value: a stored 41
    // becomes 42, and 42 is the id. Without a counter record, or when the word cannot be written,
    // the system list names a free id instead.
    int NewSystemId()
    {
        if (sHdrEntry* counter = header.FindEntry(HdrId::LastId_iQ1004, 1))
        {
            constexpr size_t at = offsetof(sHdrLastIdRecord, lastSystemId);
            const int32_t last = HdrWords::Int(*counter, at);
            // One more than the largest 32-bit number would overflow. The flag makes RunConversion
            // return false at its end, and the 0 only lets the current step go on until then.
            if (last == std::numeric_limits<int32_t>::max())
            {
                systemCounterExhausted = true;
                return 0;
            }
            // The id is given out only after the new count is stored, otherwise the next call
            // would hand out the same id again.
            if (HdrWords::Write(*counter, at, last + 1))
                return last + 1;
        }
        return systems.GetFreeId();
    }
};

void MakeFixedNodes(Conversion& c)
{
    for (sHdrEntry* r : Records(c.header, HdrId::FixedNode_iH5000))
    {
        auto n = CNodeDefList::NewRecord();
        // The result is not tested here, because ConvertHeaderToDefinitions has already had
        // NodeNumbersFit try these same records.
        MakeFixedNode(*r, n.get());
        // Number and id have to be read before the move below, which leaves n empty.
        c.nodeOfNumber[n->number] = n->id;
        c.nodes.Adopt(std::move(n));
    }
}

void MakeVariableNodes(Conversion& c)
{
    const sHdrEntry* summary = c.header.FindEntry(HdrId::Summary, 1);
    bool polar = false;
    if (summary)
    {
        const HdrRecordView<sHdrSummaryRecord> view(*summary);
        // Polar needs a summary record that really stores the field, with a value of 0. Asking
        // Stored first keeps a record too short to hold the mode from being taken for a polar one;
        // without the mode, the offsets count as x and y.
        polar = view.Stored(offsetof(sHdrSummaryRecord, offsetMode), 4) && view->offsetMode == 0;
    }
    for (sHdrEntry* r : Records(c.header, HdrId::VariableNode_iH51n0))
    {
        auto n = CNodeDefList::NewRecord();
        MakeVariableNode(*r, n.get(), polar);
        c.nodeOfNumber[n->number] = n->id;
        c.nodes.Adopt(std::move(n));
    }
}

// Makes the observations that have a record of their own, and the satellite nodes when something
// will refer to them. It relies on the node map, so the fixed and variable nodes have to be made
// first.
void MakeRecordObservations(Conversion& c)
{
    const Recs stations = Records(c.header, HdrId::DgpsSource_iH65nn);
    const Recs records65 = Records(c.header, HdrId::Observation_iH52nn);
    bool gps = !stations.empty();
    // One GPS type among the records is enough, and so is a single differential station, because
    // both lead to observations that point at satellites.
    for (sHdrEntry* r : records65)
        gps = gps || IsGpsType(HdrRecordView<sHdrObservationRecord>(*r)->type);
    if (gps)
        for (int prn = 1; prn <= 32; ++prn)
        {
            // The satellites are left out of nodeOfNumber. Observations point at them by setting
            // toNode to 50000 plus the PRN, without a lookup.
            auto n = CNodeDefList::NewRecord();
            MakeSatelliteNode(n.get(), prn);
            c.nodes.Adopt(std::move(n));
        }

    const sHdrEntry* geo = c.header.FindEntry(HdrId::MagneticVariation_iH0101, 1);
    float variation = 0.0f;
    if (geo)
    {
        const HdrRecordView<sHdrMagneticVariationRecord> rec(*geo);
        variation = rec.Whole(rec->variation);
    }
    for (sHdrEntry* r : records65)
    {
        const HdrRecordView<sHdrObservationRecord> rec(*r);
        const int type = rec->type;
        // A count of 0 for other types skips the loop, so such a record gives no observation and
        // no error.
        const int count = IsNumberType(type) ? 1 : IsGpsType(type) ? 32 : 0;
        for (int running = 1; running <= count; ++running)
        {
            auto o = CObsDefList::NewRecord();
            MakeObservationFromRecord(*r, o.get(), running);
            // Has to follow MakeObservationFromRecord: it finds the detail record by the number
            // set there, and it replaces the default deviation and scale that the record step put
            // in.
            ApplyCorrectionRecord(*r, o.get(), c.header);
            // ApplyCorrectionRecord assigns correction1, so the variation would be lost if it were
            // added earlier. A correction of 1.5 with a variation of -0.5 gives 1.0. Without a
            // variation record the correction stays as it was.
            if (type == 10 && geo)
                o->correction1 += variation;
            o->fromNode = c.Mapped(rec->fromNode);
            if (IsGpsType(type))
            {
                // The running number is the PRN, so PRN 7 points at 50007.
                o->toNode = 50000 + running;
                // Replaces the name read from the record, which all 32 observations would
                // otherwise share. The PRN is padded to two places, and snprintf cuts the text to
                // the size of the field.
                char name[sizeof o->name];
                std::snprintf(name, sizeof name, "%s PRN %2d", GetObservationTypeName(type, FALSE, 0).GetString(),
                              running);
                Put(o->name, name);
            }
            else
            {
                // toNode is tried first and otherNode stands in for it. A record that names
                // neither gets 0, while a named node missing from the map gets -1, so the two
                // cases can be told apart later.
                if (rec->toNode >= 1)
                    o->toNode = c.Mapped(rec->toNode);
                else if (rec->otherNode >= 1)
                    o->toNode = c.Mapped(rec->otherNode);
                else
                    o->toNode = 0;
            }
            // The detail record may have replaced the default deviation by a zero, so this
            // fallback has to come after ApplyCorrectionRecord.
            if (o->stdDev <= 0.0f)
                o->stdDev = ConvertObsStdDev(o->type, o->unitCode, 0.0);
            c.Add(std::move(o));
        }
    }
}

// What the position observations take from a GNSS position record, whatever
// its layout.
struct GnssPositionFields
{
    // The three keys together pick the system. Beyond that, key2 is looked up as the number of the
    // node the position belongs to, and key3 becomes the label when there is no text for it.
    int gnssSystem = 0, key2 = 0, key3 = 0;
    std::string label; // empty when the layout has none or it was not given
    int ellipsoid = 0; // 0-based
    int heightUnit = 0;
    float sd[3] = {0, 0, 0};
};

// A template, since the three record layouts use the same names for the keys but are separate
// types.
template <class Rec> void ReadKeys(const HdrRecordView<Rec>& rec, GnssPositionFields& f)
{
    f.gnssSystem = rec.Whole(rec->gnssSystem);
    f.key2 = rec.Whole(rec->key2);
    f.key3 = rec.Whole(rec->key3);
}

// Makes latitude, longitude and height observations, types 30 to 32, for each position record. The
// first record kind with entries is used alone, in the order 6282, 62nn, 620n; the kinds are not
// merged, so a header that holds two of them does not give its positions twice.
void MakePositionObservations(Conversion& c)
{
    int recId = HdrId::GnssPosition_iH6282;
    Recs recs = Records(c.header, HdrId::GnssPosition_iH6282);
    if (recs.empty())
    {
        recId = HdrId::GnssPosition_iH62nn;
        recs = Records(c.header, HdrId::GnssPosition_iH62nn);
    }
    if (recs.empty())
    {
        recId = HdrId::GnssPosition_iH620n;
        recs = Records(c.header, HdrId::GnssPosition_iH620n);
    }
    for (sHdrEntry* r : recs)
    {
        GnssPositionFields f;
        // The three branches bring their layouts down to one GnssPositionFields, so the code after
        // them depends on recId only for the height reference and the ellipsoid.
        if (recId == HdrId::GnssPosition_iH6282)
        {
            using Rec = sHdrGnssPosition258Record;
            const HdrRecordView<Rec> rec(*r);
            ReadKeys(rec, f);
            f.label = rec.Text(offsetof(Rec, label), Rec::kLabelReadLength);
            f.ellipsoid = rec.Whole(rec->heightModel.horizontal_datum);
            f.heightUnit = rec.Whole(rec->heightUnit);
            for (int i = 0; i < 3; ++i)
                f.sd[i] = rec.Whole(rec->stdDev[i]);
        }
        else if (recId == HdrId::GnssPosition_iH62nn)
        {
            using Rec = sHdrGnssPosition205Record;
            const HdrRecordView<Rec> rec(*r);
            ReadKeys(rec, f);
            f.label = rec.Text(offsetof(Rec, label), Rec::kLabelReadLength);
            f.ellipsoid = rec.Whole(rec->heightModel.horizontal_datum);
            // In this layout the deviations go through UnitsToMeters, while those of the 6282
            // layout are taken as stored.
            for (int i = 0; i < 3; ++i)
                f.sd[i] = float(UnitsToMeters(rec.Whole(rec->stdDev[i])));
        }
        else
        {
            // Only the keys come from this layout. The label stays empty, the deviations are the
            // defaults of types 30, 31 and 32, and the ellipsoid is taken from the system further
            // down.
            ReadKeys(HdrRecordView<sHdrGnssPosition73Record>(*r), f);
            for (int i = 0; i < 3; ++i)
                f.sd[i] = ConvertObsStdDev(30 + i, 0, 0.0);
        }
        const int sysId = c.systems.MatchThreeKeys(12, f.gnssSystem, f.key2, f.key3);
        const std::string sysName = c.SystemName(sysId);
        const int from = c.Mapped(f.key2);
        int heightRef = 0;
        if (recId != HdrId::GnssPosition_iH620n)
        {
            std::vector<uint8_t> model(kHeightModelRecordSize, 0);
            const sSysDef* sys = c.System(sysId);
            // The height reference stays 0 unless the system is known and a height model is found
            // for it; the code is read from the buffer only after that call has succeeded.
            if (sys && GetGnssHeightModel(c.header, model.data(), sys))
                heightRef = GetHeightModelCode(model.data(), recId);
        }
        else
        {
            const sSysDef* sys = c.System(sysId);
            // The 620n branch left the ellipsoid unset, so it is asked of the system, or is 0 when
            // no system matched.
            f.ellipsoid = sys ? GetSystemEllipsoidNumber(c.header, sys) : 0;
        }
        // An empty label is replaced by the third key, so a key3 of 4 gives the label "4".
        const std::string label = f.label.empty() ? std::to_string(f.key3) : f.label;
        // A negative ellipsoid number is raised to 0, the first of the 0-based numbers.
        const int ellipsoid = std::max(f.ellipsoid, 0), heightUnit = f.heightUnit;
        const float* sd = f.sd;
        static const char* const names[3] = {"Latitude ", "Longitude ", "Height "};
        for (int i = 0; i < 3; ++i)
        {
            auto o = CObsDefList::NewRecord();
            const bool height = i == 2;
            // The two angles use unit 3. Only the height follows the record's unit, which stays 0
            // for the layouts that do not set it.
            InitObservation(o.get(), 30 + i, height ? heightUnit : 3);
            o->systemId = sysId;
            o->fromNode = from;
            o->referenceCode = height ? heightRef : ellipsoid;
            o->stdDev = sd[i];
            Put(o->name, names[i] + sysName);
            Put(o->label1, label);
            Finish(o.get(), 0);
            c.Add(std::move(o));
        }
    }
}

void MakeStationObservations(Conversion& c)
{
    for (sHdrEntry* r : Records(c.header, HdrId::DgpsSource_iH65nn))
    {
        // The list owns the node before MakeDcsNode fills it. The pointer is used throughout the
        // loop below, which adds observations but leaves the node list alone. The station is not
        // entered in nodeOfNumber, so Numbered finds it but Mapped does not.
        sNodeDef* station = c.nodes.Adopt(CNodeDefList::NewRecord());
        MakeDcsNode(*r, station);
        using Rec = sHdrDgpsSourceRecord;
        const HdrRecordView<Rec> rec(*r);
        const std::string stationName = rec.Text(offsetof(Rec, name), Rec::kNameReadLength);
        const std::string label = rec.Text(offsetof(Rec, label), Rec::kLabelReadLength);
        for (int prn = 1; prn <= 32; ++prn)
        {
            auto o = CObsDefList::NewRecord();
            // One observation of type 33 per PRN from 1 to 32, from the station to the satellite.
            // They share the station's number, system and deviation, and the PRN is what tells
            // them apart.
            InitObservation(o.get(), 33, 0);
            o->number = station->number;
            o->systemId = rec.Whole(rec->systemId);
            o->stdDev = rec.Whole(rec->stdDev);
            o->fromNode = station->id;
            o->toNode = 50000 + prn;
            char text[sizeof o->name];
            std::snprintf(text, sizeof text, "%s PRN %2d", stationName.c_str(), prn);
            Put(o->name, text);
            Put(o->label1, label);
            // The second label is the PRN alone, padded to two places: PRN 7 gives " 7".
            std::snprintf(text, sizeof text, "%2d", prn);
            Put(o->label2, text);
            // The PRN is passed on as the running number for the id, since the other 31
            // observations carry the same number.
            Finish(o.get(), prn);
            c.Add(std::move(o));
        }
    }
}

// Returns an observation without an id and with toNode still -1. The caller sets what is special
// to it and then has to call Finish before the list takes it.
std::unique_ptr<sObsDef> NewObs(int type, int unitCode, int systemId, int from, const std::string& name)
{
    auto o = CObsDefList::NewRecord();
    InitObservation(o.get(), type, unitCode);
    o->systemId = systemId;
    o->fromNode = from;
    Put(o->name, name);
    return o;
}

// Gives each height record's node a height observation and, when the header has a squat model and
// the node sits on a vessel, a squat and a Froude observation as well.
void MakeHeightAiding(Conversion& c)
{
    const bool squat = c.header.CountRecords(HdrId::SquatModel_iQ10n1) > 0;
    for (sHdrEntry* r : Records(c.header, HdrId::GnssHeight_iH67n0))
    {
        const HdrRecordView<sHdrGnssHeightRecord> rec(*r);
        const int number = rec.Whole(rec->node);
        const int node = c.Mapped(number);
        // A record whose node was not made above is skipped, because both the name and the object
        // come from the node.
        const sNodeDef* n = node > 0 ? c.nodes.FindById(node) : nullptr;
        if (!n)
            continue;
        const std::string nodeName(n->name, strnlen(n->name, sizeof n->name));
        const int sys = rec.Whole(rec->systemId), running = number;
        auto h = NewObs(40, 25, sys, node, "Height Node " + nodeName);
        // The height keeps a deviation of exactly 0: the default from InitObservation is cleared
        // and Finish is told not to put one back.
        h->stdDev = 0.0f;
        Finish(h.get(), running, false);
        c.Add(std::move(h));
        if (squat && is_vessel_object_type(c.objects.GetObjectType(n->objectId)))
        {
            auto s = NewObs(71, 25, sys, node, "Squat Node " + nodeName);
            Finish(s.get(), running);
            // Finish only replaces a deviation that is zero or less, so a positive default from
            // InitObservation would have stayed. This line sets the converted default for the type
            // and unit in either case; the Froude observation below does the same.
            s->stdDev = ConvertObsStdDev(71, 25, 0.0);
            c.Add(std::move(s));
            auto f = NewObs(72, 26, sys, node, "Froude Node " + nodeName);
            Finish(f.get(), running);
            f->stdDev = ConvertObsStdDev(72, 26, 0.0);
            c.Add(std::move(f));
        }
    }
}

// Sensors with one observation per record, named after their system.
// A multibeam's label, "1" when it has none.
std::string MultibeamLabel(const sHdrEntry& r)
{
    using Rec = sHdrMultibeamRecord;
    const std::string t = HdrRecordView<Rec>(r).Text(offsetof(Rec, label), Rec::kLabelReadLength);
    return t.empty() ? std::string("1") : t;
}

// Goes through the sensor records kind by kind. Most kinds use the make helper and differ only in
// type, system and a few fields; the single-beam records build their observation by hand because
// their name comes from the record and not from the system.
void MakeSensorObservations(Conversion& c)
{
    // Starts with unit 0 and the system's name, then lets extra change fields, and calls Finish
    // last so that the id and the default deviation follow the final values. extra runs before
    // make returns, so the loop variables it captures by reference are still alive.
    auto make = [&](int type, int sysId, bool defaultStdDev, const std::function<void(sObsDef&)>& extra) {
        auto o = CObsDefList::NewRecord();
        InitObservation(o.get(), type, 0);
        o->systemId = sysId;
        Put(o->name, c.SystemName(sysId));
        if (extra)
            extra(*o);
        Finish(o.get(), 0, defaultStdDev);
        c.Add(std::move(o));
    };
    using Singlebeam = sHdrSinglebeamRecord;
    for (sHdrEntry* r : Records(c.header, HdrId::Singlebeam_iH1475))
    {
        const HdrRecordView<Singlebeam> rec(*r);
        const int sys = c.systems.MatchTwoKeys(1, 35, rec.Whole(rec->key1), rec.Whole(rec->key2));
        const sSysDef* s = c.System(sys);
        // The two keys may lead to a system of type 35. The record is then treated as a
        // magnetometer: the unit is fixed at 26 instead of being read, and the name says so.
        const bool magnetometer = s && s->type == 35;
        auto o = CObsDefList::NewRecord();
        InitObservation(o.get(), 50, magnetometer ? 26 : rec.Whole(rec->unitCode));
        o->systemId = sys;
        const std::string name = rec.Text(offsetof(Singlebeam, name), Singlebeam::kNameReadLength);
        Put(o->name, (magnetometer ? "Magnetic Field " + name + " [uT]" : "Depth " + name));
        Put(o->label1, rec.Text(offsetof(Singlebeam, label), Singlebeam::kLabelReadLength));
        o->valueP = 1.0;
        o->valueR = rec.Whole(rec->valueR);
        o->valueQ = rec.Whole(rec->valueQ);
        // Scales by the ratio of the two values unless the record marks the scale as fixed. With
        // valueR 1500 and valueQ 1485 the factor is multiplied by 0.99. A valueR of 0 is left out,
        // as it would divide by zero.
        if (rec.Whole(rec->scaleFixed) == 0 && o->valueR != 0.0)
            o->scaleFactor *= o->valueQ / o->valueR;
        o->fromNode = c.Numbered(rec.Whole(rec->node));
        Finish(o.get(), 0, false);
        c.Add(std::move(o));
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Multibeam_iH8575))
    {
        const HdrRecordView<sHdrMultibeamRecord> rec(*r);
        make(54, rec.Whole(rec->systemId), false, [&](sObsDef& o) {
            o.unitCode = rec.Whole(rec->inSurveyUnits) != 0 ? 25 : 0;
            // make worked out the scale for unit 0, so a change of unit has to be followed by a
            // new scale. The same pair of lines comes back for the other sensors that set their
            // unit.
            o.scaleFactor = UnitScale(o.unitCode);
            Put(o.label1, MultibeamLabel(*r));
            o.valueP = rec.Whole(rec->valueP);
            o.valueQ = o.valueR = rec.Whole(rec->range);
            o.fromNode = c.Numbered(rec.Whole(rec->node));
        });
    }
    // Systems known only by their number: alone in a 4-byte record, or behind
    // the event format selector.
    auto number = [](const sHdrEntry& r) {
        const HdrRecordView<sHdrSystemNumberRecord> rec(r);
        return rec.Whole(rec->number);
    };
    auto numbered = [](const sHdrEntry& r) { return HdrWords::Int(r, offsetof(sHdrNumberedSystemRecord, number)); };
    for (sHdrEntry* r : Records(c.header, HdrId::P594_iQ8600))
        make(53, number(*r), true, nullptr);
    for (sHdrEntry* r : Records(c.header, HdrId::Eventing_iQ8602))
        make(75, numbered(*r), true, nullptr);
    // Asks for one record instead of looping, so at most one gun controller observation is made.
    if (sHdrEntry* r = c.header.FindEntry(HdrId::GunController_iQ8700, 1))
        make(55, number(*r), true, nullptr);
    for (sHdrEntry* r : Records(c.header, HdrId::SideScanSonar_iQ8900))
        make(62, number(*r), false, nullptr);
    // Raw data, water column and snippets.
    const std::pair<int, int> swath[] = {{238, 63}, {240, 96}, {243, 98}};
    // Each pair is a header record id and the observation type made from it.
    for (const auto& [recId, type] : swath)
        for (sHdrEntry* r : Records(c.header, recId))
            make(type, numbered(*r), true, [&](sObsDef& o) {
                const sSysDef* s = c.System(o.systemId);
                // Only a system of type 20 is given a label. It comes from the first multibeam
                // record with the same system id, and is "1" when there is no such record.
                if (!s || s->type != 20)
                    return;
                const sHdrEntry* mb = HdrWords::FirstOf(c.header, HdrId::Multibeam_iH8575, [&](const sHdrEntry& e) {
                    const HdrRecordView<sHdrMultibeamRecord> rec(e);
                    return rec.Whole(rec->systemId) == s->id;
                });
                Put(o.label1, mb ? MultibeamLabel(*mb) : std::string("1"));
            });
    for (sHdrEntry* r : Records(c.header, HdrId::SubBottomProfiling_iQ9004))
    {
        const HdrRecordView<sHdrSubBottom257Record> rec(*r);
        make(112, rec.Whole(rec->number), true, [&](sObsDef& o) { o.fromNode = c.Mapped(rec.Whole(rec->node)); });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Adcp_iH9900))
    {
        using Rec = sHdrAdcpRecord;
        const HdrRecordView<Rec> rec(*r);
        // The system is found from the record as a whole here, not from a system number or a pair
        // of keys read out of it.
        make(113, c.systems.GetSystemOfHeaderRecord(r), true, [&](sObsDef& o) {
            const std::string label = rec.Text(offsetof(Rec, label), Rec::kLabelReadLength);
            Put(o.label1, label.empty() ? std::string("1") : label);
            o.valueP = rec.Whole(rec->valueP);
            o.fromNode = c.Mapped(rec.Whole(rec->node));
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::PpsTimetag_iQ1007))
    {
        const HdrRecordView<sHdrPpsTimetagRecord> rec(*r);
        make(110, rec.Whole(rec->systemId), false, [&](sObsDef& o) {
            o.unitCode = rec.Whole(rec->unitCode);
            o.scaleFactor = UnitScale(o.unitCode);
            o.valueP = rec.Whole(rec->valueP);
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::PpsPulse_iQ1008))
    {
        const HdrRecordView<sHdrPpsPulseRecord> rec(*r);
        make(111, rec.Whole(rec->systemId), true, nullptr);
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Multitransducer_iH9175))
    {
        // Combines the system's own record with its transducer records. Of three transducers of
        // this system, one with an unknown node, two are counted: valueP becomes 2 and fromNode is
        // the node of the first one found. With none, valueP is 0 and fromNode stays -1.
        const HdrRecordView<sHdrMultitransducerRecord> rec(*r);
        const int sysId = rec.Whole(rec->systemId);
        make(73, sysId, false, [&](sObsDef& o) {
            o.unitCode = rec.Whole(rec->inSurveyUnits) != 0 ? 25 : 0;
            o.scaleFactor = UnitScale(o.unitCode);
            int count = 0;
            HdrWords::Each(c.header, HdrId::Multitransducer_iH9102, [&](sHdrEntry& e) {
                const HdrRecordView<sHdrTransducerRecord> t(e);
                // A transducer of another system is turned into -1 as well, so one test below
                // drops both foreign transducers and unknown nodes.
                const int node = t.Whole(t->systemId) == sysId ? c.Numbered(t.Whole(t->node)) : -1;
                if (node <= 0)
                    return;
                if (count++ == 0)
                    o.fromNode = node;
            });
            o.valueP = count;
            o.valueQ = o.valueR = rec.Whole(rec->range);
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::SubBottomProfiling_iQ9005))
    {
        const HdrRecordView<sHdrSubBottomRecord> rec(*r);
        const int number = rec.Whole(rec->number);
        make(112, number, true, [&](sObsDef& o) {
            o.number = 265;
            using Channel = sHdrSubBottomChannelRecord;
            // The node is kept in the channel records, so the first channel with this system's
            // number supplies it. Without a channel fromNode keeps its -1.
            const sHdrEntry* e =
                HdrWords::FirstOf(c.header, HdrId::SubBottomProfiling_iQ9005n, [&](const sHdrEntry& x) {
                    const HdrRecordView<Channel> ch(x);
                    return ch.Whole(ch->number) == number;
                });
            if (e)
            {
                const HdrRecordView<Channel> ch(*e);
                o.fromNode = c.Numbered(ch.Whole(ch->node));
            }
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::SideScanSonar_iH9201))
    {
        const HdrRecordView<sHdrSideScanRecord> rec(*r);
        const int sysId = rec.Whole(rec->systemId);
        make(74, sysId, true, [&](sObsDef& o) {
            o.number = 173;
            o.unitCode = rec.Whole(rec->inSurveyUnits) != 0 ? 25 : 0;
            o.scaleFactor = UnitScale(o.unitCode);
            o.valueP = rec.Whole(rec->valueP);
            o.valueQ = o.valueR = rec.Whole(rec->range);
            using Node = sHdrSideScanNodeRecord;
            // The node comes from the first node record of the same system; without one fromNode
            // stays -1.
            const sHdrEntry* e = HdrWords::FirstOf(c.header, HdrId::SideScanSonar_iH920n, [&](const sHdrEntry& x) {
                const HdrRecordView<Node> n(x);
                return n.Whole(n->systemId) == sysId;
            });
            if (e)
            {
                const HdrRecordView<Node> n(*e);
                o.fromNode = c.Numbered(n.Whole(n->node));
            }
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Target_iQ9300))
    {
        const HdrRecordView<sHdrTargetRecord> rec(*r);
        const int sysId = rec.Whole(rec->systemId);
        const sSysDef* sys = c.System(sysId);
        const int sysType = sys ? sys->type : 0;
        // System type 32 gives type 78 and everything else 79, an unknown system included, since
        // its type counts as 0.
        make(sysType == 32 ? 78 : 79, sysId, true, [&](sObsDef& o) {
            o.number = 185;
            // Only a system of type 33 takes its node and valueQ from the record; for the others
            // they keep their starting values.
            if (sysType == 33)
            {
                o.fromNode = c.Mapped(rec.Whole(rec->node));
                o.valueQ = rec.Whole(rec->valueQ);
            }
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Dredging_iH9500))
    {
        const HdrRecordView<sHdrDredgingSystemRecord> dredge(*r);
        const int number = dredge.Whole(dredge->number);
        make(76, number, true, [&](sObsDef& o) {
            o.unitCode = 25;
            o.scaleFactor = 1.0;
            using Item = sHdrDredgingItemRecord;
            // The first dredging item of this system decides the node. The system record's own
            // firstNode is used only when there is no item at all, not when the item's node turns
            // out to be unknown.
            const sHdrEntry* e = HdrWords::FirstOf(c.header, HdrId::Dredging_iH9501, [&](const sHdrEntry& x) {
                const HdrRecordView<Item> item(x);
                return item.Whole(item->systemNumber) == number;
            });
            if (e)
            {
                const HdrRecordView<Item> item(*e);
                o.fromNode = c.Numbered(item.Whole(item->node));
            }
            else
            {
                o.fromNode = c.Numbered(dredge.Whole(dredge->firstNode));
            }
        });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::Control))
    {
        const HdrRecordView<sHdrControlRecord> rec(*r);
        // A record with another value in this word gives no observation.
        if (rec.Whole(rec->active) == 1)
            make(89, rec.Whole(rec->systemId), false, [&](sObsDef& o) {
                o.scaleFactor = 1.0;
                // The record keeps its unit as a float in the same word; the
                // field takes the word's bits.
                o.unitCode = rec.Whole(rec->active);
            });
    }
    for (sHdrEntry* r : Records(c.header, HdrId::RawData_iH9800))
    {
        const HdrRecordView<sHdrRawDataRecord> rec(*r);
        // A raw data record describes no sensor of its own here. Its keys lead to a system, the
        // system to a single-beam record, and that record supplies the label and the node.
        const int sysId = c.systems.MatchTwoKeys(1, 1, rec.Whole(rec->key1), rec.Whole(rec->key2));
        const sSysDef* sys = c.System(sysId);
        const void* sb = sys ? FindSinglebeamRecord(c.header, sys, nullptr, nullptr) : nullptr;
        // Without a system or a single-beam record for it, the raw data record is skipped.
        if (!sb)
            continue;
        // FindSinglebeamRecord hands back a payload pointer, while HdrRecordView needs the entry
        // around it. The list is searched for the entry whose data starts at that address; if none
        // does, the observation is still made, without label and node.
        const sHdrEntry* entry = nullptr;
        for (const sHdrEntry* x : c.header.Entries())
            if (x->data() == sb)
                entry = x;
        make(90, sysId, true, [&](sObsDef& o) {
            o.scaleFactor = 1.0;
            if (entry)
            {
                const HdrRecordView<Singlebeam> rec(*entry);
                Put(o.label1, rec.Text(offsetof(Singlebeam, label), Singlebeam::kLabelReadLength));
                o.fromNode = c.Numbered(rec.Whole(rec->node));
            }
        });
    }
}

// What the USBL observations take from a transponder record, whatever its layout.
struct UsblTransponder
{
    int key1 = 0, key2 = 0, otherNode = 0;
    std::string label1, label2;
};

template <class Rec> UsblTransponder ReadTransponder(const sHdrEntry& e)
{
    const HdrRecordView<Rec> rec(e);
    // The values fill UsblTransponder in the order its fields are declared, so both orders have to
    // change together. Swapping two of the integers would still compile.
    return {rec.Whole(rec->key1), rec.Whole(rec->key2), rec.Whole(rec->otherNode),
            rec.Text(offsetof(Rec, label1), Rec::kLabelReadLength),
            rec.Text(offsetof(Rec, label2), Rec::kLabelReadLength)};
}

// Relative positions of tracked nodes (USBL) or towed bodies (layback).
void MakeUsblObservations(Conversion& c)
{
    // The 1682 records are preferred, and the 16n0 records are read only when there are none of
    // those. The flag picks the matching layout for ReadTransponder.
    bool older = false;
    Recs recs = Records(c.header, HdrId::Usbl_iQ1682);
    if (recs.empty())
    {
        older = true;
        recs = Records(c.header, HdrId::Usbl_iQ16n0);
    }
    for (sHdrEntry* r : recs)
    {
        const UsblTransponder t =
            older ? ReadTransponder<sHdrUsbl128Record>(*r) : ReadTransponder<sHdrUsbl260Record>(*r);
        const int k1 = t.key1, k2 = t.key2;
        // One test for both system record kinds: a record belongs to the transponder when both
        // keys agree. The assertion stops the build if key2 ever sits at different places in the
        // two layouts.
        auto keyed = [&](const sHdrEntry& e) {
            // 202 and 195 keep their keys alike.
            static_assert(offsetof(sHdrUsblSystem202Record, key2) == offsetof(sHdrUsblSystem195Record, key2));
            const HdrRecordView<sHdrUsblSystem202Record> rec(e);
            return rec.Whole(rec->key1) == k1 && rec.Whole(rec->key2) == k2;
        };
        const sHdrEntry* r202 = HdrWords::FirstOf(c.header, HdrId::UsblSystem_iH16n0, keyed);
        const sHdrEntry* e195 = HdrWords::FirstOf(c.header, HdrId::UsblSystem_iH16n1, keyed);
        // The view needs an entry to look at, so it exists only when a 16n1 record was found. Each
        // later use has to test r195 first and fall back to a default.
        std::optional<HdrRecordView<sHdrUsblSystem195Record>> r195;
        if (e195)
            r195.emplace(*e195);
        int vessel = -1;
        if (r202)
        {
            const HdrRecordView<sHdrUsblSystem202Record> rec(*r202);
            vessel = c.Numbered(rec.Whole(rec->vesselNode));
        }
        // The vessel node of the 16n0 record comes first. When it is missing or names no known
        // node, the rovNode of the 16n1 record stands in, and when that fails too the id stays at
        // -1.
        if (vessel <= 0 && r195)
            vessel = c.Numbered(r195->Whole((*r195)->rovNode));
        const int other = c.Numbered(t.otherNode);
        // Either node may be unknown. The observations are made all the same, with an empty name
        // in that place of "X ... to ...".
        const sNodeDef* vn = vessel > 0 ? c.nodes.FindById(vessel) : nullptr;
        const sNodeDef* on = other > 0 ? c.nodes.FindById(other) : nullptr;
        const std::string vName = vn ? std::string(vn->name, strnlen(vn->name, sizeof vn->name)) : std::string();
        const std::string oName = on ? std::string(on->name, strnlen(on->name, sizeof on->name)) : std::string();
        const int sys = c.systems.MatchTwoKeys(2, 2, k1, k2);
        const bool layback = r195 && r195->Whole((*r195)->layback) == 1;
        const int mode = r195 ? r195->Whole((*r195)->mode) : 0;
        static const char* const axes[3] = {"X ", "Y ", "Z "};
        for (int i = 0; i < 3; ++i)
        {
            auto o = CObsDefList::NewRecord();
            // The loop index picks the axis: types 43, 44 and 45 for X, Y and Z. The unit is 0
            // when there is no 16n1 record.
            InitObservation(o.get(), 43 + i, r195 ? r195->Whole((*r195)->unitCode) : 0);
            o->systemId = sys;
            o->fromNode = vessel;
            o->toNode = other;
            Put(o->name, std::string(layback ? "LAYBACK " : "USBL ") + axes[i] + vName + " to " + oName);
            const int rovNode = r195 ? c.Numbered(r195->Whole((*r195)->rovNode)) : -1;
            // Holds the rovNode when that is a known node, and otherwise the vessel node already
            // used as fromNode.
            o->reservedInt96 = rovNode > 0 ? rovNode : vessel;
            if (r195)
            {
                const sHdrUsblSystem195Record& u = **r195;
                o->valueR = r195->Whole(u.valueR);
                o->valueQ = r195->Whole(u.valueQ);
                // The same ratio as for the single beam: valueQ over valueR, left out when valueR
                // is 0.
                if (o->valueR != 0.0)
                    o->scaleFactor *= o->valueQ / o->valueR;
                // In mode 2 one deviation, stdDevZ, serves all three axes; otherwise each axis has
                // its own. sd stays a reference into the record, so Whole is given the record's
                // field and not a copy of it.
                const float& sd = mode == 2 ? u.stdDevZ : (i == 0 ? u.stdDevX : i == 1 ? u.stdDevY : u.stdDevZ);
                o->stdDev = r195->Whole(sd);
                o->reservedInt164 = mode == 2 ? r195->Whole(u.modeValue) : 0;
            }
            Put(o->label1, t.label1);
            Put(o->label2, t.label2);
            // The tracked node's number is used as the running number, or 0 when the node is
            // unknown. A deviation that is still zero gets its default here.
            Finish(o.get(), on ? on->number : 0);
            c.Add(std::move(o));
        }
    }
}

// Pitch, roll and heave of the attitude sensors.
void MakeAttitudeObservations(Conversion& c)
{
    using Rec = sHdrPrhSensorRecord;
    for (sHdrEntry* r : Records(c.header, HdrId::PrhSensor_iH1775))
    {
        const HdrRecordView<Rec> rec(*r);
        const int number = rec.Whole(rec->node), key1 = rec.Whole(rec->key1);
        // The node named in the record is tried first, then the origin node of the object given by
        // key1. With neither, the sensor has no place on an object and the record is skipped.
        int node = number > 0 ? c.Numbered(number) : -1;
        if (node <= 0)
            if (const sNodeDef* origin = c.nodes.FindObjectOrigin(key1))
                node = origin->id;
        if (node <= 0)
            continue;
        const int sys = c.systems.MatchTwoKeys(3, 3, key1, rec.Whole(rec->key2));
        const std::string sensor = rec.Text(offsetof(Rec, name), Rec::kNameReadLength);
        static const char* const names[3] = {"Pitch ", "Roll ", "Heave "};
        for (int i = 0; i < 3; ++i)
        {
            const int unitWord = i < 2 ? rec.Whole(rec->angleUnit) : rec.Whole(rec->heaveUnit);
            // Unit word 9 means that the record carries its own scale. The observation then gets
            // unit 3 for pitch and roll or unit 0 for heave, and the record's scale is multiplied
            // in below. Other words are used as unit codes directly.
            const int unit = unitWord == 9 ? (i < 2 ? 3 : 0) : unitWord;
            auto o = CObsDefList::NewRecord();
            InitObservation(o.get(), 46 + i, unit);
            o->systemId = sys;
            o->fromNode = node;
            Put(o->name, names[i] + sensor);
            Put(o->label1, rec.Text(offsetof(Rec, label), Rec::kLabelReadLength));
            o->correction1 = rec.Whole(rec->correction[i]);
            // An angle scale of 0.1, for example, makes the factor a tenth of the unit's own.
            if (unitWord == 9)
                o->scaleFactor *= i < 2 ? rec.Whole(rec->angleScale) : rec.Whole(rec->heaveScale);
            // The sign is turned after the scaling, so an inverted sensor keeps the size of its
            // factor.
            if (rec.Whole(rec->invert[i]) == 1)
                o->scaleFactor = -o->scaleFactor;
            const double a = rec.Whole(rec->stdDevA[i]), b = rec.Whole(rec->stdDevB[i]);
            // Two independent deviations combine as the root of the sum of their squares: 3 and 4
            // give 5. If both are 0 the result is 0, and Finish puts in the default.
            o->stdDev = float(std::sqrt(a * a + b * b));
            o->referenceCode = rec.Whole(rec->referenceCode);
            o->valueP = rec.Whole(rec->valueP);
            const float q = rec.Whole(rec->valueQ);
            // A value of zero or less, or one that is not a number, becomes 20.
            o->valueQ = q > 0.0f ? q : 20.0;
            o->valueR = rec.Whole(rec->valueR).Value();
            if (i == 2)
                o->reservedInt164 = rec.Whole(rec->heaveValue);
            Finish(o.get(), 0);
            c.Add(std::move(o));
        }
    }
}

// Depth or draft companions of pressure observations and bearing companions
// of laybacks; their numbers are the negated numbers of the observations they accompany.
void MakeCompanions(Conversion& c)
{
    // The companions wait here until the scan is over, so the loop does not walk a list that is
    // growing and does not look at companions it has just made.
    std::vector<std::unique_ptr<sObsDef>> added;
    for (const sObsDef* p : c.obs)
    {
        if (p->type != 91 && p->type != 97)
            continue;
        // A source without a known node is passed over, since its node leads to the object that
        // decides between depth and draft, and a bearing needs both of its ends.
        const sNodeDef* from = p->fromNode > 0 ? c.nodes.FindById(p->fromNode) : nullptr;
        if (!from)
            continue;
        const std::string name(p->name, strnlen(p->name, sizeof p->name));
        if (p->type == 91)
        {
            const int objType = c.objects.GetObjectType(from->objectId);
            // Object types 11, 12 and 14 get a depth of type 51 and vessels a draft of type 88. A
            // pressure observation on another object gets no companion.
            const bool subsea = objType == 11 || objType == 12 || objType == 14;
            if (!subsea && !is_vessel_object_type(objType))
                continue;
            // Starts as a copy of the source, so the system and the nodes carry over; the lines
            // below replace what differs.
            auto o = CObsDefList::NewCopy(*p);
            o->type = subsea ? 51 : 88;
            if (subsea)
                o->referenceCode = 1;
            Put(o->name, std::string(subsea ? "Depth " : "Draft ") + name);
            o->unitCode = 25;
            // Converted with the source's unit and then multiplied by 10: a deviation of 0.02 with
            // a unit factor of 1 becomes 0.2.
            o->stdDev = float(p->stdDev * UnitScale(p->unitCode) * 10.0);
            o->timeout = GetObsTypeDefaultTimeout(o->type);
            o->scaleFactor = UnitScale(25);
            // Number 1234 gives a companion numbered -1234, which has to be set before the id is
            // computed. The smallest 32-bit number has no negative; ComputedNumbersFit has refused
            // a header with one on a type 91 or 97 record.
            o->number = -p->number;
            ComputeObsDefId(o.get(), 0);
            added.push_back(std::move(o));
        }
        else
        {
            // A bearing runs between two nodes, so a layback without a known second node gets
            // none.
            if (!(p->toNode > 0 && c.nodes.FindById(p->toNode)))
                continue;
            auto o = CObsDefList::NewCopy(*p);
            o->type = 11;
            o->unitCode = 3;
            o->scaleFactor = UnitScale(3);
            Put(o->name, "Bearing " + name);
            const float d1 = GetObsTypeDefaultStdDev(1);
            // Scales the usual bearing deviation by the ratio of the defaults of types 97 and 1:
            // if those were 6 and 2, it would be tripled. A default of 0 for type 1 gives 0
            // instead of a division by zero.
            o->stdDev = d1 != 0.0f ? ConvertObsStdDev(11, 3, 0.0) * GetObsTypeDefaultStdDev(97) / d1 : 0.0f;
            o->timeout = GetObsTypeDefaultTimeout(11);
            o->number = -p->number;
            ComputeObsDefId(o.get(), 0);
            added.push_back(std::move(o));
        }
    }
    for (auto& o : added)
        c.Add(std::move(o));
}

// The derived system of an object: found by type and key 1, else made.
sSysDef* DerivedSystem(Conversion& c, int type, const sObjDef& obj)
{
    sSysDef* s = nullptr;
    for (sSysDef* x : c.systems)
        if (x->type == type && x->headerKey1 == obj.id)
        {
            s = x;
            break;
        }
    // Only an object without a system of this type uses up a number of the header's counter, so
    // converting again with the same systems finds those made before.
    if (!s)
    {
        auto made = CSysDefList::NewRecord();
        made->id = c.NewSystemId();
        made->type = type;
        made->headerKey1 = obj.id;
        s = c.systems.Adopt(std::move(made));
    }
    std::string name = std::string(GetSystemTypeName(type).GetString()) + " " +
                       std::string(obj.name, strnlen(obj.name, sizeof obj.name));
    // Cut to 75 bytes before Put applies the limit of the field itself.
    if (name.size() > 75)
        name.resize(75);
    // Written for a found system too, so the name follows a renamed object.
    Put(s->name, name);
    return s;
}

// keep is a plain function pointer, so the lambdas given to it cannot capture; that is why the
// conversion is passed along.
void RemoveSystems(Conversion& c, int type, bool (*keep)(const Conversion&, const sSysDef&))
{
    // Runs from the end to the front, because a removal moves the entries behind it, which have
    // then been visited already.
    for (int i = c.systems.GetCount() - 1; i >= 0; --i)
    {
        const sSysDef* s = c.systems.GetAt(i);
        if (s->type == type && !keep(c, *s))
            c.systems.RemoveAt(i);
    }
}

// Gives each object with a positive id a type 16 system and, from its origin node to each of its
// other nodes, three offset observations. It also resets the fields of the object that
// MakeComputedSystems fills in, so that step has to come later.
void MakeOffsetSystems(Conversion& c)
{
    // Systems left from objects that are no longer in the list go first. Those of existing objects
    // stay and are found again by DerivedSystem.
    RemoveSystems(c, 16, [](const Conversion& cc, const sSysDef& s) {
        return s.headerKey1 != 0 && cc.objects.FindById(s.headerKey1) != nullptr;
    });
    const bool only = c.objects.GetCount() == 1;
    for (sObjDef* obj : c.objects)
    {
        if (obj->id <= 0)
            continue;
        // A lone object always gets priority 0, whatever it had.
        if (only)
            obj->priority = 0;
        // Reset before the origin is looked up, so an object without one ends with -1 in both
        // fields and no old node id.
        obj->referenceNode = obj->priorityNode = -1;
        obj->linkCount = 0;
        std::memset(obj->computedAttitude, 0, sizeof obj->computedAttitude);
        // Made before the test for an origin, so an object without an origin node still has its
        // system.
        const sSysDef* sys = DerivedSystem(c, 16, *obj);
        const sNodeDef* origin = c.nodes.FindObjectOrigin(obj->id);
        if (!origin)
            continue;
        obj->referenceNode = obj->priorityNode = origin->id;
        const std::string originName(origin->name, strnlen(origin->name, sizeof origin->name));
        static const char* const names[3] = {"X-offset ", "Y-offset ", "Z-offset "};
        for (const sNodeDef* n : c.nodes)
        {
            if (n->objectId != obj->id)
                continue;
            // Counted before the origin is skipped, so a link on the origin node counts as well.
            if (IsNodeLinked(c.header, n->number, 2, nullptr))
                ++obj->linkCount;
            if (n == origin)
                continue;
            const std::string nodeName(n->name, strnlen(n->name, sizeof n->name));
            const double xyz[3] = {n->x, n->y, n->z};
            const float sd[3] = {n->sdX, n->sdY, n->sdZ};
            // Types 37, 38 and 39 for x, y and z. The offset itself travels in correction1, and a
            // deviation of zero is replaced by the default in Finish.
            for (int i = 0; i < 3; ++i)
            {
                auto o = NewObs(37 + i, 25, sys->id, origin->id, names[i] + originName + " to " + nodeName);
                o->toNode = n->id;
                o->stdDev = sd[i];
                o->correction1 = xyz[i];
                Finish(o.get(), n->number);
                c.Add(std::move(o));
            }
        }
    }
    // Marks the first node of a link with 1 and the second with 2. A node that is first in one
    // link and second in another ends up with 3; a number without a node is passed over.
    for (sHdrEntry* r : Records(c.header, HdrId::NodeLink))
    {
        const HdrRecordView<sHdrNodeLinkRecord> rec(*r);
        const int a = c.Numbered(rec.Whole(rec->node1)), b = c.Numbered(rec.Whole(rec->node2));
        if (sNodeDef* n = a > 0 ? c.nodes.FindById(a) : nullptr)
            n->linkFlags |= 1;
        if (sNodeDef* n = b > 0 ? c.nodes.FindById(b) : nullptr)
            n->linkFlags |= 2;
    }
}

// The object types that get a system of type 41 with computed course, heading, pitch, roll and
// heave.
bool IsAttitudeObjectType(int t)
{
    return t == 0 || t == 2 || t == 3 || t == 10 || t == 11 || t == 12 || t == 14 || t == 15 || t == 20;
}
// The object types that get a system of type 46 with tide and draft. All three are attitude types
// too, so such an object has both systems.
bool IsHeightObjectType(int t)
{
    return t == 0 || t == 3 || t == 10;
}

// Computed observations of an object: numbered object id + 10000 while the id
// is computed, then negated so they never collide with recorded observations
// (the conversion refuses an object id for which that does not fit).
constexpr int kComputedObsNumberBase = 10000;

sObsDef* ComputedObs(Conversion& c, int type, int unit, int sys, const sNodeDef& origin, const char* prefix,
                     const char* objName, const sObjDef& obj)
{
    auto o = NewObs(type, unit, sys, origin.id, std::string(prefix) + objName);
    o->toNode = 0;
    // Object 5 is numbered 10005 while Finish computes the id and -10005 afterwards, so the sign
    // change has to stay behind Finish.
    o->number = obj.id + kComputedObsNumberBase;
    Finish(o.get(), 0);
    // Set in any case, where Finish would have kept a positive default from InitObservation.
    o->stdDev = ConvertObsStdDev(type, unit, 0.0);
    o->number = -o->number;
    return c.Add(std::move(o));
}

void MakeComputedSystems(Conversion& c)
{
    // A system goes when its object is missing or is of a type that has no computed attitude. The
    // type 46 systems below follow the same rule with the height types.
    RemoveSystems(c, 41, [](const Conversion& cc, const sSysDef& s) {
        const sObjDef* o = cc.objects.FindById(s.headerKey1);
        return o && IsAttitudeObjectType(o->type);
    });
    RemoveSystems(c, 46, [](const Conversion& cc, const sSysDef& s) {
        const sObjDef* o = cc.objects.FindById(s.headerKey1);
        return o && IsHeightObjectType(o->type);
    });
    for (sObjDef* obj : c.objects)
    {
        if (obj->id <= 0)
            continue;
        const std::string objName(obj->name, strnlen(obj->name, sizeof obj->name));
        const sNodeDef* origin = c.nodes.FindObjectOrigin(obj->id);
        if (IsAttitudeObjectType(obj->type))
        {
            // The system is made even when the object has no origin node; only the observations
            // need one.
            const int sys = DerivedSystem(c, 41, *obj)->id;
            if (origin)
            {
                // The object keeps the ids of its computed observations. Each observation starts
                // at the origin node and has 0 as its second node.
                obj->computedAttitude[0] = ComputedObs(c, 57, 3, sys, *origin, "COG ", objName.c_str(), *obj)->id;
                obj->computedAttitude[1] =
                    ComputedObs(c, 11, 3, sys, *origin, "Computed Heading ", objName.c_str(), *obj)->id;
                obj->computedAttitude[2] =
                    ComputedObs(c, 46, 3, sys, *origin, "Computed Pitch ", objName.c_str(), *obj)->id;
                ComputedObs(c, 47, 3, sys, *origin, "Computed Roll ", objName.c_str(), *obj);
                obj->computedAttitude[3] = 0;
                obj->computedAttitude[4] =
                    ComputedObs(c, 48, 25, sys, *origin, "Computed Heave ", objName.c_str(), *obj)->id;
            }
        }
        if (IsHeightObjectType(obj->type))
        {
            const int sys = DerivedSystem(c, 46, *obj)->id;
            if (origin)
            {
                ComputedObs(c, 59, 25, sys, *origin, "RTK Tide ", objName.c_str(), *obj);
                ComputedObs(c, 88, 25, sys, *origin, "AWL Draft ", objName.c_str(), *obj);
            }
        }
    }
}

// Moves bearings without a second node to the origin node of their object. The ids of these
// observations are not computed again, so they stay those of the node they were recorded at.
// Bearings added by later steps are not touched.
void ReanchorBearings(Conversion& c)
{
    for (sObsDef* o : c.obs)
    {
        if (!((o->type >= 10 && o->type <= 13) || o->type == 57) || o->toNode > 0)
            continue;
        const int objId = c.nodes.GetObjectOfNode(o->fromNode);
        const sObjDef* obj = objId > 0 ? c.objects.FindById(objId) : nullptr;
        // Objects of types 1 and 13 keep their bearings at the node they were given, as do nodes
        // that belong to no known object.
        if (!obj || obj->type == 1 || obj->type == 13)
            continue;
        if (const sNodeDef* origin = c.nodes.FindObjectOrigin(obj->id))
            o->fromNode = origin->id;
    }
}

// Fills the correction records with the ids of the bearing, rate and range observations of their
// system. It changes copies and hands them to the header together, and it needs those observations
// to be in the list already.
void RewriteCorrectionRecords(Conversion& c)
{
    const Recs recs = Records(c.header, HdrId::Corrections_iH8100);
    if (recs.empty())
        return;
    CHdrSubList items;
    for (const sHdrEntry* r : recs)
    {
        std::vector<BYTE> p(r->data(), r->data() + r->Size);
        // A temporary entry around the copy lets the HdrWords functions read and write it like a
        // record of the header.
        sHdrEntry tmp;
        tmp.Size = uint32_t(p.size());
        tmp.pData.reset(new BYTE[p.size() ? p.size() : 1]);
        std::memcpy(tmp.pData.get(), p.data(), p.size());
        using Rec = sHdrCorrectionsRecord;
        constexpr size_t bearing = offsetof(Rec, bearingObservation), rate = offsetof(Rec, rateObservation),
                         range = offsetof(Rec, rangeObservation);
        // Clears what an earlier conversion left, since the observations have been made anew. A
        // record whose system is unknown or has another driver keeps the three -1 values.
        for (size_t at : {bearing, rate, range})
            HdrWords::Write<int32_t>(tmp, at, -1);
        const sSysDef* sys = c.System(HdrWords::Int(tmp, offsetof(Rec, systemId)));
        if (sys && sys->driverCode == 100081)
            for (const sObsDef* o : c.obs)
            {
                if (o->systemId != sys->id)
                    continue;
                // If a system has several observations of one of these types, the last one in the
                // list is kept.
                if (o->type == 1)
                    HdrWords::Write<int32_t>(tmp, range, o->id);
                else if (o->type == 11)
                    HdrWords::Write<int32_t>(tmp, bearing, o->id);
                else if (o->type == 49)
                    HdrWords::Write<int32_t>(tmp, rate, o->id);
            }
        // AddTail takes its own copy, so tmp may end with this pass of the loop.
        items.AddTail(tmp.data(), int(tmp.Size));
    }
    c.header.SetRecords(items, HdrId::Corrections_iH8100, int(sizeof(sHdrCorrectionsRecord)));
}

} // namespace

// Fills the node without computing its id, which stays 0 from the clearing; MakeDcsNode adds it.
// The other two MakeNodeFrom functions are split from their id step in the same way.
bool MakeNodeFromStation(const sHdrEntry& r, sNodeDef* node)
{
    using Rec = sHdrDgpsSourceRecord;
    const HdrRecordView<Rec> rec(r);
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    node->number = rec.Whole(rec->number);
    Put(node->name, rec.Text(offsetof(Rec, name), Rec::kNameReadLength));
    node->type = 1;
    // -2 is given to stations and fixed nodes alike, where a variable node carries its object's
    // number.
    node->objectId = -2;
    node->attribute0 = 1;
    node->unitCode = 25;
    // The record's ellipsoid number is turned into a datum slot, while the fixed node record below
    // supplies its index directly.
    node->referenceIndex = Rec::DatumSlot(rec.Whole(rec->ellipsoidNumber));
    node->x = Degrees(rec.Whole(rec->geographicX));
    node->y = Degrees(rec.Whole(rec->geographicY));
    node->z = rec.Whole(rec->height);
    return true;
}

bool MakeNodeFromWaypoint(const sHdrEntry& r, sNodeDef* node)
{
    using Rec = sHdrFixedNodeRecord;
    const HdrRecordView<Rec> rec(r);
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    node->number = rec.Whole(rec->number);
    Put(node->name, rec.Text(offsetof(Rec, name), Rec::kNameReadLength));
    node->type = 2;
    node->objectId = -2;
    node->referenceIndex = rec.Whole(rec->heightModel.horizontal_datum);
    node->attribute0 = 1;
    node->unitCode = rec->unitCode;
    node->coordinateKind = rec->coordinateKind;
    // Kind 0 stores degrees, minutes and seconds, which become decimal degrees; the other kinds
    // store grid values that are taken as they are.
    if (rec->coordinateKind != 0)
    {
        node->x = rec.Whole(rec->gridX);
        node->y = rec.Whole(rec->gridY);
    }
    else
    {
        node->x = Degrees(rec.Whole(rec->geographicX));
        node->y = Degrees(rec.Whole(rec->geographicY));
    }
    node->z = rec.Whole(rec->height);
    return true;
}

bool MakeNodeFromPolar(const sHdrEntry& r, sNodeDef* node, bool polar)
{
    using Rec = sHdrVariableNodeRecord;
    const HdrRecordView<Rec> rec(r);
    std::memset(static_cast<void*>(node), 0, sizeof *node);
    node->number = rec->number;
    Put(node->name, rec.Text(offsetof(Rec, name), Rec::kNameReadLength));
    node->type = 4;
    node->objectId = rec->objectNumber;
    node->referenceIndex = -1;
    node->attribute0 = 1;
    node->unitCode = 25;
    node->coordinateKind = 2;
    const double a = rec->offsetA, b = rec->offsetB, sa = rec->sdA, sb = rec->sdB;
    if (polar)
    {
        // offsetA is a distance and offsetB an angle in degrees, counted from the y axis towards
        // x: a distance of 10 at 90 degrees gives x = 10 and y = 0.
        const double rad = b * M_PI / 180.0, s = std::sin(rad), co = std::cos(rad);
        const double sbr = sb * M_PI / 180.0;
        node->x = a * s;
        node->y = a * co;
        // Carries the deviations of distance and angle over to x and y, with the angle's in
        // radians. A distance of 10 at 0 degrees with deviations 0.1 and 1 degree gives about 0.17
        // for x, from the angle, and 0.1 for y, from the distance.
        node->sdX = float(std::sqrt(s * s * sa * sa + a * a * co * co * sbr * sbr));
        node->sdY = float(std::sqrt(co * co * sa * sa + a * a * s * s * sbr * sbr));
    }
    else
    {
        node->x = a;
        node->y = b;
        node->sdX = float(sa);
        node->sdY = float(sb);
    }
    node->z = rec->offsetZ;
    node->sdZ = rec->sdZ;
    return true;
}

// Returns false when the node's number gives no id. The node is filled in either case, which lets
// NodeNumbersFit name the number in its message. MakeVariableNode and MakeDcsNode work the same
// way.
bool MakeFixedNode(const sHdrEntry& r, sNodeDef* node)
{
    MakeNodeFromWaypoint(r, node);
    node->id = MakeNodeId(*node);
    return node->id != -1;
}

bool MakeVariableNode(const sHdrEntry& r, sNodeDef* node, bool polar)
{
    MakeNodeFromPolar(r, node, polar);
    node->id = MakeNodeId(*node);
    return node->id != -1;
}

bool MakeDcsNode(const sHdrEntry& r, sNodeDef* node)
{
    MakeNodeFromStation(r, node);
    node->id = MakeNodeId(*node);
    return node->id != -1;
}

namespace
{

// The values an object takes from the survey-wide records: the chart-datum
// models (first record 228) and its reference point (a record 197 with the
// object's number; which one, first or last, depends on the object record).
// The chart-datum value of an object packs the geoid and level model of the
// record's second height model (at 592: geoid model at +8, level at +280).
constexpr size_t kChartDatumGeoidAt = 592 + 8;
constexpr size_t kChartDatumLevelAt = 592 + 280;

struct ObjectSources
{
    // Both pointers look into the header list and own nothing. A null one means that CompleteFrom
    // leaves the fields it would supply alone.
    const sHdrEntry* chartDatum = nullptr;
    const sHdrEntry* referencePoint = nullptr;
};

const sHdrEntry* ReferencePointOf(const CHdrList& header, int number, bool last)
{
    const sHdrEntry* found = nullptr;
    for (const sHdrEntry* e : header.EntriesOf(HdrId::ReferencePoint_iH10n0))
    {
        // The object's number is the first word of the record; entries without a payload are
        // passed over before it is read.
        if (!e->data() || HdrWords::Int(*e, 0) != number)
            continue;
        found = e;
        if (!last)
            break;
    }
    return found;
}

const sHdrEntry* FirstChartDatum(const CHdrList& header)
{
    for (const sHdrEntry* e : header.EntriesOf(HdrId::ChartDatum_iQ0140))
        if (e->data())
            return e;
    return nullptr;
}

// Has to be called with the object's id already set, because the type may be derived from it.
void CompleteFrom(const ObjectSources& from, sObjDef& object)
{
    if (from.chartDatum)
        object.valueG = MakeHeightModelId(HdrWords::Int(*from.chartDatum, kChartDatumGeoidAt),
                                          HdrWords::Int(*from.chartDatum, kChartDatumLevelAt));
    if (from.referencePoint)
    {
        object.type = HdrWords::Int(*from.referencePoint, 4);
        // Starts at 0, the value the object gets if the record does not hold the number.
        float referenceValue = 0.0f;
        HdrWords::Read(*from.referencePoint, 12, referenceValue);
        object.referenceValue = referenceValue;
        // The vessel flag and link count belong with the reference point; a
        // rebuilt definition starts them from 0 (the load's completion step and
        // the conversion set them).
        object.vesselFlag = 0;
        object.linkCount = 0;
    }
    // Covers both an object without a reference point and a reference point that itself stores
    // type 0.
    if (object.type == 0)
        object.type = ObjectTypeFromId(object.id);
}

} // namespace

void CompleteObjectDefinition(const CHdrList& header, sObjDef& object)
{
    // Takes the first reference point with the object's number.
    CompleteFrom({FirstChartDatum(header), ReferencePointOf(header, object.id, false)}, object);
}

void BuildObjectDefinitions(const CHdrList& header, CObjDefList& objects)
{
    objects.RemoveAll();
    // Looked up once, since the same chart datum record serves all objects.
    const sHdrEntry* chartDatum = FirstChartDatum(header);
    // Rec: the layout whose number names the object (the object number of
    // the object records, the record's own number of a pipe bundle).
    auto add = [&](const auto& rec, int id, bool lastReferencePoint) {
        using Rec = std::decay_t<decltype(*rec)>;
        auto o = CObjDefList::NewRecord();
        InitObjDef(o.get());
        o->id = id;
        Put(o->name, rec.Text(offsetof(Rec, name), Rec::kNameReadLength));
        // Follows the id, which is needed both to find the reference point and to derive a missing
        // type.
        CompleteFrom({chartDatum, ReferencePointOf(header, o->id, lastReferencePoint)}, *o);
        objects.Adopt(std::move(o));
    };
    auto addObject = [&](const sHdrEntry& r, bool lastReferencePoint) {
        // The object, streamer, gun array and buoy records are read through one common head, which
        // holds the object number and name; a pipe bundle has a layout of its own.
        const HdrRecordView<sHdrObjectHead> head(r);
        add(head, head.Whole(head->objectNumber), lastReferencePoint);
    };
    for (const sHdrEntry* e : header.EntriesOf(HdrId::Object_iH021n))
        if (e->data())
            addObject(*e, false);
    // The newer object records keep their reference point last in the list.
    for (const sHdrEntry* e : header.EntriesOf(HdrId::Object_iH021m))
        if (e->data())
            addObject(*e, true);
    for (int id : {HdrId::Streamer_iH022n, HdrId::GunArray_iH023n, HdrId::TowedBuoy_iH024n})
        for (const sHdrEntry* e : header.EntriesOf(id))
            if (e->data())
                addObject(*e, false);
    for (const sHdrEntry* e : header.EntriesOf(HdrId::PipeBundle))
        if (e->data())
        {
            const HdrRecordView<sHdrPipeBundleRecord> bundle(*e);
            add(bundle, bundle.Whole(bundle->number), false);
        }
}

// Fills an observation from its own record and computes the id, so what ApplyCorrectionRecord
// changes later does not alter the id. The nodes are left at -1 for the caller to set.
void MakeObservationFromRecord(const sHdrEntry& r, sObsDef* o, int running)
{
    using Rec = sHdrObservationRecord;
    const HdrRecordView<Rec> rec(r);
    InitObservation(o, rec->type, rec->unitCode);
    o->systemId = rec->systemId;
    o->number = rec->number;
    Put(o->name, rec.Text(offsetof(Rec, name), Rec::kNameReadLength));
    Put(o->label1, rec.Text(offsetof(Rec, label1), Rec::kLabelReadLength));
    Put(o->label2, rec.Text(offsetof(Rec, label2), Rec::kLabelReadLength));
    ComputeObsDefId(o, running);
}

// Adds the values of the detail record with the same observation number. Without a positive number
// or such a record the observation keeps its defaults, and no correction is looked up.
void ApplyCorrectionRecord(const sHdrEntry& r65, sObsDef* o, const CHdrList& header)
{
    if (o->number <= 0)
        return;
    const sHdrEntry* r68 = HdrWords::FirstOf(header, HdrId::Observation_iH54nn, [&](const sHdrEntry& e) {
        return HdrRecordView<sHdrObservationDetailRecord>(e)->number == o->number;
    });
    if (!r68)
        return;
    const HdrRecordView<sHdrObservationDetailRecord> c(*r68);
    const HdrRecordView<sHdrObservationRecord> rec65(r65);
    const double R = c->range, v16 = c->laneValue;
    double P = 0, Q = 0;
    const int mode = c->mode;
    // R, P and Q are tied by R = 2 * P * Q, and the mode tells which of P and Q the record stores.
    // In mode 0 it is P: a range of 1000 with P = 50 gives Q = 10. Mode 1 is the reverse. A stored
    // 0 gives 0 for the other instead of a division by zero.
    if (mode == 0)
    {
        P = v16;
        Q = P != 0.0 ? R / (2 * P) : 0.0;
    }
    else if (mode == 1)
    {
        Q = v16;
        P = Q != 0.0 ? R / (2 * Q) : 0.0;
    }
    else if (mode == 2)
    {
        // The stored value is a quadratic term here, so P and Q stay 0 and replace what the
        // observation had.
        o->quadratic = v16;
    }
    else
    {
        // Keeps the values the observation already has and derives one from the other when just
        // one is missing. Coming from MakeObservationFromRecord both are 0, and they stay so.
        P = o->valueP;
        Q = o->valueQ;
        if (P == 0.0 && Q != 0.0)
            P = R / (2 * Q);
        else if (Q == 0.0 && P != 0.0)
            Q = R / (2 * P);
    }
    o->valueR = R;
    o->valueP = P;
    o->valueQ = Q;
    o->stdDev = c->stdDev;
    o->timeout = GetObsTypeDefaultTimeout(o->type);
    double unit = UnitScale(o->unitCode);
    // For type 1 with unit 8 or 9 the factor also depends on the range: a unit factor of 1 and a
    // range of 1000 give 1000.
    if (o->type == 1 && (o->unitCode == 8 || o->unitCode == 9))
        unit *= R;
    const double scale = c->scale;
    // A scale of 0 counts as not given and is read as 1, so the factor does not vanish.
    o->scaleFactor = (scale == 0.0 ? 1.0 : scale) * unit;
    // A quadratic term goes with the square of the unit, so a unit factor of 0.5 multiplies it by
    // 0.25. The record's own scale is not part of it.
    if (mode == 2)
        o->quadratic *= unit * unit;
    o->correction1 = c->correction1;
    double c2 = c->correction2;
    // Adds the correction that this system has for each node the record names: 0.5 with node
    // corrections 0.2 and -0.1 gives 0.6. A node named twice counts twice, and one without a
    // record adds nothing.
    for (const int number : {rec65->fromNode, rec65->toNode, rec65->otherNode})
    {
        if (number <= 0)
            continue;
        const sHdrEntry* r70 = HdrWords::FirstOf(header, HdrId::Corrections_iH56n0, [&](const sHdrEntry& e) {
            const HdrRecordView<sHdrNodeCorrectionRecord> k(e);
            return k->nodeNumber == number && k->systemId == rec65->systemId;
        });
        if (r70)
            c2 += HdrRecordView<sHdrNodeCorrectionRecord>(*r70)->correction;
    }
    o->correction2 = c2;
    // A 0 in the detail record leaves the reference code as it was.
    if (c->referenceCode != 0)
        o->referenceCode = c->referenceCode;
}

namespace
{
// Whether every node record gives a node id of its type; the first one that
// does not is logged.
bool NodeNumbersFit(const CHdrList& header)
{
    // One scratch node serves all records, because each Make function clears it first. The
    // caller's lists are not touched.
    sNodeDef node{};
    for (const int recId : {HdrId::FixedNode_iH5000, HdrId::VariableNode_iH51n0, HdrId::DgpsSource_iH65nn})
        for (const sHdrEntry* r : header.EntriesOf(recId))
        {
            // Only offsets and their deviations depend on the polar setting, not the number, so
            // false will do here.
            const bool fits = recId == HdrId::FixedNode_iH5000      ? MakeFixedNode(*r, &node)
                              : recId == HdrId::VariableNode_iH51n0 ? MakeVariableNode(*r, &node, false)
                                                                    : MakeDcsNode(*r, &node);
            if (!fits)
            {
                QLog::Log(QLog::Error, "Header record %d: node number %d is outside 0 to %d", recId, node.number,
                          kMostNodeNumber);
                return false;
            }
        }
    return true;
}

// Whether the numbers the conversion computes with, beside the node ids, stay
// within 32 bits: an object's computed observations are numbered from its id
// and a pressure or layback observation's companion takes its negated number.
// The first that does not is logged. (A derived system's id, the header's
// system counter plus one, is checked where it is made.)
bool ComputedNumbersFit(const CHdrList& header)
{
    // Built into a local list, so the check leaves the caller's objects alone.
    CObjDefList objects;
    BuildObjectDefinitions(header, objects);
    for (const sObjDef* o : objects)
        if (o->id > std::numeric_limits<int32_t>::max() - kComputedObsNumberBase)
        {
            QLog::Log(QLog::Error, "Object number %d leaves no number for its computed observations", o->id);
            return false;
        }
    for (const sHdrEntry* r : header.EntriesOf(HdrId::Observation_iH52nn))
    {
        const HdrRecordView<sHdrObservationRecord> rec(*r);
        // The smallest 32-bit number, -2147483648, is the one value whose negative does not fit.
        // Only types 91 and 97 get companions, so other types may carry it.
        if ((rec->type == 91 || rec->type == 97) && rec->number == std::numeric_limits<int32_t>::min())
        {
            QLog::Log(QLog::Error, "Header record %d: observation number %d has no negated number for its companion",
                      HdrId::Observation_iH52nn, rec->number);
            return false;
        }
    }
    return true;
}

// Whether the header's system counter has no number left to give.
bool SystemCounterAtItsEnd(const CHdrList& header)
{
    const sHdrEntry* counter = header.FindEntry(HdrId::LastId_iQ1004, 1);
    // A header without a counter record is not at its end, since NewSystemId then takes a free id
    // from the system list.
    return counter &&
           HdrWords::Int(*counter, offsetof(sHdrLastIdRecord, lastSystemId)) == std::numeric_limits<int32_t>::max();
}

// The conversion's steps into the given lists; false when a step asked for
// a system id the counter cannot give.
bool RunConversion(CNodeDefList& nodes, CObsDefList& observations, CObjDefList& objects, CHdrList& header,
                   CSysDefList& systems)
{
    // The system list is not emptied: the steps look systems up in it by their keys, and reuse or
    // remove the derived ones.
    observations.RemoveAll();
    nodes.RemoveAll();
    BuildObjectDefinitions(header, objects);
    Conversion c{nodes, observations, objects, header, systems};
    // The two node steps fill the node map and have to come before the steps that call Mapped.
    MakeFixedNodes(c);
    MakeVariableNodes(c);
    MakeRecordObservations(c);
    MakePositionObservations(c);
    MakeStationObservations(c);
    MakeHeightAiding(c);
    // Comes after the station nodes, which Numbered can then find too.
    MakeSensorObservations(c);
    // Resets the computed attitude ids of the objects, so it has to run before MakeComputedSystems
    // sets them.
    MakeOffsetSystems(c);
    MakeComputedSystems(c);
    // Runs after the computed headings and courses are in the list, as these are of bearing types
    // as well.
    ReanchorBearings(c);
    MakeUsblObservations(c);
    MakeAttitudeObservations(c);
    // Needs the ids of finished observations, and comes before the companions, so that a layback's
    // companion bearing, also of type 11, is not taken for the system's bearing.
    RewriteCorrectionRecords(c);
    // Runs last, so that its scan sees the observations of the other steps.
    MakeCompanions(c);
    return !c.systemCounterExhausted;
}
} // namespace

bool ConvertHeaderToDefinitions(CNodeDefList* nodes, CObsDefList* observations, CObjDefList* objects, CHdrList* header,
                                CSysDefList* systems)
{
    if (!nodes || !observations || !objects || !header || !systems)
        return false;
    // Both checks only read the header, so a refusal here leaves the caller's lists as they were.
    if (!NodeNumbersFit(*header) || !ComputedNumbersFit(*header))
        return false;
    // A counter at its end refuses only a conversion that needs a new
    // system: that is found by a trial on copies, so that a refused header
    // list leaves every list as it was.
    if (SystemCounterAtItsEnd(*header))
    {
        CNodeDefList trialNodes;
        CObsDefList trialObservations;
        CObjDefList trialObjects;
        // The steps write to the header and the system list too, so these are copied; the changes
        // made to the copies are dropped with them.
        CHdrList trialHeader(*header);
        CSysDefList trialSystems(*systems);
        if (!RunConversion(trialNodes, trialObservations, trialObjects, trialHeader, trialSystems))
        {
            QLog::Log(QLog::Error, "Header record %d: the system counter %d cannot count on for a new system",
                      HdrId::LastId_iQ1004, std::numeric_limits<int32_t>::max());
            return false;
        }
    }
    return RunConversion(*nodes, *observations, *objects, *header, *systems);
}
