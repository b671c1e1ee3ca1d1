#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QFrame;

namespace kivo {

class SymbolView;

// A card that takes the place of a screen's content: a symbol, a title, a message and
// an optional accent button. At most 460 wide, on the leading side of the space it gets.
class NoticeCard : public QWidget
{
    Q_OBJECT

public:
    NoticeCard(const QString &symbol, const QString &title, const QString &message, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    void setTitle(const QString &title);
    void setMessage(const QString &message);
    // The button shows only with a title; each click emits actionTriggered() once.
    void setActionTitle(const std::optional<QString> &title);

    QPushButton *actionButton() const { return m_button; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }

Q_SIGNALS:
    void actionTriggered();

private:
    QFrame *m_card;
    SymbolView *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_buttonSpace;
    QPushButton *m_button;
};

} // namespace kivo
