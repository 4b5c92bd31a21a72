// The document's anchor handling at the open and at each stored event: the
// setup loaded from the template's anchor definitions with the datum engine of
// the open, and an event's point object and history line written through the
// anchor storage, the stored object joining the session's lines.
#include "Core/app/DocumentAnchors.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/LegacyDatum.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/AnchorStorage.h"
#include "platform/mfc/ByteArray.h"

namespace Rux::App
{
namespace
{
std::vector<uint8_t> Bytes(const CByteArray& a)
{
    return std::vector<uint8_t>(a.GetData(), a.GetData() + a.GetSize());
}
} // namespace

// Storing stamps the schema, so a copy is stored; the copy is small.
std::vector<uint8_t> AnchorSettingsBytes(const CAnchors& anchors)
{
    CAnchors copy;
    copy.Copy(anchors);
    CByteArray bytes;
    copy.SerializeToBytes(bytes);
    return Bytes(bytes);
}

std::vector<uint8_t> BargeTrackBytes(const CBargetrack& bargetrack)
{
    CBargetrack copy;
    copy.Copy(bargetrack);
    CByteArray bytes;
    copy.SerializeToBytes(bytes);
    return Bytes(bytes);
}

void CLegacyDatum::LoadAnchors(const CAnchorDefList& definitions, const CHdrList&, const CObjDefList&,
                               const CNodeDefList&)
{
    if (m_doc)
        m_doc->LoadAnchorSetup(definitions, &m_engine);
}

void CControllerDoc::LoadAnchorSetup(const CAnchorDefList& definitions, CDatumTrafo* engine)
{
    // The rig, winches and tugs of the last database say nothing of this one.
    m_anchors.Reset();
    m_anchors.anchor_defs.Assign(&definitions);
    m_anchors.PurgeAnchorDefs();
    m_anchors.SetDefinitions(engine, &m_objects, &m_anchors.anchor_defs);
    // Not validated here: the open rebuilds the computations after this step,
    // and a validation without them would clear every anchor's rig and winch.
    // The registry load at start and every anchor command validate the setup.
    m_bargetrack.catenary_settings.datum_transformation = engine;
    m_storeAnchorEvent = [this](const sAnchorDef& anchor, double easting, double northing) {
        StoreAnchorEvent(anchor, easting, northing);
    };
    QLog::Log(QLog::Info, "Anchor handling: %d anchors, %d winches, %d tugs", m_anchors.anchor_defs.GetCount(),
              m_anchors.GetWinchCount(), m_anchors.GetTugCount());
}

void CControllerDoc::StoreAnchorEvent(const sAnchorDef& anchor, double easting, double northing)
{
    CProjectSettings& project = CProjectSettings::Instance();
    sAnchorStorageContext context;
    context.currentLine = m_session.GetCurrentLine();
    context.folders = &project;
    context.numberFormat = project.GetNumberFormat().GetString();
    CAnchorStorage storage(m_objects, anchor, m_anchors, context, easting, northing);
    CSurveyLine line;
    if (storage.StoreAnchor(line))
        m_session.AddLineCopy(line, false);
    storage.AppendHistory();
}

bool CControllerDoc::LoadAnchorSettings(CRUXRegistry& program, const std::string& first, const std::string& second)
{
    bool loaded = false;
    for (const std::string* name : {&first, &second})
        if ((loaded = m_anchors.LoadFromRegistry(program, name->c_str())))
            break;
    // A load starts from the defaults (no rig, winches or tugs) and a stored
    // setup may name objects this database lacks: bound to the open
    // database's definitions again before anything reads it.
    m_anchors.UpdateFromDefinitions(m_objects, m_computations, m_nodes);
    return loaded;
}

void CControllerDoc::SaveAnchorSettings(CRUXRegistry& program, const std::string& project, const std::string& database)
{
    for (const std::string* name : {&project, &database})
        if (!name->empty())
            m_anchors.SaveToRegistry(program, name->c_str());
}
} // namespace Rux::App
