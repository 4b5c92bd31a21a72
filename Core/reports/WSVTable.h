#pragma once
// The waterways administration's code lists (position status, height status,
// transducer frequency, positioning method, reduction method): numeric codes
// with up to three texts and a display text, read from "WSVTable.xml". The
// copy in the settings folder wins over the one the installation ships.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "libraries/util/QMarkup.h"

class CWSVTable : public CQMarkup
{
public:
    static constexpr const char* kFileName = "WSVTable.xml";
    static constexpr const char* kDefaultTemplate = "value1 (value2) value3";
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    enum eSource : int32_t
    {
        kNoFile = 0,
        kProgramFolder = 1,
        kSettingsFolder = 2,
    };

    struct Entry
    {
        int32_t id = -1;
        CString value1;
        CString value2;
        CString value3;
        CString combobox;
    };
    using List = std::map<int32_t, Entry>;

    // Finds and loads the file of the installation.
    CWSVTable();
    // Finds and loads the file of these folders (each with its separator,
    // empty when there is none).
    CWSVTable(const std::string& settingsFolder, const std::string& programFolder);
    ~CWSVTable() override = default;

    // Parses the loaded document into the five lists.
    void Parse();
    // Replaces the lists by those of a file's bytes; false when they do not parse.
    bool ParseBytes(const std::string& bytes);
    // The display texts and codes of list 0..4 for a drop-down list, in the
    // order of the codes written "%04d" and compared as text; another list
    // number gives empty lists.
    void GetComboEntries(std::vector<CString>& texts, std::vector<int32_t>& ids, int table) const;
    // -1, 0 or 1: the order GetComboEntries lists two entries in.
    static int CompareWsvEntries(const Entry& a, const Entry& b);
    // The second text of a code in a list; empty when there is none.
    static CString Value2(const List& list, int32_t code);

    int32_t m_source = kNoFile;
    List m_lageStatus;
    List m_hoehenStatus;
    List m_schwingerFrequenz;
    List m_ortungsVerfahren;
    List m_beschickungsVerfahren;

private:
    void Load(const std::string& settingsFolder, const std::string& programFolder);
};
