#pragma once

#include <QAbstractButton>

class QLabel;

namespace kivo {

// A question the user can ask with one click: a starter tile filling its grid cell, or a
// follow-up chip. The whole shape takes the click; text() is the question.
class AskPromptButton : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Kind { starter, followUp };

    AskPromptButton(const QString &question, Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind;
    QLabel *m_label;
};

} // namespace kivo
