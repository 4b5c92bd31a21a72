// Linked into every entry point built for libFuzzer: the fuzzing run works in
// a home, a temporary folder and a named-objects folder of its own
// (cmake/private_run.h), made before the entry point's static objects and
// before libFuzzer starts, as the replays and the test programs do. An entry
// point that reads the settings of whoever runs it (the user's settings store)
// then reads the run's own, empty one.
#include <cstdlib>

#include "cmake/private_run.h"

namespace
{
__attribute__((constructor(101))) void UsePrivateFolders()
{
    rux_private_run::Start("fuzz", rux_private_run::eObjects::ObjectsFolder);
    std::atexit(rux_private_run::Remove);
}
} // namespace
