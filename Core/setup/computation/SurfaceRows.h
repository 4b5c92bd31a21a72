#pragma once
// What the surface system page stores for one listed observation: its
// standard deviation carried to its Z (height aiding) and paired
// observations in the ratio of the definitions' own values, the maximum
// age given to all three, and the heading or course that rotates it.
#include <string>
#include <utility>
#include <vector>

#include "libraries/database/AdjustDef.h"

class CAdjDefList;
class CNodeDefList;
class CObjDefList;
class CObsDefList;

namespace Rux::ComputationSetup
{

// The system's height aiding observation that starts where `s` ends.
const sObsDef* FindZObservation(const CObsDefList& observations, const sObsDef& s);
// related SD / s SD by the definitions; 1 when s has none or there is no
// related observation.
float DefinitionSdRatio(const sObsDef& s, const sObsDef* related);

// The rotation sources (bits 4-7 of an entry's kind word) and their texts:
// 16 "Heading %s" and 32 "COG %s" of the from-node's object, 64 and 128 of
// the to-node's; "AtNode" and "ToNode" stand for a missing node or object.
std::vector<std::pair<uint32_t, std::string>> RotationChoices(const sObsDef& s, const CObjDefList* objects,
                                                              const CNodeDefList* nodes);
uint32_t EntryRotation(const sAdjObsEntry& entry);
void SetEntryRotation(sAdjObsEntry& entry, uint32_t rotation);

// A positive SD onto s, times the ratios onto Z and the pair (each when it
// has an entry); false when nothing was written.
bool StoreRelatedSd(CAdjustDef& computation, const sObsDef& s, const sObsDef* z, const sObsDef* pair, float sd);
// The age (negative as 0) onto s, Z and the pair; an age of 5 to 60 s below
// the computation's lower age limit becomes the limit.
void StoreRelatedAge(CAdjustDef& computation, const sObsDef& s, const sObsDef* z, const sObsDef* pair, float age);
// The rotation onto s's entry in every computation that has one.
void StoreRotationEverywhere(CAdjDefList& computations, const sObsDef& s, uint32_t rotation);

// USBL slots: an observation's first and second slot texts. How many
// observations of the system other than `excluded` use the slot (either
// text, case-insensitive), and clearing it from them.
int CountSlotUses(const CObsDefList& observations, int systemId, const char* slot,
                  const std::vector<const sObsDef*>& excluded);
void ClearSlotUses(CObsDefList& observations, int systemId, const char* slot,
                   const std::vector<const sObsDef*>& excluded);
// The slot text as stored: cut to 9 characters.
void SetFirstSlot(sObsDef& obs, const char* slot);

} // namespace Rux::ComputationSetup
