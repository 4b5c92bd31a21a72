#pragma once
// Summaries of a recording read straight from its event chains: the first
// and last cycle event, the first and last heartbeat, and the version word of
// block 26. A chain is trusted only as far as each link points forward inside
// the type-7 block; the walk stops at the first link that does not.
#include <cstdint>

#include "libraries/core/RUXTime.h"
#include "platform/win32/SystemTime.h"

class CFile;
class CHdrList;

// Cycle events of record 215 (56-byte records), else of record 125 (64-byte
// records): numbers and times of the first and last record. A chain of one
// record leaves the last outputs zero.
bool ReadCycleEventRange(CFile& file, const CHdrList& header, int32_t* firstNumber, SYSTEMTIME* firstTime,
                         int32_t* lastNumber, SYSTEMTIME* lastTime);
// Heartbeats (record 149, 24-byte records): times of the first and last one.
bool ReadHeartbeatRange(CFile& file, const CHdrList& header, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime);
// The version word of block 26, 0 when the block is absent.
uint32_t ReadVersionWord(CFile& file);

// The first cycle event (record 215 chain), or the first at or after a time.
bool ReadFirstCycle(CFile& file, const CHdrList& header, CRUXTime* time, int32_t* number);
bool ReadFirstCycleFrom(CFile& file, const CHdrList& header, const CRUXTime& from, CRUXTime* time, int32_t* number);
// The first run event (record 151 chain, event type 1 or 2), or the first at
// or after a time of type 1, 2 or 5.
bool ReadFirstRunEvent(CFile& file, const CHdrList& header, CRUXTime* time);
bool ReadFirstRunEventFrom(CFile& file, const CHdrList& header, const CRUXTime& from, CRUXTime* time);

// First and last fix event of an older recording (blocks 9 and 13).
void ReadFixEventRange(CFile& file, int32_t* firstNumber, SYSTEMTIME* firstTime, int32_t* lastNumber,
                       SYSTEMTIME* lastTime);
// First and last node event of an older recording (blocks 12 and 16 and the
// block behind 16).
void ReadNodeEventRange(CFile& file, SYSTEMTIME* firstTime, SYSTEMTIME* lastTime);
