#pragma once

#include "insights/AskKivoAI.h"

#include <QWidget>

class QLabel;

namespace kivo {

// One answer of the assistant: its paragraphs and bullet lists, and which AI answered.
// No bubble: only the user's questions carry one.
class AskAnswerView : public QWidget
{
    Q_OBJECT

public:
    explicit AskAnswerView(const AskKivoAI::Turn &turn, QWidget *parent = nullptr);

    // "Answered by …", or none when the turn does not say.
    QLabel *answeredByLabel() const { return m_answeredBy; }

private:
    QLabel *m_answeredBy = nullptr;
};

} // namespace kivo
