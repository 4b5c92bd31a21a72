#pragma once
// An input-driver definition as the editor holds it: what one of the generic
// input driver programs (serial, UDP, OPC UA) needs to cut a received string
// into observations of its systems. It is kept in an INI file of the
// driver-definition folders; the editor reads the whole file into this
// object and, on Finish, writes the whole file anew from it. A Finish that
// changed nothing writes the file it read, byte for byte: what the file holds
// beyond the definition (comments, keys and sections of its own, its layout)
// is named at the open and survives unless the definition is changed.
//
// This half has no user interface, so the load, the save and the rules of
// systems, revisions and slots can be driven without windows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/GenericItem.h"

// One OPC UA node as a definition refers to it. Two references denote the
// same node when their keys (identifier;namespace index) are equal.
struct OpcNodeRef
{
    std::string name;       // browse name; may be empty
    int identifierType = 0; // from the scan; 1 for a node typed in with a numeric namespace
    std::string identifier;
    int namespaceIndex = 0;

    std::string GetKey() const;
    // The value of an item's Node key: "id;ns" or "id;ns;name".
    std::string Format() const;
    // Identifier, namespace and optional name separated by `separator`;
    // empty parts are kept. Fewer than two parts leave identifier and name empty.
    void Parse(const std::string& text, char separator);
    // A leading decimal number sets the index and identifier type 1; text that
    // does not start with one (or is out of range) sets both to 0; empty text
    // changes nothing.
    void SetNamespace(const std::string& text);
    bool IsValid() const { return !identifier.empty() && namespaceIndex != 0; }
};

class CInputDefinition
{
public:
    static constexpr int kCurrentRevision = 3;
    // The most items the editor holds: a file of more is not opened, since
    // a save would drop the rest.
    static constexpr int kMaxItems = 10000;

    CInputDefinition();
    ~CInputDefinition();
    CInputDefinition(CInputDefinition&&) noexcept;
    CInputDefinition& operator=(CInputDefinition&&) noexcept;

    // The sheet's own members.
    int revision = 0;
    std::string name; // the description without spaces: the file name without ".ini"
    bool separated = false;
    std::vector<int> systemIds;
    std::unique_ptr<CGenericItemList> items;
    std::vector<OpcNodeRef> nodes;
    // The items the items page added for a system without any, as it made
    // them: while they stay so, they are no change of the user's.
    std::vector<std::pair<const CGenericItem*, CGenericItem>> pageDefaults;
    // The items read from the file (the others the editor made).
    std::unordered_set<const CGenericItem*> fromFile;
    bool IsFromFile(const CGenericItem* item) const { return fromFile.count(item) != 0; }
    // The keys whose value the user chose on a page, also where the choice is
    // the value the definition held: a file that holds another text there
    // (a name it reads as another, such as Method=XOR as NMEA) is then
    // written with the choice. An item's key names the item, else the section.
    struct sChosenKey
    {
        const CGenericItem* item = nullptr;
        std::string section;
        std::string key;
    };
    std::vector<sChosenKey> chosen;
    void Choose(const CGenericItem* item, const std::string& section, const std::string& key)
    {
        chosen.push_back({item, section, key});
    }

    // [General] values the pages hold.
    std::string version, description, executable, endpoint;
    // [String]
    std::string startChars;
    int terminationChar = 10, separationChar = 0;
    int minimumLengthFlag = 0, maximumLengthFlag = 0, minimumLength = 0, maximumLength = 0;
    // [Checksum]: method 1 NMEA .. 4 CRC32, encoding 1 hexadecimal, 2 decimal.
    int checksumEnable = 0, checksumMethod = 1, checksumStartAt = 0, checksumStopAt = 0;
    int checksumPosition = 0, checksumLength = 0, checksumEncoding = 1;
    // [Time tag]
    int applyGps2Utc = 0, useSystemDate = 1;

    // Appends the system types of a `Type` value; the number held afterwards.
    int ParseSystemList(const std::string& text);
    // 0 upgraded to the current revision (the caller backs the file up after
    // Finish), 1 current, 2 refused (newer than this editor); shows why.
    int CheckRevision();
    std::string GetSystemIdList() const;
    // Sets every item's slot number and gives the `Slots` value.
    std::string AssignSlotNumbers();
    // A copy with copies of the items and their pairs.
    CInputDefinition Clone() const;
};

