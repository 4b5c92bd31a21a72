// Arbitrary bytes as the request queue of a display's window record, as a
// broken or hostile requester may leave it (lock word, head count and the ring
// of requests): the display takes every request it finds and applies the
// placements as a display does; taking ends and the published state stays one
// the controller reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "libraries/ipc/DisplayWindowChannel.h"
#include "fuzz/TempFolder.h"
#include "platform/win32/NamedObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RuxFuzzTempFolder folder("window-requests");
    static const bool ready = [] {
        if (!std::getenv("RUX_IPC_DIR"))
            setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1);
        return true;
    }();
    (void)ready;
    dm::CDisplayWindowPublisher window("Fuzz display", RECT{10, 20, 300, 200}, 1);
    auto file = Rux::Win32::SharedFile::OpenExisting("DisplayWindow", std::to_string(::getpid()));
    if (!file || file->size() < sizeof(dm::sDisplayWindowRecord))
        return 0;
    // The requesters' part of the record: from the lock word to the end.
    constexpr size_t kQueue = offsetof(dm::sDisplayWindowRecord, requestLock);
    std::memcpy(static_cast<char*>(file->data()) + kQueue, data,
                std::min(size, sizeof(dm::sDisplayWindowRecord) - kQueue));
    dm::sWindowRequest request;
    for (int taken = 0; window.TakeRequest(request); ++taken)
    {
        if (taken >= dm::sDisplayWindowRecord::kRequestSlots)
            std::abort(); // more requests than the ring holds
        if (request.kind == dm::WREQ_OPERATOR_CLOSE)
            break;
        if (request.showCmd >= 1 && request.showCmd <= 3)
            window.Publish(true, request.showCmd, request.rect);
    }
    dm::DisplayWindowState state;
    if (!dm::ReadWindowState(*static_cast<const dm::sDisplayWindowRecord*>(file->data()), state))
        std::abort();
    return 0;
}
