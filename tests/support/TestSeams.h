#pragma once

#include "platform/NotificationService.h"
#include "platform/PlatformSeams.h"
#include "platform/Preferences.h"
#include "support/FakeLoginItem.h"
#include "support/RecordingUrlOpener.h"

namespace kivo::test {

// The store installed as the standard one at each call, so a fixture may install its
// own after making the seams.
class InstalledDefaults final : public Defaults
{
public:
    QJsonValue value(const QString &key) const override { return Defaults::standard().value(key); }
    void setValue(const QString &key, const QJsonValue &value) override { Defaults::standard().setValue(key, value); }
    void remove(const QString &key) override { Defaults::standard().remove(key); }
};

// A stand-in for every desktop seam the window reaches, handed on as the application's;
// its defaults are whichever store the test has installed as the standard one.
struct TestSeams
{
    FakeLoginItem loginItem;
    RecordingUrlOpener urlOpener;
    InstalledDefaults installed;
    Preferences preferences{installed};
    NotificationService notifications;

    operator PlatformSeams() { return {loginItem, urlOpener, preferences, notifications, installed}; }
};

} // namespace kivo::test
