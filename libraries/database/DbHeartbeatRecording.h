#pragma once
// A recorded survey database made from a template: the template's blocks,
// its header list with a heartbeat record (id 149) appended whose link starts
// the chain of epochs in a block of recorded events (type 7). Each epoch is
// 24 bytes: the link to the next one (-1 ends the chain), 4 spare bytes, the
// modified Julian day, 4 spare bytes and the seconds of the day. This is what
// the raw-database output driver leaves while it records, and what a replay
// reads back through the heartbeat chain.
#include "platform/win32/SystemTime.h"

#include <cstdint>
#include <vector>

// A fix event of a recording: its number and time.
struct sRecordedFix
{
    SYSTEMTIME time;
    int32_t number;
};

// The image of the recording; empty when the template is not a database
// frame this can extend (no header list, events already recorded, a count or
// lengths past its end). With fixes, a fix record (id 215) follows the
// heartbeat record in the header list and its chain of 56-byte fix events
// (link, number, 24 spare bytes, the modified Julian day, 4 spare bytes, the
// seconds of the day, 8 spare bytes) follows the epochs.
std::vector<uint8_t> DbRecordingWithHeartbeats(const std::vector<uint8_t>& templateImage,
                                               const std::vector<SYSTEMTIME>& epochs,
                                               const std::vector<sRecordedFix>& fixes = {});

// The writes that take a recording of `written` epochs, as the image above
// made it from the template, to one with the further epochs: a recorder adds
// what it receives with small writes instead of a new image each time. The
// epochs go at `offset` (the end of the file); then the patches, each one
// 32-bit word in place: the event block's length, and the link that reaches
// the first new epoch. Written in that order, a reader finds the recording of
// before until the last patch and the longer one after it; the file then
// holds exactly DbRecordingWithHeartbeats(template, all epochs) (a recording
// without fixes: a recorder appends epochs only).
struct sHeartbeatAppend
{
    struct sPatch
    {
        uint64_t offset;
        uint32_t value;
    };
    uint64_t offset = 0;
    std::vector<uint8_t> epochs;
    std::vector<sPatch> patches;
};
// False when the template is not one the image above extends.
bool DbHeartbeatAppend(const std::vector<uint8_t>& templateImage, size_t written, const std::vector<SYSTEMTIME>& added,
                       sHeartbeatAppend& out);
