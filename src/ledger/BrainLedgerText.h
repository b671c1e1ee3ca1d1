#pragma once

#include "ledger/BrainLedger.h"
#include "ledger/BrainLedgerDays.h"

#include <QMap>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

namespace kivo::BrainLedger {

// The section's money writer: an amount in, its absolute value as money out. Texts that
// show a sign add it themselves.
using Cash = std::function<QString(double)>;

// A count in TextLocale's integer style with grouping ("1,234" in US English).
QString grouped(qint64 count);
// Counts of the service added up, held at the ends of 64 bits instead of wrapping.
qint64 countSum(std::initializer_list<qint64> counts);

// "Last 7 days" ... "Every call".
QString label(Range range);

// "+" and the money, the minus sign U+2212 and the money of the absolute value, or the
// en dash U+2013 alone for no amount.
QString signedText(const std::optional<double> &amount, const Cash &cash);

// Where the graded calls came from (replays, test mode, both); empty when neither counts.
QString sourcesText(const Overview &overview);

// The followed-versus-ignored card.
QString followedLine(const CrossCheck &check);
std::optional<QString> followedProfit(const CrossCheck &check, const Cash &cash);
QString ignoredLine(const CrossCheck &check);
std::optional<QString> ignoredMoney(const CrossCheck &check, const Cash &cash);
QString crossCheckNote(const CrossCheck &check, const Cash &cash);

QString unavailableText(Unavailable reason);

// The kind of call whose wrong calls cost most ("Mostly from scaling winners"), or none
// when no kind cost anything.
std::optional<QString> costliest(const QList<Lesson> &lessons);

const QString &gradingHelp();
const QString &savedHelp();
const QString &crossCheckHelp();

// One kind of call's words and sentence.
const QMap<QString, QString> &lessonWords();
QString lessonText(const Lesson &lesson);

// The decision log's words: what became of a call, its kind, where it was decided and
// why the autopilot held. A code a table lacks is shown as the code itself.
const QMap<QString, QString> &whatWords();
const QMap<QString, QString> &actionWords();
const QMap<QString, QString> &sourceWords();
const QMap<QString, QString> &holdWords();

// One decision of the log.
QString title(const Row &row);
QString detailLine(const Row &row, const Cash &cash);
std::optional<QString> budgetText(const Row &row, const Cash &cash);
std::optional<QString> howText(const Row &row);
std::optional<QString> metaText(const std::optional<MetaSeen> &meta);
// The Meta state as the row shows it: a note that it played no part in the call.
std::optional<QString> metaLine(const std::optional<MetaSeen> &meta);
std::optional<QString> gradeMoneyText(const Row &row, const Cash &cash);
std::optional<QString> beforeAfterText(const Row &row, const Cash &cash);

} // namespace kivo::BrainLedger
