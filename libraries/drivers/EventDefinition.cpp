/*
 * Turns event definitions into archive bytes and back, and moves symbol files between disk and
 * memory. One Serialize per type serves both directions: IsStoring picks the writing branch, which
 * returns early, and the rest reads a version and then the fields in the order they were written.
 * Containers call Serialize on their members, so a template collection nests templates, which nest
 * properties, links, drawing options and symbols, each record with its own version. A wrong
 * version or a negative count leaves by exception through the whole nest, while the file methods
 * of CSymbol report by return value.
 */
#include "libraries/drivers/EventDefinition.h"

#include <algorithm>
#include <system_error>

#include <filesystem>

#include "libraries/util/ByteArrayEx.h"
#include "libraries/util/Paths.h"
#include "platform/win32/FileStream.h"

namespace Rux::Event
{

// The base is given only the cause and the file name, so the text goes into the inherited m_text
// afterwards.
CBadSchemaException::CBadSchemaException(std::string text, std::string fileName)
    : CArchiveException(CArchiveException::badSchema, std::move(fileName))
{
    m_text = std::move(text);
}

void ThrowBadSchema(const char* className)
{
    throw CBadSchemaException(std::string("Bad Schema  Rux::Event::") + className);
}

namespace
{
int32_t ReadVersion(CArchive& ar)
{
    // Starting from 0 means a value that was not filled in matches no version accepted here.
    int32_t version = 0;
    ar >> version;
    return version;
}

// A stored count: negative is not a count at all; a positive one is only
// trusted as far as the elements behind it can be read.
int32_t ReadCount(CArchive& ar)
{
    int32_t count = 0;
    ar >> count;
    // Zero passes and gives an empty list. A negative value has to stop here, because the callers
    // cast the count to size_t for reserve, where -1 would become a huge number.
    if (count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName.GetString());
    return count;
}

// Room reserved ahead of a read: enough for ordinary lists, never what a
// damaged count asks for.
constexpr int32_t kReserveLimit = 256;
} // namespace

// ---- CSymbol

void CSymbol::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << SymbolType << SymbolName;
        SymbolBinaryData.Serialize(ar);
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("CSymbol");
    ar >> SymbolType >> SymbolName;
    SymbolBinaryData.Serialize(ar);
}

// The old bytes go first, so null data or a length of zero or less leaves the symbol empty and
// still returns true. For the same reason data must not point into this symbol's own buffer.
// SymbolType and SymbolName stay as they were.
bool CSymbol::SetData(const BYTE* data, int length)
{
    SymbolBinaryData.RemoveAll();
    if (data && length > 0)
        SymbolBinaryData.vector().assign(data, data + length);
    return true;
}

bool CSymbol::SetData(const CByteArray& data)
{
    SymbolBinaryData.Copy(data);
    return true;
}

bool CSymbol::SetData(const CByteArrayEx& data)
{
    SymbolBinaryData.Copy(data);
    return true;
}

bool CSymbol::LoadFromFile(const CString& path, const CString& requiredExtension)
{
    if (!FileExists(path))
    {
        // Only the name changes here; bytes and type from an earlier load stay in place.
        SymbolName = GetFileNameFromPath(path);
        return false;
    }
    // Both extensions are upper-cased so that "ico" and "ICO" match. The required one is copied
    // first because the parameter is const.
    CString extension = GetFileExtension(path);
    extension.MakeUpper();
    CString required = requiredExtension;
    required.MakeUpper();
    if (!required.IsEmpty() && extension != required)
        return false;

    // Shared by the failures after the extension check, so that no old bytes remain under a file
    // that could not be loaded. SymbolType is not reset.
    const auto fail = [this] {
        SymbolName.Empty();
        SymbolBinaryData.RemoveAll();
        return false;
    };
    std::error_code error;
    const std::filesystem::path file(path.GetString());
    // The error_code overload reports failure through error instead of throwing. It must be tested
    // along with the size, since the size returned on failure is no real length.
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0 || size > static_cast<uintmax_t>(kMaxSymbolFileBytes))
        return fail();
    Rux::InFile in(file, std::ios::binary);
    if (!in)
        return fail();
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives fewer bytes than asked for; such a partial
    // read counts as failure.
    if (static_cast<size_t>(in.gcount()) != bytes.size())
        return fail();
    // Members are assigned only after the complete read. The type follows the file's extension, so
    // with no required extension another kind of file still loads, as NoFileKind.
    SymbolBinaryData.vector() = std::move(bytes);
    SymbolName = GetFileNameFromPath(path);
    SymbolType = extension == "ICO" ? IconFile : extension == "PRO" ? BlockFile : NoFileKind;
    return true;
}

