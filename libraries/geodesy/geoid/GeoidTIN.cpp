/*
 * Loads a triangulated height network and interpolates heights on it. Load resolves the path, lets
 * the geometry or project loader build an operation and keeps that operation only if it is a TIN
 * height shift. GetHeight and FindTriangle both go through Evaluate, which needs a loaded network,
 * and they turn library exceptions into -999 or -1.
 */
#include "libraries/geodesy/geoid/GeoidTIN.h"

#include <exception>
#include <filesystem>

#include "libraries/core/QLog.h"
#include "libraries/geo2/shift/tin_operation.h"
#include "libraries/ylm/pro_loader.h"
#include "libraries/ylm/ylm_loader.h"
#include "libraries/geodesy/geoid/GeoidFieldPath.h"

namespace
{

constexpr double kTinNoValue = -999.0;

void TinReport(bool report, const std::string& text)
{
    if (report)
        QLog::LogText(QLog::Error, text);
}

} // namespace

CGeoidTIN::CGeoidTIN(const char* path) : CGeoidFile(path)
{
    // Read chooses its loader by this code, so it has to be set before Read is called.
    m_format = FormatFromExtension(m_path);
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and destroying them needs the complete types.
CGeoidTIN::~CGeoidTIN() = default;

int CGeoidTIN::FormatFromExtension(const std::string& path)
{
    const std::string ext = LowerExtension(path);
    if (ext == "tin")
        return kTinFormatTin;
    if (ext == "pro")
        return kTinFormatPro;
    if (ext == "ylm" || ext == "ylmvom")
        return kTinFormatYlm;
    return kTinFormatNone;
}

bool CGeoidTIN::Read(GeoidFileError*, unsigned)
{
    switch (m_format)
    {
    case kTinFormatYlm: return ReadYlm(m_path, false);
    case kTinFormatPro: return ReadPro(m_path, false);
    // A path ending in "tin" is recognised as a format but has no loader here, so it fails like an
    // unknown extension.
    default: return false;
    }
}

bool CGeoidTIN::IsOpen() const
{
    // Both tests are needed: Release drops the operation but leaves the count, and a load that
    // finds no triangles leaves an operation with count 0.
    return m_operation && m_triangleCount > 0;
}

void CGeoidTIN::Release()
{
    m_operation.reset();
    m_ylm.reset();
    m_pro.reset();
    // Clearing the format means a later Read fails until m_format is set again.
    m_format = kTinFormatNone;
}

bool CGeoidTIN::ReadYlm(const std::string& path, bool report)
{
    return Load(path, report, true);
}

bool CGeoidTIN::ReadPro(const std::string& path, bool report)
{
    return Load(path, report, false);
}

bool CGeoidTIN::Load(const std::string& path, bool report, bool geometryFile)
{
    // The old network goes before the new path is checked, so a failed load does not leave the
    // previous one answering.
    if (m_triangleCount > 0)
    {
        m_operation.reset();
        m_ylm.reset();
        m_pro.reset();
        m_triangleCount = 0;
    }
    if (path.empty())
        return false;
    const std::string resolved = ResolveFieldPath(path);
    std::error_code ec;
    // The error_code form reports a missing or unreadable path as false instead of throwing
    // outside the try block.
    if (!std::filesystem::is_regular_file(resolved, ec))
    {
        TinReport(report, "Could not read file " + path);
        return false;
    }
    try
    {
        std::unique_ptr<Rux::geo2::operation> built;
        if (geometryFile)
        {
            Rux::geo2::ylm::ylm_loader().register_prototype();
            m_ylm = std::make_unique<Rux::geo2::shift_ylm>(resolved);
            built = m_ylm->create_operation();
        }
        else
        {
            Rux::geo2::pro::pro_loader().register_prototype();
            m_pro = std::make_unique<Rux::geo2::shift_pro>(resolved);
            built = m_pro->create_operation();
        }
        auto* tin = dynamic_cast<Rux::geo2::tin_height_operation*>(built.get());
        if (!tin || !tin->loader())
        {
            m_operation.reset();
            m_ylm.reset();
            m_pro.reset();
            return false;
        }
        // Ownership moves only after the checks; until then built frees the object on every early
        // exit. tin points to the same object, so release must come before reset to leave one
        // owner.
        built.release();
        m_operation.reset(tin);
        m_triangleCount = static_cast<int32_t>(m_operation->shift.mesh().triangles.size());
        if (m_triangleCount > 0)
            return true;
        TinReport(report, "TIN link error in file " + path);
        return false;
    }
    catch (const std::exception&)
    {
        m_operation.reset();
        m_ylm.reset();
        m_pro.reset();
        m_triangleCount = 0;
        return false;
    }
}

bool CGeoidTIN::Evaluate(double first, double second, double& value)
{
    if (!m_operation || !m_operation->shift.has_triangles())
        return false;
    // Easting first, northing second; the network's own corners carry the
    // model value, so the plane's height at a zero height is its negation.
    Rux::geo2::vertex3d p{first, second, 0.0};
    // Locates the triangle and must succeed before apply; FindTriangle later reads the index this
    // leaves behind.
    if (!m_operation->prepare_point(p, Rux::geo2::tin_shift::tin_kind))
        return false;
    // A model value of 45.2 gives z = -45.2 at height zero, which is turned back to 45.2.
    value = -m_operation->shift.apply(p).z;
    return true;
}

double CGeoidTIN::GetHeight(double first, double second, double subtrahend)
{
    try
    {
        double raw = 0.0;
        // Compared before scaling, because -999 times a factor would pass for a height. Raw 40
        // with factor 0.5, offset 2 and subtrahend 3 gives 19.
        if (!Evaluate(first, second, raw) || raw == kTinNoValue)
            return kTinNoValue;
        if (m_factor != 0.0)
            raw *= m_factor;
        return raw + m_offset - subtrahend;
    }
    catch (const std::exception&)
    {
        return kTinNoValue;
    }
}

int32_t CGeoidTIN::FindTriangle(double first, double second)
{
    try
    {
        double raw = 0.0;
        // The height is discarded; the call is made to locate the triangle.
        if (!Evaluate(first, second, raw))
            return -1;
        return m_operation->shift.current_index();
    }
    catch (const std::exception&)
    {
        return -1;
    }
}
