/*
 * Fills and edits choice lists whose items are known by their item data, so a position can change
 * without changing what an item stands for. The fillers rebuild a list from a datum definition, a
 * fixed table of types or the height-model and file helpers. The insert functions put one datum
 * item into a list, replacing an item that already carries the same data, and then set the
 * selection by looking the data up again. Nothing is kept between calls except in the list itself.
 */
#include "libraries/geodesy/datum/DatumCombos.h"

#include <cstring>

#include "libraries/geodesy/datum/DatumNames.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/geodesy/geoid/HeightModels.h"
#include "platform/suite/ResourceStrings.h"

namespace
{

// The order in which the projection list offers the types.
constexpr int kProjectionOrder[] = {1, 2, 3, 4, 23, 7, 13, 9, 8, 5, 20, 6, 21, 22, 19, 17, 18, 10, 14, 11, 15, 16, 12};
// Derived from the table, so the range check on list positions follows when a type is added.
constexpr int kProjectionCount = int(sizeof kProjectionOrder / sizeof kProjectionOrder[0]);

std::string OrDefault(const std::string& name, unsigned id)
{
    return name.empty() ? CRuxResourceStrings::GetString(id) : name;
}

// The item data of the current selection, or `fallback` when there is none.
intptr_t SelectedData(const CChoiceList& combo, bool keep, intptr_t fallback)
{
    // A negative index means that nothing is selected, and there is then no item whose data could
    // be read.
    const int sel = combo.GetCurSel();
    return keep && sel >= 0 ? combo.GetItemData(sel) : fallback;
}

} // namespace

bool FillDatumCombo(CChoiceList* combo, const sDatumTrafoDef* def)
{
    if (!combo)
        return false;
    combo->ResetContent();
    if (!def)
    {
        combo->AddString(CRuxResourceStrings::GetString(kStrSurveyDatum), 0);
        return true;
    }
    for (int slot = 0; slot < kDatumSlots; ++slot)
    {
        // Number 0 marks an unused slot. The data is the slot, not the list position: with slots 0
        // and 2 in use, the second item has position 1 but data 2.
        if (def->datums[slot].number == 0)
            continue;
        const std::string name = FormatDatumName(&def->datums[slot], kNameWithModelSuffix);
        if (!name.empty())
            combo->AddString(name, slot);
    }
    return combo->GetCount() > 0;
}

bool FillGridCombo(CChoiceList* combo, const sDatumTrafoDef* def)
{
    if (!combo)
        return false;
    combo->ResetContent();
    if (!def)
        return false;
    bool localGrid = false;
    if (def->localGridKind > 0)
    {
        // The length is bounded by the field size, so a name that fills the whole field without a
        // terminator is not read past its end.
        std::string name(def->projectionName, strnlen(def->projectionName, sizeof def->projectionName));
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        combo->AddString(name, 1);
        localGrid = true;
    }
    // The projection takes data 1 when it stands alone but 9 beneath a local grid, which has then
    // taken 1. These match the grid and base-grid kinds of the point conversions.
    if (def->projectionType != 0)
        combo->AddString(GetProjectionTypeName(def->projectionType), localGrid ? 9 : 1);
    combo->SetCurSel(0);
    return combo->GetCount() > 0;
}

bool FillProjectionTypeCombo(CChoiceList* combo)
{
    if (!combo)
        return false;
    combo->ResetContent();
    for (int type : kProjectionOrder)
        combo->AddString(GetProjectionTypeName(type), type);
    return true;
}

int ProjectionTypeFromListPosition(int position)
{
    // Positions count from 1: position 5 reads index 4 and gives type 23, while 0 and 24 give -1.
    return position >= 1 && position <= kProjectionCount ? kProjectionOrder[position - 1] : -1;
}

bool FillLocalGridTypeCombo(CChoiceList* combo)
{
    if (!combo)
        return false;
    combo->ResetContent();
    for (int type : {0, 1001, 1002})
        combo->AddString(GetProjectionTypeName(type), type);
    return true;
}

bool FillGeoidModelCombo(CChoiceList* combo, int category, int selection)
{
    if (!combo)
        return false;
    bool filled;
    switch (category)
    {
    case kHeightModelCategoryGeoid: filled = FillGeoidModelCombo(*combo, 0, selection, false, false); break;
    case kHeightModelCategoryLevel: filled = FillLevelModelCombo(*combo, 1000, selection, false, false); break;
    // Takes the category for all models and also any unknown value.
    default: filled = FillHeightModelCombo(*combo, 0, selection, false, false); break;
    }
    combo->SetCurSel(combo->FindItemData(selection));
    return filled;
}

bool FillFileCombo(CChoiceList* combo, const std::string& folder, const std::vector<std::string>& extensions,
                   bool fullPaths)
{
    return combo && FillModelFileCombo(*combo, folder, extensions, fullPaths);
}

bool InsertSurveyDatumItem(CChoiceList* combo, const std::string& name, int selection)
{
    if (!combo)
        return false;
    FillGeoidModelCombo(combo, kHeightModelCategoryGeoid, selection);
    int at = combo->FindItemData(0);
    if (at >= 0)
        combo->DeleteString(at);
    at = combo->InsertString(at, OrDefault(name, kStrSurveyDatum), 0);
    combo->SetCurSel(at);
    return combo->GetCount() > 0;
}

bool InsertDatumItem(CChoiceList* combo, const std::string& name, int datum, bool keepSelection)
{
    if (!combo)
        return false;
    const intptr_t data = datum < 0 ? 0 : datum;
    // Read before the deletion below, which can remove the selected item or shift its position.
    const intptr_t selected = SelectedData(*combo, keepSelection, 0);
    const int at = combo->FindItemData(data);
    if (at >= 0)
        combo->DeleteString(at);
    combo->InsertString(at, OrDefault(name, kStrSurveyDatum), data);
    combo->SetCurSel(combo->FindItemData(selected));
    return combo->GetCount() > 0;
}

bool InsertSecondDatumItem(CChoiceList* combo, const std::string& name, int datum, bool keepSelection)
{
    if (!combo)
        return false;
    // Second datums are stored negated to keep them apart from the first ones: datum 3 gets data
    // -3, and any negative datum gets -1.
    const intptr_t data = datum < 0 ? -1 : -intptr_t(datum);
    const intptr_t selected = SelectedData(*combo, keepSelection, 0);
    const int existing = combo->FindItemData(data);
    if (existing >= 0)
        combo->DeleteString(existing);
    // Looked up only after the deletion, since removing an earlier item moves this one up. The new
    // item goes directly before it, or to the top if there is none.
    const int before = combo->FindItemData(0);
    combo->InsertString(before >= 0 ? before : 0, OrDefault(name, kStrSecondDatum), data);
    combo->SetCurSel(combo->FindItemData(selected));
    return combo->GetCount() > 0;
}

int FindComboItem(const CChoiceList* combo, int datum)
{
    return combo ? combo->FindItemData(datum) : -1;
}
