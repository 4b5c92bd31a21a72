// The block directory of a database file as text, followed by its history.
#include <cinttypes>
#include <cstring>

#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HisList.h"
#include "platform/mfc/File.h"

// Shows the stored count first, then lists headers up to the end of the file, so there can be more
// block lines than the count says. Retired blocks appear as type 0. The caller's file position is
// not kept.
void DbDescribeBlocks(CFile& file, std::vector<CString>& lines)
{
    lines.clear();
    CString line;
    line.Format("---------- RUX File contains %d blocks ----------", DbGetBlockCount(file));
    lines.push_back(line);

    if (DbGetBlockCount(file) > 0)
    {
        const uint64_t fileLength = file.GetLength();
        file.Seek(4, CFile::begin);
        sDbBlockHeader header;
        // The position is tested first because a damaged length may have moved it past the end.
        while (file.GetPosition() + 8 <= fileLength && file.Read(&header, sizeof header) == sizeof header)
        {
            // The offset shown is that of the data, 8 bytes behind the header, so the first block
            // shows 12.
            const unsigned long long dataStart = file.GetPosition();
            // Type and length print as signed numbers: a damaged type of
            // 0xFFFFFFFF reads -1, as the directory has always shown it.
            line.Format(" Block Id %d '%s' Offset %llu Size %d", int32_t(header.type),
                        static_cast<const char*>(DbBlockTypeName(header.type)), dataStart, int32_t(header.length));
            lines.push_back(line);
            file.Seek(int64_t(header.length), CFile::current);
        }
    }

    CHisList history;
    history.Load(file);
    lines.push_back(CString("---------- History list -------------------------"));
    // Entry 0 is left out of the list.
    for (int i = 1; i < CHisList::kEntryCount; ++i)
    {
        const sHisEntry* e = history.GetEntry(i);
        // Version 0 marks an entry as empty, so its times are never converted.
        if (e->version == 0)
            continue;
        const CString start = FormatTimeOfDay(CRUXTime(SystemTimeToMjdTime(e->start)), 3, ':');
        const CString end = FormatTimeOfDay(CRUXTime(SystemTimeToMjdTime(e->end)), 3, ':');
        line.Format("%2d: version %d, action %d, start time %s", i, e->version, e->action,
                    static_cast<const char*>(start));
        lines.push_back(line);
        // The texts are bounded by their fields even without a terminator.
        const std::string user(e->user, strnlen(e->user, sizeof e->user));
        // For a full field without a terminator strnlen returns the field size, so the copy ends
        // there and c_str() supplies the terminator that %s needs.
        const std::string comment(e->comment, strnlen(e->comment, sizeof e->comment));
        line.Format("       end time %s, user %s, comment %s", static_cast<const char*>(end), user.c_str(),
                    comment.c_str());
        lines.push_back(line);
    }
    lines.push_back(CString("---------- RUX File end -------------------------"));
}
