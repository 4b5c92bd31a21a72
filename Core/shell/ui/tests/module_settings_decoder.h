#pragma once
// What a running controller gave its modules, read from the shared memory
// the modules read by the decoder of its own (module_settings_decode.py,
// written from the byte layouts of the modules' interface, no code of the
// controller).
#include "platform/win32/IpcFolder.h"

#include <json/json.h>

#include <sys/types.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace module_settings_decoder
{
// The decoder's reading of the program's buffers; null where it could not
// read them (a buffer may be read while the program rewrites it), the
// decoder's output in text.
inline Json::Value Decode(pid_t controller, std::string& text)
{
    const std::string command = std::string(RUX_PYTHON3) + " '" + RUX_SHELL_UI_SOURCE_ROOT +
                                "/Core/worker/tests/module_settings_decode.py' '" + Rux::Win32::IpcFolder() + "' " +
                                std::to_string(controller) + " 2>&1";
    text.clear();
    if (FILE* p = ::popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            text.append(buffer, n);
        ::pclose(p);
    }
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    if (!Json::parseFromStream(builder, in, &value, &errors))
        return Json::Value();
    return value;
}

inline std::vector<Json::Value> OfRole(const Json::Value& decoded, const std::string& role)
{
    std::vector<Json::Value> out;
    for (const Json::Value& b : decoded["buffers"])
        if (b["role"].asString() == role)
            out.push_back(b);
    return out;
}

inline std::vector<int> Ints(const Json::Value& list)
{
    std::vector<int> out;
    for (const Json::Value& v : list)
        out.push_back(v.asInt());
    return out;
}
} // namespace module_settings_decoder
