#pragma once
// Fixes and the processing history of a processed-data file: a fix is a
// numbered, timed position; a history item says which tool or action worked
// on the file, when and by whom; the history keeps the items in order.
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"

namespace Rux::KVT2
{

class CFixData : public ISerializable
{
public:
    static constexpr const char* kTag = "KVT FIX";
    static constexpr int32_t kCurrentVersion = 2;

    int32_t fix_number = 0;
    double time = 0.0; // seconds since Modified Julian Day 0
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CFixData() = default;
    CFixData(int32_t number, double seconds) : fix_number(number), time(seconds) {}

    // Always version 2.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Version 1 carries no position: x, y, z keep their values.
    void serialize_from(IArchive& archive) override;

    void Clear() { *this = CFixData(); }
    void Set(int32_t number, const CRUXTime& t) { Set(number, t.GetTotalSeconds()); }
    void Set(int32_t number, double seconds)
    {
        fix_number = number;
        time = seconds;
    }
    bool operator==(const CFixData& o) const
    {
        return fix_number == o.fix_number && time == o.time && x == o.x && y == o.y && z == o.z;
    }
    bool operator!=(const CFixData& o) const { return !(*this == o); }
};

enum eHistoryAction : int32_t
{
    Recording = 1,
    Import = 2,
    Organized = 3,
    TideProcessor = 4,
    Validate = 5,
    TideManager = 6,
    Export = 7,
    SoundVelocityProcessor = 8,
    Wavrelin = 9,
    TrackImport = 10,
    KVTRecordingFormat = 11,
};

class CHistoryItem : public ISerializable
{
public:
    static constexpr const char* kWriteTag = "HISTORY ITEM";
    static constexpr const char* kReadTag = "KVT HISTORY ITEM";
    static constexpr int32_t kCurrentVersion = 3;
    // Width of the texts in the version-3 form.
    static constexpr uint32_t kTextField = 128;

    int32_t version = kCurrentVersion;
    int32_t action = 0;
    CRUXTime start;
    CRUXTime end;
    std::string user;
    std::string comment;

    CHistoryItem() = default;
    CHistoryItem(int32_t a, const CRUXTime& s, const CRUXTime& e) : action(a), start(s), end(e) {}
    CHistoryItem(int32_t a, const CRUXTime& s, const CRUXTime& e, const std::string& u, const std::string& c)
        : action(a), start(s), end(e), user(u), comment(c)
    {}

    // 0 or 3: version 3 with 128-byte texts; 2: version 2; else error 7.
    void serialize_to(IArchive& archive, int32_t version) const override;
    void serialize_from(IArchive& archive) override;

    static const char* GetActionName(int32_t action);
    const char* GetActionName() const { return GetActionName(action); }
    void Reset() { *this = CHistoryItem(); }
    // The version read does not take part.
    bool operator==(const CHistoryItem& o) const;
    bool operator!=(const CHistoryItem& o) const { return !(*this == o); }
};

class CHistory : public ISerializable
{
public:
    static constexpr const char* kWriteTag = "HISTORY";
    static constexpr const char* kReadTag = "KVT HISTORY";

    int32_t version = 2;
    std::vector<CHistoryItem> items;

    // 0 or 2: list version 2, items version 3; 1: list 1, items 2; else error 7.
    void serialize_to(IArchive& archive, int32_t version) const override;
    // Replaces the whole list.
    void serialize_from(IArchive& archive) override;

    // Overwrites the last item of the same action, or appends.
    void SetItem(const CHistoryItem& item);
    int32_t CountItems(int32_t action) const;
    // The n-th item of the action counting from 1; the last one when fewer
    // (and for n 0 or -1); none when no item has it.
    const CHistoryItem* FindItem(int32_t action, int32_t n) const;
    // kind 1 the start, 2 the end; the result stays as it is when absent.
    void GetItemTime(CRUXTime& time, int32_t action, int32_t kind, int32_t n) const;
    void Clear()
    {
        version = 2;
        items.clear();
    }
    bool operator==(const CHistory& o) const { return items == o.items; }
    bool operator!=(const CHistory& o) const { return !(*this == o); }
};

// Writes the length prefix n and exactly n bytes: the text cut to n bytes at a
// UTF-8 character boundary, then zero bytes.
void write_counted_field(IArchive& archive, const std::string& text, uint32_t n);

} // namespace Rux::KVT2
