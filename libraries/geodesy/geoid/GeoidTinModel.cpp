// The TIN kind of the active model: heights from a triangulated network kept
// in a geometry block file (the project's local vertical offset model, among
// others). A network has no data import and no prepared file of its own; the
// model opens the file and asks the network evaluator.
#include <cstdio>

#include "libraries/core/Progress.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidFieldPath.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "libraries/geodesy/geoid/GeoidTIN.h"

namespace
{

CGeoidTIN* Tin(const std::unique_ptr<CGeoidFile>& evaluator)
{
    return static_cast<CGeoidTIN*>(evaluator.get());
}

} // namespace

bool CGeoidModel::ImportTin(Rux::IProgress* progress)
{
    UpdateProgress(progress, 0, 100, 0);
    return false;
}

int64_t CGeoidModel::SaveTin(const double*, int, Rux::IProgress* progress)
{
    UpdateProgress(progress, 0, 100, 0);
    return 0;
}

bool CGeoidModel::OpenTin(int fileFormat)
{
    if (m_fileName.empty())
        return false;
    // Vertical models are no longer kept in line-database projects: a model
    // named by its project is read from the geometry block file beside it.
    if (LowerExtension(m_fileName) == "pro")
        m_fileName = m_fileName.substr(0, m_fileName.size() - 3) + "ylmvom";
    if (m_tin && m_tin->m_path != m_fileName)
        m_tin.reset();
    if (!m_tin)
    {
        auto tin = std::make_unique<CGeoidTIN>(m_fileName.c_str());
        tin->m_format = CGeoidTIN::FormatFromExtension(m_fileName);
        if (!tin->Read(nullptr, kGeoidTypeBinary))
        {
            Report("Unable to open file: " + ShortenPath(m_fileName));
            return false;
        }
        m_tin = std::move(tin);
    }
    if (m_factor != 0.0)
        m_tin->m_factor = m_factor;
    m_tin->m_offset = m_offset;
    const int format = fileFormat == -1 ? m_definition.FileOption : fileFormat;
    if (format >= 0)
        m_tin->m_format = format;
    return true;
}

void CGeoidModel::CloseTin()
{
    if (m_tin && m_tin->IsOpen())
        m_tin->Close();
}

double CGeoidModel::GetTinHeight(double x, double y, double z)
{
    if (!m_tin || !m_tin->IsOpen())
    {
        Report("Unable to interpolate geoid height");
        return -999.0;
    }
    const double h = Tin(m_tin)->GetHeight(x, y, z);
    if (h == -999.0)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "Position (%lf,%lf) not on DTM", x, y);
        Report(text);
    }
    return h;
}
