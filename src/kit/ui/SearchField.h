#pragma once

#include <QFrame>

class QLineEdit;
class QAbstractButton;

namespace kivo {

// A name search: a magnifying glass, the text field with its prompt, and a clear button
// while there is text. textChanged() reports every edit, the clear button's included.
class SearchField : public QFrame
{
    Q_OBJECT

public:
    explicit SearchField(const QString &prompt, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    QAbstractButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QLineEdit *m_edit;
    QAbstractButton *m_clear;
};

} // namespace kivo
