// Helper process of the result tests: the controller's side of the anchor result
// buffer. Waits for a set in "ANCHOR_RES_BUFFER", loads it and compares it with
// the fixture set: exit 0 when equal, 1 when not, 2 when nothing arrived.
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/marine/tests/results_fixture.h"

#include <string>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: rux_anchor_results_peer\n\nTest helper: waits for an anchor result set in "
                    "ANCHOR_RES_BUFFER and compares it with the fixture (exit 0 equal, 1 not, 2 none).\n");
        return 0;
    }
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
