#pragma once

#include "ads/AIHealthDisplay.h"

#include <QFrame>

class QLabel;

namespace kivo {

class ExternalButton;
class StatusDot;

// One outlined line above the campaign table: the assistant's mode, the changes waiting
// for approval with Review, and its accuracy.
class AIHealthStrip : public QFrame
{
    Q_OBJECT

public:
    explicit AIHealthStrip(const AIHealthDisplay &view, QWidget *parent = nullptr);

    ExternalButton *reviewButton() const { return m_review; }

Q_SIGNALS:
    // The dashboard path of the queue to open.
    void reviewRequested(const QString &path);

private:
    ExternalButton *m_review = nullptr;
};

} // namespace kivo
