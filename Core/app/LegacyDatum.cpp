#include "Core/app/LegacyDatum.h"

#include "Core/app/AnchorHandling.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentServices.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/core/QLog.h"
#include "libraries/svp/VelocityProfile.h"

namespace Rux::App
{
namespace
{
constexpr int kGeographic = 0;
constexpr int kGrid = 1;
constexpr int kGeocentric = 2;
constexpr int kSurveyDatum = 0;
} // namespace

void CLegacyDatum::SetUpLegacyDatum(CHdrList& header, const CSysDefList& systems, CNodeDefList& nodes)
{
    // The definition is used as far as it was filled: a template without a
    // projection still has its datums for the geocentric conversions.
    BuildDatumTrafoDef(&m_definition, &header, &systems, 1);
    m_engine.SetDefinition(&m_definition, 0, 1);
    m_engine.ConvertNodes(nodes, kGeocentric);
}

bool CLegacyDatum::ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3])
{
    if (m_engine.GetDefinitionState() == 0)
        return false;
    // The position is in its own format: format 1 holds the survey grid's
    // easting and northing (in the survey unit) where a geographic one holds
    // latitude and longitude. Read as degrees they would convert to some
    // other place, or to nothing.
    double p[3] = {position.latitude, position.longitude, position.height};
    m_engine.Convert(p, position.format == 1 ? kGrid : kGeographic, kGeocentric, kSurveyDatum, kSurveyDatum, 0);
    if (!m_engine.LastConverted())
        return false;
    xyz[0] = p[0];
    xyz[1] = p[1];
    xyz[2] = p[2];
    return true;
}

// The open's step that loads the anchor setup with this datum's engine.
void CLegacyDatum::LoadAnchors(const CAnchorDefList& definitions, const CHdrList&, const CObjDefList&,
                               const CNodeDefList&)
{
    if (m_doc)
        m_doc->AnchorHandling().LoadAnchorSetup(definitions, &m_engine);
}

void CLegacyDatum::ClearGeodeticParameters()
{
    ClearDatumTrafoDef(&m_definition);
    m_engine.Clear();
}

void CLegacyDatum::ConvertProfilePosition(Rux::Svp::CVelocityProfile& profile)
{
    if (m_engine.GetDefinitionState() == 0 || m_engine.PrimaryProjection() == nullptr)
        return;
    double p[3] = {profile.latitude, profile.longitude, 0.0};
    m_engine.Convert(p, kGeographic, kGrid, kSurveyDatum, kSurveyDatum, 0);
    // A position the projection does not reach stays off the grid: the
    // refused conversion leaves the degrees in place, which would pass for an
    // easting and northing.
    if (!m_engine.LastConverted())
    {
        QLog::Log(QLog::Warning,
                  "The velocity profile %s at latitude %.8f, longitude %.8f cannot be placed on the survey grid: "
                  "the projection does not reach it",
                  profile.name.c_str(), profile.latitude, profile.longitude);
        return;
    }
    profile.easting = p[0];
    profile.northing = p[1];
}

void CLegacyDatum::SetUpSurveyLineTransformation(CSession& session)
{
    m_lineTransformation.SetChartDatum(&m_engine, m_sharedProjectSettings ? &CProjectSettings::Instance() : nullptr);
    session.SetLineTransformation(&m_lineTransformation);
}

bool CLegacyDatum::ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry)
{
    return m_next ? m_next->ReadEventTemplateXml(path, entry)
                  : IDocumentOpenServices::ReadEventTemplateXml(path, entry);
}

sDredgeHeadModel CLegacyDatum::BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                                    const std::string& objectName)
{
    return m_next ? m_next->BuildDredgeHeadModel(header, nodeId, objectNumber, objectName)
                  : IDocumentOpenServices::BuildDredgeHeadModel(header, nodeId, objectNumber, objectName);
}

void CLegacyDatum::ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles)
{
    if (m_next)
        m_next->ImportWaitingProfiles(profiles);
}

void CLegacyDatum::Install(CControllerDoc& doc, IDocumentOpenServices* next)
{
    m_doc = &doc;
    m_next = next;
    doc.Services().SetDatumFrontEnd(this, this);
}
} // namespace Rux::App
