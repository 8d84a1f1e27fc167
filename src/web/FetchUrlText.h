#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "platform/Services.h"
#include "web/WebTimeout.h"

// Replies are small: anything past this many bytes is cut off.
inline constexpr qsizetype kMaxFetchedBytes = 10000;

inline const QString kOpenUrlExceptionMessage = QStringLiteral("Received Exception from OpenURL()");
inline const QString kOpenUrlErrorMessage = QStringLiteral("Error in OpenURL");

// Whether a redirect from `from` to `to` may be followed: the same host, and
// never from HTTPS down to plain HTTP.
bool redirectKeepsTheServer(const QByteArray& from, const QByteArray& to);

// One blocking HTTP(S) GET of `url`, passed as it is (no percent-encoding),
// following redirects that keep the server (above).
// Returns the first kMaxFetchedBytes bytes of the reply body as text, up to
// the first zero byte; the HTTP status does not matter. When the transfer
// fails or does not finish within `timeout`, shows `exceptionMessage` and
// then "Error in OpenURL", and returns nullopt.
std::optional<QString> FetchUrlText(const QString& url, MessageBoxService& messages,
                                    const QString& exceptionMessage = kOpenUrlExceptionMessage,
                                    std::chrono::milliseconds timeout = kWebTimeout);
