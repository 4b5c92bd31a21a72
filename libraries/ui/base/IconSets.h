#pragma once
// Numbered icon sets of the setup dialogs: the shortcut-bar groups and the
// line-type icons of the line grids build their image lists from them. The
// position of an icon in its set is its image index, which pages rely on.
#include "libraries/ui/base/ResourceBitmaps.h"

#include <vector>

// Appends the icons of set 1 to 10 (nothing for any other number); the
// vector is not emptied first.
void GetIconSet(std::vector<RegisteredIcons>& icons, int set);
