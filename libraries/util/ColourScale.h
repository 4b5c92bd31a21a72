#pragma once
// Colour scales kept as one line of text: the colour below the scale, value and
// colour pairs, and the colour above the scale, separated by '|':
//   "below|value sep colour|...|above"    e.g. "0000FF|0:00FF00|10:FFFF00|FF0000"
// Colours are hexadecimal RRGGBB (at most 8 digits, the top byte ignored).
#include <map>
#include <stdexcept>
#include <string>

namespace Rux
{
// A colour of four single-precision components in 0..1.
struct color
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;
    friend bool operator==(const color&, const color&) = default;
};

// A middle field without a readable value, separator or colour.
class colour_scale_error : public std::runtime_error
{
public:
    explicit colour_scale_error(const std::string& field)
        : std::runtime_error("malformed colour scale entry \"" + field + "\"")
    {}
};

// Colour of a hexadecimal colour text (HexToUInt32), alpha 1.
color ColourFromHex(const std::string& text);

// The scale as an ordered map from value to colour, with the outer colours
// entered just below the smallest and just above the largest value. Two fields
// or fewer give an empty map. Throws Rux::hex_error / Rux::hex_overflow for a bad
// colour and Rux::colour_scale_error for a malformed middle field; the caller
// keeps its previous scale then.
std::map<float, color> ParseColourScale(const std::string& text);
} // namespace Rux
