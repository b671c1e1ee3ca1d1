#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace kivo {

// The failure line of one part of a screen: "<what> couldn’t load." and Retry.
class InlineFailure : public QFrame
{
    Q_OBJECT

public:
    explicit InlineFailure(const QString &what, QWidget *parent = nullptr);

    void setWhat(const QString &what);
    QString text() const;
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_text;
    QPushButton *m_retry;
};

} // namespace kivo
