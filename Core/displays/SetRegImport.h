#pragma once
// The display programs keep settings of their own in the registry, one key
// per display kind (named by the kind's caption) with one sub-key per display
// title. The display manager never reads them; it only keeps them in step with
// the set: a removed display loses its key, so that a later display of the
// same kind and title starts from fresh settings.
#include "platform/mfc/CString.h"

namespace dm
{
// Product and component of the display programs' keys:
// "Software\RUX\DORVu\8.0\Displays".
inline constexpr int kDisplayRegistryProduct = 2;
inline constexpr int kDisplayRegistryComponent = 2;

class CSetRegImport
{
public:
    virtual ~CSetRegImport() = default;
    // Deletes the key "<kind caption>\<title>" with everything below it; false
    // and nothing changed when there is no such key. An empty title would name
    // the key of every display of the kind, so it is refused.
    static bool DeleteKindKey(const CString& title, int kind);
};

// The full path of a display's key below HKEY_CURRENT_USER.
CString BuildDisplayRegistryKeyPath(const CString& title, int kind);
} // namespace dm
