/*
 * Translates between item codes and names, and manages a list of items with their numbers, slots
 * and pairs. The list owns the items while pairs hold raw pointers to them, so pairs have to go
 * before their items do. Slots come from the order of positions within a field, and PairItems
 * joins items of equal system and slot. AssignSlots therefore belongs before PairItems, and
 * CopyPairSlots after the pairs exist.
 */
#include "libraries/drivers/GenericItem.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <utility>

namespace
{

struct Code
{
    int code;
    const char* name;
};

// Lookups run from the top by code or by exact name and stop at the first match, so codes and
// names must each stay unique within a table.
const Code kFields[] = {
    {0, "System Time"},
    {1, "System Date"},
    {10, "Value"},
    {11, "Gyro Value"},
    {12, "Tide Value"},
    {13, "ROV Depth"},
    {14, "ROV Altitude"},
    {15, "Quality Indicator"},
    {16, "Dredging Sensor Value"},
    {17, "Draft"},
    {18, "Sound Velocity"},
    {19, "Pressure"},
    {20, "Heave Value"},
    {21, "Pitch Value"},
    {22, "Roll Value"},
    {23, "Quality Indicator Heave"},
    {24, "Quality Indicator Pitch"},
    {25, "Quality Indicator Roll"},
    {30, "Depth"},
    {31, "Signal Quality"},
    {40, "Calculation Mode"},
    {41, "Easting"},
    {42, "Height"},
    {43, "Hemisphere (N/S)"},
    {44, "Hemisphere (E/W)"},
    {45, "Latitude"},
    {46, "Longitude"},
    {47, "Northing"},
    {48, "SD Height"},
    {49, "SD Latitude"},
    {50, "SD Longitude"},
    {51, "SD Semi-Major Axis"},
    {52, "SD Semi-Minor Axis"},
    {53, "SD Theta (Azimuth)"},
    {54, "RMS Position (3D)"},
    {55, "PDOP (3D)"},
    {56, "HDOP (2D)"},
    {57, "VDOP (1D)"},
    {58, "Satellite Count"},
    {59, "Diff Corr Age"},
    {60, "DX"},
    {61, "DY"},
    {62, "DZ"},
    {63, "Quality"},
    {70, "Magnetic Field [nanoTesla]"},
    {71, "Magnetic Field Quality"},
    {100, "Angle X"},
    {101, "Angle Y"},
    {102, "Angle Z"},
    {103, "Quality Indicator Angle X"},
    {104, "Quality Indicator Angle Y"},
    {105, "Quality Indicator Angle Z"},
};

const Code kEncodings[] = {
    {0, "ASCII"}, {1, "HEX"}, {2, "BINARY"}, {3, "IEEE"}, {4, "Sine of Angle"}, {5, "EXPONENTIAL"},
};

const Code kMasks[] = {
    {10, "HHMMSSnxs"},   {11, "HHMMSS.nxs"},  {12, "HHMMnxm"},      {13, "HHMM.nxm"},   {14, "HHnxh"},
    {15, "HH.nxh"},      {16, "HH:MM:SSnxs"}, {17, "HH:MM:SS.nxs"}, {18, "HH:MMnxm"},   {19, "HH:MM.nxm"},
    {30, "DDMMYY"},      {31, "DD/MM/YY"},    {32, "DD-MM-YY"},     {33, "DDMMYYYY"},   {34, "DD/MM/YYYY"},
    {35, "DD-MM-YYYY"},  {36, "MMDDYY"},      {37, "MM/DD/YY"},     {38, "MM-DD-YY"},   {39, "MMDDYYYY"},
    {40, "MM/DD/YYYY"},  {41, "MM-DD-YYYY"},  {42, "YYMMDD"},       {43, "YY/MM/DD"},   {44, "YY-MM-DD"},
    {45, "YYDDMM"},      {46, "YY/DD/MM"},    {47, "YY-DD-MM"},     {48, "YYYYMMDD"},   {49, "YYYY/MM/DD"},
    {50, "YYYY-MM-DD"},  {51, "YYYYDDMM"},    {52, "YYYY/DD/MM"},   {53, "YYYY-DD-MM"}, {70, "DDMMSSnxs"},
    {71, "DDMMSS.nxs"},  {72, "DDMMnxm"},     {73, "DDMM.nxm"},     {74, "DDnxd"},      {75, "DD.nxd"},
    {76, "MMMMSSnxs"},   {77, "MMMMSS.nxs"},  {78, "MMMMnxm"},      {79, "MMMM.nxm"},   {90, "DDDMMSSnxs"},
    {91, "DDDMMSS.nxs"}, {92, "DDDMMnxm"},    {93, "DDDMM.nxm"},    {94, "DDDnxd"},     {95, "DDD.nxd"},
    {96, "MMMMMSSnxs"},  {97, "MMMMMSS.nxs"}, {98, "MMMMMnxm"},     {99, "MMMMM.nxm"},
};

template <std::size_t N> std::string NameOf(const Code (&table)[N], int code)
{
    for (const Code& c : table)
        if (c.code == code)
            return c.name;
    return {};
}

template <std::size_t N> int CodeOf(const Code (&table)[N], const std::string& name, int unknown)
{
    for (const Code& c : table)
        if (name == c.name)
            return c.code;
    return unknown;
}

bool IsQualityField(int field)
{
    // Fields 23, 24, 25 and 63 also have quality names but are not in this set, so PairItems
    // treats them as value items.
    return field == 15 || field == 103 || field == 104 || field == 105;
}

} // namespace

