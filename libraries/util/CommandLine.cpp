/*
 * Converts between argument collections and command line text of the form --name="value".
 * Formatting maps keys to names and then writes the named pairs; parsing text goes the other way,
 * reading named pairs first and keeping those whose name has a key. The overload for separate
 * arguments skips the text parser and splits each argument itself.
 */
#include "libraries/util/CommandLine.h"

#include <stdexcept>

namespace
{

// Indexed by eCmdLineParamKey, so the order must match the enumerator values. A further name also
// needs the range test in FormatCommandLineArgs and the loop bound in CmdLineParamKeyFromName
// raised.
const char* const kKeyNames[] = {"mode", "database", "project-settings", "export-format"};
const char* const kNotAKey = "Supplied argument is not part of eCmdLineParamKey";

bool is_classic_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string FormatCommandLineArgs(const KeyedArgs& args)
{
    NamedArgs named;
    for (const auto& [key, value] : args)
    {
        if (static_cast<int>(key) < 0 || static_cast<int>(key) > 3)
            throw std::invalid_argument(kNotAKey);
        named[kKeyNames[key]] = value;
    }
    std::string out;
    FormatNamedArgs(named, out);
    return out;
}

void FormatNamedArgs(const NamedArgs& args, std::string& output)
{
    output.clear();
    for (const auto& [name, value] : args)
    {
        // The format has no escape for quotes, and the parser would end the value at the first
        // one.
        if (name.find('"') != std::string::npos || value.find('"') != std::string::npos)
        {
            output.clear();
            throw std::invalid_argument("One of the arguments names and/or values contains a quote (\")");
        }
        output += "--" + name + "=\"" + value + "\" ";
    }
    while (!output.empty() && is_classic_space(output.back()))
        output.pop_back();
}

void ParseNamedArgs(const std::string& text, NamedArgs& result)
{
    result.clear();
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t dashes = text.find("--", pos);
        if (dashes == std::string::npos)
            break;
        size_t nameStart = dashes + 2;
        size_t eq = text.find('=', nameStart);
        if (eq == std::string::npos)
            break;
        std::string name = text.substr(nameStart, eq - nameStart);
        std::string value;
        size_t valueStart = eq + 1;
        if (valueStart < text.size() && text[valueStart] == '"')
        {
            // A quoted value may contain "--" and '=', since only the closing quote ends it;
            // without one, the rest of the text is the value.
            size_t close = text.find('"', valueStart + 1);
            if (close == std::string::npos)
            {
                value = text.substr(valueStart + 1);
                pos = text.size();
            }
            else
            {
                value = text.substr(valueStart + 1, close - valueStart - 1);
                pos = close;
            }
        }
        else
        {
            // An unquoted value runs up to the next "--", including any blanks in front of it.
            size_t next = text.find("--", valueStart);
            if (next == std::string::npos)
            {
                value = text.substr(valueStart);
                pos = text.size();
            }
            else
            {
                value = text.substr(valueStart, next - valueStart);
                pos = next;
            }
        }
        // A repeated name keeps its last value.
        result[name] = value;
    }
}

// Unlike ParseNamedArgs, adds to result without clearing it: keys found in the text are
// overwritten and others stay.
void ParseCommandLineArgs(const std::string& text, KeyedArgs& result)
{
    NamedArgs named;
    ParseNamedArgs(text, named);
    for (const auto& [name, value] : named)
    {
        try
        {
            result[CmdLineParamKeyFromName(name)] = value;
        }
        catch (const std::invalid_argument&)
        {
            // names outside the table are not ours
        }
    }
}

void ParseCommandLineArgs(const std::vector<std::string>& argv, KeyedArgs& result)
{
    for (const std::string& arg : argv)
    {
        if (arg.compare(0, 2, "--") != 0)
            continue;
        size_t eq = arg.find('=');
        if (eq == std::string::npos)
            continue;
        std::string value = arg.substr(eq + 1);
        // The length test keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        try
        {
            // For "--mode=x" the '=' is at 6, so 4 characters from index 2 give "mode". Unknown
            // names throw and are skipped.
            result[CmdLineParamKeyFromName(arg.substr(2, eq - 2))] = value;
        }
        catch (const std::invalid_argument&)
        {}
    }
}

// The match is exact, including case; callers that parse rely on the exception to recognise
// foreign names.
eCmdLineParamKey CmdLineParamKeyFromName(const std::string& name)
{
    for (int i = 0; i < 4; ++i)
        if (name == kKeyNames[i])
            return static_cast<eCmdLineParamKey>(i);
    throw std::invalid_argument(kNotAKey);
}
