/*
 * Lays out one browser's toolbar, session line, progress line, error banner and page, and keeps
 * them in step with the browser and the workspace model. Clicks and typed text go to the browser;
 * signals from the browser, its page and the model lead back to redraw(), which reads the state
 * anew and writes it to the widgets. The constructor therefore builds all the parts before it
 * connects and draws. Requests to focus the address arrive through a shared counter, which the
 * pane takes up only while it is visible.
 */
#include "workspaces/ui/BrowserPane.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "kit/ui/WebSurface.h"
#include "workspaces/BrowserChrome.h"
#include "workspaces/WorkspaceModel.h"
#include "workspaces/ui/AddressFocusRequest.h"
#include "workspaces/ui/FillFrame.h"
#include "workspaces/ui/ProgressLine.h"
#include "workspaces/web/WorkspaceBrowser.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The widest the workspace name's text may be, in pixels, before it is shortened. The label itself
// may reach 126, because its margins add 8 on each side.
constexpr int nameWidth = 110;

QFont systemFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font = Kivo::Fonts::body();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    QLabel *label = Theme::label(text, FontToken::caption, ColorToken::textSecondary, parent);
    label->setFont(systemFont(10));
    return label;
}

// A toolbar button: one symbol in a 25 × 28 frame.
RowButton *symbolButton(const QString &symbol, SymbolView *&view, QWidget *parent)
{
    auto *button = new RowButton(parent);
    // The symbol is handed back through the reference because redraw() later changes its colour or
    // name separately from the button.
    view = button->addSymbol(symbol, 13, SymbolWeight::medium, ColorToken::textPrimary);
    button->row()->setAlignment(Qt::AlignCenter);
    button->setFixedSize(25, 28);
    // Reached by Tab; a click leaves the focus in the page.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void setUsable(RowButton *button, SymbolView *symbol, bool usable)
{
    // Enabling and colouring go together: the symbol's colour is set explicitly, so it has to be
    // dimmed here when the button is disabled.
    button->setEnabled(usable);
    Theme::setTextColor(symbol, usable ? ColorToken::textPrimary : ColorToken::textTertiary);
}

} // namespace

BrowserPane::BrowserPane(WorkspaceBrowser &browser, WorkspaceModel &model, AddressFocusRequest &focusRequest,
                         QWidget *parent)
    : QWidget(parent), m_browser(&browser), m_model(model), m_focusRequest(focusRequest)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeToolbar());
    column->addWidget(makeSessionLine());
    m_progress = new ProgressLine(this);
    column->addWidget(m_progress);
    column->addWidget(makeErrorBanner());
    m_surface = new WebSurface(&browser, this);
    // The stretch factor gives the page the height that the rows above it leave over.
    column->addWidget(m_surface, 1);

    // The browser announces most of its state itself; the load's progress and the page's
    // history move with these two of the page's own signals.
    connect(&browser, &WorkspaceBrowser::changed, this, &BrowserPane::redraw);
    connect(&browser, &QWebEnginePage::loadProgress, this, &BrowserPane::redraw);
    connect(&browser, &QWebEnginePage::urlChanged, this, &BrowserPane::redraw);
    connect(&model, &WorkspaceModel::changed, this, &BrowserPane::redraw);
    connect(&focusRequest, &AddressFocusRequest::changed, this, &BrowserPane::focusRequested);
    // Fills the widgets from the present state, as none of the connected signals need arrive soon.
    redraw();
}

BrowserPane::~BrowserPane() = default;

