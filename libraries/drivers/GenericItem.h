#pragma once
// The items of a generic input driver definition: each item is one value
// (a depth, a heading, a latitude, a quality indicator, the time ...) that the
// driver takes from a given place of every received string and delivers as an
// observation of one of its systems. The list keeps the item numbers, the slot
// numbers among the items of one field, and the pairs that join an
// observation value with its quality indicator.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CGenericItem
{
public:
    CGenericItem() = default;
    CGenericItem(int systemType, int field);
    virtual ~CGenericItem() = default;

    static std::string GetFieldName(int field);
    static std::string GetEncodingName(int encoding);
    static std::string GetMaskName(int mask);
    // Names are compared exactly; an unknown field or encoding gives -1, an
    // unknown mask (and "NONE") 0.
    void SetFieldFromName(const std::string& name);
    void SetEncodingFromName(const std::string& name);
    void SetMaskFromName(const std::string& name);
    std::unique_ptr<CGenericItem> Clone() const { return std::make_unique<CGenericItem>(*this); }

    static bool IsMultiObservationSystem(int systemType);
    static bool IsValueSystemNarrow(int systemType);
    static bool IsSlotField(int field);
    static bool IsNumericField(int field);

    int number = 0;
    int systemType = 0;
    int field = 0;
    int encoding = 0;
    int mask = 0;
    int position = 0;
    int length = 0;
    double factor = 0.0;
    int minimumValueFlag = 0;
    int maximumValueFlag = 0;
    double minimumValue = 0.0;
    double maximumValue = 0.0;
    int slotNumber = 0;
    std::string obsName;
    std::string node;
};

struct sItemSlotInfo
{
    int32_t number;
    int32_t position;
};
static_assert(sizeof(sItemSlotInfo) == 8);

class CGenericItemList
{
public:
    using Position = std::size_t; // index in list order

    CGenericItemList() = default;
    CGenericItemList(const CGenericItemList&) = delete;
    CGenericItemList& operator=(const CGenericItemList&) = delete;

    void AddItem(std::unique_ptr<CGenericItem> item);
    Position AddNewItem(int systemType, int field);
    // Deletes all items and their pairs; the last item number stays.
    void RemoveAllItems();
    bool HasItem(int number) const { return FindItem(number) != nullptr; }
    CGenericItem* FindItem(int number) const;
    std::optional<Position> FindItemPosition(int number) const;
    bool RemoveItem(int number);
    void Renumber();
    void AssignSlots();
    void AssignSlotsForField(int field);

    void PairItems();
    void AddPair(CGenericItem* first, CGenericItem* second);
    bool IsPaired(const CGenericItem* item) const { return FindPair(item).has_value(); }
    bool IsPairedWith(const CGenericItem* first, const CGenericItem* second) const;
    std::optional<std::pair<CGenericItem*, CGenericItem*>> FindPair(const CGenericItem* item) const;
    int RemovePair(const CGenericItem* item);
    void CopyPairSlots();

    std::size_t GetCount() const { return items_.size(); }
    CGenericItem* GetAt(Position pos) const { return items_.at(pos).get(); }
    int GetLastItemNumber() const { return lastNumber_; }
    const std::vector<std::pair<CGenericItem*, CGenericItem*>>& GetPairs() const { return pairs_; }

private:
    std::vector<std::unique_ptr<CGenericItem>> items_;
    int lastNumber_ = 0;
    // One partner per first item, in the order the pairs were made.
    std::vector<std::pair<CGenericItem*, CGenericItem*>> pairs_;
};
