#pragma once
// The header record that defines an observation.
#include "libraries/database/DefRecords.h"

class CHdrList;
class CSysDefList;
class CNodeDefList;
struct sHdrEntry;

// The first header entry, in list order, that the observation comes from;
// null for an observation of type 0, a negative number (a derived
// observation) or no matching entry.
const sHdrEntry* FindObservationHdrEntry(const sObsDef* obs, const CHdrList* header, const CSysDefList* systems,
                                         const CNodeDefList* nodes);