QWidget *BrowserPane::makeToolbar()
{
    auto *bar = new FillFrame(this);
    bar->setFill(Kivo::surface1);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(15, 10, 15, 10);
    row->setSpacing(7);

    m_back = symbolButton(u"chevron.left"_s, m_backSymbol, bar);
    m_back->setToolTip(localizedText(u"Back"_s));
    m_back->setAccessibleName(localizedText(u"Go back"_s));
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_browser)
            m_browser->triggerAction(QWebEnginePage::Back);
    });
    m_forward = symbolButton(u"chevron.right"_s, m_forwardSymbol, bar);
    m_forward->setToolTip(localizedText(u"Forward"_s));
    m_forward->setAccessibleName(localizedText(u"Go forward"_s));
    connect(m_forward, &QAbstractButton::clicked, this, [this] {
        if (m_browser)
            m_browser->triggerAction(QWebEnginePage::Forward);
    });
    m_reload = symbolButton(u"arrow.clockwise"_s, m_reloadSymbol, bar);
    connect(m_reload, &QAbstractButton::clicked, this, [this] {
        // The state is read at the moment of the click, so the one button stops a running load and
        // otherwise reloads. redraw() keeps its symbol and help text in step.
        if (m_browser)
            m_browser->triggerAction(m_browser->loading() ? QWebEnginePage::Stop : QWebEnginePage::Reload);
    });
    row->addWidget(m_back);
    row->addWidget(m_forward);
    row->addWidget(m_reload);

    m_addressBox = new FillFrame(bar);
    m_addressBox->setFill(Kivo::canvas);
    m_addressBox->setCornerRadius(6);
    m_addressBox->setOutline(Kivo::hairline);
    auto *box = new QHBoxLayout(m_addressBox);
    box->setContentsMargins(12, 9, 12, 9);
    box->setSpacing(8);
    m_sign = new SymbolView(u"globe"_s, 10, SymbolWeight::regular, m_addressBox);
    Theme::setTextColor(m_sign, ColorToken::textSecondary);
    m_address = new QLineEdit(m_addressBox);
    // Without its own frame, and with the clear base colour set below, the field lets the rounded
    // box behind it serve as background and border.
    m_address->setFrame(false);
    m_address->setFont(systemFont(12));
    m_address->setPlaceholderText(localizedText(u"Enter a website address"_s));
    m_address->setAccessibleName(localizedText(u"Website address"_s));
    QPalette clear = m_address->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_address->setPalette(clear);
    // Focus events go to the field, not to the box around it, so the pane watches them to recolour
    // the box's outline.
    m_address->installEventFilter(this);
    // textEdited reports the user's typing but not setText(). redraw() can therefore write the
    // draft into the field without it coming back here as a new edit.
    connect(m_address, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_browser)
            m_browser->setDraftAddress(text);
    });
    connect(m_address, &QLineEdit::returnPressed, this, &BrowserPane::submitAddress);
    box->addWidget(m_sign);
    box->addWidget(m_address, 1);
    row->addWidget(m_addressBox, 1);

    m_workspaceName = Theme::label(QString(), FontToken::caption, ColorToken::accent, bar);
    m_workspaceName->setFont(systemFont(10, QFont::DemiBold));
    m_workspaceName->setContentsMargins(8, 0, 8, 0);
    m_workspaceName->setMaximumWidth(nameWidth + 16);
    row->addWidget(m_workspaceName);
    return bar;
}

QWidget *BrowserPane::makeSessionLine()
{
    auto *line = new FillFrame(this);
    line->setFill(Kivo::surface1);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(20, 0, 20, 10);
    row->setSpacing(6);
    auto *shield = new SymbolView(u"lock.shield"_s, 9, SymbolWeight::regular, line);
    Theme::setTextColor(shield, ColorToken::textSecondary);
    m_loginState = smallLabel(QString(), line);
    row->addWidget(shield);
    row->addWidget(m_loginState);
    row->addStretch(1);
    row->addWidget(smallLabel(localizedText(u"Session saved in this workspace"_s), line));
    return line;
}

