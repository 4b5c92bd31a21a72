#pragma once
// History files written for the tests by the history file's own writer: a
// demonstration with session and settings events, and files of one session
// command repeated.
#include "Core/session/HistoryFile.h"
#include "libraries/database/FilterDefs.h"
#include "platform/mfc/MemFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace history_sample
{
inline SYSTEMTIME Time(int hour, int minute, int second, int ms)
{
    SYSTEMTIME t{};
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 18;
    t.wDayOfWeek = 5;
    t.wHour = WORD(hour);
    t.wMinute = WORD(minute);
    t.wSecond = WORD(second);
    t.wMilliseconds = WORD(ms);
    return t;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An observation-filter list of one filter in its stored block.
inline SessionHistory::HistorySettingsList FilterList(double age)
{
    CObsFiltDefList list;
    sObsFiltDef* f = list.Adopt(CObsFiltDefList::NewRecord());
    f->key = 7;
    f->obsId = 7;
    f->filterType = 1;
    f->obsAge = age;
    CMemFile file;
    list.WriteBlock(file);
    const ULONGLONG size = file.GetLength();
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(size));
    SessionHistory::HistorySettingsList out;
    std::memcpy(&out.stored.blockType, bytes.data(), 4);
    out.stored.data.assign(bytes.begin() + 8, bytes.end());
    out.entries = list.GetCount();
    return out;
}

// Play, Record, an observation-filter change, Man Over Board, Stop.
inline std::vector<uint8_t> Demonstration(const std::string& path)
{
    {
        SessionHistory::CHistoryFile file;
        file.Open(path, SessionHistory::CHistoryFile::Write, Time(9, 30, 15, 250), 100, "Template.db");
        file.WriteDefinitions({});
        file.WriteEvent(102, Time(9, 31, 0, 120), 101, "Template.db");
        file.WriteEvent(103, Time(9, 31, 5, 0), 102, "Line1.db");
        file.WriteSettingsEvent(4, FilterList(2.0), FilterList(1.0), true, Time(9, 32, 10, 990), 110, "Line1.db");
        file.WriteEvent(111, Time(9, 33, 0, 0), 120, "Line 1");
        file.WriteEvent(105, Time(9, 34, 59, 999), 130, "Line1.db");
        file.Close();
    }
    return ReadBytes(path);
}

// One session command per code, a second apart.
inline std::vector<uint8_t> SessionEvents(const std::string& path, const std::vector<unsigned>& codes)
{
    {
        SessionHistory::CHistoryFile file;
        file.Open(path, SessionHistory::CHistoryFile::Write, Time(8, 0, 0, 0), 1, "Template.db");
        file.WriteDefinitions({});
        for (size_t i = 0; i < codes.size(); ++i)
            file.WriteEvent(codes[i], Time(8 + int(i / 3600), int(i / 60 % 60), int(i % 60), 0), int32_t(i + 2),
                            "Data.db");
        file.Close();
    }
    return ReadBytes(path);
}
} // namespace history_sample
