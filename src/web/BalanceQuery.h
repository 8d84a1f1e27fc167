#pragma once

#include <QString>

#include "platform/Services.h"
#include "web/BalanceView.h"
#include "web/Request.h"

// Asks the provisioning service for the subscriber's credit and shows it.
// Runs on the UI thread and blocks it for the exchange.
class BalanceQuery {
 public:
  BalanceQuery(QString serviceUrl, QString balanceCode, NetworkFacts& network, BalanceView& view,
               Request request = Request());

  // A failed exchange counts as an empty reply: "Balance:  USD".
  void QueryBalance(const QString& userName, const QString& password);

  QString requestBody(const QString& userName, const QString& password) const;
  // The text the balance line shows for an unscrambled reply.
  static QString balanceText(const QString& reply);

  // The last exchange, as the main window keeps it.
  const QString& lastRequestBody() const { return m_lastRequestBody; }
  const RequestExchange& lastExchange() const { return m_lastExchange; }

 private:
  QString m_serviceUrl;
  QString m_balanceCode;
  NetworkFacts& m_network;
  BalanceView& m_view;
  Request m_request;
  QString m_lastRequestBody;
  RequestExchange m_lastExchange;
};
