// Helper process of the result tests: the controller's side of the anchor result
// buffer. Waits for a set in "ANCHOR_RES_BUFFER", loads it and compares it with
// the fixture set: exit 0 when equal, 1 when not, 2 when nothing arrived.
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/marine/tests/results_fixture.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    CAnchorResultBuffer buffer;
    while (std::chrono::steady_clock::now() < until)
    {
        if (buffer.GetState() == CIpcObjectBuffer::OpenForReading || buffer.OpenReader())
        {
            Rux::Anchor::AnchorHandlingResults set;
            bool changed = false;
            if (buffer.Read(set, &changed) && changed)
            {
                if (set == marine_test::Results())
                    return 0;
                std::fprintf(stderr, "anchor_results_peer: the set differs (%zu anchors)\n", set.anchors.size());
                return 1;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 2;
}
