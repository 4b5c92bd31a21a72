#pragma once
// The document's seams to subsystems that the application wires in: the datum
// front end (geodetic parameters, legacy datum and the approximate position),
// the survey-line transformation of the geometry files, and the setup dialogs.
// The document calls them at the steps of opening a database. The defaults
// change nothing, so that a headless document, or one run before those
// subsystems are present, keeps exactly the settings the template gives.

class CHdrList;
class CSysDefList;
class CNodeDefList;
class CEsDtmDefList;
class CSession;

namespace Rux::Results
{
struct sNodeResult;
}

namespace Rux::App
{

// The document's approximate position as the registry keeps it.
struct sApproximatePosition
{
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
    unsigned char format = 0; // "Format Approximate Position"
};

class IDocumentSubsystems
{
public:
    virtual ~IDocumentSubsystems() = default;

    // Datum front end: fill the geodetic parameter record and set up the
    // legacy datum transformation from the template. Datum shifts of the
    // header list are turned to run to the survey datum.
    virtual void SetUpLegacyDatum(CHdrList& /*header*/, const CSysDefList& /*systems*/, CNodeDefList& /*nodes*/) {}
    // Datum front end: the approximate position in unit code 25 (geographic,
    // or the survey grid's for format 1), transformed to coordinate kind 2.
    // False: no transformation (none set up, or the datum refuses the point),
    // the computation's reference point stays as created.
    virtual bool ApproximatePositionToReference(const sApproximatePosition& /*position*/, double /*xyz*/[3])
    {
        return false;
    }
    // Datum front end: the geodetic parameter record (3080 bytes) the modules
    // are given, or null when there is none.
    virtual const void* GeodeticParameters() const { return nullptr; }
    // Datum front end: a position record that carries only one kind of
    // position (grid, or geographic) gets the other, and its WGS 84 position,
    // through the document's datum engine. False: the record is unchanged.
    virtual bool CompletePosition(Rux::Results::sNodeResult& /*record*/) { return false; }
    // Geometry files: the survey-line transformation handed to the session.
    virtual void SetUpSurveyLineTransformation(CSession& /*session*/) {}
    // Setup dialogs: an open echosounder settings dialog takes the new list.
    virtual void RefreshEchosounderDialog(const CEsDtmDefList& /*esDtm*/) {}
};

// The subsystems of a document that has none wired in.
IDocumentSubsystems& DefaultDocumentSubsystems();

} // namespace Rux::App
