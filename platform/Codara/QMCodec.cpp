/*
 * Switches FFmpeg's logging over to the program's log at start and back to FFmpeg's default at the
 * end. An atomic flag makes repeated calls harmless, but it does not count them: one stop undoes
 * any number of starts.
 */
#include "QMCodec.h"

#include <Log.h>

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> initialised {false};

// FFmpeg's own messages reach the program's log as debug lines: the layer reports each failure
// itself in one line.
void forwardFfmpegLog(void* context, int level, const char* format, va_list arguments)
{
    // FFmpeg leaves level filtering to the callback; higher numbers are less severe.
    if (level > av_log_get_level())
        return;
    // Longer messages are cut to 1023 characters.
    char line[1024];
    int prefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (text.empty())
        return;
    MV_LOG_DEBUG("ffmpeg: {}", text);
}

} // namespace

void QMInitCodec()
{
    if (initialised.exchange(true))
        return;
    av_log_set_level(AV_LOG_ERROR);
    av_log_set_callback(&forwardFfmpegLog);
    MV_LOG_INFO("codec library started ({})", LIBAVUTIL_IDENT);
}

void QMUnInitCodec()
{
    if (!initialised.exchange(false))
        return;
    av_log_set_callback(&av_log_default_callback);
    MV_LOG_INFO("codec library stopped");
}
