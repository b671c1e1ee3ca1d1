/*
 * Frames a section screen and decides when its content may appear. A change of the shell or the
 * account runs update(), which sets the header's title and period and asks SectionGate: a gate
 * fills the notice and hides the content, no gate builds the content if needed and shows it.
 * Freshness takes a separate path, from the followed store through setFreshness() to the label. A
 * coroutine wakes at each whole minute of the data's age to have it reworded, and a run counter
 * retires the old coroutine when the date changes.
 */
#include "shell/ui/SectionView.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/ui/JumpButton.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/RangePicker.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/ScreenHeader.h"
#include "kit/ui/Theme.h"
#include "kit/ui/UpdatedLabel.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/SectionGate.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Counts the block's own side margins of 24, so the content inside gets at most 1100 - 48 = 1052.
constexpr int widestBlock = 1100;

} // namespace

SectionView::SectionView(SectionHost &shell, ContentBuilder content, bool bottomAnchored, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_build(std::move(content))
    , m_range(new RangePicker(shell.days()))
    , m_updated(new UpdatedLabel)
    , m_refresh(new RowButton)
    , m_jump(new JumpButton)
    , m_scroll(new QScrollArea(this))
    , m_notice(new NoticeCard({}, {}, {}))
    , m_keepBottom(bottomAnchored)
{
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(12);
    trailingRow->addWidget(m_range);
    trailingRow->addWidget(m_updated);
    trailingRow->addWidget(m_refresh);
    trailingRow->addWidget(m_jump);
    m_header = new ScreenHeader(sectionTitle(shell.section()), trailing, this);

    m_refresh->addSymbol(u"arrow.clockwise"_s, 13);
    m_refresh->setButtonStyle(ButtonStyle::quiet);
    const QKeySequence refreshKey(Qt::CTRL | Qt::Key_R);
    m_refresh->setShortcut(refreshKey);
    // The key text comes from the same sequence as the shortcut, so the two can't drift apart.
    m_refresh->setToolTip(localizedText(u"Refresh (%@)"_s, {refreshKey.toString(QKeySequence::NativeText)}));
    m_refresh->setAccessibleName(localizedText(u"Refresh"_s));

    // The picker only passes the choice to the shell; update() sets the picker from the shell's
    // days, which stay the one source.
    connect(m_range, &RangePicker::selected, this, [this](int days) { m_shell.setDays(days); });
    connect(m_refresh, &QAbstractButton::clicked, this, [this] { m_shell.reload(true); });
    connect(m_jump, &QAbstractButton::clicked, this, [this] { m_shell.setShowingSwitcher(true); });

    // The padded block stops growing at 1100 and keeps to the leading edge.
    auto *page = new QWidget;
    Theme::setSurface(page, Theme::Surface::canvas);
    auto *pageRow = new QHBoxLayout(page);
    pageRow->setContentsMargins(0, 0, 0, 0);
    auto *block = new QWidget;
    block->setMaximumWidth(widestBlock);
    pageRow->addWidget(block, 1);
    pageRow->addStretch(0);
    auto *blockColumn = new QVBoxLayout(block);
    blockColumn->setContentsMargins(24, 16, 24, 16);
    blockColumn->setSpacing(0);
    // The notice and the content share this inner column, and the stretch below it keeps them at
    // the top when the page is taller than they are.
    m_block = new QVBoxLayout;
    m_block->setContentsMargins(0, 0, 0, 0);
    blockColumn->addLayout(m_block);
    blockColumn->addStretch(1);
    m_block->addWidget(m_notice);

    m_scroll->setWidget(page);
    m_scroll->setWidgetResizable(true);
    // A stop of its own, so the keys scroll a section without a control to reach.
    m_scroll->setAccessibleName(sectionTitle(shell.section()));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (bottomAnchored) {
        // Keep to the end of the content while the reader is there.
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // With the bar at its end, 400 of 400, content growing to a maximum of 520 moves it to
        // 520. Had the reader scrolled up to 300, the flag would be false and the bar would stay
        // there. Scrolling back to the end sets the flag again.
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int maximum) {
            if (m_keepBottom)
                bar->setValue(maximum);
        });
        connect(bar, &QScrollBar::valueChanged, this,
                [this, bar](int value) { m_keepBottom = value == bar->maximum(); });
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_scroll, 1);

    m_notice->setActionTitle(std::nullopt);
    connect(m_notice, &NoticeCard::actionTriggered, this, &SectionView::runGateAction);
    connect(&m_shell, &SectionHost::changed, this, &SectionView::update);
    connect(&m_shell.account(), &ShellAccount::changed, this, &SectionView::update);
    m_updated->setClock([&clock = shell.clock()] { return clock.now(); });
    update();
    restartTick();
}

