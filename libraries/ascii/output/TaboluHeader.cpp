#include "libraries/ascii/output/TaboluHeader.h"

#include "libraries/ascii/output/TaboluText.h"

#include <cstdlib>
#include <set>
#include <stdexcept>

using namespace Rux::Tabolu;

namespace
{

const char* const kTriggerWords[] = {"Time", "Fix", "System", "Node", "Event", "Distance", "Ping"};
const char* const kTriggerTexts[] = {"Time based",  "Fix based",      "System based", "Node based",
                                     "Event based", "Distance based", "Ping based"};
const char* const kChecksums[] = {"", "NMEA", "MOD256", "CRC16", "CRC32"};
const char* const kTransferModes[] = {"None", "Copy", "Move"};
const char* const kTargets[] = {"Export", "Driver", "Display", "Log File", "Controller"};
const char* const kLayouts[] = {"Normal", "Compact", "Condensed", "Extended", "User Defined"};

// Event bits in the order their texts are listed.
const struct
{
    uint32_t bit;
    const char* text;
} kEvents[] = {{0x1, "[init] "},   {0x40, "[fix] "},  {0x4, "[record] "}, {0x8, "[pause] "},
               {0x20, "[split] "}, {0x10, "[stop] "}, {0x2, "[exit] "},   {0x80, "[fired event] "}};

// The control characters of a prefix and their stored tokens, in the order
// they are replaced.
const struct
{
    char c;
    const char* token;
} kPrefixTokens[] = {{'\x01', "\\SOH"}, {'\x02', "\\STX"}, {'\x03', "\\ETX"}, {'\x04', "\\EOT"},
                     {'\r', "\\CR"},    {'\n', "\\LF"},    {'\t', "\\TAB"}};

const int kStandardRates[] = {1, 2, 5, 10, 30, 60, 300, 600, 1800, 3600};

CString JoinNumbers(const std::vector<int32_t>& values)
{
    CString text;
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i)
            text += " ";
        text.AppendFormat("%d", values[i]);
    }
    return text;
}

std::vector<int32_t> ParseNumbers(const CString& text)
{
    std::vector<int32_t> values;
    for (const std::string& token : SplitParts(text.str(), " \t\r\n"))
        values.push_back(ReadInt(token));
    return values;
}

void CheckIndex(int index)
{
    if (index < 0)
        throw std::invalid_argument("negative array index");
}

} // namespace

void CQOutput::Reset()
{
    m_runText.Empty();
    m_runTime = CRUXTime();
    m_runCounter = 0;
    m_flags = kUtc;
    m_trigger = 0;
    m_event = 0;
    m_adjId = 0;
    m_nodeId = 0;
    m_sysIds.assign(1, 0);
    m_standardRate = 1;
    m_updates.assign(1, 1);
    m_updateRate = 1.0;
    m_header = 0;
    m_runValue = 0;
    m_prefix.Empty();
    m_delimiter.Empty();
    m_terminated = 1;
    m_checksum = 0;
    m_folder.Empty();
    m_filename = "#S.txt";
    m_transferMode = 0;
    m_transferFolder.Empty();
    m_type = 0;
    m_crsFilename.Empty();
    m_commentsFilename.Empty();
}

CString CQOutput::GetOutputPath() const
{
    std::string path = m_folder.str();
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return CString((path + m_filename.str()).c_str());
}

CString CQOutput::GetTriggerWord() const
{
    if (m_trigger < 0 || m_trigger > 6)
        return CString();
    return kTriggerWords[m_trigger];
}

void CQOutput::SetTriggerFromWord(const CString& word)
{
    for (int i = 0; i < 7; ++i)
        if (word.CompareNoCase(kTriggerWords[i]) == 0)
        {
            m_trigger = i;
            return;
        }
    if (word == "1") // older files
        m_trigger = 1;
}

CString CQOutput::GetChecksumText() const
{
    if (m_checksum < 0 || m_checksum > 4)
        return CString();
    return kChecksums[m_checksum];
}

