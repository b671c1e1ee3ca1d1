#pragma once

#include "platform/LoginItem.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "shell/ShellWorkspace.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kivo {

class NotificationService;
class RowButton;
class SheetScroll;

// The window's Settings: the version, opening at login with the login item's state as
// the system reports it, how sign-ins last, the selected workspace's profile and the data
// folder. "Done" and Escape clear the workspace's flag, which closes the sheet.
class SettingsSheet : public QDialog
{
    Q_OBJECT

public:
    SettingsSheet(ShellWorkspace &workspace, LoginItem &loginItem, UrlOpener &urlOpener, Preferences &preferences,
                  NotificationService &notifications, QWidget *parent = nullptr);

    // Goes away without touching the flag (the window cleared it).
    void dismiss();

    QLabel *statusValue() const { return m_status; }
    QLabel *profileValue() const { return m_profile; }
    QLabel *folderValue() const { return m_folder; }
    QLabel *notificationsNote() const { return m_notificationsNote; }
    QPushButton *doneButton() const { return m_done; }
    QPushButton *turnOnButton() const { return m_turnOn; }
    QPushButton *turnOffButton() const { return m_turnOff; }
    RowButton *websiteLink() const { return m_website; }

    // The "Kivo Ads %@" line for a version text.
    static QString versionLine(const QString &version);

    void reject() override;

private:
    void setOpenAtLogin(bool on);
    void redraw();

    ShellWorkspace &m_workspace;
    LoginItem &m_loginItem;
    UrlOpener &m_urlOpener;
    Preferences &m_preferences;
    NotificationService &m_notifications;
    bool m_dismissed = false;

    QLabel *m_version;
    QLabel *m_status;
    QLabel *m_profile;
    QLabel *m_folder;
    SheetScroll *m_body;
    QLabel *m_notificationsNote;
    QPushButton *m_done;
    QPushButton *m_turnOn;
    QPushButton *m_turnOff;
    RowButton *m_website;
};

} // namespace kivo
