#pragma once
// The driver INI file: the definition of a generic input driver (serial, UDP,
// OPC UA) or of an event driver, as named sections of key=value lines:
// General, String (framing), Checksum, "Time tag", the numbered Item sections
// and, in older event-driver files, EventInfo with numbered Class and Event
// sections. The file is Windows-1252 text; texts here are UTF-8.
//
// Reads never fail: a missing file, section or key gives the format's
// defaults. Writes never change a definition delivered with the installation:
// the first write copies it into the machine's writable definition folder, and
// from then on that copy is found first. A value written reads back as it
// was given: one with blanks at its ends (which a read trims) is written in
// quotes.
#include <memory>
#include <string>
#include <system_error>
#include <vector>

class CGenericItem;
class CGenericEventClass;
class CGenericEvent;
class CGenericEventClassList;
class CGenericEventList;

class CRUXIniFile
{
public:
    // The revision this code writes; a file of a higher one was made by a newer editor.
    static constexpr int kCurrentRevision = 3;

    struct General
    {
        int revision = 0;
        std::string version, description, name, type, executable, slotCounts, endpoint; // not "slots": a Qt keyword
    };

    CRUXIniFile() = default;
    // With resolve, name is a definition file name looked up by FindDriverIniFile
    // (or placed in the writable folder when not found). A name that is not a
    // plain file name (separators, "..") gives an object without a path.
    CRUXIniFile(const std::string& name, bool resolve);
    virtual ~CRUXIniFile() = default;

    const std::string& GetPath() const { return path_; }

    // The reads that follow take the file as it is now, read once, instead
    // of reading it anew for each call (a definition of thousands of items is
    // read whole for each section otherwise). Writes do not change what is held.
    void Hold();

    static bool FindDriverIniFile(const std::string& name, std::string& path);
    // Appends every driver INI file, one per file name (the data folder's copy
    // winning), in file-name order.
    static void ListDriverIniFiles(std::vector<std::string>& paths);

    void ReadGeneral(int& revision, std::string& version, std::string& description, std::string& name,
                     std::string& type, std::string& executable, std::string& slotCounts, std::string& endpoint) const;
    void ReadGeneral(General& general) const;
    void ReadGeneralLegacy(std::string& version, std::string& description, std::string& name, int& type,
                           std::string& executable) const;
    int ReadRevision() const;
    int ReadNumberOfItems() const;
    void ReadStringSection(std::string& startChars, int& terminationChar, int& separationChar, int& minLengthFlag,
                           int& maxLengthFlag, int& minLength, int& maxLength, int& numberOfItems) const;
    void ReadChecksum(int& enable, int& method, int& startAt, int& stopAt, int& position, int& length,
                      int& encoding) const;
    void ReadTimeTag(int& applyGps2Utc, int& useSystemDate) const;
    std::unique_ptr<CGenericItem> ReadItem(int n) const;
    // What a read of the items found in the file beside the items themselves.
    struct ItemsReport
    {
        // The [Item n] sections of 1..numberOfItems the file holds, read or not.
        int sections = 0;
        // What the items read do not hold of the file, one text each: a Field,
        // Encoding or Mask value that names nothing known (it reads as none), a
        // section of a name the file holds twice (the first is read) and a value
        // of any section longer than a read takes (it is read cut).
        std::vector<std::string> notHeld;
        // The n of the [Item n] section of each item read, in order.
        std::vector<int> read;
    };
    // The items of [Item 1] .. [Item numberOfItems] from one read of the file,
    // skipping those without a system. Only sections the file holds are read,
    // and no more than limit of them, whatever the count says.
    std::vector<std::unique_ptr<CGenericItem>> ReadItems(int numberOfItems, int limit,
                                                         ItemsReport* report = nullptr) const;
    void ReadEventInfo(int& numberOfClasses, int& numberOfEvents) const;
    std::unique_ptr<CGenericEventClass> ReadClass(int n) const;
    std::unique_ptr<CGenericEvent> ReadEvent(int n) const;
    bool ReadEventDefinitions(CGenericEventClassList& classes, CGenericEventList& events) const;

