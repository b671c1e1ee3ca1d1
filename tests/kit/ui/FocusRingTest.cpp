/*
 * Measures whether keyboard focus is visible on a button of each style. It grabs the button
 * without and with focus, compares the two images pixel by pixel and computes the contrast of
 * those that changed.
 */
#include "ThemeScope.h"
#include "kit/ButtonLook.h"
#include "kit/ui/Theme.h"
#include "support/WindowKeys.h"

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Relative luminance of an sRGB colour: channels are made linear, then weighted. The weights add
// up to 1, so black gives 0 and white 1.
double luminance(QRgb c)
{
    const auto linear = [](int value) {
        const double s = value / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What the keyboard user sees: the button drawn without the focus and then with it, the
// ring being every pixel that changed, measured against the pixel it covers.
TEST(FocusRingTest, AButtonReachedWithTheKeyboardShowsARingOfAtLeastThreeToOne)
{
    test::ThemeScope theme;
    for (const ButtonStyle style : ButtonLooks::all) {
        SCOPED_TRACE(ButtonLooks::name(style));
        QWidget window;
        Theme::setSurface(&window, Theme::Surface::canvas);
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QPushButton(u"Refresh"_s);
        Theme::setButtonStyle(button, style);
        auto *other = new QPushButton(u"Done"_s);
        layout->addWidget(button);
        layout->addWidget(other);
        ASSERT_TRUE(test::activate(&window));
        // Qt styles can tell from this window attribute that focus moved by keyboard, and may draw
        // no ring without it.
        window.setAttribute(Qt::WA_KeyboardFocusChange);

        // Focus is parked on the other button first, since the tested one might already hold it
        // after activation.
        other->setFocus(Qt::TabFocusReason);
        // One opaque format for both images, so that pixels compare by colour alone.
        const QImage before = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        const QImage after = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(before.size(), after.size());

        double strongest = 1;
        int changed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y))
                    continue;
                ++changed;
                // The best pixel counts, because softened edge pixels of a ring have less
                // contrast.
                strongest = std::max(strongest, contrast(before.pixel(x, y), after.pixel(x, y)));
            }
        }
        EXPECT_GT(changed, 0) << "no ring drawn";
        EXPECT_GE(strongest, 3.0);
    }
}

} // namespace
