#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace kivo {

// A titled box: a head with the title and an optional small aside at the right, then
// the content, inset 16 when padded and flush with the box's sides and bottom when not.
class SectionBox : public QFrame
{
    Q_OBJECT

public:
    explicit SectionBox(const QString &title, bool padded = true, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;

    // The box takes ownership; a new one replaces (and deletes) the old one.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // Texts in the aside without a font or colour of their own get the caption font and
    // the secondary colour (those it holds when it is set).
    void setAside(QWidget *aside);
    QWidget *aside() const { return m_aside; }

private:
    QLabel *m_title;
    QHBoxLayout *m_head;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    QWidget *m_aside = nullptr;
};

} // namespace kivo
