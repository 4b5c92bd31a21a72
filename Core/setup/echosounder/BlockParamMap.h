#pragma once
// Quick-blocking parameters: for each kind of blocking window the quick
// blocking page can step (depth, range, sector, quality, intensity), the
// title it shows, the bounds a limit may be stepped within and the size of
// one step. They are the operator's preference, kept per user in the
// settings store under "Quick Blocking Setup"; the page and the setup dialog
// each work on their own copy.
#include "libraries/core/SettingsProvider.h"

#include <cstdint>
#include <map>
#include <string>

enum eBlockParameter : int32_t
{
    BlockParameterNone = 0,
    BlockParameterDepth = 1,
    BlockParameterRange = 2,
    BlockParameterSector = 3,
    BlockParameterQuality = 4,
    BlockParameterIntensity = 5,
};
static_assert(sizeof(eBlockParameter) == 4);

struct sBlockParameter
{
    eBlockParameter kind = BlockParameterNone;
    // Whether the page shows it; set from the echosounder definition, never stored.
    bool enabled = true;
    std::string description;
    double minimum = 0.0;
    double maximum = 100.0;
    double step = 2.0;
    bool operator==(const sBlockParameter&) const = default;
};

class CBlockParamMap : public std::map<eBlockParameter, sBlockParameter>
{
public:
    // The settings section the page and its setup keep their values in.
    static constexpr const char* kSection = "Quick Blocking Setup";
    static constexpr const char* kRowHeight = "Row Height";
    static constexpr int kDefaultRowHeight = 30;

    CBlockParamMap() { SetDefaults(); }
    CBlockParamMap(const CBlockParamMap&) = default;
    CBlockParamMap& operator=(const CBlockParamMap&) = default;
    virtual ~CBlockParamMap() = default;

    // Exactly the five defaults.
    void SetDefaults();
    // Inserts under the parameter's kind or overwrites that entry.
    void Set(const sBlockParameter& parameter) { (*this)[parameter.kind] = parameter; }
    // Replaces the content by the defaults overwritten with the stored
    // entries; missing values keep their fallbacks.
    void Load(ISettingsProvider& settings);
    // Writes the entries in ascending kind (the enabled flags are not kept).
    void Save(ISettingsProvider& settings) const;
};

// The name a kind is listed under ("???" for an unknown one).
const char* BlockParameterName(int kind);
