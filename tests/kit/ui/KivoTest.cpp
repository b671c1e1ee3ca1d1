/*
 * Checks that the kit's ready-made fonts and colours match the design tokens, and that the font
 * faces don't change with the user's locale. The locale test runs twice over: the parent starts
 * copies of the test run under two languages, and a copy, told apart by an environment variable,
 * prints its faces for the parent to read and compare.
 */
#include "kit/ui/Kivo.h"
#include "support/TestCopy.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(KivoTest, ScaleInPixelsWithSteadyDigitsWhereAsked)
{
    for (const FontToken token : DesignToken::fonts) {
        const FontSpec look = DesignToken::font(token);
        const QFont &font = Kivo::Fonts::font(token);
        // pixelSize is -1 for a font sized in points, so this also fails if a size is set in the
        // wrong unit.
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
    // The tolerance is finer than 8-bit alpha: 18/255 is 0.0706, already 0.0006 off, so the alpha
    // has to be set as a fraction.
    EXPECT_NEAR(Kivo::hairline.alphaF(), 0.07, 1e-4);
    EXPECT_NEAR(Kivo::hairlineStrong.alphaF(), 0.10, 1e-4);
    // rgb() leaves the alpha out, so this compares the white alone.
    EXPECT_EQ(Kivo::hairline.rgb(), QColor(255, 255, 255).rgb());
}

namespace {

const char *const facesChild = "KIVO_TEST_FACES_CHILD";

// What a copy of this test run with the locale `lang` prints: the faces the kit's fonts
// come out in, then the face of a plain "Sans Serif".
std::optional<QStringList> facesUnder(const QString &lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These take precedence over LANG when the locale or the font language is chosen, so one left
    // in place would hide the language under test.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "FC_LANG"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"LANG"_s, lang);
    environment.insert(QString::fromLatin1(facesChild), u"1"_s);
    const auto run = test::runInCopy(environment, 60000);
    if (!run || run->first != 0)
        return std::nullopt;
    // The test runner prints lines of its own around this one; the multiline option lets ^ and $
    // match at line ends.
    const auto found = QRegularExpression(u"^faces: (.*)$"_s, QRegularExpression::MultilineOption).match(run->second);
    if (!found.hasMatch())
        return std::nullopt;
    return found.captured(1).split(u'|');
}

} // namespace

TEST(KivoTest, LatinTextKeepsTheKitsFaceUnderAHindiLocale)
{
    // Must come first: a copy that went on to the code below would start further copies of itself.
    if (qEnvironmentVariableIsSet(facesChild)) {
        QStringList faces;
        for (const FontToken token : DesignToken::fonts)
            faces.append(QFontInfo(Kivo::Fonts::font(token)).family());
        // The generic face goes last, and the parent relies on that place.
        faces.append(QFontInfo(QFont(u"Sans Serif"_s)).family());
        std::printf("faces: %s\n", qPrintable(faces.join(u'|')));
        return;
    }
    const auto english = facesUnder(u"en_US.UTF-8"_s);
    const auto hindi = facesUnder(u"hi_IN.UTF-8"_s);
    ASSERT_TRUE(english && hindi);
    ASSERT_EQ(english->size(), hindi->size());
    // If the generic face is the same in both languages, this machine can't show the difference,
    // and equal kit faces would prove nothing.
    if (english->last() == hindi->last())
        GTEST_SKIP() << "no Devanagari font here (scripts/setup installs one) that Hindi would pick";
    // Compares all faces but the last, which is the one expected to differ.
    EXPECT_EQ(hindi->mid(0, hindi->size() - 1), english->mid(0, english->size() - 1))
        << "the generic face under Hindi is " << hindi->last().toStdString();
}
