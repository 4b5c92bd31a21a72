#pragma once
// The choice lists of the geodetic settings: datums and grids of a
// definition, projection and local-grid types, height models and model
// files. Each item carries the value the settings read back as its item
// data; every filler empties the list first (the Insert... functions do not)
// and answers whether the list holds an item afterwards, false for no list.
#include <string>
#include <vector>

#include "libraries/ui/base/ChoiceList.h"

struct sDatumTrafoDef;

bool FillDatumCombo(CChoiceList* combo, const sDatumTrafoDef* def);
bool FillGridCombo(CChoiceList* combo, const sDatumTrafoDef* def);
bool FillProjectionTypeCombo(CChoiceList* combo);
// The projection type at a 1-based position of the projection list; -1 elsewhere.
int ProjectionTypeFromListPosition(int position);
bool FillLocalGridTypeCombo(CChoiceList* combo);

// Height-model categories of the catalogue.
inline constexpr int kHeightModelCategoryAll = 2;
inline constexpr int kHeightModelCategoryGeoid = 0;
inline constexpr int kHeightModelCategoryLevel = 1;
// The models of one category by their first names; the selected model's item is selected.
bool FillGeoidModelCombo(CChoiceList* combo, int category, int selection);
// The files of a folder with one of the extensions (any case), data 1, 2, ...;
// one item with data -1 when there are none. The working directory stays.
bool FillFileCombo(CChoiceList* combo, const std::string& folder, const std::vector<std::string>& extensions,
                   bool fullPaths);

bool InsertSurveyDatumItem(CChoiceList* combo, const std::string& name, int selection);
bool InsertDatumItem(CChoiceList* combo, const std::string& name, int datum, bool keepSelection);
bool InsertSecondDatumItem(CChoiceList* combo, const std::string& name, int datum, bool keepSelection);
int FindComboItem(const CChoiceList* combo, int datum);
