/*
 * Opens the campaign sheet and checks which parts it shows, how it sizes itself and how it closes.
 * Each test hands the sheet a row, a currency and a slot that may supply a change panel, then lets
 * events run so that the layout has settled before anything is read. Optional parts depend on the
 * row and on what the slot returns. The link to the ads manager leaves as a signal, so no browser
 * is involved.
 */
#include "ads/ui/AdDetailView.h"
#include "ads/AdsDisplay.h"
#include "ads/ui/VerdictLabel.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Input.h"
#include "kit/ui/ThemeScope.h"

#include "../AdsFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

AdRow metaRow()
{
    AdRow row;
    row.id = u"120210000000001"_s;
    row.name = u"A very long campaign name that has to wrap inside the sheet instead of being cut off"_s;
    row.status = AdRow::Status::paused;
    row.spend = 900;
    row.verdict = AdRow::Verdict::wasting;
    row.reason = u"₹900 spent with no orders reported by Meta."_s;
    return row;
}

// Matches the whole text of a label. isHidden() asks about the label itself, so one inside a
// parent that is hidden would still count as shown.
bool shows(const QWidget &root, const QString &text)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->text() == text && !label->isHidden())
            return true;
    }
    return false;
}

} // namespace

TEST(AdDetailViewTest, MetaRowWithReasonLinkAndPanel)
{
    test::ThemeScope theme;
    AdChangeSlots slots;
    // The sheet takes the returned label into its own widget tree, which is how the text search
    // below finds it.
    slots.campaignPanel = [](const AdRow &, std::shared_ptr<QObject> &) { return new QLabel(u"change panel"_s); };
    AdDetailView sheet(metaRow(), u"INR"_s, slots);
    sheet.show();
    QApplication::processEvents();
    EXPECT_EQ(sheet.width(), AdDetailView::sheetWidth);
    EXPECT_TRUE(shows(sheet, u"Meta · Paused"_s));
    EXPECT_TRUE(shows(sheet, u"₹900 spent with no orders reported by Meta."_s));
    EXPECT_TRUE(shows(sheet, u"change panel"_s));
    EXPECT_TRUE(shows(sheet, u"Times each person saw it"_s));
    EXPECT_EQ(sheet.findChild<VerdictLabel *>()->text(), u"Wasting money"_s);

    QList<QUrl> opened;
    QObject::connect(&sheet, &AdDetailView::openRequested, [&opened](const QUrl &url) { opened << url; });
    ASSERT_TRUE(sheet.managerButton());
    test::click(sheet.managerButton());
    ASSERT_EQ(opened.size(), 1);
    // Just the path is compared, which leaves the query free to vary.
    EXPECT_EQ(opened[0].path(), u"/adsmanager/manage/campaigns"_s);

    test::click(sheet.doneButton());
    // Done ends in Rejected because the sheet has no outcome to accept.
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(AdDetailViewTest, TheSheetGrowsWithItsChangePanel)
{
    test::ThemeScope theme;
    // Kept outside the slot so that the test can change the panel's text once the sheet is open.
    QLabel *panel = nullptr;
    AdChangeSlots slots;
    slots.campaignPanel = [&panel](const AdRow &, std::shared_ptr<QObject> &) {
        return panel = new QLabel(u"Loading…"_s);
    };
    AdDetailView sheet(metaRow(), u"INR"_s, slots);
    sheet.show();
    QApplication::processEvents();
    // Taken after events have run, so it is the settled height with a one-line panel.
    const int before = sheet.height();

    // The campaign's live state arrives after the sheet is open.
    panel->setText(u"On Meta now\nRunning\nPause campaign\nChanges go to Meta once, and are read back."_s);
    QApplication::processEvents();
    EXPECT_GT(sheet.height(), before);
    // With wrapping labels the height needed depends on the width, so growing a little is not
    // enough: the sheet must reach what its layout asks for at its own width.
    EXPECT_GE(sheet.height(), sheet.layout()->totalHeightForWidth(AdDetailView::sheetWidth));
}

TEST(AdDetailViewTest, MissingPartsAreLeftOut)
{
    test::ThemeScope theme;
    AdRow row;
    row.id = u"google:Brand"_s;
    row.platform = AdRow::Platform::google;
    row.name = u"Brand"_s;
    row.spend = 10;
    int panelsAskedFor = 0;
    AdChangeSlots slots;
    // A slot may decline by returning null, and the sheet then has no panel.
    slots.campaignPanel = [&panelsAskedFor](const AdRow &, std::shared_ptr<QObject> &) {
        ++panelsAskedFor;
        return nullptr;
    };
    AdDetailView sheet(row, u"INR"_s, slots);
    sheet.show();
    QApplication::processEvents();
    EXPECT_FALSE(sheet.changePanel());
    EXPECT_FALSE(sheet.managerButton());
    // Without a verdict the label still exists and is merely hidden, unlike the panel and the
    // manager button, which are null.
    EXPECT_TRUE(sheet.findChild<VerdictLabel *>()->isHidden());
    EXPECT_TRUE(shows(sheet, u"Cost per click"_s));
    EXPECT_FALSE(shows(sheet, u"Daily budget"_s));
    EXPECT_TRUE(shows(sheet, AdsDisplay::reportedHelp()));

    test::pressKey(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}
