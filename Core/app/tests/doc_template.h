#pragma once
// Writes the small survey template the document is checked with: one vessel,
// one GNSS receiver on a serial driver, in a chosen format build.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "libraries/database/AnchorDefs.h"
#include "libraries/database/HdrCatalogue.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrRecordIds.h"
#include "libraries/database/HisList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/DredgeHeadModel.h"

namespace doctest_template
{
inline constexpr int kGnssSystemType = 11;
inline constexpr int kGnssSerialDriver = 100001;

struct sTemplateOptions
{
    int build = int(CRUXDatabase::kCurrentBuild);
    int highestSystemId = -1;   // header record 159 word 3, written when >= 0
    std::string classification; // header record 3, written when not empty
    bool withVessel = true;
    bool withLogger = false; // a system on the generic logger driver already
    // A GNSS antenna node on the vessel with the receiver's pseudo-ranges, so
    // that the template has what a default computation is built from.
    bool withGnssObservations = true;
    // Further records, systems and settings blocks a test needs.
    std::function<void(CHdrList&, CSysDefList&, CDbSettingsBlocks&)> extra;
};

inline void PutTemplateRecord(CHdrList& header, int recId, const std::vector<BYTE>& payload)
{
    const int size = std::max<int>(GetHdrRecordSize(recId), int(payload.size()));
    std::vector<BYTE> data(size_t(size) + 1, 0);
    std::memcpy(data.data(), payload.data(), payload.size());
    header.AddRecord(recId, size, data.data(), -1);
}

template <typename T> std::vector<BYTE> TemplateBytes(std::initializer_list<T> values)
{
    std::vector<BYTE> b;
    for (const T& v : values)
    {
        const auto* p = reinterpret_cast<const BYTE*>(&v);
        b.insert(b.end(), p, p + sizeof(T));
    }
    return b;
}

inline void AddTemplateSystem(CSysDefList& systems, int id, int type, int driver, const char* name)
{
    auto s = CSysDefList::NewRecord();
    s->recordSize = int32_t(sizeof(sSysDef));
    s->version = 2;
    s->id = id;
    s->type = type;
    s->driverCode = driver;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    systems.AddTail(s.release());
}

// The anchor definitions block (39): anchors "A1".."A<count>" with ids 1 to
// count, no tug assigned, each run from the winch node of the rig object and
// computation given (0 for none) and in the state of the flags (racked on a
// rig; free without one).
inline std::vector<BYTE> AnchorDefinitionBlock(int count, int32_t rigObject = 0, int32_t rigComputation = 0,
                                               int32_t winchNode = 0, int32_t flags = 0)
{
    std::vector<BYTE> bytes(size_t(count) * sizeof(sAnchorDef), 0);
    for (int k = 0; k < count; ++k)
    {
        sAnchorDef a{};
        std::snprintf(a.name, sizeof a.name, "A%d", k + 1);
        a.anchorId = k + 1;
        a.flags = flags;
        Rux::Anchor::RigObjectId(a) = rigObject;
        Rux::Anchor::RigComputationId(a) = rigComputation;
        Rux::Anchor::WinchNodeId(a) = winchNode;
        Rux::Anchor::TugObjectId(a) = Rux::Anchor::TugComputationId(a) = Rux::Anchor::TugNodeId(a) =
            Rux::Anchor::kNoTug;
        std::memcpy(bytes.data() + size_t(k) * sizeof a, &a, sizeof a);
    }
    return bytes;
}

// The record stays the list's; the caller may fill further fields.
inline sObjDef* AddTemplateObject(CObjDefList& objects, int id, int type, const char* name)
{
    auto o = CObjDefList::NewRecord();
    o->id = id;
    o->type = type;
    std::strncpy(o->name, name, sizeof(o->name) - 1);
    sObjDef* added = o.get();
    objects.AddTail(o.release());
    return added;
}

// One dredge head of a dredger: its dredging-tool object, the head node on
// it and the head's model.
struct sTemplateDredgeHead
{
    int objectNumber = 0;
    int nodeNumber = 0;
    std::string name;
    Rux::Dredging::CDredgeHeadModel model;
};

// The dredge heads of a dredger as the header list keeps them: per head
// (two at most) a dredging-tool object (its reference point gives the type,
// 12) with the head node, the node's number in the dredging record 207
// (given here, stored by the caller), and the head's model record 208 with
// its cell records 210.
inline void AddTemplateDredgeHeads(CHdrList& header, std::vector<BYTE>& dredging,
                                   const std::vector<sTemplateDredgeHead>& heads)
{
    dredging.resize(std::max(dredging.size(), size_t(GetHdrRecordSize(207))), 0);
    for (size_t i = 0; i < heads.size() && i < 2; ++i)
    {
        const sTemplateDredgeHead& h = heads[i];
        std::vector<BYTE> object(size_t(GetHdrRecordSize(HdrId::Object_iH021n)), 0);
        std::memcpy(&object[4], h.name.data(), std::min<size_t>(h.name.size(), 35));
        std::memcpy(&object[40], &h.objectNumber, 4);
        PutTemplateRecord(header, HdrId::Object_iH021n, object);
        PutTemplateRecord(header, HdrId::ReferencePoint_iH10n0, TemplateBytes<int32_t>({h.objectNumber, 12}));
        std::vector<BYTE> node(size_t(GetHdrRecordSize(HdrId::VariableNode_iH51n0)), 0);
        std::memcpy(&node[4], &h.nodeNumber, 4);
        std::memcpy(&node[8], "Head", 4);
        std::memcpy(&node[28], &h.objectNumber, 4);
        PutTemplateRecord(header, HdrId::VariableNode_iH51n0, node);
        std::memcpy(&dredging[8 + 4 * i], &h.nodeNumber, 4);
        Rux::Dredging::sDredgeModelRecord record{};
        h.model.WriteHeaderRecord(record, h.objectNumber);
        // The stored record is longer than the fields the model fills.
        const auto* recordBytes = reinterpret_cast<const BYTE*>(&record);
        PutTemplateRecord(header, Rux::Dredging::kDredgeModelRecordId,
                          std::vector<BYTE>(recordBytes, recordBytes + sizeof record));
        std::vector<Rux::Dredging::sH951n> cells;
        h.model.BuildCellRecords(cells, h.objectNumber);
        for (const auto& cell : cells)
            header.AddRecord(Rux::Dredging::kDredgeCellRecordId, sizeof cell, &cell, -1);
    }
}

// A dredger as the header list keeps it: a dredging system and the dredging
// record 207 naming its heads (above).
inline void AddTemplateDredging(CHdrList& header, CSysDefList& systems, int systemId,
                                const std::vector<sTemplateDredgeHead>& heads)
{
    AddTemplateSystem(systems, systemId, 29, 0, "Dredge");
    std::vector<BYTE> dredging(size_t(GetHdrRecordSize(207)), 0);
    AddTemplateDredgeHeads(header, dredging, heads);
    PutTemplateRecord(header, 207, dredging);
}

inline bool WriteTemplate(const std::string& path, const sTemplateOptions& templateOptions = {})
{
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    PutTemplateRecord(header, HdrId::Version, TemplateBytes<int32_t>({700, templateOptions.build}));
    if (templateOptions.withVessel)
    {
        std::vector<BYTE> object(size_t(GetHdrRecordSize(HdrId::Object_iH021n)), 0);
        std::memcpy(&object[4], "Vessel", 6);
        const int32_t number = 1;
        std::memcpy(&object[40], &number, 4);
        PutTemplateRecord(header, HdrId::Object_iH021n, object);
    }
    if (templateOptions.withVessel && templateOptions.withGnssObservations)
    {
        std::vector<BYTE> node(size_t(GetHdrRecordSize(HdrId::VariableNode_iH51n0)), 0);
        const int32_t nodeNumber = 1, objectNumber = 1;
        std::memcpy(&node[4], &nodeNumber, 4);
        std::memcpy(&node[8], "GNSS Antenna", 12);
        std::memcpy(&node[28], &objectNumber, 4);
        PutTemplateRecord(header, HdrId::VariableNode_iH51n0, node);
        std::vector<BYTE> obs(size_t(GetHdrRecordSize(HdrId::Observation_iH52nn)), 0);
        const int32_t type = 20, obsNumber = 1, systemId = 1; // pseudo-range of the GNSS system
        std::memcpy(&obs[0], &type, 4);
        std::memcpy(&obs[4], &obsNumber, 4);
        std::memcpy(&obs[8], "Pseudo-range", 12);
        std::memcpy(&obs[28], &nodeNumber, 4);
        std::memcpy(&obs[44], &systemId, 4);
        PutTemplateRecord(header, HdrId::Observation_iH52nn, obs);
    }
    if (templateOptions.highestSystemId >= 0)
        PutTemplateRecord(header, 159, TemplateBytes<int32_t>({0, 0, 0, templateOptions.highestSystemId}));
    if (!templateOptions.classification.empty())
        PutTemplateRecord(
            header, 3, std::vector<BYTE>(templateOptions.classification.begin(), templateOptions.classification.end()));
    AddTemplateSystem(systems, 1, kGnssSystemType, kGnssSerialDriver, "GNSS");
    if (templateOptions.withLogger)
        AddTemplateSystem(systems, 2, 15, 150133, "Logger");
    if (templateOptions.extra)
        templateOptions.extra(header, systems, settings);
    CRUXDatabase db;
    db.Attach(&header, &history, &systems);
    db.AttachSettings(&settings);
    return db.SaveFile(path.c_str(), true, 0);
}
} // namespace doctest_template
