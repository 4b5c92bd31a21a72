#pragma once
// The project folders of a database opened without installed project
// settings: the database's own folder stands for the project folder, with
// the usual sub-folders beside the database.
#include "libraries/core/ProjectFolders.h"

#include <string>
#include <utility>

namespace Rux::App
{
class CDatabaseFolders : public Rux::IProjectFolders
{
public:
    explicit CDatabaseFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailingSeparator) const override
    {
        const char* sub = kind == 0x1     ? "Database"
                          : kind == 0x4   ? "GridData"
                          : kind == 0x8   ? "LineData"
                          : kind == 0x10  ? "Tide"
                          : kind == 0x20  ? "Mapping"
                          : kind == 0x100 ? "DtmData"
                          : kind == 0x800 ? "LogFiles"
                                          : "";
        std::string path = m_root + "/" + sub;
        if (!*sub)
            path = m_root;
        if (trailingSeparator)
            path += "/";
        return CString(path.c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};
} // namespace Rux::App
