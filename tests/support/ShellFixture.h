#pragma once

#include "app/ShellModel.h"
#include "shell/ShellFakes.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"
#include "support/TestSeams.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace kivo::test {

// The shell model over fakes, as the tests of the shell and its sections build it: the
// account with its backend, the workspace, a clock that moves only when told, the desktop
// seams on settings in memory, and the shell itself.
class ShellFixture : public ::testing::Test
{
protected:
    struct Options
    {
        QDateTime now = ManualClock().now();
        // Equal reads in flight made once, as the application's account makes them.
        bool sharedReads = false;
    };

    ShellFixture() : ShellFixture(Options{}) {}
    explicit ShellFixture(Options options)
        : clock(options.now), m_sharedReads((account.sharedReads = options.sharedReads))
    {}

    // Runs the shell's reload to its end.
    void reload(bool force = false) { runTask(shell.reload(force)); }
    // How many reads the account's backend was asked for the path.
    int reads(const QString &path) const { return account.backend.reads(path); }

    MemoryDefaults defaults;
    FakeShellAccount account;
    FakeShellWorkspace workspace;
    ManualClock clock;
    // Set before the shell's stores take the account's reader.
    bool m_sharedReads;
    TestSeams seams{defaults};
    ShellModel shell{workspace, account, seams, clock};
};

} // namespace kivo::test
