/*
 * Fills the toolbar's two choosers and turns a pick back into an order of computations. Set names
 * are loaded afresh on each call behind a fixed first item, so index 0 also serves as the answer
 * for no match. The computation texts and the promotion go through the same filtered list, so an
 * index keeps its meaning only while the array and the statuses stay unchanged between the two
 * calls.
 */
#include "Core/displays/ToolbarChoosers.h"

#include "Core/displays/DisplaySetFiles.h"
#include "libraries/database/AdjustDef.h"

namespace dm
{
std::vector<CString> DisplaySetChoices(const CString& displaysFolder)
{
    std::vector<CString> items{CString(kNoDisplaySet)};
    if (displaysFolder.IsEmpty())
        return items;
    CContainer container;
    container.Load(displaysFolder);
    std::vector<CString> names;
    container.GetNames(names);
    items.insert(items.end(), names.begin(), names.end());
    return items;
}

int FindDisplaySetChoice(const std::vector<CString>& items, const CString& name)
{
    if (name.IsEmpty())
        return 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].CompareNoCase(name) == 0)
            return static_cast<int>(i);
    return 0;
}
} // namespace dm

bool IsComputationExcluded(const CAdjustDef& computation)
{
    return computation.Record().status != 0;
}

std::vector<CAdjustDef*> ListedComputations(const std::vector<CAdjustDef*>& computations)
{
    std::vector<CAdjustDef*> listed;
    for (CAdjustDef* c : computations)
    {
        if (c == nullptr)
            break;
        if (!IsComputationExcluded(*c))
            listed.push_back(c);
    }
    return listed;
}

std::vector<CString> ComputationChoices(const std::vector<CAdjustDef*>& computations, const CString& text)
{
    std::vector<CString> texts;
    if (!computations.empty())
    {
        for (CAdjustDef* c : ListedComputations(computations))
            texts.push_back(c->GetName());
    }
    else if (!text.IsEmpty())
    {
        texts.push_back(text);
    }
    // Also reached when the array has entries but none is listed; the text is then ignored, as it
    // counts only for an empty array.
    if (texts.empty())
        texts.emplace_back(kNoComputation);
    return texts;
}

bool PromoteComputation(std::vector<CAdjustDef*>& computations, int index)
{
    // The chooser lists only the computations that take part, so its index
    // counts those, not the array's slots.
    const std::vector<CAdjustDef*> listed = ListedComputations(computations);
    if (index < 1 || index >= static_cast<int>(listed.size()))
        return false;
    CAdjustDef* chosen = listed[static_cast<std::size_t>(index)];
    std::vector<CAdjustDef*> order{chosen};
    chosen->Record().priority = 0;
    chosen->Record().status = 0;
    int priority = 1;
    // With A, B, C listed and index 2, C has 0, A gets 1 and B gets 2, and the array becomes C, A,
    // B.
    for (CAdjustDef* c : listed)
        if (c != chosen)
        {
            c->Record().priority = priority++;
            order.push_back(c);
        }
    // Entries behind an empty slot leave the array here too; only pointers are dropped, no
    // computation is deleted.
    computations = std::move(order);
    return true;
}
