#pragma once

#include <QWidget>

#include <functional>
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
    // The button shows only with both a title and an action.
    void setAction(const std::optional<QString> &title, std::function<void()> action);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *actionButton() const { return m_button; }

private:
    QLabel *m_title;
    QLabel *m_message;
    QWidget *m_buttonSpace;
    QPushButton *m_button;
    std::function<void()> m_action;
};

} // namespace kivo
