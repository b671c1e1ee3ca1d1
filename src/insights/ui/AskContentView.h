#pragma once

#include "insights/AskDisplay.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kivo {

class LeadBlock;

// The Ask section's conversation column, at most 760 wide: the introduction, the line
// naming the AI, the setup notice, the starter questions, the conversation, the
// thinking row, the problem row and the follow-up questions. Drawn from AskDisplay
// alone; every action leaves through a signal.
class AskContentView : public QWidget
{
    Q_OBJECT

public:
    explicit AskContentView(QWidget *parent = nullptr);

    void setContent(const AskDisplay &content);
    const std::optional<AskDisplay> &content() const { return m_content; }

Q_SIGNALS:
    void sendRequested(const QString &question);
    void retryRequested();
    void openConnectionsRequested();

private:
    QWidget *banner(const QString &text, const QColor &tone, QWidget *action);
    QWidget *questionRow(const QString &question);
    QWidget *starterGrid(bool enabled);
    QWidget *followUpRow(const QStringList &questions);
    QWidget *thinkingRow();

    // The parts above and below the conversation, each built anew when what it shows changes.
    void showTop(const AskDisplay &content);
    void showBottom(const AskDisplay &content);
    // The conversation's rows follow its turns: a turn that stays keeps its row, so a new
    // question or answer costs its own row alone, however long the conversation.
    void showTurns(const QList<AskKivoAI::Turn> &turns);
    QWidget *turnRow(const AskKivoAI::Turn &turn);

    QVBoxLayout *m_column;
    LeadBlock *m_lead;
    QWidget *m_top = nullptr;
    QWidget *m_turns;
    QVBoxLayout *m_turnRows;
    QList<AskKivoAI::Turn> m_shownTurns;
    QWidget *m_bottom = nullptr;
    std::optional<AskDisplay> m_content;
};

} // namespace kivo
