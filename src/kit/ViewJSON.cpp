#include "kit/ViewJSON.h"

#include "kit/ServiceText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal exponent of the leading digit of a JSON number token, or nothing when
// the token is no JSON number or its digits are all zero.
std::optional<qint64> leadingExponent(const char *begin, const char *end)
{
    const char *at = begin;
    if (at != end && *at == '-')
        ++at;
    const char *intStart = at;
    while (at != end && isDigit(*at))
        ++at;
    const char *intEnd = at;
    if (intEnd == intStart || (*intStart == '0' && intEnd - intStart > 1))
        return std::nullopt;
    const char *fracStart = intEnd;
    const char *fracEnd = intEnd;
    if (at != end && *at == '.') {
        fracStart = ++at;
        while (at != end && isDigit(*at))
            ++at;
        fracEnd = at;
        if (fracEnd == fracStart)
            return std::nullopt;
    }
    qint64 exponent = 0;
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        bool negative = false;
        if (at != end && (*at == '+' || *at == '-'))
            negative = *at++ == '-';
        if (at == end || !isDigit(*at))
            return std::nullopt;
        for (; at != end && isDigit(*at); ++at)
            exponent = std::min<qint64>(exponent * 10 + (*at - '0'), qint64(1) << 40);
        if (negative)
            exponent = -exponent;
    }
    if (at != end)
        return std::nullopt;
    for (const char *d = intStart; d != intEnd; ++d) {
        if (*d != '0')
            return exponent + (intEnd - d - 1);
    }
    for (const char *d = fracStart; d != fracEnd; ++d) {
        if (*d != '0')
            return exponent - (d - fracStart + 1);
    }
    return std::nullopt;
}

// Qt refuses the whole text over one number beyond a double's range. Such a number
// is rewritten as the parser of the service's other clients reads it: too large gives
// null (no value, as an infinity would), too small gives 0. Texts are left untouched.
QByteArray withNumbersInRange(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const char *at = bytes.constData();
    const char *const end = at + bytes.size();
    while (at != end) {
        const char c = *at;
        if (c == '"') {
            const char *start = at++;
            while (at != end && *at != '"')
                at += (*at == '\\' && at + 1 != end) ? 2 : 1;
            if (at != end)
                ++at;
            out.append(start, at - start);
            continue;
        }
        if (c != '-' && !isDigit(c)) {
            out.append(c);
            ++at;
            continue;
        }
        const char *start = at;
        while (at != end && (isDigit(*at) || *at == '-' || *at == '+' || *at == '.' || *at == 'e' || *at == 'E'))
            ++at;
        const QByteArray token = QByteArray::fromRawData(start, at - start);
        bool convertible = false;
        token.toDouble(&convertible);
        const auto exponent = convertible ? std::nullopt : leadingExponent(start, at);
        if (!exponent)
            out.append(token);
        else
            out.append(*exponent >= 0 ? QByteArrayLiteral("null") : QByteArrayLiteral("0"));
    }
    return out;
}

