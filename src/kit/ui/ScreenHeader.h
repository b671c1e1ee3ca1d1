#pragma once

#include <QFrame>

class QHBoxLayout;

namespace kivo {

class FitLabel;

// A section's header bar, 52 high: the title, then the trailing view at the right end,
// over a hairline along the bottom edge. A title longer than the room left beside the
// trailing view ends in an ellipsis, shows whole in its tooltip and reads whole.
class ScreenHeader : public QFrame
{
    Q_OBJECT

public:
    explicit ScreenHeader(const QString &title, QWidget *trailing = nullptr, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    // The header takes ownership; a new one replaces (and deletes) the old one.
    void setTrailing(QWidget *trailing);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showWholeTitleWhenCut();

    FitLabel *m_title;
    QHBoxLayout *m_row;
    QWidget *m_trailing = nullptr;
};

} // namespace kivo
