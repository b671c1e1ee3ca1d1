#pragma once

#include <QLocale>
#include <QString>

// The one choice of locale for every age, date, clock time and count the client writes.
// Its texts are English, so these are English too, written as the user's region writes
// them: English with the territory of the user's locale. de_DE gives en_DE ("2 min ago",
// a 24-hour clock, 1.500), ar_EG gives en_EG and hi_IN en_IN (Latin digits); an English
// locale stays as it is, and the C locale reads as en_US. Money has rules of its own.
namespace kivo::TextLocale {

// The ICU locale id for a user whose own locale is `user`, such as "en_DE".
QString nameFor(const QLocale &user);

// nameFor the process's locale: the system's, unless the process made another the default.
QString name();

// The same locale for Qt's own formatting. Where Qt has no English for the territory it
// takes en_US, which writes numbers as ICU's English does.
QLocale qt();

} // namespace kivo::TextLocale
