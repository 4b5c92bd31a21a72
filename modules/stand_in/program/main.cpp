// The stand-in real-time module and display program: started by the
// controller with "Prefix" in its environment. Started with a display's
// arguments (title and set folder) it runs as a display; started with
// "--time-sync <buffer>" it runs as a timing receiver's driver.
//
// A module started by the controller gets only its role; a test that runs the
// real program gives every module further options through the environment
// ("RUX_STAND_IN_ARGS", words separated by blanks, read before the command
// line's own).
#include "modules/stand_in/StandInDisplay.h"
#include "modules/stand_in/StandInModule.h"
#include "modules/stand_in/StandInTimeSync.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: Prefix=<name> %s [module options | TITLE SET-FOLDER | --time-sync BUFFER]\n"
                    "\n"
                    "The stand-in real-time module, display and timing driver program: the Controller\n"
                    "starts it with the module's \"Prefix\" in the environment.\n",
                    argv[0]);
        return 0;
    }
    const char* prefix = std::getenv("Prefix");
    if (!prefix || !*prefix)
    {
        std::fprintf(stderr, "%s: no \"Prefix\" in the environment; the controller starts this program\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (Rux::StandIn::IsTimeSyncInvocation(args))
    {
        Rux::StandIn::TimeSyncOptions timeSync;
        if (auto error = Rux::StandIn::ParseTimeSyncOptions(args, timeSync))
        {
            std::fprintf(stderr, "%s: %s\n", argv[0], error->c_str());
            return 2;
        }
        return Rux::StandIn::RunTimeSync(prefix, timeSync);
    }
    if (Rux::StandIn::IsDisplayInvocation(args))
        return Rux::StandIn::RunDisplay(prefix, argv[0], args);
    std::vector<std::string> moduleArgs;
    if (const char* extra = std::getenv("RUX_STAND_IN_ARGS"))
        moduleArgs = Rux::StandIn::SplitWords(extra);
    moduleArgs.insert(moduleArgs.end(), args.begin(), args.end());
    Rux::StandIn::StandInOptions options;
    if (auto error = Rux::StandIn::ParseOptions(moduleArgs, options))
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], error->c_str());
        return 2;
    }
    // "ROLE:options" gives the options to the module of that role only (a
    // test's slow recorder among modules that answer at once).
    if (const char* forRole = std::getenv("RUX_STAND_IN_ROLE_ARGS"))
    {
        const std::string text = forRole;
        const size_t colon = text.find(':');
        if (colon != std::string::npos && text.substr(0, colon) == options.role)
        {
            const std::vector<std::string> extra = Rux::StandIn::SplitWords(text.substr(colon + 1));
            moduleArgs.insert(moduleArgs.begin(), extra.begin(), extra.end());
            options = Rux::StandIn::StandInOptions();
            if (auto error = Rux::StandIn::ParseOptions(moduleArgs, options))
            {
                std::fprintf(stderr, "%s: %s\n", argv[0], error->c_str());
                return 2;
            }
        }
    }
    return Rux::StandIn::RunModule(prefix, options);
}
