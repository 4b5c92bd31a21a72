#pragma once
// The readers of module results that the worker hands to the document for
// the user interface: the redundancy switch's observation, the observations
// the additional main lines take their offsets from, the anchor and
// catenary results and the height-aiding status. Each runs once per loop
// pass, is cheap when nothing is new and limits itself to a rate of its own,
// which bounds the traffic on the document mutex.
#include "Core/worker/WorkerContext.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ObservationReader.h"

#include <array>
#include <memory>

namespace Rux::Worker
{
class CResultReaders
{
public:
    explicit CResultReaders(IWorkerContext& context) : m_context(context) {}
    CResultReaders(const CResultReaders&) = delete;
    CResultReaders& operator=(const CResultReaders&) = delete;

    // Follows the redundancy switch; true when the drivers' side changed
    // (their settings are to be sent again).
    bool HandleRedundancy();
    void HandleObsReaderWingLines(const CRUXTime& now);
    void HandleAnchorAndCatenaryResults(const CRUXTime& now);
    void HandleHeightAidingResults(const CRUXTime& now);

    // Points the wing-line readers at the observations the additional main
    // lines name (the document mutex held); a line whose observation has
    // gone no longer takes its offset from one.
    void RefreshWingLineReaders();
    // Attaches the redundancy reader to the plan's redundancy observation.
    void AttachRedundancyReader();
    // Attaches the redundancy reader, or the reader of additional main line
    // `line`, to an observation; the buffer's exceptions pass to the caller.
    void AttachRedundancyReader(const sObsDef& observation);
    void AttachWingLineReader(int line, const sObsDef& observation);

    // The side the drivers follow at the redundancy switch (true: primary).
    bool Redundancy() const { return m_redundancy; }
    void SetRedundancy(bool primary) { m_redundancy = primary; }
    // The readers and the observations they follow (a wing line's reader
    // is null before the readers were first refreshed).
    const QObsReader& RedundancyReader() const { return m_redundancyReader; }
    const QObsReader* WingLineReader(int line) const { return m_wingLineReaders[size_t(line)].get(); }

private:
    // The drivers follow the redundancy switch (true: primary).
    bool m_redundancy = true;
    QObsReader m_redundancyReader;
    std::array<std::unique_ptr<QObsReader>, 10> m_wingLineReaders;
    CRUXTime m_lastWingLineRead, m_lastAnchorRead, m_lastHeightAidingRead;
    // Opened on first use.
    std::unique_ptr<CAnchorResultBuffer> m_anchorResults;
    std::unique_ptr<CIpcBuffer> m_heightAidingResults;

    IWorkerContext& m_context;
};
} // namespace Rux::Worker
