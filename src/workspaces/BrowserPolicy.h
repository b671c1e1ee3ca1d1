#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace kivo::BrowserPolicy {

enum class Decision {
    allow,  // "https", "about" and "blob"
    cancel, // no address at all: stopped without a word
    refuse, // anything else: stopped, with `refusedText`, and never handed to another app
};

// What the embedded browser does with a navigation to `url`, in any frame.
Decision decide(const QUrl &url);

// The address typed into the address field, when it is an https address with a host and
// without user or password; text without "://" gets "https://" in front.
std::optional<QUrl> typedAddress(const QString &text);

// The line under the toolbar after a page finished: whether the page is the provider's
// sign-in or security check.
QString sessionLabel(const QUrl &url, const QStringList &signInDomains);

QString initialSessionLabel();
QString refusedText();
QString invalidAddressText();
QString processEndedText();

// The sentence shown for a page that could not be loaded, from the engine's network
// error code (negative, as Chromium numbers them); `certificate` for a refused
// certificate. The engine's own error names are not for people.
QString loadFailureText(int code, bool certificate);

} // namespace kivo::BrowserPolicy
