#pragma once
// Event definitions of an event output: the event classes and the event
// templates the driver can emit. A template says what one event is (identity,
// the codes passed on to the driver, the properties an operator fills in,
// the events it links to and how it is drawn). The controller keeps one
// template list and one class list per event output and hands them to the
// event output modules as archive bytes, which the modules read with the same
// layout; so every class's Serialize writes its fields in a fixed order after
// a 32-bit version, and a version a reader does not know raises the
// archive's bad-schema error naming the class.
//
// Counts read from an archive are only trusted as far as the bytes go: every
// element read consumes bytes, so a damaged count ends in the end-of-file
// error, never in a huge allocation.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/ByteArray.h"
#include "platform/mfc/CString.h"

class CByteArrayEx;

namespace Rux::Event
{

// The archive exception every reader here raises for a version it does not
// know: cause bad schema, with the class named in the text.
class CBadSchemaException : public CArchiveException
{
public:
    explicit CBadSchemaException(std::string text, std::string fileName = {});
};

[[noreturn]] void ThrowBadSchema(const char* className);

// Symbol files are read whole into memory and travel in every archive of the
// definitions; a file above this size is not an icon or a block drawing.
inline constexpr int64_t kMaxSymbolFileBytes = 16 * 1024 * 1024;

class CSymbol
{
public:
    enum : int32_t
    {
        NoFileKind = 0,
        IconFile = 1,  // ".ico"
        BlockFile = 2, // ".pro", a CAD block project
    };

    CSymbol() = default;
    explicit CSymbol(int32_t type) : SymbolType(type) {}
    virtual ~CSymbol() = default;
    CSymbol(const CSymbol&) = default;
    CSymbol& operator=(const CSymbol&) = default;
    bool operator==(const CSymbol&) const = default;

    virtual void Serialize(CArchive& ar);

    virtual CByteArray GetData() const { return SymbolBinaryData; }
    virtual bool SetData(const BYTE* data, int length);
    virtual bool SetData(const CByteArray& data);
    virtual bool SetData(const CByteArrayEx& data);
    // Reads a whole file: false when it is missing (SymbolName then takes the
    // file's name), when its extension is not the required one (unless that
    // is empty; nothing changes), or when it is empty, unreadable or above
    // kMaxSymbolFileBytes (name and bytes emptied).
    virtual bool LoadFromFile(const CString& path, const CString& requiredExtension);
    virtual bool SaveToFile(const CString& path) const;

    int32_t SymbolType = NoFileKind;
    CString SymbolName;
    CByteArray SymbolBinaryData;
};

class CEventTemplateId
{
public:
    CEventTemplateId() = default;
    virtual ~CEventTemplateId() = default;
    CEventTemplateId(const CEventTemplateId&) = default;
    CEventTemplateId& operator=(const CEventTemplateId&) = default;
    bool operator==(const CEventTemplateId&) const = default;

    virtual void Serialize(CArchive& ar);

    int32_t EventID = 0;
    int32_t ClassID = 0;
    CString Code = "undef";
    CString Abbreviation = "undef";
    CString Description = "undef";
};

// Property kinds.
enum : int32_t
{
    PropertyCustomText = 1,
    PropertyCustomInteger = 2,
    PropertyCustomFloat = 3,
    PropertyComment = 100,
    PropertyTargetLength = 101,
    PropertyTargetWidth = 102,
    PropertyTargetHeight = 103,
    PropertyTargetLocation = 104,
};

class TemplateProperty
{
public:
    TemplateProperty() = default;
    virtual ~TemplateProperty() = default;
    TemplateProperty(const TemplateProperty&) = default;
    TemplateProperty& operator=(const TemplateProperty&) = default;
    bool operator==(const TemplateProperty&) const = default;

    void Serialize(CArchive& ar);

