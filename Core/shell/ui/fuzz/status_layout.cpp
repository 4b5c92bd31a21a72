// The user-defined status layout file over arbitrary bytes: a file that reads
// writes back to the same contents, and its rows build for every item id.
#include "Core/shell/ui/StatusLayoutTemplate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Rux::Shell::sStatusLayoutContent content;
    if (!Rux::Shell::ParseStatusLayout(text, content))
        return 0;
    if (content.items.size() > Rux::Shell::kStatusLayoutMaxItems)
        std::abort();
    Rux::Shell::sStatusLayoutContent back;
    if (!Rux::Shell::ParseStatusLayout(Rux::Shell::FormatStatusLayout(content), back) || back.items != content.items ||
        back.kind != content.kind || back.layout != content.layout)
        std::abort();
    Rux::Shell::sStatusInputs online;
    online.battery = true;
    online.echosounder = true;
    Rux::Shell::BuildUserRows(content.items, online);
    Rux::Shell::sStatusInputs replay;
    replay.state = Rux::Shell::kStateReplayPlaying;
    replay.onlineColouring = false;
    replay.replayProgress = 50;
    Rux::Shell::BuildUserRows(content.items, replay);
    return 0;
}
