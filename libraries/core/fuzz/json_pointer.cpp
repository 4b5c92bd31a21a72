// JSON parser with pointers and schema enumerations: the first line is a
// pointer (also a schema path), the rest a JSON document.
#include "libraries/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t nl = text.find('\n');
    const std::string pointer = text.substr(0, nl);
    const std::string json = nl == std::string::npos ? std::string() : text.substr(nl + 1);
    try
    {
        Json::Value root = Rux::Json::Parse(json);
        Rux::Json::ToString(root);
        try
        {
            Rux::Json::ToString(Rux::Json::Find(root, pointer));
        }
        catch (const std::exception&)
        {}
        try
        {
            Rux::Json::Enumeration e = Rux::Json::Enumeration::FromSchema(root, pointer);
            if (!e.Entries().empty())
                e.ValueOf(e.Entries().front().first);
        }
        catch (const std::exception&)
        {}
        Json::Value copy = root;
        Rux::Json::Resolve(copy, pointer, true) = 1;
        Rux::Json::ToString(copy);
    }
    catch (const std::exception&)
    {}
    return 0;
}
