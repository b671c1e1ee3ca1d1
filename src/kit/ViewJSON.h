#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

// Parses JSON text into the untyped tree the hand decoders read. Fragments (a bare
// number, text, true, false or null at the top level) are accepted only when asked.
// Gives nothing for text that is not JSON. Integers that fit 64 bits stay exact. A
// number beyond a double's range fails only itself: too large reads as null, too
// small as 0. Every answer of the service is parsed here, so every text in the tree comes
// out as ServiceText::kept makes it: bounded, and without control or bidi characters.
std::optional<QJsonValue> parseJSON(const QByteArray &bytes, bool fragmentsAllowed = false);

// Lenient readers of the untyped tree: a missing or malformed member reads as nothing,
// an empty text, an empty list or false, never as an error. QJsonValue::Undefined is
// "absent"; JSON null stays a value of its own.
namespace ViewJSON {

QJsonValue dataOf(const QJsonValue &value);
// The object an answer body carries, under "data" or bare; nothing when it is not one.
std::optional<QJsonObject> dataObject(const QByteArray &body);
// Where an answer names the business it is for: in its "meta" and "data" objects both,
// or in its data alone (the "data" member, or the answer itself without one).
enum class BrandMarks { metaAndData, dataOnly };
// The text of the object's "brand_id", exactly as written; none when there is no such text.
std::optional<QString> brandIDOf(const QJsonValue &holder);
// Whether the answer is for the business: false only when one of its marks names another,
// so an answer that names none passes. Ids compare exactly as written.
bool isForBrand(const QJsonValue &answer, const QString &brandID, BrandMarks marks = BrandMarks::metaAndData);
// The answer itself when it is for the business, else QJsonValue::Undefined.
QJsonValue forBrand(const QJsonValue &value, const QString &brandID);
QList<QJsonObject> records(const QJsonValue &value);
std::optional<QString> string(const QJsonValue &value);
QStringList strings(const QJsonValue &value);
std::optional<double> number(const QJsonValue &value);
std::optional<double> numberOrNumericString(const QJsonValue &value);
bool isTrue(const QJsonValue &value);
bool isBool(const QJsonValue &value);
QString idString(const QJsonValue &value);

} // namespace ViewJSON

// The one checked way from a number of the service to an integer: NaN, infinities,
// fractions and values outside 64 bits are no integer.
std::optional<qint64> exactInteger(double value);

} // namespace kivo
