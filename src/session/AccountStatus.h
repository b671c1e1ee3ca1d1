#pragma once

#include <QString>

namespace kivo {

enum class AccountSessionState { restoring, signedIn, signedOut, unavailable };

// What the account's session state says to the user: its short text ("Connected", ...)
// and its sentence.
namespace AccountStatus {

QString title(AccountSessionState state);
QString detail(AccountSessionState state);

} // namespace AccountStatus

} // namespace kivo
