#pragma once
// What the container's record bytes mean: a record format plugs into a
// container file, names it, and makes, encodes and decodes the objects its
// records hold. DummyFormatter passes bytes through for files opened without a
// format. IRecordInfoProvider hands out the record a walker stands on.
#include <cstdint>
#include <string>
#include <vector>

#include <json/value.h>

#include "libraries/genbin2/RecordHeader.h"

namespace Rux::GenBin2
{

class FilePool;

class IFileFormat
{
public:
    virtual ~IFileFormat() = default;
    // At most 19 characters; compared byte for byte at every open.
    virtual std::string GetName() const = 0;
    virtual int32_t GetId() const = 0;
    virtual bool IsStreamType(uint32_t streamType) const = 0;
    virtual std::string GetStreamTypeName(uint32_t streamType) const = 0;
    virtual bool IsRecordType(uint16_t recordType) const = 0;
    virtual std::string GetRecordTypeName(uint16_t recordType) const = 0;
    // The caller owns the object and gives it back to DeleteObject.
    virtual void* CreateObject(uint16_t recordType) const = 0;
    virtual void DeleteObject(uint16_t recordType, void* object) const = 0;
    virtual std::string Describe(uint16_t recordType, uint8_t recordVersion, const std::vector<char>& bytes,
                                 ::Json::Value& streamMeta) const = 0;
    // The bytes hold the whole payload, which may be longer than what the
    // encoder wrote (a record rewritten in place with a shorter payload).
    virtual bool Decode(void* object, uint16_t recordType, uint8_t recordVersion, const std::vector<char>& bytes,
                        ::Json::Value& streamMeta) const = 0;
    // Replaces the whole content of bytes.
    virtual bool Encode(const void* object, uint16_t recordType, uint8_t recordVersion, std::vector<char>& bytes,
                        ::Json::Value& streamMeta) const = 0;
};

// Records as raw byte vectors (std::vector<char>).
class DummyFormatter : public IFileFormat
{
public:
    std::string GetName() const override { return "DUMMY"; }
    int32_t GetId() const override { return 0; }
    bool IsStreamType(uint32_t) const override { return true; }
    std::string GetStreamTypeName(uint32_t) const override { return {}; }
    bool IsRecordType(uint16_t) const override { return true; }
    std::string GetRecordTypeName(uint16_t) const override { return {}; }
    void* CreateObject(uint16_t) const override { return new std::vector<char>(); }
    void DeleteObject(uint16_t, void* object) const override { delete static_cast<std::vector<char>*>(object); }
    std::string Describe(uint16_t, uint8_t, const std::vector<char>&, ::Json::Value&) const override
    {
        return "Unknown Packet Details";
    }
    bool Decode(void* object, uint16_t, uint8_t, const std::vector<char>& bytes, ::Json::Value&) const override
    {
        *static_cast<std::vector<char>*>(object) = bytes;
        return true;
    }
    bool Encode(const void* object, uint16_t, uint8_t, std::vector<char>& bytes, ::Json::Value&) const override
    {
        bytes = *static_cast<const std::vector<char>*>(object);
        return true;
    }
};

class IRecordInfoProvider
{
public:
    // The record the provider stands on, without an object.
    virtual RecordLocation GetRecordLocation() const = 0;
    virtual FilePool* GetFilePool() const = 0;

protected:
    ~IRecordInfoProvider() = default;
};

} // namespace Rux::GenBin2
