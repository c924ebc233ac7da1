#pragma once
// Folder permissions bind only a process without the privileges that override them, and the tests
// run as root: a test about permissions has its body run again, in a child process, as the user
// nobody.

#include <string>

namespace vesk::testing {

struct Rerun {
    bool body_here;    // the caller's body is to run in this process
    std::string skip;  // why it can run nowhere; empty otherwise
};

// Not root, or the child this started: the body runs here (it still has to check that permissions
// are enforced). Root: the current test is run again by its own binary as nobody (uid and gid 65534,
// no supplementary groups, through setpriv), and a failure in the child fails this test here.
Rerun rerun_as_nobody();

}  // namespace vesk::testing

// First line of a test whose body must run without privileges.
#define VESK_RUN_AS_NOBODY()                                                     \
    do {                                                                         \
        const ::vesk::testing::Rerun rerun = ::vesk::testing::rerun_as_nobody(); \
        if (!rerun.skip.empty()) GTEST_SKIP() << rerun.skip;                     \
        if (!rerun.body_here) return;                                            \
    } while (0)
