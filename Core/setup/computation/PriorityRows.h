#pragma once
// The object priority order of the computation setup: every object in one
// list, enabled objects first in their priority order (the priority is the
// zero-based position), then the disabled ones (priority -1) in object-list
// order. The page shows the list as rows with a check box each; these rules
// build the list from the records and write the rows back into them.
#include <vector>

#include "platform/mfc/CString.h"

class CObjDefList;
struct sObjDef;

namespace Rux::ComputationSetup
{

// Objects with a priority inside the list stand at that position; those
// that share a stored priority with an earlier one follow the placed ones,
// so that every object is listed. The enabled ones are numbered again by
// their position.
std::vector<sObjDef*> BuildPriorityList(const CObjDefList& objects);

// The rows' check boxes back into the records (row i ticked: priority i,
// else -1). With none ticked the first object is enabled again; the result
// says whether the operator is told so (only with more than one object).
bool StorePriorityValues(const std::vector<sObjDef*>& rows, const std::vector<bool>& ticked);
extern const char* const kPriorityNoneEnabledMessage;

// The row text of the priority column: the position counted from 1, or the
// disabled text.
CString PriorityText(const sObjDef& object);

bool CanMoveUp(const std::vector<sObjDef*>& rows, int row);
bool CanMoveDown(const std::vector<sObjDef*>& rows, int row);
// Swaps the priorities of the row and its neighbour above (-1) or below (+1)
// and builds the list again; the moved object's new row, or -1 when the move
// is not allowed.
int MovePriority(const CObjDefList& objects, std::vector<sObjDef*>& rows, int row, int direction);

} // namespace Rux::ComputationSetup
