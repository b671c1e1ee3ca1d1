#pragma once

#include "kit/DesignToken.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace kivo {

// Plain text in runs of different fonts and colours, wrapped at words over as many lines
// as the width needs. Nothing in it is read as markup, so it may carry the service's text.
class RunsLabel : public QWidget
{
    Q_OBJECT

public:
    struct Run
    {
        QString text;
        FontToken font = FontToken::body;
        ColorToken color = ColorToken::textPrimary;
        bool monospacedDigits = false;

        bool operator==(const Run &) const = default;
    };

    explicit RunsLabel(QWidget *parent = nullptr);
    ~RunsLabel() override;

    void setRuns(const QList<Run> &runs);
    const QList<Run> &runs() const { return m_runs; }
    QString text() const;

    // The lines the text takes at a width.
    int lineCount(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid;
    // The text shaped at a width. The last few widths asked are kept, the natural one
    // among them, which covers what layout and painting ask between two changes.
    const Laid &lay(int width) const;
    void forget();

    QList<Run> m_runs;
    mutable std::vector<std::unique_ptr<Laid>> m_laid;
};

} // namespace kivo
