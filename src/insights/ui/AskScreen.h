#pragma once

#include "insights/ui/AskContentView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace kivo {

struct AskDraft;
class AskComposer;
class AskStore;
class SectionView;
class SectionHost;

// The Ask Kivo AI section: the conversation column in the section frame (kept at its
// newest rows) and the composer pinned under it while a user is signed in. The text
// being typed is the draft the shell keeps; everything else comes from the chat store.
class AskScreen : public QWidget
{
    Q_OBJECT

public:
    // The store belongs to the shell and outlives the screen.
    AskScreen(SectionHost &shell, AskStore &ask, QWidget *parent = nullptr);

    SectionView *frame() const { return m_frame; }
    // Built once the frame's gate first lets the content through.
    AskContentView *content() const { return m_content; }
    AskComposer *composer() const { return m_composer; }

    // The service's connection settings page, or its origin when that cannot be formed.
    static QUrl connectionsPage();

private:
    QWidget *buildContent();
    void refresh();
    void sendDraft();
    void ask(const QString &question);

    SectionHost &m_shell;
    AskStore &m_ask;
    QPointer<AskContentView> m_content;
    AskComposer *m_composer;
    std::shared_ptr<AskDraft> m_draft;
    SectionView *m_frame = nullptr;
};

} // namespace kivo
