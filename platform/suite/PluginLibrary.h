#pragma once
// Plugin libraries: shared libraries of other parties that the program loads
// by name at run time (a licensed coordinate correction, user geoid models).
// A plugin is looked for in one place only, the "plugins" folder of the
// installation (found from the executable, never the current folder or a
// project folder), so a file dropped beside a project never runs as code.
// The name is a bare library name: "RDNAPTRANS2004" loads
// <installation>/plugins/libRDNAPTRANS2004.so.
#include <string>

namespace Rux::suite
{

// <installation folder>/plugins; empty when the installation folder is unknown.
std::string GetPluginFolder();

class CPluginLibrary
{
public:
    CPluginLibrary() = default;
    ~CPluginLibrary();
    CPluginLibrary(const CPluginLibrary&) = delete;
    CPluginLibrary& operator=(const CPluginLibrary&) = delete;

    // Loads lib<name>.so from the plugin folder. False, with Error() saying
    // why, when the name is not a bare name (letters, digits, '_', '-', '.';
    // no "..", no separators), the file is missing or the loader refuses it.
    // firstReport receives a line to log ("Loaded plugin ... from ...") only
    // the first time this process loads that file, else it is cleared.
    bool Load(const std::string& name, std::string* firstReport = nullptr);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    // The address of an exported C symbol, or null.
    void* Symbol(const char* name) const;
    const std::string& Path() const { return m_path; }
    const std::string& Error() const { return m_error; }

    // True when the text can name a plugin.
    static bool IsBareName(const std::string& name);

private:
    void* m_handle = nullptr;
    std::string m_path;
    std::string m_error;
};

} // namespace Rux::suite