bool CSymbol::SaveToFile(const CString& path) const
{
    // Tested before the file is opened, because opening with trunc would already have wiped an
    // existing file.
    if (SymbolBinaryData.IsEmpty())
        return false;
    Rux::OutFile out(path.GetString(), std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(reinterpret_cast<const char*>(SymbolBinaryData.GetData()), SymbolBinaryData.GetSize());
    // Closing flushes buffered bytes, and a full disk may show only then, so the stream state is
    // read after the close.
    out.close();
    return !out.fail();
}

// ---- CEventTemplateId

void CEventTemplateId::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << EventID << ClassID << Code << Abbreviation << Description;
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("CEventTemplateId");
    ar >> EventID >> ClassID >> Code >> Abbreviation >> Description;
}

// ---- TemplateProperty and its collection

void TemplateProperty::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The count is cast to 32 bits so that its stored width does not depend on the platform's
        // size_t.
        ar << int32_t{1} << Type << Description << AllowCustom << Validation << ValidationLimitMin << ValidationLimitMax
           << static_cast<int32_t>(PredefinedItems.size());
        for (const CString& item : PredefinedItems)
            ar << item;
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("TemplateProperty");
    ar >> Type >> Description >> AllowCustom >> Validation >> ValidationLimitMin >> ValidationLimitMax;
    const int32_t count = ReadCount(ar);
    PredefinedItems.clear();
    // A count of 5 reserves 5 places and a count of 1,000,000 only 256; beyond that the vector
    // grows as items are really read.
    PredefinedItems.reserve(static_cast<size_t>(std::min(count, kReserveLimit)));
    for (int32_t i = 0; i < count; ++i)
    {
        CString item;
        ar >> item;
        PredefinedItems.push_back(std::move(item));
    }
}

bool TemplatePropertyCollection::HasKind(int32_t kind) const
{
    return std::any_of(m_properties.begin(), m_properties.end(),
                       [kind](const TemplateProperty& p) { return p.Type == kind; });
}

// With bits 0x09, for example, a Comment and a Length property are appended. TypeStart and TypeEnd
// have no row in the table, so they are ignored. The new properties keep the defaults of
// TemplateProperty apart from kind and description.
void TemplatePropertyCollection::AddLegacyProperties(int32_t bits)
{
    struct Legacy
    {
        int32_t bit;
        int32_t kind;
        const char* description;
    };
    static constexpr Legacy kLegacy[] = {
        {TypeComment, PropertyComment, "Comment"},          {TypeLength, PropertyTargetLength, "Length"},
        {TypeWidth, PropertyTargetWidth, "Width"},          {TypeHeight, PropertyTargetHeight, "Height"},
        {TypeLocation, PropertyTargetLocation, "Location"},
    };
    for (const Legacy& l : kLegacy)
    {
        if ((bits & l.bit) == 0 || HasKind(l.kind))
            continue;
        TemplateProperty p;
        p.Type = l.kind;
        p.Description = l.description;
        m_properties.push_back(std::move(p));
    }
}

void TemplatePropertyCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << static_cast<int32_t>(m_properties.size());
        // Serialize is non-const because it also reads, so storing needs mutable references too.
        for (TemplateProperty& p : m_properties)
            p.Serialize(ar);
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("TemplatePropertyCollection");
    const int32_t count = ReadCount(ar);
    // The existing size is added because the elements are appended behind those already held.
    m_properties.reserve(m_properties.size() + static_cast<size_t>(std::min(count, kReserveLimit)));
    for (int32_t i = 0; i < count; ++i)
    {
        TemplateProperty p;
        p.Serialize(ar);
        m_properties.push_back(std::move(p));
    }
}

// ---- CType, CLinks, CDrawOptions

void CType::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << SupportedTypes;
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("CType");
    ar >> SupportedTypes;
}

void CLinks::AddUnique(int32_t eventId)
{
    if (std::find(EventIDs.begin(), EventIDs.end(), eventId) == EventIDs.end())
        EventIDs.push_back(eventId);
}

void CLinks::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << static_cast<int32_t>(EventIDs.size());
        for (int32_t id : EventIDs)
            ar << id;
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("CLinks");
    const int32_t count = ReadCount(ar);
    EventIDs.clear();
    EventIDs.reserve(static_cast<size_t>(std::min(count, kReserveLimit)));
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        ar >> id;
        // Ids come back exactly as stored, duplicates included; the check in AddUnique is not
        // applied here.
        EventIDs.push_back(id);
    }
}

