// The test platform has no browser to hand an address to, as a desktop without one (or
// without xdg-open) has none.
#include "platform/ui/DesktopUrlOpener.h"

#include "support/WindowKeys.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QMessageBox *shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(DesktopUrlOpenerTest, AnAddressNoBrowserTakesShowsANoticeWithTheAddress)
{
    const QUrl address(u"https://kivo.localhost/goals?brand_id=b1"_s);
    ASSERT_FALSE(QDesktopServices::openUrl(address)) << "this platform opened the address";
    for (const bool fromAWindow : {true, false}) {
        SCOPED_TRACE(fromAWindow ? "from the window" : "from the tray");
        QWidget window;
        if (fromAWindow) {
            ASSERT_TRUE(test::activate(&window));
        }
        DesktopUrlOpener opener;
        EXPECT_FALSE(opener.open(address));
        QMessageBox *notice = shownNotice();
        ASSERT_NE(notice, nullptr) << "the failure went unseen";
        EXPECT_EQ(notice->text(), u"Couldn’t open the link"_s);
        EXPECT_TRUE(notice->informativeText().contains(address.toDisplayString()));
        EXPECT_EQ(notice->parentWidget(), fromAWindow ? &window : nullptr);
        notice->close();
        QApplication::processEvents();
    }
}

} // namespace
