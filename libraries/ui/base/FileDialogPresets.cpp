#include "libraries/ui/base/FileDialogPresets.h"

#include "libraries/util/Paths.h"

#include <sstream>

namespace
{
std::string PresetTrim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}
} // namespace

void ApplyProjectFileType(sFileDialogPresets& presets, const Rux::IProjectFileTypes* project, DWORD fileType,
                          bool allowBrowsing, bool setFilter)
{
    presets.fileType = fileType;
    presets.allowBrowsing = allowBrowsing;
    if (!project)
        return;
    if (!allowBrowsing)
        presets.fileName = GetFileNameFromPath(presets.fileName, false);
    presets.initialFolder = project->GetFolder(fileType, false);
    presets.defaultExtension = project->GetDefaultExtension(fileType);
    if (setFilter)
        presets.filter = project->GetFileDialogFilter(fileType, false);
}

void ApplyInitialFolder(sFileDialogPresets& presets, const CString& folder, bool allowBrowsing)
{
    presets.fileType = 0;
    presets.allowBrowsing = allowBrowsing;
    if (!allowBrowsing)
        presets.fileName = GetFileNameFromPath(presets.fileName, false);
    presets.initialFolder = folder;
}

std::vector<std::string> FileDialogNameFilters(const CString& filter)
{
    std::vector<std::string> fields;
    {
        std::string field;
        for (char c : filter.str())
        {
            if (c == '|' || c == '\0')
            {
                fields.push_back(field);
                field.clear();
            }
            else
                field.push_back(c);
        }
        if (!field.empty())
            fields.push_back(field);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
    {
        std::string description = PresetTrim(fields[i]);
        std::vector<std::string> patterns;
        std::stringstream list(fields[i + 1]);
        std::string pattern;
        while (std::getline(list, pattern, ';'))
        {
            pattern = PresetTrim(pattern);
            if (!pattern.empty())
                patterns.push_back(pattern);
        }
        if (description.empty() && patterns.empty())
            break; // the empty pair that ends a filter
        if (patterns.empty())
            continue;
        // The description's own "(patterns)" gives way to the real list, so
        // that the dialog filters by exactly the patterns of the pair.
        const auto open = description.rfind(" (");
        if (open != std::string::npos && description.back() == ')')
            description.erase(open);
        std::string joined;
        for (const auto& p : patterns)
            joined += (joined.empty() ? "" : " ") + p;
        out.push_back(description + " (" + joined + ")");
    }
    return out;
}
