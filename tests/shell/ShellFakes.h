/*
 * In-memory versions of the shell's account and workspace, for tests that run without a session or
 * a settings file. A test sets the public fields to choose what the getters return, and reads the
 * counters to see which calls were made. Methods that announce a change emit it after the fields
 * are updated, so a listener that reads back sees the new state. Writing to a public field
 * directly tells nobody.
 */
#pragma once

#include "session/SharedReads.h"
#include "shell/ShellAccount.h"
#include "shell/ShellWorkspace.h"
#include "support/FakeAPI.h"

#include <exception>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// Starts as restoring, with no user and no brands, until a test calls set or signIn.
class FakeShellAccount : public ShellAccount
{
public:
    using State = AccountSessionState;

    AccountSessionState sessionState() const override { return m_state; }
    bool hasUser() const override { return m_user; }
    // Depends on the user flag and not on the state, so a restore that keeps the user keeps the
    // name as well.
    std::optional<QString> userName() const override { return m_user ? std::optional<QString>(name) : std::nullopt; }
    std::optional<QString> userID() const override { return m_user ? std::optional<QString>(id) : std::nullopt; }
    QList<Brand> brands() const override { return m_brands; }
    // Both ways end at backend, so a test can look there for the calls; sharedReads decides
    // whether they pass through reads first. The cast gives the two unrelated types a common base,
    // which the conditional needs.
    APIWriting &api() override { return sharedReads ? static_cast<APIWriting &>(reads) : backend; }
    APIReading *client() override { return clientReader; }
    QString statusTitle() const override
    {
        switch (m_state) {
        case State::restoring: return u"Restoring session"_s;
        case State::signedIn: return u"Connected"_s;
        case State::signedOut: return u"Sign in to Kivo Ads"_s;
        case State::unavailable: return u"Connection interrupted"_s;
        }
        return {};
    }
    QString statusDetail() const override
    {
        return u"Your saved session is retained. Retry when the connection is available."_s;
    }
    // Keeps the user and the brands, and nothing here completes the restore: the test gives the
    // outcome through set or signIn.
    void restore() override
    {
        ++restores;
        set(State::restoring, m_user, m_brands);
    }
    void prepareAccount() override { ++prepared; }

    // Changes the account as a restore would, then tells observers.
    void set(State state, bool user, QList<Brand> brands)
    {
        m_state = state;
        m_user = user;
        m_brands = std::move(brands);
        Q_EMIT changed();
    }
    void signIn(QList<Brand> brands) { set(State::signedIn, true, std::move(brands)); }

    // Must stay above reads, which is built from a reference to it and is destroyed before it.
    FakeAPI backend;
    // As the application's account: equal reads in flight are made once.
    SharedReads reads{backend};
    bool sharedReads = false;
    // The signed-in user's name.
    QString name = u"Asha Rao"_s;
    QString id = u"usr_asha"_s;
    // The plan read goes here; none until the session client exists.
    APIReading *clientReader = &backend;
    int restores = 0;
    int prepared = 0;

private:
    State m_state = State::restoring;
    bool m_user = false;
    QList<Brand> m_brands;
};

// Holds each setting in a field and writes nothing to disk.
class FakeShellWorkspace : public ShellWorkspace
{
public:
    std::optional<QString> savedBrandID() const override { return saved; }
    std::optional<QString> workspaceBrandID() const override { return bound; }
    // Doesn't announce the new brand; that is left to save.
    void setSavedBrandID(const QString &brandID) override { saved = brandID; }
    // The attempt is counted before it can fail, so saves includes failed ones. On failure it
    // throws without announcing, and the brand set earlier stays in place.
    void save() override
    {
        ++saves;
        if (saveFailure)
            std::rethrow_exception(saveFailure);
        Q_EMIT changed();
    }
    std::optional<int> savedReportDays() const override { return savedDays; }
    // Ignores saveFailure and doesn't announce; its calls are counted apart from those of save.
    void saveReportPeriods(int days) override
    {
        ++reportPeriodSaves;
        savedDays = days;
    }
    std::optional<QString> error() const override { return m_error; }
    void setError(std::optional<QString> error) override
    {
        m_error = std::move(error);
        Q_EMIT changed();
    }
    void showAccount() override { ++accountShown; }
    QList<std::pair<QUuid, QString>> workspaces() const override { return named; }
    // Takes any id, without checking that it is among the named workspaces.
    void selectWorkspace(const QUuid &id) override
    {
        selectedWorkspace = id;
        Q_EMIT changed();
    }
    bool showingSettings() const override { return m_showingSettings; }
    void setShowingSettings(bool showing) override
    {
        m_showingSettings = showing;
        Q_EMIT changed();
    }
    QUuid selectedWorkspaceID() const override { return selectedWorkspace; }
    QString dataFolder() const override { return folder; }

    std::optional<QString> saved;
    std::optional<QString> bound;
    std::optional<int> savedDays;
    // Null lets save succeed. Once set, it is thrown at each save until the test clears it.
    std::exception_ptr saveFailure;
    int saves = 0;
    int reportPeriodSaves = 0;
    int accountShown = 0;
    QList<std::pair<QUuid, QString>> named;
    QUuid selectedWorkspace;
    QString folder = u"/home/asha/.local/share/PelorinDesktop"_s;

private:
    std::optional<QString> m_error;
    bool m_showingSettings = false;
};

} // namespace kivo::test
