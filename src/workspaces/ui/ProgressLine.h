#pragma once

#include <QWidget>

#include <optional>

namespace kivo {

// The browser pane's 2-point load line: a hairline, with the loaded part in the accent
// colour while a page loads.
class ProgressLine : public QWidget
{
    Q_OBJECT

public:
    explicit ProgressLine(QWidget *parent = nullptr);

    // The accent part of the width, none when nothing loads.
    void setProgress(std::optional<double> progress);
    std::optional<double> progress() const { return m_progress; }
    // The accent part in pixels at the current width.
    int accentWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_progress;
};

} // namespace kivo
