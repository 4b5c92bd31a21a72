#pragma once
// Named colour lists: the "Rgb.txt" colour name file (red, green and blue in
// fixed columns 0-2, 4-6 and 8-10, the name from column 12, "!" comment
// lines) and the nearness test the colour cells use to name a colour.

#include <cstdint>
#include <string>
#include <vector>

struct RgbInfo
{
    std::string name;
    std::uint32_t colour = 0; // 0x00BBGGRR
};

// Each of red, green and blue equal or closer than the tolerance; the top
// byte is not compared.
bool IsColorNear(std::uint32_t a, std::uint32_t b, int tolerance);
// One line of the file: false for a comment, an empty line or an empty name.
bool ParseRgbLine(const std::string& line, RgbInfo& out);
// Appends every valid line; the number of entries appended.
int LoadRgbText(const std::string& text, std::vector<RgbInfo>& list);
// Nothing when the file cannot be read; the number of entries appended.
int LoadRgbFile(const std::string& path, std::vector<RgbInfo>& list);
