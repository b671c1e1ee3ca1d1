#pragma once

#include "alerts/AlertsCenter.h"
#include "shell/SectionHost.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

namespace kivo {

class AlertsContent;
class EmptyNote;
class SectionView;
class SystemAlertNotifier;
class UrlOpener;

// The Alerts section's screen: the selected business's alerts inside the section frame,
// with its notifications switch and its open and mark-read actions. Loads nothing itself:
// the shell's reload does. The switch, marking and refusal state last as long as the
// screen.
class AlertsScreen : public QWidget
{
    Q_OBJECT

public:
    // Turns new-alert notifications on or off and gives the state now in force.
    using NotificationSwitch = std::function<QCoro::Task<bool>(bool on)>;

    // `notify` is what the switch shows at first (the preference as it is now).
    AlertsScreen(SectionHost &shell, AlertsCenter &alerts, NotificationSwitch notifications, bool notify,
                 UrlOpener &opener, QWidget *parent = nullptr);

    // For the window's screen table: the screen over the shell's alerts centre, with the
    // notifier's switch and the default browser. The notifier must outlive the screen.
    static QWidget *make(SectionHost &shell, AlertsCenter &alerts, SystemAlertNotifier &notifier);
    // Whether the desktop runs a notification service; a refusal without one says so.
    void setServiceCheck(std::function<bool()> running) { m_serviceRunning = std::move(running); }

    SectionView *frame() const { return m_frame; }
    // Null until the section's gate lets the content through, or while no business is selected.
    AlertsContent *content() const { return m_content; }
    EmptyNote *noBusinessNote() const { return m_noBusiness; }

    // The screen's actions, as its content asks for them.
    void open(const AlertItem &alert);
    void markAll();
    void switchNotifications(bool on);

private:
    void redraw();
    static QCoro::Task<> openTask(QPointer<SectionHost> shell, QPointer<AlertsCenter> alerts, UrlOpener &opener,
                                  QString brandID, AlertItem alert);
    QCoro::Task<> markAllTask(QString brandID);
    QCoro::Task<> switchTask(bool on);

    SectionHost &m_shell;
    AlertsCenter &m_alerts;
    NotificationSwitch m_notifications;
    UrlOpener &m_opener;
    SectionView *m_frame = nullptr;
    QWidget *m_body = nullptr;
    AlertsContent *m_content = nullptr;
    EmptyNote *m_noBusiness = nullptr;

    bool m_notify;
    bool m_notifyRefused = false;
    bool m_notifyServiceRunning = true;
    std::function<bool()> m_serviceRunning;
    std::optional<QString> m_markProblem;
    bool m_marking = false;
};

} // namespace kivo
