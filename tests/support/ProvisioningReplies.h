/*
 * Builds the provisioning reply text that tests feed to the code under test. ReplyValues holds a
 * default for each variable tag, and a test overrides only the fields it cares about.
 * provisioningReply wraps each value as <name>value</name> and joins the tags in one fixed order;
 * the myaccounts and email tags always carry fixed text.
 */
#pragma once

#include <QString>

// A provisioning reply with every tag, in the order the readers need.
struct ReplyValues {
  QString ip = QStringLiteral("10.0.0.1");
  QString registrar = QStringLiteral("sip.example");
  QString oldKey = QStringLiteral("oldsecret");
  QString newKey = QStringLiteral("off");
  QString vpn = QStringLiteral("off");
  QString prefix = QStringLiteral("111-222-333");
  QString size = QStringLiteral("3");
  QString rereg = QStringLiteral("60");
  QString sprt = QStringLiteral("5");
  QString keep = QStringLiteral("15");
  QString rtrp = QStringLiteral("2");
  QString header = QStringLiteral("Head");
  QString footer = QStringLiteral("Foot");
};

// The tag order is fixed here, not taken from the struct: header and footer follow registrarip.
// Values are inserted as given, without escaping.
inline QString provisioningReply(const ReplyValues& v = {}) {
  auto tag = [](const char* name, const QString& value) {
    const QString n = QString::fromUtf8(name);
    return QStringLiteral("<%1>%2</%1>").arg(n, value);
  };
  return tag("ip", v.ip) + tag("registrarip", v.registrar) + tag("header", v.header) +
         tag("footer", v.footer) +
         tag("myaccounts", QStringLiteral("http://127.0.0.1/records?u=u1s1er")) +
         tag("oldkey", v.oldKey) + tag("newkey", v.newKey) + tag("vpn", v.vpn) +
         tag("prefix", v.prefix) + tag("size", v.size) + tag("rereg", v.rereg) +
         tag("sprt", v.sprt) + tag("keep", v.keep) + tag("rtrp", v.rtrp) +
         tag("email", QStringLiteral("care@example.net"));
}
