/*
 * Fills two lists of height models, geoid and level, whatever the mode, then filters them and
 * hands out their numbers one at a time. The constructor loads and filters; after that GetFirstId
 * places the two cursors by mode and GetNextId moves them. A cursor equal to its list's size means
 * that list is finished, and -1 ends the enumeration. The order of loading matters, because
 * GetFirstId skips entries by position and not by number.
 */
#include "libraries/geodesy/geoid/GeoidList.h"

#include <algorithm>
#include <exception>

#include "libraries/core/GeoidModels.h"
#include "libraries/database/HeightModel.h"
#include "libraries/geo2/epsg/catalogues.h"
#include "platform/win32/MessageBox.h"

CGeoidList::CGeoidList(int mode, int minId, int selectedGeoidId, int usableOnly)
    : Mode(mode), MinId(minId), SelectedGeoidId(selectedGeoidId), UsableOnly(usableOnly)
{
    // Both cursors start at the end, so GetNextId yields -1 until GetFirstId has been called.
    GeoidCursor = GeoidModels.size();
    LevelCursor = LevelModels.size();
    LoadFromCatalogue();
    FilterModels();
}

bool CGeoidList::LoadFromCatalogue()
{
    // These entries must come first: the MinId tests in GetFirstId assume 0 and 1 lead the geoid
    // list and 1000 the level list.
    GeoidModels.push_back(MakeBuiltinHeightModel(0));
    GeoidModels.push_back(MakeBuiltinHeightModel(1));
    LevelModels.push_back(MakeBuiltinHeightModel(1000));
    try
    {
        const Rux::geo2::geoid_model_list* list = Rux::geo2::default_geoid_model_list();
        for (const auto& entry : list ? list->models() : Rux::geo2::geoid_model_list::entry_list{})
        {
            const int n = Rux::geo2::wkt::model_number(entry->id);
            // Models read from a user's file are left out of the catalogue pass, and a number that
            // fits neither predefined range is dropped.
            if (IsGeoidFileModel(n) || IsLevelFileModel(n))
                continue;
            if (IsPredefinedGeoidModel(n))
                GeoidModels.emplace_back(*entry);
            else if (IsPredefinedLevelModel(n))
                LevelModels.emplace_back(*entry);
        }
    }
    catch (const std::exception& e)
    {
        // Entries added before the exception stay, but 900 and 1900 are not appended. The
        // constructor goes on to filter whatever is there.
        AfxMessageBox(e.what(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    GeoidModels.push_back(MakeBuiltinHeightModel(900));
    LevelModels.push_back(MakeBuiltinHeightModel(1900));
    return true;
}

void CGeoidList::FilterModels()
{
    if (UsableOnly != 0)
    {
        // Models with the fixed status survive both filters.
        auto unusable = [](CGeoidInfo& d) { return d.Status != kGeoidStatusFixed && !d.IsUsable(); };
        for (auto* models : {&GeoidModels, &LevelModels})
            models->erase(std::remove_if(models->begin(), models->end(), unusable), models->end());
    }
    // A negative selection keeps all geoid models. The level models are not touched by this
    // filter.
    if (SelectedGeoidId >= 0)
        GeoidModels.erase(std::remove_if(GeoidModels.begin(), GeoidModels.end(),
                                         [&](const CGeoidInfo& d) {
                                             return d.Status != kGeoidStatusFixed && d.Id != SelectedGeoidId;
                                         }),
                          GeoidModels.end());
    // Erasing shortens the lists, so the old end positions no longer hold.
    GeoidCursor = GeoidModels.size();
    LevelCursor = LevelModels.size();
}

int CGeoidList::GetFirstId()
{
    GeoidCursor = GeoidModels.size();
    LevelCursor = LevelModels.size();
    if (Mode == 0 || Mode == 2)
    {
        if (Mode == 2)
            LevelCursor = 0;
        GeoidCursor = 0;
        // Each test steps over one leading entry: MinId 1 starts at the second model, MinId 2 at
        // the third.
        if (MinId > 0 && GeoidCursor < GeoidModels.size())
            ++GeoidCursor;
        if (MinId > 1 && GeoidCursor < GeoidModels.size())
            ++GeoidCursor;
        return GeoidCursor < GeoidModels.size() ? GeoidModels[GeoidCursor].Id : -1;
    }
    if (Mode == 1)
    {
        LevelCursor = 0;
        if (MinId > 1000 && LevelCursor < LevelModels.size())
            ++LevelCursor;
        return LevelCursor < LevelModels.size() ? LevelModels[LevelCursor].Id : -1;
    }
    return -1;
}

int CGeoidList::GetNextId()
{
    // When the geoid list runs out, the same call falls through to the level list, so no -1
    // appears between them. With geoid models 0, 1, 900 and level models 1000, 1900, mode 2 gives
    // 0, 1, 900, 1900, -1.
    if (GeoidCursor < GeoidModels.size())
    {
        ++GeoidCursor;
        if (GeoidCursor < GeoidModels.size())
            return GeoidModels[GeoidCursor].Id;
    }
    // In mode 2 the level models follow from their second entry on: the
    // cursor moves before it is read (so level model 1000 is not offered).
    if (LevelCursor < LevelModels.size())
    {
        ++LevelCursor;
        return LevelCursor < LevelModels.size() ? LevelModels[LevelCursor].Id : -1;
    }
    return -1;
}
