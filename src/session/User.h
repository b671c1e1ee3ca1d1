#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace kivo {

// The person signed in.
struct User
{
    QString id;
    QString name;
    QString email;
    std::optional<QString> plan;

    bool operator==(const User &) const = default;

    // Strict: "id", "name" and "email" must be strings, "plan" a string, null or
    // missing; texts are kept exactly as sent. Throws DecodingError.
    static User decode(const QJsonObject &object);
};

} // namespace kivo
