#pragma once
// A gtx geoid grid opened as the grid-file opening leaves it: described from
// its header, sampled from the file or held in memory. Shared by the tests
// that read the EGM96 files.
#include <algorithm>
#include <memory>
#include <string>

#include "libraries/geodesy/geoid/GeoidData.h"
#include "libraries/geodesy/geoid/GeoidInfo.h"

namespace geoid_test
{

inline std::unique_ptr<CGeoidGrid> OpenGtx(const std::string& path, bool inMemory)
{
    CGeoidInfo d;
    d.FileOption = 28;
    d.GeoidFile = path;
    if (!d.ReadFileHeader())
        return nullptr;
    auto g = std::make_unique<CGeoidGrid>(path.c_str());
    g->m_format = 28;
    g->m_storageOrder = d.StorageOrder;
    g->m_valueType = d.ValueType;
    g->m_byteOrder = d.ByteOrder;
    g->m_noData = d.Mask;
    g->m_factor = d.Factor;
    const double e[6] = {d.FirstMin, d.FirstMax, d.FirstStep, d.SecondMin, d.SecondMax, d.SecondStep};
    std::copy(e, e + 6, g->m_extents);
    g->UpdateGridSize();
    g->m_dataOffset = 40;
    GeoidFileError error;
    if (!g->Read(&error, 0x8000))
        return nullptr;
    if (inMemory && !g->LoadValues(&error))
        return nullptr;
    return g;
}
} // namespace geoid_test
