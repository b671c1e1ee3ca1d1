#pragma once

#include "kit/OneShot.h"
#include "session/AccountPage.h"

#include <QHash>
#include <QSet>
#include <QTimer>

#include <map>

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;

namespace kivo {

class ScriptReplies;

// The account page on a hidden QWebEnginePage. Fetch scripts run in the application's
// own JavaScript world, which the page's scripts cannot see, and answer through a web
// channel registered for that world only, under a request id: each id is settled
// once, by its answer, its failure, our time limit, or the document going away, and
// anything that comes later is dropped.
class WebAccountPage : public AccountPage
{
    Q_OBJECT

public:
    // The profile is the account's browser store; it must outlive this page.
    explicit WebAccountPage(QWebEngineProfile *profile, QObject *parent = nullptr);
    ~WebAccountPage() override;

    // For the account sheet's view; the page stays this object's.
    QWebEnginePage *webPage() const { return m_page; }

    void load(const QUrl &address) override;
    void stop() override;
    QUrl url() const override;
    bool isLoading() const override;
    bool isShown() const override;
    QCoro::Task<QJsonValue> runScript(QString body, QJsonObject arguments, std::chrono::milliseconds limit) override;

private:
    friend class ScriptReplies;

    OneShot<QJsonValue> startScript(const QString &body, const QJsonObject &arguments, std::chrono::milliseconds limit);
    void settle(int id, const QJsonValue &result);
    void settle(int id, std::exception_ptr error);
    void failPending(std::exception_ptr error);
    void loadTookTooLong();

    struct Pending
    {
        OneShot<QJsonValue> result;
        QTimer *limit;
        // The script's key, its parameters and body, and the call's values as a literal.
        int key;
        QStringList names;
        QString body;
        QString values;
        // Whether this call carried the script's definition.
        bool defined;
    };

    void call(int id, Pending &pending);
    void redefine(int id);

    QWebEnginePage *m_page;
    QWebChannel *m_channel;
    ScriptReplies *m_replies;
    QTimer m_loadLimit;
    // Asked to load and not yet told by the engine that it started, which it says a
    // moment later: the page is loading all the same.
    bool m_loadAsked = false;
    int m_lastId = 0;
    // Every script body met so far, by its parameters and text, and those the current
    // document has compiled.
    QHash<QString, int> m_keys;
    QSet<int> m_defined;
    std::map<int, Pending> m_pending;
};

} // namespace kivo