QWidget *BrowserPane::makeErrorBanner()
{
    m_errorBanner = new QWidget(this);
    auto *row = new QHBoxLayout(m_errorBanner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    auto *triangle = new SymbolView(u"exclamationmark.triangle"_s, 11, SymbolWeight::regular, m_errorBanner);
    Theme::setTextColor(triangle, ColorToken::negative);
    m_errorText = Theme::label(QString(), FontToken::caption, ColorToken::negative, m_errorBanner);
    m_errorText->setWordWrap(true);
    m_retry = new RowButton(m_errorBanner);
    m_retry->addText(localizedText(u"Retry"_s), ColorToken::negative)->setFont(Kivo::Fonts::caption());
    connect(m_retry, &QAbstractButton::clicked, this, [this] {
        if (m_browser)
            m_browser->triggerAction(QWebEnginePage::Reload);
    });
    row->addWidget(triangle, 0, Qt::AlignTop);
    row->addWidget(m_errorText, 1);
    row->addWidget(m_retry, 0, Qt::AlignTop);
    // The banner starts hidden and takes no room in the column until redraw() finds an error.
    m_errorBanner->setVisible(false);
    return m_errorBanner;
}

QAbstractButton *BrowserPane::backButton() const
{
    return m_back;
}
QAbstractButton *BrowserPane::forwardButton() const
{
    return m_forward;
}
QAbstractButton *BrowserPane::reloadButton() const
{
    return m_reload;
}
QAbstractButton *BrowserPane::retryButton() const
{
    return m_retry;
}

void BrowserPane::releasePage()
{
    m_surface->release();
}

void BrowserPane::redraw()
{
    // The name comes from the model, so it is brought up to date even when there is no browser to
    // read from.
    const QString name = m_model.store().selected().name;
    m_workspaceName->setText(m_workspaceName->fontMetrics().elidedText(name, Qt::ElideRight, nameWidth));
    // The tooltip carries the full name only when the label had to shorten it; a name that fits
    // clears the tooltip.
    Theme::setPlainToolTip(m_workspaceName, name == m_workspaceName->text() ? QString() : name);
    if (!m_browser)
        return;
    const WorkspaceBrowser &browser = *m_browser;
    // The symbols, help text and progress are derived together from one reading of the browser, so
    // the reload button and the progress line describe the same state.
    const BrowserChrome chrome = BrowserChrome::of(browser.address(), browser.loading(), browser.estimatedProgress());

    setUsable(m_back, m_backSymbol, browser.canGoBack());
    setUsable(m_forward, m_forwardSymbol, browser.canGoForward());
    m_reloadSymbol->setName(chrome.reloadSymbol);
    m_reload->setToolTip(chrome.reloadHelp);
    m_reload->setAccessibleName(chrome.reloadAccessibleName);
    m_sign->setName(chrome.addressSymbol);
    // setText() moves the cursor to the end and drops the selection. Since redraw() runs at each
    // progress step, writing an equal text would disturb someone typing in the middle of the
    // address.
    if (m_address->text() != browser.draftAddress())
        m_address->setText(browser.draftAddress());
    m_loginState->setText(browser.loginState());
    m_progress->setProgress(chrome.progress);
    m_errorText->setText(browser.error().value_or(QString()));
    m_errorBanner->setVisible(browser.error().has_value());
}

void BrowserPane::submitAddress()
{
    if (!m_browser)
        return;
    // The text is handed over while the field still holds it; only then does the keyboard focus
    // move to the page.
    m_browser->go(m_address->text());
    setAddressFocused(false);
}

void BrowserPane::setAddressFocused(bool focused)
{
    if (focused) {
        m_address->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Clearing the focus alone would leave no widget to take the keys, so the page's view receives
    // it next. Without a view, or with the window hidden, the field just gives up its focus.
    m_address->clearFocus();
    // Typing goes on in the page.
    if (m_surface->view() && window()->isVisible())
        m_surface->view()->setFocus(Qt::OtherFocusReason);
}

void BrowserPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Takes up a request made before the pane was shown: the earlier signal was passed over
    // because the pane was not visible, but the counter kept it.
    focusRequested();
}

void BrowserPane::focusRequested()
{
    // The counter says whether a request waits, not how often to act: after two requests the value
    // is 2, and one call to focusAddress() settles both.
    if (m_focusRequest.value() > 0 && isVisible())
        focusAddress();
}

void BrowserPane::focusAddress()
{
    // reset() emits changed(), which enters focusRequested() again before this line returns. The
    // value is already 0 by then, so the inner call does nothing.
    m_focusRequest.reset();
    setAddressFocused(true);
    // On the next turn, once focus has settled: select the whole address so typing
    // replaces it. A window that is not active yet keeps its focus widget for later.
    QTimer::singleShot(0, this, [this] {
        // The application has no focus widget while none of its windows is active, hence the
        // fallback to the one this window remembers. If the focus has moved to something other
        // than a line edit, nothing is selected.
        QWidget *focused = QApplication::focusWidget() ? QApplication::focusWidget() : window()->focusWidget();
        if (auto *field = qobject_cast<QLineEdit *>(focused))
            field->selectAll();
    });
}

bool BrowserPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_address && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool focused = event->type() == QEvent::FocusIn;
        // The outline takes the accent colour at 0.65 opacity while the field has the focus and
        // returns to the hairline colour when it leaves.
        m_addressBox->setOutline(focused ? Kivo::withOpacity(Kivo::accent, 0.65) : Kivo::hairline);
    }
    // The events are only observed: the base filter returns false, so the field still handles its
    // own focus change.
    return QWidget::eventFilter(watched, event);
}

} // namespace kivo
