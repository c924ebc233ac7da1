/*
 * Runs the current test a second time in a child process, under setpriv as uid 65534, and turns
 * what the child prints and returns into a result for the parent. The child finds a mark in its
 * environment, which makes the same call there answer that the body is to run.
 */
#include "as_nobody.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace vesk::testing {

namespace {

constexpr char CHILD_MARK[] = "VESK_TEST_AS_NOBODY";
constexpr int EXEC_FAILED = 127;

}  // namespace

Rerun rerun_as_nobody() {
    // The mark is tested as well as the uid, so that a child still running as root can't start
    // children without end.
    if (std::getenv(CHILD_MARK) != nullptr || ::geteuid() != 0) return {true, {}};

    char exe[PATH_MAX] = {};
    // readlink writes no terminator; the zeroed array and the byte held back supply it.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {false, "can't find this test binary to run it as nobody"};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    // Everything the child needs is built before fork: after it, only async-signal-safe calls.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    std::string mark = std::string(CHILD_MARK) + "=1";
    env.push_back(mark.data());
    env.push_back(nullptr);
    const char* argv[] = {"setpriv", "--reuid=65534", "--regid=65534",    "--clear-groups",
                          exe,       filter.c_str(),  "--gtest_color=no", nullptr};

    int out[2];
    if (::pipe(out) != 0) return {false, "can't make a pipe for the child's output"};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(out[0]);
        ::close(out[1]);
        return {false, "can't start a child process"};
    }
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(out[1], STDERR_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execvpe("setpriv", const_cast<char* const*>(argv), env.data());
        ::_exit(EXEC_FAILED);
    }
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    // Reading ends when the last write end closes, hence the parent's close above. Waiting for the
    // child before draining the pipe could block both once it is full.
    for (;;) {
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == EXEC_FAILED && output.empty())
        return {false, "setpriv (util-linux) is needed to run this as nobody"};
    if (code == 0 && output.find("[  SKIPPED ]") != std::string::npos)
        return {false, "skipped as nobody:\n" + output};
    // Exit code 0 is not enough, since a filter that matches no test also gives it.
    if (code != 0 || output.find("[  PASSED  ] 1 test") == std::string::npos)
        ADD_FAILURE() << "as nobody, the test failed (exit " << code << "):\n" << output;
    return {false, {}};
}

}  // namespace vesk::testing
