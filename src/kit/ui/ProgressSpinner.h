#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QVariantAnimation;

namespace kivo {

// A small indeterminate progress indicator: an arc that turns while it is shown.
class ProgressSpinner : public QWidget
{
    Q_OBJECT

public:
    // Resumes once the time has passed, on the caller's clock.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    explicit ProgressSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {16, 16}; }

    // Each showing draws nothing for `delay` first: a wait that ends sooner shows no
    // spinner and costs no frames.
    void setDelay(std::chrono::milliseconds delay, Sleep sleep);
    // Drawn and turning (shown, and its delay over).
    bool turning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QCoro::Task<> turnAfterDelay(QPointer<ProgressSpinner> spinner, quint64 showing);

    QVariantAnimation *m_turn;
    qreal m_angle = 0;
    std::chrono::milliseconds m_delay{0};
    Sleep m_sleep;
    // Counts showings, so a delay outlived by its showing starts nothing.
    quint64 m_showing = 0;
    bool m_waiting = false;
};

} // namespace kivo
