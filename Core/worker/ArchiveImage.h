#pragma once
// An object's archive image: what its Serialize writes to a store archive,
// as bytes. The session and its history reach the modules this way.
#include "libraries/core/QLog.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

namespace Rux::Worker
{
// False (and the error logged under `what`) when the archive could not be
// written; bytes are then left as they were.
template <class Object> bool ArchiveImage(Object& object, std::vector<uint8_t>& bytes, const char* what)
{
    try
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            object.Serialize(ar);
            ar.Close();
        }
        const ULONGLONG size = file.GetLength();
        BYTE* data = file.Detach();
        bytes.assign(data, data + size);
        std::free(data);
        return true;
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: %s", what, e.what());
        return false;
    }
}
} // namespace Rux::Worker
