#pragma once
// Per-beam values a ping may carry besides its fixed fields are described by
// attribute definitions: a name, a value type and the width of one value, with
// named parts for compound values. The program knows 29 built-in attributes;
// they are made once, on first use, at addresses that never change, and a
// registry maps their names to them. Files store attribute definitions by name
// and value-type name, and readers map them back to the built-in ones.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace Rux::KVT2
{

enum ValueType : int32_t
{
    kTypeNone = 0,
    kTypeFloat = 1,
    kTypeDouble = 2,
    kTypeUInt8 = 3,
    kTypeUInt16 = 4,
    kTypeUInt32 = 5,
    kTypeUInt64 = 6,
    kTypeInt8 = 7,
    kTypeInt16 = 8,
    kTypeInt32 = 9,
    kTypeInt64 = 10,
    kTypeCustom = 11,
};

struct Attribute
{
    std::string name;
    int32_t type = kTypeNone;
    // Bytes of one value; for a compound value the sum of its parts.
    int32_t size = 0;
    // The default value of a built-in attribute (size bytes); null for parts
    // and for definitions read from a file.
    const uint8_t* default_value = nullptr;
    std::vector<Attribute> children;
    // Run-time position of a built-in attribute (0..28); -1 otherwise. Never stored.
    int32_t index = -1;

    // The layout a file keeps beside an attribute's values, so that a reader
    // can interpret them without knowing the attribute: name, type name, size
    // and the parts in order ("children" only when there are parts).
    ::Json::Value ToJson() const;
    // Reads a layout back; missing keys read as empty text or 0, an unknown
    // type name as none. No default, index -1.
    static Attribute FromJson(const ::Json::Value& value);
};

// Type names as files store them ("float" .. "custom") to their codes; "none"
// is not in it.
const std::map<std::string, int32_t>& value_type_names();
// The code of a type name, 0 for a name that is not in the table (case matters).
int32_t find_value_type(const std::string& name);
// Code to stored name, "none" for 0 and for codes outside the table.
const char* value_type_name(int32_t code);
// The width of one value of a code; 0 for none, custom and unknown codes.
int32_t value_type_size(int32_t code);

// A part of a compound value: name and type, size from the type, no default.
Attribute make_child(const std::string& name, int32_t type);

// The build list and name map of built-in attributes. The builders make an
// attribute whose index is the build list's length, put it on the list and
// return it; make_name_map turns the list into the name map.
class AttributeRegistry
{
public:
    AttributeRegistry();
    ~AttributeRegistry();
    AttributeRegistry(const AttributeRegistry&) = delete;
    AttributeRegistry& operator=(const AttributeRegistry&) = delete;

    const Attribute* make_uint8(const std::string& name, uint8_t value);
    const Attribute* make_uint32(const std::string& name, uint32_t value);
    // The default given as the float's bit pattern.
    const Attribute* make_float(const std::string& name, uint32_t bits);
    const Attribute* make_custom8(const std::string& name, std::vector<Attribute> children, uint32_t word1,
                                  uint32_t word2);
    const Attribute* make_custom24(const std::string& name, std::vector<Attribute> children, const uint8_t* bytes24);
    // Any other form: type, parts and default bytes (as many as the size).
    const Attribute* make(const std::string& name, int32_t type, std::vector<Attribute> children,
                          const void* defaultBytes);

    // Appends to the build list; an attribute already there moves to the end
    // (keeping its index) and the result is false.
    bool Add(const Attribute* attribute);
    // Enters the build list into the name map in list order and empties the
    // list; a name already present throws std::runtime_error
    // "Duplicate attribute name: <name>".
    void MakeNameMap();

    const Attribute* Find(const std::string& name) const;
    const std::map<std::string, const Attribute*>& names() const { return m_names; }
    const std::vector<const Attribute*>& build_list() const { return m_build; }
    // Number of attributes made (the size of per-ping index tables).
    int32_t count() const { return int32_t(m_owned.size()); }

private:
    struct Builtin;
    const Attribute* adopt(std::unique_ptr<Builtin> attribute);

    std::vector<std::unique_ptr<Builtin>> m_owned;
    std::vector<const Attribute*> m_build;
    std::map<std::string, const Attribute*> m_names;
};

// The program-wide registry of the 29 built-in attributes, made on first use.
const AttributeRegistry& attribute_registry();
inline constexpr int32_t kBuiltinAttributeCount = 29;

// Direct access to the built-in attributes, by the registration order.
namespace attributes
{
enum Index : int32_t
{
    kPositionValidated,
    kPositionRaw,
    kTransducerPosition,
    kFileIndex,
    kFileOffset,
    kSystemId,
    kTransducerId,
    kPingId,
    kPingNumber,
    kBeamIndex,
    kFootprintStatus,
    kBeamId,
    kQuality,
    kIntensity,
    kTPU,
    kPositionMode,
    kTide,
    kFrequency,
    kTime,
    kLaunchAngle,
    kTransducerDepth,
    kTravelTime,
    kSoundVelocityUsedByEchoSounder,
    kMotion,
    kClassification,
    kRGB8,
    kRecordNumber,
    kNIR,
    kSourceFileOffset,
};
const Attribute* builtin(Index index);

inline const Attribute* PositionValidated()
{
    return builtin(kPositionValidated);
}
inline const Attribute* PositionRaw()
{
    return builtin(kPositionRaw);
}
inline const Attribute* TransducerPosition()
{
    return builtin(kTransducerPosition);
}
inline const Attribute* FileIndex()
{
    return builtin(kFileIndex);
}
inline const Attribute* FileOffset()
{
    return builtin(kFileOffset);
}
inline const Attribute* SystemId()
{
    return builtin(kSystemId);
}
inline const Attribute* TransducerId()
{
    return builtin(kTransducerId);
}
inline const Attribute* PingId()
{
    return builtin(kPingId);
}
inline const Attribute* PingNumber()
{
    return builtin(kPingNumber);
}
inline const Attribute* BeamIndex()
{
    return builtin(kBeamIndex);
}
inline const Attribute* FootprintStatus()
{
    return builtin(kFootprintStatus);
}
inline const Attribute* BeamId()
{
    return builtin(kBeamId);
}
inline const Attribute* Quality()
{
    return builtin(kQuality);
}
inline const Attribute* Intensity()
{
    return builtin(kIntensity);
}
inline const Attribute* TPU()
{
    return builtin(kTPU);
}
inline const Attribute* PositionMode()
{
    return builtin(kPositionMode);
}
inline const Attribute* Tide()
{
    return builtin(kTide);
}
inline const Attribute* Frequency()
{
    return builtin(kFrequency);
}
inline const Attribute* Time()
{
    return builtin(kTime);
}
inline const Attribute* LaunchAngle()
{
    return builtin(kLaunchAngle);
}
inline const Attribute* TransducerDepth()
{
    return builtin(kTransducerDepth);
}
inline const Attribute* TravelTime()
{
    return builtin(kTravelTime);
}
inline const Attribute* SoundVelocityUsedByEchoSounder()
{
    return builtin(kSoundVelocityUsedByEchoSounder);
}
inline const Attribute* Motion()
{
    return builtin(kMotion);
}
inline const Attribute* Classification()
{
    return builtin(kClassification);
}
inline const Attribute* RGB8()
{
    return builtin(kRGB8);
}
inline const Attribute* RecordNumber()
{
    return builtin(kRecordNumber);
}
inline const Attribute* NIR()
{
    return builtin(kNIR);
}
inline const Attribute* SourceFileOffset()
{
    return builtin(kSourceFileOffset);
}
} // namespace attributes

} // namespace Rux::KVT2
