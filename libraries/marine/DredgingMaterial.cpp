/*
 * Loads and saves the list of dredging materials as an XML file. Read fills a separate collection
 * from the complete Material elements, swaps it into the caller's collection and notes in m_damage
 * what it could not take. Write puts the same elements out with numbers of three decimals. Numbers
 * pass through ParseNumber and FormatNumber, which do not depend on the locale, so a file reads
 * the same on any machine.
 */
#include "libraries/marine/DredgingMaterial.h"

#include <charconv>
#include <cstring>
#include <string>

#include "libraries/util/QMarkup.h"

namespace Rux::Dredging
{
namespace
{
constexpr int kDecimals = 3;

// As the C library's atof, but independent of the process locale: leading
// blanks skipped, the longest number at the start taken, 0 when there is none.
double ParseNumber(const CString& text)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is skipped by hand.
    if (*p == '+')
        ++p;
    double value = 0.0;
    const auto [end, error] = std::from_chars(p, p + std::strlen(p), value);
    (void)end;
    // Text after the number does no harm: "12.5 t" gives 12.5. A number outside the range of a
    // double gives 0, as does text without one.
    return error == std::errc() ? value : 0.0;
}

// 1.23456 becomes "1.235". A value whose digits do not fit the 64 characters is written as
// "0.000".
std::string FormatNumber(double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kDecimals);
    return error == std::errc() ? std::string(buffer, end) : std::string("0.000");
}

// The text of the material's child of that name, the search starting again
// at its first child so that the children may stand in any order.
bool FindChild(CQMarkup& xml, const char* name, CString& text)
{
    xml.ResetChildPos();
    if (!xml.FindChildElem(name))
        return false;
    text = xml.GetChildData();
    return true;
}

// False means the element is absent, and value is then unchanged. An element without a number in
// it counts as found and gives 0.
bool FindNumber(CQMarkup& xml, const char* name, double& value)
{
    CString text;
    if (!FindChild(xml, name, text))
        return false;
    value = ParseNumber(text);
    return true;
}
} // namespace

// The collection is emptied first, so a failed Read leaves no old materials behind. False with an
// empty Damage means the file was read whole but holds no material.
bool CMaterialCollectionXml::Read(const CString& path)
{
    m_collection->clear();
    m_damage.clear();
    CQMarkup xml;
    if (!xml.LoadFile(path.GetString()))
    {
        m_damage = "it cannot be loaded";
        return false;
    }
    if (!xml.IsWellFormed())
    {
        m_damage = "it is damaged or cut short (it is no well-formed XML document)";
        return false;
    }
    // The version is read but does not change how the file is read.
    if (xml.FindElem("Version"))
        (void)ParseNumber(xml.GetData());
    // Looking for the version may have moved the position, so the search for Materials starts
    // again from the beginning.
    xml.ResetMainPos();
    if (!xml.FindElem("Materials") || !xml.IntoElem())
    {
        m_damage = "it holds no Materials element";
        return false;
    }
    CMaterialCollection read;
    int skipped = 0;
    while (xml.FindElem("Material"))
    {
        CMaterial material;
        // The chain stops at the first missing value, and the material is then counted as skipped
        // as a whole. Of two materials with the same description the later one stays.
        if (FindChild(xml, "Description", material.Description) &&
            FindNumber(xml, kDragAlong, material.DragAlongCoefficient) &&
            FindNumber(xml, kDragAcross, material.DragAcrossCoefficient) &&
            FindNumber(xml, kStoneDiameter, material.StoneDiameter) &&
            FindNumber(xml, kSolidDensity, material.SolidDensity) &&
            FindNumber(xml, kInSituDensity, material.InSituDensity))
            read.AddOrReplace(material);
        else
            ++skipped;
    }
    if (skipped > 0)
        m_damage = std::to_string(skipped) + (skipped == 1 ? " material lacks" : " materials lack") +
                   " a value and could not be read";
    m_collection->swap(read);
    return !m_collection->empty();
}

bool CMaterialCollectionXml::Write(const CString& path) const
{
    CQMarkup xml;
    xml.AddElem("Root");
    xml.IntoElem();
    xml.AddElem("Version", "1");
    xml.AddElem("Materials");
    xml.IntoElem();
    // The materials are written in the order of the map, by description.
    for (const auto& [description, material] : *m_collection)
    {
        xml.AddElem("Material");
        xml.AddChildElem("Description", material.Description.GetString());
        xml.AddChildElem(kDragAlong, FormatNumber(material.DragAlongCoefficient).c_str());
        xml.AddChildElem(kDragAcross, FormatNumber(material.DragAcrossCoefficient).c_str());
        xml.AddChildElem(kStoneDiameter, FormatNumber(material.StoneDiameter).c_str());
        xml.AddChildElem(kSolidDensity, FormatNumber(material.SolidDensity).c_str());
        xml.AddChildElem(kInSituDensity, FormatNumber(material.InSituDensity).c_str());
    }
    xml.OutOfElem();
    xml.OutOfElem();
    return xml.SaveFile(path.GetString());
}
} // namespace Rux::Dredging
