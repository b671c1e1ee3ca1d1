#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace kivo {

// A screen's lead: a caption, a large title (a figure when numeric) and an optional
// sentence, at most 720 wide on the leading side.
class LeadBlock : public QWidget
{
    Q_OBJECT

public:
    LeadBlock(const QString &label, const QString &title, const std::optional<QString> &sentence = std::nullopt,
              bool numeric = false, QWidget *parent = nullptr);

    void setContent(const QString &label, const QString &title, const std::optional<QString> &sentence, bool numeric);

    QLabel *labelLabel() const { return m_label; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *sentenceLabel() const { return m_sentence; }

private:
    QWidget *m_block;
    QLabel *m_label;
    QLabel *m_title;
    QLabel *m_sentence;
};

} // namespace kivo