    // Value kinds of a property's entries.
    enum : int
    {
        KindNone = 0,
        KindText = 1,
        KindInteger = 2,
        KindFloat = 3,
    };
    int GetValueKind() const;
    CString GetTypeName() const;
    bool IsCustom() const { return Type >= PropertyCustomText && Type <= PropertyCustomFloat; }
    // The summary column of the property list: "Custom Integer|Val|3 options".
    CString GetSummaryText() const;
    void Assign(const TemplateProperty& other) { *this = other; }

    int32_t Type = 0;
    CString Description;
    bool AllowCustom = true;
    bool Validation = false;
    double ValidationLimitMin = 0.0;
    double ValidationLimitMax = 0.0;
    std::vector<CString> PredefinedItems;
};

class TemplatePropertyCollection
{
public:
    TemplatePropertyCollection() = default;
    virtual ~TemplatePropertyCollection() = default;
    TemplatePropertyCollection(const TemplatePropertyCollection&) = default;
    TemplatePropertyCollection& operator=(const TemplatePropertyCollection&) = default;
    bool operator==(const TemplatePropertyCollection&) const = default;

    void Add(const TemplateProperty& property) { m_properties.push_back(property); }
    void Clear() { m_properties.clear(); }
    // Appends, in the order comment, length, width, height, location, a
    // property for each legacy type bit that is set and whose kind the
    // collection does not hold yet.
    void AddLegacyProperties(int32_t bits);
    bool HasKind(int32_t kind) const;
    bool HasType(int32_t type) const { return HasKind(type); }
    // Exchanges the contents of two positions; false when either is out of range.
    bool Swap(int i, int j);
    // A different count, or properties that differ at some position.
    bool Differs(const TemplatePropertyCollection& other) const { return !(*this == other); }
    void RemoveAt(int i) { m_properties.erase(m_properties.begin() + i); }
    void InsertAt(int i, const TemplateProperty& p) { m_properties.insert(m_properties.begin() + i, p); }

    int GetCount() const { return static_cast<int>(m_properties.size()); }
    const TemplateProperty& GetAt(int i) const { return m_properties.at(static_cast<size_t>(i)); }
    TemplateProperty& GetAt(int i) { return m_properties.at(static_cast<size_t>(i)); }
    const std::vector<TemplateProperty>& Items() const { return m_properties; }

    // Reading appends to what the collection holds.
    void Serialize(CArchive& ar);

private:
    std::vector<TemplateProperty> m_properties;
};

// The type bits of a generic event.
enum : int32_t
{
    TypeComment = 0x01,
    TypeStart = 0x02,
    TypeEnd = 0x04,
    TypeLength = 0x08,
    TypeWidth = 0x10,
    TypeHeight = 0x20,
    TypeLocation = 0x40,
    // The bits that older definitions used in place of properties.
    LegacyPropertyBits = 0x79,
};

class CType
{
public:
    CType() = default;
    virtual ~CType() = default;
    CType(const CType&) = default;
    CType& operator=(const CType&) = default;
    bool operator==(const CType&) const = default;

    virtual void Serialize(CArchive& ar);

    int32_t SupportedTypes = 0;
};

class CLinks
{
public:
    CLinks() = default;
    virtual ~CLinks() = default;
    CLinks(const CLinks&) = default;
    CLinks& operator=(const CLinks&) = default;
    bool operator==(const CLinks&) const = default;

    void AddUnique(int32_t eventId);
    bool Contains(int32_t eventId) const;
    // Removes the first occurrence.
    void Remove(int32_t eventId);
    virtual void Serialize(CArchive& ar);

    std::vector<int32_t> EventIDs;
};

class CDrawOptions
{
public:
    CDrawOptions() = default;
    virtual ~CDrawOptions() = default;
    CDrawOptions(const CDrawOptions&) = default;
    CDrawOptions& operator=(const CDrawOptions&) = default;
    bool operator==(const CDrawOptions&) const = default;

    virtual void Serialize(CArchive& ar);

    // Show bits of the custom properties: 0x1000 << n for the n-th custom
    // property (counting custom properties only); there are kMaxCustomShown.
    static constexpr int kMaxCustomShown = 20;
    bool IsCustomShown(int n) const;
    void SetCustomShown(int n, bool on);
    void SetAllCustomShown(bool on);

