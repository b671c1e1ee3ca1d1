#pragma once

#include "kit/ui/ThemeScope.h"
#include "support/RecordingUrlOpener.h"
#include "support/Screenshot.h"
#include "support/ShellFixture.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

inline const Brand shopOne{u"b1"_s, u"Shop One"_s, std::nullopt, std::nullopt};
inline const Brand shopTwo{u"b2"_s, u"Shop Two"_s, std::nullopt, std::nullopt};

struct ShellSnapshot
{
    QString brandID;
    int days = 0;
    QList<SourceStatus> sources;
};

// A shell over fakes, with a Home store that answers at once and counts its loads.
class ShellViewFixture : public ShellFixture
{
protected:
    ShellViewFixture() : ShellFixture({.now = QDateTime::currentDateTimeUtc()})
    {
        account.backend.answer(PlanSummary::readPath,
                               R"({"data":{"plan_id":"pro_v1","plan":{"name":"Pro"},"limits":{"managed_runs":10}}})");
        shell.addScreenStore(ShellSection::home,
                             std::make_unique<ScreenStore<ShellSnapshot>>(
                                 account.api(),
                                 [this](APIReading &, QString brandID, int days) -> QCoro::Task<ShellSnapshot> {
                                     ++homeLoads;
                                     co_return ShellSnapshot{brandID, days, {}};
                                 },
                                 clock));
    }

    // Saves what the widget shows under the build folder, for a person to look at.
    static void screenshot(QWidget &widget, const QString &name) { EXPECT_TRUE(saveScreenshot(widget.grab(), name)); }

    ThemeScope theme;
    RecordingUrlOpener &opener = seams.urlOpener;
    int homeLoads = 0;
};

} // namespace kivo::test
