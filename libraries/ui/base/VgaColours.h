#pragma once
// The 16-colour VGA table. The pages name its colours with GetVGAColorName;
// the VGA colour cell shows its own, older names for the same entries.

#include <cstdint>

// 0 to 15 index the table, 16 and above wrap modulo 16, a negative index
// gives black.
std::uint32_t GetVGAColorRGB(std::int32_t index);
// Empty out of range.
const char* GetVGAColorName(std::uint32_t index);
const char* GetVGACellColorName(std::uint32_t index);
