/*
 * Reads and sets a PulseAudio sink's volume and mute by turning the library's asynchronous
 * requests into blocking calls. Each request needs a ready connection, starts an operation, waits
 * for it and then looks at what the callback left in a local variable. Failures come back as 0, an
 * empty optional or false, so a caller needs no other error path.
 */
#include "PulseOutputVolume.h"

#include <Log.h>
#include <PulseConnection.h>

#include <pulse/pulseaudio.h>

#include <cmath>
#include <string>

// The program's connection to the sound server.
class PulseOutputVolume::Connection : public PulseConnection {
public:
    Connection()
        : PulseConnection("Montavio")
    {
    }
};

namespace {

struct SinkAnswer {
    bool found = false;
    std::uint32_t index = 0;
    pa_cvolume volume {};
    bool muted = false;
};

// The library calls this for each sink and once more with a non-zero eol to end the list or report
// an error. Only a real entry sets found, so a completed wait alone does not prove that the sink
// exists.
void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    auto* answer = static_cast<SinkAnswer*>(data);
    if (eol == 0 && info && !answer->found) {
        answer->found = true;
        answer->index = info->index;
        answer->volume = info->volume;
        answer->muted = info->mute != 0;
    }
}

// The server info lives only during the callback, so the name is copied. With no default sink the
// caller's string stays empty.
void onServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    if (info && info->default_sink_name)
        *static_cast<std::string*>(data) = info->default_sink_name;
}

void onSuccess(pa_context*, int success, void* data)
{
    *static_cast<bool*>(data) = success != 0;
}

} // namespace

PulseOutputVolume::PulseOutputVolume(QString sinkName)
    : sinkName_(std::move(sinkName))
{
}

PulseOutputVolume::~PulseOutputVolume() = default;

// A connection that is no longer ready is replaced here, so a later call can recover; null means
// the new attempt failed too. The replacement destroys the old object, so the returned pointer
// must not be kept from one call to the next.
PulseOutputVolume::Connection* PulseOutputVolume::connection()
{
    if (!connection_ || !connection_->ready())
        connection_ = std::make_unique<Connection>();
    return connection_->ready() ? connection_.get() : nullptr;
}

std::uint32_t PulseOutputVolume::defaultOutputDevice()
{
    Connection* c = connection();
    if (!c)
        return 0;
    // A name given at construction skips the server query; otherwise the default is asked for each
    // time, so a change of default sink is followed.
    std::string name = sinkName_.toStdString();
    if (name.empty() && !c->wait(pa_context_get_server_info(c->context(), onServerInfo, &name)))
        return 0;
    if (name.empty())
        return 0;
    SinkAnswer answer;
    if (!c->wait(pa_context_get_sink_info_by_name(c->context(), name.c_str(), onSinkInfo, &answer)) || !answer.found)
        return 0;
    // Sink index 0 is valid and becomes device 1, which leaves 0 free to mean no device.
    return answer.index + 1;
}

bool PulseOutputVolume::volumeSettable(std::uint32_t device)
{
    return readVolume(device).has_value();
}

bool PulseOutputVolume::muteSettable(std::uint32_t device)
{
    return readVolume(device).has_value();
}

std::optional<float> PulseOutputVolume::readVolume(std::uint32_t device)
{
    Connection* c = connection();
    if (!c || device == 0)
        return std::nullopt;
    SinkAnswer answer;
    if (!c->wait(pa_context_get_sink_info_by_index(c->context(), device - 1, onSinkInfo, &answer)) || !answer.found
        || answer.volume.channels == 0)
        return std::nullopt;
    // The loudest channel stands for the whole sink: levels of 100% and 50% read as 1.0, and an
    // amplified sink reads above 1.
    return static_cast<float>(pa_cvolume_max(&answer.volume)) / static_cast<float>(PA_VOLUME_NORM);
}

std::optional<bool> PulseOutputVolume::readMute(std::uint32_t device)
{
    Connection* c = connection();
    if (!c || device == 0)
        return std::nullopt;
    SinkAnswer answer;
    if (!c->wait(pa_context_get_sink_info_by_index(c->context(), device - 1, onSinkInfo, &answer)) || !answer.found)
        return std::nullopt;
    return answer.muted;
}

bool PulseOutputVolume::writeVolume(std::uint32_t device, float volume)
{
    Connection* c = connection();
    if (!c || device == 0)
        return false;
    // The sink is queried first for its channel count, so that the new levels cover each of its
    // channels.
    SinkAnswer answer;
    if (!c->wait(pa_context_get_sink_info_by_index(c->context(), device - 1, onSinkInfo, &answer)) || !answer.found
        || answer.volume.channels == 0)
        return false;
    pa_cvolume levels;
    const auto level = static_cast<pa_volume_t>(std::lround(static_cast<double>(volume) * PA_VOLUME_NORM));
    // Every channel gets the same level, so a difference between left and right is not kept.
    pa_cvolume_set(&levels, answer.volume.channels, level);
    bool success = false;
    return c->wait(pa_context_set_sink_volume_by_index(c->context(), device - 1, &levels, onSuccess, &success))
        && success;
}

bool PulseOutputVolume::writeMute(std::uint32_t device, bool muted)
{
    Connection* c = connection();
    if (!c || device == 0)
        return false;
    bool success = false;
    return c->wait(pa_context_set_sink_mute_by_index(c->context(), device - 1, muted ? 1 : 0, onSuccess, &success))
        && success;
}
