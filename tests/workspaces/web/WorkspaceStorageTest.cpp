/*
 * Checks how the storage picks the account's identifier from the environment, and that it hands
 * out one lasting profile per identifier and owns it.
 */
#include "workspaces/web/WorkspaceStorage.h"

#include <QPointer>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

// The test identifier counts only when the data redirect is set as well; otherwise the installed
// account's identifier holds.
TEST(WorkspaceStorageTest, AccountIdentifierOverrideNeedsTheDataRedirect)
{
    const QString other = u"0f8e2c4a-9b7d-4e3f-a1b2-c3d4e5f60718"_s;
    const QUuid otherID(other);
    const struct
    {
        // nullopt leaves the variable unset.
        std::optional<QString> data;
        std::optional<QString> testID;
        // Upper case is accepted. A leading space, braces or missing hyphens lead back to the
        // installed identifier, although QUuid itself would parse the braced form.
        QUuid expected;
    } cases[] = {
        {std::nullopt, std::nullopt, WorkspaceStorage::installedAccountID},
        {std::nullopt, other, WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, std::nullopt, WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, other, otherID},
        {u"/tmp/kivo"_s, other.toUpper(), otherID},
        {QString(), other, otherID},
        {u"/tmp/kivo"_s, u" "_s + other, WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, u"{"_s + other + u"}"_s, WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, QString(other).remove(QLatin1Char('-')), WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, u"not-a-uuid"_s, WorkspaceStorage::installedAccountID},
        {u"/tmp/kivo"_s, QString(), WorkspaceStorage::installedAccountID},
    };
    for (const auto &c : cases) {
        // Starts empty and is passed in, so the variables of the running process do not influence
        // the result.
        QProcessEnvironment environment;
        if (c.data)
            environment.insert(u"PELORIN_DESKTOP_DATA"_s, *c.data);
        if (c.testID)
            environment.insert(u"PELORIN_TEST_ACCOUNT_ID"_s, *c.testID);
        EXPECT_EQ(WorkspaceStorage::pelorinAccountID(environment), c.expected)
            << qPrintable(c.data.value_or(u"-"_s)) << " " << qPrintable(c.testID.value_or(u"-"_s));
    }
}

TEST(WorkspaceStorageTest, OnePersistentProfilePerIdentifier)
{
    EXPECT_EQ(WorkspaceStorage::storageName(WorkspaceStorage::installedAccountID),
              u"32B24D23-2F50-4CE2-A826-61C90850D217"_s);

    const QUuid workspace(u"6a1f6c1e-35c4-4bde-9d43-0d1f2b3c4d5e"_s);
    // Declared outside the block so that it can show afterwards whether the profile was destroyed;
    // a QPointer turns null with its object.
    QPointer<QWebEngineProfile> handedOut;
    {
        WorkspaceStorage storage;
        QWebEngineProfile *account = storage.persistent(WorkspaceStorage::installedAccountID);
        QWebEngineProfile *browser = storage.persistent(workspace);
        // Asking again must give the same object, so that pages of one workspace share a session.
        EXPECT_EQ(storage.persistent(WorkspaceStorage::installedAccountID), account);
        EXPECT_EQ(storage.persistent(workspace), browser);
        EXPECT_NE(account, browser);

        EXPECT_FALSE(browser->isOffTheRecord());
        // The name is the identifier in upper case without braces, although it was given in lower
        // case.
        EXPECT_EQ(browser->storageName(), u"6A1F6C1E-35C4-4BDE-9D43-0D1F2B3C4D5E"_s);
        EXPECT_NE(account->persistentStoragePath(), browser->persistentStoragePath());
        // The lookup also works backwards, and gives a null identifier for a profile this storage
        // did not hand out.
        EXPECT_EQ(storage.identifierOf(browser), workspace);
        EXPECT_TRUE(storage.identifierOf(QWebEngineProfile::defaultProfile()).isNull());
        handedOut = browser;
    }
    // The owner takes its profiles with it, flushing their stores.
    EXPECT_TRUE(handedOut.isNull());
}
