#pragma once

#include <QColor>
#include <QFrame>
#include <optional>

class QVBoxLayout;

namespace kivo {

// The rounded card the review and result of a change sit in: 12 points inside, lines 8
// apart, an 8-point corner, a fill and an optional outline.
class ChangeCard : public QFrame
{
public:
    ChangeCard(QColor fill, std::optional<QColor> outline, QWidget *parent = nullptr);
    QVBoxLayout *lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    std::optional<QColor> m_outline;
    QVBoxLayout *m_lines;
};

} // namespace kivo