    void WriteGeneral(const std::string& version, const std::string& description, const std::string& name,
                      const std::string& type, const std::string& executable, const std::string& slotCounts,
                      const std::string& endpoint);
    void WriteStringSection(const std::string& startChars, int terminationChar, int separationChar, int minLengthFlag,
                            int maxLengthFlag, int minLength, int maxLength, int numberOfItems);
    void WriteChecksum(int enable, int method, int startAt, int stopAt, int position, int length, int encoding);
    void WriteTimeTag(int applyGps2Utc, int useSystemDate);
    void WriteItem(const CGenericItem& item);
    void WriteEventInfo(int numberOfClasses, int numberOfEvents);
    void WriteClass(const CGenericEventClass& eventClass);
    void WriteEvent(const CGenericEvent& event);
    // Deletes the (writable copy of the) file, so that the next writes start anew.
    void Clear();
    // A whole-file rewrite: the writes that follow build the new file in memory,
    // starting empty, and Commit replaces the writable copy in one atomic save,
    // so that a failure leaves the old file, never half of the new one. The
    // rewrite goes to the machine's writable definition folder; when that
    // folder cannot be had the rewrite has no path and Commit fails, so that a
    // definition of the installation is never written over.
    void BeginRewrite();
    // On failure error (when given) tells why; a rewrite of which a value
    // was refused (below) is not written.
    bool Commit(std::error_code* error = nullptr);
    // The values the writes so far could not write as they stand, one
    // "[section] key" each: a carriage return or line feed in a value would
    // end its line for every reader, and a read takes no more than 259 bytes
    // of a value (a real of 300 digits). The other values of a write are
    // written.
    const std::vector<std::string>& Refused() const { return refused_; }
    // The bytes the rewrite holds so far (empty when none is open).
    std::string RewriteBytes() const;

    // Generic key access; the reads are true when a value or default was copied.
    bool GetText(const std::string& section, const std::string& key, std::string& value,
                 const std::string& defaultValue = std::string()) const;
    bool GetInt(const std::string& section, const std::string& key, int& value,
                const std::string& defaultValue = std::string()) const;
    bool GetAbsInt(const std::string& section, const std::string& key, int& value,
                   const std::string& defaultValue = std::string()) const;
    bool GetFloat(const std::string& section, const std::string& key, float& value,
                  const std::string& defaultValue = std::string()) const;
    bool GetDouble(const std::string& section, const std::string& key, double& value,
                   const std::string& defaultValue = std::string()) const;
    bool PutText(const std::string& section, const std::string& key, const std::string& value);
    bool PutInt(const std::string& section, const std::string& key, int value);
    bool PutFloat(const std::string& section, const std::string& key, float value);
    bool PutDouble(const std::string& section, const std::string& key, double value);

    static int ChecksumMethodFromName(const std::string& name);
    static std::string ChecksumMethodName(int method);
    static int ChecksumEncodingFromName(const std::string& name);
    static std::string ChecksumEncodingName(int encoding);

    // The first character of a text that the file's code page cannot hold
    // (it would be dropped when written), as UTF-8; empty when it holds all.
    static std::string FirstCharacterNotHeld(const std::string& text);

    // Number conversions of the format, independent of the process locale.
    static double ParseDouble(const std::string& text);
    static std::string FormatDouble(double value);

private:
    class Snapshot;
    // The held reading, else the file read now.
    std::shared_ptr<const Snapshot> Take() const;
    void EnsureWritableCopy();
    // The same reads from one read of the file.
    static std::unique_ptr<CGenericEventClass> ReadClass(const Snapshot& s, int n);
    static std::unique_ptr<CGenericEvent> ReadEvent(const Snapshot& s, int n);
    static std::unique_ptr<CGenericItem> ReadItem(const Snapshot& s, int n);
    bool WriteSection(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);

    std::string path_;
    std::shared_ptr<const Snapshot> held_;
    // The file being rewritten, while a rewrite is open.
    std::shared_ptr<void> pending_;
    std::vector<std::string> refused_;
};
