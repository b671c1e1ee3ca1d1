#pragma once

#include <QWidget>

namespace kivo {

// Plain text on a fixed number of lines: it may first shrink down to a smallest scale,
// then the last line is cut with an ellipsis. Drawn in the palette's window text colour
// and the widget's font.
class FitLabel : public QWidget
{
    Q_OBJECT

public:
    explicit FitLabel(QWidget *parent = nullptr);
    explicit FitLabel(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    void setMaxLines(int lines);

    // 1 by default: no shrinking. Only one-line labels shrink.
    void setMinimumScale(qreal scale);

    // Off by default. When on, layouts narrow the label only as far as its text still
    // shows whole on its lines, so the ellipsis never shows.
    void setKeepsWhole(bool keep);

    // What the label draws at its current width.
    int fittedPixelSize() const;
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Fit
    {
        QFont font;
        QStringList lines;
    };
    Fit fit(int width) const;
    int lineHeight() const;
    int wholeWidth() const;

    QString m_text;
    int m_maxLines = 1;
    qreal m_minimumScale = 1;
    bool m_keepWhole = false;
    // Layouts ask again and again for two widths, the natural one and the one they give,
    // and laying the text out is the cost. Width -1: nothing kept.
    struct Height
    {
        int width = -1;
        int height = 0;
    };
    mutable Height m_heights[2];
    void forgetHeights();
};

} // namespace kivo
