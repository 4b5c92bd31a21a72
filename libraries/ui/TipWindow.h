#pragma once
// A small popup of label and value lines placed beside the mouse, which
// the page fills and places itself (a chart shows the sample under the
// mouse with it). Position codes 0 to 7 put it on a side of the point;
// code 8 opens it towards the centre of the parent.

#include <QWidget>

#include <utility>
#include <vector>

class CTipWindow : public QWidget
{
    Q_OBJECT
public:
    CTipWindow() = default;
    // Makes the (hidden) popup for a parent.
    bool Create(QWidget* parent);
    void ClearLines() { m_lines.clear(); }
    int AddLine(const QString& label, const QString& value)
    {
        m_lines.emplace_back(label, value);
        return 1;
    }
    // (x, y) in the parent's client coordinates.
    void ShowAt(int x, int y, int position);
    void Hide() { hide(); }
    // The code that code 8 stands for at this point of a rectangle.
    static int ChoosePosition(const QRect& rect, int x, int y);
    // The top-left corner of a w x h tip for a position code.
    static QPoint Corner(int code, int x, int y, int w, int h);
    QSize ComputeSize();
    int GetLabelWidth() const { return m_labelWidth; }
    const std::vector<std::pair<QString, QString>>& Lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<std::pair<QString, QString>> m_lines;
    int m_labelWidth = 0;
    QWidget* m_owner = nullptr;
};
