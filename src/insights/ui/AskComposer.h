#pragma once

#include <QWidget>

class QAbstractButton;
class QPlainTextEdit;

namespace kivo {

class AskShape;
class RowButton;

// The bar pinned under the Ask section where a question is typed: the start-over
// button, the question field and the send button (Return in the field, or Ctrl+Return).
// The text being typed is the Ask screen's draft; the composer never clears it.
class AskComposer : public QWidget
{
    Q_OBJECT

public:
    explicit AskComposer(QWidget *parent = nullptr);

    // `ready`: an AI can answer; `pending`: a question waits; `hasTurns`: the
    // conversation is not empty.
    void setState(bool ready, bool pending, bool hasTurns);

    QString draft() const;
    void setDraft(const QString &text);

    bool canSend() const { return canSend(draft(), m_ready, m_pending); }
    static bool canSend(const QString &draft, bool ready, bool pending);
    static QString placeholder(bool ready);

    QPlainTextEdit *field() const { return m_field; }
    QAbstractButton *sendButton() const { return m_send; }
    QAbstractButton *startOverButton() const;

Q_SIGNALS:
    // Only while a question can be sent.
    void sendRequested();
    void startOverRequested();
    void draftChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void submit();
    void onTextChanged();
    void fitFieldHeight();
    void refresh();

    bool m_ready = true;
    bool m_pending = false;
    bool m_hasTurns = false;
    RowButton *m_startOver;
    AskShape *m_fieldShape;
    QPlainTextEdit *m_field;
    QAbstractButton *m_send;
};

} // namespace kivo
