/*
 * Starts a program by fork and exec, gathers both of its output streams through pipes and waits
 * for it to end. The parent polls the two read ends together, so a child that fills one pipe is
 * not stalled by a parent waiting on the other. Once both streams have closed or the time is up,
 * the child is killed if it overran, then reaped. A failed pipe or fork returns the default
 * Outcome: not finished, exit code -1.
 */
#include "ProgramRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace programrun {

namespace {

    class Pipe {
    public:
        // dup2() does not pass close-on-exec to its copies, so the executed program keeps the
        // redirected streams and loses the original pipe ends.
        Pipe() { ok_ = ::pipe2(ends_, O_CLOEXEC) == 0; }
        ~Pipe()
        {
            closeRead();
            closeWrite();
        }
        Pipe(const Pipe&) = delete;
        Pipe& operator=(const Pipe&) = delete;
        bool ok() const { return ok_; }
        int read() const { return ends_[0]; }
        int write() const { return ends_[1]; }
        void closeRead() { closeEnd(0); }
        void closeWrite() { closeEnd(1); }

    private:
        // The -1 left behind makes a second close do nothing, so the destructor may follow an
        // explicit closeWrite().
        void closeEnd(int end)
        {
            if (ends_[end] >= 0)
                ::close(ends_[end]);
            ends_[end] = -1;
        }
        int ends_[2] = { -1, -1 };
        bool ok_ = false;
    };

    // Reads what is there; false at the end of the stream.
    bool drain(int fd, QByteArray& into)
    {
        char buffer[65536];
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, count);
            return true;
        }
        return count < 0 && (errno == EINTR || errno == EAGAIN);
    }

} // namespace

Outcome run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    Outcome outcome;
    Pipe out;
    Pipe err;
    if (!out.ok() || !err.ok())
        return outcome;
    // Everything the child needs is made before the fork: it only redirects and executes.
    std::vector<QByteArray> words { program.toLocal8Bit() };
    for (const QString& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    // These pointers lead into the buffers of `words`, which must therefore stay unchanged until
    // the exec.
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t child = ::fork();
    if (child < 0)
        return outcome;
    if (child == 0) {
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing < 0 || ::dup2(nothing, STDIN_FILENO) < 0 || ::dup2(out.write(), STDOUT_FILENO) < 0
            || ::dup2(err.write(), STDERR_FILENO) < 0)
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    // As long as the parent holds a write end itself, the read end cannot reach the end of its
    // stream.
    out.closeWrite();
    err.closeWrite();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true;
    bool errOpen = true;
    bool killed = false;
    while (outOpen || errOpen) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // poll() ignores a negative descriptor, which leaves out a stream that has already ended.
        pollfd fds[2] = { { outOpen ? out.read() : -1, POLLIN, 0 }, { errOpen ? err.read() : -1, POLLIN, 0 } };
        if (left <= 0 || (::poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)) {
            killed = true;
            break;
        }
        // A hang-up sets revents as well; with no data left, drain() reads 0 bytes and the stream
        // counts as closed.
        if (outOpen && fds[0].revents)
            outOpen = drain(out.read(), outcome.output);
        if (errOpen && fds[1].revents)
            errOpen = drain(err.read(), outcome.errors);
    }
    if (killed)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    // A child ended by a signal gives finished false and exit code -1; a failed exec gives
    // finished true with 127.
    outcome.finished = !killed && WIFEXITED(status);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace programrun
