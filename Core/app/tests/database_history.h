#pragma once
// The history entry of one kind that a database file holds, read straight
// from the file, for tests that check which session's save a file carries.
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"

#include <string>
#include <tuple>

namespace database_history
{
// False when the file cannot be read or holds no entry of the kind.
inline bool HistoryEntry(const std::string& path, int kind, sHisEntry& entry)
{
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CRUXDatabase loader;
    loader.Attach(&header, &history, &systems);
    if (!loader.LoadFile(path.c_str(), false, 0, 0))
        return false;
    const sHisEntry* e = history.GetEntry(kind);
    if (!e || e->action != kind)
        return false;
    entry = *e;
    return true;
}

// A time in the order times compare.
inline auto Ordered(const SYSTEMTIME& t)
{
    return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}
} // namespace database_history
