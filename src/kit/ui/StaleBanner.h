#pragma once

#include <QFrame>

class QPushButton;

namespace kivo {

class FitLabel;

// The line above a screen's old numbers after a reload failed: the reason on at most
// two lines and Retry.
class StaleBanner : public QFrame
{
    Q_OBJECT

public:
    explicit StaleBanner(const QString &reason = {}, QWidget *parent = nullptr);

    void setReason(const QString &reason);
    FitLabel *textLabel() const { return m_text; }
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    FitLabel *m_text;
    QPushButton *m_retry;
};

} // namespace kivo
