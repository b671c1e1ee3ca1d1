/*
 * Shows the app's settings in a window-modal dialog of fixed width and lets the user change
 * whether it starts at login. The constructor lays out the labels and buttons, and redraw() fills
 * in the changeable values and refits the height. It runs once at the end of construction, on
 * changes of the workspace or the notification service, and after each login switch. Closing goes
 * through the owner: reject() only clears the workspace's flag, and dismiss() is what takes the
 * dialog off the screen.
 */
#include "shell/ui/SettingsSheet.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SheetScroll.h"
#include "kit/ui/Theme.h"
#include "platform/DesktopStartup.h"
#include "platform/LaunchAtLogin.h"
#include "platform/NotificationService.h"
#include "platform/UrlOpener.h"
#include "workspaces/UUIDText.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// After the sheet's margins of 24 and a group's of 16 on both sides, 600 - 48 - 32 = 520 is left
// for a row. The name column of 140 and a gap of 8 leave at most 372 for the value.
constexpr int sheetWidth = 600;

QPushButton *quietButton(const QString &title)
{
    auto *button = new QPushButton(controlText(title));
    Theme::setButtonStyle(button, ButtonStyle::quiet);
    // Push buttons in a QDialog are auto-default otherwise, and Return could then press one of
    // them.
    button->setAutoDefault(false);
    return button;
}

// A titled group on a raised, rounded fill.
QVBoxLayout *group(QVBoxLayout *into, const QString &title)
{
    // Adding the box to the outer layout hands it to the widget that layout serves. The caller
    // gets the inner column and adds the group's rows below the title.
    auto *box = new QWidget;
    Theme::setSurface(box, Theme::Surface::box);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(8);
    stack->addWidget(Theme::label(title, FontToken::bodyMedium, ColorToken::textPrimary));
    into->addWidget(box);
    return stack;
}

// A label and a value the user can select and copy.
QLabel *row(QVBoxLayout *into, const QString &label)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    QLabel *name = Theme::label(label, FontToken::caption, ColorToken::textSecondary);
    // One fixed width makes the values line up across separate groups.
    name->setFixedWidth(140);
    name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Starts empty; the caller keeps the returned label and sets its text later.
    QLabel *value = Theme::label(QString(), FontToken::caption, ColorToken::textPrimary);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setWordWrap(true);
    value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    line->addWidget(name, 0, Qt::AlignTop);
    line->addWidget(value, 1, Qt::AlignTop);
    into->addLayout(line);
    return value;
}

} // namespace

