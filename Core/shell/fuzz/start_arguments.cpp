// Arbitrary bytes as what the program is started on: the input, cut at NUL
// bytes, is an argument vector; its last three pieces are also put into the
// environment as the starting program does. The arguments are parsed and
// applied, the environment read back, and the run mode of each parsed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/shell/StartArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Rux::Shell;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> argv{"Controller"};
    for (std::size_t start = 0; start <= input.size() && argv.size() < 64;)
    {
        const std::size_t nul = input.find('\0', start);
        argv.push_back(input.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos)
            break;
        start = nul + 1;
    }
    const char* const names[] = {kModeVariable, kDatabaseVariable, kProjectSettingsVariable};
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t k = argv.size() >= 3 ? argv.size() - 3 + i : std::size_t(i);
        if (k < argv.size())
            setenv(names[i], argv[k].c_str(), 1);
        else
            unsetenv(names[i]);
    }
    sStartValues values;
    if (ParseStartArguments(argv, values))
    {
        (void)ParseStartMode(values.mode);
        if (!ApplyStartArguments(argv))
            std::abort(); // a complete set parsed must apply
    }
    const sStartValues environment = ReadStartEnvironment();
    // A value too long is refused, never taken cut.
    bool overlong = false;
    for (const std::string* value : {&environment.mode, &environment.database, &environment.projectSettings})
        overlong = overlong || value->size() > kStartValueMax;
    if (overlong == OverlongStartValue(environment).empty())
        std::abort();
    (void)ParseStartMode(environment.mode);
    return 0;
}
