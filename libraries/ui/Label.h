#pragma once
// The program's static label: the label kit's label with a text layout of
// its own and ready-made styles. The text keeps 4 pixels free on the left
// and right; a vertically centred label keeps the horizontal alignment of
// its style, and a text with line breaks is laid out from the top instead.
// Its name clashes with Qt's label, hence the namespace.
#include "platform/kits/label/Label.h"

namespace Rux
{
class QLabel : public CLabel
{
    Q_OBJECT
public:
    explicit QLabel(QWidget* parent = nullptr);
    ~QLabel() override;

    // The title look of the setup pages: bold 12-point face on a shadow-
    // coloured band in the highlight colour.
    QLabel& SetHeadingStyle();
    // Active-caption text; with the flag's low byte set on the window
    // colour as well.
    QLabel& SetCaptionTextStyle(int flag);

    // Text margin on the left and on the right.
    static constexpr int kTextMargin = 4;
    // The layout flags (Qt alignment and wrap flags) of the normal mode.
    int TextLayoutFlags() const;

protected:
    void paintEvent(QPaintEvent* e) override;
};
} // namespace Rux
