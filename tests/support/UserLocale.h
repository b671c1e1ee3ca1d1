#pragma once

#include <QLocale>
#include <QString>

namespace kivo::test {

// The user's locale for as long as it lives: the process's default locale, which stands for
// the system's (LANG) and which TextLocale reads. The previous default comes back after.
class UserLocale
{
public:
    explicit UserLocale(const QString &name) { QLocale::setDefault(QLocale(name)); }
    ~UserLocale() { QLocale::setDefault(m_previous); }
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

private:
    QLocale m_previous;
};

// True when the text holds Arabic, Devanagari or other non-Latin digits or letters of a
// script the client's English texts never use.
inline bool hasForeignScript(const QString &text)
{
    for (const QChar c : text) {
        const auto script = c.script();
        if (script != QChar::Script_Latin && script != QChar::Script_Common && script != QChar::Script_Inherited)
            return true;
    }
    return false;
}

} // namespace kivo::test
