#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace kivo {

// What an empty list shows: a title, an optional message and an optional quiet button.
class EmptyNote : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyNote(const QString &title, const std::optional<QString> &message = std::nullopt,
                       QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setMessage(const std::optional<QString> &message);
    // The button shows only with a title; a click emits actionTriggered().
    void setActionTitle(const std::optional<QString> &title);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *actionButton() const { return m_button; }

Q_SIGNALS:
    void actionTriggered();

private:
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_buttonSpace;
    QPushButton *m_button;
};

} // namespace kivo
