// Arbitrary bytes as a whole survey database: open, read the header, load
// every list and the settings blocks, save a copy of what was loaded, and
// save it over the input itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz/TempFolder.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/HisList.h"
#include "libraries/database/ModuleSettingsBlocks.h"
#include "libraries/database/RUXDatabase.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ipc/MonitorSettings.h"
#include "libraries/ipc/TideSettingsContainer.h"
#include "platform/mfc/File.h"

namespace
{

// The input as a file the database object can open by path.
struct InputFile
{
    int fd = -1;
    std::string path;
    InputFile(const uint8_t* data, size_t size)
    {
        fd = ::memfd_create("db_load_fuzz", 0);
        if (fd < 0)
            return;
        size_t done = 0;
        while (done < size)
        {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0)
                break;
            done += size_t(n);
        }
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~InputFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputFile input(data, size);
    if (input.fd < 0)
        return 0;
    CHdrList header;
    CHisList history;
    CSysDefList systems;
    CDbSettingsBlocks settings;
    {
        CRUXDatabase db;
        if (db.Open(input.path.c_str(), true, false, 0))
        {
            sDbStorageRecord storage;
            int count = 0, kind = 0;
            unsigned build = 0;
            db.ReadHeader(0, &header, &history, &systems, &storage, &count, &build, &kind, CRUXDatabase::LoadUpgrade1);
        }
    }
    // The module settings blocks as their objects.
    {
        CFile file;
        if (file.Open(input.path.c_str(), CFile::modeRead))
        {
            try
            {
                Rux::Adcp::AdcpSettingsMap adcp;
                ReadAdcpSettingsBlock(file, adcp);
                Rux::Monitor::CMonitorSettingsCollection monitors;
                ReadMonitorSettingsBlock(file, monitors);
                Rux::Tides::CTideSettingsContainer tides;
                ReadTideSettingsBlock(file, tides);
            }
            catch (const CFileException&)
            {}
        }
    }
    CRUXDatabase db;
    db.Attach(&header, &history, &systems);
    db.AttachSettings(&settings);
    for (UINT flags : {0u, UINT(CRUXDatabase::LoadUpgrade2)})
    {
        if (!db.LoadFile(input.path.c_str(), false, 0, flags))
            return 0;
    }
    // What loaded can be written and read again: a copy in a folder of the
    // process's own (a save writes beside the file and renames).
    static RuxFuzzTempFolder scratch("db-load");
    const std::string& folder = scratch.Path();
    const std::string outPath = folder + "/copy.db";
    ::unlink(outPath.c_str());
    db.SaveFile(outPath.c_str(), false, 0);
    CRUXDatabase reread;
    CHdrList header2;
    CHisList history2;
    CSysDefList systems2;
    CDbSettingsBlocks settings2;
    reread.Attach(&header2, &history2, &systems2);
    reread.AttachSettings(&settings2);
    reread.LoadFile(outPath.c_str(), false, 0, 0);
    ::unlink(outPath.c_str());

    // The same lists saved over a copy of the input itself: a file with
    // events is saved in place, walking whatever frame it came with.
    const std::string inPlacePath = folder + "/in-place.db";
    if (FILE* f = std::fopen(inPlacePath.c_str(), "wb"))
    {
        const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
        std::fclose(f);
        if (written && db.SaveFile(inPlacePath.c_str(), false, 0))
        {
            CRUXDatabase again;
            CHdrList header3;
            CHisList history3;
            CSysDefList systems3;
            CDbSettingsBlocks settings3;
            again.Attach(&header3, &history3, &systems3);
            again.AttachSettings(&settings3);
            again.LoadFile(inPlacePath.c_str(), false, 0, 0);
        }
    }
    scratch.Clear();
    return 0;
}
