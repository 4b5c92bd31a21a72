#include "Core/setup/echosounder/BlockParamMap.h"

#include <cstdio>

namespace
{
std::string IndexedName(const char* name, int index)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%s - %d", name, index);
    return buffer;
}
} // namespace

void CBlockParamMap::SetDefaults()
{
    clear();
    Set({BlockParameterDepth, true, "Depth", 0.0, 1000.0, 2.0});
    Set({BlockParameterRange, true, "Range", 0.0, 10000.0, 5.0});
    Set({BlockParameterSector, true, "Sector", -90.0, 90.0, 10.0});
    Set({BlockParameterQuality, true, "Quality", 0.0, 255.0, 1.0});
    Set({BlockParameterIntensity, true, "Intensity", 0.0, 65535.0, 10.0});
}

void CBlockParamMap::Load(ISettingsProvider& settings)
{
    SetDefaults();
    int count = 0;
    settings.GetInt("Number of Parameters", count, 0);
    for (int i = 0; i < count; ++i)
    {
        int kind = 0;
        if (!settings.ReadInt(IndexedName("Type", i).c_str(), kind))
            continue;
        sBlockParameter parameter;
        parameter.kind = static_cast<eBlockParameter>(kind);
        parameter.description = "??";
        CString description;
        if (settings.ReadString(IndexedName("Description", i).c_str(), description))
            parameter.description = description.GetString();
        settings.ReadDouble(IndexedName("Minimum Value", i).c_str(), parameter.minimum);
        settings.ReadDouble(IndexedName("Maximum Value", i).c_str(), parameter.maximum);
        settings.ReadDouble(IndexedName("StepSize", i).c_str(), parameter.step);
        Set(parameter);
    }
}

void CBlockParamMap::Save(ISettingsProvider& settings) const
{
    SettingsBatch batch(settings);
    settings.WriteInt("Number of Parameters", static_cast<int>(size()));
    int i = 0;
    for (const auto& [kind, parameter] : *this)
    {
        settings.WriteInt(IndexedName("Type", i).c_str(), kind);
        settings.WriteString(IndexedName("Description", i).c_str(), CString(parameter.description.c_str()));
        settings.WriteDouble(IndexedName("Minimum Value", i).c_str(), parameter.minimum);
        settings.WriteDouble(IndexedName("Maximum Value", i).c_str(), parameter.maximum);
        settings.WriteDouble(IndexedName("StepSize", i).c_str(), parameter.step);
        ++i;
    }
    batch.Commit();
}

const char* BlockParameterName(int kind)
{
    switch (kind)
    {
    case BlockParameterDepth: return "Depth";
    case BlockParameterRange: return "Range";
    case BlockParameterSector: return "Sector";
    case BlockParameterQuality: return "Quality";
    case BlockParameterIntensity: return "Intensity";
    default: return "???";
    }
}
