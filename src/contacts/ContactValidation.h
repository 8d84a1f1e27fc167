#pragma once

#include <QString>
#include <optional>

#include "contacts/ContactRecord.h"

// The contact editor's checks, in order: the message of the first that
// fails, or nothing when the form may be saved.
std::optional<QString> validateContact(const ContactRecord& form);
