/*
 * The widgets are built once in the constructor; after that each change signal of the workspace
 * model sets the title again, rebuilds the tab chips and keeps or replaces the browser pane.
 * Buttons, menus and shortcuts only call the model and do not redraw anything themselves, so what
 * they did shows up through that signal. Tabs are passed around by id, so a handler holds no
 * reference into the model's list. The pane is the one costly part: it stays as long as the active
 * tab and its browser are the same, and it must release its page before it goes.
 */
#include "workspaces/ui/OpenInView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/ScreenHeader.h"
#include "kit/ui/SectionLabel.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "workspaces/WorkspaceListModel.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/AddressFocusRequest.h"
#include "workspaces/ui/BrowserPane.h"
#include "workspaces/ui/FillFrame.h"
#include "workspaces/ui/WorkspaceListView.h"
#include "workspaces/ui/WorkspaceShortcutMonitor.h"
#include "workspaces/web/WorkspaceBrowser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Tabs of another kind get no chip and are not listed for the shortcuts; when one is active, the
// notice shows instead of a pane.
const QString webKind = u"web"_s;

constexpr int listWidth = 190;
constexpr QSize chipSize{170, 30};

QPushButton *quietButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(controlText(title), parent);
    Theme::setButtonStyle(button, ButtonStyle::quiet);
    return button;
}

QString elided(const QLabel *label, const QString &text, int width)
{
    return label->fontMetrics().elidedText(text, Qt::ElideRight, width);
}

} // namespace

// Both halves are built before the first refresh, which writes to the header, the chip row and the
// content column they create. The shown workspace is recorded first, so the first change signal is
// not taken for a switch of workspace; picking a web tab waits for the show event.
OpenInView::OpenInView(WorkspaceModel &model, QWidget *parent)
    : QWidget(parent), m_model(model), m_focusRequest(new AddressFocusRequest(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(makeWorkspaceList());
    row->addWidget(new HairlineRule(this, Qt::Vertical));
    row->addWidget(makeMainColumn(), 1);

    m_monitor = new WorkspaceShortcutMonitor(this);
    connect(m_monitor, &WorkspaceShortcutMonitor::shortcutPressed, this, &OpenInView::handleShortcut);
    connect(&model, &WorkspaceModel::changed, this, &OpenInView::modelChanged);
    m_shownWorkspace = model.store().selected().id;
    refresh();
}

// The child widgets are deleted by the base destructor, after this body, so a pane that still
// exists can be used here.
OpenInView::~OpenInView()
{
    // The page goes back to its browser before the pane's view goes.
    if (m_pane)
        m_pane->releasePage();
}

QWidget *OpenInView::makeWorkspaceList()
{
    auto *list = new FillFrame(this);
    list->setFill(Kivo::withOpacity(Kivo::sidebar, 0.6));
    list->setFixedWidth(listWidth);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(2);

    auto *header = new QWidget(list);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 16, 8, 8);
    headerRow->setSpacing(6);
    headerRow->addWidget(new SectionLabel(localizedText(u"Workspaces"_s), header));
    headerRow->addStretch(1);
    auto *add = new RowButton(header);
    add->addSymbol(u"plus"_s, 11, SymbolWeight::medium, ColorToken::textSecondary);
    add->setToolTip(localizedText(u"Add workspace"_s));
    add->setAccessibleName(localizedText(u"Add workspace"_s));
    // The name is asked in a dialog of its own loop: asked on the next turn, a press that
    // came from a screen reader is answered first instead of waiting for the dialog.
    connect(
        add, &QAbstractButton::clicked, this, [this] { m_model.nameWorkspace(false); }, Qt::QueuedConnection);
    m_addWorkspace = add;
    headerRow->addWidget(add);
    column->addWidget(header);

    m_list = new WorkspaceListView(new WorkspaceListModel(m_model, this), list);
    connect(m_list, &WorkspaceListView::workspaceChosen, this, [this](QUuid id) { m_model.selectWorkspace(id); });
    connect(m_list, &WorkspaceListView::menuRequested, this, [this](QUuid id, QPoint at) {
        QMenu *menu = workspaceMenu(id);
        // popup() returns at once, so the menu has to delete itself on closing; otherwise each
        // right-click would leave one more child on this view.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(at);
    });
    column->addWidget(m_list, 1);
    return list;
}

