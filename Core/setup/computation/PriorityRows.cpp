/*
 * Keeps the objects' priority fields and the displayed row order in step. BuildPriorityList sorts
 * and renumbers the records, StorePriorityValues writes the ticks back by row, and MovePriority
 * swaps two records and builds the list again. The rows point at the objects themselves, so each
 * of these changes the records directly.
 */
#include "Core/setup/computation/PriorityRows.h"

#include <algorithm>

#include "libraries/database/ObjDefList.h"
#include "platform/suite/ResourceStrings.h"

namespace Rux::ComputationSetup
{

const char* const kPriorityNoneEnabledMessage =
    "Priority must be enabled for at least one of the available computations.";

std::vector<sObjDef*> BuildPriorityList(const CObjDefList& objects)
{
    const int n = objects.GetCount();
    std::vector<sObjDef*> placed(size_t(n), nullptr);
    std::vector<sObjDef*> sharing;
    std::vector<sObjDef*> rest;
    for (sObjDef* o : objects)
    {
        if (o->priority >= 0 && o->priority < n)
        {
            if (!placed[size_t(o->priority)])
                placed[size_t(o->priority)] = o;
            else
                sharing.push_back(o);
        }
        else
        {
            rest.push_back(o);
        }
    }
    std::vector<sObjDef*> rows;
    rows.reserve(size_t(n));
    for (sObjDef* o : placed)
        if (o)
            rows.push_back(o);
    rows.insert(rows.end(), sharing.begin(), sharing.end());
    rows.insert(rows.end(), rest.begin(), rest.end());
    // Renumbering closes gaps and splits shared values: priorities 0, 2, 2, -1 become 0, 1, 2, -1.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->priority != -1)
            rows[i]->priority = int(i);
    return rows;
}

bool StorePriorityValues(const std::vector<sObjDef*>& rows, const std::vector<bool>& ticked)
{
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // A row beyond the end of the tick list counts as not ticked.
        const bool on = i < ticked.size() && ticked[i];
        // Unticked rows leave gaps, which the next BuildPriorityList closes: ticks on, off, on
        // store 0, -1, 2.
        rows[i]->priority = on ? int(i) : -1;
        any = any || on;
    }
    if (any || rows.empty())
        return false;
    rows[0]->priority = 0;
    return rows.size() > 1;
}

CString PriorityText(const sObjDef& object)
{
    if (object.priority < 0)
        return CString(CRuxResourceStrings::GetString(20082).c_str());
    CString text;
    text.Format("%d", object.priority + 1);
    return text;
}

bool CanMoveUp(const std::vector<sObjDef*>& rows, int row)
{
    return row > 0 && size_t(row) < rows.size() && rows[size_t(row)]->priority >= 0;
}

bool CanMoveDown(const std::vector<sObjDef*>& rows, int row)
{
    // Enabled rows stand first, so an enabled row below means this one is enabled too.
    return row >= 0 && size_t(row) + 1 < rows.size() && rows[size_t(row) + 1]->priority >= 0;
}

int MovePriority(const CObjDefList& objects, std::vector<sObjDef*>& rows, int row, int direction)
{
    if (direction < 0 ? !CanMoveUp(rows, row) : !CanMoveDown(rows, row))
        return -1;
    sObjDef* moved = rows[size_t(row)];
    sObjDef* other = rows[size_t(row + (direction < 0 ? -1 : 1))];
    // Only the priorities are swapped; the rebuild then puts the rows in their new order.
    std::swap(moved->priority, other->priority);
    rows = BuildPriorityList(objects);
    return int(std::find(rows.begin(), rows.end(), moved) - rows.begin());
}

} // namespace Rux::ComputationSetup
