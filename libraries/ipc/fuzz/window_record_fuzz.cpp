// Arbitrary bytes as a display-window channel record, as a broken or hostile
// display may leave it: reading never runs past the record and hands back a
// bounded title.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "libraries/ipc/DisplayWindowChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    alignas(dm::sDisplayWindowRecord) unsigned char bytes[sizeof(dm::sDisplayWindowRecord)] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    auto* record = reinterpret_cast<dm::sDisplayWindowRecord*>(bytes);
    // The stored sequence may be odd (a writer that died mid-write): the
    // reader must give up, not spin for ever.
    dm::DisplayWindowState state;
    if (dm::ReadWindowState(*record, state))
    {
        if (state.title.size() >= static_cast<size_t>(dm::sDisplayWindowRecord::kTitleBytes))
            std::abort();
        if (record->magic != dm::sDisplayWindowRecord::kMagic)
            std::abort();
    }
    // Requests pushed onto whatever head the record holds stay in the ring.
    record->requestLock.store(0);
    dm::PushWindowRequest(*record, dm::sWindowRequest{dm::WREQ_PLACEMENT, 1, RECT{1, 2, 3, 4}});
    return 0;
}
