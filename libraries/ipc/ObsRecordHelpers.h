#pragma once
// What the real-time channels need to know about an observation record without
// knowing its whole layout: per record type, where the record keeps the key of
// its source, where its time tag is, how large it is and which auxiliary field it
// carries, and which record type carries an observation type of the survey
// database. Every field read is a little-endian int32 at a fixed byte offset.
//
// The helpers read the record head only: callers hand in at least
// kObsRecordHeadBytes bytes (zero-padded when the record itself is shorter).
#include "libraries/core/RUXTime.h"

#include <cstddef>
#include <cstdint>
#include <set>

// The furthest a helper reads into a record (the count at byte 104 of record type 100).
inline constexpr size_t kObsRecordHeadBytes = 108;

// Source key of a record; extra is used by record type 6 only (-1000000 - extra).
int GetRecordSourceKey(int recordType, const void* record, int extra);
// Inserts every key a record carries (three for the multi-sensor records).
void CollectRecordSourceKeys(std::set<int>& keys, int recordType, const void* record, int extra);
// The time tag of a record; the invalid time for record types without one.
CRUXTime GetRecordTime(int recordType, const void* record);
// Size in bytes of a record of that type, 0 for types without a known size. Sizes
// that depend on counts in the record are worked out in 64 bits; a size below the
// type's fixed part or above limit (the block's record size, when the caller has
// one) cannot be a record and gives 0.
int GetObsRecordSize(int recordType, const void* record, int64_t limit = INT32_MAX);
// The record type that carries an observation type; 0 for none.
int RecordTypeOfObsType(int observationType);
int GetRecordAuxField(int recordType, const void* record);
// Key for record types that carry no source field of their own.
int GetSpecialSourceKey(int recordType, int a, int b);
bool IsListedRecordType(int recordType, const void* record);
bool IsFlaggedRecord73(int recordType, const void* record);

// Time of point 0, 1 or 2 of a measurement interval whose tag (base) refers to
// point reference: base + p + (k - reference) * q seconds. Returns 0, or
// reference - 2 with out = base when the reference is not 0, 1 or 2 (only its
// low 16 bits count).
int TimeAtReference0(CRUXTime& out, int reference, const CRUXTime& base, double p, double q);
int TimeAtReference1(CRUXTime& out, int reference, const CRUXTime& base, double p, double q);
int TimeAtReference2(CRUXTime& out, int reference, const CRUXTime& base, double p, double q);