// The file a save of the definition writes, as bytes, and the values it
// cannot write as they stand ("[section] key" each; the file is then not
// written). The definition itself is not changed.
struct sInputDefinitionBytes
{
    std::string bytes;
    std::vector<std::string> refused;
};
sInputDefinitionBytes InputDefinitionBytes(const CInputDefinition& definition);
// The same without the items the items page added that are still as it
// made them: the definition as the user has it.
sInputDefinitionBytes UserDefinitionBytes(const CInputDefinition& definition);

// Whether the file read (its bytes, the [Item n] sections its items were
// read from) holds, at every key the user chose a value for, the text that a
// save of the definition writes there: when it does not, a Finish writes the
// definition although it equals what was read.
bool FileHoldsTheChoices(const CInputDefinition& definition, const std::string& fileBytes,
                         const std::vector<int>& readSections);

// What a rewrite of a definition file would not keep as the file holds it,
// one text each naming the section, the key, the value and why: comments,
// sections and keys the definition does not hold, values it writes otherwise
// (each written value beside the one read), item sections it renumbers, and
// the file's layout. readSections are the [Item n] sections read, in the
// order of the items written. Empty when the rewrite is the same bytes.
std::vector<std::string> DescribeRewrite(const std::string& original, const std::string& rewritten,
                                         const std::vector<int>& readSections);

// What a read of a definition file found beside the definition: how many
// items the file holds (no more than CInputDefinition::kMaxItems are read)
// and what of the file the definition does not hold, which a save would drop.
struct sInputDefinitionRead
{
    int itemSections = 0;
    std::vector<std::string> notHeld;
    // The n of the [Item n] section of each item read, in order.
    std::vector<int> readSections;
};

// Reads a definition file (an empty path reads every default). A file that
// cannot be read reads as defaults too, as the profile functions do.
void LoadInputDefinition(const std::string& path, CInputDefinition& definition, sInputDefinitionRead* read = nullptr);

// The file a save of the definition of this description writes: "<name>.ini"
// in the machine's writable definition folder (a definition of that name read
// from the installation is saved as a copy there). Empty when the description
// gives no file name or that folder cannot be had; why then says so.
std::string SaveTargetOf(const std::string& description, std::string* why = nullptr);

// A file's bytes; none when it is missing or cannot be read.
std::optional<std::string> FileBytes(const std::string& path);

// The file name (without ".ini") a description gives, as the file holds the
// description (a NUL character, which it cannot hold, dropped): spaces
// removed and characters no file name may hold replaced by '_'. Empty when the result
// would be empty, "." or "..".
std::string DefinitionFileName(const std::string& description);

// What Finish will do with the definition of this description, opened from
// the file (empty for a new definition), as the wizard's last page says it:
// rewrite the opened file when the description still gives its name, else
// save a second file of the new name beside it (the opened one stays), or
// write over a definition that already has that name.
std::string DescribeFinish(const std::string& description, const std::string& openedFile);

// The longest value a read of a definition file takes: the callers' buffer
// held 260 characters with the terminating zero.
constexpr std::size_t kLongestValue = 259;

// What a page says when a text it takes (what names it, "The driver
// description") holds a character that the file's code page cannot hold and a
// save would drop, or is longer than the 259 characters a read of a value
// takes; empty when the file holds the whole text. With lineBreaks
// a line break or a NUL character, which no value of the file can hold, is
// refused too (for a text the user typed: one read from the file holds them
// when the file did).
std::string CharacterNotHeldMessage(const std::string& what, const std::string& text, bool lineBreaks = true);

// A page's or dialog's refusal of what the user gave it: the box, and the same
// text in the editor's log after the name of the page or dialog (`where`), so
// that the log says what was refused and why as the box did.
void RefuseOnPage(const char* where, const std::string& text);

// Writes the whole definition as "<name>.ini" into the writable definition
// folder in one atomic save (the old file's content does not survive);
// renumbers the items and sets the slots. The path written on success; on
// failure why names the folder and the reason. A description that the file
// cannot hold (a character outside its code page) is refused, since the file
// would name the definition otherwise than its file name does; so is an
// observation name that the file would hold without that character.
// With asRead, the file's bytes as they were read, which are written instead
// (a Finish that changed nothing writes what it read).
bool SaveInputDefinition(CInputDefinition& definition, std::string& path, std::string* why = nullptr,
                         const std::string* asRead = nullptr);

// Copies the file into "<folder kind 4>/backup upgrade to v3/<name>.backup"
// before an upgraded file is rewritten.
bool BackupUpgradedDefinition(const std::string& path);
