#pragma once
// Driver codes of older system definitions: the migration of a record read from
// an older database and the replacement of retired codes in a whole list.
#include "libraries/database/DefRecords.h"

class CSysDefList;

// For a record whose version low byte is 0: moves retired codes to their
// current codes (and system types) and turns a code of the old scheme
// type × 100 + n into type × 10000 + n. True, with nothing done, for a record
// of version 1 or more; false for a null record.
bool MigrateSystemDriverCode(sSysDef* system);
// Replaces each obsolete driver code by its successor (once, not chained);
// true when any record changed.
bool ReplaceObsoleteDriverIds(CSysDefList& systems);
