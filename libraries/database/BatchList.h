#pragma once
// The batch list: a title and the databases a batch run processes one after
// the other, kept in a small text file (title on the first line, one full
// database path on each further line).
#include <vector>

#include "platform/mfc/CString.h"

namespace Rux::db
{
class CBatch
{
public:
    explicit CBatch(bool load = false);
    // The path is kept only when that file exists.
    CBatch(const CString& path, bool load);
    virtual ~CBatch() = default;

    // Raises CFileException when the file cannot be opened. Entries that name
    // no existing file are dropped (m_missing keeps them, so that a caller
    // can say which). Returns the number of databases.
    int Load();
    int LoadFrom(const CString& path);
    bool Save() const;
    void Clear();

    CString m_strTitle;
    std::vector<CString> m_databases;
    // The lines of the last Load that name no existing file, in file order
    // (empty lines aside).
    std::vector<CString> m_missing;
    CString m_strFilePath; // empty: the default file
};

// The default batch file in the user's local application data; its folder is
// created when missing.
CString GetDefaultBatchPath();
} // namespace Rux::db