void CQOutput::SetChecksumFromText(const CString& text)
{
    m_checksum = 0;
    for (int i = 1; i < 5; ++i)
        if (text.CompareNoCase(kChecksums[i]) == 0)
            m_checksum = i;
    if (text == "1") // older files
        m_checksum = 1;
}

CString CQOutput::GetTypeText() const
{
    return m_type == 1 ? "JSON" : "ASCII";
}

void CQOutput::SetTypeFromText(const CString& text)
{
    if (text.CompareNoCase("ASCII") == 0)
        m_type = 0;
    else if (text.CompareNoCase("JSON") == 0)
        m_type = 1;
}

CString CQOutput::GetTransferModeText() const
{
    return kTransferModes[m_transferMode >= 0 && m_transferMode <= 2 ? m_transferMode : 0];
}

void CQOutput::SetTransferModeFromText(const CString& text)
{
    for (int i = 0; i < 3; ++i)
        if (text.CompareNoCase(kTransferModes[i]) == 0)
            m_transferMode = i;
}

CString CQOutput::GetDelimiterText() const
{
    CString text;
    for (char c : m_delimiter.str())
        text.AppendFormat("%u ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    text.TrimRight(' ');
    return text;
}

void CQOutput::SetDelimiterFromText(const CString& text)
{
    m_delimiter.Empty();
    for (const std::string& token : SplitParts(text.str(), " "))
    {
        const int code = ReadInt(token);
        if (code >= 1 && code <= 255)
            m_delimiter.AppendChar(static_cast<char>(code));
    }
}

CString CQOutput::GetSystemIdsText() const
{
    return JoinNumbers(m_sysIds);
}

void CQOutput::SetSystemIdsFromText(const CString& text)
{
    m_sysIds = ParseNumbers(text);
}

CString CQOutput::GetUpdatesText() const
{
    return JoinNumbers(m_updates);
}

void CQOutput::SetUpdatesFromText(const CString& text)
{
    const std::vector<int32_t> values = ParseNumbers(text);
    m_updates.clear();
    for (size_t i = 0; i < values.size(); ++i)
        SetUpdate(static_cast<int>(i), values[i]);
}

CString CQOutput::GetPrefixText() const
{
    CString text = m_prefix;
    for (const auto& t : kPrefixTokens)
    {
        const char c[2] = {t.c, 0};
        text.Replace(c, t.token);
    }
    return text;
}

void CQOutput::SetPrefixFromText(const CString& text)
{
    CString prefix = text;
    for (const auto& t : kPrefixTokens)
    {
        const char c[2] = {t.c, 0};
        prefix.Replace(t.token, c);
    }
    m_prefix = prefix;
}

int CQOutput::GetEnabledNumber() const
{
    const int variant = (m_flags & kVariant4) ? 4 : (m_flags & kVariant3) ? 3 : (m_flags & kVariant2) ? 2 : 1;
    return (m_flags & kEnabled) ? variant : -variant;
}

void CQOutput::SetEnabledFromNumber(int value)
{
    if (value >= 1)
        m_flags |= kEnabled;
    else
        m_flags &= ~kEnabled;
    m_flags &= ~(kVariant2 | kVariant3 | kVariant4);
    const long long magnitude = std::llabs(static_cast<long long>(value));
    if (magnitude == 2)
        m_flags |= kVariant2;
    else if (magnitude == 3)
        m_flags |= kVariant3;
    else if (magnitude == 4)
        m_flags |= kVariant4;
}

void CQOutput::SetSystemId(int index, int id)
{
    CheckIndex(index);
    if (m_sysIds.size() <= static_cast<size_t>(index))
        m_sysIds.resize(static_cast<size_t>(index) + 1, 0);
    m_sysIds[static_cast<size_t>(index)] = id;
    if (m_updates.size() <= static_cast<size_t>(index))
        SetUpdate(index, 1);
}

void CQOutput::SetUpdate(int index, int divisor)
{
    CheckIndex(index);
    if (m_updates.size() <= static_cast<size_t>(index))
        m_updates.resize(static_cast<size_t>(index) + 1, 0);
    m_updates[static_cast<size_t>(index)] = divisor;
    if (index == 0 && divisor != 0)
        m_updateRate = divisor;
    if (m_sysIds.size() <= static_cast<size_t>(index))
        m_sysIds.resize(static_cast<size_t>(index) + 1, 0);
}

void CQOutput::NormaliseSystems()
{
    if (m_updates.size() > m_sysIds.size())
        m_updates.resize(m_sysIds.size());
    else if (m_updates.size() < m_sysIds.size())
        SetUpdate(static_cast<int>(m_sysIds.size()) - 1, 1);
    if (m_sysIds.size() == 1)
        return;
    // From the end, so that the later of two equal ids stays with its divisor.
    std::set<int32_t> seen;
    for (size_t i = m_sysIds.size(); i-- > 0;)
    {
        const int32_t id = m_sysIds[i];
        if (id >= 1 && seen.insert(id).second)
            continue;
        m_sysIds.erase(m_sysIds.begin() + static_cast<std::ptrdiff_t>(i));
        m_updates.erase(m_updates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (m_sysIds.empty())
    {
        m_sysIds.assign(1, 0);
        m_updates.assign(1, 1);
    }
}

void CQOutput::SetUpdateRateFromText(const CString& text)
{
    m_updateRate = ReadDouble(text.str());
    m_standardRate = IsStandardRate(m_updateRate) ? static_cast<int32_t>(m_updateRate) : 0;
}

bool CQOutput::IsStandardRate(double seconds)
{
    for (int rate : kStandardRates)
        if (seconds == rate)
            return true;
    return false;
}

CString CQOutput::GetEventText() const
{
    if (m_trigger != 4)
        return CString();
    if (m_event == 0)
        return "[none] ";
    CString text;
    for (const auto& e : kEvents)
        if (m_event & e.bit)
            text += e.text;
    return text;
}

void CQOutput::FillAfterLoggingList(std::vector<CString>& texts, std::vector<uint32_t>& values)
{
    texts.insert(texts.end(), {"[None]", "Create Copy after Logging", "Move after Logging"});
    values.insert(values.end(), {0, 1, 2});
}

void CQOutput::FillTriggerList(std::vector<CString>& texts, std::vector<uint32_t>& values)
{
    texts = {kTriggerTexts[0], kTriggerTexts[1], kTriggerTexts[2]};
    values = {0, 1, 2};
}

void CQOutput::FillTriggerListWithEvent(std::vector<CString>& texts, std::vector<uint32_t>& values)
{
    FillTriggerList(texts, values);
    texts.push_back(kTriggerTexts[4]);
    values.push_back(4);
}

CString CQOutput::GetTriggerListText(int code)
{
    if (code < 0 || code > 6)
        return CString();
    return kTriggerTexts[code];
}

void CQOutput::FillRateList(double baseInterval, int trigger, std::vector<CString>& texts,
                            std::vector<uint32_t>& values)
{
    texts.assign(1, "Disabled");
    values.assign(1, 0);
    const char* singular = "";
    const char* plural = "";
    if (trigger == 1)
        singular = "fix", plural = "fixes";
    else if (trigger == 5)
        singular = "survey unit", plural = "survey units";
    else if (trigger == 2 || trigger == 3 || baseInterval == 0)
        singular = "update", plural = "updates";
    else if (trigger == 6)
        singular = "ping", plural = "pings";
    CString text;
    if (baseInterval != 0 && baseInterval != 1 && trigger == 0)
    {
        for (int i = 0; i < 10; ++i)
        {
            text.Format(i < 3 ? "Every %.2lf seconds" : "Every %.1lf seconds", baseInterval * kStandardRates[i]);
            texts.push_back(text);
        }
    }
    else
    {
        text.Format("Every %s", *singular ? singular : "second");
        texts.push_back(text);
        for (int count : {2, 5, 10, 30})
        {
            text.Format("Every %d %s", count, *plural ? plural : "seconds");
            texts.push_back(text);
        }
        const char* const minutes[] = {"minute", "5 minutes", "10 minutes", "half hour", "hour"};
        for (int i = 0; i < 5; ++i)
        {
            if (*plural)
                text.Format("Every %d %s", kStandardRates[5 + i], plural);
            else
                text.Format("Every %s", minutes[i]);
            texts.push_back(text);
        }
    }
    for (int rate : kStandardRates)
        values.push_back(static_cast<uint32_t>(rate));
}

void CQDisplay::Reset()
{
    m_flags = 3;
    m_fontName.Empty();
    m_fontSize = 18;
    m_fontProperty = 1;
    m_fontRgb = 0xFFFFFF;
    m_fontS52 = 1;
    m_backRgb = 0x4F4F2F;
    m_backS52 = 17;
}

void CQDisplay::SetAlignFromNumber(int value)
{
    if (value == 0)
    {
        m_flags &= ~(kAlign | kAlignRight);
        return;
    }
    m_flags |= kAlign;
    if (value == 2)
        m_flags |= kAlignRight;
    else
        m_flags &= ~kAlignRight;
}

int CQDisplay::GetAlignNumber() const
{
    if (!(m_flags & kAlign))
        return 0;
    return (m_flags & kAlignRight) ? 2 : 1;
}

void CQExport::Reset()
{
    m_flags = 0;
    m_penWidth = 3;
    m_penRgb = 0xFF00FF;
    m_penS52 = 14;
}

void CQController::Reset()
{
    m_reserved = 0;
    m_layout = 0;
}

CString CQController::GetLayoutText(int code) const
{
    if (code == -1)
        code = m_layout;
    if (code < 0 || code > 4)
        return CString();
    return kLayouts[code];
}

void CQController::SetLayoutFromText(const CString& text)
{
    m_layout = -1;
    for (int i = 0; i < 5; ++i)
        if (text.CompareNoCase(kLayouts[i]) == 0)
        {
            m_layout = i;
            return;
        }
}

CTaboluHeader& CTaboluHeader::operator=(const CTaboluHeader& other)
{
    if (this == &other)
        return *this;
    m_modified = other.m_modified;
    m_filePath = other.m_filePath;
    m_name = other.m_name;
    m_version = other.m_version;
    m_information = other.m_information;
    m_mode = other.m_mode;
    m_readonly = other.m_readonly;
    m_database = other.m_database;
    m_output = other.m_output;
    m_display = other.m_display;
    m_export = other.m_export;
    m_controller = other.m_controller;
    return *this;
}

void CTaboluHeader::Reset()
{
    m_modified = 0;
    m_filePath.Empty();
    m_name.Empty();
    m_version.Empty();
    m_information.Empty();
    m_mode = kTargetNone;
    m_readonly = 0;
    m_database.Empty();
    m_output.Reset();
    m_display.Reset();
    m_export.Reset();
    m_controller.Reset();
}

CString CTaboluHeader::GetModeText(int code) const
{
    if (code == -1)
        code = m_mode;
    if (code < 0 || code > 4)
        return CString();
    return kTargets[code];
}

void CTaboluHeader::SetModeFromText(const CString& text)
{
    m_mode = kTargetNone;
    if (text.IsEmpty())
        return;
    for (int i = 0; i < 5; ++i)
        if (text.CompareNoCase(kTargets[i]) == 0)
        {
            m_mode = i;
            return;
        }
}

CString CTaboluHeader::GetReadonlyText() const
{
    const bool b0 = m_readonly & kReadonly0;
    const bool b1 = m_readonly & kReadonly1;
    if (b0 && b1)
        return "1";
    if (b0)
        return "2";
    if (b1)
        return "3";
    return "0";
}

void CTaboluHeader::SetReadonly(int stored)
{
    m_readonly &= ~(kReadonly0 | kReadonly1);
    if (stored == 1)
        m_readonly |= kReadonly0 | kReadonly1;
    else if (stored == 2)
        m_readonly |= kReadonly0;
    else if (stored == 3)
        m_readonly |= kReadonly1;
}
