// Arbitrary bytes as a database file met on disk: probe its kind and build, load
// and upgrade it (an older build is backed up beside it and saved in the current
// build), then load and save it back whole.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/TempFolder.h"
#include "libraries/database/RUXDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("db-upgrade");
    const std::string path = folder.Path() + "/Fuzz.db";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    (void)CRUXDatabase::ProbeKind(path.c_str());
    (void)CRUXDatabase::IsOlderVersion(path.c_str());
    (void)CRUXDatabase::IsCurrentVersion(path.c_str());
    (void)CRUXDatabase::IsNewerVersion(path.c_str());
    CString error;
    if (CRUXDatabase::LoadAndUpgradeText(path.c_str(), 0, error))
        (void)CRUXDatabase::Resave(path.c_str(), nullptr);
    folder.Clear();
    return 0;
}
