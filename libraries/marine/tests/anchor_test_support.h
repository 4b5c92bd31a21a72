#pragma once
// Shared by the anchor-handling tests: the reference archives of
// tools/anchor_archive_reference.py, archives in memory, a private registry
// store, and a datum engine on International 1924 / UTM zone 31N (the datum of
// the geodesy reference rows).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "libraries/core/MemFiles.h"
#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/database/HdrList.h"
#include "libraries/geodesy/datum/DatumTrafo.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"
#include "platform/win32/Registry.h"

namespace AnchorTest
{
inline std::string RunTool(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The bytes the reference script writes for its arguments.
inline std::vector<BYTE> ArchiveReference(const std::string& args)
{
    const std::string hex =
        RunTool(std::string(RUX_PYTHON3) + " " + RUX_MARINE_TOOLS + "/anchor_archive_reference.py " + args);
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size() && std::isxdigit(static_cast<unsigned char>(hex[i])); i += 2)
        bytes.push_back(BYTE(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

template <class T> std::vector<BYTE> StoreArchive(T& object)
{
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    file.Seek(0, CFile::begin);
    if (!bytes.empty())
        file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Loads through Serialize; the exception passes on.
template <class T> void LoadArchive(T& object, std::vector<BYTE> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
}

// The message of the archive exception a load raises; empty when it loads.
template <class T> std::string ArchiveLoadError(T& object, const std::vector<BYTE>& bytes, int* cause = nullptr)
{
    try
    {
        LoadArchive(object, bytes);
    }
    catch (const CArchiveException& e)
    {
        if (cause)
            *cause = e.m_cause;
        return e.what();
    }
    return {};
}

// A registry store of the test's own.
class AnchorRegistryTest : public ::testing::Test
{
protected:
    // The store moves in the constructor, before the members of a derived
    // fixture (a registry object of its own) are made, and is given back in
    // the destructor, after they are gone.
    AnchorRegistryTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-anchors-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no scratch folder for the settings store");
        dir = pattern;
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    ~AnchorRegistryTest() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
};

// ED50 / UTM zone 31N in slot 0 and WGS 84 in slot 1.
class AnchorDatumEngine
{
public:
    AnchorDatumEngine()
    {
        const auto add = [&](int id, const auto& record) { list.AddRecord(id, int(sizeof record), &record, -1); };
        const auto datum = [&](int number, const char* name, const char* ellipsoid, double a, double rf) {
            sHdrEllipsoidRecord d{};
            d.number = number;
            std::strncpy(d.datumName, name, sizeof d.datumName - 1);
            std::strncpy(d.ellipsoidName, ellipsoid, sizeof d.ellipsoidName - 1);
            d.semiMajorAxis = a;
            d.metresPerUnit = 1.0;
            d.inverseFlattening = rf;
            add(13, d);
        };
        datum(1, "ED50", "International 1924", 6378388.0, 297.0);
        datum(2, "WGS84", "WGS84", 6378137.0, 298.257223563);
        sHdrProjectionRecord p{};
        p.type = 1;
        p.metresPerUnit = 1.0;
        std::strcpy(p.name, "UTM zone 31N");
        add(16, p);
        sHdrTransverseMercatorRecord tm{};
        tm.utmZone = 31;
        tm.latitudeOfOrigin.hemisphere = 'N';
        tm.centralMeridian.degrees = 3;
        tm.centralMeridian.hemisphere = 'E';
        tm.falseEasting = 500000.0;
        tm.scaleFactor = 0.9996;
        add(17, tm);
        sHdrDatumShiftRecord s{};
        s.sourceDatum = 1;
        s.targetDatum = 2;
        s.translation[0] = -89.5;
        s.translation[1] = -93.8;
        s.translation[2] = -123.1;
        add(206, s);
        built = BuildDatumTrafoDef(&def, &list, nullptr, 0);
        engine.SetDefinition(&def, 0, 1);
    }
    ~AnchorDatumEngine() { ClearDatumTrafoDef(&def); }
    CHdrList list;
    sDatumTrafoDef def{};
    bool built = false;
    CDatumTrafo engine;
};
} // namespace AnchorTest