// The five services are held by reference, not copied, so they must outlive the sheet.
SettingsSheet::SettingsSheet(ShellWorkspace &workspace, LoginItem &loginItem, UrlOpener &urlOpener,
                             Preferences &preferences, NotificationService &notifications, QWidget *parent)
    : QDialog(parent)
    , m_workspace(workspace)
    , m_loginItem(loginItem)
    , m_urlOpener(urlOpener)
    , m_preferences(preferences)
    , m_notifications(notifications)
{
    setWindowTitle(localizedText(u"Settings"_s));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    Theme::setSurface(this, Theme::Surface::canvas);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(Theme::label(localizedText(u"Settings"_s), FontToken::title, ColorToken::textPrimary));
    // Set once here and not in redraw(), as the version does not change while the sheet is open.
    m_version = Theme::label(versionLine(QCoreApplication::applicationVersion()), FontToken::caption,
                             ColorToken::textSecondary);
    titles->addWidget(m_version);
    header->addLayout(titles);
    header->addStretch(1);
    m_done = quietButton(localizedText(u"Done"_s));
    header->addWidget(m_done, 0, Qt::AlignVCenter);
    column->addLayout(header);

    // Below the header the sheet scrolls where the screen is too short for it.
    auto *content = new QWidget(this);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    m_body = new SheetScroll(content, this);
    // Only the body is in the scroll area, so Done stays in reach however far the user scrolls.
    column->addWidget(m_body, 1);

    QVBoxLayout *login = group(body, localizedText(u"Start at login"_s));
    m_status = row(login, localizedText(u"Status"_s));
    auto *switches = new QHBoxLayout;
    switches->setSpacing(8);
    m_turnOn = quietButton(localizedText(u"Turn on"_s));
    m_turnOff = quietButton(localizedText(u"Turn off"_s));
    switches->addWidget(m_turnOn);
    switches->addWidget(m_turnOff);
    switches->addStretch(1);
    login->addLayout(switches);
    login->addWidget(Theme::label(
        localizedText(u"This adds Kivo Ads to your desktop's startup settings, where you can also turn it off."_s),
        FontToken::caption, ColorToken::textSecondary));

    QVBoxLayout *signIns = group(body, localizedText(u"Saved sign-ins"_s));
    QLabel *note = Theme::label(localizedText(u"Your Kivo Ads sign-in renews automatically. Each workspace in "
                                              "Open in… keeps its own Meta sign-in, pages and browser storage."_s),
                                FontToken::body, ColorToken::textSecondary);
    note->setWordWrap(true);
    signIns->addWidget(note);
    m_profile = row(signIns, localizedText(u"Workspace profile"_s));
    m_folder = row(signIns, localizedText(u"Data folder"_s));

    // Alert notifications are switched elsewhere; a switch left on with nothing on the
    // desktop to show them is worth telling here too.
    m_notificationsNote = Theme::label(NotificationService::missingNote(), FontToken::caption, ColorToken::caution);
    m_notificationsNote->setWordWrap(true);
    body->addWidget(m_notificationsNote);

    m_website = new RowButton;
    // Only the host is shown as the link's text, while a click opens the whole address.
    QLabel *host = m_website->addText(Preferences::websiteURL().host(), ColorToken::accent);
    host->setFont(Kivo::Fonts::caption());
    m_website->setCursor(Qt::PointingHandCursor);
    body->addWidget(m_website, 0, Qt::AlignLeft);
    body->addStretch(1);

    // Done takes the same way out as Escape, which QDialog sends to reject().
    connect(m_done, &QPushButton::clicked, this, &SettingsSheet::reject);
    connect(m_turnOn, &QPushButton::clicked, this, [this] { setOpenAtLogin(true); });
    connect(m_turnOff, &QPushButton::clicked, this, [this] { setOpenAtLogin(false); });
    connect(m_website, &QAbstractButton::clicked, this, [this] { m_urlOpener.open(Preferences::websiteURL()); });
    // Nothing here listens to the login item, so a change made in the desktop's own settings shows
    // up only at the next redraw.
    connect(&m_workspace, &ShellWorkspace::changed, this, &SettingsSheet::redraw);
    connect(&m_notifications, &NotificationService::changed, this, &SettingsSheet::redraw);
    redraw();
}

QString SettingsSheet::versionLine(const QString &version)
{
    return localizedText(u"Kivo Ads %@"_s, {version});
}

void SettingsSheet::redraw()
{
    // Read afresh each time: the system, the selection and the folder may have moved.
    m_status->setText(DesktopStartup::loginStatus(m_loginItem));
    m_profile->setText(UUIDText::text(m_workspace.selectedWorkspaceID()));
    m_folder->setText(m_workspace.dataFolder());
    // Shown only when alerts are wanted and the service is not running. This is settled before the
    // height is measured, because a hidden note takes no room.
    m_notificationsNote->setVisible(m_preferences.notifyAlerts() && !m_notifications.running());
    // As tall as its wrapped texts need at the fixed width, where the screen has the room.
    m_body->updateGeometry();
    layout()->activate();
    resize(sheetWidth, layout()->totalHeightForWidth(sheetWidth));
}

void SettingsSheet::setOpenAtLogin(bool on)
{
    // Both outcomes end in redraw(), which reads the status back from the login item, so the sheet
    // shows the actual state and not the one asked for.
    if (LaunchAtLogin::set(on, m_loginItem, m_preferences)) {
        redraw();
        return;
    }
    // The system's own reason is not shown; the wish stays as it was.
    m_workspace.setError(
        localizedText(u"Kivo Ads couldn't change how it starts at login. Check your desktop's startup settings."_s));
    redraw();
}

void SettingsSheet::reject()
{
    // After dismiss() a late reject() must not write the flag, which the owner has already cleared
    // and may have set again since.
    if (m_dismissed)
        return;
    // QDialog::reject() is not called, so the sheet stays visible until its owner answers the
    // cleared flag with dismiss().
    m_workspace.setShowingSettings(false);
}

void SettingsSheet::dismiss()
{
    // Set before done(), so a reject() arriving during or after the close finds it. done() is
    // called directly because this class's reject() would only ask the owner again.
    m_dismissed = true;
    QDialog::done(QDialog::Rejected);
}

} // namespace kivo