QAbstractButton *SectionView::refreshButton() const
{
    // Defined here because the conversion to QAbstractButton needs RowButton's full type, which
    // the header only forward-declares.
    return m_refresh;
}

void SectionView::setFreshness(const std::optional<QDateTime> &updatedAt, bool loading)
{
    // Compared before setState() replaces the label's date. A change of the loading flag alone
    // leaves the running tick as it is.
    const bool newDate = updatedAt != m_updated->date();
    m_updated->setState(updatedAt, loading);
    if (newDate)
        restartTick();
}

void SectionView::restartTick()
{
    // Raising the counter is what ends the previous tick: it finds a different number after its
    // sleep and returns, so at most one run goes on refreshing the label.
    tick(this, ++m_tickRun);
}

// Static, with a QPointer instead of this, because the coroutine can still be asleep when the view
// is destroyed.
QCoro::Task<> SectionView::tick(QPointer<SectionView> view, quint64 run)
{
    constexpr qint64 minuteMs = 60 * 1000;
    try {
        while (view && view->m_tickRun == run) {
            Clock &clock = view->m_shell.clock();
            // Wake when the age reaches its next whole minute, so the text changes on time.
            qint64 wait = minuteMs;
            if (const auto &date = view->m_updated->date()) {
                const qint64 age = date->msecsTo(clock.now());
                // An age of 150000 ms waits 60000 - 30000 = 30000 ms, and an age of exactly 120000
                // ms waits a full minute. Without a date, or with one ahead of the clock, the wait
                // is also a full minute.
                if (age >= 0)
                    wait = minuteMs - age % minuteMs;
            }
            auto sleep = clock.sleep(std::chrono::milliseconds(wait));
            co_await std::move(sleep);
            // The view may have gone, or a newer run begun, during the sleep, so nothing of the
            // view is touched before this check.
            if (!view || view->m_tickRun != run)
                co_return;
            view->m_updated->refreshAge();
            Q_EMIT view->minuteTicked();
        }
    } catch (...) {
        // A tick that ends early is started again with the next date.
        qCWarning(logApp, "section view: the minute tick stopped");
    }
}

void SectionView::follow(const ScreenStoreBase &store)
{
    // The store is captured by reference and has to outlive the view. The direct call below shows
    // the present state, since the signal only reports later changes.
    const auto show = [this, &store] { setFreshness(store.updatedAt(), store.loading()); };
    connect(&store, &ScreenStoreBase::changed, this, show);
    show();
}

// Hides QWidget::update() within this class, so a plain update() here applies the shell's state
// and does not request a repaint. It runs on every change and has to be harmless when repeated.
void SectionView::update()
{
    const ShellSection section = m_shell.section();
    m_header->setTitle(sectionTitle(section));
    m_range->setVisible(sectionFollowsPeriod(section));
    m_range->setDays(m_shell.days());

    const ShellAccount &account = m_shell.account();
    const auto gate = SectionGate::decide(account.hasUser(), account.sessionState(), !account.brands().isEmpty(),
                                          account.statusDetail(), Preferences::websiteURL().host());
    if (gate) {
        m_notice->setSymbol(gate->symbol);
        m_notice->setTitle(gate->title);
        m_notice->setMessage(gate->message);
        m_gateAction = gate->action;
        m_notice->setActionTitle(gate->buttonTitle);
        m_notice->show();
        // Content already built is hidden, not deleted, so it keeps its state until the gate lets
        // it through again.
        if (m_content)
            m_content->hide();
        return;
    }
    m_notice->hide();
    // A builder that returned null leaves m_content null and is asked again at the next update.
    if (!m_content && m_build) {
        m_content = m_build();
        if (m_content)
            m_block->addWidget(m_content);
    }
    if (m_content)
        m_content->show();
}

void SectionView::runGateAction()
{
    // Uses the action stored along with the notice's texts instead of deciding anew, so the button
    // does what the notice on screen offers.
    switch (m_gateAction) {
    case SectionGate::Action::restore: m_shell.account().restore(); break;
    case SectionGate::Action::signIn:
        m_shell.account().prepareAccount();
        m_shell.workspace().showAccount();
        break;
    case SectionGate::Action::openWebsite: m_shell.seams().urlOpener.open(Preferences::websiteURL()); break;
    case SectionGate::Action::none: break;
    }
}

} // namespace kivo
