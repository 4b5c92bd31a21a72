#pragma once
// Archive round trips for the event definition tests: bytes from the
// independent encoder (tools/event_definition_reference.py), saving an object
// and loading one with the exception's cause and text reported.
#include <cstdio>
#include <string>
#include <vector>

#include "libraries/ipc/ObjectRecords.h"
#include "platform/mfc/Archive.h"
#include "libraries/core/MemFiles.h"

namespace rux_test
{

inline CByteArray EventReference(const std::string& which)
{
    const std::string cmd =
        std::string(RUX_PYTHON3) + " " + RUX_DRIVERS_TOOLS + "/event_definition_reference.py " + which;
    std::string hex;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, p))
            hex += buf;
        pclose(p);
    }
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    CByteArray bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.Add(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::vector<BYTE> ArchiveBytes(const CByteArray& a)
{
    return std::vector<BYTE>(a.GetData(), a.GetData() + a.GetSize());
}

template <class T> CByteArray SaveObject(T object)
{
    CByteArray bytes;
    EXPECT_EQ(Rux::SaveToByteArray(bytes, object, 1024), 1);
    return bytes;
}

// Loads through an archive; "" on success, else "cause:text" of the archive
// exception, or "other" for any other exception.
template <class T> std::string LoadObject(T& object, const CByteArray& bytes)
{
    CByteArray copy(bytes);
    CByteArrayFile file;
    file.Attach(&copy, FALSE);
    try
    {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        ar.Close();
    }
    catch (const CArchiveException& e)
    {
        return std::to_string(e.m_cause) + ":" + e.what();
    }
    catch (...)
    {
        return "other";
    }
    return {};
}

} // namespace rux_test
