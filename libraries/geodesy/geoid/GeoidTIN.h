#pragma once
// CGeoidTIN: the evaluator of a height model kept as a triangulated network,
// a geometry block vertical-offset file or a line-database project. The
// network is loaded by the geodetic library's TIN height shift with the loader
// of the file's format; a look-up locates the triangle that holds the
// position and takes the plane through its corners. Like every evaluator it
// answers -999 where it has no value (outside the network, no network, any
// error of the library).
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/geodesy/geoid/GeoidData.h"

namespace Rux::geo2
{
class shift_ylm;
class shift_pro;
class tin_height_operation;
} // namespace Rux::geo2

// Network formats of the evaluator's format code.
enum : int32_t
{
    kTinFormatNone = -1,
    kTinFormatTin = 40,
    kTinFormatPro = 41,
    kTinFormatYlm = 42,
};

class CGeoidTIN : public CGeoidFile
{
public:
    explicit CGeoidTIN(const char* path = nullptr);
    ~CGeoidTIN() override;

    bool Open(GeoidFileError* error, unsigned extraFlags) override { return CGeoidFile::Open(error, extraFlags); }
    bool Create(GeoidFileError* error, unsigned extraFlags) override { return CGeoidFile::Create(error, extraFlags); }
    // Loads the network of the path by the format code (42 geometry file, 41 project).
    bool Read(GeoidFileError* error, unsigned extraFlags) override;
    void Abort() override { Release(); }
    void Close() override { Release(); }
    bool IsOpen() const override;

    // "tin" 40, "pro" 41, "ylm" or "ylmvom" 42 (any case), else -1; the
    // extension counts only after the last separator of either kind.
    static int FormatFromExtension(const std::string& path);

    bool ReadYlm(const std::string& path, bool report);
    bool ReadPro(const std::string& path, bool report);
    void Release();

    // offset + factor * value - subtrahend at the position, or -999.
    double GetHeight(double first, double second, double subtrahend);
    // The number of the triangle that holds the position, or -1.
    int32_t FindTriangle(double first, double second);

    int32_t m_triangleCount = 0;
    std::unique_ptr<Rux::geo2::shift_ylm> m_ylm;
    std::unique_ptr<Rux::geo2::shift_pro> m_pro;
    std::unique_ptr<Rux::geo2::tin_height_operation> m_operation;

private:
    // The located triangle's plane at the position; false outside the network.
    bool Evaluate(double first, double second, double& value);
    bool Load(const std::string& path, bool report, bool geometryFile);
};
