/*
 * Turns the program's arguments into an action and a click-to-call link, and supplies the help and
 * version texts printed for the other two actions.
 */
#include "app/CommandLine.h"

#include "Version.h"

CommandLine CommandLine::read(const QStringList& arguments) {
  CommandLine command;
  QStringList words;
  // The first help or version flag wins and ends the scan, so `--version --help` prints the
  // version and any link words are dropped.
  for (const QString& argument : arguments) {
    if (argument == u"--help" || argument == u"-h") {
      command.m_action = Action::PrintHelp;
      return command;
    }
    if (argument == u"--version" || argument == u"-v") {
      command.m_action = Action::PrintVersion;
      return command;
    }
    // Other dash-prefixed arguments are skipped for Qt; the remaining words keep their order, so
    // `tel:+49 30 1234` split into three words comes back as one link joined by single spaces.
    if (!argument.startsWith(u'-')) words.append(argument);
  }
  command.m_link = words.join(u' ');
  return command;
}

QString CommandLine::helpText() {
  return QStringLiteral(
      "Usage: kestrovia [LINK]\n"
      "Kestrovia, a softphone: place and receive telephone calls over the internet.\n"
      "\n"
      "  LINK       a number to call, as sip:2001@example.org, sip:2001 or\n"
      "             tel:+49-30-1234; a running Kestrovia calls it, otherwise\n"
      "             Kestrovia starts and calls it once signed in\n"
      "  --help     show this help and exit\n"
      "  --version  show the version and exit\n");
}

QString CommandLine::versionText() { return QStringLiteral("Kestrovia " KESTROVIA_VERSION "\n"); }