    uint32_t ShowOptions = 1;
    int32_t Orientation = 1; // 1 north, 2 course over ground, 3 heading
    int32_t AnchorPoint = 5; // 1-4 corners clockwise from top left, 5 centre
    int32_t ScalingMode = 1; // 1 relative, 2 fixed height
    double FixedHeight = 5.0;
    int32_t Type = 1; // 1 the template's icon, 2 a CAD block
    CSymbol Symbol;
};

class Template
{
public:
    static constexpr int32_t kVersion = 2;

    Template() = default;
    virtual ~Template() = default;
    Template(const Template&) = default;
    Template& operator=(const Template&) = default;
    bool operator==(const Template&) const = default;

    virtual void Serialize(CArchive& ar);

    bool IsStart() const { return (Type.SupportedTypes & TypeStart) != 0; }
    bool IsEnd() const { return (Type.SupportedTypes & TypeEnd) != 0; }
    // The type column of the event list: "S,US,C", or "None".
    CString GetTypeText() const;

    CEventTemplateId ID;
    int32_t Action = 0;
    int32_t SequenceNumber = 0;
    uint8_t ASCIILoggingAction = 0;
    TemplatePropertyCollection Properties;
    CType Type;
    CLinks Links;
    CDrawOptions DrawOptions;
    CSymbol Icon{CSymbol::IconFile};
};

class Class
{
public:
    Class() = default;
    virtual ~Class() = default;
    Class(const Class&) = default;
    Class& operator=(const Class&) = default;
    bool operator==(const Class&) const = default;

    virtual void Serialize(CArchive& ar);

    int32_t ClassId = -1;
    int32_t ClassSequential = 0;
    CString ClassCode;
    CString ClassName;
    CSymbol ClassIcon;
};

class TemplateClassCollection;

class TemplateCollection
{
public:
    using Position = std::vector<Template>::const_iterator;

    TemplateCollection() = default;
    virtual ~TemplateCollection() = default;
    TemplateCollection(const TemplateCollection&) = default;
    TemplateCollection& operator=(const TemplateCollection&) = default;
    bool operator==(const TemplateCollection&) const = default;

    // The first template of that event id, or end().
    Position FindTemplateNode(int32_t eventId) const;
    Position end() const { return Templates.end(); }
    Template* FindById(int32_t eventId);

    // Editing: ids, links and sequences kept in step (EventListRules.h).
    int32_t GetMaxEventId() const;
    void RemoveById(int32_t eventId);
    int32_t RenumberIds();
    void RemoveDanglingLinks();
    bool MoveUp(int32_t eventId);
    bool MoveDown(int32_t eventId);
    void SwapLinkIds(int32_t a, int32_t b);
    void SyncLinks(const Template& t);
    bool ValidateStartEndLinks(int32_t& failedId) const;
    void RenumberSequences(const TemplateClassCollection& classes);

    virtual void Serialize(CArchive& ar);

    int32_t ObservationId = 0;
    std::vector<Template> Templates;
};

class TemplateClassCollection
{
public:
    TemplateClassCollection() = default;
    virtual ~TemplateClassCollection() = default;
    TemplateClassCollection(const TemplateClassCollection&) = default;
    TemplateClassCollection& operator=(const TemplateClassCollection&) = default;
    bool operator==(const TemplateClassCollection&) const = default;

    virtual void Serialize(CArchive& ar);

    int32_t ObservationId = 0;
    std::vector<Class> Classes;
};

// Element equality of two template collections (templates in order, and the
// observation id): how the document tells whether the operator changed an
// event output's definitions.
// Display texts of the action codes fired with an event.
CString GetEventActionName(int32_t action);
CString GetAsciiLoggingActionName(int32_t logging);
CString GetEventActionText(int32_t action, int32_t logging);

bool EqualEventTemplateSets(const TemplateCollection& a, const TemplateCollection& b);

} // namespace Rux::Event
