// A controller's answers to hot-key presses read from arbitrary bytes, as a
// presser reads them from a record a faulty or foreign process wrote: every
// read is either no answer yet or a known shape, its text terminated within
// its slot, and a slot that names another press is never read as this one's.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/TempFolder.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/NamedObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Suite;
    static RuxFuzzTempFolder folder("key-answers");
    static const bool inFolder = ::setenv("RUX_IPC_DIR", (folder.Path() + "/objects").c_str(), 1) == 0;
    (void)inFolder;
    // A controller of a process id no other run has: the bytes are this run's.
    static unsigned long controller = 4000000;
    ++controller;
    const std::string name = "KEYANSWER_" + std::to_string(controller);
    std::unique_ptr<Rux::Win32::SharedFile> record;
    try
    {
        record = Rux::Win32::SharedFile::OpenOrCreate(
            "kha", name, sizeof(sHotKeyAnswerRecord),
            [&](void* bytes, size_t room) { std::memcpy(bytes, data, size < room ? size : room); });
    }
    catch (const std::exception&)
    {
        return 0;
    }
    record->SetRemoveOnLastClose(true);
    const std::unique_ptr<CHotKeyAnswers> answers = CHotKeyAnswers::Open(controller);
    if (!answers)
        std::abort();
    const auto* slots = static_cast<const sHotKeyAnswerRecord*>(record->data());
    for (uint32_t i = 0; i < kHotKeyAnswerSlots; ++i)
    {
        // The ticket the slot names, and the one a slot's round before it.
        const uint32_t stamp = slots->answer[i].stamp.load();
        for (const uint32_t ticket : {stamp - 1, stamp - 1 - kHotKeyAnswerSlots, i})
        {
            const std::optional<sHotKeyAnswer> a = answers->Read(ticket);
            if (!a)
                continue;
            if (a->text.size() >= sizeof slots->answer[i].text)
                std::abort();
            // An answer read as the press's own comes from a slot stamped
            // with its ticket.
            const sHotKeyAnswerSlot& slot = slots->answer[ticket % kHotKeyAnswerSlots];
            if (slot.stamp.load() != ticket + 1 && a->state != eHotKeyAnswer::NotDone)
                std::abort();
        }
    }
    return 0;
}
