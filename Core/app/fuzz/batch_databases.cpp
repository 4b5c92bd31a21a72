// Arbitrary bytes as the recorded databases of a processing run: the first
// byte answers the upgrade question, the next two give the length of the first
// file, the rest is the second file (the third entry names the first file
// again, so that a chain can form). The batch is built, ordered and chained,
// its replay window walked, and its format check run.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/app/BatchDatabases.h"
#include "fuzz/TempFolder.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/win32/MessageBox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static RuxFuzzTempFolder folder("batch");
    const uint8_t answer = data[0];
    uint16_t first = 0;
    std::memcpy(&first, data + 1, 2);
    data += 3;
    size -= 3;
    const size_t split = std::min<size_t>(first, size);
    const std::vector<std::string> paths = {folder.Path() + "/First.db", folder.Path() + "/Second.db",
                                            folder.Path() + "/First.db"};
    std::ofstream(paths[0], std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(split));
    std::ofstream(paths[1], std::ios::binary)
        .write(reinterpret_cast<const char*>(data + split), std::streamsize(size - split));

    CCtrlBatch batch;
    Rux::App::BuildBatchList(batch, paths);
    batch.SetWindow(batch.GetStartTime(), batch.GetEndTime());
    batch.UpdatePlayed(batch.GetStartTime() + (batch.GetEndTime() - batch.GetStartTime()) / 2);
    (void)batch.GetFirstFix();
    (void)batch.GetLastFix();
    Rux::App::sBatchCheckHooks hooks;
    static const int kAnswers[] = {IDYES, IDNO, IDYESTOALL, IDCANCEL};
    hooks.askUpgrade = [answer](const std::string&) { return kAnswers[answer % 4]; };
    hooks.upgrade = [answer](const std::string&) { return (answer & 4) != 0; };
    hooks.refuse = [](const std::string&) {};
    (void)Rux::App::CheckBatchDatabases(batch, hooks);
    folder.Clear();
    return 0;
}
