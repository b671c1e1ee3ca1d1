#include "shell/ui/AppShellView.h"

#include "kit/ui/HairlineRule.h"
#include "kit/ui/Theme.h"
#include "shell/ui/QuickSwitcherView.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/SettingsSheet.h"
#include "shell/ui/SidebarView.h"
#include "shell/ui/WindowActivation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Sections that draw inside the section frame; Open in… has its own header.
bool isNative(ShellSection section)
{
    return section != ShellSection::openIn;
}

} // namespace

AppShellView::AppShellView(SectionHost &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_sidebar(new SidebarView(shell))
    , m_detail(new QWidget)
    , m_activation(new WindowActivation(this, this))
{
    // On a short screen (1080p at 200 %) the sidebar scrolls rather than pressing its rows together.
    auto *sidebarScroll = new QScrollArea;
    sidebarScroll->setObjectName(u"sidebarScroll"_s);
    sidebarScroll->setFixedWidth(sidebarWidth);
    sidebarScroll->setFrameShape(QFrame::NoFrame);
    sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebarScroll->setWidgetResizable(true);
    sidebarScroll->setWidget(m_sidebar);
    // Its rows are stops, and it scrolls to the one that takes the focus.
    sidebarScroll->setFocusPolicy(Qt::NoFocus);
    auto *rule = new HairlineRule(nullptr, Qt::Vertical);
    Theme::setSurface(m_detail, Theme::Surface::canvas);
    m_detailLayout = new QHBoxLayout(m_detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sidebarScroll);
    row->addWidget(rule);
    row->addWidget(m_detail, 1);

    // The model runs the reload its key needs; the view only says whether it is shown.
    connect(&m_shell, &SectionHost::changed, this, [this] {
        showSection();
        presentSheets();
    });
    connect(&m_shell.account(), &ShellAccount::changed, this, [this] { presentSheets(); });
    // The screen on show holds what the last user typed in its widgets: it is built anew.
    connect(&m_shell, &SectionHost::screenStatesForgotten, this, [this] {
        m_shown.reset();
        showSection();
        if (m_switcher)
            m_switcher->restore({}, std::nullopt);
    });
    connect(&m_shell.workspace(), &ShellWorkspace::changed, this, [this] {
        showError();
        presentSheets();
    });
    connect(m_activation, &WindowActivation::activated, this, [this] {
        m_shell.reloadIfStale();
        Q_EMIT activated();
    });
    showSection();
    showError();
}

AppShellView::~AppShellView() = default;

void AppShellView::setScreen(ShellSection section, ScreenFactory factory)
{
    m_factories[section] = std::move(factory);
    if (m_shown == section) {
        m_shown.reset();
        showSection();
    }
}

void AppShellView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shell.setShown(true);
    presentSheets();
}

void AppShellView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_shell.setShown(false);
}

void AppShellView::showSection()
{
    const ShellSection section = m_shell.section();
    if (m_shown == section)
        return;
    m_shown = section;
    if (m_screen) {
        // Until it is deleted the old screen would still share the detail's width.
        m_detailLayout->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = nullptr;

    if (const auto found = m_factories.find(section); found != m_factories.end())
        m_screen = found->second(m_shell);
    else if (isNative(section)) {
        auto *frame = new SectionView(m_shell, [] { return new QWidget; });
        if (const ScreenStoreBase *store = m_shell.screenStore(section))
            frame->follow(*store);
        m_screen = frame;
    } else
        m_screen = new QWidget;
    m_detailLayout->addWidget(m_screen);
}

void AppShellView::showError()
{
    const auto error = m_shell.workspace().error();
    if (!error || m_alert)
        return;
    m_alert = new QMessageBox(QMessageBox::NoIcon, u"Kivo Ads"_s, *error, QMessageBox::Ok, this);
    m_alert->setTextFormat(Qt::PlainText);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // However the alert goes away, the text goes with it.
    connect(m_alert, &QMessageBox::finished, this, [this] { m_shell.workspace().setError(std::nullopt); });
    m_alert->open();
}

void AppShellView::presentSheets()
{
    if (!isVisible())
        return;
    if (m_shell.showingSwitcher()) {
        if (m_switcher) {
            m_switcher->setItems(m_shell.switcherItems());
            // Closing the window hid it with the window; the flag brings it back.
            if (!m_switcher->isVisible())
                m_switcher->open();
        } else {
            m_switcher = new QuickSwitcherView(m_shell.switcherItems(), this);
            // A palette left open when the window was let go comes back as it was.
            const SectionHost::SwitcherDraft draft = m_shell.switcherDraft();
            m_switcher->restore(draft.query, draft.selection);
            const auto keepDraft = [this] {
                if (m_switcher && m_shell.showingSwitcher())
                    m_shell.setSwitcherDraft({m_switcher->queryField()->text(), m_switcher->selection()});
            };
            connect(m_switcher, &QuickSwitcherView::draftChanged, this, keepDraft);
            keepDraft();
            connect(m_switcher, &QuickSwitcherView::targetChosen, this,
                    [this](const QuickSwitcher::Target &target) { m_shell.perform(target); });
            connect(m_switcher, &QuickSwitcherView::closeRequested, this,
                    [this] { m_shell.setShowingSwitcher(false); });
            m_switcher->setAttribute(Qt::WA_DeleteOnClose);
            m_switcher->open();
        }
    } else if (m_switcher) {
        m_switcher->dismiss();
        m_switcher = nullptr;
    }

    ShellWorkspace &workspace = m_shell.workspace();
    if (workspace.showingSettings()) {
        if (!m_settings) {
            m_settings = new SettingsSheet(workspace, m_shell.seams().loginItem, m_shell.seams().urlOpener,
                                           m_shell.seams().preferences, m_shell.seams().notifications, this);
            m_settings->setAttribute(Qt::WA_DeleteOnClose);
            m_settings->open();
        } else if (!m_settings->isVisible()) {
            m_settings->open();
        }
    } else if (m_settings) {
        m_settings->dismiss();
        m_settings = nullptr;
    }
}

} // namespace kivo
