#pragma once
// Builds the node, observation and object definitions of a survey from its
// header records, and keeps the derived systems of the objects (offset,
// computed-attitude and computed-height systems) in step with the objects.
#include "libraries/database/DefRecords.h"

class CHdrList;
class CNodeDefList;
class CObsDefList;
class CObjDefList;
class CSysDefList;
struct sHdrEntry;

// Node builders of the geodetic front end: zero the node and fill it from its
// header record. Every payload read is bounds-checked; a short record leaves
// the missing fields 0.
bool MakeNodeFromStation(const sHdrEntry& record200, sNodeDef* node);
bool MakeNodeFromWaypoint(const sHdrEntry& record204, sNodeDef* node);
bool MakeNodeFromPolar(const sHdrEntry& record201, sNodeDef* node, bool polar);

// The same, with the node id computed; false (and id -1) when the record's
// number does not give an id of the node's type (MakeNodeId).
bool MakeFixedNode(const sHdrEntry& record204, sNodeDef* node);
bool MakeVariableNode(const sHdrEntry& record201, sNodeDef* node, bool polar);
bool MakeDcsNode(const sHdrEntry& record200, sNodeDef* node);

// The objects of the header list, the list emptied first: records 166, then
// 267, then 167 to 169 (number at 40, name at 4), then pipe bundles 229 (number
// at 0). Each is a new definition completed as below; a record 267 takes the
// last reference point of its number, every other record the first.
void BuildObjectDefinitions(const CHdrList& header, CObjDefList& objects);

// Completes a definition from the header list: value G holds the chart-datum
// value (the packed geoid/level id of record 228's second height model), the
// first reference point 197 of the object's number gives the object type (its
// word at 4) and the reference value (its float at 12) and clears the vessel
// flag and link count; a type still 0 is derived from the id.
void CompleteObjectDefinition(const CHdrList& header, sObjDef& object);

// Fills an observation from an observation record 65 (common defaults first).
void MakeObservationFromRecord(const sHdrEntry& record65, sObsDef* obs, int running);

// Applies the correction records 68 and 70 that belong to an observation record.
void ApplyCorrectionRecord(const sHdrEntry& record65, sObsDef* obs, const CHdrList& header);

// The whole conversion; the node, observation and object lists are rebuilt.
// False, with the lists left as they were, when a node record's number gives
// no id of its type (the ids would key the wrong nodes), or when a number the
// conversion computes from the records (an object's computed observations, a
// companion's negated number, the id of a system it has to make) does not
// fit in 32 bits: such a header list is not one to survey with. A system
// counter at its end refuses only a conversion that makes a system.
bool ConvertHeaderToDefinitions(CNodeDefList* nodes, CObsDefList* observations, CObjDefList* objects, CHdrList* header,
                                CSysDefList* systems);
