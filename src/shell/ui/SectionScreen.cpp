/*
 * Gives a section screen its outer layout and ties it to its store. start() fills the widget with
 * a SectionView and runs the screen's refresh() on each store change, while buildStateBody() makes
 * the column that addContent() later fills.
 */
#include "shell/ui/SectionScreen.h"

#include "session/ScreenStore.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

namespace kivo {

SectionScreen::SectionScreen(SectionHost &shell, const ScreenStoreBase &store, QWidget *parent)
    : QWidget(parent), m_shell(shell), m_store(store)
{}

void SectionScreen::start()
{
    // The frame may call buildBody() while it is still being constructed, when m_frame is null, so
    // buildBody() must not rely on frame().
    m_frame = new SectionView(m_shell, [this] { return buildBody(); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    m_frame->follow(m_store);
    connect(&m_store, &ScreenStoreBase::changed, this, [this] { refresh(); });
}

ScreenStateView *SectionScreen::buildStateBody(const QString &failureTitle)
{
    auto *holder = new QWidget;
    m_holder = new QVBoxLayout(holder);
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_state = new ScreenStateView(failureTitle, holder);
    useClockOf(m_shell, *m_state);
    connect(m_state, &ScreenStateView::retryRequested, this, [this] { m_shell.reload(true); });
    return m_state;
}

void SectionScreen::useClockOf(SectionHost &shell, ScreenStateView &state)
{
    state.setProgressClock(
        [&clock = shell.clock()](std::chrono::milliseconds duration) { return clock.sleep(duration); });
}

void SectionScreen::addContent(QWidget *content)
{
    // m_holder is null until buildStateBody() has run, so that call has to come first.
    m_holder->addWidget(content);
}

} // namespace kivo