QWidget *OpenInView::makeMainColumn()
{
    auto *main = new QWidget(this);
    auto *column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    m_adsManager = quietButton(localizedText(u"Ads Manager"_s), buttons);
    connect(m_adsManager, &QAbstractButton::clicked, this, &OpenInView::openAdsManager);
    m_businessSuite = quietButton(localizedText(u"Business Suite"_s), buttons);
    connect(m_businessSuite, &QAbstractButton::clicked, this, [this] {
        // Fully encoded, so the address handed over as text keeps its percent escapes and reads
        // back as the same URL.
        m_model.openWeb(m_model.hosts().businessSuiteHome().toString(QUrl::FullyEncoded),
                        localizedText(u"Business Suite"_s));
    });
    auto *newTab = new RowButton(buttons);
    newTab->setButtonStyle(ButtonStyle::quiet);
    newTab->addSymbol(u"plus"_s, 12, SymbolWeight::medium);
    newTab->setToolTip(localizedText(u"New tab (Ctrl+T)"_s));
    newTab->setAccessibleName(localizedText(u"New tab"_s));
    connect(newTab, &QAbstractButton::clicked, this, &OpenInView::newBrowserTab);
    m_newTab = newTab;
    buttonRow->addWidget(m_adsManager);
    buttonRow->addWidget(m_businessSuite);
    buttonRow->addWidget(newTab);
    m_header = new ScreenHeader(QString(), buttons, main);
    column->addWidget(m_header);

    auto *strip = new FillFrame(main);
    strip->setBottomLine(Kivo::hairline);
    auto *stripRow = new QHBoxLayout(strip);
    // The bottom margin of 1 keeps the scroll area off the last pixel row, where the strip paints
    // its hairline; without it the child would cover the line.
    stripRow->setContentsMargins(0, 0, 0, 1);
    auto *scroll = new QScrollArea(strip);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // 30 for a chip plus the chip row's margins of 6 above and 6 below gives 42, so a chip fits
    // exactly and nothing scrolls vertically.
    scroll->setFixedHeight(chipSize.height() + 12);
    // Its tabs are stops, and it scrolls to the one that takes the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto *chips = new QWidget;
    chips->setAutoFillBackground(false);
    m_chipsLayout = new QHBoxLayout(chips);
    m_chipsLayout->setContentsMargins(12, 6, 12, 6);
    m_chipsLayout->setSpacing(2);
    // The stretch stays the last item and pushes the chips to the left; refreshTabs() counts on it
    // when it clears the row and inserts before it.
    m_chipsLayout->addStretch(1);
    scroll->setWidget(chips);
    stripRow->addWidget(scroll);
    column->addWidget(strip);

    auto *content = new QWidget(main);
    m_contentLayout = new QVBoxLayout(content);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    // The notice and the pane share this column. refreshContent() hides the notice for a web tab,
    // and showPane() adds the pane below it.
    m_noticeArea = new QWidget(content);
    auto *noticeColumn = new QVBoxLayout(m_noticeArea);
    noticeColumn->setContentsMargins(24, 24, 24, 24);
    m_notice = new NoticeCard(
        u"safari"_s, localizedText(u"No pages"_s),
        localizedText(u"Open Ads Manager or Business Suite. Your sign-in is saved in this workspace."_s), m_noticeArea);
    m_notice->setActionTitle(localizedText(u"Open Ads Manager"_s));
    connect(m_notice, &NoticeCard::actionTriggered, this, &OpenInView::openAdsManager);
    noticeColumn->addWidget(m_notice);
    noticeColumn->addStretch(1);
    m_contentLayout->addWidget(m_noticeArea, 1);
    column->addWidget(content, 1);
    return main;
}

