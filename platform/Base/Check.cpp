/*
 * Reports a failed check on stderr and in the log, then aborts.
 */
#include "Check.h"

#include "Log.h"

#include <cstdio>
#include <cstdlib>

namespace mv {

void checkFailed(const char* condition, const char* function, const char* file, int line)
{
    std::fprintf(stderr, "*** Check failure: (%s) in %s, %s:%d\n", condition, function, file, line);
    std::fflush(stderr);
    logWrite(LogFlag::Error, file, function, line,
             std::string("check failed: ") + condition);
    // abort runs no destructors, so buffered log lines must go out first.
    flushLog();
    std::abort();
}

} // namespace mv