void CDrawOptions::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // The stored order is not the declaration order: ShowOptions is declared first but written
        // last before the symbol. Reordering the members is harmless, reordering this chain is
        // not.
        ar << int32_t{1} << Orientation << AnchorPoint << ScalingMode << FixedHeight << Type << ShowOptions;
        Symbol.Serialize(ar);
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("CDrawOptions");
    ar >> Orientation >> AnchorPoint >> ScalingMode >> FixedHeight >> Type >> ShowOptions;
    Symbol.Serialize(ar);
}

// ---- Template and Class

void Template::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        // Storing writes the current version only, so a template read as version 1 becomes version
        // 2 when it is next stored. A change of layout needs a new kVersion and its own reading
        // branch below.
        ar << kVersion;
        ID.Serialize(ar);
        Properties.Serialize(ar);
        Type.Serialize(ar);
        Links.Serialize(ar);
        ar << Action << SequenceNumber << ASCIILoggingAction;
        Icon.Serialize(ar);
        DrawOptions.Serialize(ar);
        return;
    }
    const int32_t version = ReadVersion(ar);
    if (version == 1)
    {
        // Before properties existed the type bits stood for them.
        ID.Serialize(ar);
        Type.Serialize(ar);
        Links.Serialize(ar);
        ar >> Action >> SequenceNumber;
        Icon.Serialize(ar);
        DrawOptions.Serialize(ar);
        // Version 1 holds no logging action, so it is set explicitly rather than left at what the
        // object had before.
        ASCIILoggingAction = 0;
        Properties.Clear();
        // Type must already be read, since its bits decide which properties are created, and they
        // must be used before the next line clears them.
        Properties.AddLegacyProperties(Type.SupportedTypes);
        // The cleared bits now live on as properties. SupportedTypes 0x0B, for example, yields
        // Comment and Length and keeps 0x02, so IsStart still answers true.
        Type.SupportedTypes &= ~LegacyPropertyBits;
    }
    else if (version == 2)
    {
        ID.Serialize(ar);
        Properties.Serialize(ar);
        Type.Serialize(ar);
        Links.Serialize(ar);
        ar >> Action >> SequenceNumber >> ASCIILoggingAction;
        Icon.Serialize(ar);
        DrawOptions.Serialize(ar);
    }
    else
    {
        ThrowBadSchema("Template ");
    }
}

void Class::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << ClassId << ClassSequential << ClassCode << ClassName;
        ClassIcon.Serialize(ar);
        return;
    }
    // Only version 1 was ever written; another is refused like its siblings.
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("Class");
    ar >> ClassId >> ClassSequential >> ClassCode >> ClassName;
    ClassIcon.Serialize(ar);
}

// ---- Collections

TemplateCollection::Position TemplateCollection::FindTemplateNode(int32_t eventId) const
{
    // Linear search in list order. The returned position is an iterator into Templates and does
    // not survive an insertion that reallocates or an erase at or before it.
    return std::find_if(Templates.begin(), Templates.end(),
                        [eventId](const Template& t) { return t.ID.EventID == eventId; });
}

void TemplateCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << ObservationId << static_cast<int32_t>(Templates.size());
        for (Template& t : Templates)
            t.Serialize(ar);
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("TemplateCollection");
    ar >> ObservationId;
    const int32_t count = ReadCount(ar);
    // The old list is dropped only once the count has been accepted. If a later element throws,
    // the ones read before it remain.
    Templates.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        // A fresh object for each round matters: reading a version 2 template appends to its
        // Properties, so a reused one would gather those of its predecessors.
        Template t;
        t.Serialize(ar);
        Templates.push_back(std::move(t));
    }
}

void TemplateClassCollection::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << int32_t{1} << ObservationId << static_cast<int32_t>(Classes.size());
        for (Class& c : Classes)
            c.Serialize(ar);
        return;
    }
    if (ReadVersion(ar) != 1)
        ThrowBadSchema("TemplateClassCollection");
    ar >> ObservationId;
    const int32_t count = ReadCount(ar);
    // No reserve here, so memory grows only with the classes actually read.
    Classes.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        Class c;
        c.Serialize(ar);
        Classes.push_back(std::move(c));
    }
}

bool EqualEventTemplateSets(const TemplateCollection& a, const TemplateCollection& b)
{
    // The defaulted operators compare member by member through the nested types, so a changed link
    // or draw option counts, and so does the same set of templates in another order.
    return a == b;
}

} // namespace Rux::Event
