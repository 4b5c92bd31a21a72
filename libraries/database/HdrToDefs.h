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
bool MakeDcsNodeFromRecord(const sHdrEntry& record200, sNodeDef* node);
bool MakeFixedNodeFromRecord(const sHdrEntry& record204, sNodeDef* node);
bool MakeVariableNodeFromRecord(const sHdrEntry& record201, sNodeDef* node, bool polar);

// The same, with the node id computed.
void MakeFixedNode(const sHdrEntry& record204, sNodeDef* node);
void MakeVariableNode(const sHdrEntry& record201, sNodeDef* node, bool polar);
void MakeDcsNode(const sHdrEntry& record200, sNodeDef* node);

// The objects of the header list (records 166, 267, 167 to 169, 229), the list
// emptied first.
void BuildObjectDefinitionsFromHeader(const CHdrList& header, CObjDefList* objects);

// Fills an observation from an observation record 65 (common defaults first).
void MakeObservationFromRecord(const sHdrEntry& record65, sObsDef* obs, int running);

// Applies the correction records 68 and 70 that belong to an observation record.
void ApplyCorrectionRecord(const sHdrEntry& record65, sObsDef* obs, const CHdrList& header);

// The whole conversion; the node, observation and object lists are rebuilt.
void ConvertHeaderToDefinitions(CNodeDefList* nodes, CObsDefList* observations, CObjDefList* objects,
                                CHdrList* header, CSysDefList* systems);
