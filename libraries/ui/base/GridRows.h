#pragma once
// Property rows: one named, typed setting shown as one line of a two-column
// property grid. A driver publishes its settings as rows, the operator edits
// them in a grid and the changed rows travel back, so every row writes and
// reads its own part of the container's XML document and packed block.
//
// The packed form is little-endian and byte-packed. Reading is bounded: every
// string must end inside the block and every count must fit the bytes left,
// and a row is only changed when its whole part was read.

#include "libraries/util/QMarkup.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using COLORREF_ROW = std::uint32_t;

enum EGridRowType : std::int32_t
{
    eGridRowBase = 0,
    eGridRowInt = 1,
    eGridRowDouble = 2,
    eGridRowEnum = 3,
    eGridRowString = 4,
};

// The XML "Type" names by type number; "????" for any other number.
const char* GridRowTypeName(std::int32_t type);

// Little-endian writer and bounded reader of the packed forms.
class CRowPacker
{
public:
    explicit CRowPacker(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U8(std::uint8_t v) { m_out.push_back(v); }
    void I32(std::int32_t v);
    void F64(double v);
    void Str(const CString& s);
    std::size_t Size() const { return m_out.size(); }

private:
    std::vector<std::uint8_t>& m_out;
};

class CRowUnpacker
{
public:
    CRowUnpacker(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool U8(std::uint8_t& v);
    bool Bool(bool& v);
    bool I32(std::int32_t& v);
    bool F64(double& v);
    // A NUL-terminated text that must end inside the block.
    bool Str(CString& s);
    std::size_t Pos() const { return m_pos; }
    std::size_t Left() const { return m_size - m_pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

class QGridRowBase
{
public:
    QGridRowBase() = default;
    QGridRowBase(const QGridRowBase&) = default;
    QGridRowBase& operator=(const QGridRowBase&) = default;
    virtual ~QGridRowBase() = default;

    virtual bool LoadXml(CQMarkup& doc);
    virtual bool SaveXml(CQMarkup& doc);
    // Bytes consumed from the block, 0 when it does not hold a whole row (the
    // row is then unchanged).
    virtual std::size_t ReadBinary(const std::uint8_t* data, std::size_t size);
    // Bytes appended to the buffer.
    virtual std::size_t WriteBinary(std::vector<std::uint8_t>& out) const;
    virtual CString GetDisplayText() const { return "???"; }
    virtual CString GetValueText() const { return "???"; }
    virtual bool SetFromDisplayText(const CString&) { return false; }
    virtual void ResetToDefault() {}
    virtual void SetValueText(const CString&) {}
    virtual void SetValueUnsigned(std::uint32_t) {}
    virtual void SetValueDouble(double) {}
    virtual void SetValueInt(std::int32_t) {}
    virtual void SetCustomBackColor(COLORREF_ROW c) { m_crCustomBack = c; }
    virtual void SetUseCustomBackColor(bool b) { m_bUseCustomBack = b; }
    virtual void SetCustomTextColor(COLORREF_ROW c) { m_crCustomText = c; }
    virtual void SetUseCustomTextColor(bool b) { m_bUseCustomText = b; }
    virtual bool IsEqual(const QGridRowBase& other) const;
    bool IsDifferent(const QGridRowBase& other) const { return !IsEqual(other); }
    virtual std::unique_ptr<QGridRowBase> Clone() const { return nullptr; }
    // Takes only the value of a row of the same class (merging with "value
    // only"); false for a row of another class.
    virtual bool CopyValueFrom(const QGridRowBase&) { return false; }

    CString m_strId = "Unknown Id";
    CString m_strName;
    CString m_strTooltip;
    std::int32_t m_nType = eGridRowBase;
    bool m_bShowUI = true;
    bool m_bReadOnly = false;
    bool m_bUseCustomText = false;
    bool m_bUseCustomBack = false;
    COLORREF_ROW m_crCustomText = 0;
    COLORREF_ROW m_crCustomBack = 0;
    CString m_strToolbar;
    CString m_strVisibilityRow;
    CString m_strVisibilityValue;
    CString m_strVisibilityOption;

protected:
    explicit QGridRowBase(std::int32_t type) : m_nType(type) {}
    // The common part of the packed form; the type part follows it.
    bool ReadCommon(CRowUnpacker& in, QGridRowBase& into) const;
    void WriteCommon(CRowPacker& out) const;
    // Finds the "Properties" element from the start of the level.
    static bool FindProperties(CQMarkup& doc);
};

class QGridRowInt : public QGridRowBase
{
public:
    QGridRowInt() : QGridRowBase(eGridRowInt) {}
    bool LoadXml(CQMarkup& doc) override;
    bool SaveXml(CQMarkup& doc) override;
    std::size_t ReadBinary(const std::uint8_t* data, std::size_t size) override;
    std::size_t WriteBinary(std::vector<std::uint8_t>& out) const override;
    CString GetDisplayText() const override;
    CString GetValueText() const override { return GetDisplayText(); }
    bool SetFromDisplayText(const CString& text) override;
    void ResetToDefault() override { m_nValue = m_nDefault; }
    void SetValueText(const CString& text) override;
    void SetValueUnsigned(std::uint32_t v) override { m_nValue = static_cast<std::int32_t>(v); }
    void SetValueDouble(double v) override;
    void SetValueInt(std::int32_t v) override { m_nValue = v; }
    bool IsEqual(const QGridRowBase& other) const override;
    std::unique_ptr<QGridRowBase> Clone() const override { return std::make_unique<QGridRowInt>(*this); }
    bool CopyValueFrom(const QGridRowBase& other) override;

    std::int32_t m_nMin = INT32_MIN;
    std::int32_t m_nMax = INT32_MAX;
    std::int32_t m_nDefault = 0;
    std::int32_t m_nValue = 0;
};

class QGridRowDouble : public QGridRowBase
{
public:
    QGridRowDouble() : QGridRowBase(eGridRowDouble) {}
    bool LoadXml(CQMarkup& doc) override;
    bool SaveXml(CQMarkup& doc) override;
    std::size_t ReadBinary(const std::uint8_t* data, std::size_t size) override;
    std::size_t WriteBinary(std::vector<std::uint8_t>& out) const override;
    CString GetDisplayText() const override;
    CString GetValueText() const override { return GetDisplayText(); }
    bool SetFromDisplayText(const CString& text) override;
    void ResetToDefault() override { m_dValue = m_dDefault; }
    void SetValueText(const CString& text) override;
    void SetValueUnsigned(std::uint32_t v) override { m_dValue = v; }
    void SetValueDouble(double v) override { m_dValue = v; }
    void SetValueInt(std::int32_t v) override { m_dValue = v; }
    bool IsEqual(const QGridRowBase& other) const override;
    std::unique_ptr<QGridRowBase> Clone() const override { return std::make_unique<QGridRowDouble>(*this); }
    bool CopyValueFrom(const QGridRowBase& other) override;

    std::int32_t m_nPrecision = 2;
    double m_dMin = -1.7976931348623157e308;
    double m_dMax = 1.7976931348623157e308;
    double m_dDefault = 0.0;
    double m_dValue = 0.0;
};

class QGridRowString : public QGridRowBase
{
public:
    QGridRowString() : QGridRowBase(eGridRowString) {}
    bool LoadXml(CQMarkup& doc) override;
    bool SaveXml(CQMarkup& doc) override;
    std::size_t ReadBinary(const std::uint8_t* data, std::size_t size) override;
    std::size_t WriteBinary(std::vector<std::uint8_t>& out) const override;
    CString GetDisplayText() const override { return m_strValue; }
    CString GetValueText() const override { return m_strValue; }
    bool SetFromDisplayText(const CString& text) override;
    void ResetToDefault() override { m_strValue = m_strDefault; }
    void SetValueText(const CString& text) override { m_strValue = text; }
    void SetValueUnsigned(std::uint32_t v) override;
    void SetValueDouble(double v) override;
    void SetValueInt(std::int32_t v) override;
    bool IsEqual(const QGridRowBase& other) const override;
    std::unique_ptr<QGridRowBase> Clone() const override { return std::make_unique<QGridRowString>(*this); }
    bool CopyValueFrom(const QGridRowBase& other) override;

    CString m_strDefault;
    CString m_strValue;
};

class QGridRowEnum : public QGridRowBase
{
public:
    QGridRowEnum() : QGridRowBase(eGridRowEnum) {}
    bool LoadXml(CQMarkup& doc) override;
    bool SaveXml(CQMarkup& doc) override;
    std::size_t ReadBinary(const std::uint8_t* data, std::size_t size) override;
    std::size_t WriteBinary(std::vector<std::uint8_t>& out) const override;
    CString GetDisplayText() const override;
    CString GetValueText() const override;
    bool SetFromDisplayText(const CString& text) override;
    void ResetToDefault() override { m_nValue = m_nDefault; }
    void SetValueText(const CString& text) override;
    void SetValueUnsigned(std::uint32_t v) override { m_nValue = v; }
    void SetValueDouble(double v) override;
    void SetValueInt(std::int32_t v) override { m_nValue = static_cast<std::uint32_t>(v); }
    bool IsEqual(const QGridRowBase& other) const override;
    std::unique_ptr<QGridRowBase> Clone() const override { return std::make_unique<QGridRowEnum>(*this); }
    bool CopyValueFrom(const QGridRowBase& other) override;

    void AddOption(const CString& name, std::uint32_t value)
    {
        m_aOptionNames.push_back(name);
        m_aOptionValues.push_back(value);
    }

    std::vector<std::uint32_t> m_aOptionValues;
    std::vector<CString> m_aOptionNames;
    std::uint32_t m_nDefault = 0;
    std::uint32_t m_nValue = 0;
};

// A new row of the class of a type number (1 to 4), or none.
std::unique_ptr<QGridRowBase> CreateGridRow(std::int32_t type);
