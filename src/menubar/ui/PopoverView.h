#pragma once

#include "menubar/PopoverStore.h"

#include <QWidget>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QPushButton;

namespace kivo {

class FitLabel;
class NoticeCard;
class SegmentedPicker;

// The inside of the menu-bar panel, 340 wide: a header with the business button and
// three icon buttons, the content of the phase (a notice, or the period picker over the
// figures, the failure or the loading line) and a footer with the figures' source.
// It draws the state it is given and changes nothing itself: every button emits one of
// its signals. Its background is left to the panel, which rounds it.
class PopoverView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 340;

    explicit PopoverView(QWidget *parent = nullptr);

    void setState(const PopoverState &state);

    // The pieces tests and screen readers reach for.
    QAbstractButton *iconButton(const QString &symbol) const;
    QList<QAbstractButton *> periodSegments() const { return m_segments; }
    NoticeCard *notice() const { return m_notice; }
    QWidget *figures() const { return m_figures; }
    QWidget *goalLine() const { return m_goal; }
    QLabel *updatedLine() const { return m_updated; }
    QAbstractButton *openButton() const { return m_open; }

Q_SIGNALS:
    void periodChosen(MetricPeriod period);
    void refreshRequested();
    void openAppRequested();
    void createRequested();
    void signInRequested();
    void businessMenuRequested();
    void settingsMenuRequested();

private:
    void buildHeader(QWidget *header);
    QWidget *buildFigures();
    void buildFooter(QWidget *footer);
    void showSnapshot(const PopoverSnapshot &snapshot);

    PopoverState m_state;

    QAbstractButton *m_business = nullptr;
    QList<QAbstractButton *> m_icons;
    NoticeCard *m_notice = nullptr;
    QWidget *m_body = nullptr;
    SegmentedPicker *m_periods = nullptr;
    QList<QAbstractButton *> m_segments;
    QWidget *m_figures = nullptr;
    QWidget *m_hero = nullptr;
    QLabel *m_heroLabel = nullptr;
    FitLabel *m_heroValue = nullptr;
    QLabel *m_heroChange = nullptr;
    QWidget *m_goal = nullptr;
    QWidget *m_goalSymbol = nullptr;
    QLabel *m_goalText = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<QWidget *> m_tiles;
    QLabel *m_updated = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_loading = nullptr;
    QWidget *m_healthDot = nullptr;
    FitLabel *m_footerText = nullptr;
    QAbstractButton *m_open = nullptr;
};

} // namespace kivo
