// The stand-in real-time module: started by the controller with "Prefix" in
// its environment.
#include "modules/stand_in/StandInModule.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const char* prefix = std::getenv("Prefix");
    if (!prefix || !*prefix) {
        std::fprintf(stderr, "%s: no \"Prefix\" in the environment; the controller starts this program\n", argv[0]);
        return 2;
    }
    Rux::StandIn::StandInOptions options;
    if (auto error = Rux::StandIn::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error->c_str());
        return 2;
    }
    return Rux::StandIn::RunModule(prefix, options);
}
