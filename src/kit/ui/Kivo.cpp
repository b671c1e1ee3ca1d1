#include "kit/ui/Kivo.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kivo::Kivo::Fonts {

namespace {

// Faces drawn for Latin text and digits that Debian's setup installs or desktops commonly carry.
const QStringList latinFaces{u"DejaVu Sans"_s, u"Noto Sans"_s, u"Liberation Sans"_s};

bool installed(const QString &family)
{
    static const QStringList families = QFontDatabase::families();
    return families.contains(family, Qt::CaseInsensitive);
}

QFont systemFont(const FontSpec &look)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setFamily(face());
    font.setPixelSize(look.size);
    font.setWeight(look.medium ? QFont::Medium : QFont::Normal);
    return look.monospacedDigits ? monospacedDigits(font) : font;
}

} // namespace

QString face()
{
    static const QString chosen = [] {
        const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        // A generic name such as "Sans Serif" is no face of its own: fontconfig picks one by
        // the locale's language, which under hi_IN sets Latin text and digits in a
        // Devanagari face. A named face stays whatever the language.
        if (QFontInfo(QFont(system)).family().compare(system, Qt::CaseInsensitive) == 0)
            return system;
        for (const QString &candidate : latinFaces) {
            if (installed(candidate))
                return candidate;
        }
        return system;
    }();
    return chosen;
}

const QFont &font(FontToken token)
{
    static const auto fonts = [] {
        std::array<QFont, DesignToken::fonts.size()> made;
        for (const FontToken each : DesignToken::fonts)
            made[static_cast<std::size_t>(each)] = systemFont(DesignToken::font(each));
        return made;
    }();
    return fonts[static_cast<std::size_t>(token)];
}

bool hasTabularDigits(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), zero))
            return false;
    }
    return true;
}

QFont monospacedDigits(const QFont &font)
{
    // Qt 6.4 cannot ask a font for its tabular-figure feature, so a family whose
    // default digits are already of one width stands in when the system's are not.
    static QHash<QString, QString> chosen;
    const QString family = font.family();
    auto found = chosen.constFind(family);
    if (found == chosen.constEnd()) {
        QString pick;
        for (const QString &candidate : QStringList{family} + latinFaces) {
            QFont probe(font);
            probe.setFamily(candidate);
            if ((candidate == family || installed(candidate)) && hasTabularDigits(probe)) {
                pick = candidate;
                break;
            }
        }
        if (pick.isEmpty())
            pick = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        found = chosen.insert(family, pick);
    }
    QFont result(font);
    result.setFamily(*found);
    return result;
}

} // namespace kivo::Kivo::Fonts
