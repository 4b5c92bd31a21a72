// Loads a settings file and reads, rewrites and reloads what it holds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/core/RUXSettings.h"
#include "libraries/core/XMLSettings.h"

// Runs one input through load, typed reads and rewrite. An input that fails to load ends the run
// at once with 0, the value libFuzzer expects from a normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy adds the terminating NUL that c_str() relies on. An input with a zero byte inside
    // is loaded only up to that byte.
    std::string text(reinterpret_cast<const char*>(data), size);
    CRUXSettings store("Displays", "Fuzz", "General");
    if (!store.GetDocument().LoadXml(text.c_str()))
        return 0;
    const Rux::SettingsXml::Document* doc = store.GetDocument().GetDocument();
    // Every value of the first section levels, through every typed read.
    std::vector<std::pair<std::string, std::string>> values;
    if (const auto* root = doc->Root())
        for (const auto& section : root->Children())
            for (const auto& sub : section->Children())
                for (const auto& value : sub->Children())
                    values.emplace_back(section->Name() + "/" + sub->Name(), value->Name());
    for (const auto& [path, name] : values)
    {
        // SetSection gets the part after the slash and ReadStringList below the whole path: for
        // "A/B" they get "B" and "A/B".
        store.SetSection(path.substr(path.find('/') + 1).c_str());
        int i = 0;
        double d = 0;
        bool b = false;
        CString s;
        CByteArray a;
        // Each value goes through each typed read whatever its text holds, so mismatched types are
        // exercised too.
        store.ReadInt(name.c_str(), i);
        store.ReadDouble(name.c_str(), d);
        store.ReadBool(name.c_str(), b);
        store.ReadString(name.c_str(), s);
        store.ReadByteArray(name.c_str(), a);
        std::vector<CString> list;
        store.GetDocument().ReadStringList(path.c_str(), name.c_str(), list);
    }
    CString out;
    if (store.GetDocument().GetXml(out))
    {
        CXMLSettings again;
        if (!again.LoadXml(out))
            __builtin_trap(); // what we write must load
    }
    return 0;
}
