#pragma once
// The label kit: a static text control whose looks are settings of its own:
// text colour, a solid or two-colour gradient background (or none, when
// transparent), a font by face, size and weight, 3-D text (a second pass in
// a second colour, one pixel off), text drawn at an angle about the centre,
// and text that flashes on and off every 500 ms. Static styles choose the
// alignment as for any static text.
#include "platform/win32/Types.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <cstdint>

using COLORREF = std::uint32_t;

// Static styles: the type (low five bits) and the vertical centring bit.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_CENTERIMAGE = 0x200;

// Character set of a font face (kept with the face; Qt picks glyphs itself).
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;

// No second background colour.
constexpr COLORREF CLR_NONE_LABEL = 0xFFFFFFFFu;

class CLabel : public QWidget
{
    Q_OBJECT
public:
    // Where the 3-D text's second pass lies: below right or above left.
    enum Text3DDirection
    {
        Text3DRaised = 0,
        Text3DSunken = 1
    };
    static constexpr int kFlashInterval = 500;

    explicit CLabel(QWidget* parent = nullptr);
    ~CLabel() override;

    CLabel& SetText(const QString& text);
    QString GetText() const { return m_text; }
    CLabel& SetStyle(DWORD style);
    DWORD GetStyle() const { return m_style; }

    CLabel& SetTextColor(COLORREF colour);
    // A solid colour, or with the gradient switch a run from the first colour
    // on the left to the second on the right.
    CLabel& SetBkColor(COLORREF colour, COLORREF second = CLR_NONE_LABEL, bool gradient = false);
    CLabel& SetTransparent(bool transparent);
    CLabel& SetFontName(const QString& face, BYTE charset = ANSI_CHARSET);
    CLabel& SetFontSize(int points);
    CLabel& SetFontBold(bool bold);
    CLabel& SetText3D(bool on, Text3DDirection direction = Text3DRaised);
    CLabel& SetText3DHiliteColor(COLORREF colour);
    // Degrees counter-clockwise; the switch turns the angled mode on or off.
    CLabel& SetRotationAngle(int degrees, bool on);
    CLabel& FlashText(bool on);

    // The settings a painter needs.
    bool IsTransparent() const { return m_transparent; }
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF GetBkColor() const { return m_bkColour; }
    COLORREF GetBkColor2() const { return m_bkColour2; }
    bool IsGradient() const { return m_gradient; }
    const QFont& GetLabelFont() const { return m_font; }
    QString GetFontName() const { return m_font.family(); }
    BYTE GetCharSet() const { return m_charset; }
    bool Is3D() const { return m_3d; }
    Text3DDirection Get3DDirection() const { return m_3dDirection; }
    COLORREF Get3DHiliteColor() const { return m_3dColour; }
    bool IsRotated() const { return m_rotated; }
    int GetAngle() const { return m_angle; }
    bool IsFlashing() const { return m_flashTimer.isActive(); }
    // True in the half of a flash in which the text is not drawn.
    bool IsFlashHidden() const { return m_flashHidden; }

    static QColor ToQColor(COLORREF c);

protected:
    void paintEvent(QPaintEvent* e) override;
    // The background: gradient or solid, unless transparent.
    void PaintBackground(QPainter& p) const;
    // The text in its layout flags (Qt alignment and wrap flags), with the
    // 3-D pass; nothing in the hidden half of a flash.
    void PaintText(QPainter& p, const QRect& rect, int flags) const;
    // The angled mode: the text turned about the label's centre, its
    // baseline through the centre.
    void PaintAngledText(QPainter& p) const;

private:
    QString m_text;
    DWORD m_style = SS_LEFT;
    COLORREF m_textColour;
    COLORREF m_bkColour;
    COLORREF m_bkColour2 = CLR_NONE_LABEL;
    bool m_gradient = false;
    bool m_transparent = false;
    QFont m_font;
    BYTE m_charset = DEFAULT_CHARSET;
    bool m_3d = false;
    Text3DDirection m_3dDirection = Text3DRaised;
    COLORREF m_3dColour = 0xFFFFFF;
    bool m_rotated = false;
    int m_angle = 0;
    QTimer m_flashTimer;
    bool m_flashHidden = false;
};
