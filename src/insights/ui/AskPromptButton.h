#pragma once

#include <QAbstractButton>

class QLabel;

namespace kivo {

// A question the user can ask with one click: a starter tile filling its grid cell, or a
// follow-up chip. The whole shape takes the click.
class AskPromptButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { starter, followUp };

    AskPromptButton(const QString &question, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    const QString &question() const { return m_question; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind;
    // Kept apart from the button's text, where an "&" of the service would become a mnemonic.
    QString m_question;
    QLabel *m_label;
};

} // namespace kivo
