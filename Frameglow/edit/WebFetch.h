#pragma once
// Fetches a web file named in a drop into the timeline's download folder, on the calling worker
// thread. Only http and https addresses are fetched, at most `maxBytes` of them (refused at once
// when the answer announces more, counted as they arrive otherwise, with a bounded read buffer)
// within `timeoutMs` from the start; a stop request ends the download within a moment. The file
// is named after a hash of the address (keeping the address's extension so that it can be
// typed), written under a temporary name and renamed once complete, and reused when it is
// already there. A failure leaves no file behind. The log names the address without its query.

#include <Result.h>

#include <QString>

#include <cstdint>
#include <functional>

struct WebFetchLimits {
    int64_t maxBytes = 2LL * 1024 * 1024 * 1024;
    int timeoutMs = 120'000;
};

// The file name an address is stored under: a hex SHA-256 of the address and its extension.
QString webFileName(const QString& address);

// The local path of the fetched file, or why it could not be fetched. `stopRequested` is asked
// while waiting and as the answer arrives; a true answer abandons the download.
mv::Result<QString> fetchWebFile(const QString& address, const QString& downloadFolder,
                                 const WebFetchLimits& limits, const std::function<bool()>& stopRequested);
