/*
 * Reports resumes from suspend by listening for logind's PrepareForSleep signal on a private
 * system-bus connection. The constructor subscribes and exposes the connection's descriptor
 * through fd() for the caller to poll; resumed() then drains every pending message. Any setup
 * failure or later disconnect goes through close(), after which fd() is -1 and resumed() always
 * returns false.
 */
#include "SleepWatch.h"

#include <dbus/dbus.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kestrovia {

namespace {

constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr const char* kMatch =
    "type='signal',interface='org.freedesktop.login1.Manager',member='PrepareForSleep'";

}  // namespace

SleepWatch::SleepWatch() {
  DBusError error;
  dbus_error_init(&error);
  // A private connection: nothing else in the engine shares it.
  m_bus = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
  if (m_bus) {
    // Stops libdbus from ending the engine process when the bus goes away.
    dbus_connection_set_exit_on_disconnect(m_bus, FALSE);
    dbus_bus_add_match(m_bus, kMatch, &error);
    dbus_connection_flush(m_bus);
  }
  // Any of the three failures leaves the object with no bus and no descriptor.
  if (!m_bus || dbus_error_is_set(&error) || !dbus_connection_get_unix_fd(m_bus, &m_fd)) {
    if (std::getenv("KESTROVIA_ENGINE_DEBUG"))
      std::fprintf(stderr,
                   "kestrovia-engine[%d]: no system bus (%s); a resume from suspend is noticed at "
                   "the next registration refresh\n",
                   static_cast<int>(::getpid()),
                   dbus_error_is_set(&error) ? error.message : "no connection");
    close();
  }
  dbus_error_free(&error);
}

SleepWatch::~SleepWatch() { close(); }

void SleepWatch::close() {
  if (m_bus) {
    dbus_connection_close(m_bus);
    dbus_connection_unref(m_bus);
  }
  m_bus = nullptr;
  m_fd = -1;
}

bool SleepWatch::resumed() {
  if (!m_bus) return false;
  bool resumed = false;
  // A timeout of zero reads what is already waiting without blocking.
  dbus_connection_read_write(m_bus, 0);
  while (DBusMessage* message = dbus_connection_pop_message(m_bus)) {
    // Starts as TRUE so a signal whose argument cannot be read does not count as a resume.
    dbus_bool_t sleeping = TRUE;
    if (dbus_message_is_signal(message, kManager, "PrepareForSleep") &&
        dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &sleeping, DBUS_TYPE_INVALID) &&
        !sleeping)
      resumed = true;
    dbus_message_unref(message);
  }
  if (!dbus_connection_get_is_connected(m_bus)) close();
  return resumed;
}

}  // namespace kestrovia
