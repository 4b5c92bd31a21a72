// The worker's side of the line information (see WorkerLineOffset.h): it
// finds the vessel's result in the position filter's buffer, works the line
// values out with the helpers of LineOffsetInfo.h and publishes them in
// "STEERED_".
#include "Core/worker/WorkerLineOffset.h"

#include "Core/worker/LineOffsetInfo.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/core/Numeric.h"
#include "libraries/marine/AnchorResults.h"
#include "libraries/util/PlaneGeometry.h"

#include <cstring>

namespace Rux::Worker
{
using Results::sPositionResult;
using Results::sResultHeader;

// Grid to geographic on the survey datum (bytes 184), then on to the WGS 84
// datum (bytes 296), in degrees; left zero where the engine cannot convert.
static void ConvertPipePosition(CDatumTrafo& engine, const std::array<uint8_t, Protocol::kGeodeticRecordSize>& record,
                                sTouchdownExtension& extension)
{
    // The record is an array of bytes, so it is copied into a typed object instead of being read
    // through a cast pointer. The definition may not be larger than the record.
    sDatumTrafoDef definition;
    std::memcpy(&definition, record.data(), sizeof definition);
    // The engine is kept between passes, so the definition is set only when it differs from the
    // one the engine holds.
    if (!engine.IsDefinitionEqual(&definition))
        engine.SetDefinition(&definition, 0, 1);
    // Both conversions work in place on this array: the second starts from what the first left in
    // it, so their order matters and the first result has to be copied out before the second runs.
    double p[3] = {extension.unconverted[0], extension.unconverted[1], 0.0};
    engine.Convert(p, 1, 0, 0, 0, 0);
    if (!engine.LastConverted())
        return;
    extension.converted1[0] = p[0];
    extension.converted1[1] = p[1];
    engine.Convert(p, 0, 0, 0, -2, 0);
    // A failure here leaves the first pair filled and only the second at zero.
    if (!engine.LastConverted())
        return;
    extension.converted2[0] = p[0];
    extension.converted2[1] = p[1];
}

bool CWorkerLineOffset::InitLineOffsetBuffer()
{
    // The member refers to the worker's own pointer, so a buffer created here is at once the one
    // its owner sees.
    if (!m_steered)
    {
        try
        {
            // When the constructor throws, the pointer stays null and a later call tries again.
            m_steered = std::make_unique<CIpcBuffer>(CString(m_steeredName.c_str()), 1);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker: %s: %s", m_steeredName.c_str(), e.what());
            return false;
        }
    }
    // The count is read and the blocks are laid out under one lock, so that no other holder of the
    // lock finds a layout half made.
    if (!m_steered->Lock())
        return false;
    // Nine or more blocks are accepted as they are and an empty buffer is laid out now, but a
    // partial layout, of five blocks for example, is refused and not completed.
    bool ok = m_steered->GetBuffer().GetBlockCount() >= 9;
    if (!ok && m_steered->GetBuffer().GetBlockCount() == 0)
        ok = AddSteeredBlocks(*m_steered);
    m_steered->Unlock();
    return ok;
}

// Works in two stages: under the document lock it finds the vessel, measures the lines and copies
// what it needs; after the unlock it reads the pipe results and publishes. A refused document lock
// gives 0 and publishes nothing.
int CWorkerLineOffset::SetLineOffsetInfo(CIpcBuffer* positionResults)
{
    static const char* const kFunction = "CWorker::SetLineOffsetInfo";
    if (!m_context.LockDocument(kFunction, __LINE__, true))
        return 0;
    const App::sResultReaderSettings& shown = m_context.Document().results.ReaderSettings();
    // These settings are copied by value because the catenary mode, its value and the search
    // distance are still used after the document is unlocked.
    const int32_t catenaryMode = shown.catenaryMode;
    const App::sNodePair catenaryPair = shown.catenaryPair;
    const int32_t catenaryValue = shown.catenaryValue;
    const double searchDistance = shown.sectionSearchDistance;
    sResultHeader header{};
    sPositionResult vessel = sPositionResult::Default();
    sResultHeader touchdownHeader{};
    sPositionResult touchdown = sPositionResult::Default();
    bool found = false;
    bool touchdownFound = false;

    // The results buffer is locked while the document lock is held, the same order as in
    // UpdateTugPosition; taking them the other way round elsewhere could deadlock. With no buffer
    // or no lock, the pass goes on as one without a result.
    if (positionResults && positionResults->Lock())
    {
        const int highest = m_context.Plan().objects.GetMaxPriority();
        // The first priority with an acceptable result wins: if object 0 has none and object 1 has
        // one, the vessel is object 1's and later ones are not looked at. Priorities without an
        // object or a reference node are passed over.
        for (int number = 0; number <= highest && !found; ++number)
        {
            const sObjDef* object = m_context.Plan().objects.FindByPriority(number);
            const sNodeDef* reference =
                object ? m_context.Plan().objects.FindReferenceNodeOfObject(object->id, &m_context.Plan().nodes)
                       : nullptr;
            if (reference)
                found = FindNodeResult(*positionResults, m_context.Plan().computations, -1, reference->id,
                                       AcceptableStatus, header, vessel);
        }
        if (!found)
        {
            // Only for the time stamp of the published block.
            const sObjDef* object = m_context.Plan().objects.FindByPriority(0);
            const sNodeDef* reference =
                object ? m_context.Plan().objects.FindReferenceNodeOfObject(object->id, &m_context.Plan().nodes)
                       : nullptr;
            // The position goes into a throwaway record and the found flag stays false, so a
            // result of unacceptable status is never taken as the vessel's.
            sPositionResult ignored;
            if (reference && m_context.Plan().computations.FindByPriority(0, 0))
                FindNodeResult(*positionResults, m_context.Plan().computations, 0, reference->id, AnyStatus, header,
                               ignored);
        }
        if (catenaryMode != 0)
        {
            int computationId = catenaryPair.computationId;
            // A computation number of -1 stands for the one of first priority, or 0 when the plan
            // has none. The node is still the one the settings name.
            if (computationId == -1)
            {
                const CAdjustDef* priority = m_context.Plan().computations.FindByPriority(0, 0);
                computationId = priority ? priority->GetId() : 0;
            }
            // Only the first header block of the computation is looked at.
            VisitComputationBlocks(positionResults->GetBuffer(), computationId,
                                   [&](const sResultHeader& candidate, uint32_t count, auto record) {
                                       for (uint32_t r = 0; r < count && !touchdownFound; ++r)
                                       {
                                           const sPositionResult at = record(r);
                                           if (at.nodeId == catenaryPair.nodeId &&
                                               sPositionResult::IsAcceptable(at.status))
                                           {
                                               touchdownHeader = candidate;
                                               touchdown = at;
                                               touchdownFound = true;
                                           }
                                       }
                                       return true;
                                   });
        }
        positionResults->Unlock();
    }

    int changed = 0;
    if (found)
    {
        const CRUXTime time = CRUXTime(SystemTimeToMjdTime(vessel.time));
        // Reading the same result in two passes gives 1, then 0. The stored time also survives
        // passes without a result, so one that comes back with the same time is not counted as
        // new.
        changed = time != m_state.lastResultTime ? 1 : 0;
        m_state.lastResultTime = time;
        m_context.Results().currentPosition = vessel;
        // The steered position the automatic survey, the line checks, new
        // profiles and the status view take (the record carries no
        // geographic position).
        m_context.Results().steeredPosition = std::array<double, 2>{vessel.easting, vessel.northing};
    }
    else
    {
        // Only the current position is reset; the steered position keeps the last one found.
        m_context.Results().currentPosition = sPositionResult::Default();
    }

    if (m_context.Document().runState.GetRunMode() != App::RunModeOnline)
    {
        // Without a batch list both times are 0, so the progress helpers are handed a total of 0.
        const double total = m_recording.BatchList() ? m_recording.BatchList()->m_totalSeconds : 0.0;
        const double played = m_recording.BatchList() ? m_recording.BatchList()->m_playedSeconds : 0.0;
        const double speed = m_recording.ReplaySpeedFactor();
        m_context.Results().replayProgress = App::sReplayFigures{ReplayProgressPercent(played, total), speed,
                                                                 ReplayRemainingSeconds(played, total, speed)};
        m_context.Results().currentEpoch = m_epoch.time;
        m_context.Results().currentEpochValue = m_epoch.value;
    }

    sLineOffsetInfo lines[10];
    // All ten records are published even when no vessel was found, and then have to read as zeros.
    // The memset is valid only while the structure is plain data.
    std::memset(lines, 0, sizeof lines);
    if (found)
    {
        for (int i = 0; i < 10; ++i)
        {
            sLineOffsetInfo& info = lines[i];
            info.time = header.time;
            info.computationId = header.computationId;
            info.result = vessel;
            m_context.Document().lines.MeasureFollowedLine(i, vessel, searchDistance, info.values);
        }
    }
    const App::sSteeredLine firstRecord = m_context.Document().lines.LineRecord(0);
    App::sSteeredLine records[10];
    for (int i = 0; i < 10; ++i)
        records[i] = m_context.Document().lines.LineRecord(i);
    // The touchdown line follows the current line; a copy is taken here so
    // that the session is not read outside the lock.
    std::unique_ptr<CSurveyLine> currentLine;
    if (touchdownFound)
        if (const CSurveyLine* line = m_context.Document().lines.Session().GetCurrentLine())
            currentLine = std::make_unique<CSurveyLine>(*line);
    // What follows works on the copies, the run plan and this object's own state, so the document
    // is not held during the pipe calculation and the publishing.
    m_context.UnlockDocument(kFunction, __LINE__, true);

    sLineOffsetInfo touchdownInfo{};
    App::sSteeredLine touchdownSteered{};
    sTouchdownRecord touchdownRecord{};
    sTouchdownExtension extension{};
    // The value is passed on in mode 1 alone; other modes publish 0 here.
    touchdownRecord.catenaryValue = catenaryMode == 1 ? catenaryValue : 0;
    if (touchdownFound)
    {
        if (!m_state.pipeResults)
        {
            m_state.pipeResults = std::make_unique<CPipeResultBuffer>();
            m_state.pipeResults->OpenReader();
            return changed;
        }
        Pipe::PipeHandlingResults pipe;
        if (!m_state.pipeResults->Read(pipe, nullptr))
            return changed;
        const double lengths[4] = {pipe.pipe_value_1, pipe.pipe_value_2, pipe.pipe_value_3, pipe.pipe_value_4};
        touchdownRecord.time = CRUXTimeToSystemTime(pipe.time);
        // The digits name the two pipe values that are added: with values 10, 20, 30 and 40,
        // length41 is 40 + 10 = 50 and length24 is 20 + 40 = 60.
        touchdownRecord.length41 = lengths[3] + lengths[0];
        touchdownRecord.length24 = lengths[1] + lengths[3];
        // When one of these conditions fails, only the time, the two lengths and the catenary
        // value are filled; the offsets, positions and line values stay zero and are published so.
        if (pipe.pipe_position_1.base.IsTimeValid() && currentLine && currentLine->GetLineType() != CSurveyLine::Point)
        {
            // The pipe's second position as recorded, and its geographic
            // forms on the survey datum and on the WGS 84 datum.
            extension.unconverted[0] = pipe.pipe_position_2.base.x;
            extension.unconverted[1] = pipe.pipe_position_2.base.y;
            ConvertPipePosition(m_state.datum, m_context.Plan().geodetic, extension);
            extension.positionValue = pipe.pipe_position_2.value_128;
            extension.length4 = lengths[3];
            extension.length2 = lengths[1];

            // The offset runs from the pipe's first position to the touchdown: eastings of 1005
            // and 1000 give +5, still along the grid axes.
            double offsetEasting = touchdown.easting - pipe.pipe_position_1.base.x;
            double offsetNorthing = touchdown.northing - pipe.pipe_position_1.base.y;
            // Heading less convergence is the heading against grid north, which suits the grid
            // differences. A heading of 2 with a convergence of 5 gives -3, normalized to 357.
            // Both offsets are turned in place.
            RotatePoint(offsetEasting, offsetNorthing,
                        NormalizeAngle360(double(touchdown.heading) - double(touchdown.convergence)));
            touchdownRecord.offsetEasting = offsetEasting;
            touchdownRecord.offsetNorthing = offsetNorthing;

            CSurveyLine& line = m_state.touchdownLine;
            // The track is rebuilt from the current line with this pass's offsets, and must be
            // ready before the section search and the line values below, which both measure on it.
            line.MakeBargeTrack(currentLine.get(), offsetEasting, offsetNorthing, touchdown.easting, touchdown.northing,
                                -1.0, -1.0);
            // Starting from the current line's record keeps each field not set below, and the
            // whole record when no section is found.
            touchdownSteered = firstRecord;
            const int section = line.FindSection(touchdown.easting, touchdown.northing);
            if (const CSection* s = section >= 0 ? line.GetSection(section) : nullptr)
            {
                touchdownSteered.startEasting = s->GetStartEasting();
                touchdownSteered.startNorthing = s->GetStartNorthing();
                touchdownSteered.endEasting = s->GetEndEasting();
                touchdownSteered.endNorthing = s->GetEndNorthing();
                touchdownSteered.currentSection = section;
                // The KPs are asked of the current line, not of the shifted track, so they stay on
                // the planned line's scale. The factor turns metres into kilometres: 12500 becomes
                // 12.5.
                touchdownSteered.startKPkm = currentLine->GetKP(s->GetStartEasting(), s->GetStartNorthing()) * 0.001;
                touchdownSteered.endKPkm = currentLine->GetKP(s->GetEndEasting(), s->GetEndNorthing()) * 0.001;
            }
            touchdownInfo.time = touchdownHeader.time;
            touchdownInfo.computationId = touchdownHeader.computationId;
            touchdownInfo.result = touchdown;
            ComputeLineValues(line, touchdown, searchDistance, touchdownInfo.values);
        }
    }

    if (m_steered && m_steered->Lock())
    {
        Rux::MultiIPCBuffer& b = m_steered->GetBuffer();
        namespace B = Protocol::SteeredBlock;
        using Protocol::Index;
        using Protocol::kFirstRecord;
        // With fewer blocks than the layout needs nothing is written. Otherwise records, counts
        // and time are set under one lock, so a reader that takes it sees a single pass.
        if (b.GetBlockCount() >= B::kCount)
        {
            m_steered->WriteRecord(B::kCurrentOffset, kFirstRecord, &lines[0]);
            b.SetRecordCount(Index(B::kCurrentOffset), 1);
            m_steered->WriteRecord(B::kCurrentLine, kFirstRecord, &firstRecord);
            b.SetRecordCount(Index(B::kCurrentLine), 1);
            if (catenaryMode != 0)
            {
                m_steered->WriteRecord(B::kTouchdownOffset, kFirstRecord, &touchdownInfo);
                m_steered->WriteRecord(B::kTouchdownLine, kFirstRecord, &touchdownSteered);
                m_steered->WriteRecord(B::kTouchdownRecord, kFirstRecord, &touchdownRecord);
                m_steered->WriteRecord(B::kTouchdownExtension, kFirstRecord, &extension);
            }
            // In mode 0 the old records stay in the buffer and the count of 0 marks them as
            // absent. In other modes the count is 1 even without a touchdown, with zeroed offset
            // and line records.
            for (int block : {B::kTouchdownOffset, B::kTouchdownLine, B::kTouchdownRecord, B::kTouchdownExtension})
                b.SetRecordCount(Index(block), catenaryMode != 0 ? 1 : 0);
            const int32_t flag = catenaryMode != 0 ? 1 : 0;
            m_steered->WriteRecord(B::kCatenary, kFirstRecord, &flag);
            b.SetRecordCount(Index(B::kCatenary), 1);
            for (int i = 0; i < B::kLineCount; ++i)
            {
                m_steered->WriteRecord(B::kOffsets, i + 1, &lines[i]);
                m_steered->WriteRecord(B::kLines, i + 1, &records[i]);
            }
            b.SetRecordCount(Index(B::kOffsets), B::kLineCount);
            b.SetRecordCount(Index(B::kLines), B::kLineCount);
            m_steered->SetBlockTime(B::kCurrentOffset, &header.time);
        }
        m_steered->Unlock();
    }
    return changed;
}

// Returns 1 once the document lock was taken, even when no result was found; the notification
// tells whether there is a new position.
int CWorkerLineOffset::UpdateTugPosition(CIpcBuffer* positionResults)
{
    static const char* const kFunction = "CWorker::UpdateTugPosition";
    if (!positionResults)
        return 0;
    // In mode 2 the frame is only notified: no result is looked up and the stored tug position is
    // not changed.
    if (m_context.Document().results.ReaderSettings().tugMode == 2)
    {
        m_context.PostMessageToFrame(eFrameNotification::TugPositions, 0);
        return 1;
    }
    if (!m_context.LockDocument(kFunction, __LINE__, true))
        return 0;
    const App::sResultReaderSettings& shown = m_context.Document().results.ReaderSettings();
    // Selects the first pair in mode 0, when bit 4 of the flags is set, or when the second pair's
    // computation is -9. In mode 1 with a second computation of 7, flags of 3 select the second
    // pair and flags of 4 the first.
    const bool first = shown.tugMode == 0 || (shown.tugTrackingFlags & 4) || shown.tugPairs[1].computationId == -9;
    const App::sNodePair pair = shown.tugPairs[first ? 0 : 1];
    bool found = false;
    sResultHeader header{};
    sPositionResult result{};
    if (positionResults->Lock())
    {
        found = FindNodeResult(*positionResults, m_context.Plan().computations, pair.computationId, pair.nodeId,
                               AcceptableStatus, header, result);
        positionResults->Unlock();
    }
    // Without an acceptable result the previous tug position is kept.
    if (found)
    {
        m_context.Results().tugEasting = result.easting;
        m_context.Results().tugNorthing = result.northing;
    }
    m_context.UnlockDocument(kFunction, __LINE__, true);
    // Posted after the unlock, so that a frame reacting at once does not have to wait for the
    // document.
    if (found)
        m_context.PostMessageToFrame(eFrameNotification::TugPositions, 0);
    return 1;
}
} // namespace Rux::Worker
