#include "kit/ui/Kivo.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(KivoTest, ScaleInPixelsWithSteadyDigitsWhereAsked)
{
    for (const FontToken token : DesignToken::fonts) {
        const FontSpec look = DesignToken::font(token);
        const QFont &font = Kivo::Fonts::font(token);
        EXPECT_EQ(font.pixelSize(), look.size) << static_cast<int>(token);
        EXPECT_EQ(font.weight(), look.medium ? QFont::Medium : QFont::Normal) << static_cast<int>(token);
        if (look.monospacedDigits) {
            // A figure keeps its width when one of its digits changes.
            const QFontMetricsF metrics(font);
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(u"1,111"_s), metrics.horizontalAdvance(u"8,888"_s))
                << static_cast<int>(token);
        }
    }
    EXPECT_TRUE(Kivo::Fonts::hasTabularDigits(Kivo::Fonts::monospacedDigits(Kivo::Fonts::body())));
}

TEST(KivoTest, ColoursAreTheTokens)
{
    EXPECT_EQ(Kivo::canvas, QColor(18, 18, 17));
    EXPECT_EQ(Kivo::onAccent, Kivo::canvas);
    EXPECT_EQ(Kivo::hairline, Kivo::selection);
    EXPECT_NEAR(Kivo::hairline.alphaF(), 0.07, 1e-4);
    EXPECT_NEAR(Kivo::hairlineStrong.alphaF(), 0.10, 1e-4);
    EXPECT_EQ(Kivo::hairline.rgb(), QColor(255, 255, 255).rgb());
}
