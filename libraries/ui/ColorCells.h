#pragma once
// Colour grid cells: a framed swatch and the colour's name, picked from a
// drop-down list that shows the same swatch and name for every entry. The
// variants differ in where their colours come from (the S-52 table, the VGA
// table, the "Rgb.txt" names, or a list the program fills); every variant
// may carry extra entries with special values -10 to -1 such as
// "<Use own color>".

#include "libraries/ui/base/RgbNames.h"
#include "platform/kits/grid/GridCell.h"

#include <QComboBox>
#include <QStyledItemDelegate>

class CGridCellComboColor : public CGridCellCombo
{
public:
    struct ExtraItem
    {
        int position;
        QString name;
        std::int32_t value;
    };

    CGridCellComboColor();
    Kind GetKind() const override { return Kind::Colour; }
    const char* GetClassName() const override { return "CGridCellComboColor"; }

    virtual std::uint32_t GetColorRGB(std::int32_t) const { return 0; }
    virtual QString GetColorName(std::int32_t) const { return {}; }
    // Grows the drop width to the widest name plus 32.
    virtual void MeasureDropWidth(const QFontMetrics& fm);
    // Fills the list with the palette; the index to select when no entry
    // matches the value.
    virtual int FillList(QComboBox& list) const;
    // RGB lists also match colours near the value.
    virtual bool MatchesNear() const { return false; }

    void SetColor(std::int32_t v) { m_nValue = v; }
    std::int32_t GetColor() const { return m_nValue; }
    // Only special values -10 to -1 are taken.
    void AddExtraItem(int position, const QString& name, std::int32_t value);
    const std::vector<ExtraItem>& GetExtraItems() const { return m_extra; }
    void SetNoSwatch(bool on) { m_bNoSwatch = on; }
    bool GetNoSwatch() const { return m_bNoSwatch; }
    int GetDropWidth() const { return m_nDropWidth; }
    static bool IsSpecial(std::int32_t v) { return static_cast<std::uint32_t>(v) >= 0xFFFFFFF6u; }
    QString ExtraName(std::int32_t v) const;

    void Draw(QPainter& p, const QRect& rect, CGridCtrl& grid, int row, int col) override;
    bool Edit(CGridCtrl& grid, int row, int col, const QRect& rect, QPoint point, QChar key) override;
    bool EndEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;
    void CancelEdit(CGridCtrl& grid, int row, int col, QWidget* editor) override;
    QSize GetCellExtent(CGridCtrl& grid) const override;
    // Swatch and name of one value in a rectangle (cell and list share it).
    void PaintEntry(QPainter& p, const QRect& rect, std::int32_t value, const QString& text, bool selected,
                    const QPalette& pal, const QFont& font) const;

protected:
    int m_nDropWidth = 0;
    std::vector<ExtraItem> m_extra;
    bool m_bNoSwatch = false;
    std::int32_t m_nValue = 0;
};

class CGridCellComboColorS52 : public CGridCellComboColor
{
public:
    const char* GetClassName() const override { return "CGridCellComboColorS52"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellComboColorS52>(); }
    std::uint32_t GetColorRGB(std::int32_t v) const override;
    QString GetColorName(std::int32_t v) const override;
    void MeasureDropWidth(const QFontMetrics& fm) override;
    int FillList(QComboBox& list) const override;
    int m_nScheme = 1;
};

class CGridCellComboColorVGA : public CGridCellComboColor
{
public:
    const char* GetClassName() const override { return "CGridCellComboColorVGA"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellComboColorVGA>(); }
    std::uint32_t GetColorRGB(std::int32_t v) const override;
    QString GetColorName(std::int32_t v) const override;
    void MeasureDropWidth(const QFontMetrics& fm) override;
    int FillList(QComboBox& list) const override;
};

class CGridCellComboColorRGB : public CGridCellComboColor
{
public:
    const char* GetClassName() const override { return "CGridCellComboColorRGB"; }
    // Reads the list from "Rgb.txt" in the settings folders.
    static std::unique_ptr<CGridCellBase> Create();
    std::uint32_t GetColorRGB(std::int32_t v) const override { return static_cast<std::uint32_t>(v); }
    QString GetColorName(std::int32_t v) const override;
    void MeasureDropWidth(const QFontMetrics& fm) override;
    int FillList(QComboBox& list) const override;
    bool MatchesNear() const override { return true; }

    static int LoadRgbFile(const std::string& path, std::vector<RgbInfo>& list) { return ::LoadRgbFile(path, list); }
    bool FindColorByName(const QString& name, std::uint32_t& colour) const;
    bool SetColorName(std::uint32_t colour, const QString& name);
    bool RemoveColor(std::uint32_t colour);
    std::vector<RgbInfo> m_list;
};

class CGridCellComboColorRGBCustom : public CGridCellComboColorRGB
{
public:
    const char* GetClassName() const override { return "CGridCellComboColorRGBCustom"; }
    static std::unique_ptr<CGridCellBase> Create() { return std::make_unique<CGridCellComboColorRGBCustom>(); }
};

// The in-place list of a colour cell: entries drawn with their swatches.
class CComboBoxColor : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxColor(const CGridCellComboColor* owner, QWidget* parent = nullptr);
    const CGridCellComboColor* Owner() const { return m_owner; }

private:
    const CGridCellComboColor* m_owner;
};
