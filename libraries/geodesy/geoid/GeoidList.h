#pragma once
// The height models the program offers: the geoid models and the level
// models of the geoid-model catalogue between the built-in ones, filtered to
// the usable ones or to one selected geoid model, and enumerated by number.
// A list is short-lived: made, read and dropped by whoever needs the models.
#include <cstddef>
#include <vector>

#include "libraries/geodesy/geoid/GeoidInfo.h"

class CGeoidList
{
public:
    // mode: 0 geoid models, 1 level models, 2 geoid then level models.
    CGeoidList(int mode, int minId, int selectedGeoidId, int usableOnly);
    ~CGeoidList() = default;
    CGeoidList(const CGeoidList&) = delete;
    CGeoidList& operator=(const CGeoidList&) = delete;

    bool LoadFromCatalogue();
    void FilterModels();
    int GetFirstId();
    int GetNextId();
    static bool IsValidId(int modelNumber) { return modelNumber >= 0; }

    int Mode;
    int MinId;
    int SelectedGeoidId;
    int UsableOnly;
    std::vector<CGeoidInfo> GeoidModels;
    std::vector<CGeoidInfo> LevelModels;
    std::size_t GeoidCursor = 0;
    std::size_t LevelCursor = 0;

private:
    // The library stays started while the list lives.
    GeoidCatalogueUse m_library;
};