// Whether a text in the JSON may need mending before anyone reads it: one longer than
// the bound, or one that holds a control or bidi character, escaped or not, or a carriage
// return. Keys are looked at too; that only costs a needless pass.
bool textsMayNeedMending(const QByteArray &bytes)
{
    const auto *at = reinterpret_cast<const uchar *>(bytes.constData());
    const auto *const end = at + bytes.size();
    while (at != end) {
        if (*at++ != '"')
            continue;
        const uchar *const start = at;
        while (at != end && *at != '"') {
            const uchar c = *at;
            const qsizetype left = end - at;
            if (c == '\\') {
                if (left < 2)
                    return true;
                const uchar escaped = at[1];
                if (escaped == 'u') {
                    // Escaped characters (some serialisers escape all but ASCII) need
                    // mending only when they are of the kinds that may not show.
                    const QByteArray hex = QByteArray::fromRawData(reinterpret_cast<const char *>(at + 2),
                                                                   std::min<qsizetype>(4, left - 2));
                    bool isHex = false;
                    const uint code = hex.size() == 4 ? hex.toUInt(&isHex, 16) : 0;
                    if (!isHex || !ServiceText::mayShow(char16_t(code)))
                        return true;
                    at += 6;
                    continue;
                }
                if (escaped != '"' && escaped != '\\' && escaped != '/' && escaped != 'n' && escaped != 't')
                    return true;
                at += 2;
                continue;
            }
            if (c == 0x7F || (c == 0xC2 && left >= 2 && at[1] >= 0x80 && at[1] <= 0x9F))
                return true;
            if (c == 0xE2 && left >= 3
                && ((at[1] == 0x80 && at[2] >= 0xAA && at[2] <= 0xAE)
                    || (at[1] == 0x81 && at[2] >= 0xA6 && at[2] <= 0xA9)))
                return true;
            ++at;
        }
        if (at - start > ServiceText::bound)
            return true;
        if (at != end)
            ++at;
    }
    return false;
}

// Every text of the tree as the client keeps it (ServiceText::kept); true when one changed.
bool mendTexts(QJsonValue &value)
{
    if (value.isString()) {
        const QString text = value.toString();
        QString kept = ServiceText::kept(text);
        if (kept.isSharedWith(text))
            return false;
        value = kept;
        return true;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        bool changed = false;
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue element = array.at(i);
            if (mendTexts(element)) {
                array.replace(i, element);
                changed = true;
            }
        }
        if (changed)
            value = array;
        return changed;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        QList<std::pair<QString, QJsonValue>> mended;
        for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
            QJsonValue memberValue = member.value();
            if (mendTexts(memberValue))
                mended.append({member.key(), memberValue});
        }
        for (const auto &[key, memberValue] : std::as_const(mended))
            object.insert(key, memberValue);
        if (!mended.isEmpty())
            value = object;
        return !mended.isEmpty();
    }
    return false;
}

QJsonDocument documentOf(const QByteArray &bytes, QJsonParseError &error)
{
    QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::IllegalNumber)
        document = QJsonDocument::fromJson(withNumbersInRange(bytes), &error);
    return document;
}

} // namespace

namespace {

std::optional<QJsonValue> parsed(const QByteArray &bytes, bool fragmentsAllowed)
{
    QJsonParseError error{};
    if (!fragmentsAllowed) {
        const auto document = documentOf(bytes, error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // Qt's document holds no top-level scalar, so the body is read as the one element
    // of an array; "[1,2]" as a body would make two elements and is refused.
    const auto document = documentOf('[' + bytes + ']', error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

std::optional<QJsonValue> parseJSON(const QByteArray &bytes, bool fragmentsAllowed)
{
    auto value = parsed(bytes, fragmentsAllowed);
    // Texts are bounded and cleaned here, so no decoder or screen ever holds more.
    if (value && textsMayNeedMending(bytes))
        mendTexts(*value);
    return value;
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
        if (object.contains("data"_L1))
            return object.value("data"_L1);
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

std::optional<QString> brandIDOf(const QJsonValue &holder)
{
    if (!holder.isObject())
        return std::nullopt;
    const auto id = holder.toObject().value("brand_id"_L1);
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

bool isForBrand(const QJsonValue &answer, const QString &brandID, BrandMarks marks)
{
    const auto other = [&brandID](const QJsonValue &holder) {
        const auto id = brandIDOf(holder);
        return id && *id != brandID;
    };
    if (marks == BrandMarks::dataOnly)
        return !other(dataOf(answer));
    if (!answer.isObject())
        return true;
    const auto object = answer.toObject();
    return !other(object.value("meta"_L1)) && !other(object.value("data"_L1));
}

QJsonValue forBrand(const QJsonValue &value, const QString &brandID)
{
    return isForBrand(value, brandID) ? value : QJsonValue(QJsonValue::Undefined);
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
