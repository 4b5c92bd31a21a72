/*
 * Reads and writes the event-definition XML document for the two lists StorageXml refers to, and
 * finds such a file by name. All reading shares one cursor in the CQMarkup object: a Read method
 * expects it inside its own element and brings it back to that level before returning. Leaf values
 * are searched from the start of the level, but elements with children are searched forward from
 * the last one found, so they have to appear in the order Save writes them. Load drops an entry
 * whose Read method reports false and goes on with the next.
 */
#include "libraries/drivers/EventStorageXml.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "libraries/core/Base64.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/Paths.h"
#include "libraries/util/QMarkup.h"
#include "libraries/util/RegularFile.h"

namespace Rux::Event
{
namespace
{
// "%d" values: leading blanks and digits as C's conversion reads them, so
// "abc" is 0; out-of-range values are clamped to 32 bits.
int32_t ToInt(const CString& text)
{
    errno = 0;
    // Text after the digits is ignored, and a number too long for long long saturates, so the
    // clamp below still gives the right end: "3000000000" becomes 2147483647.
    const long long v = std::strtoll(text.GetString(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Doubles are read independent of the process locale.
double ToDouble(const CString& text)
{
    const std::string s = text.GetString();
    const char* begin = s.c_str();
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over by hand.
    while (*begin == ' ' || *begin == '\t' || *begin == '\r' || *begin == '\n')
        ++begin;
    if (*begin == '+')
        ++begin;
    double v = 0.0;
    const auto [end, ec] = std::from_chars(begin, s.c_str() + s.size(), v);
    (void)end;
    // Text that is no number, or one out of range, gives 0.0. Trailing text is ignored: "2.5 m"
    // gives 2.5.
    return ec == std::errc() ? v : 0.0;
}

// The text of the named element of the current level, searched from the
// level's first element; the element becomes the current one, so that the
// structured elements that follow are searched after it.
CString GetChildValue(CQMarkup& xml, const char* name, bool* found = nullptr)
{
    xml.ResetMainPos();
    const bool present = xml.FindElem(name);
    if (found)
        *found = present;
    return present ? xml.GetData() : CString();
}

// Counts the elements of the current level, whatever their names, and puts the cursor back before
// the first.
int CountElements(CQMarkup& xml)
{
    xml.ResetMainPos();
    int n = 0;
    while (xml.FindElem())
        ++n;
    xml.ResetMainPos();
    return n;
}
} // namespace

// False makes the caller reject the whole class or event. A symbol element that is absent
// altogether is accepted and leaves the symbol as it was.
bool StorageXml::ReadSymbol(CQMarkup& xml, const char* element, CSymbol& symbol)
{
    if (!xml.FindElem(element))
        return true;
    xml.IntoElem();
    symbol.SymbolType = ToInt(GetChildValue(xml, "SymbolType"));
    bool named = false;
    const CString name = GetChildValue(xml, "SymbolName", &named);
    if (named)
        symbol.SymbolName = name;
    bool hasData = false;
    const CString text = GetChildValue(xml, "SymbolBinaryData", &hasData);
    // The cursor leaves the element before any of the returns below, so the caller can go on
    // searching at its own level.
    xml.OutOfElem();
    if (!hasData)
        return false;
    CByteArray data;
    Base64Decode(data, text);
    // Without bytes, a symbol of NoFileKind gets no SetData call and is valid only if its
    // SymbolName element was there. Any other type takes its data even when empty.
    if (symbol.SymbolType != CSymbol::NoFileKind || !data.IsEmpty())
    {
        symbol.SetData(data);
        return true;
    }
    return named;
}

// Requires ClassVersion, ClassCode and ClassName; only the presence of the version matters, not
// its value. A missing ClassId or ClassSequential reads as 0.
bool StorageXml::ReadClass(CQMarkup& xml, Class& c)
{
    bool ok = true;
    bool found = false;
    GetChildValue(xml, "ClassVersion", &found);
    ok = ok && found;
    c.ClassId = ToInt(GetChildValue(xml, "ClassId"));
    CString text = GetChildValue(xml, "ClassCode", &found);
    if (found)
        c.ClassCode = text;
    ok = ok && found;
    c.ClassSequential = ToInt(GetChildValue(xml, "ClassSequential"));
    text = GetChildValue(xml, "ClassName", &found);
    if (found)
        c.ClassName = text;
    ok = ok && found;
    // The call stands left of && so that the icon is read even when ok is already false. The
    // search starts from the last leaf found, so ClassIcon has to follow ClassName.
    return ReadSymbol(xml, "ClassIcon", c.ClassIcon) && ok;
}

// Only the description and the label of each predefined item are required. False costs the event
// this one property, not the event itself.
bool StorageXml::ReadProperty(CQMarkup& xml, TemplateProperty& p)
{
    bool found = false;
    p.Type = ToInt(GetChildValue(xml, "Type"));
    const CString description = GetChildValue(xml, "Description", &found);
    bool ok = found;
    if (found)
        p.Description = description;
    p.AllowCustom = ToInt(GetChildValue(xml, "AllowCustom")) != 0;
    p.Validation = ToInt(GetChildValue(xml, "Validation")) != 0;
    p.ValidationLimitMin = ToDouble(GetChildValue(xml, "ValidationLimitMin"));
    p.ValidationLimitMax = ToDouble(GetChildValue(xml, "ValidationLimitMax"));
    // A property without this element is valid and simply has no items.
    if (xml.FindElem("PredefinedItems"))
    {
        xml.IntoElem();
        while (xml.FindElem("PredefItem"))
        {
            xml.IntoElem();
            const CString label = GetChildValue(xml, "PredefItemLabel", &found);
            xml.OutOfElem();
            if (!found)
            {
                // The break ends only the item loop, so the OutOfElem after it still restores the
                // level.
                ok = false;
                break;
            }
            p.PredefinedItems.push_back(label);
        }
        xml.OutOfElem();
    }
    return ok;
}

// Failures are collected in ok and reading goes on, which keeps the cursor moving through Icon,
// ID, Type, Properties, Links and DrawOptions in that order.
bool StorageXml::ReadEvent(CQMarkup& xml, Template& t)
{
    bool found = false;
    GetChildValue(xml, "EventVersion", &found);
    bool ok = found;
    t.Action = ToInt(GetChildValue(xml, "Action"));
    // The cast keeps the low eight bits, so 256 in the file would become 0.
    t.ASCIILoggingAction = static_cast<uint8_t>(ToInt(GetChildValue(xml, "ASCIILoggingAction")));
    t.SequenceNumber = ToInt(GetChildValue(xml, "SequenceNumber"));
    ok = ReadSymbol(xml, "Icon", t.Icon) && ok;

    if (!xml.FindElem("ID"))
        ok = false;
    else
    {
        xml.IntoElem();
        t.ID.EventID = ToInt(GetChildValue(xml, "EventID"));
        t.ID.ClassID = ToInt(GetChildValue(xml, "ClassID"));
        // All three texts are required; a missing one leaves its field at the default and rejects
        // the event.
        for (auto [name, field] : {std::pair{"Code", &t.ID.Code}, std::pair{"Abbreviation", &t.ID.Abbreviation},
                                   std::pair{"Description", &t.ID.Description}})
        {
            const CString text = GetChildValue(xml, name, &found);
            if (found)
                *field = text;
            ok = ok && found;
        }
        xml.OutOfElem();
    }

    if (!xml.FindElem("Type"))
        ok = false;
    else
    {
        xml.IntoElem();
        t.Type.SupportedTypes = ToInt(GetChildValue(xml, "SupportedTypes"));
        xml.OutOfElem();
    }

    if (!xml.FindElem("Properties"))
    {
        // Files from before properties: the type bits stand for them.
        t.Properties.AddLegacyProperties(t.Type.SupportedTypes);
        // The bits may be cleared only after AddLegacyProperties has received them. From here on
        // the properties carry that information.
        t.Type.SupportedTypes &= ~LegacyPropertyBits;
    }
    else
    {
        xml.IntoElem();
        while (xml.FindElem("Property"))
        {
            xml.IntoElem();
            TemplateProperty p;
            if (ReadProperty(xml, p))
                t.Properties.Add(p);
            xml.OutOfElem();
        }
        xml.OutOfElem();
    }

    if (!xml.FindElem("Links"))
        ok = false;
    else
    {
        xml.IntoElem();
        // No more links than the element holds children, whatever the count says.
        const int count = std::min(ToInt(GetChildValue(xml, "LinkCount")), CountElements(xml));
        for (int n = 1; n <= count; ++n)
        {
            CString name;
            name.Format("Link%d", n);
            t.Links.AddUnique(ToInt(GetChildValue(xml, name.GetString())));
        }
        xml.OutOfElem();
    }

    // DrawOptions is the last element read, so returning here skips nothing, and the cursor is
    // still at the event's level for Load.
    if (!xml.FindElem("DrawOptions"))
        return false;
    xml.IntoElem();
    CDrawOptions& d = t.DrawOptions;
    d.Type = ToInt(GetChildValue(xml, "Type"));
    d.Orientation = ToInt(GetChildValue(xml, "Orientation"));
    d.AnchorPoint = ToInt(GetChildValue(xml, "AnchorPoint"));
    d.ScalingMode = ToInt(GetChildValue(xml, "ScalingMode"));
    const CString height = GetChildValue(xml, "FixedHeight", &found);
    if (found)
        d.FixedHeight = ToDouble(height);
    ok = ok && found;
    // Save writes these bits as a signed number, which fits ToInt's range: 0xFFFFFFFF is written
    // as -1 and the cast restores it.
    d.ShowOptions = static_cast<uint32_t>(ToInt(GetChildValue(xml, "ShowOptions")));
    ok = ReadSymbol(xml, "Symbol", d.Symbol) && ok;
    xml.OutOfElem();
    return ok;
}

// The lists are emptied before the file is opened, so a failed load leaves them empty instead of
// holding the previous definitions.
bool StorageXml::Load(const std::string& path)
{
    m_templates.Templates.clear();
    m_classes.Classes.clear();
    m_damage.clear();
    CQMarkup xml;
    if (!xml.LoadFile(path.c_str()))
    {
        bool absent = false;
        const std::string problem = Rux::RegularFileProblem(path, &absent);
        // An absent file is not damage, so m_damage stays empty. If RegularFileProblem finds
        // nothing wrong with the file itself, the document must be malformed.
        if (!absent)
            m_damage = problem.empty() ? "it is damaged or cut short (it is no well-formed XML document)" : problem;
        return false;
    }
    // Any version but -1 is accepted, even text that is no number, which reads as 0. Refusal here
    // leaves m_damage empty. The cursor now stands on the version, so Classes and then Events are
    // expected after it.
    if (!xml.FindElem("Event_Definition_Version") || ToInt(xml.GetData()) == -1)
        return false;
    if (xml.FindElem("Classes"))
    {
        xml.IntoElem();
        while (xml.FindElem("Class"))
        {
            xml.IntoElem();
            Class c;
            if (ReadClass(xml, c))
                m_classes.Classes.push_back(std::move(c));
            xml.OutOfElem();
        }
        xml.OutOfElem();
    }
    if (xml.FindElem("Events"))
    {
        xml.IntoElem();
        while (xml.FindElem("Event"))
        {
            xml.IntoElem();
            // A new object for each element, so a value missing from one event shows its default
            // and not the previous event's value.
            Template t;
            if (ReadEvent(xml, t))
                m_templates.Templates.push_back(std::move(t));
            xml.OutOfElem();
        }
        xml.OutOfElem();
    }
    return !m_templates.Templates.empty() || !m_classes.Classes.empty();
}

// Writes all three children even for an empty symbol, because ReadSymbol rejects one without
// SymbolBinaryData and the whole class or event would be lost on the next load.
void StorageXml::WriteSymbol(CQMarkup& xml, const char* element, const CSymbol& symbol)
{
    xml.AddElem(element);
    xml.IntoElem();
    xml.AddElemInt("SymbolType", symbol.SymbolType);
    xml.AddElem("SymbolName", symbol.SymbolName.GetString());
    CString text;
    if (!symbol.SymbolBinaryData.IsEmpty())
        Base64Encode(text, symbol.SymbolBinaryData);
    xml.AddElem("SymbolBinaryData", text.GetString());
    xml.OutOfElem();
}

// Element names and their order must match what the Read methods look for; a change here needs the
// same change there.
bool StorageXml::Save(const std::string& path)
{
    CQMarkup xml;
    xml.InitDocument();
    // Doubles keep three decimals: 2.34567 is written as 2.346.
    xml.m_strNumberFormat = "%.3lf";
    xml.AddElem("Root");
    xml.IntoElem();
    // Has to stay the first child of the root: Load searches Classes after it, and
    // IsEventDefinitionXml looks for it in the head of the file.
    xml.AddElem("Event_Definition_Version", "1");

    xml.AddElem("Classes");
    xml.IntoElem();
    for (const Class& c : m_classes.Classes)
    {
        xml.AddElem("Class");
        xml.IntoElem();
        xml.AddElemInt("ClassVersion", 1);
        xml.AddElemInt("ClassId", c.ClassId);
        xml.AddElem("ClassCode", c.ClassCode.GetString());
        xml.AddElemInt("ClassSequential", c.ClassSequential);
        xml.AddElem("ClassName", c.ClassName.GetString());
        WriteSymbol(xml, "ClassIcon", c.ClassIcon);
        xml.OutOfElem();
    }
    xml.OutOfElem();

    xml.AddElem("Events");
    xml.IntoElem();
    for (const Template& t : m_templates.Templates)
    {
        xml.AddElem("Event");
        xml.IntoElem();
        xml.AddElemInt("EventVersion", Template::kVersion);
        xml.AddElemInt("Action", t.Action);
        xml.AddElemInt("ASCIILoggingAction", t.ASCIILoggingAction);
        xml.AddElemInt("SequenceNumber", t.SequenceNumber);
        WriteSymbol(xml, "Icon", t.Icon);

        xml.AddElem("ID");
        xml.IntoElem();
        xml.AddElemInt("EventID", t.ID.EventID);
        xml.AddElemInt("ClassID", t.ID.ClassID);
        xml.AddElem("Code", t.ID.Code.GetString());
        xml.AddElem("Abbreviation", t.ID.Abbreviation.GetString());
        xml.AddElem("Description", t.ID.Description.GetString());
        xml.OutOfElem();

        xml.AddElem("Type");
        xml.IntoElem();
        xml.AddElemInt("SupportedTypes", t.Type.SupportedTypes);
        xml.OutOfElem();

        // Written even when there are no properties. Without the element, ReadEvent would take the
        // event for an old one and derive properties from its type bits.
        xml.AddElem("Properties");
        xml.IntoElem();
        for (const TemplateProperty& p : t.Properties.Items())
        {
            xml.AddElem("Property");
            xml.IntoElem();
            xml.AddElemInt("Type", p.Type);
            xml.AddElem("Description", p.Description.GetString());
            xml.AddElemInt("AllowCustom", p.AllowCustom ? 1 : 0);
            xml.AddElemInt("Validation", p.Validation ? 1 : 0);
            xml.AddElemDouble("ValidationLimitMin", p.ValidationLimitMin);
            xml.AddElemDouble("ValidationLimitMax", p.ValidationLimitMax);
            xml.AddElem("PredefinedItems");
            xml.IntoElem();
            for (const CString& item : p.PredefinedItems)
            {
                xml.AddElem("PredefItem");
                xml.IntoElem();
                xml.AddElem("PredefItemLabel", item.GetString());
                xml.OutOfElem();
            }
            xml.OutOfElem();
            xml.OutOfElem();
        }
        xml.OutOfElem();

        xml.AddElem("Links");
        xml.IntoElem();
        // ReadEvent asks for Link1 up to this count by name, so the numbering below starts at 1
        // and has no gaps.
        xml.AddElemInt("LinkCount", static_cast<int>(t.Links.EventIDs.size()));
        for (size_t n = 0; n < t.Links.EventIDs.size(); ++n)
            xml.AddElemInt(("Link" + std::to_string(n + 1)).c_str(), t.Links.EventIDs[n]);
        xml.OutOfElem();

        const CDrawOptions& d = t.DrawOptions;
        xml.AddElem("DrawOptions");
        xml.IntoElem();
        xml.AddElemInt("Type", d.Type);
        xml.AddElemInt("Orientation", d.Orientation);
        xml.AddElemInt("AnchorPoint", d.AnchorPoint);
        xml.AddElemInt("ScalingMode", d.ScalingMode);
        xml.AddElemDouble("FixedHeight", d.FixedHeight);
        xml.AddElemInt("ShowOptions", static_cast<int32_t>(d.ShowOptions));
        WriteSymbol(xml, "Symbol", d.Symbol);
        xml.OutOfElem();

        xml.OutOfElem();
    }
    xml.OutOfElem();
    return xml.SaveFile(path.c_str());
}

// The path is set only when the result is true. A writable path is returned without checking that
// the file exists.
bool FindDefinitionFile(const std::string& fileName, std::string& path, bool writable)
{
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find_first_of("/\\") != std::string::npos)
        return false;
    if (writable)
    {
        std::string folder;
        GetFolderPath(kDataFolderMachineEventing, folder, true, true);
        if (folder.empty())
            return false;
        // Joined without a separator, so the folder text has to end with one; the same holds for
        // the search below.
        path = folder + fileName;
        return true;
    }
    std::vector<std::string> folders;
    GetFolderPaths(3, folders);
    // A file in a later folder hides one of the same name in an earlier folder.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    {
        const std::string candidate = *it + fileName;
        if (FileExists(candidate.c_str()))
        {
            path = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Rux::Event
