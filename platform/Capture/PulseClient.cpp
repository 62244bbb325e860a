/*
 * Asks the PulseAudio server about its devices and turns the callback-style replies of libpulse
 * into plain return values. A query obtains a connection from connection(), starts a context
 * operation with a pointer to a local answer struct, and reads that struct once wait() has
 * reported success. The callbacks copy what they need into it, because the info structs belong to
 * libpulse and last no longer than the callback. The setters follow the same path with a bool that
 * onSuccess fills in.
 */
#include "PulseClient.h"

#include <PulseConnection.h>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>
#include <string>

// The capture layer's connection to the sound server.
class PulseClient::Connection : public PulseConnection {
public:
    Connection()
        : PulseConnection("Montavio capture")
    {
    }
};

namespace {

struct ServerAnswer {
    std::string sink;
    std::string source;
};

void onServerInfo(pa_context*, const pa_server_info* info, void* data)
{
    auto* answer = static_cast<ServerAnswer*>(data);
    // A null info means the server gave no answer; both names then stay empty, which the callers
    // report as no default device.
    if (!info)
        return;
    if (info->default_sink_name)
        answer->sink = info->default_sink_name;
    if (info->default_source_name)
        answer->source = info->default_source_name;
}

// The two vectors grow together, so entry i of volumes belongs to entry i of devices.
struct DeviceList {
    std::vector<PulseDevice> devices;
    std::vector<pa_cvolume> volumes;
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* data)
{
    // libpulse calls this once per sink and then once more with a non-zero eol, positive at the
    // end of the list and negative on an error; that last call carries no device.
    if (eol != 0 || !info)
        return;
    auto* list = static_cast<DeviceList*>(data);
    list->devices.push_back({QString::fromUtf8(info->name), QString::fromUtf8(info->description ? info->description : ""),
                             info->index, QString()});
    list->volumes.push_back(info->volume);
}

void onSourceInfo(pa_context*, const pa_source_info* info, int eol, void* data)
{
    if (eol != 0 || !info)
        return;
    auto* list = static_cast<DeviceList*>(data);
    list->devices.push_back({QString::fromUtf8(info->name), QString::fromUtf8(info->description ? info->description : ""),
                             info->index, QString::fromUtf8(info->monitor_of_sink_name ? info->monitor_of_sink_name : "")});
    list->volumes.push_back(info->volume);
}

void onSuccess(pa_context*, int success, void* data)
{
    *static_cast<bool*>(data) = success != 0;
}

} // namespace

PulseClient::PulseClient() = default;
PulseClient::~PulseClient() = default;

PulseClient::Connection* PulseClient::connection()
{
    // A connection that has dropped is replaced here at the next query, so callers must fetch the
    // pointer anew for each request rather than keep it.
    if (!connection_ || !connection_->ready())
        connection_ = std::make_unique<Connection>();
    return connection_->ready() ? connection_.get() : nullptr;
}

bool PulseClient::connected()
{
    return connection() != nullptr;
}

std::optional<QString> PulseClient::defaultSinkName()
{
    Connection* c = connection();
    ServerAnswer answer;
    if (!c || !c->wait(pa_context_get_server_info(c->context(), onServerInfo, &answer)) || answer.sink.empty())
        return std::nullopt;
    return QString::fromStdString(answer.sink);
}

std::optional<QString> PulseClient::defaultSourceName()
{
    Connection* c = connection();
    ServerAnswer answer;
    if (!c || !c->wait(pa_context_get_server_info(c->context(), onServerInfo, &answer)) || answer.source.empty())
        return std::nullopt;
    return QString::fromStdString(answer.source);
}

std::vector<PulseDevice> PulseClient::sinks()
{
    Connection* c = connection();
    DeviceList list;
    if (!c || !c->wait(pa_context_get_sink_info_list(c->context(), onSinkInfo, &list)))
        return {};
    return list.devices;
}

std::vector<PulseDevice> PulseClient::sources()
{
    Connection* c = connection();
    DeviceList list;
    if (!c || !c->wait(pa_context_get_source_info_list(c->context(), onSourceInfo, &list)))
        return {};
    return list.devices;
}

std::optional<QString> PulseClient::defaultSinkMonitor()
{
    const std::optional<QString> sink = defaultSinkName();
    // Takes two round trips, one for the default sink's name and one for the source list searched
    // for its monitor.
    return sink ? monitorSourceOfSink(*sink) : std::nullopt;
}

std::optional<QString> PulseClient::monitorSourceOfSink(const QString& sinkName)
{
    for (const PulseDevice& source : sources())
        if (source.monitorOf == sinkName)
            return source.name;
    return std::nullopt;
}

bool PulseClient::setDefaultSink(const QString& name)
{
    Connection* c = connection();
    bool success = false;
    // Both checks are needed: the operation can run to its end and still carry the server's
    // refusal, which arrives through onSuccess.
    return c && c->wait(pa_context_set_default_sink(c->context(), name.toUtf8().constData(), onSuccess, &success))
        && success;
}

bool PulseClient::setDefaultSource(const QString& name)
{
    Connection* c = connection();
    bool success = false;
    return c && c->wait(pa_context_set_default_source(c->context(), name.toUtf8().constData(), onSuccess, &success))
        && success;
}

std::optional<float> PulseClient::sinkVolume(const QString& name)
{
    Connection* c = connection();
    DeviceList list;
    if (!c || !c->wait(pa_context_get_sink_info_by_name(c->context(), name.toUtf8().constData(), onSinkInfo, &list))
        || list.volumes.empty() || list.volumes.front().channels == 0)
        return std::nullopt;
    // PA_VOLUME_NORM maps to 1.0, so a loudest channel at half of it gives 0.5. A sink amplified
    // beyond the norm gives more than 1.
    return static_cast<float>(pa_cvolume_max(&list.volumes.front())) / static_cast<float>(PA_VOLUME_NORM);
}

bool PulseClient::setSinkVolume(const QString& name, float volume)
{
    Connection* c = connection();
    DeviceList list;
    const QByteArray sink = name.toUtf8();
    // The sink is looked up first because the new volume must carry the sink's own channel count;
    // an unknown name ends here.
    if (!c || !c->wait(pa_context_get_sink_info_by_name(c->context(), sink.constData(), onSinkInfo, &list))
        || list.volumes.empty() || list.volumes.front().channels == 0)
        return false;
    pa_cvolume levels;
    // Limits the request to 0..1, so this call cannot amplify: 1.7 is set as 1.0, and 0.5 becomes
    // half of PA_VOLUME_NORM on each channel.
    const double clamped = std::clamp(static_cast<double>(volume), 0.0, 1.0);
    pa_cvolume_set(&levels, list.volumes.front().channels, static_cast<pa_volume_t>(std::lround(clamped * PA_VOLUME_NORM)));
    bool success = false;
    return c->wait(pa_context_set_sink_volume_by_name(c->context(), sink.constData(), &levels, onSuccess, &success))
        && success;
}
