#pragma once

#include "kit/ButtonLook.h"
#include "kit/DesignToken.h"
#include "kit/ui/Symbol.h"

#include <QAbstractButton>

#include <optional>

class QHBoxLayout;
class QLabel;

namespace kivo {

// A button whose label is a row of texts and symbols, each in its own colour; its whole
// rectangle, gaps included, takes clicks. Plain (no fill, border or padding) until given
// one of the kit's styles.
class RowButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RowButton(QWidget *parent = nullptr);

    // The style's look, font and padding; the row's pieces keep the colours they got.
    void setButtonStyle(ButtonStyle style);

    // Pieces without a colour of their own take the style's text colour (the secondary
    // text colour on a plain button).
    QLabel *addText(const QString &text, std::optional<ColorToken> color = std::nullopt);
    SymbolView *addSymbol(const QString &name, int pointSize, SymbolWeight weight = SymbolWeight::regular,
                          std::optional<ColorToken> color = std::nullopt);
    QHBoxLayout *row() const { return m_row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ColorToken defaultColor() const;

    QHBoxLayout *m_row;
    std::optional<ButtonStyle> m_style;
};

} // namespace kivo
