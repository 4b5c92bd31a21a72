#include "libraries/core/LanguageCharacters.h"

std::string GetSpecialCharacterText(WORD languageId, int index)
{
    static const char* const kNative[] = {"¦", "©", "®", "°", "±", "ß", "Ü", "ü", "Ö", "ö", "²"};
    static const char* const kAscii[] = {"|", "(c)", "(r)", "deg", "+/-", "B", "UE", "ue", "OE", "oe", "2"};
    if (index < 0 || index > 10)
        return {};
    switch (languageId & 0xFF)
    {
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 16:
    case 19:
    case 22:
    case 29: return kNative[index];
    default: return kAscii[index];
    }
}
