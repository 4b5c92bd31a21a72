#pragma once
// Characters that not every language's code page can show, as text for a
// Windows language id: the character itself (UTF-8) for the western European
// languages, an ASCII stand-in for the others.
#include <string>

#include "platform/win32/Types.h"

// Index 0 broken bar, 1 copyright, 2 registered, 3 degree, 4 plus-minus,
// 5 sharp s, 6 U umlaut, 7 u umlaut, 8 O umlaut, 9 o umlaut, 10 superscript two.
// Any other index gives the empty text.
std::string GetSpecialCharacterText(WORD languageId, int index);
