// A bare page's way back from a script: a web channel object in the application world,
// the channel the client's own scripts answer through, with nothing of the client's
// around it. For the benchmarks' bare pages, which compare the client with plain Qt.
#pragma once

#include <QJsonValue>
#include <QObject>
#include <QString>

class QWebChannel;
class QWebEnginePage;

namespace kivo::bench {

class BareReplies : public QObject
{
    Q_OBJECT

public:
    // Registers on `page` for the application world; documents the page loads from now
    // on have the channel.
    explicit BareReplies(QWebEnginePage *page);

    // Script text that hands the value of the expression `value` back for `id` (both
    // script expressions, the id already a literal).
    static QString replyWith(const QString &id, const QString &value);

    Q_INVOKABLE void reply(const QString &id, const QJsonValue &value);

Q_SIGNALS:
    void replied(const QString &id, const QJsonValue &value);

private:
    QWebChannel *m_channel;
};

} // namespace kivo::bench