QWidget *OpenInView::makeTabChip(const WorkspaceTab &tab, bool active)
{
    // Copied, because the handlers below run long after the tab reference passed in may have gone.
    const QUuid id = tab.id;
    const QString &title = tab.title;
    const ColorToken color = active ? ColorToken::textPrimary : ColorToken::textSecondary;
    auto *chip = new FillFrame;
    chip->setFixedSize(chipSize);
    chip->setCornerRadius(6);
    if (active)
        chip->setFill(Kivo::surface1);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(6);

    auto *select = new RowButton(chip);
    select->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QLabel *label = select->addText(QString(), color);
    label->setFont(Kivo::Fonts::caption());
    // The label is measured with its own font, so the caption font has to be set first. The width
    // left for the title is 170 less the margins 10 and 6, the spacing 6 and the close button 16,
    // which is 132; change this sum together with the layout.
    label->setText(elided(label, title, chipSize.width() - 10 - 6 - 6 - 16));
    select->row()->addStretch(1);
    select->setAccessibleName(tab.spokenName());
    // The tool tip is needed only when the title was cut.
    if (label->text() != title)
        Theme::setPlainToolTip(select, title);
    connect(select, &QAbstractButton::clicked, this, [this, id] { m_model.selectTab(id); });

    auto *close = new RowButton(chip);
    close->addSymbol(u"xmark"_s, 8, SymbolWeight::semibold, ColorToken::textSecondary);
    close->row()->setAlignment(Qt::AlignCenter);
    close->setFixedSize(16, 16);
    close->setAccessibleName(tab.closeName());
    connect(close, &QAbstractButton::clicked, this, [this, id] { m_model.close(id); });

    row->addWidget(select, 1);
    row->addWidget(close);
    chip->setContextMenuPolicy(Qt::CustomContextMenu);
    // The captured chip is also the sender, so the connection ends with it and the handler cannot
    // run on a deleted chip. The position comes in chip coordinates, while popup() wants global
    // ones.
    connect(chip, &QWidget::customContextMenuRequested, this, [this, chip, id](const QPoint &at) {
        QMenu *menu = tabMenu(id);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(chip->mapToGlobal(at));
    });
    // Both lists grow together, so the same index in each belongs to the same tab, in the order of
    // the strip.
    m_tabButtons.append(select);
    m_closeButtons.append(close);
    return chip;
}

// The actions work on the tab that was clicked, which need not be the active one. Reopening is
// enabled or disabled by the closed tabs at the time the menu is built, so build a new menu for
// each opening.
QMenu *OpenInView::tabMenu(const QUuid &tab)
{
    auto *menu = new QMenu(this);
    connect(menu->addAction(localizedText(u"Duplicate tab"_s)), &QAction::triggered, this,
            [this, tab] { m_model.duplicateTab(tab); });
    connect(menu->addAction(localizedText(u"Close tab"_s)), &QAction::triggered, this,
            [this, tab] { m_model.close(tab); });
    menu->addSeparator();
    QAction *reopen = menu->addAction(localizedText(u"Reopen closed tab"_s));
    reopen->setEnabled(!m_model.store().selected().closedTabs.isEmpty());
    connect(reopen, &QAction::triggered, this, [this] { m_model.reopenClosedTab(); });
    return menu;
}

QMenu *OpenInView::workspaceMenu(const QUuid &workspace)
{
    // nameWorkspace() takes no id, so the clicked workspace is selected first. The call is queued
    // on this view, so it runs on a later turn of the event loop and still arrives when the menu
    // has deleted itself by then.
    auto *menu = new QMenu(this);
    connect(
        menu->addAction(localizedText(u"Rename"_s)), &QAction::triggered, this,
        [this, workspace] {
            m_model.selectWorkspace(workspace);
            m_model.nameWorkspace(true);
        },
        Qt::QueuedConnection);
    return menu;
}

void OpenInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.ensureWebTabSelected();
}

void OpenInView::modelChanged()
{
    const QUuid selected = m_model.store().selected().id;
    if (selected != m_shownWorkspace) {
        // Recorded before the call below, which can bring a nested change signal. Going from A to
        // B, the nested run then finds B already shown and only refreshes; with A still recorded
        // it would take this branch again.
        m_shownWorkspace = selected;
        // May announce a change of its own, which draws the section first.
        m_model.ensureWebTabSelected();
    }
    refresh();
}

void OpenInView::refresh()
{
    m_header->setTitle(m_model.store().selected().sectionTitle());
    refreshTabs();
    refreshContent();
}

// Chips are made anew on each refresh, so buttons taken earlier from tabButtons() or
// tabCloseButtons() must not be kept across a model change.
void OpenInView::refreshTabs()
{
    clearLayout(m_chipsLayout, 1); // the trailing stretch stays
    m_tabButtons.clear();
    m_closeButtons.clear();
    const QUuid active = m_model.active().id;
    // Counts web tabs only, not places in the tab list: for web, other, web the chips go in at 0
    // and 1, both before the stretch.
    int position = 0;
    for (const WorkspaceTab &tab : m_model.store().selected().tabs) {
        if (tab.kind == webKind)
            m_chipsLayout->insertWidget(position++, makeTabChip(tab, tab.id == active));
    }
}

