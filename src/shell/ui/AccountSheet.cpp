/*
 * Shows the account's web page in a modal dialog, under a row with title, status, "Refresh" and
 * "Done". redraw() takes the texts from the account whenever its user, error or session state
 * changes. The page is only borrowed: showEvent() attaches it and installs the key filter, and
 * done(), hideEvent() and the destructor release it. Closing goes through the shared flag, which
 * reject() clears and whose signal closes the dialog.
 */
#include "shell/ui/AccountSheet.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/Theme.h"
#include "kit/ui/WebSurface.h"
#include "session/AccountSheetDisplay.h"
#include "session/PelorinAccount.h"
#include "session/web/WebAccountPage.h"
#include "shell/SheetFlags.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QPushButton *quietButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(controlText(title), parent);
    Theme::setButtonStyle(button, ButtonStyle::quiet);
    // Return belongs to the page (a login form), not to the sheet's buttons.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The click handler drops the returned task, so nobody would receive an exception; it ends here as
// a log line instead. The guarded pointer turns the call into a no-op if the account is already
// gone.
QCoro::Task<> restoreFromSheet(QPointer<PelorinAccount> account)
{
    try {
        if (account) {
            auto restoring = account->restore();
            co_await std::move(restoring);
        }
    } catch (...) {
        qCWarning(logSession, "Kivo Ads session: refresh from the account sheet failed");
    }
}

} // namespace

AccountSheet::AccountSheet(SheetFlags &sheets, PelorinAccount &account, QWidget *parent)
    : QDialog(parent), m_sheets(sheets), m_account(account)
{
    setFixedSize(designedSize);
    WebSurface::prepareWindow(this);
    setWindowModality(Qt::WindowModal);
    Theme::setSurface(this, Theme::Surface::canvas);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 16, 16, 16);
    headerRow->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = Theme::label(QString(), FontToken::title, ColorToken::textPrimary, header);
    m_status = Theme::label(QString(), FontToken::caption, ColorToken::textSecondary, header);
    texts->addWidget(m_title);
    texts->addWidget(m_status);
    headerRow->addLayout(texts);
    headerRow->addStretch(1);
    m_progress = new ProgressSpinner(header);
    headerRow->addWidget(m_progress);
    m_refresh = quietButton(localizedText(u"Refresh"_s), header);
    m_done = quietButton(localizedText(u"Done"_s), header);
    headerRow->addWidget(m_refresh);
    headerRow->addWidget(m_done);

    m_error = Theme::label(QString(), FontToken::caption, ColorToken::textSecondary, this);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 0, 16, 8);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_error->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Starts without a page; showEvent() attaches it.
    m_surface = new WebSurface(nullptr, this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(m_error);
    // The only stretch in the column, so spare height goes to the page and not to the header or
    // the error text.
    column->addWidget(m_surface, 1);

    connect(m_refresh, &QPushButton::clicked, this, [this] { restoreFromSheet(&m_account); });
    connect(m_done, &QPushButton::clicked, this, &AccountSheet::reject);
    connect(&account, &PelorinAccount::userChanged, this, &AccountSheet::redraw);
    connect(&account, &PelorinAccount::errorChanged, this, &AccountSheet::redraw);
    connect(&account, &PelorinAccount::sessionStateChanged, this, &AccountSheet::redraw);
    connect(&sheets, &SheetFlags::showingAccountChanged, this, [this] {
        // Also runs inside reject(), because the setter emits at once. Naming QDialog::reject()
        // closes the sheet without going back through the override.
        if (!m_sheets.showingAccount() && isVisible())
            QDialog::reject();
    });
    // The first fill, as the signals report only later changes.
    redraw();
}

AccountSheet::~AccountSheet()
{
    // Destroying a sheet that is still showing does not reach hideEvent(): once the base
    // destructors run, this class's override no longer applies. Removing a filter that is already
    // gone does nothing.
    qApp->removeEventFilter(this);
    m_surface->release();
}

QWebEnginePage *AccountSheet::accountPage() const
{
    auto *page = qobject_cast<WebAccountPage *>(m_account.page());
    // Null when the account's page is not a WebAccountPage; showEvent() hands that null on to the
    // surface.
    return page ? page->webPage() : nullptr;
}

void AccountSheet::redraw()
{
    const AccountSheetDisplay content = AccountSheetDisplay::of(m_account);
    m_title->setText(content.title);
    // The window list and the window manager name the sheet, not the window under it.
    setWindowTitle(content.title);
    m_status->setText(content.status);
    Theme::setPresent(m_progress, content.restoring);
    // Disabled during a restore, so a second click cannot start another one meanwhile.
    m_refresh->setEnabled(!content.restoring);
    m_error->setText(content.error.value_or(QString()));
    Theme::setPresent(m_error, content.error.has_value());
}

void AccountSheet::reject()
{
    m_sheets.setShowingAccount(false);
    // If the flag was set, the setter's signal has already closed the sheet and this is skipped.
    // If it was already false, the setter emits nothing and the sheet has to close here.
    if (isVisible())
        QDialog::reject();
}

void AccountSheet::done(int result)
{
    // The account's page goes back before the sheet does.
    m_surface->release();
    QDialog::done(result);
}

bool AccountSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The page takes the keys it is given and never hands Escape back, so the sheet
    // looks at them before any widget of its own does.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The page's own items behind the focused view get the key too; only widgets count,
        // and they are told by their flag, not by a cast that would read a foreign type.
        const auto *widget = watched->isWidgetType() ? static_cast<QWidget *>(watched) : nullptr;
        // The filter sits on the application and sees other windows' keys too, so the window check
        // leaves those alone. Escape with a modifier, such as Shift+Escape, is passed on.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget && widget->window() == this) {
            reject();
            // Returning true stops the key, so neither the page nor QDialog's own Escape handling
            // acts on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AccountSheet::showEvent(QShowEvent *event)
{
    // Done at each show rather than once in the constructor, because hiding gives the page back;
    // the account is asked again for its current page.
    m_surface->setPage(accountPage());
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void AccountSheet::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    // After done() this is a second release; it is needed for a hide that does not pass through
    // done().
    m_surface->release();
    QDialog::hideEvent(event);
}

} // namespace kivo
