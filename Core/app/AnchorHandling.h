#pragma once
// Anchor handling: the rig's anchors, winches and tugs (the setup the
// pre-processor module computes with), the barge track, and the commands that
// change them. A command comes from the anchor windows or the remote-control
// module (through the remote-command queue), from the locally edited settings
// of the selected anchor, or from an action of the anchor setup page. Each ends
// in one logged event: the setup is bound to the database's definitions again,
// an event with a position is stored (its point object joins the session's
// lines), "[I] hh:mm:ss : [IDn] message" goes to the anchor message list and
// the worker is asked to pass the anchor settings on.
//
// The anchor model is read by the worker under the document mutex, so the
// commands that change it take the mutex; the setup page's action comes with
// the mutex already held by its caller.
#include <functional>
#include <string>
#include <vector>

#include "Core/app/AnchorCommands.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/core/RUXTime.h"
#include "libraries/marine/Anchors.h"
#include "libraries/marine/Bargetrack.h"

class CAdjDefList;
class CByteArray;
class CDatumTrafo;
class CNodeDefList;
class CObjDefList;
class CRUXRegistry;
class CSurveyLine;

namespace Rux::Anchor
{
class AnchorHandlingResults;
}

namespace Rux::App
{
struct sSessionSetupRun;

// What anchor handling needs of the rest of the program.
class IAnchorHandlingHost
{
public:
    virtual ~IAnchorHandlingHost() = default;
    // The anchor settings changed: the worker passes them on.
    virtual void AnchorSettingsChanged() = 0;
    // The session's current line (null without one), which a stored anchor
    // event names, and the session that the event's point object joins.
    virtual CSurveyLine* CurrentLine() = 0;
    virtual void AddSessionLine(const CSurveyLine& line) = 0;
};

class CAnchorHandling
{
public:
    // The template's definitions the setup is bound to, the message list the
    // anchor windows show and the tug results the worker writes (both under
    // the document mutex) belong to the document.
    CAnchorHandling(IAnchorHandlingHost& host, CDocumentMutex& mutex, const CObjDefList& objects,
                    const CAdjDefList& computations, const CNodeDefList& nodes, std::vector<std::string>& messages,
                    const Rux::Anchor::AnchorHandlingResults& tugResults);
    CAnchorHandling(const CAnchorHandling&) = delete;
    CAnchorHandling& operator=(const CAnchorHandling&) = delete;

    // A command of the anchor windows or the remote-control module; false
    // when it does not apply (or the mutex was refused).
    bool ExecuteAnchorCommand(const sAnchorCommand& command);
    // The command from a queue entry (at most its first bytes, zero-filled).
    bool ExecuteAnchorCommand(const CByteArray& entry);
    // The locally edited settings of the selected anchor.
    void HandleLocalAnchorSettings();
    void LogAnchorEvent(sAnchorDef& anchor, bool writeLine, double easting, double northing);
    // The anchor setup from the template's definitions with the datum engine
    // of the open; from then on events with a position are stored.
    void LoadAnchorSetup(const CAnchorDefList& definitions, CDatumTrafo* engine);
    void StoreAnchorEvent(const sAnchorDef& anchor, double easting, double northing);
    // The anchor-handling setup kept in the program registry under a project
    // or database name: read from the first of the two sections that holds
    // one (false when neither does, the setup unchanged), and saved into each
    // non-empty name.
    bool LoadAnchorSettings(CRUXRegistry& program, const std::string& first, const std::string& second);
    void SaveAnchorSettings(CRUXRegistry& program, const std::string& project, const std::string& database);
    // An action of the anchor setup page (the caller holds the mutex): the
    // anchor becomes the anchor-action record and its event is stored as a
    // command's; AnchorMessages is the list the page shows and trims.
    void RecordAnchorAction(sAnchorDef& anchor, bool writeLine);
    const sAnchorDef& AnchorActionRecord() const { return m_anchorAction; }
    std::vector<std::string>& AnchorMessages() { return m_messages; }

    // The setup the session setup edits in place and the run plan copies.
    CAnchors& Anchors() { return m_anchors; }
    const CAnchors& Anchors() const { return m_anchors; }
    CBargetrack& Bargetrack() { return m_bargetrack; }
    const CBargetrack& Bargetrack() const { return m_bargetrack; }
    // The session setup's bargetrack page after OK (its anchors are edited
    // in place).
    void TakeSessionSetup(const sSessionSetupRun& run);

private:
    friend struct CControllerDocTestAccess;

    IAnchorHandlingHost& m_host;
    CDocumentMutex& m_docMutex;
    const CObjDefList& m_objects;
    const CAdjDefList& m_computations;
    const CNodeDefList& m_nodes;
    std::vector<std::string>& m_messages;
    const Rux::Anchor::AnchorHandlingResults& m_tugResults;

    CAnchors m_anchors;
    CBargetrack m_bargetrack;
    sLocalAnchorSettings m_localAnchor;
    sAnchorDef m_anchorAction{};
    // Redraws the open anchor window; empty while none is open.
    std::function<void()> m_redrawAnchorWindow;
    // The anchor storage of an event with a position: its survey line joins
    // the session and the storage is saved. Empty: nothing is stored.
    std::function<void(const sAnchorDef&, double easting, double northing)> m_storeAnchorEvent;
    // UTC now (tests fix it).
    std::function<CRUXTime()> m_utcNow = [] {
        CRUXTime t;
        t.SetCurrentUtc();
        return t;
    };
};
} // namespace Rux::App
