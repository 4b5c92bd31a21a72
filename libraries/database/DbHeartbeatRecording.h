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

// The image of the recording; empty when the template is not a database
// frame this can extend (no header list, events already recorded, a count or
// lengths past its end).
std::vector<uint8_t> DbRecordingWithHeartbeats(const std::vector<uint8_t>& templateImage,
                                               const std::vector<SYSTEMTIME>& epochs);
