#pragma once

#include "kit/Error.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>

namespace kivo {

// The hidden web page the signed-in account lives in: it loads the service's pages
// and runs the fetch scripts every backend request goes through. Main thread only.
class AccountPage : public QObject
{
    Q_OBJECT

public:
    // A load that has not finished by then fails (not as cancelled).
    static constexpr std::chrono::seconds loadLimit{60};

    using QObject::QObject;

    virtual void load(const QUrl &address) = 0;
    virtual void stop() = 0;
    // The address of the document shown, empty before the first one.
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
    // Whether the page is on screen (the account sheet shows it), where the user may be
    // at work on it, signing in on another site for example.
    virtual bool isShown() const { return false; }

    // Runs `body` as the body of an asynchronous function, isolated from the page's own
    // scripts, whose parameters are the keys of `arguments`, each value given as a JSON
    // literal. Gives what the function returns. Throws PageScriptError when it throws,
    // URLError timedOut when it has not answered within `limit`, and
    // SessionError notReady when the document or its process goes away first.
    virtual QCoro::Task<QJsonValue> runScript(QString body, QJsonObject arguments, std::chrono::milliseconds limit) = 0;

Q_SIGNALS:
    // A document finished loading at url(), whatever its HTTP status.
    void loadFinished();
    // A load failed; `cancelled` when it was stopped or replaced by a newer one.
    void loadFailed(bool cancelled, const QString &reason);
    void contentProcessEnded();
    void urlChanged();
    void cookiesChanged();
    void shownChanged();
};

// A fetch script threw, or its promise was rejected; the text is the script's own.
class PageScriptError : public Error
{
public:
    explicit PageScriptError(QString message) : m_message(std::move(message)) {}
    QString description() const override { return m_message; }

private:
    QString m_message;
};

} // namespace kivo
