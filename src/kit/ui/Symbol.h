#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace kivo {

enum class SymbolWeight { regular, medium, semibold };

// The small line symbols of the kit, drawn by name ("magnifyingglass", "arrow.right",
// "exclamationmark.triangle", ...) so that they follow the text colour and size.
namespace Symbol {

bool has(const QString &name);

// The square a symbol takes beside text of the given pixel size.
int boxSize(int pointSize);

// Draws the symbol into `box` in `color`; an unknown name draws nothing.
void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color,
           SymbolWeight weight = SymbolWeight::regular);

} // namespace Symbol

// One symbol as a widget, in its palette's text colour (set through the theme).
class SymbolView : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &name, int pointSize, SymbolWeight weight = SymbolWeight::regular,
               QWidget *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    int m_pointSize;
    SymbolWeight m_weight;
};

} // namespace kivo
