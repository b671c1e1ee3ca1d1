#pragma once

#include "ads/AdRow.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace kivo {

class StatusDot;

// An ad row's verdict as a dot and a word in one colour, in the font of the row it sits
// in. Without a verdict it is hidden and takes no space.
class VerdictLabel : public QWidget
{
    Q_OBJECT

public:
    explicit VerdictLabel(std::optional<AdRow::Verdict> verdict = std::nullopt, QWidget *parent = nullptr);

    void setVerdict(std::optional<AdRow::Verdict> verdict);
    QString text() const;

private:
    StatusDot *m_dot;
    QLabel *m_text;
};

} // namespace kivo
