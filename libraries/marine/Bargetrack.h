#pragma once
// The barge-track settings: when a barge lays a pipe or cable, the touchdown
// point trails behind the vessel, and its track is computed from a node of a
// computation on the barge, a layback observation and the catenary of the pipe
// or cable. Stored in the framework's archive form (schema 1; the
// pre-processor module reads it next to the anchor setup) and in the registry.
#include <cstdint>
#include <memory>
#include <string>

#include "libraries/marine/CatenarySettings.h"

class CArchive;
class CByteArray;
class CIpcBuffer;
class CRUXRegistry;

class CBargetrack
{
public:
    static constexpr int32_t kVersion = 1;

    CBargetrack();
    virtual ~CBargetrack();
    CBargetrack(const CBargetrack&) = delete;
    CBargetrack& operator=(const CBargetrack&) = delete;

    // Closes the result buffer; the settings to their defaults (the catenary stays).
    void Reset();
    // Schema 1 only; another raises the bad-schema archive exception.
    void Serialize(CArchive& ar);
    void Copy(const CBargetrack& other);
    // A client of the named result buffer, replacing the current one; false
    // (no client) when it cannot be opened.
    bool AttachResultBuffer(const std::string& name);
    CIpcBuffer* GetResultBuffer() const { return result_buffer.get(); }
    // Key "Bargetrack" (or "Bargetrack\\<subname>") under the owner's section;
    // false, defaults standing, when the key does not exist.
    bool LoadFromRegistry(CRUXRegistry& owner, const char* subname);
    // Nothing while the key does not exist and no touchdown method is chosen;
    // otherwise the key is replaced in one change.
    void SaveToRegistry(CRUXRegistry& owner, const char* subname);
    void SerializeToBytes(CByteArray& bytes);
    // All or nothing: false, the settings unchanged, when the bytes do not load.
    bool SerializeFromBytes(const CByteArray& bytes);

    int32_t version = kVersion;
    int32_t Enabled = 1;
    int32_t AdjId = 0;
    int32_t NodeId = 0;
    int32_t ObsId = 0;
    CCatenarySettings catenary_settings;

private:
    std::unique_ptr<CIpcBuffer> result_buffer;
    std::string m_resultBufferName;
};