void OpenInView::refreshContent()
{
    const WorkspaceTab active = m_model.active();
    const bool web = active.kind == webKind;
    m_noticeArea->setVisible(!web);
    // Null when the tab is not a web tab, and also when the model's browser is of another type or
    // there is none; each of these cases takes the pane away.
    auto *browser = web ? dynamic_cast<WorkspaceBrowser *>(m_model.browser(active)) : nullptr;
    if (!browser) {
        showPane(nullptr);
        return;
    }
    // Change signals also come for things that leave the page alone, and a new pane each time
    // would lose the focus and text of the address field. The browser is compared as well as the
    // tab: the pane reports null once its browser is gone, so a tab that got a new browser gets a
    // new pane.
    if (m_pane && m_paneTab == active.id && m_pane->browser() == browser)
        return;
    // Set before showPane(), which clears it only when there is no pane to show.
    m_paneTab = active.id;
    showPane(new BrowserPane(*browser, m_model, *m_focusRequest));
}

// Replaces the pane; null just removes it. The old one gives back its page at once but is deleted
// later, since this may be running inside a signal that began in that pane. Hiding it meanwhile
// frees its place in the column for the new pane.
void OpenInView::showPane(BrowserPane *pane)
{
    if (m_pane) {
        m_pane->releasePage();
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_pane = pane;
    if (pane) {
        m_contentLayout->addWidget(pane, 1);
        pane->show();
    } else {
        m_paneTab = QUuid();
    }
}

void OpenInView::newBrowserTab()
{
    // The tab is opened before the address focus is asked for: the request names no tab, so in the
    // other order it could be answered by the pane of the tab being left.
    m_model.newBrowserTab();
    m_focusRequest->add();
}

void OpenInView::openAdsManager()
{
    m_model.openWeb(m_model.hosts().adsManagerStart().toString(QUrl::FullyEncoded), localizedText(u"Ads Manager"_s));
}

// Uses the same filter and order as refreshTabs(), so positions here match the chips on screen.
// Change the two together.
QList<QUuid> OpenInView::webTabs() const
{
    QList<QUuid> ids;
    for (const WorkspaceTab &tab : m_model.store().selected().tabs) {
        if (tab.kind == webKind)
            ids.append(tab.id);
    }
    return ids;
}

// Collects what the shortcut rules need to decide. The loading flag keeps its default unless the
// active tab is a web tab with a browser.
TabShortcuts::State OpenInView::shortcutState()
{
    const WorkspaceTab active = m_model.active();
    TabShortcuts::State state;
    state.webTabs = webTabs();
    state.active = active.id;
    state.activeIsWeb = active.kind == webKind;
    if (state.activeIsWeb) {
        if (auto *browser = dynamic_cast<WorkspaceBrowser *>(m_model.browser(active)))
            state.loading = browser->loading();
    }
    return state;
}

void OpenInView::handleShortcut(TabShortcut shortcut)
{
    // The whole effect is worked out from the state before anything changes, then its parts are
    // carried out in a fixed order. The ids to close or select therefore come from the tabs as
    // they were when the key was pressed.
    const TabShortcuts::State state = shortcutState();
    const TabShortcuts::Effect effect = TabShortcuts::effect(shortcut, state);
    if (effect.openTab)
        m_model.newBrowserTab();
    if (effect.close)
        m_model.close(*effect.close);
    if (effect.reopen)
        m_model.reopenClosedTab();
    if (effect.select)
        m_model.selectTab(*effect.select);
    if (effect.page != TabShortcuts::Effect::Page::none) {
        // The active tab is read again here, because the steps above may have changed it.
        if (auto *browser = dynamic_cast<WorkspaceBrowser *>(m_model.browser(m_model.active())))
            browser->triggerAction(effect.page == TabShortcuts::Effect::Page::stop ? QWebEnginePage::Stop
                                                                                   : QWebEnginePage::Reload);
    }
    if (effect.focusAddress)
        m_focusRequest->add();
}

} // namespace kivo
