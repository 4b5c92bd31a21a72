/*
 * Turns a one-line colour scale into a map from value to colour. The text is cut at the bars, the
 * outer fields are held back, and the middle fields are read in turn while the smallest and
 * largest values are tracked to place the outer colours. The map is built locally, so an exception
 * hands the caller nothing partial.
 */
#include "libraries/util/ColourScale.h"

#include <cfloat>
#include <locale>
#include <sstream>
#include <vector>

#include "libraries/util/Hex.h"

namespace Rux
{
namespace
{
constexpr float kStep = 0.00001f;

// Keeps empty fields and returns at least one: "a||b" gives "a", "" and "b".
std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;)
    {
        std::string::size_type bar = text.find('|', start);
        if (bar == std::string::npos)
        {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

color ColourFromHex(const std::string& text)
{
    // "FF8000" gives red 1, green 128/255 and blue 0.
    uint32_t v = HexToUInt32(text);
    color c;
    c.red = static_cast<float>((v >> 16) & 0xFF) / 255.0f;
    c.green = static_cast<float>((v >> 8) & 0xFF) / 255.0f;
    c.blue = static_cast<float>(v & 0xFF) / 255.0f;
    c.alpha = 1.0f;
    return c;
}

std::map<float, color> ParseColourScale(const std::string& text)
{
    std::map<float, color> scale;
    std::vector<std::string> fields = SplitFields(text);
    if (fields.size() <= 2)
        return scale;
    color below = ColourFromHex(Trim(fields.front()));
    color above = ColourFromHex(Trim(fields.back()));
    float lowest = FLT_MAX;
    float highest = -FLT_MAX;
    for (size_t i = 1; i + 1 < fields.size(); ++i)
    {
        // Numbers in the file do not depend on the process locale.
        std::istringstream in(fields[i]);
        in.imbue(std::locale::classic());
        float value = 0.0f;
        char separator = 0;
        std::string word;
        // Which character separates value and colour is not checked; the colour ends at the next
        // blank.
        if (!(in >> value) || !(in >> separator) || !(in >> word))
            throw colour_scale_error(fields[i]);
        color c = ColourFromHex(word);
        // A repeated value keeps its first colour and puts the later one just above: two fields at
        // 0 give entries at 0 and 0.00001.
        if (scale.find(value) == scale.end())
            scale[value] = c;
        else
            scale[value + kStep] = c;
        if (value < lowest)
            lowest = value;
        if (value > highest)
            highest = value;
    }
    if (lowest <= highest)
    {
        // Values from 0 to 10 put the outer colours at -0.00001 and 10.00001.
        scale[lowest - kStep] = below;
        scale[highest + kStep] = above;
    }
    return scale;
}
} // namespace Rux