// A slotNumber of -1 means no slot is assigned yet. The item's number is not set here: AddNewItem
// gives one, while AddItem keeps the number the item brings.
CGenericItem::CGenericItem(int systemType_, int field_)
    : systemType(systemType_), field(field_), encoding(0), mask(0), position(1), length(0), factor(1.0), slotNumber(-1),
      obsName(GetFieldName(field_))
{}

std::string CGenericItem::GetFieldName(int code)
{
    return NameOf(kFields, code);
}
std::string CGenericItem::GetEncodingName(int code)
{
    return NameOf(kEncodings, code);
}
std::string CGenericItem::GetMaskName(int code)
{
    return NameOf(kMasks, code);
}
void CGenericItem::SetFieldFromName(const std::string& name)
{
    field = CodeOf(kFields, name, -1);
}
void CGenericItem::SetEncodingFromName(const std::string& name)
{
    encoding = CodeOf(kEncodings, name, -1);
}
void CGenericItem::SetMaskFromName(const std::string& name)
{
    // An unknown mask name gives 0, the value a new item starts with, and not the -1 used for
    // fields and encodings.
    mask = CodeOf(kMasks, name, 0);
}

bool CGenericItem::IsMultiObservationSystem(int t)
{
    switch (t)
    {
    case 10:
    case 22:
    case 23:
    case 24:
    case 30:
    case 31:
    case 36:
    case 40:
    case 41:
    case 42: return true;
    default: return false;
    }
}

// Accepts the systems of IsMultiObservationSystem except 31, 40 and 41.
bool CGenericItem::IsValueSystemNarrow(int t)
{
    switch (t)
    {
    case 10:
    case 22:
    case 23:
    case 24:
    case 30:
    case 36:
    case 42: return true;
    default: return false;
    }
}

bool CGenericItem::IsSlotField(int f)
{
    // Field 11 is left out. AssignSlots works from its own list, so a change here does not change
    // which fields get slots.
    return f == 10 || (f >= 12 && f <= 19);
}
bool CGenericItem::IsNumericField(int f)
{
    // Any code other than time, date and the two hemisphere fields counts as numeric, even the -1
    // of an unknown name.
    return f != 0 && f != 1 && f != 43 && f != 44;
}

void CGenericItemList::AddItem(std::unique_ptr<CGenericItem> item)
{
    if (!item)
        return;
    // Keeps AddNewItem ahead of numbers brought in from outside: after items 3 and 7 the next new
    // item gets 8.
    lastNumber_ = std::max(lastNumber_, item->number);
    items_.push_back(std::move(item));
}

CGenericItemList::Position CGenericItemList::AddNewItem(int systemType, int field)
{
    auto item = std::make_unique<CGenericItem>(systemType, field);
    item->number = ++lastNumber_;
    items_.push_back(std::move(item));
    return items_.size() - 1;
}

void CGenericItemList::RemoveAllItems()
{
    // lastNumber_ is not reset here, so new items continue the old numbering until Renumber is
    // called.
    pairs_.clear(); // no pair may outlive its items
    items_.clear();
}

CGenericItem* CGenericItemList::FindItem(int number) const
{
    for (const auto& item : items_)
        if (item->number == number)
            return item.get();
    return nullptr;
}

std::optional<CGenericItemList::Position> CGenericItemList::FindItemPosition(int number) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->number == number)
            return i;
    return std::nullopt;
}

bool CGenericItemList::RemoveItem(int number)
{
    const std::optional<Position> pos = FindItemPosition(number);
    if (!pos)
        return false;
    CGenericItem* item = items_[*pos].get();
    // Every pair the item belongs to goes, so no pair points at a deleted item.
    std::erase_if(pairs_, [item](const auto& p) { return p.first == item || p.second == item; });
    items_.erase(items_.begin() + std::ptrdiff_t(*pos));
    return true;
}

