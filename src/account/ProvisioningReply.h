#pragma once

#include <QString>

#include "account/ProvisioningResult.h"

namespace provisioning {

// The reply is read front to back: after oldkey, newkey and keep (and, on the
// engine start-up path, rereg) the text is cut to what follows that opening
// tag, so later tags are found only after it. A tag placed too early reads as
// empty, or 0 for a number.
enum class ReplyPath { SignInWindow, EngineStartUp };

ProvisioningResult parseReply(const QString& reply, ReplyPath path = ReplyPath::SignInWindow);

// The C library's rule for a decimal number: leading white space, an
// optional sign, then digits; 0 when there are none. Clamped to int.
int readNumber(const QString& text);

}  // namespace provisioning
