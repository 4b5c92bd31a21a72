#pragma once
// The string table of the suite's resource library: texts by resource id,
// compiled into the program. Each area of the program adds its ids to the
// table in ResourceStrings.cpp.

#include "platform/mfc/CString.h"
#include "platform/win32/Types.h"

#include <string>

class CRuxResourceStrings
{
public:
    // The text of a resource id; false (and an empty text) for an unknown id.
    static bool LoadString(UINT id, CString& text);
    // The text of a resource id, empty for an unknown id.
    static std::string GetString(UINT id);
};

// The call shape of the resource library's string loader: copies the text into
// the buffer (cut to size, always terminated) and returns its length, 0 when
// the id is unknown.
int LoadRuxString(UINT id, char* buffer, int bufferSize);