// Pairs hold pointers and slots are stored in the items, so both survive the new numbers. With the
// counter set to n, the next new item gets n + 1.
void CGenericItemList::Renumber()
{
    int n = 0;
    for (auto& item : items_)
        item->number = ++n;
    lastNumber_ = n;
}

// Counts from 0 by position over the whole list, whatever the system: positions 5, 2, 9 get slots
// 1, 0, 2. The stable sort keeps list order for equal positions. Items are found again by number,
// so numbers must be unique for each item to get its own slot.
void CGenericItemList::AssignSlotsForField(int field)
{
    std::vector<sItemSlotInfo> infos;
    for (const auto& item : items_)
        if (item->field == field)
            infos.push_back({item->number, item->position});
    if (infos.size() >= 2)
        std::stable_sort(infos.begin(), infos.end(),
                         [](const sItemSlotInfo& a, const sItemSlotInfo& b) { return a.position < b.position; });
    for (std::size_t k = 0; k < infos.size(); ++k)
        if (CGenericItem* item = FindItem(infos[k].number))
            item->slotNumber = int(k);
}

void CGenericItemList::AssignSlots()
{
    // Each field is counted separately, so the first item of field 10 and the first of field 15
    // both get slot 0, which lets PairItems join them if they share a system. Fields not listed
    // keep the slot they have, -1 for a new item.
    for (int field : {10, 12, 16, 15, 30, 31, 70, 71})
        AssignSlotsForField(field);
}

std::optional<std::pair<CGenericItem*, CGenericItem*>> CGenericItemList::FindPair(const CGenericItem* item) const
{
    for (const auto& p : pairs_)
        if (p.first == item || p.second == item)
            return p;
    return std::nullopt;
}

// Order matters: after AddPair(a, b) on unpaired items, a with b gives true and b with a gives
// false.
bool CGenericItemList::IsPairedWith(const CGenericItem* first, const CGenericItem* second) const
{
    const auto p = FindPair(first);
    return p && p->second == second;
}

void CGenericItemList::AddPair(CGenericItem* first, CGenericItem* second)
{
    if (!first || !second)
        return;
    // Only the first item is checked, so an item can be the second of several pairs.
    for (const auto& p : pairs_)
        if (p.first == first)
            return;
    pairs_.emplace_back(first, second);
}

int CGenericItemList::RemovePair(const CGenericItem* item)
{
    const auto p = FindPair(item);
    if (!p)
        return 0;
    // A first item starts at most one pair, so just the pair that was found goes. An item that is
    // second in several pairs stays in the others, whereas RemoveItem clears them all.
    std::erase_if(pairs_, [&](const auto& q) { return q.first == p->first; });
    return 1;
}

void CGenericItemList::PairItems()
{
    // Each value item takes the first item of its system and slot, in list
    // order, that is in no pair yet. The items are grouped by system and slot
    // once, so that a list of thousands of items pairs in linear time.
    std::unordered_set<const CGenericItem*> paired;
    // Existing pairs are kept and their items are not used again, so a repeated call only adds
    // pairs for items still free.
    for (const auto& p : pairs_)
    {
        paired.insert(p.first);
        paired.insert(p.second);
    }
    std::map<std::pair<int, int>, std::vector<CGenericItem*>> groups;
    for (const auto& item : items_)
        groups[{item->systemType, item->slotNumber}].push_back(item.get());
    // Per group: every item before this one is in a pair.
    std::map<std::pair<int, int>, std::size_t> firstFree;
    for (const auto& q : items_)
    {
        // A quality item can't start a pair, but it can be taken as the second item of one.
        if (IsQualityField(q->field) || paired.count(q.get()))
            continue;
        const std::pair<int, int> key{q->systemType, q->slotNumber};
        const std::vector<CGenericItem*>& group = groups[key];
        std::size_t& first = firstFree[key];
        // Pairs are never undone during the loop, so the items passed here need no second look.
        while (first < group.size() && paired.count(group[first]))
            ++first;
        std::size_t k = first;
        // The item is still free itself and has to be stepped over, or it would be paired with
        // itself. The partner's field is not checked: with fields 10, 16, 15 in one group, 10
        // takes 16 and 15 stays alone.
        while (k < group.size() && (group[k] == q.get() || paired.count(group[k])))
            ++k;
        if (k == group.size())
            continue;
        pairs_.emplace_back(q.get(), group[k]);
        paired.insert(q.get());
        paired.insert(group[k]);
    }
}

void CGenericItemList::CopyPairSlots()
{
    // Pairs from PairItems had equal slots when they were made, so this matters for pairs from
    // AddPair or after slots have been assigned anew.
    for (auto& p : pairs_)
        p.second->slotNumber = p.first->slotNumber;
}
