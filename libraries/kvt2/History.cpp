/*
 * Serializes fixes, history items and the history list, and searches the list by action. For items
 * and lists, writing picks the form from the target argument, where 0 means the current one;
 * reading goes by the version number stored first and raises an archive error for an unknown one.
 * A list writes its version and count, then its items in the item form paired with that list
 * version.
 */
#include "libraries/kvt2/History.h"

#include "libraries/kvt2/Footprint.h"

namespace Rux::KVT2
{

// A text of n bytes or fewer is passed on whole. With n 128 and a two-byte character at offsets
// 127 and 128, text[128] is a continuation byte, so keep drops to 127 and the whole character is
// left out.
void write_counted_field(IArchive& archive, const std::string& text, uint32_t n)
{
    size_t keep = text.size();
    if (keep > n)
    {
        keep = n;
        // Never end inside a character: back off over continuation bytes to
        // the start of the character the cut would split.
        while (keep > 0 && (uint8_t(text[keep]) & 0xC0) == 0x80)
            --keep;
    }
    write_padded_string(archive, text.substr(0, keep), n);
}

void CFixData::serialize_to(IArchive& a, int32_t) const
{
    a.write_uint8(kCurrentVersion).write_int32(fix_number).write_double(time);
    a.write_double(x).write_double(y).write_double(z);
}

void CFixData::serialize_from(IArchive& a)
{
    uint8_t version = 0;
    a.read_uint8(version);
    if (version != 1 && version != 2)
        a.raise_error(kArchiveErrorCode, kTag);
    a.read_int32(fix_number).read_double(time);
    if (version == 2)
        a.read_double(x).read_double(y).read_double(z);
}

void CHistoryItem::serialize_to(IArchive& a, int32_t target) const
{
    if (target != 0 && target != 2 && target != 3)
        a.raise_error(kArchiveErrorCode, kWriteTag);
    // The version member is not consulted: an item read as version 1 is written as 3 for target 0.
    const bool v3 = target != 2;
    a.write_int32(v3 ? 3 : 2).write_int32(action);
    if (v3)
    {
        write_counted_field(a, user, kTextField);
        write_counted_field(a, comment, kTextField);
    }
    else
    {
        write_counted_string(a, user);
        write_counted_string(a, comment);
    }
    start.serialize_to(a, 0);
    end.serialize_to(a, 0);
}

void CHistoryItem::serialize_from(IArchive& a)
{
    a.read_int32(version);
    if (version < 1 || version > 3)
        a.raise_error(kArchiveErrorCode, kReadTag);
    a.read_int32(action);
    // Version 1 has no texts, so user and comment keep their values; read into a fresh item.
    // Versions 2 and 3 share this path because the fixed-width field also starts with a length.
    if (version >= 2)
    {
        read_counted_string(a, user);
        read_counted_string(a, comment);
    }
    start.serialize_from(a);
    end.serialize_from(a);
}

const char* CHistoryItem::GetActionName(int32_t action)
{
    // The blank entry at 0 lets action numbers index directly. A further action needs its name
    // here and a higher bound in the check below.
    static const char* const names[] = {"",
                                        "Recording",
                                        "Import",
                                        "Organized",
                                        "Tide Processor",
                                        "Validate",
                                        "Tide Manager",
                                        "Export",
                                        "Sound Velocity Processor",
                                        "Wavrelin",
                                        "Track Import",
                                        "KVT Recording Format"};
    return action >= 1 && action <= 11 ? names[action] : "";
}

bool CHistoryItem::operator==(const CHistoryItem& o) const
{
    return action == o.action && start == o.start && end == o.end && user == o.user && comment == o.comment;
}

void CHistory::serialize_to(IArchive& a, int32_t target) const
{
    if (target != 0 && target != 1 && target != 2)
        a.raise_error(kArchiveErrorCode, kWriteTag);
    const bool v2 = target != 1;
    a.write_int32(v2 ? 2 : 1).write_int32(int32_t(items.size()));
    for (const auto& item : items)
        item.serialize_to(a, v2 ? 3 : 2);
}

void CHistory::serialize_from(IArchive& a)
{
    // Cleared before the checks, so a rejected record leaves no old items behind.
    items.clear();
    a.read_int32(version);
    if (version != 1 && version != 2)
        a.raise_error(kArchiveErrorCode, kReadTag);
    int32_t n = 0;
    a.read_int32(n);
    // The smallest item (version 1) is two int32 and two times of 16 bytes.
    CheckRecordCount(a, n, 8 + 32, kReadTag);
    for (int32_t i = 0; i < n; ++i)
    {
        CHistoryItem item;
        item.serialize_from(a);
        items.push_back(std::move(item));
    }
}

void CHistory::SetItem(const CHistoryItem& item)
{
    // Searched from the back so that the latest item is replaced; earlier repeats of the action
    // stay.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->action == item.action)
        {
            *it = item;
            return;
        }
    items.push_back(item);
}

int32_t CHistory::CountItems(int32_t action) const
{
    int32_t n = 0;
    for (const auto& item : items)
        n += item.action == action ? 1 : 0;
    return n;
}

// The pointer goes into items and may dangle once the list changes. With three matches, n 2 gives
// the second and n 5 the third; 0 and -1 never equal seen, which is at least 1 when compared.
const CHistoryItem* CHistory::FindItem(int32_t action, int32_t n) const
{
    const CHistoryItem* last = nullptr;
    int32_t seen = 0;
    for (const auto& item : items)
        if (item.action == action)
        {
            last = &item;
            if (++seen == n)
                return last;
        }
    return last;
}

void CHistory::GetItemTime(CRUXTime& time, int32_t action, int32_t kind, int32_t n) const
{
    const CHistoryItem* item = FindItem(action, n);
    if (!item)
        return;
    if (kind == 1)
        time = item->start;
    else if (kind == 2)
        time = item->end;
}

} // namespace Rux::KVT2
