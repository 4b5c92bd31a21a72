#pragma once
// The catalogue of the record id space shared by header records and
// observation-event records: codes, names, payload sizes, event sizes and
// time stamps, keys and labels. Stateless functions.
#include <map>
#include <vector>

#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

class CHdrList;
struct sHdrEntry;

constexpr int kHdrRecordIdCount = 273; // ids 0 to 272

CString GetHdrRecordName(int recId, BOOL code);
int GetHdrRecordSize(int recId);
void GetHdrRecordKeys(int recId, const void* payload, int* key1, int* key2, int* key3);
CString GetHdrRecordLabel(int recId, const void* payload);

// Event id of the events that a header entry's records use (reads the format word).
int GetEventRecordId(const sHdrEntry* entry);
int GetEventRecordIdFor(int recId, int formatWord);
CString GetEventFormatText(int recId, int formatWord, int style);

void GetEventRecordSize(int eventId, int* fixedSize, int* hasTail);
int GetEventRecordFixedSize(int eventId);
// Fixed part plus tail. A tail formula that gives less than the fixed part
// counts as no tail; a total beyond the int range is clamped to INT_MAX so that
// the caller's check against the block refuses it.
int GetEventRecordTotalSize(int eventId, const void* record);

CRUXTime GetEventRecordTime(int eventId, const void* record);
// Offset of the sMjdTime in every record of the event id, or -1 when the time
// is not at a fixed place (no time, or a record that may carry it elsewhere):
// readers of long chains take the time from there without a lookup per record.
int GetEventRecordFixedTimeOffset(int eventId);
void SetEventRecordTime(int eventId, void* record, const CRUXTime& time);
bool ClearEventRecordExtraTime(int eventId, void* record);

BOOL IsGeodeticHdrRecord(int recId);

using HdrRecordGroups = std::map<int, std::vector<const void*>>;
HdrRecordGroups GroupHdrRecordsById(const CHdrList& header);
HdrRecordGroups GroupGeodeticHdrRecords(const CHdrList& header);
