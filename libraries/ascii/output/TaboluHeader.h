#pragma once
// The header of an output template: where its records go (the target), when a
// record is made, how it is framed (prefix, delimiter, checksum, terminator),
// which file receives it, and how a display, a chart export or the
// controller's own window draws it. A plain value object: the template file
// fills and stores it, the session setup edits copies of it, the output
// modules read the stored file. Every coded setting has a stored code and,
// where lists show something else, a shown text; reading compares codes
// without regard to case and falls back to a default without an error.
#include "libraries/core/RUXTime.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

// Target kinds (the header's Mode).
enum TaboluTarget : int
{
    kTargetNone = -1,
    kTargetExport = 0,
    kTargetDriver = 1,
    kTargetDisplay = 2,
    kTargetLogFile = 3,
    kTargetController = 4,
};

// Record framing, trigger and file settings.
class CQOutput
{
public:
    enum Flag : uint32_t
    {
        kEnabled = 0x1,
        kVariant2 = 0x2,
        kOverwrite = 0x4,
        kUtc = 0x8,
        kVariant3 = 0x10,
        kStatic = 0x20,
        kCrsFile = 0x40,
        kCommentsFile = 0x80,
        kVariant4 = 0x100,
    };

    CQOutput() { Reset(); }
    virtual ~CQOutput() = default;
    CQOutput(const CQOutput&) = default;
    CQOutput& operator=(const CQOutput&) = default;

    void Reset();

    // The file the output writes: its folder and file name joined by one separator.
    CString GetOutputPath() const;
    CString GetTriggerWord() const;
    void SetTriggerFromWord(const CString& word);
    CString GetChecksumText() const;
    void SetChecksumFromText(const CString& text);
    CString GetTypeText() const;
    void SetTypeFromText(const CString& text);
    CString GetTransferModeText() const;
    void SetTransferModeFromText(const CString& text);
    CString GetDelimiterText() const;
    void SetDelimiterFromText(const CString& text);
    CString GetSystemIdsText() const;
    void SetSystemIdsFromText(const CString& text);
    CString GetUpdatesText() const;
    void SetUpdatesFromText(const CString& text);
    // Control characters of the prefix as the tokens "\SOH" ... "\TAB" and back.
    CString GetPrefixText() const;
    void SetPrefixFromText(const CString& text);
    // The stored Enabled number: the variant (1 to 4), negative when disabled.
    int GetEnabledNumber() const;
    void SetEnabledFromNumber(int value);

    // Negative indices raise std::invalid_argument before anything is stored.
    void SetSystemId(int index, int id);
    void SetUpdate(int index, int divisor);
    void NormaliseSystems();
    // Export targets: the interval and its standard-rate code.
    void SetUpdateRateFromText(const CString& text);
    static bool IsStandardRate(double seconds);
    CString GetEventText() const;

    // Option lists of the session setup's log-file page.
    static void FillAfterLoggingList(std::vector<CString>& texts, std::vector<uint32_t>& values);
    static void FillTriggerList(std::vector<CString>& texts, std::vector<uint32_t>& values);
    static void FillTriggerListWithEvent(std::vector<CString>& texts, std::vector<uint32_t>& values);
    static CString GetTriggerListText(int code);
    static void FillRateList(double baseInterval, int trigger, std::vector<CString>& texts,
                             std::vector<uint32_t>& values);

    // Run-time values of the output modules; cleared on reset, never stored.
    CString m_runText;
    CRUXTime m_runTime;
    int32_t m_runCounter = 0;

    uint32_t m_flags = kUtc;
    int32_t m_trigger = 0;
    uint32_t m_event = 0;
    int32_t m_adjId = 0;
    int32_t m_nodeId = 0;
    std::vector<int32_t> m_sysIds;
    int32_t m_standardRate = 1;
    std::vector<int32_t> m_updates;
    double m_updateRate = 1.0;
    int32_t m_header = 0;
    int32_t m_runValue = 0;
    CString m_prefix;
    CString m_delimiter;
    int32_t m_terminated = 1;
    int32_t m_checksum = 0;
    CString m_folder;
    CString m_filename;
    int32_t m_transferMode = 0;
    CString m_transferFolder;
    int32_t m_type = 0;
    CString m_crsFilename;
    CString m_commentsFilename;
};

// Font and colours of a display target.
class CQDisplay
{
public:
    enum Flag : uint32_t
    {
        kRgb = 0x1,        // colours are RGB values (clear: S-52 colour numbers)
        kAlign = 0x2,      // AlignValues not 0
        kAlignRight = 0x4, // AlignValues 2
    };
    CQDisplay() { Reset(); }
    virtual ~CQDisplay() = default;
    CQDisplay(const CQDisplay&) = default;
    CQDisplay& operator=(const CQDisplay&) = default;
    void Reset();
    void SetAlignFromNumber(int value);
    int GetAlignNumber() const;

    uint32_t m_flags = 3;
    CString m_fontName;
    int32_t m_fontSize = 18;
    int32_t m_fontProperty = 1;
    int32_t m_fontRgb = 0xFFFFFF;
    int32_t m_fontS52 = 1;
    int32_t m_backRgb = 0x4F4F2F;
    int32_t m_backS52 = 17;
};

// Pen of a chart export.
class CQExport
{
public:
    CQExport() { Reset(); }
    virtual ~CQExport() = default;
    CQExport(const CQExport&) = default;
    CQExport& operator=(const CQExport&) = default;
    void Reset();

    int32_t m_flags = 0;
    int32_t m_penWidth = 3;
    int32_t m_penRgb = 0xFF00FF;
    int32_t m_penS52 = 14;
};

// Layout style of the controller's own window.
class CQController
{
public:
    CQController() { Reset(); }
    virtual ~CQController() = default;
    CQController(const CQController&) = default;
    CQController& operator=(const CQController&) = default;
    void Reset();
    // The code -1 stands for the own layout; unknown codes give an empty text.
    CString GetLayoutText(int code = -1) const;
    // No match gives -1.
    void SetLayoutFromText(const CString& text);

    int32_t m_reserved = 0;
    int32_t m_layout = 0;
};

class CTaboluHeader
{
public:
    enum ReadonlyBit : uint32_t
    {
        kReadonly0 = 0x1,
        kReadonly1 = 0x2,
    };

    CTaboluHeader() { Reset(); }
    virtual ~CTaboluHeader() = default;
    CTaboluHeader(const CTaboluHeader& other) { *this = other; }
    CTaboluHeader& operator=(const CTaboluHeader& other);

    void Reset();
    // The code -1 stands for the header's own Mode; unknown codes give an empty text.
    CString GetModeText(int code = -1) const;
    // The empty text and then the targets 0 to 4, without regard to case; no match gives -1.
    void SetModeFromText(const CString& text);
    CString GetReadonlyText() const;
    void SetReadonly(int stored);

    int32_t m_modified = 0;
    CString m_filePath;
    CString m_name;
    CString m_version;
    CString m_information;
    int32_t m_mode = kTargetNone;
    uint32_t m_readonly = 0;
    CString m_database;
    CQOutput m_output;
    CQDisplay m_display;
    CQExport m_export;
    CQController m_controller;
};
