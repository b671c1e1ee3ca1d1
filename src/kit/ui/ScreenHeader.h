#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace kivo {

// A section's header bar, 52 high: the title, then the trailing view at the right end,
// over a hairline along the bottom edge.
class ScreenHeader : public QFrame
{
    Q_OBJECT

public:
    explicit ScreenHeader(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // The header takes ownership; a new one replaces (and deletes) the old one.
    void setTrailing(QWidget *trailing);

private:
    QLabel *m_title;
    QHBoxLayout *m_row;
    QWidget *m_trailing = nullptr;
};

} // namespace kivo
