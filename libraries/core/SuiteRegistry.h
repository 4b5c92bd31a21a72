#pragma once
// Machine-wide facts of the suite kept in the registry: installation folders
// of sibling products, the Dastrun data folder, and the one-time copy of the
// previous version's settings.
#include <array>
#include <string>

#include "libraries/core/RUXRegistry.h"

// A version text with its first four numbers, for ordering subkeys named
// after versions ("8.10" is above "8.2").
struct VersionKey
{
    VersionKey() = default;
    explicit VersionKey(const std::string& text);

    bool operator<(const std::string& other) const;
    bool operator<(const VersionKey& other) const { return numbers < other.numbers; }

    std::string text;
    std::array<int32_t, 4> numbers{};
};

// The installation folder of the highest installed version in
// [minimum, maximum) (empty bounds are open). Only product 10 (Halvenor) is
// served; any other raises std::invalid_argument.
CString GetProductInstallFolder(int product, LPCTSTR minimumVersion, LPCTSTR maximumVersion);

bool GetDastrunMachineDataFolder(CString& folder);
bool GetDastrunDataFolder(CString& folder);
bool SetDastrunDataFolder(LPCTSTR folder);
bool GetDastrunInstallFolder(CString& folder);

bool RegistrySettingsExist(LPCTSTR name, int product, int component);
void CopyPreviousVersionSettings(int product);
