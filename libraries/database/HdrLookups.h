#pragma once
// Lookups of the header records of systems, nodes, objects and dredging items.
// Every lookup walks the list in order and gives the first match; a returned
// payload is the list's own memory. Optional outputs may be null.
#include <map>
#include <string>

#include "libraries/database/DefRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HdrSubList.h"
#include "platform/win32/Types.h"

// System records. recId receives the id of the record found (0 when none), link
// the entry's event link and eventId the record id of its recorded events.
void* FindGnssPositionRecord(CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId);
void* FindGnssPositionRecordEx(CHdrList& list, const sSysDef* system, int* link, int* eventId);
// The same record for a reader of a list it does not own: the record is not
// marked with the system's id.
const void* FindGnssPositionRecord(const CHdrList& list, const sSysDef* system, int* recId);
const void* FindUsblSystemRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId,
                                 const void** system202 = nullptr, const void** system195 = nullptr);
const void* FindUsblRecord(const CHdrList& list, const sSysDef* system, int* recId, int* link, int* eventId);
const void* FindUsblSystem(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindUsblSystemExtension(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindPrhRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindSinglebeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindMultibeamRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindMultitransducerRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindSidescanRecord(const CHdrList& list, const sSysDef* system, int* link, int* eventId);
const void* FindRawDataRecord(const CHdrList& list, const sSysDef* system);

// Numbered records
const void* FindObject(const CHdrList& list, int number);
const void* FindCompactObject(const CHdrList& list, int number);
const void* FindShape(const CHdrList& list, int objectNumber, int index);
const void* FindStreamer(const CHdrList& list, int number);
const void* FindGunArray(const CHdrList& list, int number);
const void* FindTowedBuoy(const CHdrList& list, int number);
const void* FindPipeBundle(const CHdrList& list, int number);
const void* FindReferencePoint(const CHdrList& list, const sObjDef* object);
const void* FindReferencePointByNumber(const CHdrList& list, int number);
const void* FindSquatModelOf(const CHdrList& list, const void* definition);
const void* FindReferencePointOf(const CHdrList& list, const void* definition);
const void* FindWaterColumnSettings(const CHdrList& list, int system);
const void* FindVariableNode(const CHdrList& list, int number);
const void* FindVariableNodeAt(const CHdrList& list, int system, float a, float b, float c);
const void* FindObservation(const CHdrList& list, int number);
const void* FindObservationDetail(const CHdrList& list, int number);
const void* FindGnssPosition(const CHdrList& list, int system, int id);
const void* FindGnssPositionByKeys(const CHdrList& list, int system, int id);
const void* FindGnssPositionNew(const CHdrList& list, int system, int id);
const void* FindGnssSystem(const CHdrList& list, int ellipsoidNumber);
const void* FindSimplifiedAtt(const CHdrList& list, int key, int key2);
const void* FindFullHarmonicsAtt(const CHdrList& list, int key, int key2);
const void* FindWaterColumn(const CHdrList& list, int id, int* link);
const void* FindSnippets(const CHdrList& list, int id, int* link);
const void* FindMultibeamById(const CHdrList& list, int id, int* link);
const void* FindAdcp(const CHdrList& list, int id, int* link);
const void* FindDredgingSystem(const CHdrList& list, int number);
const void* FindFirstDredgingSystem(const CHdrList& list);
const void* FindLatestDredgingSystem(const CHdrList& list);
const void* FindDredgingItem(const CHdrList& list, int a, int b);
const void* FindDredgeHead(const CHdrList& list, int number);
const void* FindDredgingPart(const CHdrList& list, int number);
const void* FindDumping(const CHdrList& list, int number);
const void* FindDumpingArea(const CHdrList& list, int number);
const void* FindControl(const CHdrList& list, int number);
void CollectDredgingLinks(const CHdrList& list, int key, CHdrSubList& links);
const void* FindRawDataLike(const CHdrList& list, const void* payload);
const void* FindSinglebeamLike(const CHdrList& list, const void* payload);

// Node links (records 230). sides: bit 1 the first node, bit 2 the second.
BOOL IsNodeLinked(const CHdrList& list, int number, unsigned sides, const CHdrSubList* links);
int GetLinkedNode(const CHdrList& list, int number, int n);
const void* FindNodeLink(const CHdrList& list, int number, int n);

// Sub-list searches
const BYTE* FindInSubListByFirst(const CHdrSubList& items, int value);
const BYTE* FindInSubListByNumber(const CHdrSubList& items, unsigned value);
const BYTE* FindInSubListByPair(const CHdrSubList& items, int a, int b);
const BYTE* FindInSubListByTriple(const CHdrSubList& items, int a, int b, int c);
const BYTE* FindUsblInSubList(const CHdrSubList& items, int a, int b, int c);
const BYTE* FindInSubListBySecond(const CHdrSubList& items, int value);
const BYTE* FindInSubListBySecondAndThird(const CHdrSubList& items, int a, int b);
const BYTE* FindInSubListByFourth(const CHdrSubList& items, int a, int b);
const BYTE* FindInSubListByThird(const CHdrSubList& items, const int* value);
const BYTE* FindInSubListByThirdAndSecond(const CHdrSubList& items, int a, int b);

// Other
double GetSystemValue(const CHdrList& list, int id, double defaultValue);
int GetLineNumber(const CHdrList& list);
std::string GetLineName(const CHdrList& list);
BOOL UpdateUsblRecord(CHdrList& list, const void* payload);
BOOL UpdateUsblExtension(CHdrList& list, const void* payload);
std::map<std::string, std::string> GetDriverSettings(const CHdrList& list, int driverKey);
std::string GetDriverSetting(const CHdrList& list, const std::string& name, int driverKey);

// Copies the water-column (241), PPS time-tag (249) and PPS pulse (251) records of
// a system; every given output is zeroed first and its flag tells whether one was found.
void GetPpsAndWaterColumn(const CHdrList& list, int system, void* rec241, bool* found241, void* rec249, bool* found249,
                          void* rec251, bool* found251);

// Derived counts kept in the summary, object, gun-array and correction records.
void UpdateSummary(CHdrList& list);
void UpdateObjectCounts(CHdrList& list);
void UpdateGunArrayCounts(CHdrList& list);
void UpdateCorrectionSources(CHdrList& list);
