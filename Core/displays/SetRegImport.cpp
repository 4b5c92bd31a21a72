/*
 * Builds the registry path of a display's key and deletes that key's tree through the same path,
 * so naming and removal cannot drift apart.
 */
#include "Core/displays/SetRegImport.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/ipc/DisplayPrograms.h"

namespace dm
{
CString BuildDisplayRegistryKeyPath(const CString& title, int kind)
{
    return BuildRegistryKeyPath(GetDisplayKindCaption(kind), title, kDisplayRegistryProduct, kDisplayRegistryComponent);
}

bool CSetRegImport::DeleteKindKey(const CString& title, int kind)
{
    const CString caption = GetDisplayKindCaption(kind);
    if (title.IsEmpty() || caption.IsEmpty())
        return false;
    const CString path = BuildDisplayRegistryKeyPath(title, kind);
    HKEY key = nullptr;
    // Opened only to learn whether the key exists; the handle is closed again before the tree is
    // deleted.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return DeleteRegistryTree(HKEY_CURRENT_USER, path) == ERROR_SUCCESS;
}
} // namespace dm
