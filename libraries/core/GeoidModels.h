#pragma once
// Numbering of the catalogue height models: geoid height models 2 to 998 and
// height correction (level) models 1001 to 1998.

inline bool IsPredefinedGeoidModel(int id)
{
    return id >= 2 && id <= 998;
}
inline bool IsPredefinedLevelModel(int id)
{
    return id >= 1001 && id <= 1998;
}
