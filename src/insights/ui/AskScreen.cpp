/*
 * Joins the chat store to the conversation column and the composer. A change of the store or the
 * account leads to refresh(), which takes a new AskDisplay from the store and updates both from
 * it. What the user does goes back to the store as a question, a retry or a fresh start. The typed
 * text takes another path: it lives in the draft shared with the shell, so a new screen begins
 * with what was left there.
 */
#include "insights/ui/AskScreen.h"

#include "insights/AskDisplay.h"
#include "insights/AskDraft.h"
#include "insights/AskStore.h"
#include "insights/ui/AskComposer.h"
#include "insights/ui/AskContentView.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kivo {

AskScreen::AskScreen(SectionHost &shell, AskStore &ask, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_ask(ask)
    , m_composer(new AskComposer)
    , m_draft(shell.screenState<AskDraft>(ShellSection::ask))
{
    // Made here, as it may build the content at once, which needs the fields above.
    m_frame = new SectionView(
        shell, [this] { return buildContent(); }, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_frame, 1);
    column->addWidget(m_composer);

    // The kept text goes in before draftChanged is connected, so filling the field does not write
    // to the draft.
    m_composer->setDraft(m_draft->text);
    m_composer->field()->moveCursor(QTextCursor::End);
    connect(m_composer, &AskComposer::draftChanged, this, [this] { m_draft->text = m_composer->draft(); });
    connect(m_composer, &AskComposer::sendRequested, this, &AskScreen::sendDraft);
    connect(m_composer, &AskComposer::startOverRequested, this, [this] { m_ask.startOver(); });
    connect(&m_ask, &AskStore::changed, this, &AskScreen::refresh);
    connect(&m_shell.account(), &ShellAccount::changed, this, &AskScreen::refresh);
    refresh();
}

QUrl AskScreen::connectionsPage()
{
    const QUrl &origin = Preferences::websiteURL();
    const QUrl page(origin.toString() + u"/dashboard/connections"_s, QUrl::StrictMode);
    return page.isValid() ? page : origin;
}

QWidget *AskScreen::buildContent()
{
    m_content = new AskContentView;
    connect(m_content, &AskContentView::sendRequested, this, &AskScreen::ask);
    connect(m_content, &AskContentView::retryRequested, this, [this] { m_ask.retry(); });
    connect(m_content, &AskContentView::openConnectionsRequested, this,
            [this] { m_shell.seams().urlOpener.open(connectionsPage()); });
    // The frame may build the content long after the store last changed, so it is filled here and
    // not left empty until the next refresh.
    m_content->setContent(AskDisplay::of(m_ask));
    return m_content;
}

void AskScreen::refresh()
{
    const AskDisplay content = AskDisplay::of(m_ask);
    // Null until the frame has called buildContent(); the QPointer also clears itself if the
    // content is deleted.
    if (m_content)
        m_content->setContent(content);
    m_frame->setFreshness(m_ask.updatedAt(), AskDisplay::checkingConnection(m_ask));
    m_composer->setVisible(m_shell.account().hasUser());
    m_composer->setState(content.composerReady(), content.pending, !content.turns.isEmpty());
}

void AskScreen::sendDraft()
{
    // Read before the field is cleared, or an empty question would go out.
    const QString question = m_composer->draft();
    m_composer->setDraft(QString());
    ask(question);
}

void AskScreen::ask(const QString &question)
{
    // Whether it is asked at all is the store's decision; its task runs on by itself.
    m_ask.send(question);
}

} // namespace kivo
