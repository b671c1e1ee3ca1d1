/*
 * Turns the service's answer about automated ad changes into texts and a status dot ready to show.
 * make unwraps the answer, reads each field leniently with a fallback, then derives the mode, dot,
 * pending line and accuracy line from those few values, so the dot and the accuracy line agree on
 * whether it is still learning. reviewAddress separately joins a path to the origin for opening.
 */
#include "ads/AIHealthDisplay.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A JSON number rounded half away from zero; a value beyond 64 bits counts as missing.
std::optional<qint64> rounded(const QJsonValue &value)
{
    const auto number = ViewJSON::number(value);
    return number ? exactInteger(std::round(*number)) : std::nullopt;
}

QString plain(qint64 value)
{
    return QString::number(value);
}

} // namespace

const QHash<QString, AIHealthDisplay::Mode> &AIHealthDisplay::modes()
{
    // Built on the first call and kept, so the texts stay as they were localized then.
    static const QHash<QString, Mode> table{
        {u"supervised"_s, {localizedText(u"Supervised"_s), localizedText(u"Every change waits for your OK."_s)}},
        {u"autopilot"_s,
         {localizedText(u"Autopilot"_s),
          localizedText(u"Small changes run on their own within your safety limits."_s)}},
        {u"paused"_s, {localizedText(u"Paused"_s), localizedText(u"No changes are being made to your ads."_s)}},
    };
    return table;
}

QUrl AIHealthDisplay::reviewAddress(const QString &path, const QUrl &origin)
{
    // Joined as text, so a path that would move the address to another host is refused too.
    const QUrl joined(origin.toString(QUrl::StripTrailingSlash) + path, QUrl::StrictMode);
    // With an origin that has no trailing slash, a path starting "@other" would make the origin's
    // host a user name and "other" the host; the comparison fails and the plain origin is
    // returned.
    return joined.isValid() && joined.host() == origin.host() && joined.port() == origin.port() ? joined : origin;
}

std::optional<AIHealthDisplay> AIHealthDisplay::make(const QJsonValue &answer)
{
    const QJsonValue body = ViewJSON::dataOf(answer);
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();

    const QJsonValue modeValue = object.value(u"executionMode"_s);
    const std::optional<QString> modeKey =
        modeValue.isString() ? std::optional<QString>(modeValue.toString()) : std::nullopt;
    // Missing or negative counts become 0.
    const qint64 pending = std::max<qint64>(0, rounded(object.value(u"pendingActions"_s)).value_or(0));
    const std::optional<qint64> accuracy = rounded(object.value(u"accuracy"_s));
    const bool calibrating = ViewJSON::isTrue(object.value(u"calibrating"_s));
    const qint64 decided = std::max<qint64>(0, rounded(object.value(u"definitiveDecisions"_s)).value_or(0));
    // A missing, zero or negative minimum becomes 30.
    qint64 minimum = rounded(object.value(u"minimumDecisions"_s)).value_or(0);
    if (minimum < 1)
        minimum = 30;

    AIHealthDisplay view;
    const auto found = modeKey ? modes().constFind(*modeKey) : modes().cend();
    const bool known = found != modes().cend();
    if (known) {
        view.mode = found->label;
        view.modeHelp = found->help;
    } else {
        view.mode = localizedText(u"Unknown"_s);
        view.modeHelp = localizedText(u"Couldn’t tell how changes are being made right now."_s);
    }

    // Also guards the reads of *accuracy below: a missing accuracy counts as learning, so they are
    // never reached without a value.
    const bool learning = calibrating || !accuracy;
    // The order decides: paused wins over everything, and a low accuracy over the pending count.
    // Accuracy 49 is a problem even with 9 pending, 70 with 4 pending is ok, and 70 with 5 needs
    // attention.
    if (modeKey == u"paused"_s)
        view.state = ConnectionDot::off;
    else if (!known || learning)
        view.state = ConnectionDot::attention;
    else if (*accuracy < 50)
        view.state = ConnectionDot::problem;
    else if (pending > 4 || *accuracy < 70)
        view.state = ConnectionDot::attention;
    else
        view.state = ConnectionDot::ok;

    if (pending > 0) {
        view.pending = localizedText(pending == 1 ? u"%@ change waits for your OK"_s : u"%@ changes wait for your OK"_s,
                                     {plain(pending)});
        view.reviewPath = reviewQueuePath;
    }

    // The count is capped for display: 45 decided of 30 reads "30 of 30".
    view.accuracy =
        learning ? localizedText(u"Accuracy: still learning (%@ of %@ recommendations checked)"_s,
                                 {plain(std::min(decided, minimum)), plain(minimum)})
                 : localizedText(u"Recommendations were right %@%% of the time (last 30 days)"_s, {plain(*accuracy)});
    return view;
}

} // namespace kivo
