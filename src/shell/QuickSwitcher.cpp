/*
 * Builds the palette's rows, ranks them against typed text and moves the highlight through them.
 * The filter trims and lower-cases the query once, asks for each row's tier and sorts by it. Rows
 * are known by id rather than position, so a highlight can be looked up again after the list has
 * been filtered anew. Nothing is kept between calls.
 */
#include "shell/QuickSwitcher.h"

#include "kit/LocalizedText.h"
#include "shell/StableSorted.h"
#include "workspaces/UUIDText.h"

#include <QStringList>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace kivo::QuickSwitcher {

namespace {

// The text as user-perceived characters, so that a letter and its accents count as one.
QStringList characters(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The end of the text counts as a boundary too, so the last character is taken inside the
    // loop; an empty text gives no pieces.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        pieces.append(text.mid(start, end - start));
        start = end;
    }
    return pieces;
}

bool isLetterOrDigit(const QString &character)
{
    // The first code point decides for the whole character, so an "e" followed by a combining
    // accent is still a letter. An empty string gives 0, which is neither letter nor digit.
    const char32_t first = character.toUcs4().value(0);
    return QChar::isLetter(first) || QChar::isNumber(first);
}

// The title's words: the runs of letters and digits between all other characters.
QStringList words(const QString &title)
{
    QStringList found;
    QString word;
    for (const QString &character : characters(title)) {
        if (isLetterOrDigit(character)) {
            word += character;
        } else if (!word.isEmpty()) {
            found.append(word);
            word.clear();
        }
    }
    // A word that runs to the end of the title has no separator after it to close it.
    if (!word.isEmpty())
        found.append(word);
    return found;
}

bool holdsInOrder(const QString &title, const QString &query)
{
    // Each title character can use up at most one wanted character: "igt" matches "insights",
    // while "gg" does not, as there is only one "g".
    const QStringList wanted = characters(query);
    qsizetype matched = 0;
    for (const QString &character : characters(title)) {
        if (matched < wanted.size() && character == wanted.at(matched))
            ++matched;
    }
    return matched == wanted.size();
}

} // namespace

QList<Item> items(const QList<Named> &workspaces, const QList<NamedBusiness> &businesses,
                  const std::optional<QString> &currentBusiness)
{
    QList<Item> built;
    for (const ShellSection section : allShellSections) {
        built.append({u"section:"_s + sectionID(section), sectionTitle(section), localizedText(u"Go to"_s),
                      sectionSymbol(section), sectionShortcut(section), Target::toSection(section)});
    }
    for (const auto &[id, name] : workspaces) {
        built.append({u"workspace:"_s + UUIDText::text(id), name, localizedText(u"Open in…"_s), u"safari"_s,
                      std::nullopt, Target::toWorkspace(id)});
    }
    // With one business there is nothing to switch to.
    if (businesses.size() >= 2) {
        for (const auto &[id, name] : businesses) {
            // With no current business this is never equal, so every business is listed.
            if (id == currentBusiness)
                continue;
            built.append({u"business:"_s + id, name, localizedText(u"Switch business"_s), u"building.2"_s, std::nullopt,
                          Target::toBusiness(id)});
        }
    }
    return built;
}

std::optional<int> score(const Item &item, const QString &query)
{
    const QString title = item.title.toLower();
    // The tests run from best tier to worst and the first hit returns. For the title "ad sales",
    // "ad" gives 0, "sa" gives 1 and "al" gives 2.
    if (title.startsWith(query))
        return 0;
    for (const QString &word : words(title)) {
        if (word.startsWith(query))
            return 1;
    }
    if (title.contains(query))
        return 2;
    if (item.subtitle.toLower().contains(query))
        return 3;
    if (holdsInOrder(title, query))
        return 4;
    return std::nullopt;
}

QList<Item> filter(const QList<Item> &items, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return items;
    QList<std::pair<Item, int>> ranked;
    for (const Item &item : items) {
        // This tests whether there is a tier, not its number, so the best tier, 0, is kept.
        if (const auto tier = score(item, wanted))
            ranked.append({item, *tier});
    }
    ranked = stableSorted(ranked, [](const auto &a, const auto &b) { return a.second < b.second; });
    QList<Item> shown;
    shown.reserve(ranked.size());
    for (const auto &[item, tier] : ranked)
        shown.append(item);
    return shown;
}

std::optional<QString> move(const std::optional<QString> &selection, const QList<Item> &items, int step)
{
    // The empty list must return here, as the remainder at the end divides by the count.
    const qsizetype count = items.size();
    if (count == 0)
        return std::nullopt;
    qsizetype position = -1;
    for (qsizetype i = 0; selection && i < count; ++i) {
        if (items.at(i).id == *selection) {
            position = i;
            break;
        }
    }
    // Without a highlight, a step of 1 gives 0 and a step of -1 stays -1, which wraps to the last
    // row.
    const qsizetype next = position >= 0 ? position + step : (step > 0 ? step - 1 : step);
    // A remainder keeps the sign of a negative number, hence the added count: with 5 rows, -1
    // becomes 9 and then 4.
    return items.at(((next % count) + 2 * count) % count).id;
}

QString noMatch(const QString &query)
{
    return localizedText(u"Nothing matches “%@”."_s, {query});
}

} // namespace kivo::QuickSwitcher
