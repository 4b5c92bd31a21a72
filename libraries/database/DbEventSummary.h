#pragma once
// Summaries of a recording read straight from its event chains: the first
// and last cycle event, the first and last heartbeat, and the version word of
// block 26. A chain is trusted only as far as each link points forward inside
// the type-7 block; the walk stops at the first link that does not.
#include <cstdint>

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
