#pragma once
// Checksums of instrument sentences, rendered as upper-case hexadecimal text.
//   kind 2: sum of the bytes, low 8 bits, "%02X", appended without separator
//   kind 3: CRC-16/KERMIT, "%04X", appended without separator
//   kind 4: CRC-32 (reflected 0xEDB88320, initial 0, no final xor), "%08X", appended after "*"
//   kind 1 and any other: exclusive-or of the bytes (NMEA 0183), "%02X", appended after "*"
#include <cstdint>
#include <string>

#include "platform/mfc/CString.h"

constexpr int kChecksumXor = 1;
constexpr int kChecksumSum = 2;
constexpr int kChecksumCrc16 = 3;
constexpr int kChecksumCrc32 = 4;

// The checksum of the characters from start to the end of the text.
CString ComputeChecksum(const CString& text, int start, int kind);
void AppendChecksum(CString& text, int start, int kind);
void AppendChecksum(std::string& text, int start, int kind);
// True when a "$...*hh" sentence carries the exclusive-or of its body.
bool VerifyNmeaChecksum(const CString& text);
std::uint32_t Crc32TableEntry(std::uint8_t b);
