#include "kit/ViewJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <cmath>
#include <limits>

namespace kivo {

std::optional<QJsonValue> parseJSON(const QByteArray &bytes, bool fragmentsAllowed)
{
    QJsonParseError error{};
    if (!fragmentsAllowed) {
        const auto document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // Qt's document holds no top-level scalar, so the body is read as the one element
    // of an array; "[1,2]" as a body would make two elements and is refused.
    const auto document = QJsonDocument::fromJson('[' + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

namespace ViewJSON {

namespace {

QString trimmed(const QString &text)
{
    // White space and line ends, as the service's texts may carry either.
    return text.trimmed();
}

} // namespace

QJsonValue dataOf(const QJsonValue &value)
{
    if (value.isObject()) {
        const auto object = value.toObject();
        if (object.contains(QLatin1String("data")))
            return object.value(QLatin1String("data"));
    }
    return value;
}

std::optional<QJsonObject> dataObject(const QByteArray &body)
{
    const auto parsed = parseJSON(body, true);
    if (!parsed)
        return std::nullopt;
    const QJsonValue data = dataOf(*parsed);
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

QJsonValue forBrand(const QJsonValue &value, const QString &brandID)
{
    if (!value.isObject())
        return value;
    const auto object = value.toObject();
    for (const auto member : {QLatin1String("meta"), QLatin1String("data")}) {
        const auto holder = object.value(member);
        if (!holder.isObject())
            continue;
        const auto id = holder.toObject().value(QLatin1String("brand_id"));
        if (id.isString() && id.toString() != brandID)
            return QJsonValue(QJsonValue::Undefined);
    }
    return value;
}

QList<QJsonObject> records(const QJsonValue &value)
{
    QList<QJsonObject> result;
    if (!value.isArray())
        return result;
    const auto array = value.toArray();
    result.reserve(array.size());
    for (const auto &element : array) {
        if (element.isObject())
            result.append(element.toObject());
    }
    return result;
}

std::optional<QString> string(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    QString text = trimmed(value.toString());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QStringList strings(const QJsonValue &value)
{
    QStringList result;
    if (!value.isArray())
        return result;
    for (const auto &element : value.toArray()) {
        if (auto text = string(element))
            result.append(*text);
    }
    return result;
}

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double result = value.toDouble();
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<double> numberOrNumericString(const QJsonValue &value)
{
    if (auto result = number(value))
        return result;
    if (!value.isString())
        return std::nullopt;
    const QString text = trimmed(value.toString());
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double result = text.toDouble(&ok);
    if (!ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

bool isTrue(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

bool isBool(const QJsonValue &value)
{
    return value.isBool();
}

QString idString(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (!value.isDouble())
        return {};
    // An integer keeps every digit, even beyond a double's precision; toInteger gives
    // its default only when the value is not a whole number, so two defaults tell.
    const qint64 integer = value.toInteger(0);
    if (integer == value.toInteger(1))
        return QString::number(integer);
    return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace ViewJSON

std::optional<qint64> exactInteger(double value)
{
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit || std::trunc(value) != value)
        return std::nullopt;
    return static_cast<qint64>(value);
}

} // namespace kivo
