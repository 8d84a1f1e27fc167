/*
 * Builds a form-encoded body from the first hardware address, the program version, the encoded
 * user name and password and the configured balance code. The body is posted to the service in a
 * blocking exchange, and the reply becomes the text of the balance line. The body and the exchange
 * are kept for the main window. The balance, header/footer and status lines are updated whether or
 * not the exchange succeeded.
 */
#include "web/BalanceQuery.h"

#include "web/ExtractTag.h"
#include "web/FormFields.h"

BalanceQuery::BalanceQuery(QString serviceUrl, QString balanceCode, NetworkFacts& network,
                           BalanceView& view, Request request)
    : m_serviceUrl(std::move(serviceUrl)),
      m_balanceCode(std::move(balanceCode)),
      m_network(network),
      m_view(view),
      m_request(request) {}

QString BalanceQuery::requestBody(const QString& userName, const QString& password) const {
  // The balance code is appended after the last field as it stands, without the encoding that the
  // user name and password get.
  return QStringLiteral("sunzwnux=%1&vmyyehkq=%2&xyhttbhv=%3&znwdgagf=%4&tvnxsvts=")
             .arg(formfields::hardwareAddressText(m_network.firstHardwareAddress()),
                  formfields::kProgramVersion, formfields::encodeValue(userName),
                  formfields::encodeValue(password)) +
         m_balanceCode;
}

// Example: "postpaid#12.50\r\n" gives "Amount Used :12.50 Euro" and "prepaid#3" gives "Balance :3
// USD"; postpaid is tested first, and remove drops every occurrence of the marker.
QString BalanceQuery::balanceText(const QString& reply) {
  // trimmed() takes white space, CR and LF off both ends in one go.
  QString value = reply.trimmed();
  if (value.contains(QStringLiteral("postpaid"))) {
    return QStringLiteral("Amount Used :") + value.remove(QStringLiteral("postpaid#")) +
           QStringLiteral(" Euro");
  }
  if (value.contains(QStringLiteral("prepaid"))) {
    return QStringLiteral("Balance :") + value.remove(QStringLiteral("prepaid#")) +
           QStringLiteral(" USD");
  }
  return QStringLiteral("Balance: ") + ExtractTag(value, QStringLiteral("balance")) +
         QStringLiteral(" USD");
}

void BalanceQuery::QueryBalance(const QString& userName, const QString& password) {
  m_lastRequestBody = requestBody(userName, password);
  RequestExchange exchange;  // stays empty when the exchange fails
  m_request.SendRequest(Request::Method::Post, m_serviceUrl, m_lastRequestBody, exchange);
  m_lastExchange = exchange;
  // An empty body from a failed exchange still produces a balance line and the "Ready : " status.
  m_view.setBalanceText(balanceText(exchange.body));
  m_view.showBalanceHeaderAndFooter();
  m_view.setStatusText(QStringLiteral("Ready : ") + userName);
}
