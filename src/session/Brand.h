#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// One business of the account. Lists and pickers tell businesses apart by `id()`.
struct Brand
{
    QString brandID;
    QString name;
    std::optional<QString> industry;
    std::optional<QString> status;

    const QString &id() const { return brandID; }
    bool operator==(const Brand &) const = default;

    // Strict: "brand_id" and "name" must be strings, "industry" and "status" strings,
    // null or missing; texts are kept exactly as sent, but a name is cut to a length
    // every place that shows it can hold. Throws DecodingError.
    static Brand decode(const QJsonObject &object);
};

size_t qHash(const Brand &brand, size_t seed = 0) noexcept;

// The "/brands" answer: {"data": [business, ...]}; one bad business fails it whole.
struct BrandsEnvelope
{
    QList<Brand> data;

    bool operator==(const BrandsEnvelope &) const = default;

    // Throws DecodingError.
    static BrandsEnvelope decode(const QByteArray &body);
};

} // namespace kivo
