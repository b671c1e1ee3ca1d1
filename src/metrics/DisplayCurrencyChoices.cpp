/*
 * Supplies the currency menus with codes and their labels. Codes pass through the shared
 * normalizing in Money before they are compared, so duplicates are found in one spelling; names
 * come from ICU and the current locale.
 */
#include "metrics/DisplayCurrencyChoices.h"

#include "metrics/Money.h"
#include "platform/Preferences.h"

#include <QLocale>

#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo::DisplayCurrencyChoices {

namespace {

// ICU answers an unknown code with the code itself.
std::optional<QString> currencyName(const QString &code, const QByteArray &locale)
{
    // ICU gets only a pointer to the code and no length, so the three characters have to be
    // assured first.
    if (code.size() != 3)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    const UChar *name = ucurr_getName(reinterpret_cast<const UChar *>(code.utf16()), locale.constData(),
                                      UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name || length == 0)
        return std::nullopt;
    // Copies the characters, since the buffer belongs to ICU.
    const QString text(reinterpret_cast<const QChar *>(name), length);
    if (text.compare(code, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

} // namespace

QStringList quick(const std::optional<QString> &viewer)
{
    QStringList choices;
    if (const auto own = Money::normalizedCode(viewer))
        choices.append(*own);
    for (const QString &code :
         {u"USD"_s, u"EUR"_s, u"GBP"_s, u"INR"_s, u"AED"_s, u"SGD"_s, u"AUD"_s, u"CAD"_s, u"JPY"_s}) {
        // The viewer's own currency may be one of the fixed ones: with EUR as own, the list starts
        // EUR, USD, GBP.
        if (!choices.contains(code))
            choices.append(code);
    }
    return choices;
}

const QStringList &all()
{
    // The lambda runs on the first call only; later calls return a reference to the same list.
    static const QStringList codes = [] {
        QStringList found;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *currencies = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        if (U_SUCCESS(status)) {
            int32_t length = 0;
            while (const char *code = uenum_next(currencies, &length, &status)) {
                if (U_FAILURE(status))
                    break;
                const auto normalized = Money::normalizedCode(QString::fromLatin1(code, length));
                if (normalized && !found.contains(*normalized))
                    found.append(*normalized);
            }
        }
        // Closing is also right after a failed open, as ICU accepts a null enumeration.
        uenum_close(currencies);
        std::sort(found.begin(), found.end());
        return found;
    }();
    return codes;
}

QString label(const QString &code)
{
    auto name = currencyName(code, QLocale().name().toLatin1());
    // The English name is a second try for locales in which ICU has no name of its own for the
    // code.
    if (!name)
        name = currencyName(code, "en_US");
    if (!name)
        return code;
    return code + u" — "_s + *name;
}

std::optional<QString> localeCurrency()
{
    return Preferences::normalizedCurrency(QLocale().currencySymbol(QLocale::CurrencyIsoCode));
}

} // namespace kivo::DisplayCurrencyChoices
