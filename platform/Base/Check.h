#pragma once
// Always-on checks for programming errors. A failed check names the condition, the function,
// the source file and the line, then stops the program. User input, file contents and network
// answers never reach a check: those are reported as errors instead.

namespace mv {

[[noreturn]] void checkFailed(const char* condition, const char* function, const char* file, int line);

} // namespace mv

#define MV_CHECK(condition)                                                                        \
    do {                                                                                           \
        if (!(condition)) [[unlikely]]                                                             \
            ::mv::checkFailed(#condition, __func__, __FILE__, __LINE__);                           \
    } while (false)
