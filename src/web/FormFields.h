#pragma once

#include <QByteArray>
#include <QString>

#include "Version.h"

// Values shared by the requests to the provisioning service.
namespace formfields {

inline const QString kProgramVersion = QStringLiteral(KESTROVIA_VERSION);

// Six address bytes as "00-1A-2B-3C-4D-5E". Missing bytes count as zero, so
// a machine without an adapter sends "00-00-00-00-00-00".
QString hardwareAddressText(const QByteArray& address);

// A value typed by the subscriber, made safe for a form body: letters,
// digits and "-._~" stay as they are, every other byte of its 8-bit form
// becomes %XX, so a password holding "&" or "=" cannot split the body.
QString encodeValue(const QString& value);

}  // namespace formfields
